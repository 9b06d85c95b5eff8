#pragma once

#include "kv_fileio/FileStream.h"

#include <cstdint>
#include <vector>

namespace kv_gen {

// The ids of items deleted on the desktop, for the conduit. Stored as a
// little-endian u32 count followed by that many u32 ids. Duplicates are kept.
class KV_FILEIO_API CDeletedItems {
public:
    // Replaces the list. A count that the bytes left cannot hold throws
    // "File IO read error" before anything is allocated.
    void Read(CFileStream& stream);
    void Write(CFileStream& stream) const;

    void Add(uint32_t id) { m_ids.push_back(id); }
    bool IsDeleted(uint32_t id) const;
    // Removes the first occurrence.
    void removeId(uint32_t id);
    void Clear() { m_ids.clear(); }
    const std::vector<uint32_t>& Ids() const { return m_ids; }

private:
    std::vector<uint32_t> m_ids;
};

} // namespace kv_gen
