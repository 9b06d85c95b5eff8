// The program's document windows edit: keys typed into the window's view
// reach the outline, the Edit menu names the undo step, the status panes
// follow the caret and overwrite, and the Item menu's commands reach the view
// through the command chain.
#include "ProgramFixture.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "OutlineEditView.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

using namespace kv_program_test;

namespace {

TEST_F(ProgramTest, TypingInADocumentWindowEditsAndTheMenusAndPanesFollow) {
    MakeOutline(desk + "/A.kvo", "A", {"First", "Second"});
    ASSERT_TRUE(Start({"desk/A.kvo"}));
    auto* frame = qobject_cast<CChildFrame*>(Frame().MdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<COutlineEditView*>(frame->View());
    ASSERT_NE(view, nullptr);
    Frame().show();
    Frame().activateWindow();
    (void)QTest::qWaitForWindowActive(&Frame());
    view->setFocus();
    QCoreApplication::processEvents();

    QTest::keyClicks(view, "ab cd");
    EXPECT_EQ(std::string(view->Outline().GetTree().GetRoot()->GetFirstChild()->GetItem()
                              .Text().GetText().c_str()),
              "ab cdFirst");
    EXPECT_EQ(frame->windowTitle(), "A *");

    // The Edit menu as it opens.
    auto* edit = Frame().findChild<QMenu*>("menuEdit");
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    QAction* undo = Frame().Router().Action(kv_cmd::kEditUndo);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), "&Undo Typing\tCtrl+Z");
    EXPECT_TRUE(undo->isEnabled());

    // The panes.
    auto* position = Frame().findChild<QLabel*>("statusPosition");
    auto* overwrite = Frame().findChild<QLabel*>("statusOverwrite");
    ASSERT_NE(position, nullptr);
    ASSERT_NE(overwrite, nullptr);
    EXPECT_EQ(position->text(), "Ln 1, Col 6");
    EXPECT_FALSE(overwrite->isEnabled());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(position->text(), "Ln 2, Col 6");
    EXPECT_TRUE(overwrite->isEnabled());

    // Item menu commands go through the chain to the view.
    EXPECT_TRUE(Frame().Router().Execute(32786)); // New Item
    EXPECT_EQ(view->Layout().Index().ItemCount(), 3);
    EXPECT_EQ(position->text(), "Ln 3, Col 1");
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kEditUndo));
    EXPECT_EQ(view->Layout().Index().ItemCount(), 2);

    // Saving clears the mark in the caption.
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kFileSave));
    EXPECT_FALSE(frame->Document()->IsModified());
    EXPECT_EQ(frame->windowTitle(), "A");
}

} // namespace
