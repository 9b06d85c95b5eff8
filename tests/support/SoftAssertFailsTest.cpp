// Linked into every test program: a soft assertion of the code under test
// fails the running test instead of only being logged.
#include "kv_fileio/SoftAssert.h"

#include <gtest/gtest.h>

namespace {

void FailTest(const char* condition, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "soft assertion failed: " << condition;
}

const bool g_installed = (kv_gen::SetSoftAssertHandler(&FailTest), true);

} // namespace
