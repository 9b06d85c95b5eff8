/*
 * Keeps the displayed items in order, in blocks of entries that carry each item's wrapped line
 * count, together with a map from item to block, per-block line sums and a grand total. Lines and
 * items are converted by skipping whole blocks by their sums. Assign rebuilds the list and keeps
 * old entries' counts. InsertAfter and Remove edit in place, splitting blocks above kBlockMax and
 * merging ones below kBlockMin. Block order numbers and the stale cursor (the first block needing
 * re-layout) must stay current after each change, which CheckConsistency verifies.
 */
#include "LayoutIndex.h"

#include <algorithm>

void CLayoutIndex::Clear() {
    m_blocks.clear();
    m_where.clear();
    m_totalLines = 0;
    m_staleFrom = 0;
}

// Each node's old entry is looked up in the index being replaced, before the swap, so known line
// counts survive. A node with no entry marks its block stale.
void CLayoutIndex::Assign(const std::vector<CTreeNode*>& nodes) {
    std::vector<std::unique_ptr<Block>> blocks;
    std::unordered_map<const CTreeNode*, Block*> where;
    where.reserve(nodes.size());
    int64_t total = 0;
    for (CTreeNode* node : nodes) {
        // Blocks are filled up to kBlockTarget entries and then a new block starts.
        if (blocks.empty() || blocks.back()->entries.size() >= kBlockTarget) {
            blocks.push_back(std::make_unique<Block>());
            blocks.back()->entries.reserve(kBlockTarget);
        }
        Block& block = *blocks.back();
        TLayoutEntry entry;
        entry.node = node;
        if (const TLayoutEntry* old = Find(node))
            entry = *old;
        else
            block.stale = true;
        // A repeated node keeps its first place; later occurrences are dropped.
        if (!where.emplace(node, &block).second)
            continue; // a node appears once
        block.entries.push_back(entry);
        block.lines += entry.lines;
        total += entry.lines;
    }
    m_blocks = std::move(blocks);
    m_where = std::move(where);
    m_totalLines = total;
    // The stale cursor ends at the first stale block, or at the block count when none is stale.
    Renumber(0);
    m_staleFrom = 0;
    while (m_staleFrom < m_blocks.size() && !m_blocks[m_staleFrom]->stale)
        ++m_staleFrom;
}

// A linear search within one block. It returns the entry count when the node is absent.
size_t CLayoutIndex::IndexIn(const Block& block, const CTreeNode* node) const {
    const auto it = std::find_if(block.entries.begin(), block.entries.end(),
                                 [node](const TLayoutEntry& e) { return e.node == node; });
    return static_cast<size_t>(it - block.entries.begin());
}

void CLayoutIndex::Renumber(size_t fromBlock) {
    for (size_t i = fromBlock; i < m_blocks.size(); ++i)
        m_blocks[i]->order = i;
}

// The cursor only moves back, so it always names the earliest stale block.
void CLayoutIndex::MarkStale(Block& block) {
    block.stale = true;
    m_staleFrom = std::min(m_staleFrom, block.order);
}

void CLayoutIndex::MarkAllStale() {
    for (auto& block : m_blocks)
        block->stale = true;
    m_staleFrom = 0;
}

// An unknown after node changes nothing and returns false. A null after node inserts at the front
// of the first block, creating one when the index is empty. Nodes already present are skipped, and
// the rest go in consecutively, in the given order.
bool CLayoutIndex::InsertAfter(const CTreeNode* after, const std::vector<CTreeNode*>& nodes) {
    Block* block = nullptr;
    size_t pos = 0;
    if (after != nullptr) {
        const auto it = m_where.find(after);
        if (it == m_where.end())
            return false;
        block = it->second;
        pos = IndexIn(*block, after) + 1;
    } else {
        if (m_blocks.empty()) {
            m_blocks.push_back(std::make_unique<Block>());
            Renumber(0);
        }
        block = m_blocks.front().get();
    }
    for (CTreeNode* node : nodes) {
        if (Contains(node))
            continue;
        TLayoutEntry entry;
        entry.node = node;
        block->entries.insert(block->entries.begin() + static_cast<ptrdiff_t>(pos), entry);
        block->lines += entry.lines;
        m_totalLines += entry.lines;
        m_where.emplace(node, block);
        MarkStale(*block);
        ++pos;
        // Example: if the block splits into 5 and 5 entries with pos at 7, the insertion point
        // moves to position 2 of the following block.
        if (block->entries.size() > kBlockMax) {
            const size_t order = block->order;
            Split(order);
            // Continue in whichever half now holds the insertion point.
            if (pos > m_blocks[order]->entries.size()) {
                pos -= m_blocks[order]->entries.size();
                block = m_blocks[order + 1].get();
            }
        }
    }
    return true;
}

// The upper half moves to a new block right after this one. Its nodes are re-pointed in the map,
// it inherits the stale flag, and order numbers are redone from here.
void CLayoutIndex::Split(size_t blockOrder) {
    Block& block = *m_blocks[blockOrder];
    auto tail = std::make_unique<Block>();
    const size_t half = block.entries.size() / 2;
    tail->entries.assign(block.entries.begin() + static_cast<ptrdiff_t>(half), block.entries.end());
    block.entries.resize(half);
    for (const TLayoutEntry& e : tail->entries) {
        tail->lines += e.lines;
        m_where[e.node] = tail.get();
    }
    block.lines -= tail->lines;
    tail->stale = block.stale;
    m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(blockOrder) + 1, std::move(tail));
    Renumber(blockOrder);
}

// An empty block is dropped. A block below kBlockMin joins its predecessor, or its successor when
// it is first, but only when the combined size stays within kBlockMax. The stale cursor is pulled
// back since order numbers shift.
void CLayoutIndex::MergeIfSmall(size_t blockOrder) {
    Block& block = *m_blocks[blockOrder];
    if (block.entries.empty()) {
        m_blocks.erase(m_blocks.begin() + static_cast<ptrdiff_t>(blockOrder));
        Renumber(blockOrder);
        m_staleFrom = std::min(m_staleFrom, blockOrder);
        return;
    }
    if (block.entries.size() >= kBlockMin || m_blocks.size() < 2)
        return;
    // Fold into the previous block (or take the next one in) when the result
    // stays within the largest block size.
    const size_t first = blockOrder > 0 ? blockOrder - 1 : blockOrder;
    Block& a = *m_blocks[first];
    Block& b = *m_blocks[first + 1];
    if (a.entries.size() + b.entries.size() > kBlockMax)
        return;
    for (const TLayoutEntry& e : b.entries)
        m_where[e.node] = &a;
    a.entries.insert(a.entries.end(), b.entries.begin(), b.entries.end());
    a.lines += b.lines;
    a.stale = a.stale || b.stale;
    m_blocks.erase(m_blocks.begin() + static_cast<ptrdiff_t>(first) + 1);
    Renumber(first);
    m_staleFrom = std::min(m_staleFrom, first);
}

// An unknown node returns false. Otherwise line counts shrink by the entry's lines and the block
// may be merged or dropped.
bool CLayoutIndex::Remove(const CTreeNode* node) {
    const auto it = m_where.find(node);
    if (it == m_where.end())
        return false;
    Block* block = it->second;
    const size_t pos = IndexIn(*block, node);
    const int32_t lines = block->entries[pos].lines;
    block->entries.erase(block->entries.begin() + static_cast<ptrdiff_t>(pos));
    block->lines -= lines;
    m_totalLines -= lines;
    m_where.erase(it);
    MergeIfSmall(block->order);
    return true;
}

// The pointer points into a block's vector and is valid only until that block's entries change.
const TLayoutEntry* CLayoutIndex::Find(const CTreeNode* node) const {
    const auto it = m_where.find(node);
    if (it == m_where.end())
        return nullptr;
    const Block& block = *it->second;
    return &block.entries[IndexIn(block, node)];
}

void CLayoutIndex::SetLines(const CTreeNode* node, int32_t lines, int32_t wrapWidth,
                            uint32_t generation) {
    const auto it = m_where.find(node);
    if (it == m_where.end())
        return;
    Block& block = *it->second;
    TLayoutEntry& entry = block.entries[IndexIn(block, node)];
    // A count below 1 is raised to 1; for example, setting a 3-line entry to 0 stores 1 and lowers
    // the block and total sums by 2.
    lines = std::max(lines, 1);
    block.lines += lines - entry.lines;
    m_totalLines += lines - entry.lines;
    entry.lines = lines;
    entry.wrapWidth = wrapWidth;
    entry.generation = generation;
}

TLinePos CLayoutIndex::ItemAtLine(int64_t line) const {
    if (m_blocks.empty())
        return {};
    if (line < 0)
        line = 0;
    for (const auto& block : m_blocks) {
        if (line >= block->lines) {
            line -= block->lines;
            continue;
        }
        for (const TLayoutEntry& e : block->entries) {
            if (line < e.lines)
                return {e.node, static_cast<int32_t>(line)};
            line -= e.lines;
        }
    }
    // A line past the end gives the last line of the last entry.
    const TLayoutEntry& last = m_blocks.back()->entries.back();
    return {last.node, last.lines - 1};
}

// Returns -1 for an unknown node. Otherwise it adds the sums of earlier blocks and then the
// entries before the node in its own block.
int64_t CLayoutIndex::FirstLineOf(const CTreeNode* node) const {
    const auto it = m_where.find(node);
    if (it == m_where.end())
        return -1;
    const Block& block = *it->second;
    int64_t line = 0;
    for (size_t i = 0; i < block.order; ++i)
        line += m_blocks[i]->lines;
    for (const TLayoutEntry& e : block.entries) {
        if (e.node == node)
            break;
        line += e.lines;
    }
    return line;
}

// Nodes absent from the index sort after present ones, and two absent nodes compare equal.
int CLayoutIndex::Compare(const CTreeNode* a, const CTreeNode* b) const {
    if (a == b)
        return 0;
    const auto ia = m_where.find(a);
    const auto ib = m_where.find(b);
    if (ia == m_where.end() || ib == m_where.end())
        return ia == m_where.end() ? (ib == m_where.end() ? 0 : 1) : -1;
    if (ia->second != ib->second)
        return ia->second->order < ib->second->order ? -1 : 1;
    return IndexIn(*ia->second, a) < IndexIn(*ib->second, b) ? -1 : 1;
}

// Relies on no block being empty, which MergeIfSmall and CheckConsistency maintain.
CTreeNode* CLayoutIndex::First() const {
    return m_blocks.empty() ? nullptr : m_blocks.front()->entries.front().node;
}

CTreeNode* CLayoutIndex::Last() const {
    return m_blocks.empty() ? nullptr : m_blocks.back()->entries.back().node;
}

// At the end of a block, the next node is the first entry of the following block.
CTreeNode* CLayoutIndex::Next(const CTreeNode* node) const {
    const auto it = m_where.find(node);
    if (it == m_where.end())
        return nullptr;
    const Block& block = *it->second;
    const size_t pos = IndexIn(block, node);
    if (pos + 1 < block.entries.size())
        return block.entries[pos + 1].node;
    return block.order + 1 < m_blocks.size() ? m_blocks[block.order + 1]->entries.front().node
                                             : nullptr;
}

CTreeNode* CLayoutIndex::Prev(const CTreeNode* node) const {
    const auto it = m_where.find(node);
    if (it == m_where.end())
        return nullptr;
    const Block& block = *it->second;
    const size_t pos = IndexIn(block, node);
    if (pos > 0)
        return block.entries[pos - 1].node;
    return block.order > 0 ? m_blocks[block.order - 1]->entries.back().node : nullptr;
}

// Checks block order numbers, non-empty blocks within kBlockMax, map targets, entries of at least
// one line, block and total sums, the stale cursor, and that the map holds no extra nodes. The
// first failure is described in why when that is given.
bool CLayoutIndex::CheckConsistency(std::string* why) const {
    auto fail = [why](const char* text) {
        if (why != nullptr)
            *why = text;
        return false;
    };
    int64_t total = 0;
    size_t count = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const Block& block = *m_blocks[i];
        if (block.order != i)
            return fail("block order out of date");
        if (block.entries.empty())
            return fail("empty block");
        if (block.entries.size() > kBlockMax)
            return fail("block too large");
        int64_t lines = 0;
        for (const TLayoutEntry& e : block.entries) {
            const auto it = m_where.find(e.node);
            if (it == m_where.end() || it->second != &block)
                return fail("node map does not point at the entry's block");
            if (e.lines < 1)
                return fail("entry with no line");
            lines += e.lines;
        }
        if (lines != block.lines)
            return fail("block line count differs from its entries");
        if (block.stale && i < m_staleFrom)
            return fail("stale block before the stale cursor");
        total += lines;
        count += block.entries.size();
    }
    if (total != m_totalLines)
        return fail("total differs from the blocks");
    if (count != m_where.size())
        return fail("node map holds nodes without entries");
    return true;
}

// An estimate only, since the map's node size is approximated as four pointers per entry.
size_t CLayoutIndex::MemoryBytes() const {
    size_t bytes = m_blocks.capacity() * sizeof(void*);
    for (const auto& block : m_blocks)
        bytes += sizeof(Block) + block->entries.capacity() * sizeof(TLayoutEntry);
    // A node-based hash map: one node (key, value, next, hash) per entry plus the buckets.
    bytes += m_where.size() * (sizeof(void*) * 4) + m_where.bucket_count() * sizeof(void*);
    return bytes;
}
