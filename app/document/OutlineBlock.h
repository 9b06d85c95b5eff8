#pragma once

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/SharedFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// An outline block: the items that travel on the clipboard and in drag and
// drop, as the bytes of an outline file (information block, header table and
// slots, deleted ids, then one record per item in pre-order, each record's
// indent being the item's level in the outline it came from).

// The clipboard and drag format's name; it ends in a space, and a program
// that names it without the space offers no outline data.
inline constexpr char kOutlineDataFormat[] = "OutlineData 1.0 ";
// The plain text that goes with a block.
inline constexpr char kOutlineTextFormat[] = "text/plain";

// No block larger than this is written or read: any program can offer the
// format, and a block is read whole into memory.
inline constexpr size_t kMaxBlockSize = size_t{256} << 20;

// The memory file a block is written into. Its buffer doubles as it grows
// (at least one grow step at a time), so that writing a large block
// reallocates a few dozen times rather than once per grow step; a block past
// kMaxBlockSize throws the storage library's "Out of memory".
class CBlockFile : public kv_gen::SharedFile {
public:
    explicit CBlockFile(uint32_t growStep = 4096) : SharedFile(0x2002, growStep) {}
    void GrowFile(uint64_t newLength) override;
};

// Reads the records of a block. Every length is checked against the bytes
// there, the size against kMaxBlockSize, and every record is walked to its
// end and its fields read once, so that loading an item from any of them
// cannot fail. Throws the storage library's exception on bad bytes.
std::unique_ptr<kv_gen::COutlineDB> ReadBlockDatabase(const uint8_t* data, size_t size);

// The level of each of the block's records relative to the block: indents
// are limited to 9 and each is first rebased on the shallowest indent met so
// far (which itself becomes 0), then closed up to one below the nearest
// preceding shallower record, as a file's records become a tree. So a block
// copied from deep in its outline keeps its relative nesting and puts its
// first item, and every later one not deeper than it, at level 0.
std::vector<uint8_t> BlockLevels(const kv_gen::COutlineDB& block);
