// The outline view offscreen: what it paints where (grab), the display modes
// and sorting with the undo history, wheel scrolling, narrow windows, and
// the view state kept in the outline file across a reopen.
#include "OutlineTextView.h"

#include "DialogRecorder.h"
#include "OutlineDocTemplate.h"
#include "OutlineFile.h"
#include "OutlineMan.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using kvtool::PlainItem;

namespace {

// Builds one item for WriteNewOutline. `level` is the nesting depth, so Item(1, ...) right after
// Item(0, ...) is a child of that item, as the bullet and heading tests below rely on.
PlainItem Item(int level, std::string text, bool checked = false, std::string note = "") {
    PlainItem item;
    item.level = level;
    item.text = std::move(text);
    item.checked = checked;
    item.note = std::move(note);
    return item;
}

// The family and pixel size are fixed so that line heights and text positions do not follow the
// desktop's default font; the pixel probes and column offsets below depend on them.
QFont TestFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    return font;
}

// Each test writes an outline into its own temporary folder, opens it through a document template
// and shows one view of it. Reopen drops the view and the template and opens the saved file again.
class ViewFixture : public testing::Test {
protected:
    // Runs before any file is written or opened, so every outline in a test uses the same
    // unfiled-category name.
    void SetUp() override { kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName); }

    // Writes the items, opens them and shows a view of `width` x `height`.
    COutlineTextView& Open(const std::vector<PlainItem>& items, int width = 400, int height = 200,
                           bool write = true) {
        // The same file name is used every time, so Reopen reads exactly the file that Open wrote
        // and the test then saved.
        m_path = m_dir / "View.kvo";
        if (write)
            kvtool::WriteNewOutline(m_path, "View", items);
        m_docs = std::make_unique<COutlineDocTemplate>(m_dir.Path());
        m_doc = m_docs->OpenDocumentFile(m_path);
        // A failed open throws here and stops the test, rather than building a view on a null
        // document below.
        if (m_doc == nullptr)
            throw std::runtime_error("open failed");
        m_view = std::make_unique<COutlineTextView>(*m_doc);
        m_view->resize(width, height);
        m_view->show();
        // The text is black, which matters to FirstInk: it only counts pixels whose three channels
        // are all below 90.
        m_view->SetOutlineFont(TestFont(), qRgb(0, 0, 0));
        if (write) // a new file stores "Hide checkboxes"; these tests start with them shown
            m_view->OnCommand(kCmdShowCheckboxes);
        return *m_view;
    }

    // The view holds a reference to the document that came from m_docs, so the view is destroyed
    // before the template.
    void Reopen(int width = 400, int height = 200) {
        m_view.reset();
        m_docs.reset();
        // With write false the file on disk is not replaced, and the "show checkboxes" command is
        // skipped. Both are needed so that the checkbox mode and the rest of the view state come
        // only from what was stored.
        Open({}, width, height, false);
    }

    // Only the viewport is grabbed, so image coordinates are layout coordinates: row r starts at y
    // = r * lineHeight while nothing is scrolled.
    QImage Grab() { return m_view->viewport()->grab().toImage(); }

    // The screen point of pixel (ix, iy) of an item image drawn in `cell` on `row`.
    QPoint InImage(TCell cell, int row, int ix, int iy) {
        // Item images are taken as 16 wide and 15 high, centred across the cell and down the line.
        // For a cell at x 20, 20 wide, with a 20-pixel line, pixel (8, 6) on row 1 is at (20 + 2 +
        // 8, 20 + 2 + 6) = (30, 28).
        const int lh = m_view->Layout().Metrics().lineHeight;
        return {cell.x + (cell.width - 16) / 2 + ix, row * lh + (lh - 15) / 2 + iy};
    }

    // Members are destroyed in reverse order, so the folder goes last, after the view and the
    // template have let go of the file in it.
    kv_test::TempDir m_dir;
    kv_ui::CDialogRecorder m_recorder;
    std::string m_path;
    std::unique_ptr<COutlineDocTemplate> m_docs;
    // Not owned here: it is the document that m_docs opened, and it is valid only while m_docs
    // lives.
    COutlineDoc* m_doc = nullptr;
    std::unique_ptr<COutlineTextView> m_view;
};

TEST_F(ViewFixture, PaintsBulletsCheckboxesAndMarkersInTheirCells) {
    COutlineTextView& view =
        Open({Item(0, "Parent"), Item(1, "Child", true), Item(0, "Noted", false, "a note")});
    const QImage image = Grab();
    // Setting this environment variable saves the grab as an image, so the probe points can be
    // checked by eye.
    if (const char* out = std::getenv("KV_VIEW_TEST_PNG"))
        image.save(out);
    COutlineLayout& layout = view.Layout();
    // The same colour is used for the expanded triangle and the leaf dot.
    const QColor bullet(0x3B, 0x5B, 0x8C);
    // Row 0: an expanded item with children shows the downward triangle.
    EXPECT_EQ(image.pixelColor(InImage(layout.BulletCell(0), 0, 8, 6)), bullet);
    // This probe has the same x as the one above but lies lower in the image, below the triangle.
    // It tells the triangle apart from a filled square.
    EXPECT_NE(image.pixelColor(InImage(layout.BulletCell(0), 0, 8, 12)), bullet);
    // Row 1: the checked child's box with its mark, one level in.
    EXPECT_EQ(image.pixelColor(InImage(layout.CheckboxCell(1), 1, 4, 7)), QColor(0x1F, 0x7A, 0x3A));
    EXPECT_EQ(image.pixelColor(InImage(layout.CheckboxCell(1), 1, 2, 1)), QColor(0x5A, 0x64, 0x73));
    // Row 0's box is empty.
    EXPECT_EQ(image.pixelColor(InImage(layout.CheckboxCell(0), 0, 4, 7)), QColor(Qt::white));
    // Row 2: a leaf dot and the note marker at the right edge.
    EXPECT_EQ(image.pixelColor(InImage(layout.BulletCell(0), 2, 7, 7)), bullet);
    CTreeNode* noted = layout.LineToPos(2).item;
    EXPECT_EQ(image.pixelColor(InImage(layout.NoteCell(noted), 2, 6, 4)), QColor(0xFF, 0xF6, 0xC8));
    // The same cell on row 0 stays white: the parent has no note, so the marker is drawn only for
    // an item that has one.
    EXPECT_EQ(image.pixelColor(InImage(layout.NoteCell(noted), 0, 6, 4)), QColor(Qt::white));
}

// The leftmost text-dark pixel of a row at or right of `from`.
int FirstInk(const QImage& image, int row, int lineHeight, int from) {
    // The scan moves across columns and, within a column, down the row's band. It returns the
    // smallest x that has any near-black pixel, or -1 if the row holds none from `from` on.
    for (int x = from; x < image.width(); ++x)
        for (int y = row * lineHeight; y < (row + 1) * lineHeight; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                return x;
        }
    return -1;
}

TEST_F(ViewFixture, HidingCheckboxesMovesEveryTextLeftByTheColumn) {
    COutlineTextView& view = Open({Item(0, "Hello"), Item(1, "World")});
    const int lh = view.Layout().Metrics().lineHeight;
    const QImage shown = Grab();
    ASSERT_TRUE(view.OnCommand(kCmdHideCheckboxes));
    EXPECT_TRUE(view.IsCommandChecked(kCmdHideCheckboxes));
    const QImage hidden = Grab();
    for (int row : {0, 1}) {
        const int level = row;
        // The search starts one pixel before each text column so that bullets and checkboxes are
        // not taken for text. At level 1 it starts from 70 with boxes shown and from 50 with them
        // hidden, and the two starts must differ by the 20-pixel box column.
        const int withBoxes = FirstInk(shown, row, lh, 51 + 20 * level - 1);
        const int without = FirstInk(hidden, row, lh, 31 + 20 * level - 1);
        ASSERT_GT(withBoxes, 0);
        EXPECT_EQ(withBoxes - without, 20) << "row " << row;
    }
    // The checkbox mode is kept in the outline file, so changing it marks the document modified.
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ViewFixture, HidingCheckedItemsMakesAnItemAsOneUndoStepWhenNoneIsLeft) {
    COutlineTextView& view = Open({Item(0, "done", true), Item(0, "also done", true)});
    COutlineMan& man = m_doc->GetOutline();
    ASSERT_FALSE(man.GetUndo()->CanUndo());
    ASSERT_TRUE(view.OnCommand(kCmdHideCheckedItems));
    // Both items are checked, and hiding them would leave nothing to show, so the view adds an
    // item. One item is visible, and the tree holds three nodes: the two hidden ones and the new
    // one.
    EXPECT_EQ(view.Layout().Index().ItemCount(), 1u);
    EXPECT_EQ(man.GetTree().GetNodeCount(), 3);
    ASSERT_TRUE(man.GetUndo()->CanUndo());
    // The added item is one undo group of type kOpCreateNode.
    EXPECT_EQ(man.GetUndo()->GetUndoGroup()->GetType(), kOpCreateNode);
    EXPECT_EQ(view.Caret().item, view.Layout().Index().First());
}

TEST_F(ViewFixture, SortingEndsTheUndoHistory) {
    COutlineTextView& view = Open({Item(0, "pear"), Item(0, "apple"), Item(0, "fig")});
    COutlineMan& man = m_doc->GetOutline();
    CTreeNode* fig = view.Layout().LineToPos(2).item;
    // A typing group is built by hand so that the history holds a step before the sort. Inserting
    // "s" at {3, 0} appends to "fig", which becomes "figs".
    man.GetUndo()->BeginGroup(kOpTyping, false);
    bool ok = false;
    man.InsertText(fig, {3, 0}, "s", ok);
    man.GetUndo()->EndGroup();
    ASSERT_TRUE(man.GetUndo()->CanUndo());
    ASSERT_TRUE(view.OnCommand(kCmdSortAllAscending));
    std::vector<std::string> order;
    for (CTreeNode* n = view.Layout().Index().First(); n != nullptr;
         n = view.Layout().Index().Next(n))
        order.push_back(n->GetItem().Text().GetText());
    EXPECT_EQ(order, (std::vector<std::string>{"apple", "figs", "pear"}));
    // Nothing older can be replayed against the sorted order.
    EXPECT_FALSE(man.GetUndo()->CanUndo());
    CTreeNode* caretItem = nullptr;
    TextPos caretPos;
    // Undo reports failure and leaves the caret variables as they are.
    EXPECT_FALSE(man.Undo(caretItem, caretPos));
    ASSERT_TRUE(view.OnCommand(kCmdSortAllDescending));
    EXPECT_EQ(view.Layout().Index().First()->GetItem().Text().GetText(), "pear");
}

TEST_F(ViewFixture, SmallWheelStepsAddUpToLines) {
    std::vector<PlainItem> items;
    for (int i = 0; i < 100; ++i)
        items.push_back(Item(0, "item " + std::to_string(i)));
    COutlineTextView& view = Open(items);
    // Three lines per notch. The expected top line of 6 follows from this setting.
    QApplication::setWheelScrollLines(3);
    // A touchpad's eighth of a notch, sixteen times: two notches, six lines.
    for (int i = 0; i < 16; ++i) {
        // A y angle delta of -15 is an eighth of a 120-unit notch, and a negative y scrolls down.
        // One event alone is worth 0.375 lines, so the view only reaches 6 lines by carrying the
        // remainder from one event to the next.
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -15), Qt::NoButton,
                          Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(view.viewport(), &event);
    }
    EXPECT_EQ(view.TopLine(), 6);
}

TEST_F(ViewFixture, ANarrowWindowKeepsTheRequiredWidthAndScrollsSideways) {
    // Two hundred letters with no space cannot wrap, so the one item needs more than the 200-pixel
    // window.
    COutlineTextView& view = Open({Item(0, std::string(200, 'a'))}, 200, 200);
    COutlineLayout& layout = view.Layout();
    EXPECT_EQ(layout.LayoutWidth(), layout.RequiredWidth());
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    // Once the window is wider than the required width, the layout takes the viewport's width and
    // there is nothing left to scroll sideways.
    view.resize(1200, 200);
    EXPECT_EQ(layout.LayoutWidth(), view.viewport()->width());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

TEST_F(ViewFixture, ViewStateSurvivesAReopen) {
    std::vector<PlainItem> items;
    // There are 300 items that alternate between levels 0 and 1, and every fifth one is checked.
    // The text wraps at 300 pixels, so line numbers and item indexes differ.
    for (int i = 0; i < 300; ++i)
        items.push_back(
            Item(i % 2, "line " + std::to_string(i) + " with some words to wrap", i % 5 == 0));
    COutlineTextView& view = Open(items, 300, 200);
    ASSERT_TRUE(view.OnCommand(kCmdHideCheckboxes));
    // The command's offset from kCmdShowHeading1 is the level that HeadingLevel returns after the
    // reopen (here 1).
    ASSERT_TRUE(view.OnCommand(kCmdShowHeading1 + 1));
    view.ScrollToLine(40);
    view.SetCaret(view.Layout().LineToPos(45));
    const int64_t total = view.Layout().LineCount();
    // The view's state is copied into the document before OnSaveDocument writes the file, so the
    // file holds the modes, the top line and the caret.
    view.SaveViewState();
    ASSERT_TRUE(m_doc->OnSaveDocument(m_path));
    Reopen(300, 200);
    EXPECT_EQ(m_view->CheckboxMode(), kCmdHideCheckboxes);
    EXPECT_EQ(m_view->HeadingLevel(), 1);
    EXPECT_FALSE(m_view->ShowAll());
    EXPECT_TRUE(m_view->IsCommandChecked(kCmdShowHeading1 + 1));
    EXPECT_EQ(m_view->TopLine(), 40);
    EXPECT_EQ(m_view->CaretLine(), 45);
    // The line count is compared only after FinishIdleLayout, so it is checked against the fully
    // laid-out view and not against whatever the reopen had laid out at first.
    m_view->FinishIdleLayout();
    EXPECT_EQ(m_view->Layout().LineCount(), total);
}

TEST_F(ViewFixture, CheckingTheCaretItemWhileCheckedItemsAreHiddenMovesTheCaretBack) {
    // At 200 pixels the first item wraps over more than one line, so the caret's new place can be
    // checked as a line past 0.
    COutlineTextView& view = Open(
        {Item(0,
              "first words that wrap over two lines here, and more words so that they surely do"),
         Item(0, "second"), Item(0, "third")},
        200, 200);
    ASSERT_TRUE(view.OnCommand(kCmdHideCheckedItems));
    COutlineLayout& layout = view.Layout();
    CTreeNode* first = layout.LineToPos(0).item;
    CTreeNode* second = layout.Index().Next(first);
    view.SetCaret({second, 0});
    COutlineMan& man = m_doc->GetOutline();
    // The check goes through the outline manager, not a view command, in its own undo group. The
    // view learns of it only as a change to the outline.
    man.GetUndo()->BeginGroup(kOpCheck, false);
    man.ToggleCheck(second);
    man.GetUndo()->EndGroup();
    // The view's reaction is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(layout.Index().Contains(second));
    EXPECT_EQ(view.Caret().item, first);
    // The caret falls back to the previous visible item, onto its last wrapped line. EnsureWrapped
    // returns the item's line count.
    EXPECT_EQ(view.Caret().line, layout.EnsureWrapped(first) - 1);
    EXPECT_GT(view.Caret().line, 0);
    std::string why;
    // The layout's running counts must match a full recount. `why` receives the first difference
    // found.
    EXPECT_TRUE(layout.CheckAgainstRecount(&why)) << why;
}

TEST_F(ViewFixture, HeadingLevelsCollapseAndShowAllExpands) {
    COutlineTextView& view = Open({Item(0, "a"), Item(1, "a.1"), Item(2, "a.1.x"), Item(0, "b"),
                                   Item(1, "b.1")});
    const CLayoutIndex& index = view.Layout().Index();
    // Heading 1 shows only level 0 (a and b), and the next level adds a.1 and b.1, which makes 4.
    // Show all brings back a.1.x.
    ASSERT_TRUE(view.OnCommand(kCmdShowHeading1));
    EXPECT_EQ(index.ItemCount(), 2u);
    EXPECT_TRUE(view.IsCommandChecked(kCmdShowHeading1));
    ASSERT_TRUE(view.OnCommand(kCmdShowHeading1 + 1));
    EXPECT_EQ(index.ItemCount(), 4u);
    ASSERT_TRUE(view.OnCommand(kCmdShowAll));
    EXPECT_EQ(index.ItemCount(), 5u);
    EXPECT_TRUE(view.IsCommandChecked(kCmdShowAll));
    // A single expand or collapse by the user leaves no level checked.
    view.SetShowAll();
    // The loop relies on the heading commands and kCmdShowAll having consecutive ids.
    for (int id = kCmdShowHeading1; id <= kCmdShowAll; ++id)
        EXPECT_FALSE(view.IsCommandChecked(id)) << id;
    std::string why;
    EXPECT_TRUE(view.Layout().CheckAgainstRecount(&why)) << why;
}

TEST_F(ViewFixture, AStoredCaretBeyondTheLastLineOpensOnTheLastLine) {
    COutlineTextView& view = Open({Item(0, "one"), Item(0, "two"), Item(0, "three")});
    // The view state is saved first and then overwritten in the database, so the file stores
    // indexes far beyond the three lines.
    view.SaveViewState();
    m_doc->GetOutline().GetDatabase()->SetSelectedIndex(5000);
    m_doc->GetOutline().GetDatabase()->SetTopIndex(7000);
    ASSERT_TRUE(m_doc->OnSaveDocument(m_path));
    Reopen();
    // The stored caret is clamped to the last line, 2, which holds "three".
    EXPECT_EQ(m_view->CaretLine(), 2);
    EXPECT_EQ(m_view->Caret().item->GetItem().Text().GetText(), "three");
    EXPECT_EQ(m_view->TopLine(), 0); // everything fits: nothing to scroll
}

} // namespace

int main(int argc, char** argv) {
    // No display is needed, also when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is built before the tests run because every view test needs it. It reads
    // QT_QPA_PLATFORM when it is built, which is why the variable is set above.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
