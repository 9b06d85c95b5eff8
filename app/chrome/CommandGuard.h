#pragma once

#include <functional>
#include <string>

// Exceptions never cross Qt's event loop: every command and event handler
// runs its work through here. A failure is reported through the message
// wrapper and the operation ends; the program goes on.
//
// Texts: a library exception shows its description ("Unknown exception"
// when it has none); a standard exception "Unknown exception" followed by its
// what(); anything else "Unknown exception - Please contact your program
// vendor".
namespace kv_chrome {

inline constexpr const char* kUnknownExceptionText = "Unknown exception";
inline constexpr const char* kUnknownVendorText =
    "Unknown exception - Please contact your program vendor";

// Runs `work`; true when it returned normally, false when it threw (after
// the report).
bool RunGuarded(const std::function<void()>& work);

// The text RunGuarded shows for the exception being handled; call only
// inside a catch block. Deletes a caught library exception.
std::string DescribeCurrentException();

} // namespace kv_chrome
