#pragma once

// An outline written to a temporary folder, opened, and shown in an edit
// view that has the keyboard focus; the clipboard is one in memory and
// messages go to the recorder.
#include "OutlineEditView.h"

#include "DialogRecorder.h"
#include "KVClipboard.h"
#include "OutlineDocTemplate.h"
#include "OutlineFile.h"
#include "OutlineMan.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv_edit_view_test {

using kvtool::PlainItem;

inline PlainItem Item(int level, std::string text, bool checked = false) {
    PlainItem item;
    item.level = level;
    item.text = std::move(text);
    item.checked = checked;
    return item;
}

inline QFont TestFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    return font;
}

// Level and text of one visible item.
using Row = std::pair<int, std::string>;

class EditViewFixture : public testing::Test {
protected:
    void SetUp() override { kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName); }
    void TearDown() override {
        m_view.reset();
        m_docs.reset();
    }

    // Opens `items` in a view of `width` x `height` inside `parent` (or a
    // window of its own) and gives it the focus.
    COutlineEditView& Open(const std::vector<PlainItem>& items, int width = 400, int height = 200,
                           QWidget* parent = nullptr) {
        m_path = m_dir / "Edit.kvo";
        kvtool::WriteNewOutline(m_path, "Edit", items);
        m_docs = std::make_unique<COutlineDocTemplate>(m_dir.Path());
        m_doc = m_docs->OpenDocumentFile(m_path);
        if (m_doc == nullptr)
            throw std::runtime_error("open failed");
        m_view = std::make_unique<COutlineEditView>(*m_doc, parent);
        m_view->SetClipboard(&m_clipboard);
        m_view->resize(width, height);
        m_view->SetOutlineFont(TestFont(), qRgb(0, 0, 0));
        m_view->OnCommand(kCmdShowCheckboxes);
        if (parent == nullptr) {
            m_view->show();
            Focus();
        }
        return *m_view;
    }

    void Focus() {
        QWidget* top = m_view->window();
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top);
        m_view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        const CLayoutIndex& index = m_view->Layout().Index();
        for (CTreeNode* n = index.First(); n != nullptr; n = index.Next(n))
            rows.emplace_back(n->GetItem().m_level, std::string(n->GetItem().Text().GetText().c_str()));
        return rows;
    }

    CTreeNode* ItemAt(int index) const {
        CTreeNode* n = m_view->Layout().Index().First();
        for (int i = 0; i < index && n != nullptr; ++i)
            n = m_view->Layout().Index().Next(n);
        return n;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_view.get(), key, modifiers);
    }

    QImage Grab() { return m_view->viewport()->grab().toImage(); }

    kv_test::TempDir m_dir;
    kv_ui::CDialogRecorder m_recorder;
    CMemoryClipboard m_clipboard;
    std::string m_path;
    std::unique_ptr<COutlineDocTemplate> m_docs;
    COutlineDoc* m_doc = nullptr;
    std::unique_ptr<COutlineEditView> m_view;
};

} // namespace kv_edit_view_test
