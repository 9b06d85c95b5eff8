/*
 * Manages the table of tagged header slots that starts at a fixed position: a 16-bit count, then
 * (id, size) records, then each slot's bytes in table order. It keeps two lists. The file list
 * holds the entries read from the file, with their stored bytes and whether an object has read
 * each slot. The registered list holds the program's header objects, which it owns. AddRegistered
 * links registered objects to file entries of the same id and marks them present. Registered
 * headers that are not in the file are written after all of the file's slots. Every position is
 * found by summing slot sizes before an entry, so the order of the entries decides where each slot
 * and the records begin.
 */
#include "kv_fileio/HeaderManager.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/LibraryErrors.h"

#include <algorithm>

namespace kv_gen {
namespace {

// Writes count zero bytes from a fixed 1024-byte block, so any padding length needs no allocation.
void WriteZeros(CFileStream& stream, uint64_t count) {
    static const unsigned char zeros[1024] = {};
    while (count > 0) {
        unsigned chunk = static_cast<unsigned>(std::min<uint64_t>(count, sizeof zeros));
        stream.Write(zeros, chunk);
        count -= chunk;
    }
}
} // namespace

CHeaderManager::CHeaderManager(uint16_t startPos) : m_startPos(startPos) {}

CHeaderManager::~CHeaderManager() {
    // Registered objects are owned here; file entries only point at them.
    for (THeaderInfo& info : m_registered)
        delete info.header;
}

// Returns the first index with the id, or -1 if there is none, so a repeated id always resolves to
// its first entry.
long CHeaderManager::Find(const std::vector<THeaderInfo>& table, uint16_t id) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].record.id == id)
            return static_cast<long>(i);
    return -1;
}

void CHeaderManager::RegisterHeader(THeaderRecord record, CTaggedDataHeader* header) {
    long i = Find(m_registered, record.id);
    if (i >= 0) {
        // One object per id: a second registration replaces the first.
        if (m_registered[i].header != header)
            delete m_registered[i].header;
        m_registered[i].header = header;
        return;
    }
    // A new registration starts as not present until AddRegistered finds its id in the file.
    m_registered.push_back({record, header, false});
}

void CHeaderManager::AddHeader(THeaderRecord record) {
    // An id that is already in the file list is ignored. The three file-side vectors always grow
    // together, so one index serves all of them.
    if (Find(m_fileHeaders, record.id) >= 0)
        return;
    m_fileHeaders.push_back({record, nullptr, false});
    m_storedSlots.emplace_back();
    m_slotRead.push_back(false);
}

void CHeaderManager::RemoveAll() {
    // All three are cleared together, so their indexes stay aligned.
    m_fileHeaders.clear();
    m_storedSlots.clear();
    m_slotRead.clear();
}

void CHeaderManager::ClearPresentFlag() {
    for (THeaderInfo& info : m_registered)
        info.present = false;
}

size_t CHeaderManager::CountNonPresent() const {
    return static_cast<size_t>(std::count_if(m_registered.begin(), m_registered.end(),
                                             [](const THeaderInfo& i) { return !i.present; }));
}

// Only entries that are not present are summed. On the registered list this skips headers that
// already have a slot in the file, so no slot is counted twice.
uint64_t CHeaderManager::GetHeadersSize(const std::vector<THeaderInfo>& table, size_t count) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count && i < table.size(); ++i)
        if (!table[i].present)
            sum += table[i].record.size;
    return sum;
}

uint64_t CHeaderManager::GetReadHeaderBlockSize() const {
    // The table is the count field plus one record per file entry.
    return kHeaderCountSize + uint64_t{kHeaderRecordSize} * m_fileHeaders.size();
}

uint64_t CHeaderManager::GetWriteHeaderBlockSize() const {
    // The table that is written also lists the registered headers that are not in the file.
    return kHeaderCountSize +
           uint64_t{kHeaderRecordSize} * (m_fileHeaders.size() + CountNonPresent());
}

uint64_t CHeaderManager::GetHeaderPos(const std::vector<THeaderInfo>& table, size_t index,
                                      uint64_t tableSize) const {
    // A slot begins after the table and the slots listed before it: with earlier slots of 10 and 6
    // bytes, the third begins at m_startPos + tableSize + 16.
    return m_startPos + tableSize + GetHeadersSize(table, index);
}

uint32_t CHeaderManager::ToPos(uint64_t position) {
    // Offsets are 32-bit in every interface; Read keeps the file's within it.
    return position < kNoPos ? static_cast<uint32_t>(position) : kNoPos;
}

uint32_t CHeaderManager::GetHeaderReadPos(uint16_t id) const {
    long i = Find(m_fileHeaders, id);
    if (i < 0)
        return kNoPos;
    return ToPos(GetHeaderPos(m_fileHeaders, static_cast<size_t>(i), GetReadHeaderBlockSize()));
}

uint32_t CHeaderManager::GetHeaderWritePos(uint16_t id) const {
    // File slots keep their order but move by the growth of the table. A registered-only header
    // comes after every file slot and after the registered-only headers listed before it. An id
    // that is in neither list gets kNoPos.
    uint64_t table = GetWriteHeaderBlockSize();
    long i = Find(m_fileHeaders, id);
    if (i >= 0)
        return ToPos(GetHeaderPos(m_fileHeaders, static_cast<size_t>(i), table));
    i = Find(m_registered, id);
    if (i < 0 || m_registered[i].present)
        return kNoPos;
    return ToPos(GetHeaderPos(m_registered, static_cast<size_t>(i),
                              table + GetHeadersSize(m_fileHeaders, m_fileHeaders.size())));
}

uint32_t CHeaderManager::GetReadHeadersEnd() const {
    // Rows begin here when the file is read.
    return ToPos(m_startPos + GetReadHeaderBlockSize() +
                 GetHeadersSize(m_fileHeaders, m_fileHeaders.size()));
}

uint32_t CHeaderManager::GetWriteHeadersEnd() const {
    // When writing, the registered-only slots also come before the rows.
    return ToPos(m_startPos + GetWriteHeaderBlockSize() +
                 GetHeadersSize(m_fileHeaders, m_fileHeaders.size()) +
                 GetHeadersSize(m_registered, m_registered.size()));
}

void CHeaderManager::Read(CFileStream& stream) {
    RemoveAll();
    ClearPresentFlag();
    stream.Seek(m_startPos, CFile::begin);
    uint16_t count = 0;
    stream >> count;
    // Counts whose records cannot fit in the rest of the file are rejected before any allocation.
    if (uint64_t{count} * kHeaderRecordSize > stream.Remaining())
        ThrowReadError();

    // Every entry keeps its place, a repeated id too: dropping one would
    // move every later slot and the records.
    std::vector<THeaderInfo> table(count);
    // The end is summed in 64 bits: the start, the count field, count records, and every slot
    // size.
    uint64_t slotsEnd = m_startPos + kHeaderCountSize + uint64_t{kHeaderRecordSize} * count;
    for (THeaderInfo& info : table) {
        stream >> info.record.id >> info.record.size;
        slotsEnd += info.record.size;
    }
    // The slots must lie within the file (which also keeps every offset
    // within 32 bits) before any of them is read.
    if (slotsEnd > stream.GetLength() || slotsEnd >= kNoPos)
        ThrowReadError();
    // Every slot's bytes are kept so that unrecognised or unread slots can be written back
    // unchanged.
    std::vector<std::vector<unsigned char>> stored(count);
    for (size_t i = 0; i < count; ++i) {
        stored[i].resize(table[i].record.size);
        if (!stored[i].empty())
            stream.Read(stored[i].data(), static_cast<unsigned>(stored[i].size()));
    }
    // If a read throws before this point, the tables stay empty as RemoveAll left them.
    m_fileHeaders = std::move(table);
    m_storedSlots = std::move(stored);
    m_slotRead.assign(count, false);
    AddRegistered();
}

void CHeaderManager::AddRegistered() {
    // An entry that is linked and marked present stays so even when the size check below throws.
    for (THeaderInfo& registered : m_registered) {
        long i = Find(m_fileHeaders, registered.record.id);
        if (i < 0)
            continue;
        THeaderInfo& file = m_fileHeaders[i];
        file.header = registered.header;
        registered.present = true;
        if (registered.record.size > file.record.size && m_reportSizeProblem)
            ThrowLibraryError(kErrHeaderSizeChanged);
    }
}

// File slots grow to the registered size unless size changes are being reported. Growing a slot
// moves every later slot and the rows.
void CHeaderManager::ResizeHeaders() {
    for (const THeaderInfo& registered : m_registered) {
        long i = Find(m_fileHeaders, registered.record.id);
        if (i < 0 || registered.record.size <= m_fileHeaders[i].record.size)
            continue;
        if (m_reportSizeProblem)
            ThrowLibraryError(kErrHeaderSizeChanged);
        m_fileHeaders[i].record.size = registered.record.size;
    }
}

CTaggedDataHeader* CHeaderManager::GetHeaderPtr(uint16_t id) const {
    long i = Find(m_registered, id);
    return i < 0 ? nullptr : m_registered[i].header;
}

bool CHeaderManager::ReadHeader(CFileStream& stream, uint16_t id) {
    long i = Find(m_fileHeaders, id);
    // This returns false when the file lacks the id or no object is registered for it.
    if (i < 0 || m_fileHeaders[i].header == nullptr)
        return false;
    THeaderInfo& info = m_fileHeaders[i];
    stream.Seek(GetHeaderReadPos(id), CFile::begin);
    info.header->Read(stream, info.record.size);
    info.header->CreateNewFields();
    // A slot that has been read is written back from its object by WriteAll.
    m_slotRead[i] = true;
    return true;
}

void CHeaderManager::WriteHeader(CFileStream& stream, uint16_t id) {
    const THeaderInfo* info = nullptr;
    long i = Find(m_fileHeaders, id);
    // A file entry takes precedence, and its recorded size is used, over a registered one.
    if (i >= 0) {
        info = &m_fileHeaders[i];
    } else if ((i = Find(m_registered, id)) >= 0) {
        info = &m_registered[i];
    }
    if (info == nullptr || info->header == nullptr)
        return;
    stream.Seek(GetHeaderWritePos(id), CFile::begin);
    info->header->Write(stream, info->record.size);
}

void CHeaderManager::WriteHeadersInfo(CFileStream& stream) {
    size_t count = m_fileHeaders.size() + CountNonPresent();
    // The count field holds 16 bits.
    if (count > UINT16_MAX)
        ThrowWriteError();
    stream.Seek(m_startPos, CFile::begin);
    stream << static_cast<uint16_t>(count);
    // File entries come first in their order, then the registered-only headers, the same order the
    // position functions assume.
    for (const THeaderInfo& info : m_fileHeaders)
        stream << info.record.id << info.record.size;
    for (const THeaderInfo& info : m_registered)
        if (!info.present)
            stream << info.record.id << info.record.size;
}

// Only the table is written; the slots are left as they are.
void CHeaderManager::Write(CFileStream& stream) {
    WriteHeadersInfo(stream);
}

void CHeaderManager::WriteAll(CFileStream& stream) {
    Write(stream);
    stream.Seek(m_startPos + GetWriteHeaderBlockSize(), CFile::begin);
    for (size_t i = 0; i < m_fileHeaders.size(); ++i) {
        const THeaderInfo& info = m_fileHeaders[i];
        const std::vector<unsigned char>& stored = m_storedSlots[i];
        // The object writes the slot when it read the slot or nothing was stored. Otherwise the
        // stored bytes go back, cut or zero-padded to the recorded size: 8 stored bytes in a
        // 12-byte slot become 8 bytes plus 4 zeros.
        if (info.header != nullptr && (m_slotRead[i] || stored.empty())) {
            info.header->Write(stream, info.record.size);
        } else if (!stored.empty()) {
            // Not ours, or never read: the slot goes back as it was stored,
            // wherever the table's growth has moved it.
            uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(stored.size(), info.record.size));
            stream.Write(stored.data(), n);
            WriteZeros(stream, info.record.size - n);
        } else {
            // With neither an object nor stored bytes, the slot is skipped and keeps whatever the
            // file holds there.
            stream.Seek(info.record.size, CFile::current);
        }
    }
    for (const THeaderInfo& info : m_registered) {
        if (info.present)
            continue;
        // A registered-only header without an object leaves its slot unwritten.
        if (info.header != nullptr)
            info.header->Write(stream, info.record.size);
        else
            stream.Seek(info.record.size, CFile::current);
    }
}

} // namespace kv_gen
