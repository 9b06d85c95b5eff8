#pragma once

#include "kv_fileio/File.h"
#include "kv_fileio/SafeSave.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kv_gen {

// A file opened by name whose update reaches the disk only as a whole.
//
// Opened for reading, it reads the file through a buffer. Opened for writing,
// it still reads the file as it was when opened, while every write goes to a
// shadow copy beside it (CSafeSave). Commit completes the shadow with the
// bytes that were not rewritten, cuts it to the length set, flushes it and
// renames it over the file, so the file ends up exactly as in-place writes
// would have left it. Close without Commit, or a Commit after a failed write,
// leaves the file byte for byte as it was.
//
// The sharing bits of the open flags lock the file itself, as CFile::Open
// does, until Close. Positions are 64-bit.
class KV_FILEIO_API CShadowFile : public CFile {
public:
    // Every file operation goes through `fs`, which must outlive the file.
    explicit CShadowFile(CFileSystem& fs = CFileSystem::Current());
    ~CShadowFile() override;

    // Access kModeRead: reads only. Otherwise the file must exist unless
    // kModeCreate is given, and must be writable; kModeCreate without
    // kModeNoTruncate starts from empty content; kModeNoReplace refuses an
    // existing file, also one made before Commit. A name that stands for
    // something other than a regular file is refused before it is opened
    // for writing. Throws as CFile::Open.
    int Open(const char* name, unsigned flags) override;
    // Abandons what was not committed and releases the file.
    void Close() override;
    unsigned Write(const void* buffer, unsigned count) override;
    // Reads exactly count bytes of the content as opened, or throws "File IO
    // read error".
    unsigned Read(void* buffer, unsigned count) override;
    int64_t Seek(int64_t offset, unsigned origin) override;
    uint64_t GetPosition() override { return m_position; }
    // Hands buffered writes to the shadow; the disk flush is Commit's.
    void Flush() override;
    bool IsOpen() const override { return m_open; }
    void SetLength(uint64_t n) override;
    // The length of the file as opened, which is what reads see (and what a
    // seek from the end counts from).
    uint64_t GetLength() override { return m_sourceLength; }
    // The length of the new content.
    uint64_t GetNewLength() const { return m_length; }

    // True when the content is to be replaced: something was written, the
    // length set, or the file opened for creation.
    bool IsModified() const { return m_modified; }
    // Puts the new content in place (see above) and closes. Does nothing but
    // close for a read-only or unmodified file. After a failed write it
    // throws "File IO write error" and leaves the file as it was.
    void Commit();

    // The file as opened (unknown when it did not exist).
    const TFileIdentity& GetSourceIdentity() const { return m_sourceIdentity; }
    // The file that the last Commit put in place (unknown until one did).
    const TFileIdentity& GetCommitted() const { return m_committed; }

private:
    void FlushWriteBuffer();
    void WriteShadow(uint64_t position, const unsigned char* data, size_t count);
    void MarkWritten(uint64_t start, uint64_t end);
    void FillUnwritten();
    void ReadSource(uint64_t position, unsigned char* dest, size_t count);
    void Fail();

    CFileSystem& m_fs;
    CFile m_source;
    std::unique_ptr<CSafeSave> m_save; // null when opened for reading
    TFileIdentity m_sourceIdentity;
    TFileIdentity m_committed;
    bool m_open = false;
    bool m_modified = false;
    bool m_failed = false;
    uint64_t m_sourceLength = 0; // bytes of the file readable as opened
    uint64_t m_keepSource = 0;   // source bytes below this survive into the new content
    uint64_t m_position = 0;
    uint64_t m_length = 0;
    uint64_t m_shadowPosition = 0;          // descriptor position of the shadow
    std::map<uint64_t, uint64_t> m_written; // disjoint written ranges: start -> end
    std::vector<unsigned char> m_readBuffer;
    uint64_t m_readStart = 0;
    std::vector<unsigned char> m_writeBuffer;
    uint64_t m_writeStart = 0;
};

} // namespace kv_gen
