#pragma once

#include "PlainOutline.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv_x {

// One item of a loaded outline: its record's fields (the level as the load
// corrected it), its place in the tree, and the item's own extraText.
struct CItemNode {
    kvtool::PlainItem item;
    bool hasNote = false;
    uint32_t parent = 0; // CItemTree::kRoot for a top-level item
    std::vector<uint32_t> children;
    QString extraText = QStringLiteral("");
};

// The items of one load, in file order. A document owns its tree through a
// shared pointer and its items and collections reach it through weak ones,
// so a reload or the document's end leaves them failing cleanly instead of
// dangling. The tree never changes once built.
class CItemTree {
public:
    static constexpr uint32_t kRoot = UINT32_MAX;

    CItemTree() = default;
    // Nodes for `items`, whose levels step down by at most one from item to
    // item (kvtool::CloseUpLevels): each item's parent is the nearest item
    // before it one level up. hasNote gives each record's note mark.
    CItemTree(std::vector<kvtool::PlainItem> items, const std::vector<bool>& hasNote);
    ~CItemTree();
    CItemTree(const CItemTree&) = delete;
    CItemTree& operator=(const CItemTree&) = delete;

    // Reads an outline file without ever writing it: a file in the older
    // layout stays as it is. Throws kv_gen::CException* or std::exception.
    static std::shared_ptr<CItemTree> Load(const std::string& path);

    size_t Size() const { return m_nodes.size(); }
    CItemNode& Node(uint32_t index) { return m_nodes[index]; }
    const CItemNode& Node(uint32_t index) const { return m_nodes[index]; }
    // The children of `index`, or the top-level items for kRoot.
    const std::vector<uint32_t>& Children(uint32_t index) const {
        return index == kRoot ? m_top : m_nodes[index].children;
    }

private:
    std::vector<CItemNode> m_nodes;
    std::vector<uint32_t> m_top;
};

} // namespace kv_x
