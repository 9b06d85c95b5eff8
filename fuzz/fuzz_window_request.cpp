// Reads arbitrary bytes as requests to the program's window, as another
// process may send them: the first byte chooses how the rest is cut into
// reads, so that every split of a request is tried.
#include "WindowRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 17))
        return 0;
    const size_t piece = 1 + data[0] % 16;
    CWindowRequest request;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        if (request.Feed(data + at, n) == CWindowRequest::EState::Bad)
            break;
    }
    if (request.GetState() == CWindowRequest::EState::Complete &&
        request.text.size() >= CWindowRequest::kMaxCommandLineBytes)
        std::abort(); // longer than any count it accepts
    return 0;
}
