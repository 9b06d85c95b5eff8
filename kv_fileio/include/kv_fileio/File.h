#pragma once

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStatus.h"
#include "kv_fileio/String.h"

#include <cstdint>

namespace kv_gen {

class CFileSystem;

// A file on disk over a POSIX descriptor. Every call goes through the file
// system given at construction, else CFileSystem::Current() at the time of
// the call. Failures are thrown as CException pointers.
//
// Share modes stand on flock(2): deny-write takes a shared lock, exclusive
// (and deny-read, and any unknown sharing value) an exclusive lock, deny-none
// no lock. A refused lock is cause 11 "sharingViolation" (Win32 error 32).
class KV_FILEIO_API CFile {
public:
    // Open flags: the low two bits select the access, bits 4-6 the sharing.
    static constexpr unsigned kModeRead = 0x0000;
    static constexpr unsigned kModeWrite = 0x0001;
    static constexpr unsigned kModeReadWrite = 0x0002;
    static constexpr unsigned kShareCompat = 0x0000;
    static constexpr unsigned kShareExclusive = 0x0010;
    static constexpr unsigned kShareDenyWrite = 0x0020;
    static constexpr unsigned kShareDenyRead = 0x0030;
    static constexpr unsigned kShareDenyNone = 0x0040;
    static constexpr unsigned kModeNoInherit = 0x0080;
    static constexpr unsigned kModeCreate = 0x1000;
    static constexpr unsigned kModeNoTruncate = 0x2000;
    // With kModeCreate: the file must not exist, and a file of that name
    // made meanwhile is never replaced.
    static constexpr unsigned kModeNoReplace = 0x4000;
    static constexpr unsigned kTypeBinary = 0x8000;

    enum SeekPosition : unsigned { begin = 0, current = 1, end = 2 };
    static constexpr int kInvalidHandle = -1;

    CFile() = default;
    // Every call goes through `fs`, which must outlive the file.
    explicit CFile(CFileSystem& fs) : m_fs(&fs) {}
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns 1, or throws CFileException (the name as given) on failure.
    // Without kModeCreate the file must exist; kModeCreate truncates unless
    // kModeNoTruncate is given. Truncation happens only once the lock is held.
    virtual int Open(const char* name, unsigned flags);
    virtual void Close();
    virtual void SetFilePath(const char* name);
    // Writes everything or throws CFileException (with the file's path).
    virtual unsigned Write(const void* buffer, unsigned count);
    // Reads exactly count bytes or throws "File IO read error".
    virtual unsigned Read(void* buffer, unsigned count);
    // origin 0 = start, 1 = current, 2 = end. Throws "File IO" on failure.
    virtual int64_t Seek(int64_t offset, unsigned origin);
    virtual uint64_t GetPosition();
    // Forces the content to disk; "File IO write error" on failure.
    virtual void Flush();
    virtual bool IsOpen() const { return m_handle != kInvalidHandle; }
    // Ends the file at n; the position moves to n.
    virtual void SetLength(uint64_t n);
    virtual uint64_t GetLength();

    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return static_cast<uint64_t>(Seek(0, end)); }
    bool IsEOF() { return GetPosition() == GetLength(); }

    // Adopts a descriptor and seeks to its start.
    void Attach(int handle);
    // Forgets the descriptor without closing it.
    int Detach();
    int GetFileHandle() const { return m_handle; }
    const _String& GetFilePath() const { return m_path; }

    bool GetStatus(CFileStatus& status);
    static bool GetStatus(const char* name, CFileStatus& status);

    // Each throws CFileException (cause from the OS error, no file name).
    static void Remove(const char* name);
    // A move: fails when `to` exists; across file systems it copies, then removes.
    static void Rename(const char* from, const char* to);
    static void Move(const char* from, const char* to) { Rename(from, to); }
    // Fails when `to` exists.
    static void Copy(const char* from, const char* to);

protected:
    CFileSystem& Fs() const;

    int m_handle = kInvalidHandle;
    _String m_path;
    CFileSystem* m_fs = nullptr; // null: the one in force at each call
};

} // namespace kv_gen
