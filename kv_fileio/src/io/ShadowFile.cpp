/*
 * Gives a CFile whose writes never reach the opened file before Commit. A read-only open reads the
 * source directly. A writable open keeps the source open for reading and lets CSafeSave prepare a
 * separate shadow file in the same folder. Writes land in the shadow at their own offsets through
 * a write-behind buffer, and m_written records the byte ranges they covered. Commit copies every
 * uncovered source range up to the kept length into the shadow, sets its length and has CSafeSave
 * put it in the target's place. Close, or a failure before the swap, drops the shadow and leaves
 * the target unchanged.
 */
#include "kv_fileio/ShadowFile.h"

#include "kv_fileio/FileSystem.h"
#include "kv_fileio/LibraryErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kv_gen {
namespace {
// Size of the read-ahead and write-behind buffers.
constexpr size_t kBufferSize = 64 * 1024;
// Set after a failed shadow write so that the next WriteShadow always seeks, because the shadow's
// real offset is then unknown.
constexpr uint64_t kUnknownPosition = UINT64_MAX;
// Low flag bits that hold the access mode; Open compares them against kModeRead.
constexpr unsigned kAccessMask = 0x03;

} // namespace

CShadowFile::CShadowFile(CFileSystem& fs) : CFile(fs), m_fs(fs), m_source(fs) {}

CShadowFile::~CShadowFile() {
    Close();
}

int CShadowFile::Open(const char* name, unsigned flags) {
    Close();
    // The identities are cleared only here and not by Close, so m_committed can still be read
    // after Commit has closed the file.
    m_sourceIdentity = m_committed = TFileIdentity();
    flags &= ~kTypeBinary;
    unsigned access = flags & kAccessMask;
    struct stat st {};
    // Read-only: the source is the whole file and nothing is shadowed. Write later fails with
    // EBADF because m_save stays null.
    if (access == kModeRead) {
        m_source.Open(name, flags);
        m_sourceLength = m_keepSource = m_length = m_source.GetLength();
        if (m_fs.FStat(m_source.GetFileHandle(), &st) == 0)
            m_sourceIdentity = TFileIdentity::Of(st);
    } else {
        bool create = (flags & kModeCreate) != 0;
        // keep is false only when the open creates the file without kModeNoTruncate, that is, when
        // it truncates. noReplace makes the save fail if the target already exists.
        bool keep = !create || (flags & kModeNoTruncate) != 0;
        bool noReplace = create && (flags & kModeNoReplace) != 0;
        bool exists = m_fs.Stat(name, &st) == 0;
        // A device or FIFO is never opened for writing: opening one can
        // already act on it, or wait for a reader.
        if (exists)
            CSafeSave::CheckRegular(st, name);
        // These are the permissions for a file that does not exist yet; an existing file's own
        // permission bits replace them below.
        mode_t mode = 0666;
        // No source is opened for a newly created file or under noReplace, so m_sourceLength stays
        // 0 from Close and Commit copies nothing.
        if ((exists || !create) && !noReplace) {
            // Opened for writing although only read: the access check and the
            // lock are those of an in-place update.
            unsigned sourceFlags =
                (flags & ~(kAccessMask | kModeCreate | kModeNoTruncate)) | kModeReadWrite;
            m_source.Open(name, sourceFlags);
            if (m_fs.FStat(m_source.GetFileHandle(), &st) == 0) {
                try {
                    CSafeSave::CheckRegular(st, name); // swapped in after the check above
                } catch (...) {
                    m_source.Close();
                    throw;
                }
                m_sourceIdentity = TFileIdentity::Of(st);
                mode = st.st_mode & 0777; // permission bits only, never set-id bits
            }
            m_sourceLength = m_source.GetLength();
        }
        // The object is held in a local until Begin succeeds. If Begin throws, destroying the
        // unique_ptr abandons any temporary, and m_save stays null.
        auto save = std::make_unique<CSafeSave>(m_fs);
        try {
            save->Begin(name, mode, noReplace);
        } catch (...) {
            m_source.Close();
            throw;
        }
        m_save = std::move(save);
        // Truncation makes the logical length 0 and leaves Commit no source bytes to copy;
        // otherwise both values equal the source length.
        m_keepSource = m_length = keep ? m_sourceLength : 0;
        // A created file is replaced even when nothing is written into it.
        m_modified = !keep || !exists || noReplace;
        m_shadowPosition = 0;
        m_writeBuffer.reserve(kBufferSize);
    }
    SetFilePath(name);
    m_open = true;
    return 1;
}

void CShadowFile::Close() {
    if (m_save)
        m_save->Abandon();
    m_save.reset();
    m_source.Close();
    m_open = m_modified = m_failed = false;
    m_sourceLength = m_keepSource = m_position = m_length = 0;
    m_written.clear();
    m_readBuffer.clear();
    m_writeBuffer.clear();
}

void CShadowFile::ReadSource(uint64_t position, unsigned char* dest, size_t count) {
    m_source.Seek(static_cast<int64_t>(position), begin);
    m_source.Read(dest, static_cast<unsigned>(count));
}

// Serves only the source bytes as opened, through a read-ahead buffer; bytes written since the
// open are not returned. Example: a 100-byte read at 10 in a 1000-byte source fills the buffer
// with bytes 10..1000 and copies 100 of them, so a following read at 110 is served from the
// buffer.
unsigned CShadowFile::Read(void* buffer, unsigned count) {
    if (!m_open)
        ThrowReadError();
    if (count == 0)
        return 0;
    // Only the content as opened can be read; checked before any transfer.
    if (m_position >= m_sourceLength || count > m_sourceLength - m_position)
        ThrowReadError();
    auto* dest = static_cast<unsigned char*>(buffer);
    size_t left = count;
    while (left > 0) {
        uint64_t bufferEnd = m_readStart + m_readBuffer.size();
        if (m_position >= m_readStart && m_position < bufferEnd) {
            size_t n = std::min<uint64_t>(left, bufferEnd - m_position);
            std::memcpy(dest, m_readBuffer.data() + (m_position - m_readStart), n);
            dest += n;
            left -= n;
            m_position += n;
        } else if (left >= kBufferSize) {
            ReadSource(m_position, dest, left);
            m_position += left;
            left = 0;
        } else {
            // The refill never goes past the source's end. n is at least 1 because the check above
            // keeps m_position below m_sourceLength, so the next pass copies from the buffer.
            size_t n = std::min<uint64_t>(kBufferSize, m_sourceLength - m_position);
            m_readBuffer.resize(n);
            m_readStart = m_position;
            try {
                ReadSource(m_position, m_readBuffer.data(), n);
            } catch (...) {
                // A half-filled buffer would later be served as valid data, so it is dropped.
                m_readBuffer.clear();
                throw;
            }
        }
    }
    return count;
}

// After this, Commit refuses to replace the target, since the shadow may be incomplete.
void CShadowFile::Fail() {
    m_failed = true;
    m_shadowPosition = kUnknownPosition;
}

// m_shadowPosition lets back-to-back writes skip the seek.
void CShadowFile::WriteShadow(uint64_t position, const unsigned char* data, size_t count) {
    CFile& shadow = m_save->GetFile();
    try {
        if (m_shadowPosition != position)
            shadow.Seek(static_cast<int64_t>(position), begin);
        shadow.Write(data, static_cast<unsigned>(count));
    } catch (...) {
        Fail();
        throw;
    }
    m_shadowPosition = position + count;
}

void CShadowFile::FlushWriteBuffer() {
    if (m_writeBuffer.empty())
        return;
    WriteShadow(m_writeStart, m_writeBuffer.data(), m_writeBuffer.size());
    m_writeBuffer.clear();
}

// m_written maps each range's start to its end, with the end excluded. Ranges that overlap or
// touch are merged, so no two stored ranges do. Example: with {0:10, 30:40}, marking 5..35 merges
// with {0:10} through the previous-range check and then absorbs {30:40}, leaving {0:40}.
void CShadowFile::MarkWritten(uint64_t start, uint64_t end) {
    // Writes mostly follow each other: grow the last range without a search.
    if (!m_written.empty()) {
        auto last = std::prev(m_written.end());
        if (last->first <= start && start <= last->second) {
            last->second = std::max(last->second, end);
            return;
        }
    }
    auto it = m_written.upper_bound(start);
    if (it != m_written.begin()) {
        auto previous = std::prev(it);
        if (previous->second >= start) {
            start = previous->first;
            end = std::max(end, previous->second);
            m_written.erase(previous);
        }
    }
    while (it != m_written.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = m_written.erase(it);
    }
    m_written.emplace_hint(it, start, end);
}

// Small sequential writes collect in the write-behind buffer while each one continues the buffer
// and still fits in kBufferSize. Otherwise the buffer is flushed first, and the new data either
// goes straight to the shadow (kBufferSize or more) or starts a new buffer. Example: writes of 100
// bytes at 0 and at 100 share one 200-byte buffer; a write at 500 flushes it and starts a buffer
// at 500.
unsigned CShadowFile::Write(const void* buffer, unsigned count) {
    if (!m_save)
        ThrowErrno(EBADF, GetFilePath().c_str()); // as a write to a read-only descriptor
    if (count == 0)
        return 0;
    auto* data = static_cast<const unsigned char*>(buffer);
    uint64_t end = m_position + count;
    bool appends = !m_writeBuffer.empty() && m_position == m_writeStart + m_writeBuffer.size() &&
                   m_writeBuffer.size() + count <= kBufferSize;
    if (!appends) {
        FlushWriteBuffer();
        if (count >= kBufferSize) {
            WriteShadow(m_position, data, count);
        } else {
            m_writeStart = m_position;
            appends = true;
        }
    }
    if (appends)
        m_writeBuffer.insert(m_writeBuffer.end(), data, data + count);
    // The range is recorded whether the bytes were buffered or written, so Commit's fill never
    // covers them with source data.
    MarkWritten(m_position, end);
    m_position = end;
    m_length = std::max(m_length, end);
    m_modified = true;
    return count;
}

int64_t CShadowFile::Seek(int64_t offset, unsigned origin) {
    int64_t base;
    switch (origin) {
    case begin:
        base = 0;
        break;
    case current:
        base = static_cast<int64_t>(m_position);
        break;
    case end:
        base = static_cast<int64_t>(m_length);
        break;
    default:
        ThrowFileIOError();
    }
    // Rejects a result below 0 and one past INT64_MAX. Example: with a length of 100, Seek(-10,
    // end) gives 90 and Seek(-101, end) throws. A position past m_length is allowed.
    if (!m_open || (offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base))
        ThrowFileIOError();
    m_position = static_cast<uint64_t>(base + offset);
    return static_cast<int64_t>(m_position);
}

void CShadowFile::Flush() {
    if (m_save)
        FlushWriteBuffer();
}

void CShadowFile::SetLength(uint64_t n) {
    if (!m_save)
        ThrowErrno(EBADF, GetFilePath().c_str());
    // Buffered bytes go out first; if they were written after the cut, they would lengthen the
    // shadow again.
    FlushWriteBuffer();
    try {
        // The shadow is cut too: bytes beyond n read as zeros if it grows again.
        m_save->GetFile().SetLength(n);
        m_shadowPosition = n;
    } catch (...) {
        Fail();
        throw;
    }
    // Source bytes past n are no longer copied at Commit, and written ranges are trimmed to end at
    // n.
    m_keepSource = std::min(m_keepSource, n);
    for (auto it = m_written.lower_bound(n); it != m_written.end();)
        it = m_written.erase(it);
    if (!m_written.empty()) {
        auto last = std::prev(m_written.end());
        last->second = std::min(last->second, n);
    }
    m_length = n;
    m_position = n;
    m_modified = true;
}

// Copies from the source each part of [0, min(m_keepSource, m_length)) that no write covered.
// Example: with a limit of 100 and written ranges {10:20, 50:60}, it copies 0..10, 20..50 and
// 60..100.
void CShadowFile::FillUnwritten() {
    std::vector<unsigned char> chunk;
    uint64_t limit = std::min(m_keepSource, m_length);
    uint64_t at = 0;
    auto copy = [&](uint64_t from, uint64_t to) {
        while (from < to) {
            size_t n = std::min<uint64_t>(kBufferSize, to - from);
            chunk.resize(n);
            ReadSource(from, chunk.data(), n);
            WriteShadow(from, chunk.data(), n);
            from += n;
        }
    };
    for (const auto& [start, end] : m_written) {
        if (at >= limit)
            break;
        copy(at, std::min(start, limit));
        at = std::max(at, end);
    }
    copy(at, limit);
}

void CShadowFile::Commit() {
    // If nothing was written and the file was neither created nor truncated, the target is left
    // untouched.
    if (!m_save || !m_modified) {
        Close();
        return;
    }
    // A shadow write failed earlier, so the shadow is dropped and the save is refused.
    if (m_failed) {
        Close();
        ThrowWriteError();
    }
    // The order matters: buffered writes first, then the source gaps, then the exact length, and
    // only then the swap into the target's place. Any throw drops the shadow.
    try {
        FlushWriteBuffer();
        FillUnwritten();
        m_save->GetFile().SetLength(m_length);
        m_save->Commit();
        m_committed = m_save->GetCommitted();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

} // namespace kv_gen
