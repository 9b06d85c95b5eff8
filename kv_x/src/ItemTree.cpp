#include "ItemTree.h"

#include "OutlineFile.h"
#include "ToolIo.h"

#include "kv_x/LiveObjects.h"

#include "kv_fileio/OutlineDB.h"

#include <stdexcept>

namespace kv_x {

CItemTree::CItemTree(std::vector<kvtool::PlainItem> items, const std::vector<bool>& hasNote) {
    m_nodes.resize(items.size());
    // open[l]: the latest item at level l, the parent of an item at l + 1.
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < items.size(); ++i) {
        CItemNode& node = m_nodes[i];
        node.item = std::move(items[i]);
        node.hasNote = i < hasNote.size() && hasNote[i];
        const size_t level = static_cast<size_t>(node.item.level);
        open.resize(std::min(level, open.size()));
        if (open.empty()) {
            node.item.level = 0;
            node.parent = kRoot;
            m_top.push_back(i);
        } else {
            node.item.level = static_cast<int>(open.size());
            node.parent = open.back();
            m_nodes[node.parent].children.push_back(i);
        }
        open.push_back(i);
    }
    detail::AddLiveObjects(static_cast<long>(m_nodes.size()));
}

CItemTree::~CItemTree() {
    detail::AddLiveObjects(-static_cast<long>(m_nodes.size()));
}

std::shared_ptr<CItemTree> CItemTree::Load(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw std::runtime_error("a file name cannot hold a NUL byte");
    // Opening a FIFO or a device would block or read without end.
    if (std::string refused = kvtool::NotARegularFile(path); !refused.empty())
        throw std::runtime_error(refused);
    std::unique_ptr<kv_gen::COutlineDB> db = kvtool::LoadOutline(path);
    std::vector<kvtool::PlainItem> items = kvtool::ItemsOf(*db);
    // The note mark is the record's: a record may keep an empty note.
    std::vector<bool> hasNote(items.size());
    for (uint32_t i = 0; i < items.size(); ++i)
        hasNote[i] = db->getOutlineRecord(i)->HasNote();
    return std::make_shared<CItemTree>(std::move(items), hasNote);
}

} // namespace kv_x
