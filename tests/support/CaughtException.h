#pragma once

#include "kv_fileio/Exception.h"

#include <memory>

namespace kv_test {

// Runs `action` and returns the library exception it threw (null when it
// threw none), owned so that it is deleted whatever the test asserts next.
template <typename Action> kv_gen::ExceptionPtr Caught(Action&& action) {
    try {
        action();
    } catch (kv_gen::CException* e) {
        return kv_gen::ExceptionPtr(e);
    }
    return nullptr;
}

// The CFileException inside a caught exception, or null when it is another kind.
inline const kv_gen::CFileException* AsFile(const kv_gen::ExceptionPtr& e) {
    return dynamic_cast<const kv_gen::CFileException*>(e.get());
}

} // namespace kv_test
