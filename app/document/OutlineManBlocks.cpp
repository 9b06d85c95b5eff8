// Outline blocks: collecting items, writing them as a block and as text,
// reading a block, pasting a block or plain text.
#include "OutlineBlock.h"
#include "OutlineMan.h"

#include "ProgramStrings.h"

#include "kv_fileio/LibraryErrors.h"

#include <new>
#include <string>

using kv_gen::CException;
using kv_gen::COutlineDB;
using kv_gen::COutlineRecord;

// NextInSubtree, bounded by item, keeps the walk inside item's subtree, with item listed first.
void COutlineMan::CollectSubtree(CTreeNode* item, NodeList& list) const {
    if (item == nullptr)
        return;
    for (const CTreeNode* n = item; n != nullptr; n = COutlineTree::NextInSubtree(n, item))
        list.push_back(const_cast<CTreeNode*>(n));
}

// The range follows the walker's pre-order; when last is never reached, the list is cut back to
// the size it had on entry.
bool COutlineMan::CollectRange(CTreeNode* first, CTreeNode* last, NodeList& list) const {
    if (first == nullptr || last == nullptr)
        return false;
    const size_t start = list.size();
    CTreeNode* n = first;
    for (; n != nullptr && n != last; n = m_walker.NextPreorder(n))
        list.push_back(n);
    if (n == nullptr) {
        // `last` comes before `first`: a range would run to the end.
        list.resize(start);
        return false;
    }
    // An expanded last item is taken alone; a collapsed one brings its whole subtree, whose items
    // are hidden under it.
    if (last->GetItem().m_expanded)
        list.push_back(last);
    else
        CollectSubtree(last, list);
    return true;
}

// Builds a separate database that holds copies of the listed records. Its headers and rows are
// then written into an in-memory block file, whose bytes are detached and returned.
kv_gen::CMemBlock COutlineMan::WriteBlock(const NodeList& list) {
    try {
        COutlineDB block;
        CBlockFile file;
        kv_gen::CDBRecordset& records = *block.GetRecordset();
        records.Reserve(static_cast<uint32_t>(list.size()));
        for (CTreeNode* node : list) {
            COutlineItem& item = node->GetItem();
            auto* record = static_cast<COutlineRecord*>(records.Append());
            if (record == nullptr)
                kv_gen::ThrowOutOfMemory();
            if (item.m_record == nullptr) {
                // Not expected in a built tree; the item's own fields then.
                record->SetIndent(item.m_level);
                record->SetText(item.Text().GetText().c_str());
                continue;
            }
            // StoreToRecord puts the item's current fields into its record before the copy; the
            // record's text is released again on both the normal and the throwing path.
            item.StoreToRecord();
            try {
                *record = *item.m_record;
            } catch (...) {
                item.ReleaseRecordText();
                throw;
            }
            item.ReleaseRecordText();
        }
        // The database is detached from the block file on every path, before its bytes are taken
        // or the file is destroyed.
        block.Attach(&file);
        try {
            block.WriteAllHeaders();
            block.WriteRows();
        } catch (...) {
            block.Detach();
            throw;
        }
        block.Detach();
        kv_gen::CMemBlock bytes = file.Detach();
        // A null block at this point is raised as out of memory, so it is reported like any other
        // allocation failure.
        if (bytes.IsNull())
            kv_gen::ThrowOutOfMemory();
        return bytes;
    } catch (CException* e) {
        ReportException(e);
    } catch (const std::bad_alloc&) {
        Report(ProgramString(kStrUnknownDatabaseError));
    }
    // Reached only after a report; the default block is null.
    return {};
}

// Each item's text ends with CR LF, so the items a and b give a, CR LF, b, CR LF; line breaks
// inside an item stay as stored.
kv_gen::_String COutlineMan::BlockText(const NodeList& list) const {
    std::string text;
    for (const CTreeNode* node : list) {
        text += node->GetItem().Text().GetText();
        text += "\r\n";
    }
    return kv_gen::_String(std::move(text));
}

bool COutlineMan::ReadBlock(const uint8_t* data, size_t size, COutlineMan& target,
                            bool resetIds) {
    // The target must have a database and an empty tree, as Create(false) leaves it; otherwise the
    // result is false with no message.
    if (!target.m_database || target.m_tree.GetNodeCount() != 0)
        return false;
    const std::unique_ptr<COutlineDB> block = ReadBlockOrReport(data, size);
    if (!block)
        return false;
    const uint32_t count = block->GetRecordset()->getSize();
    if (count == 0)
        return false;
    const std::vector<uint8_t> levels = BlockLevels(*block);
    kv_gen::CDBRecordset& records = *target.m_database->GetRecordset();
    // The last node at each level on the way to the previous item.
    std::vector<CTreeNode*> path;
    try {
        for (uint32_t i = 0; i < count; ++i) {
            auto* record = static_cast<COutlineRecord*>(records.Append());
            if (record == nullptr)
                return false;
            *record = *block->getOutlineRecord(i);
            if (resetIds)
                record->SetId(0);
            const uint8_t level = levels[i];
            record->SetIndent(level);
            // path is cut to the item's level, so path.back() is the last node one level up.
            // Levels 0, 1, 1, 2 hang the second and third items under the first, and the fourth
            // under the third.
            path.resize(level);
            CTreeNode* node = target.m_tree.NewLastChild(level == 0 ? nullptr : path.back());
            node->GetItem().m_record = record;
            target.LoadLinkedItem(node);
            // The level is set after loading, so the item carries the rebased level from
            // BlockLevels.
            node->GetItem().m_level = level;
            path.push_back(node);
        }
    } catch (CException* e) {
        ReportException(e);
        return false;
    } catch (const std::bad_alloc&) {
        Report(ProgramString(kStrUnknownDatabaseError));
        return false;
    }
    return true;
}

CTreeNode* COutlineMan::InsertRecords(const std::vector<const COutlineRecord*>& sources,
                                      const std::vector<uint8_t>& levels, CTreeNode* parent,
                                      CTreeNode* after, bool resetIds) {
    // base is the level of the new top items; a base that is not a valid level, or an empty source
    // list, inserts nothing.
    const int base = parent != nullptr ? parent->GetItem().m_level + 1 : 0;
    if (!COutlineItem::IsValidLevel(base) || sources.empty())
        return nullptr;
    kv_gen::CDBRecordset& records = *m_database->GetRecordset();
    records.Reserve(records.getSize() + static_cast<uint32_t>(sources.size()));
    // deepest is the largest depth below base that stays within kMaxLevel. With base 7 and
    // kMaxLevel 9 it is 2, so a source at depth 4 lands at depth 2, as a sibling of the previous
    // depth-2 node.
    const size_t deepest = static_cast<size_t>(COutlineItem::kMaxLevel - base);
    CTreeNode* first = nullptr;
    CTreeNode* lastTop = after;
    // The last inserted node at each depth below `parent` on the way to the
    // previous one.
    std::vector<CTreeNode*> path;
    for (size_t i = 0; i < sources.size(); ++i) {
        // Too deep for level 9: closed up to a sibling at level 9.
        const size_t depth = std::min<size_t>(levels[i], deepest);
        path.resize(depth);
        // Top items go after lastTop, which starts at after and moves to each new top item, so
        // they keep their order. With no after, the first one becomes parent's first child.
        CTreeNode* node = depth == 0 ? (lastTop != nullptr ? m_tree.NewAfter(parent, lastTop)
                                                           : m_tree.NewFirstChild(parent))
                                     : m_tree.NewLastChild(path.back());
        if (node == nullptr)
            break;
        const auto level = static_cast<uint8_t>(base + static_cast<int>(depth));
        COutlineRecord* record = nullptr;
        try {
            record = static_cast<COutlineRecord*>(records.Append());
            // On any failure the node just made is removed and the loop stops; earlier insertions
            // stay, with their creation records.
            if (record == nullptr) {
                m_tree.RemoveNode(node);
                break;
            }
            *record = *sources[i];
            if (resetIds)
                record->SetId(0);
            record->SetIndent(level);
            node->GetItem().m_record = record;
            LoadLinkedItem(node);
        } catch (CException* e) {
            // The records were walked whole before; only memory can run out.
            CException::Delete(e);
            node->GetItem().m_record = nullptr;
            m_tree.RemoveNode(node);
            if (record != nullptr)
                records.Delete(record);
            break;
        } catch (const std::bad_alloc&) {
            node->GetItem().m_record = nullptr;
            m_tree.RemoveNode(node);
            if (record != nullptr)
                records.Delete(record);
            break;
        }
        node->GetItem().m_level = level;
        // Each node is recorded with its parent and previous sibling in a creation record of the
        // open group.
        m_undo->AddCreated(node, m_tree.GetParent(node), node->GetPrevSibling());
        NotifyNode(kNotifyInserted, node);
        if (depth == 0)
            lastTop = node;
        if (first == nullptr)
            first = node;
        path.push_back(node);
    }
    return first;
}

CTreeNode* COutlineMan::InsertBlock(const uint8_t* data, size_t size, CTreeNode* parent,
                                    CTreeNode* after) {
    // parent and after must be in the tree, and after must be a child of parent; otherwise null is
    // returned without reading the bytes.
    if (!m_database || !m_undo || (parent != nullptr && !m_tree.IsInTree(parent)) ||
        (after != nullptr && m_tree.GetParent(after) != parent) ||
        (after != nullptr && !m_tree.IsInTree(after)))
        return nullptr;
    const std::unique_ptr<COutlineDB> block = ReadBlockOrReport(data, size);
    // Ids are always reset here, so pasted items count as new records.
    return block ? InsertBlockRecords(*block, parent, after, true) : nullptr;
}

std::unique_ptr<COutlineDB> COutlineMan::ReadBlockOrReport(const uint8_t* data, size_t size) {
    try {
        return ReadBlockDatabase(data, size);
    } catch (CException* e) {
        ReportException(e);
    } catch (const std::bad_alloc&) {
        Report(ProgramString(kStrUnknownDatabaseError));
    }
    return nullptr;
}

CTreeNode* COutlineMan::InsertBlockRecords(const COutlineDB& block, CTreeNode* parent,
                                           CTreeNode* after, bool resetIds) {
    // The source records stay owned by block; InsertRecords copies each one into this database.
    const uint32_t count = block.GetRecordset()->getSize();
    std::vector<const COutlineRecord*> sources;
    sources.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        sources.push_back(block.getOutlineRecord(i));
    return InsertRecords(sources, BlockLevels(block), parent, after, resetIds);
}

namespace {
// The paragraphs of pasted text: breaks are CR LF, CR or LF.
std::vector<std::string_view> SplitParagraphs(std::string_view text) {
    // CR LF counts as one break because its LF is skipped. So a, CR, LF, b gives two paragraphs,
    // while a, CR, CR, b gives three (a, empty, b). A trailing break gives a final empty
    // paragraph, and an empty text gives one empty paragraph.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out.push_back(text.substr(start));
    return out;
}
} // namespace

// The text after pos is cut out first and put back after the pasted text, so it ends up behind the
// caret. The caret comes back at the end of the pasted text, before that remainder.
bool COutlineMan::PasteText(CTreeNode*& item, TextPos& pos, std::string_view text) {
    if (item == nullptr || !m_database || !m_undo || !m_tree.IsInTree(item) ||
        !item->GetItem().Text().IsValidTextPos(pos))
        return false;
    CTextCtrl& ctrl = item->GetItem().Text();
    const int32_t lastLine = ctrl.GetLineCount() - 1;
    const TextPos end{ctrl.GetLineLength(lastLine), lastLine};
    const kv_gen::_String remainder = GetTextRange(item, pos, end);
    DeleteText(item, pos, end);
    const std::vector<std::string_view> paragraphs = SplitParagraphs(text);
    bool ok = false;
    if (paragraphs.size() == 1 || m_pasteInSingleNode) {
        // Line breaks kept inside the item are CR LF, the desktop's.
        std::string joined;
        for (size_t i = 0; i < paragraphs.size(); ++i)
            joined.append(i == 0 ? "" : "\r\n").append(paragraphs[i]);
        // The remainder goes back in after the pasted text, while pos stays at the end of the
        // pasted part.
        const TextPos after = InsertText(item, pos, joined, ok);
        InsertText(item, after, remainder, ok);
        pos = after;
        return true;
    }
    // Otherwise the first paragraph stays in item, and each further one becomes a new sibling
    // after the previous one. Pasting a, b, c with remainder r leaves item ending in a, then a
    // sibling b, then a sibling c followed by r.
    pos = InsertText(item, pos, paragraphs.front(), ok);
    CTreeNode* parent = m_tree.GetParent(item);
    // The level is clamped to kMaxLevel, so a new sibling never gets a level above it.
    const uint8_t level = std::min<uint8_t>(item->GetItem().m_level, COutlineItem::kMaxLevel);
    kv_gen::CDBRecordset& records = *m_database->GetRecordset();
    CTreeNode* previous = item;
    for (size_t i = 1; i < paragraphs.size(); ++i) {
        CTreeNode* node = m_tree.NewAfter(parent, previous);
        if (node == nullptr)
            break;
        COutlineRecord* record = nullptr;
        try {
            record = static_cast<COutlineRecord*>(records.Append());
            if (record == nullptr) {
                m_tree.RemoveNode(node);
                break;
            }
            // The record is linked and loaded before the text is set, so the paragraph replaces
            // the text the new record loaded.
            node->GetItem().m_record = record;
            LoadLinkedItem(node);
            node->GetItem().Text().SetText(paragraphs[i]);
        } catch (CException* e) {
            CException::Delete(e);
            node->GetItem().m_record = nullptr;
            m_tree.RemoveNode(node);
            if (record != nullptr)
                records.Delete(record);
            break;
        }
        node->GetItem().m_level = level;
        m_undo->AddCreated(node, parent, previous);
        NotifyNode(kNotifyInserted, node);
        previous = node;
        const CTextCtrl& made = node->GetItem().Text();
        // pos follows the end of the newest item's last line, where the remainder goes and where
        // the caret ends.
        pos = TextPos{made.GetLineLength(made.GetLineCount() - 1), made.GetLineCount() - 1};
    }
    // When the loop stops early, the remainder goes to the last item that was made, or back into
    // item when none was made.
    item = previous;
    InsertText(item, pos, remainder, ok);
    return true;
}
