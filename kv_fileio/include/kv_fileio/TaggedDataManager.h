#pragma once

#include "kv_fileio/BufferManager.h"
#include "kv_fileio/String.h"

#include <cstdint>

namespace kv_gen {

// Tag header, 15 bytes, no padding; the data bytes follow it directly:
//   0  u16  code, always kTaggedDataCode (bytes 74 61 in the desktop order)
//   2  u8   version (0 throughout this system)
//   3  u8   flags: 0x01 changed, 0x04 the data is UTF-16 text
//   4  3    reserved, 0
//   7  u32  tag id
//   11 u32  data size in bytes
// Tags follow each other in strictly ascending id order; the area ends where
// the enclosing block says.
inline constexpr uint16_t kTaggedDataCode = 0x6174;
inline constexpr uint32_t kTagHeaderSize = 15;
inline constexpr uint8_t kTagFlagChanged = 0x01;
inline constexpr uint8_t kTagFlagUnicode = 0x04;
// Text field n has the id kStringTagIDCode + n (n 0..255); its data is the
// 8-bit text with its terminating NUL.
inline constexpr uint32_t kStringTagIDCode = 0x10000;
// Allocation granules: header blocks and record blocks.
inline constexpr uint32_t kHeaderMemBlock = 255;
inline constexpr uint32_t kMemBlock = 512;

// Result codes of the manager's operations.
inline constexpr long kTagOk = 0;
inline constexpr long kTagBufferOverflow = -4554;
inline constexpr long kTagNotFound = -4555;
inline constexpr long kTagCorrupt = -4556;
inline constexpr long kTagNoMemory = -1;

struct TTagHeader {
    uint16_t code = 0;
    uint8_t version = 0;
    uint8_t flags = 0;
    uint32_t id = 0;
    uint32_t size = 0;
};

// Reads and edits a tagged-data block in place. Operations never throw:
// they return the codes above and leave the block unchanged on failure.
// With the swap flag on, code, id, size and the typed numeric values are
// stored most significant byte first (the handheld's order).
class KV_FILEIO_API CTaggedDataManager : public CBufferManager {
public:
    CTaggedDataManager(unsigned char** bufferRef, uint32_t size, bool swap, uint32_t capacity,
                       uint32_t blockSize);

    // Stores a field. The changed bit is set unless the tag already held the
    // same version and bytes with its changed bit clear (then nothing is
    // written and *changed is false).
    [[nodiscard]] long setData(uint32_t id, const void* data, uint32_t size,
                               bool* changed = nullptr, uint8_t version = 0);
    // In: size = capacity of dest; out: the stored size.
    [[nodiscard]] long getData(uint32_t id, void* dest, uint32_t& size,
                               uint8_t* version = nullptr) const;
    // The stored data inside the block, valid until the next change; null
    // when the tag is absent or the block is corrupt.
    const unsigned char* getDataPtr(uint32_t id, uint32_t unused = 0) const;
    // Removing an absent tag succeeds.
    [[nodiscard]] long deleteData(uint32_t id);
    [[nodiscard]] long hasTag(uint32_t id, bool& has) const;
    [[nodiscard]] long getTagDataSize(uint32_t id, uint32_t& size) const;
    [[nodiscard]] long getTagVersion(uint32_t id, uint8_t& version) const;
    [[nodiscard]] long setTagChanged(uint32_t id, bool changed);
    [[nodiscard]] long getTagChanged(uint32_t id, bool& changed) const;
    // The flags byte (kTagFlagChanged, kTagFlagUnicode); kTagNotFound when absent.
    [[nodiscard]] long getTagFlags(uint32_t id, uint8_t& flags) const;
    // One walk for all of a field: its header and a pointer to its data inside
    // the block (valid until the next change). kTagNotFound when absent.
    [[nodiscard]] long getField(uint32_t id, TTagHeader& header, const unsigned char*& data) const;

    [[nodiscard]] long setString(uint32_t n, const char* text, bool* changed = nullptr);
    // The string is emptied first.
    [[nodiscard]] long getString(uint32_t n, _String& text) const;
    [[nodiscard]] long deleteStringData(uint32_t n) { return deleteData(kStringTagIDCode + n); }
    [[nodiscard]] long hasStringTag(uint32_t n, bool& has) const {
        return hasTag(kStringTagIDCode + n, has);
    }
    [[nodiscard]] long getStringTagVersion(uint32_t n, uint8_t& version) const {
        return getTagVersion(kStringTagIDCode + n, version);
    }
    [[nodiscard]] long setStringTagChanged(uint32_t n, bool changed) {
        return setTagChanged(kStringTagIDCode + n, changed);
    }
    [[nodiscard]] long getStringTagChanged(uint32_t n, bool& changed) const {
        return getTagChanged(kStringTagIDCode + n, changed);
    }

    bool getSwap() const { return m_swap; }

    // Turns a nonzero code into a thrown CException (error number none);
    // does nothing for 0. The source location is for the caller's log only.
    static void ProcessError(const char* source, int line, long code,
                             const char* message = nullptr);

protected:
    // Walks the tags for `id`: found tells whether it is there; position is
    // where it is or where it must be inserted to keep the order.
    [[nodiscard]] long findTag(uint32_t id, bool& found, uint32_t& position,
                               TTagHeader& header) const;

private:
    [[nodiscard]] long insertEmptyTag(uint32_t id, uint32_t position);
    // The header at position (which must have 15 bytes), in host values.
    TTagHeader readTag(uint32_t position) const;
    void writeTag(uint32_t position, const TTagHeader& header);
    static bool isValidTag(const TTagHeader& header) { return header.code == kTaggedDataCode; }

    bool m_swap;
};

// Throws through ProcessError when code is nonzero, naming the caller.
inline void CheckTag(long code, const char* source = __builtin_FILE(),
                     int line = __builtin_LINE()) {
    if (code != kTagOk)
        CTaggedDataManager::ProcessError(source, line, code);
}

// Numeric fields of 1, 2 or 4 bytes, in the manager's byte order.
template <typename T>
[[nodiscard]] long setTaggedValue(CTaggedDataManager& manager, uint32_t id, T value);
// An absent tag gives kTagNotFound and leaves value as it was; a stored value
// shorter than T fills only its first bytes.
template <typename T>
[[nodiscard]] long getTaggedValue(const CTaggedDataManager& manager, uint32_t id, T& value);

} // namespace kv_gen

#include "kv_fileio/TaggedValue.inl"
