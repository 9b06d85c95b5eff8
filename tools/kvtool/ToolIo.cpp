/*
 * Low-level input and output for the tool, all routed through kv_gen::CFileSystem::Current()
 * rather than direct system calls. NotARegularFile checks a path before it is opened.
 * ReadTextInput reads a whole text input with size and line-length limits. WriteAll loops until
 * every byte is written, and ReportFailure prints errors in one format. Descriptors opened here
 * are closed on every return, while the caller's descriptor used for "-" stays open.
 */
#include "ToolIo.h"

#include "kv_fileio/FileSystem.h"

#include <cerrno>
#include <iostream>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvtool {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    // Callers reach here only with a mode that is not a regular file, so whatever is not a folder,
    // FIFO or socket is reported as a device.
    return "is a device, not a regular file";
}

// Opened without blocking, so that a FIFO without a writer is refused at
// once instead of waiting; for a regular file the flag changes nothing.
int OpenForReading(const std::string& path) {
    return kv_gen::CFileSystem::Current().Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
}

} // namespace

std::string NotARegularFile(const std::string& path) {
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    int fd = OpenForReading(path);
    // An open failure is left for the later open to report with its own reason.
    if (fd == -1)
        return {};
    struct stat st {};
    std::string refused;
    if (fs.FStat(fd, &st) == 0 && !S_ISREG(st.st_mode))
        refused = KindOf(st.st_mode);
    fs.Close(fd);
    return refused;
}

TextInput ReadTextInput(const std::string& path, int in, size_t maxLineBytes) {
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    TextInput result;
    const bool standardInput = path == "-";
    const int fd = standardInput ? in : OpenForReading(path);
    if (fd == -1) {
        result.error = std::string("cannot be opened: ") + std::strerror(errno);
        return result;
    }
    // On failure the partial text is released as well as cleared, and only a descriptor this
    // function opened is closed.
    auto fail = [&](std::string message) {
        result.text.clear();
        result.text.shrink_to_fit();
        result.error = std::move(message);
        if (!standardInput)
            fs.Close(fd);
        return result;
    };
    struct stat st {};
    if (fs.FStat(fd, &st) != 0)
        return fail(std::string("cannot be read: ") + std::strerror(errno));
    // Standard input may be a pipe or a terminal, but a named path must be a regular file. A
    // folder is refused either way.
    if (S_ISDIR(st.st_mode) || (!standardInput && !S_ISREG(st.st_mode)))
        return fail(KindOf(st.st_mode) +
                    (standardInput ? "" : "; give a text file, or '-' for standard input"));

    std::vector<char> chunk(kReadChunk);
    size_t line = 1;
    size_t lineBytes = 0; // of the current line so far
    for (;;) {
        ssize_t n = fs.Read(fd, chunk.data(), chunk.size());
        if (n < 0)
            return fail(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0)
            break;
        // The total is checked before appending, so memory stays at or below the limit. With 256
        // << 20, the message reads "256 MiB".
        if (result.text.size() + static_cast<size_t>(n) > kMaxTextInputBytes)
            return fail("is larger than " + std::to_string(kMaxTextInputBytes >> 20) +
                        " MiB, the most import-text reads");
        // Line ends found a chunk at a time; only the line being read counts.
        const char* at = chunk.data();
        const char* const end = at + n;
        // lineBytes carries over from one chunk to the next, so a line split across chunks is
        // measured whole, and line counts every LF seen so far.
        while (at < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
            // The LF itself is not counted, but a CR before it is.
            lineBytes += static_cast<size_t>((lineEnd != nullptr ? lineEnd : end) - at);
            if (lineBytes > maxLineBytes)
                return fail("line " + std::to_string(line) + " is longer than " +
                            std::to_string(maxLineBytes) + " bytes, the most an item holds");
            if (lineEnd == nullptr)
                break;
            ++line;
            lineBytes = 0;
            at = lineEnd + 1;
        }
        // The chunk is appended only after all of its lines have passed the length check.
        result.text.append(chunk.data(), static_cast<size_t>(n));
    }
    if (!standardInput)
        fs.Close(fd);
    return result;
}

int WriteAll(int fd, std::string_view bytes) {
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    while (!bytes.empty()) {
        ssize_t n = fs.Write(fd, bytes.data(), bytes.size());
        if (n < 0)
            return errno;
        // Without this, a write that takes nothing would loop forever.
        if (n == 0) // nothing taken and no error: the device is full
            return ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// The code is returned so that a caller can report and exit in one statement.
int ReportFailure(const std::string& path, const std::string& message, int code) {
    std::cerr << "kvtool: " << path << ": " << message << "\n";
    return code;
}

} // namespace kvtool
