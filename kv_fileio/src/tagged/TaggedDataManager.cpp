/*
 * Keeps a run of tags in the managed buffer. Each tag is a fixed-size header (code, version,
 * flags, id, size) followed by size data bytes, and ids are kept in ascending order. findTag walks
 * from the start and stops at the first id not below the one asked for. That stop is both the
 * lookup result and the insertion point that setData uses, and the other getters and setters also
 * go through findTag. Multi-byte header fields are stored little-endian and, when m_swap is set,
 * byte-swapped on top of that. Edits go through the base buffer manager, so borrowed bytes are
 * copied before they change. Errors come back as codes, which ProcessError turns into exceptions.
 */
#include "kv_fileio/TaggedDataManager.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/CodePage.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/SoftAssert.h"
#include "kv_fileio/StringTable.h"

#include <cstring>
#include <vector>

namespace kv_gen {

CTaggedDataManager::CTaggedDataManager(unsigned char** bufferRef, uint32_t size, bool swap,
                                       uint32_t capacity, uint32_t blockSize)
    : CBufferManager(bufferRef, size, capacity, blockSize), m_swap(swap) {}

// Bytes 4 to 6 are not decoded. Version and flags are single bytes and are never swapped.
TTagHeader CTaggedDataManager::readTag(uint32_t position) const {
    const unsigned char* p = buffer() + position;
    TTagHeader header;
    header.code = LoadLE<uint16_t>(p);
    header.version = p[2];
    header.flags = p[3];
    header.id = LoadLE<uint32_t>(p + 7);
    header.size = LoadLE<uint32_t>(p + 11);
    if (m_swap) {
        header.code = Swap16(header.code);
        header.id = Swap32(header.id);
        header.size = Swap32(header.size);
    }
    return header;
}

void CTaggedDataManager::writeTag(uint32_t position, const TTagHeader& header) {
    // Zero-initialised, so bytes 4 to 6 are always written as zero.
    unsigned char raw[kTagHeaderSize] = {};
    StoreLE(raw, m_swap ? Swap16(header.code) : header.code);
    raw[2] = header.version;
    raw[3] = header.flags;
    StoreLE(raw + 7, m_swap ? Swap32(header.id) : header.id);
    StoreLE(raw + 11, m_swap ? Swap32(header.size) : header.size);
    // The same length in place never reallocates, so it cannot fail.
    KV_ASSERT(write(position, raw, kTagHeaderSize) == kTagOk, return);
}

long CTaggedDataManager::findTag(uint32_t id, bool& found, uint32_t& position,
                                 TTagHeader& header) const {
    found = false;
    position = 0;
    const uint32_t area = size();
    const unsigned char* block = buffer();
    // Subtractions, not sums: position + 15 + size can pass 32 bits. Every
    // field access walks here, so only code, id and size are decoded per step.
    while (area - position >= kTagHeaderSize) {
        const unsigned char* tag = block + position;
        uint16_t code = LoadLE<uint16_t>(tag);
        uint32_t tagId = LoadLE<uint32_t>(tag + 7);
        uint32_t tagSize = LoadLE<uint32_t>(tag + 11);
        if (m_swap) {
            code = Swap16(code);
            tagId = Swap32(tagId);
            tagSize = Swap32(tagSize);
        }
        // A wrong code, or a size that runs past the area, means the bytes are not a valid tag
        // sequence; every caller then sees kTagCorrupt.
        if (code != kTaggedDataCode || tagSize > area - position - kTagHeaderSize)
            return kTagCorrupt;
        // Because ids ascend, the first id not below the one sought is either that id or the place
        // where it would be inserted.
        if (tagId >= id) {
            header = readTag(position);
            found = tagId == id;
            return kTagOk;
        }
        position += kTagHeaderSize + tagSize;
    }
    // Ran off the end. Where a fragment shorter than a header trails the last
    // tag, a new tag goes before it, as it does in an area too short for any tag.
    return kTagOk;
}

long CTaggedDataManager::insertEmptyTag(uint32_t id, uint32_t position) {
    unsigned char raw[kTagHeaderSize] = {};
    // Zero bytes are inserted first so that writeTag overwrites bytes that already exist. The new
    // tag has size 0 and carries the changed flag.
    if (insert(position, raw, kTagHeaderSize) != 0)
        return kTagNoMemory;
    TTagHeader header;
    header.code = kTaggedDataCode;
    header.flags = kTagFlagChanged;
    header.id = id;
    writeTag(position, header);
    return kTagOk;
}

long CTaggedDataManager::setData(uint32_t id, const void* data, uint32_t dataSize, bool* changed,
                                 uint8_t version) {
    bool found;
    uint32_t position;
    TTagHeader old;
    if (long code = findTag(id, found, position, old))
        return code;
    // A tag that already holds the same version and bytes, and is not marked changed, is left
    // untouched and reports *changed as false.
    if (found && (old.flags & kTagFlagChanged) == 0 && old.version == version &&
        old.size == dataSize &&
        (dataSize == 0 || std::memcmp(buffer() + position + kTagHeaderSize, data, dataSize) == 0)) {
        if (changed)
            *changed = false;
        return kTagOk;
    }
    // Data taken from this very block would not survive the insertion below.
    std::vector<unsigned char> own;
    auto* src = static_cast<const unsigned char*>(data);
    // The check is against capacity, not size, so a source in the spare area is copied too.
    if (dataSize > 0 && buffer() != nullptr && src >= buffer() && src < buffer() + capacity()) {
        own.assign(src, src + dataSize);
        data = own.data();
    }
    uint32_t oldSize = found ? old.size : 0;
    if (!found) {
        // A new tag first gets an empty header at the insertion point, and then the data replaces
        // its zero-length body.
        if (long code = insertEmptyTag(id, position))
            return code;
    }
    if (replace(position + kTagHeaderSize, oldSize, data, dataSize) != 0)
        return kTagNoMemory;
    TTagHeader header;
    header.code = kTaggedDataCode;
    header.version = version;
    header.flags = kTagFlagChanged;
    header.id = id;
    header.size = dataSize;
    // The header is rewritten after the data so that its size matches. Every real change sets the
    // changed flag and drops every other flag.
    writeTag(position, header);
    if (changed)
        *changed = true;
    return kTagOk;
}

long CTaggedDataManager::getData(uint32_t id, void* dest, uint32_t& capacity,
                                 uint8_t* version) const {
    bool found;
    uint32_t position;
    TTagHeader header;
    if (long code = findTag(id, found, position, header))
        return code;
    if (!found)
        return kTagNotFound;
    // capacity is in-out: on entry the room in dest, on return the bytes copied. If the room is
    // too small, nothing is copied.
    if (header.size > capacity)
        return kTagBufferOverflow;
    capacity = header.size;
    if (header.size > 0)
        std::memcpy(dest, buffer() + position + kTagHeaderSize, header.size);
    if (version)
        *version = header.version;
    return kTagOk;
}

const unsigned char* CTaggedDataManager::getDataPtr(uint32_t id, uint32_t) const {
    bool found;
    uint32_t position;
    TTagHeader header;
    if (findTag(id, found, position, header) != kTagOk || !found)
        return nullptr;
    return buffer() + position + kTagHeaderSize;
}

long CTaggedDataManager::deleteData(uint32_t id) {
    bool found;
    uint32_t position;
    TTagHeader header;
    if (long code = findTag(id, found, position, header))
        return code;
    // The header and data are removed together; a missing id is not an error.
    return found ? erase(position, kTagHeaderSize + header.size) : kTagOk;
}

long CTaggedDataManager::hasTag(uint32_t id, bool& has) const {
    uint32_t position;
    TTagHeader header;
    return findTag(id, has, position, header);
}

long CTaggedDataManager::getField(uint32_t id, TTagHeader& header,
                                  const unsigned char*& data) const {
    bool found;
    uint32_t position;
    if (long code = findTag(id, found, position, header))
        return code;
    if (!found)
        return kTagNotFound;
    data = buffer() + position + kTagHeaderSize;
    return kTagOk;
}

long CTaggedDataManager::getTagDataSize(uint32_t id, uint32_t& size) const {
    TTagHeader header;
    const unsigned char* data;
    long code = getField(id, header, data);
    if (code == kTagOk)
        size = header.size;
    return code;
}

long CTaggedDataManager::getTagVersion(uint32_t id, uint8_t& version) const {
    TTagHeader header;
    const unsigned char* data;
    long code = getField(id, header, data);
    if (code == kTagOk)
        version = header.version;
    return code;
}

long CTaggedDataManager::setTagChanged(uint32_t id, bool changed) {
    TTagHeader header;
    const unsigned char* data;
    if (long code = getField(id, header, data))
        return code;
    // Only the flags byte, which is never swapped, is rewritten, and through
    // write(): borrowed bytes (a file image, the constant block of a new
    // record) must get an own copy first, not be changed under their owner.
    const uint8_t flags = changed ? static_cast<uint8_t>(header.flags | kTagFlagChanged)
                                  : static_cast<uint8_t>(header.flags & ~kTagFlagChanged);
    if (flags == header.flags)
        return kTagOk;
    // Steps back from the data to the start of the header, then 3 bytes in to reach the flags
    // byte.
    const auto at = static_cast<uint32_t>(data - buffer()) - kTagHeaderSize + 3;
    return write(at, &flags, 1) == 0 ? kTagOk : kTagNoMemory;
}

long CTaggedDataManager::getTagChanged(uint32_t id, bool& changed) const {
    uint8_t flags = 0;
    long code = getTagFlags(id, flags);
    if (code == kTagOk)
        changed = (flags & kTagFlagChanged) != 0;
    return code;
}

long CTaggedDataManager::getTagFlags(uint32_t id, uint8_t& flags) const {
    TTagHeader header;
    const unsigned char* data;
    long code = getField(id, header, data);
    if (code == kTagOk)
        flags = header.flags;
    return code;
}

long CTaggedDataManager::setString(uint32_t n, const char* text, bool* changed) {
    if (text == nullptr)
        text = "";
    // A string is the tag whose id is kStringTagIDCode plus n. Its stored size includes the
    // terminating NUL, so "abc" takes 4 bytes.
    uint32_t id = kStringTagIDCode + n;
    size_t length = std::strlen(text);
    if (length >= UINT32_MAX)
        return kTagNoMemory;
    if (long code = setData(id, text, static_cast<uint32_t>(length + 1), changed, 0))
        return code;
    // An unchanged text may still carry the UTF-16 mark from the other side.
    bool found;
    uint32_t position;
    TTagHeader header;
    if (findTag(id, found, position, header) == kTagOk && found &&
        (header.flags & kTagFlagUnicode) != 0) {
        // Only the Unicode bit is cleared; the changed bit stays as setData left it.
        const auto flags = static_cast<uint8_t>(header.flags & ~kTagFlagUnicode);
        if (write(position + 3, &flags, 1) != 0) // borrowed bytes get an own copy
            return kTagNoMemory;
    }
    return kTagOk;
}

long CTaggedDataManager::getString(uint32_t n, _String& text) const {
    text.clear();
    bool found;
    uint32_t position;
    TTagHeader header;
    if (long code = findTag(kStringTagIDCode + n, found, position, header))
        return code;
    if (!found)
        return kTagNotFound;
    if (header.size == 0)
        return kTagOk;
    const unsigned char* data = buffer() + position + kTagHeaderSize;
    // A text must end in a zero byte. One that does not is reported as corrupt rather than read
    // past its end.
    if (data[header.size - 1] != 0)
        return kTagCorrupt;
    if (header.flags & kTagFlagUnicode) {
        // UTF-16 in the desktop order, never swapped; stop at the first NUL unit.
        std::u16string units;
        // The test i + 1 < size reads only whole units: with size 7, units are read at 0, 2 and 4,
        // and the odd last byte is ignored.
        for (uint32_t i = 0; i + 1 < header.size; i += 2) {
            char16_t unit = LoadLE<uint16_t>(data + i);
            if (unit == 0)
                break;
            units.push_back(unit);
        }
        text.AssignUnicode(units.c_str());
    } else {
        // Reads up to the first zero, which the check above guarantees lies within the data.
        text.assign(reinterpret_cast<const char*>(data));
    }
    return kTagOk;
}

void CTaggedDataManager::ProcessError(const char*, int, long code, const char* message) {
    if (code == kTagOk)
        return;
    // A supplied message takes precedence; otherwise the code picks a string id. The exception is
    // thrown as a pointer created with new.
    if (message != nullptr)
        throw new CException(message, kNoErrNumber);
    unsigned id = code == kTagCorrupt          ? kStrDataCorruption
                  : code == kTagNotFound       ? kStrDataNotFound
                  : code == kTagBufferOverflow ? kStrDataBufferOverflow
                                               : kStrUnknownData;
    throw new CException(id, kNoErrNumber);
}

} // namespace kv_gen
