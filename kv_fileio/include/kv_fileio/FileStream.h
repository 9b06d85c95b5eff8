#pragma once

#include "kv_fileio/BaseObject.h"
#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/File.h"
#include "kv_fileio/String.h"

#include <cstdint>
#include <memory>

namespace kv_gen {

// The binary stream of every database file. Values are little-endian with
// fixed widths: bool and chars 1 byte; 16-bit 2; 32-bit and float 4; double
// 8. A _String is 0x0000FFFF, a 4-byte length, then its bytes. A value that
// cannot be read whole throws "File IO read error".
class KV_FILEIO_API CFileStream {
public:
    CFileStream() = default;
    // Uses the caller's file; never deletes it.
    explicit CFileStream(CFile* file) : m_file(file) {}
    virtual ~CFileStream();
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Closes what the stream had, then opens a file of its own. Returns 1, or
    // throws as CFile::Open.
    virtual int Open(const char* name, unsigned flags);
    // Closes the file; deletes it when the stream owns it.
    virtual void Close();

    void Attach(CFile* file);
    CFile* Detach();
    CFile* GetFile() const { return m_file; }
    bool IsOpen() const { return m_file != nullptr && m_file->IsOpen(); }

    // Reads exactly count bytes or throws "File IO read error".
    void Read(void* buffer, unsigned count);
    void Write(const void* buffer, unsigned count);
    int64_t Seek(int64_t offset, unsigned origin) { return m_file->Seek(offset, origin); }
    void SeekToBegin() { m_file->SeekToBegin(); }
    uint64_t SeekToEnd() { return m_file->SeekToEnd(); }
    uint64_t GetPosition() { return m_file->GetPosition(); }
    void Flush() { m_file->Flush(); }
    void SetLength(uint64_t n) { m_file->SetLength(n); }
    uint64_t GetLength() { return m_file->GetLength(); }
    int GetFileHandle() const { return m_file->GetFileHandle(); }
    // Bytes from the position to the end (0 when the position is past it).
    uint64_t Remaining();

    CFileStream& operator<<(bool v) { return Put<uint8_t>(v ? 1 : 0); }
    CFileStream& operator<<(char v) { return Put(v); }
    CFileStream& operator<<(int8_t v) { return Put(v); }
    CFileStream& operator<<(uint8_t v) { return Put(v); }
    CFileStream& operator<<(int16_t v) { return Put(v); }
    CFileStream& operator<<(uint16_t v) { return Put(v); }
    CFileStream& operator<<(int32_t v) { return Put(v); }
    CFileStream& operator<<(uint32_t v) { return Put(v); }
    CFileStream& operator<<(float v) { return Put(v); }
    CFileStream& operator<<(double v) { return Put(v); }
    CFileStream& operator<<(const _String& v);
    CFileStream& operator<<(CBaseObject& object);
    // `long` has no fixed width here; say int32_t or uint32_t.
    CFileStream& operator<<(long) = delete;
    CFileStream& operator<<(unsigned long) = delete;

    CFileStream& operator>>(bool& v);
    CFileStream& operator>>(char& v) { return Get(v); }
    CFileStream& operator>>(int8_t& v) { return Get(v); }
    CFileStream& operator>>(uint8_t& v) { return Get(v); }
    CFileStream& operator>>(int16_t& v) { return Get(v); }
    CFileStream& operator>>(uint16_t& v) { return Get(v); }
    CFileStream& operator>>(int32_t& v) { return Get(v); }
    CFileStream& operator>>(uint32_t& v) { return Get(v); }
    CFileStream& operator>>(float& v) { return Get(v); }
    CFileStream& operator>>(double& v) { return Get(v); }
    // The length is checked against the bytes left before anything is allocated.
    CFileStream& operator>>(_String& v);
    CFileStream& operator>>(CBaseObject& object);
    CFileStream& operator>>(long&) = delete;
    CFileStream& operator>>(unsigned long&) = delete;

private:
    template <typename T> CFileStream& Put(T value) {
        unsigned char raw[sizeof(T)];
        StoreLE(raw, value);
        Write(raw, sizeof raw);
        return *this;
    }
    template <typename T> CFileStream& Get(T& value) {
        unsigned char raw[sizeof(T)];
        Read(raw, sizeof raw);
        value = LoadLE<T>(raw);
        return *this;
    }

    CFile* m_file = nullptr;
    bool m_ownsFile = false;
};

} // namespace kv_gen
