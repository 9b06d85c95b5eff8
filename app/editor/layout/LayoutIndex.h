#pragma once

#include "OutlineWalker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One visible item in the layout index: its display-line count and what it
// was wrapped for. `generation` 0 means never wrapped (the item counts as one
// line until it is); a count is current only for the generation and wrap
// width that the layout asks for now.
struct TLayoutEntry {
    CTreeNode* node = nullptr;
    int32_t lines = 1;
    int32_t wrapWidth = 0;
    uint32_t generation = 0;
};

// A line of the outline as an item and a display line within it.
struct TLinePos {
    CTreeNode* item = nullptr;
    int32_t line = 0;
    bool operator==(const TLinePos&) const = default;
};

// The visible items of an outline in display order, kept in blocks of a few
// hundred entries; each block caches the display lines of its entries. Line
// to item, item to line, the total, and which of two items comes first cost
// O(blocks + block size). The index holds no opinion about visibility: its
// owner inserts and removes entries as the tree changes.
class CLayoutIndex {
public:
    static constexpr size_t kBlockTarget = 256;
    static constexpr size_t kBlockMax = 512;
    static constexpr size_t kBlockMin = 64;

    CLayoutIndex() = default;
    CLayoutIndex(const CLayoutIndex&) = delete;
    CLayoutIndex& operator=(const CLayoutIndex&) = delete;

    void Clear();
    // The nodes in display order. Entries of nodes that were already in the
    // index keep their counts and stamps; new ones count one line, unwrapped.
    void Assign(const std::vector<CTreeNode*>& nodes);
    // Inserts `nodes` right after `after` (at the front for null, which must
    // then be null because the index is empty or the nodes go first). Nodes
    // already present are skipped. False when `after` is not in the index.
    bool InsertAfter(const CTreeNode* after, const std::vector<CTreeNode*>& nodes);
    // Removes the node's entry; false when it has none.
    bool Remove(const CTreeNode* node);

    bool Contains(const CTreeNode* node) const { return m_where.count(node) != 0; }
    size_t ItemCount() const { return m_where.size(); }
    int64_t LineCount() const { return m_totalLines; }
    size_t BlockCount() const { return m_blocks.size(); }

    // The entry of a node, null when absent. Change counts only through SetLines.
    const TLayoutEntry* Find(const CTreeNode* node) const;
    // Stores a wrap result and updates the block's cached count.
    void SetLines(const CTreeNode* node, int32_t lines, int32_t wrapWidth, uint32_t generation);

    // The item holding display line `line` and the line within it; past the
    // end the last line of the last item; before the start the first line.
    // {null, 0} when the index is empty.
    TLinePos ItemAtLine(int64_t line) const;
    // The first display line of a node; -1 when absent.
    int64_t FirstLineOf(const CTreeNode* node) const;
    // Display order: negative when a comes first, 0 when they are the same
    // node, positive when b comes first. Absent nodes order after all others.
    int Compare(const CTreeNode* a, const CTreeNode* b) const;

    CTreeNode* First() const;
    CTreeNode* Last() const;
    CTreeNode* Next(const CTreeNode* node) const;
    CTreeNode* Prev(const CTreeNode* node) const;

    // Blocks that may hold entries whose wrap is out of date; the owner
    // decides per entry. Marking every block costs O(blocks).
    void MarkAllStale();
    // Walks the entries of the blocks marked stale, in display order, calling
    // `visit(entry)` until it returns false (stop); `visit` may change the
    // entry's count and stamps (never its node), and the block's cached count
    // follows. A block walked to its end loses its mark. Returns true while a
    // block is still marked.
    template <class Visit> bool VisitStale(Visit visit);
    bool HasStale() const { return m_staleFrom < m_blocks.size(); }

    // Checks the cached sums and the node map against the entries; the
    // reason of the first mismatch in `why`. For tests.
    bool CheckConsistency(std::string* why) const;
    // Bytes held by the index (entries, blocks and the node map), roughly.
    size_t MemoryBytes() const;

private:
    struct Block {
        std::vector<TLayoutEntry> entries;
        int64_t lines = 0;
        size_t order = 0;
        bool stale = false;
    };

    size_t IndexIn(const Block& block, const CTreeNode* node) const;
    void Renumber(size_t fromBlock);
    void Split(size_t blockOrder);
    void MergeIfSmall(size_t blockOrder);
    void MarkStale(Block& block);

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::unordered_map<const CTreeNode*, Block*> m_where;
    int64_t m_totalLines = 0;
    size_t m_staleFrom = 0; // no block before this one is marked stale
};

template <class Visit> bool CLayoutIndex::VisitStale(Visit visit) {
    while (m_staleFrom < m_blocks.size()) {
        Block& block = *m_blocks[m_staleFrom];
        if (block.stale) {
            for (TLayoutEntry& entry : block.entries) {
                const int32_t before = entry.lines;
                const bool goOn = visit(entry);
                if (entry.lines < 1)
                    entry.lines = 1;
                block.lines += entry.lines - before;
                m_totalLines += entry.lines - before;
                if (!goOn)
                    return true;
            }
            block.stale = false;
        }
        ++m_staleFrom;
    }
    return false;
}
