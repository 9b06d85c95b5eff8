// An outline opened from an item list, laid out on a fixed-width device (10
// pixels a byte), with a caret, a host that records what the editor asks of
// it, an in-memory clipboard and the editor; the manager's notifications
// reach the layout and the caret as the view forwards them.
#pragma once

#include "FixedTextMeasurer.h"
#include "OutlineEditor.h"
#include "OutlineFile.h"
#include "OutlineLayout.h"
#include "OutlineMan.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kv_test {

// Records every call; answers as the test sets it up. Unannounced changes
// go to the layout as the view passes them on.
class RecordingHost final : public IEditHost {
public:
    explicit RecordingHost(COutlineLayout*& layout) : m_layout(layout) {}

    bool CanEdit() override {
        calls.push_back("CanEdit");
        return canEdit;
    }
    bool ConfirmDeleteSelectedItems() override {
        calls.push_back("247");
        return confirm;
    }
    void ReportCannotJoin() override { calls.push_back("230"); }
    void ReportError(const char* text) override { calls.push_back(std::string("error:") + text); }
    void Refused() override { calls.push_back("refused"); }
    bool ReadFormattedText(std::vector<TPasteParagraph>& paragraphs) override {
        calls.push_back("formatted");
        paragraphs = formatted;
        return !formatted.empty();
    }
    void ItemChanged(CTreeNode* item) override {
        calls.push_back("ItemChanged");
        m_layout->Resync(item);
    }
    void OutlineChanged() override {
        calls.push_back("OutlineChanged");
        m_layout->Rebuild();
    }
    void MarkModified() override { calls.push_back("modified"); }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    bool canEdit = true;
    bool confirm = true;
    std::vector<TPasteParagraph> formatted;
    std::vector<std::string> calls;

private:
    COutlineLayout*& m_layout;
};

// An item as the tests compare them: level, text, check mark, expansion.
struct TItemState {
    int level = 0;
    std::string text;
    bool checked = false;
    bool expanded = true;
    bool operator==(const TItemState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TItemState& item) {
    return out << item.level << ":" << item.text << (item.checked ? "[x]" : "")
               << (item.expanded ? "" : "[+]");
}

class EditFixture {
public:
    explicit EditFixture(const std::vector<kvtool::PlainItem>& items, int32_t clientWidth = 600) {
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        m_path = m_dir.Path() + "/Edit.kvo";
        kvtool::WriteNewOutline(m_path, "Edit", items);
        if (!m_outline.Open(m_path.c_str()))
            throw std::runtime_error("cannot open " + m_path);
        m_layoutOwner = std::make_unique<COutlineLayout>(m_outline, m_device);
        m_layout = m_layoutOwner.get();
        m_layout->SetClientWidth(clientWidth);
        m_layout->Rebuild();
        m_caret = std::make_unique<CCaretModel>(*m_layout);
        m_editor = std::make_unique<COutlineEditor>(m_outline, *m_caret, host);
        m_editor->SetClipboard(&clipboard);
        m_outline.SetNotify(&EditFixture::Forward, this);
        m_outline.EnableNotify(true);
        At(0, TextPos{});
    }

    COutlineMan& Outline() { return m_outline; }
    COutlineLayout& Layout() { return *m_layout; }
    CCaretModel& Caret() { return *m_caret; }
    COutlineEditor& Editor() { return *m_editor; }
    CUndoOutlineMan& History() { return *m_outline.GetUndo(); }

    // The visible items in display order.
    std::vector<CTreeNode*> Visible() {
        std::vector<CTreeNode*> nodes;
        COutlineWalker& walker = m_outline.GetWalker();
        for (CTreeNode* n = walker.FirstVisible(); n != nullptr; n = walker.NextVisible(n))
            nodes.push_back(n);
        return nodes;
    }
    CTreeNode* Item(size_t visibleIndex) { return Visible().at(visibleIndex); }

    // Every item of the tree in pre-order.
    std::vector<TItemState> Items() {
        std::vector<TItemState> items;
        COutlineWalker& walker = m_outline.GetWalker();
        for (CTreeNode* n = m_outline.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
             n = walker.NextPreorder(n))
            items.push_back(StateOf(n));
        return items;
    }
    static TItemState StateOf(CTreeNode* n) {
        const COutlineItem& item = n->GetItem();
        return TItemState{item.m_level, item.Text().GetText(), item.m_checked, item.m_expanded};
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const TItemState& item : Items())
            texts.push_back(item.text);
        return texts;
    }

    // Caret at a text position of the visible item.
    void At(size_t visibleIndex, TextPos pos) {
        CTreeNode* item = Item(visibleIndex);
        m_layout->EnsureWrapped(item);
        m_caret->SetCaret(TEditPos{item, item->GetItem().Text().TextToDisplay(pos)});
        m_caret->CollapseToCaret();
    }
    // Selection from one text position to another, the caret at `to`.
    void Select(size_t fromItem, TextPos from, size_t toItem, TextPos to) {
        At(fromItem, from);
        const TEditPos anchor = m_caret->Caret();
        At(toItem, to);
        m_caret->SetAnchor(anchor);
        m_caret->SelectRange(anchor, m_caret->Caret());
    }
    // The caret as an item index among the visible ones and a text position.
    std::pair<int, TextPos> CaretPlace() {
        const TEditPos& caret = m_caret->Caret();
        const std::vector<CTreeNode*> shown = Visible();
        const auto it = std::find(shown.begin(), shown.end(), caret.item);
        const int index = it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
        if (index < 0)
            return {-1, TextPos{}};
        m_layout->EnsureWrapped(caret.item);
        return {index, caret.item->GetItem().Text().DisplayToText(caret.pos)};
    }

    // The layout against a fresh walk; empty when they agree.
    std::string LayoutMismatch() {
        std::string why;
        if (m_layout->CheckAgainstRecount(&why))
            return "";
        return why.empty() ? "mismatch" : why;
    }

    // Saves the outline and reads the file back with a fresh manager.
    std::vector<TItemState> SavedAndReopened() {
        if (!m_outline.Save(m_path.c_str()))
            return {};
        COutlineMan reopened;
        if (!reopened.Open(m_path.c_str()))
            return {};
        std::vector<TItemState> items;
        COutlineWalker& walker = reopened.GetWalker();
        for (CTreeNode* n = reopened.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
             n = walker.NextPreorder(n))
            items.push_back(StateOf(n));
        return items;
    }

    RecordingHost host{m_layout};
    CMemoryClipboard clipboard;

private:
    static void Forward(void* context, int code, uintptr_t argument) {
        auto* self = static_cast<EditFixture*>(context);
        auto* node = reinterpret_cast<CTreeNode*>(argument);
        switch (code) {
        case kNotifyRemoving:
            self->m_caret->OnItemRemoving(node);
            self->m_layout->OnRemoving(node);
            break;
        case kNotifyTextDeleted:
        case kNotifyTextInserted:
            self->m_layout->OnTextChanged(node, false);
            break;
        case kNotifyNoteChanged:
        case kNotifyDrawingChanged:
            self->m_layout->OnTextChanged(node, true);
            break;
        case kNotifyInserted:
            self->m_layout->OnInserted(node);
            break;
        case kNotifyLevelMarkGrew:
            self->m_layout->Numbering().MarkDirty(static_cast<int>(argument));
            break;
        default:
            break;
        }
    }

    TempDir m_dir;
    std::string m_path;
    COutlineMan m_outline;
    CFixedTextMeasurer m_device{10, 16};
    COutlineLayout* m_layout = nullptr;
    std::unique_ptr<COutlineLayout> m_layoutOwner;
    std::unique_ptr<CCaretModel> m_caret;
    std::unique_ptr<COutlineEditor> m_editor;
};

// Items from "level:text" strings.
inline std::vector<kvtool::PlainItem> Plain(const std::vector<std::string>& lines) {
    std::vector<kvtool::PlainItem> items;
    for (const std::string& line : lines) {
        kvtool::PlainItem item;
        const size_t colon = line.find(':');
        item.level = std::stoi(line.substr(0, colon));
        item.text = line.substr(colon + 1);
        items.push_back(item);
    }
    return items;
}

} // namespace kv_test
