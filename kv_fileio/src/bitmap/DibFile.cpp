// .bmp files: a 14-byte file header, then the packed DIB.
#include "kv_fileio/DibUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kv_gen {
namespace {

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        // Interrupted calls are retried, and partial writes continue from where they stopped.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        p += done;
        n -= size_t(done);
    }
    return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t done = ::read(fd, p, n);
        if (done < 0 && errno == EINTR)
            continue;
        // Reaching end of file before n bytes counts as failure, so a truncated file is rejected.
        if (done <= 0)
            return false;
        p += done;
        n -= size_t(done);
    }
    return true;
}

} // namespace

bool SaveDIB(const HMEMBLOCK& dib, const char* path) {
    TDibInfo info;
    // ParseDib both checks the block and finds where the pixel rows start (info.bits).
    if (path == nullptr || !ParseDib(MemGetPtr(dib), MemGetSize(dib), info))
        return false;
    const uint64_t fileSize = sizeof(BITMAPFILEHEADER) + uint64_t{dib.Size()};
    // bfSize has 32 bits, so larger files are not written.
    if (fileSize > UINT32_MAX)
        return false;
    BITMAPFILEHEADER fh{};
    fh.bfType = kBmpFileType;
    fh.bfSize = static_cast<uint32_t>(fileSize);
    // Offset of the rows from the start of the file; for example, headers plus colour table of
    // 1064 bytes give 14 + 1064 = 1078.
    fh.bfOffBits = static_cast<uint32_t>(sizeof(BITMAPFILEHEADER) + (info.bits - dib.Data()));
    uint8_t head[sizeof(BITMAPFILEHEADER)];
    StoreStruct(head, fh);

    // The old file stays until the new one is complete.
    std::string temp = std::string(path) + ".XXXXXX";
    // mkstemp creates the temporary file next to the target, so rename replaces the target in one
    // step on the same file system.
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok =
        WriteAll(fd, head, sizeof head) && WriteAll(fd, dib.Data(), dib.Size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::fchmodat(AT_FDCWD, temp.c_str(), 0644, 0) == 0 && ::rename(temp.c_str(), path) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

HMEMBLOCK ReadDIBFile(const char* path) {
    if (path == nullptr)
        return {};
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    std::vector<uint8_t> bytes;
    // Only regular files larger than the file header and within kMaxDibFileSize are read, and they
    // are read whole.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              uint64_t(st.st_size) <= kMaxDibFileSize &&
              size_t(st.st_size) > sizeof(BITMAPFILEHEADER);
    if (ok) {
        bytes.resize(size_t(st.st_size));
        ok = ReadAll(fd, bytes.data(), bytes.size());
    }
    ::close(fd);
    if (!ok)
        return {};
    const auto fh = LoadStruct<BITMAPFILEHEADER>(bytes.data());
    if (fh.bfType != kBmpFileType)
        return {};
    const uint8_t* dib = bytes.data() + sizeof(BITMAPFILEHEADER);
    const size_t dibSize = bytes.size() - sizeof(BITMAPFILEHEADER);
    TDibInfo info;
    if (!ParseDib(dib, dibSize, info))
        return {};
    // Rows that the file places further on (a gap after the colour table) are
    // moved up behind the table; an offset inside the headers is ignored.
    const size_t prefix = size_t(info.bits - dib);
    size_t rowsAt = prefix;
    // For example, prefix 1064 with bfOffBits 1082 gives rowsAt 1068, which drops a 4-byte gap.
    if (fh.bfOffBits >= sizeof(BITMAPFILEHEADER) + prefix &&
        fh.bfOffBits - sizeof(BITMAPFILEHEADER) <= dibSize)
        rowsAt = fh.bfOffBits - sizeof(BITMAPFILEHEADER);
    HMEMBLOCK block = MemAlloc(prefix + (dibSize - rowsAt));
    if (block.IsNull())
        return {};
    std::memcpy(block.Data(), dib, prefix);
    std::memcpy(block.Data() + prefix, dib + rowsAt, dibSize - rowsAt);
    // Parsing again checks that the rebuilt block, now without the gap, is still a valid DIB.
    if (!ParseDib(block.Data(), block.Size(), info))
        return {};
    return block;
}

} // namespace kv_gen
