/*
 * Maps each result code declared in HResult.h to the sentence automation clients show for it.
 */
#include "kv_x/HResult.h"

namespace kv_x {

const char* ErrorText(HRESULT hr) {
    switch (hr) {
    case kSOk:
        return "The operation completed successfully.";
    case kSFalse:
        return "Incorrect function.";
    case kEFail:
        return "Unspecified error";
    case kEInvalidArg:
        return "The parameter is incorrect.";
    case kEPointer:
        return "Invalid pointer";
    case kEOutOfMemory:
        return "Not enough storage is available to complete this operation.";
    case kEDisconnected:
        return "The object invoked has disconnected from its clients.";
    case kEClassNotRegistered:
        return "Class not registered";
    // Any other value, success or failure, lands here, including negative codes from other
    // sources.
    default:
        return "Unknown error";
    }
}

} // namespace kv_x
