#pragma once

#include "kv_fileio/FileStream.h"
#include "kv_fileio/TaggedDataManager.h"

#include <cstdint>

namespace kv_gen {

// One header of a database file: a tagged-data block that it owns, kept in a
// fixed-size slot of the file:
//   0  u32  data length L
//   4  L    the tags
//   ...     zero padding to the slot size
class KV_FILEIO_API CTaggedDataHeader {
public:
    CTaggedDataHeader();
    virtual ~CTaggedDataHeader();
    // Copies the data into a block of its own, sized exactly to it.
    CTaggedDataHeader(const CTaggedDataHeader& other);
    CTaggedDataHeader& operator=(const CTaggedDataHeader& other);

    // Adds the fields the header needs but the file did not hold; called
    // after every read.
    virtual void CreateNewFields() = 0;

    // Reads the slot at the stream's position. Throws "The recorded header
    // size is bigger than the default header size" (13) when the length does
    // not fit the slot, "File IO read error" when the stream ends first.
    // Nothing larger than the recorded data is allocated.
    void Read(CFileStream& stream, uint32_t headerSize);
    // Writes exactly headerSize bytes; throws "The default header size is less
    // than the Header object" (11) without writing when the data does not fit.
    void Write(CFileStream& stream, uint32_t headerSize) const;

    // A corrupt block throws through ProcessError.
    bool hasTag(uint32_t id) const;
    bool hasStringTag(uint32_t n) const { return hasTag(kStringTagIDCode + n); }

    void FreeData();
    unsigned char* GetHeaderDataPtr() const { return m_pData; }
    uint32_t GetDataSize() const { return m_manager.size(); }
    CTaggedDataManager& getTaggedDataManager() { return m_manager; }
    const CTaggedDataManager& getTaggedDataManager() const { return m_manager; }

private:
    CTaggedDataManager m_manager;
    unsigned char* m_pData = nullptr;
};

} // namespace kv_gen
