#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvtool {

// The largest text input import-text reads: far beyond any outline written
// by hand, and small enough that the outline built from it fits in memory
// and in a file whose offsets are 32-bit.
inline constexpr size_t kMaxTextInputBytes = size_t{256} << 20;

// Empty when `path` names a regular file or cannot be opened at all (the
// open that follows then reports why); otherwise why it is refused: a
// folder, a FIFO, a device or a socket. Never blocks on a FIFO.
std::string NotARegularFile(const std::string& path);

struct TextInput {
    std::string text;
    std::string error; // empty on success
};

// Reads a whole text from a regular file, or from the descriptor `in` when
// path is "-" (a pipe or terminal is fine there, a folder is not). Stops
// with an error at a read failure, at a line longer than maxLineBytes (the
// line's number given), or past kMaxTextInputBytes, so that an endless
// source such as /dev/zero ends with a message.
TextInput ReadTextInput(const std::string& path, int in, size_t maxLineBytes);

// Writes all of `bytes` to the descriptor; 0, or the errno of the failure
// (a full disk, /dev/full, a closed descriptor). Nothing is buffered.
int WriteAll(int fd, std::string_view bytes);

// Prints "kvtool: PATH: MESSAGE" on standard error and returns `code`.
int ReportFailure(const std::string& path, const std::string& message, int code = 1);

} // namespace kvtool
