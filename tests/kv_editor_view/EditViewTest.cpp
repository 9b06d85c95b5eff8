// The edit view driven as a user drives it: typing with its undo steps,
// Enter, selections by key and mouse, bullets and checkboxes, the painted
// caret, input methods, the questions it asks and the context menu.
#include "EditViewFixture.h"

#include "EditCommandIds.h"
#include "NavCommands.h"
#include "ProgramStrings.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>

using namespace kv_edit_view_test;

namespace {

// Adds helpers that turn item positions and layout cells into viewport points and send synthetic
// mouse events straight to the viewport, so the mouse tests depend on neither the real pointer nor
// the window manager.
class EditView : public EditViewFixture {
protected:
    // The viewport point of byte `col` on the row of an item's display line.
    QPoint TextPoint(CTreeNode* item, int32_t col, int32_t line = 0) {
        COutlineLayout& layout = m_view->Layout();
        const int lh = layout.Metrics().lineHeight;
        const int64_t row = layout.PosToLine({item, line}) - m_view->TopLine();
        return {layout.ColumnX(item, line, col) + 1, static_cast<int>(row) * lh + lh / 2};
    }

    // Here `row` counts visible rows from the viewport top, not layout lines. A cell at x 20,
    // width 12, on row 1 with lineHeight 16 gives (26, 24).
    QPoint CellCentre(TCell cell, int row) {
        const int lh = m_view->Layout().Metrics().lineHeight;
        return {cell.x + cell.width / 2, row * lh + lh / 2};
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* port = m_view->viewport();
        // A release reports no buttons held and anything else reports the left button. A move
        // therefore passes NoButton as its button with Left held, which the view sees as a drag. A
        // press or double click reports just its own button as held.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, at, port->mapToGlobal(at), button,
                          type == QEvent::MouseMove ? held : Qt::MouseButtons(button), modifiers);
        // sendEvent delivers at once, so the caret and rows can be checked on the next line
        // without processing events.
        QApplication::sendEvent(port, &event);
    }

    // Press and release on the same point with no move between them, which the tests treat as a
    // click, not a drag.
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
    }

    void PlaceCaret(TEditPos pos) {
        m_view->CaretModel().SetCaret(pos);
        m_view->CaretModel().CollapseToCaret();
    }

    // The menu text carries the name of the next undo step and, after a tab, the shortcut.
    std::string UndoText() { return m_view->CommandText(kv_edit::kUndo)->toStdString(); }
};

// The space starts a new undo step. The first Ctrl+Z takes back " cd", the second takes back "ab",
// and with nothing left Undo is disabled and unnamed again. After the redo the document is still
// modified.
TEST_F(EditView, TypingAWordASpaceAndAWordGivesTwoUndoStepsNamedInTheMenu) {
    COutlineEditView& view = Open({Item(0, "")});
    EXPECT_EQ(UndoText(), "&Undo\tCtrl+Z");
    QTest::keyClicks(&view, "ab cd");
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "ab cd"}}));
    EXPECT_EQ(UndoText(), "&Undo Typing\tCtrl+Z");
    EXPECT_TRUE(view.IsCommandEnabled(kv_edit::kUndo));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows()[0].second, "ab");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows()[0].second, "");
    EXPECT_FALSE(view.IsCommandEnabled(kv_edit::kUndo));
    EXPECT_EQ(UndoText(), "&Undo\tCtrl+Z");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Rows()[0].second, "ab");
    EXPECT_TRUE(m_doc->IsModified());
}

// End puts the caret at byte 5 of "hello" and two Lefts bring it to byte 3, so Enter splits the
// item into "hel" and "lo". Enter at the end of "lo" adds an empty item. The status then shows the
// third item and column 4, the column being one past the three typed bytes.
TEST_F(EditView, EnterSplitsAnItemAtTheCaretAndMakesAnEmptyOneAtTheEnd) {
    COutlineEditView& view = Open({Item(0, "hello"), Item(0, "next")});
    Key(Qt::Key_End);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "hel"}, {0, "lo"}, {0, "next"}}));
    EXPECT_EQ(view.CaretModel().Caret(), view.CaretModel().ItemStart(ItemAt(1)));
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    QTest::keyClicks(&view, "new");
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "hel"}, {0, "lo"}, {0, "new"}, {0, "next"}}));
    EXPECT_EQ(view.StatusText(), "Ln 3, Col 4");
}

// The caret is at the end of "one", and Shift+Right crosses into "two". The selection then grows
// to cover both items whole, from the start of the first to the end of the second.
TEST_F(EditView, ShiftRightAtTheEndOfAnItemSelectsBothItemsWhole) {
    COutlineEditView& view = Open({Item(0, "one"), Item(0, "two"), Item(0, "three")});
    Key(Qt::Key_End);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const CCaretModel& caret = view.CaretModel();
    ASSERT_TRUE(caret.IsMultiItem());
    EXPECT_EQ(caret.SelectionStart(), caret.ItemStart(ItemAt(0)));
    EXPECT_EQ(caret.SelectionEnd(), caret.ItemEnd(ItemAt(1)));
    EXPECT_TRUE(view.CaretRect().isEmpty()); // no caret over a selection
    // Left collapses to the start without moving further.
    Key(Qt::Key_Left);
    // The caret lands on the selection's start, the start of "one".
    EXPECT_FALSE(caret.HasSelection());
    EXPECT_EQ(caret.Caret(), caret.ItemStart(ItemAt(0)));
}

// The recorder's answers are used in order. "No" leaves all three items and records exactly one
// Yes/No question. "Yes" deletes the two selected items before the typed x goes in.
TEST_F(EditView, TypingOverSelectedItemsAsksFirstAndNoKeepsThem) {
    COutlineEditView& view = Open({Item(0, "one"), Item(0, "two"), Item(0, "three")});
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(view.CaretModel().IsMultiItem());
    m_recorder.AnswerMessage(kv_ui::EAnswer::No);
    QTest::keyClicks(&view, "x");
    EXPECT_EQ(Rows().size(), 3u);
    ASSERT_EQ(m_recorder.Messages().size(), 1u);
    EXPECT_EQ(m_recorder.Messages()[0].text, ProgramStringOrEmpty(kStrDeleteSelectedItems));
    EXPECT_EQ(m_recorder.Messages()[0].buttons, kv_ui::EButtons::YesNo);
    m_recorder.AnswerMessage(kv_ui::EAnswer::Yes);
    QTest::keyClicks(&view, "x");
    // Both items went; the x went into the item left.
    ASSERT_EQ(Rows().size(), 1u);
    // The test does not pin down where the caret stands after the deletion, so either side of
    // "three" is accepted.
    const std::string left = Rows()[0].second;
    EXPECT_TRUE(left == "threex" || left == "xthree") << left;
}

// A click on row 0's bullet collapses "parent", which hides "child" and moves the caret to the
// start of "parent". The next press with a 5-pixel move still counts as a click, so "parent"
// expands again and there are 3 rows. A 6-pixel move crosses the drag threshold, so the release
// changes nothing even though it ends on the bullet.
TEST_F(EditView, ABulletClickTogglesButAMovePastFivePixelsDoesNot) {
    COutlineEditView& view = Open({Item(0, "parent"), Item(1, "child"), Item(0, "other")});
    const QPoint bullet = CellCentre(view.Layout().BulletCell(0), 0);
    Click(bullet);
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "parent"}, {0, "other"}}));
    EXPECT_EQ(view.CaretModel().Caret(), view.CaretModel().ItemStart(ItemAt(0)));
    // Five pixels is still a click.
    Mouse(QEvent::MouseButtonPress, bullet, Qt::LeftButton);
    Mouse(QEvent::MouseMove, bullet + QPoint(5, 0), Qt::NoButton);
    Mouse(QEvent::MouseButtonRelease, bullet, Qt::LeftButton);
    EXPECT_EQ(Rows().size(), 3u);
    // Six pixels would start a drag: released on the bullet, nothing toggles.
    Mouse(QEvent::MouseButtonPress, bullet, Qt::LeftButton);
    Mouse(QEvent::MouseMove, bullet + QPoint(0, 6), Qt::NoButton);
    Mouse(QEvent::MouseMove, bullet, Qt::NoButton);
    Mouse(QEvent::MouseButtonRelease, bullet, Qt::LeftButton);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_TRUE(view.ShowAll());
}

// The click is centred on row 1, so it checks "other" alone and moves the caret to its start. A
// single Ctrl+Z clears the check.
TEST_F(EditView, ACheckboxClickChecksAsOneUndoStep) {
    COutlineEditView& view = Open({Item(0, "task"), Item(0, "other")});
    Click(CellCentre(view.Layout().CheckboxCell(0), 1));
    EXPECT_TRUE(ItemAt(1)->GetItem().m_checked);
    EXPECT_FALSE(ItemAt(0)->GetItem().m_checked);
    EXPECT_EQ(view.CaretModel().Caret(), view.CaretModel().ItemStart(ItemAt(1)));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(ItemAt(1)->GetItem().m_checked);
}

// In "abc_d1 xyz" the bytes are a0 b1 c2 _3 d4 15, a space at 6, then x7 y8 z9. Ctrl+click takes
// the underscore and the digit as part of the word.
TEST_F(EditView, MouseDragSelectsAndDoubleAndCtrlClicksSelectWords) {
    COutlineEditView& view = Open({Item(0, "abc_d1 xyz"), Item(0, "second")});
    const CCaretModel& caret = view.CaretModel();
    CTreeNode* first = ItemAt(0);
    // Ctrl+click on byte 2 selects the six bytes abc_d1.
    Click(TextPoint(first, 2), Qt::ControlModifier);
    EXPECT_EQ(caret.SelectedText(), "abc_d1");
    // A double click on "xyz" selects it.
    Click(TextPoint(first, 8));
    // The Click just before supplies the press and release that come ahead of a double-click
    // event.
    Mouse(QEvent::MouseButtonDblClick, TextPoint(first, 8), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, TextPoint(first, 8), Qt::LeftButton);
    EXPECT_EQ(caret.SelectedText(), "xyz");
    // A drag from byte 1 to byte 4 selects "bc_"; Shift+click extends it.
    Click(TextPoint(first, 9)); // out of the selection: a plain click
    // A press at byte 1 and a release over byte 4 select bytes 1 to 3, "bc_". The Shift+click then
    // moves the end to byte 6, giving "bc_d1".
    Mouse(QEvent::MouseButtonPress, TextPoint(first, 1), Qt::LeftButton);
    Mouse(QEvent::MouseMove, TextPoint(first, 4), Qt::NoButton);
    Mouse(QEvent::MouseButtonRelease, TextPoint(first, 4), Qt::LeftButton);
    EXPECT_EQ(caret.SelectedText(), "bc_");
    Click(TextPoint(first, 6), Qt::ShiftModifier);
    EXPECT_EQ(caret.SelectedText(), "bc_d1");
    // A click inside the selection, released without a move, drops it there.
    Click(TextPoint(first, 3));
    EXPECT_FALSE(caret.HasSelection());
    EXPECT_EQ(caret.Caret().pos.col, 3);
    // The press on the selection's last byte keeps it until the release (a
    // drag may start from it); the release drops it at the click.
    Click(TextPoint(first, 1));
    Click(TextPoint(first, 4), Qt::ShiftModifier);
    // TextPoint(first, 4) lies one pixel right of byte 4's left edge. That is the end of the "bc_"
    // selection, so the press neither drops it nor starts a new mouse selection. Only the release
    // collapses the selection, to byte 4.
    Mouse(QEvent::MouseButtonPress, TextPoint(first, 4), Qt::LeftButton);
    EXPECT_EQ(caret.SelectedText(), "bc_");
    EXPECT_FALSE(caret.Selecting());
    Mouse(QEvent::MouseButtonRelease, TextPoint(first, 4), Qt::LeftButton);
    EXPECT_FALSE(caret.HasSelection());
    EXPECT_EQ(caret.Caret().pos.col, 4);
}

// With 60 items in a 300 x 120 view, a move 30 pixels below the viewport would keep the selection
// scrolling. Clearing the focus must stop both the mouse selection and that scrolling.
TEST_F(EditView, LosingTheFocusEndsAMouseSelectionWhereItStands) {
    std::vector<PlainItem> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(Item(0, "item " + std::to_string(i)));
    COutlineEditView& view = Open(items, 300, 120);
    view.setFocus();
    const CCaretModel& caret = view.CaretModel();
    Mouse(QEvent::MouseButtonPress, TextPoint(ItemAt(0), 1), Qt::LeftButton);
    Mouse(QEvent::MouseMove, TextPoint(ItemAt(0), 3), Qt::NoButton);
    ASSERT_TRUE(caret.Selecting());
    Mouse(QEvent::MouseMove, QPoint(40, view.viewport()->height() + 30), Qt::NoButton);
    view.clearFocus();
    EXPECT_FALSE(caret.Selecting());
    const int64_t top = view.TopLine();
    const TEditPos end = caret.SelectionEnd();
    QTest::qWait(700); // the auto-scroll timer must have stopped
    EXPECT_EQ(view.TopLine(), top);
    EXPECT_EQ(caret.SelectionEnd(), end);
    EXPECT_TRUE(caret.IsMultiItem()); // the move below reached later items
    EXPECT_EQ(caret.SelectionStart().item, ItemAt(0));
}

// After 700 ms the view must have scrolled at least one line. The caret must be on the last
// visible row or beyond it, because the selection follows the scroll.
TEST_F(EditView, HoldingTheMouseBelowTheViewScrollsAndExtendsTheSelection) {
    std::vector<PlainItem> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(Item(0, "item " + std::to_string(i)));
    COutlineEditView& view = Open(items, 300, 120);
    Mouse(QEvent::MouseButtonPress, TextPoint(ItemAt(0), 1), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(40, view.viewport()->height() + 30), Qt::NoButton);
    const int64_t topBefore = view.TopLine();
    QTest::qWait(700); // two ticks of the 300 ms timer
    EXPECT_GE(view.TopLine(), topBefore + 1);
    const CCaretModel& caret = view.CaretModel();
    EXPECT_TRUE(caret.IsMultiItem());
    EXPECT_GE(caret.LineOf(caret.Caret()), view.TopLine() + view.VisibleRows() - 1);
    Mouse(QEvent::MouseButtonRelease, QPoint(40, view.viewport()->height() + 30), Qt::LeftButton);
    const int64_t topAfter = view.TopLine();
    QTest::qWait(400);
    // Once the button is released, TopLine stays put for the next 400 ms.
    EXPECT_EQ(view.TopLine(), topAfter); // released: no more scrolling
}

// End puts the caret after byte 3 of "abc". Its rect is two pixels wide and one line high, at that
// byte's x on row 0. The pixel checks expect black ink in both caret columns and white beyond
// them, given the black outline colour set by the fixture.
TEST_F(EditView, TheCaretIsPaintedTwoPixelsWideAtItsColumnAndBlinks) {
    COutlineEditView& view = Open({Item(0, "abc"), Item(0, "")});
    Key(Qt::Key_End);
    COutlineLayout& layout = view.Layout();
    const QRect rect = view.CaretRect();
    EXPECT_EQ(rect, QRect(layout.ColumnX(ItemAt(0), 0, 3), 0, 2, layout.Metrics().lineHeight));
    ASSERT_TRUE(view.CaretVisibleNow());
    QImage image = Grab();
    const QColor ink = image.pixelColor(rect.x(), rect.center().y());
    EXPECT_EQ(ink, QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(rect.x() + 1, rect.top()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(rect.x() + 3, rect.center().y()), QColor(Qt::white));
    // Half a flash period later it is off.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) {
        QTest::qWait(flash / 2 + 60);
        EXPECT_FALSE(view.CaretVisibleNow());
        image = Grab();
        EXPECT_EQ(image.pixelColor(rect.x(), rect.center().y()), QColor(Qt::white));
    }
    // A move shows it at once, on the next line's start.
    Key(Qt::Key_Down);
    EXPECT_TRUE(view.CaretVisibleNow());
    const QRect below = view.CaretRect();
    EXPECT_EQ(below.top(), layout.Metrics().lineHeight);
    // The caret is at the start of the second item on row 1, at the text x for level 0.
    EXPECT_EQ(below.left(), layout.Columns().TextX(0));
    // Without the focus there is none.
    view.clearFocus();
    EXPECT_TRUE(view.CaretRect().isEmpty());
    image = Grab();
    EXPECT_EQ(image.pixelColor(below.x(), below.center().y()), QColor(Qt::white));
}

// Each commit string is inserted as typed text. The Cyrillic letter is dropped and the other
// characters are kept, giving 7 bytes. The input-method queries report the same text in Unicode,
// and cursor position 7 matches, since each character is stored as one byte.
TEST_F(EditView, InputMethodsCommitSeveralCharactersAndUnmappableOnesAreRefused) {
    COutlineEditView& view = Open({Item(0, "")});
    auto commit = [&](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&view, &event);
    };
    commit(QString::fromUtf8("caf\u00e9 "));
    commit(QString::fromUtf8("\u0416")); // Cyrillic: Windows-1252 has no such letter
    commit(QStringLiteral("ok"));
    EXPECT_EQ(Rows()[0].second, "caf\xE9 ok");
    EXPECT_TRUE(view.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRect(), view.CaretRect());
    EXPECT_EQ(view.inputMethodQuery(Qt::ImSurroundingText).toString(),
              QString::fromUtf8("caf\u00e9 ok"));
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 7);
}

// The document is made read-only directly. Typing and Enter both leave the rows unchanged, the
// first recorded message is the conflicts text, and the document stays unmodified.
TEST_F(EditView, AnOutlineInTheConflictsFolderRefusesEditsWithItsMessage) {
    COutlineEditView& view = Open({Item(0, "theirs")});
    m_doc->SetReadOnly(true);
    QTest::keyClicks(&view, "x");
    Key(Qt::Key_Return);
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "theirs"}}));
    ASSERT_FALSE(m_recorder.Messages().empty());
    EXPECT_EQ(m_recorder.Messages()[0].text, ProgramStringOrEmpty(kStrConflictsReadOnly));
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(EditView, TheContextMenuOfAnItemActsOnTheItemClicked) {
    COutlineEditView& view = Open({Item(0, "first"), Item(0, "second"), Item(0, "third")});
    bool sawMenu = false;
    // The timer runs only once events are being processed, after the right-click has opened the
    // menu. It finds the action whose data is kNewItem, closes the menu, then triggers it. If no
    // popup is open, sawMenu stays false.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        sawMenu = true;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == kv_edit::kNewItem && action->isEnabled()) {
                menu->close();
                action->trigger();
                return;
            }
        menu->close();
    });
    const QPoint at = TextPoint(ItemAt(1), 2);
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
    EXPECT_TRUE(sawMenu);
    // The new item follows "second", the item right-clicked, even though the caret was in "first".
    // Afterwards the editor holds no menu item.
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "first"}, {0, "second"}, {0, ""}, {0, "third"}}));
    EXPECT_EQ(view.CaretModel().Caret(), view.CaretModel().ItemStart(ItemAt(2)));
    EXPECT_EQ(view.Editor().MenuItem(), nullptr);
}

// With overwrite on, "XY" replaces "ab". A second Insert turns it off, so "Z" is inserted at byte
// 2, giving "XYZcd", and the command is no longer checked.
TEST_F(EditView, OverwriteReplacesBytesAndShowsInTheCommandState) {
    COutlineEditView& view = Open({Item(0, "abcd")});
    Key(Qt::Key_Insert);
    ASSERT_TRUE(view.Overwrite());
    QTest::keyClicks(&view, "XY");
    EXPECT_EQ(Rows()[0].second, "XYcd");
    Key(Qt::Key_Insert);
    QTest::keyClicks(&view, "Z");
    EXPECT_EQ(Rows()[0].second, "XYZcd");
    EXPECT_FALSE(view.IsCommandChecked(kv_edit::kOverwrite));
}

// The view reads the paragraphs from the rich source it was given. The clipboard's rich text is
// only a short placeholder beside the plain text. The expected rows map left indents of 0, 720 and
// 1440 to levels 0, 1 and 2, so each 720 is one level.
TEST_F(EditView, PastedRtfBecomesItemsWithLevelsFromItsIndents) {
    COutlineEditView& view = Open({Item(0, "before"), Item(0, "after")});
    QMimeData rich;
    rich.setData("text/rtf", QByteArray("{\\rtf1\\ansi "
                                        "\\pard\\li0 Top\\par "
                                        "\\pard\\li720 Inner\\par "
                                        "\\pard\\li1440 Deepest\\par "
                                        "\\pard\\li720 Back\\par}"));
    view.SetFormattedSource(&rich);
    m_clipboard.Empty();
    m_clipboard.SetData(CKVClipboard::kText, TextBlock("Top\r\nInner\r\nDeepest\r\nBack"));
    m_clipboard.SetData(CKVClipboard::kRichText, TextBlock("{\\rtf1 x}"));
    m_clipboard.Close();
    Key(Qt::Key_V, Qt::ControlModifier);
    view.OnCommand(kCmdShowAll); // pasted parents may come in collapsed
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "before"},
                                        {0, "Top"},
                                        {1, "Inner"},
                                        {2, "Deepest"},
                                        {1, "Back"},
                                        {0, "after"}}));
    // One step undoes the whole paste.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, "before"}, {0, "after"}}));
}

TEST_F(EditView, InsertDateAndTimeTypeTheChosenTextAsOneStepEach) {
    COutlineEditView& view = Open({Item(0, "due ")});
    Key(Qt::Key_End);
    // The answers are used in call order. The first Insert time gets the cancelled answer and
    // inserts nothing, and the second gets "08:30". AllAnswered confirms that every queued answer
    // was used.
    m_recorder.AnswerDate(std::string("13.12.2026"));
    m_recorder.AnswerTime(std::nullopt); // cancelled: nothing changes
    m_recorder.AnswerTime(std::string("08:30"));
    ASSERT_TRUE(view.IsCommandEnabled(kv_edit::kInsertDate));
    view.OnCommand(kv_edit::kInsertDate);
    view.OnCommand(kv_edit::kInsertTime);
    QTest::keyClicks(&view, " ");
    view.OnCommand(kv_edit::kInsertTime);
    EXPECT_EQ(Rows()[0].second, "due 13.12.2026 08:30");
    EXPECT_TRUE(m_recorder.AllAnswered());
    EXPECT_EQ(UndoText(), "&Undo Insert time\tCtrl+Z");
    // Only the last insertion is undone, and the typed space before it stays.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows()[0].second, "due 13.12.2026 ");
}

TEST_F(EditView, SelectedTextIsPaintedInTheHighlightWhileFocused) {
    COutlineEditView& view = Open({Item(0, "highlight me")});
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    ASSERT_NE(highlight, QColor(Qt::white));
    // Four Shift+Rights from Home select bytes 0 to 3, "high".
    Key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Right, Qt::ShiftModifier);
    COutlineLayout& layout = view.Layout();
    CTreeNode* item = ItemAt(0);
    const int lh = layout.Metrics().lineHeight;
    // Just inside the selection's left end and beyond its right end, at the
    // row's top (no ink there).
    const int inside = layout.ColumnX(item, 0, 0) + 1;
    const int outside = layout.ColumnX(item, 0, 4) + 2;
    QImage image = Grab();
    EXPECT_EQ(image.pixelColor(inside, 1), highlight);
    EXPECT_NE(image.pixelColor(outside, 1), highlight);
    EXPECT_NE(image.pixelColor(inside, lh + 1), highlight); // the row below
    // Without the focus the selection shows no highlight.
    view.clearFocus();
    image = Grab();
    EXPECT_NE(image.pixelColor(inside, 1), highlight);
}

} // namespace
