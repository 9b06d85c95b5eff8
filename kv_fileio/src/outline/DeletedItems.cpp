/*
 * Keeps the ids of deleted outline items in a list and stores them as a little-endian 32-bit count
 * followed by that many 32-bit ids.
 */
#include "kv_fileio/DeletedItems.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/LibraryErrors.h"

#include <algorithm>

namespace kv_gen {

void CDeletedItems::Read(CFileStream& stream) {
    uint32_t count = 0;
    stream >> count;
    // The count is a length like any other: 4 bytes per id must be there.
    if (uint64_t{count} * 4 > stream.Remaining())
        ThrowReadError();
    // Example: a count of 3 needs 12 bytes after it. The 64-bit product above keeps a huge count
    // from wrapping past the check.
    std::vector<uint8_t> bytes(size_t{count} * 4);
    if (count > 0)
        stream.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i)
        ids[i] = LoadLE<uint32_t>(bytes.data() + 4 * i);
    // The list is replaced only once every id has been decoded, so a failed check keeps the old
    // list.
    m_ids = std::move(ids);
}

// The whole record is built in one buffer and written with a single call.
void CDeletedItems::Write(CFileStream& stream) const {
    std::vector<uint8_t> bytes(4 + m_ids.size() * 4);
    StoreLE(bytes.data(), static_cast<uint32_t>(m_ids.size()));
    for (size_t i = 0; i < m_ids.size(); ++i)
        StoreLE(bytes.data() + 4 + 4 * i, m_ids[i]);
    stream.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

bool CDeletedItems::IsDeleted(uint32_t id) const {
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

// Only the first occurrence is removed.
void CDeletedItems::removeId(uint32_t id) {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it != m_ids.end())
        m_ids.erase(it);
}

} // namespace kv_gen
