// An outline opened from a generated or hand-made item list, laid out on a
// fixed-width device (10 pixels a byte, 16 tall: rows of 19), with the
// manager's notifications forwarded to the layout as the view forwards them.
#pragma once

#include "FixedTextMeasurer.h"
#include "OutlineFile.h"
#include "OutlineLayout.h"
#include "OutlineMan.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv_test {

// The layout holds the outline and the device, and it is declared last, so it is destroyed first,
// before either of them.
class LayoutFixture {
public:
    // The items are written to a new file in the temporary directory and opened, and a failed open
    // throws. The layout is built once from the opened outline before notifications are switched
    // on.
    explicit LayoutFixture(const std::vector<kvtool::PlainItem>& items, int32_t clientWidth = 600) {
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        const std::string path = m_dir.Path() + "/Layout.kvo";
        kvtool::WriteNewOutline(path, "Layout", items);
        if (!m_outline.Open(path.c_str()))
            throw std::runtime_error("cannot open " + path);
        m_layout = std::make_unique<COutlineLayout>(m_outline, m_device);
        m_layout->SetClientWidth(clientWidth);
        m_layout->Rebuild();
        m_outline.SetNotify(&LayoutFixture::Forward, this);
        m_outline.EnableNotify(true);
    }

    COutlineMan& Outline() { return m_outline; }
    COutlineLayout& Layout() { return *m_layout; }
    CFixedTextMeasurer& Device() { return m_device; }

    // The visible items in display order.
    std::vector<CTreeNode*> Visible() {
        std::vector<CTreeNode*> nodes;
        COutlineWalker& walker = m_outline.GetWalker();
        for (CTreeNode* n = walker.FirstVisible(); n != nullptr; n = walker.NextVisible(n))
            nodes.push_back(n);
        return nodes;
    }

private:
    // For most codes the argument is the node, but for kNotifyLevelMarkGrew it is a level number.
    // Note and drawing changes pass true to OnTextChanged, and text edits pass false; any other
    // code is ignored.
    static void Forward(void* context, int code, uintptr_t argument) {
        auto* self = static_cast<LayoutFixture*>(context);
        auto* node = reinterpret_cast<CTreeNode*>(argument);
        switch (code) {
        case kNotifyRemoving:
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
    COutlineMan m_outline;
    CFixedTextMeasurer m_device{10, 16};
    std::unique_ptr<COutlineLayout> m_layout;
};

} // namespace kv_test
