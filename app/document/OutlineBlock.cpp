#include "OutlineBlock.h"

#include "OutlineItem.h"

#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/MemFile.h"

#include <algorithm>

using kv_gen::COutlineDB;
using kv_gen::COutlineRecord;

void CBlockFile::GrowFile(uint64_t newLength) {
    if (newLength <= m_bufferSize)
        return;
    if (newLength > kMaxBlockSize)
        kv_gen::ThrowOutOfMemory();
    // The next step is as large as what is there: the buffer doubles.
    const uint64_t step = std::max<uint64_t>(m_growStep, m_bufferSize);
    const uint64_t room = std::min<uint64_t>(kMaxBlockSize, uint64_t{m_bufferSize} + step);
    const uint32_t saved = m_growStep;
    m_growStep = static_cast<uint32_t>(std::max<uint64_t>(room, newLength) - m_bufferSize);
    try {
        SharedFile::GrowFile(newLength);
    } catch (...) {
        m_growStep = saved;
        throw;
    }
    m_growStep = saved;
}

std::unique_ptr<COutlineDB> ReadBlockDatabase(const uint8_t* data, size_t size) {
    if (data == nullptr || size > kMaxBlockSize)
        kv_gen::ThrowReadError();
    auto db = std::make_unique<COutlineDB>();
    // Read only: the file wraps the caller's bytes and never writes them.
    kv_gen::MemFile in(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), 0);
    // Slot sizes other than ours are read as they stand; the block's headers
    // are not used.
    db->GetHeaderManager().SetReportSizeProblem(0);
    db->Attach(&in);
    try {
        db->ReadDbInfo();
        db->ReadHeaderInfo();
        db->ReadRows();
    } catch (...) {
        db->Detach();
        throw;
    }
    db->Detach();
    for (const kv_gen::CDBRecord* record : *db->GetRecordset())
        COutlineDB::CheckRecordReadable(*static_cast<const COutlineRecord*>(record));
    return db;
}

std::vector<uint8_t> BlockLevels(const COutlineDB& block) {
    const uint32_t count = block.GetRecordset()->getSize();
    std::vector<uint8_t> levels;
    levels.reserve(count);
    // The levels of the previous record and its ancestors: 0, 1, ..., n-1.
    size_t depth = 0;
    int base = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int indent = std::min<int>(block.getOutlineRecord(i)->GetIndent(), COutlineItem::kMaxLevel);
        int rebased = 0;
        if (i == 0 || indent <= base) {
            base = indent;
        } else {
            rebased = indent - base;
        }
        // The parent is the nearest ancestor-or-self of the previous record
        // with a level below `rebased`.
        depth = std::min<size_t>(depth, static_cast<size_t>(rebased));
        levels.push_back(static_cast<uint8_t>(depth));
        ++depth;
    }
    return levels;
}
