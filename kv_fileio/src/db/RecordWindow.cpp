#include "kv_fileio/RecordWindow.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/Database.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace kv_gen {

CRecordWindow::CRecordWindow(CDatabase& db, size_t windowSize)
    : m_db(db), m_windowSize(windowSize == 0 ? 1 : windowSize), m_fileLength(db.GetLength()) {}

void CRecordWindow::Read(uint32_t position, CDBRecord& record) {
    if (!Holds(position)) {
        // Its hold on the window would keep the window's block from reuse.
        record.FreeData();
        Load(position, m_windowSize);
        if (!Holds(position) && m_needed > m_windowSize)
            Load(position, m_needed); // a record larger than a window
    }
    if (!Holds(position)) {
        m_db.ReadRow(position, record); // past the end: fails as a read there does
        return;
    }
    size_t offset = static_cast<size_t>(position - m_start);
    record.ReadFromImage(m_window, m_size, offset, m_start);
}

bool CRecordWindow::Holds(uint32_t position) {
    m_needed = 0;
    if (m_size == 0 || position < m_start || position - m_start >= m_size)
        return false;
    const bool toEnd = m_start + m_size == m_fileLength;
    const size_t left = m_size - static_cast<size_t>(position - m_start);
    if (left < kStartTagLen + 4)
        return toEnd;
    const unsigned char* at = m_window.get() + (position - m_start);
    m_needed = uint64_t{kMinRecordSize} + LoadLE<uint32_t>(at + kStartTagLen);
    return m_needed <= left || toEnd;
}

void CRecordWindow::Load(uint64_t position, uint64_t wanted) {
    // The block is read into again when no record refers to it any more, so
    // that a save touches the same few pages for every window. The handles'
    // share of the block goes with the last handle, leaving only ours.
    m_window.reset();
    const bool reuse = m_bytes != nullptr && m_bytes.use_count() == 1;
    m_size = 0;
    m_start = position;
    if (position >= m_fileLength)
        return;
    const uint64_t length = std::min(wanted, m_fileLength - position);
    if (length > std::numeric_limits<unsigned>::max() ||
        length > std::numeric_limits<size_t>::max())
        return; // left to ReadRow
    if (!reuse || length > m_capacity) {
        m_bytes.reset();
        m_capacity = 0;
        m_bytes = MemoryAllocImage(static_cast<size_t>(std::max<uint64_t>(length, m_windowSize)));
        if (!m_bytes)
            ThrowDBError(kErrOutOfMemory);
        m_capacity = static_cast<size_t>(std::max<uint64_t>(length, m_windowSize));
    }
    m_db.Seek(static_cast<int64_t>(position), CFile::begin);
    m_db.Read(m_bytes.get(), static_cast<unsigned>(length));
    m_window = CImageRef(m_bytes);
    m_size = static_cast<size_t>(length);
}

void VisitStoredRows(CDatabase& db, CDBRecord& record,
                     const std::function<bool(uint32_t, CDBRecord&)>& visit) {
    // The steps of ReadRows, in its order.
    db.Seek(db.GetHeaderManager().GetReadHeadersEnd(), CFile::begin);
    db.ReadExtraRows();
    const uint32_t count = db.GetDbInfo().recordCount;
    if (count > db.Remaining() / kMinRecordSize)
        ThrowReadError();
    if (count == 0)
        return;
    const uint64_t start = db.GetPosition();
    const uint64_t length = db.Remaining();
    if (length > std::numeric_limits<size_t>::max())
        ThrowReadError();
    std::shared_ptr<unsigned char[]> bytes = MemoryAllocImage(static_cast<size_t>(length));
    if (!bytes)
        ThrowDBError(kErrOutOfMemory);
    for (uint64_t done = 0; done < length;) {
        const uint64_t chunk = std::min<uint64_t>(length - done, uint64_t{1} << 30);
        db.Read(bytes.get() + done, static_cast<unsigned>(chunk));
        done += chunk;
    }
    const CImageRef image(std::move(bytes));
    // Every record is read once before any is visited, so that a damaged
    // row fails the whole read as it fails ReadRows.
    size_t offset = 0;
    for (uint32_t i = 0; i < count; ++i)
        record.ReadFromImage(image, static_cast<size_t>(length), offset, start);
    offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        record.ReadFromImage(image, static_cast<size_t>(length), offset, start);
        if (!visit(i, record))
            return;
    }
}

} // namespace kv_gen
