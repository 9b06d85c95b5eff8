/*
 * Serialises values over a CFile and throws library errors instead of returning short counts. Open
 * creates a file that the stream owns and deletes. Attach borrows a caller's file, which Close
 * only closes, and Detach hands the pointer back without closing it. A string is stored as a
 * marker, a 32-bit length and its raw bytes, and reading checks both fields before allocating.
 * Objects serialise themselves through their own Read and Write.
 */
#include "kv_fileio/FileStream.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/StringTable.h"

namespace kv_gen {
namespace {
// Marks a stored _String: 4 bytes before its length.
constexpr uint32_t kStringMarker = 0x0000FFFF;

} // namespace

CFileStream::~CFileStream() {
    Close();
}

int CFileStream::Open(const char* name, unsigned flags) {
    // Closing first releases any file the stream already owns before it is replaced.
    Close();
    auto file = std::make_unique<CFile>();
    file->Open(name, flags);
    m_file = file.release();
    m_ownsFile = true;
    return 1;
}

// An attached file is closed but neither deleted nor forgotten; only an owned file is deleted and
// the pointer cleared.
void CFileStream::Close() {
    if (m_file == nullptr)
        return;
    if (m_file->IsOpen())
        m_file->Close();
    if (m_ownsFile) {
        delete m_file;
        m_file = nullptr;
        m_ownsFile = false;
    }
}

void CFileStream::Attach(CFile* file) {
    Close();
    m_file = file;
    m_ownsFile = false;
}

// Detach does not close the file; the caller takes it back in whatever state it is in.
CFile* CFileStream::Detach() {
    CFile* file = m_file;
    m_file = nullptr;
    m_ownsFile = false;
    return file;
}

void CFileStream::Read(void* buffer, unsigned count) {
    // A memory file reads short without complaint; a stream never does.
    if (m_file == nullptr || m_file->Read(buffer, count) != count)
        ThrowReadError();
}

void CFileStream::Write(const void* buffer, unsigned count) {
    if (m_file == nullptr)
        ThrowWriteError();
    m_file->Write(buffer, count);
}

uint64_t CFileStream::Remaining() {
    uint64_t length = GetLength();
    uint64_t position = GetPosition();
    // Clamped to zero when the position lies past the end, so callers never see an unsigned wrap.
    return position < length ? length - position : 0;
}

CFileStream& CFileStream::operator>>(bool& v) {
    uint8_t byte;
    Get(byte);
    v = byte != 0;
    return *this;
}

CFileStream& CFileStream::operator<<(const _String& v) {
    // The stored length field is 32 bits wide, so a longer string cannot be recorded.
    if (v.size() > UINT32_MAX)
        ThrowWriteError();
    Put(kStringMarker);
    Put(static_cast<uint32_t>(v.size()));
    Write(v.data(), static_cast<unsigned>(v.size()));
    return *this;
}

CFileStream& CFileStream::operator>>(_String& v) {
    uint32_t marker = 0, length = 0;
    Get(marker);
    if (marker != kStringMarker)
        ThrowReadError();
    Get(length);
    // A corrupt length cannot force a huge allocation: a length of 0xFFFFFFFF with 10 bytes left
    // throws before resize.
    if (length > Remaining())
        ThrowReadError();
    _String text;
    text.resize(length);
    Read(text.data(), length);
    v = std::move(text);
    return *this;
}

CFileStream& CFileStream::operator<<(CBaseObject& object) {
    object.Write(*this);
    return *this;
}

CFileStream& CFileStream::operator>>(CBaseObject& object) {
    object.Read(*this);
    return *this;
}

} // namespace kv_gen
