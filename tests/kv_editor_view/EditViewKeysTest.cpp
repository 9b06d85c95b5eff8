// The edit view's keys reach the view through real key events, inside a
// window that sets every trap a desktop program has: an MDI area that
// switches windows on Ctrl+Tab, a second focusable window that Tab would
// move to, menus whose mnemonics are Alt+letters, and an action with a
// shortcut on one of the view's keys.
#include "EditViewFixture.h"

#include "EditCommandIds.h"
#include "NavCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>

using namespace kv_edit_view_test;

namespace {

struct KeyRow {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

const Qt::KeyboardModifiers kNo = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// Every row of the view's key map and of the navigation keys.
const KeyRow kKeyMap[] = {
    {"Enter", Qt::Key_Return, kNo, COutlineEditView::kEnterKey},
    {"keypad Enter", Qt::Key_Enter, kPad, COutlineEditView::kEnterKey},
    {"Shift+Enter", Qt::Key_Return, kShift, kv_edit::kLineBreak},
    {"Ctrl+Enter", Qt::Key_Return, kCtrl, kv_edit::kNewItem},
    {"Tab", Qt::Key_Tab, kNo, kv_edit::kTabIndent},
    {"Alt+Right", Qt::Key_Right, kAlt, kv_edit::kMoveRight},
    {"Shift+Tab", Qt::Key_Backtab, kShift, kv_edit::kMoveLeft},
    {"Alt+Left", Qt::Key_Left, kAlt, kv_edit::kMoveLeft},
    {"Ctrl+Tab", Qt::Key_Tab, kCtrl, kv_edit::kInsertTab},
    {"Alt+Up", Qt::Key_Up, kAlt, kv_edit::kMoveUp},
    {"Alt+Down", Qt::Key_Down, kAlt, kv_edit::kMoveDown},
    {"keypad +", Qt::Key_Plus, kPad, kv_edit::kExpand},
    {"keypad -", Qt::Key_Minus, kPad, kv_edit::kCollapse},
    {"Backspace", Qt::Key_Backspace, kNo, kv_edit::kBackspace},
    {"Ctrl+Backspace", Qt::Key_Backspace, kCtrl, kv_edit::kDeleteWordBack},
    {"Delete", Qt::Key_Delete, kNo, kv_edit::kDelete},
    {"Insert", Qt::Key_Insert, kNo, kv_edit::kOverwrite},
    {"Ctrl+X", Qt::Key_X, kCtrl, kv_edit::kCut},
    {"Ctrl+C", Qt::Key_C, kCtrl, kv_edit::kCopy},
    {"Ctrl+Insert", Qt::Key_Insert, kCtrl, kv_edit::kCopy},
    {"Ctrl+V", Qt::Key_V, kCtrl, kv_edit::kPaste},
    {"Shift+Insert", Qt::Key_Insert, kShift, kv_edit::kPaste},
    {"Ctrl+Shift+C", Qt::Key_C, kCtrlShift, kv_edit::kCopyItem},
    {"Ctrl+Shift+X", Qt::Key_X, kCtrlShift, kv_edit::kCutItem},
    {"Ctrl+Shift+V", Qt::Key_V, kCtrlShift, kv_edit::kPasteItem},
    {"Ctrl+Z", Qt::Key_Z, kCtrl, kv_edit::kUndo},
    {"Alt+Backspace", Qt::Key_Backspace, kAlt, kv_edit::kUndo},
    {"Ctrl+Y", Qt::Key_Y, kCtrl, kv_edit::kRedo},
    {"Ctrl+A", Qt::Key_A, kCtrl, kv_nav::kSelectAll},
    {"Ctrl+F", Qt::Key_F, kCtrl, 57636},
    {"F3", Qt::Key_F3, kNo, 57640},
    {"Shift+F3", Qt::Key_F3, kShift, 32866},
    {"Ctrl+H", Qt::Key_H, kCtrl, 57641},
    {"Alt+S", Qt::Key_S, kAlt, 32894},
    {"Alt+H", Qt::Key_H, kAlt, 32896},
    {"Alt+A", Qt::Key_A, kAlt, 32930},
    {"Left", Qt::Key_Left, kNo, kv_nav::kLeft},
    {"Shift+Left", Qt::Key_Left, kShift, kv_nav::kLeftExtend},
    {"Right", Qt::Key_Right, kNo, kv_nav::kRight},
    {"Shift+Right", Qt::Key_Right, kShift, kv_nav::kRightExtend},
    {"Up", Qt::Key_Up, kNo, kv_nav::kUp},
    {"Shift+Up", Qt::Key_Up, kShift, kv_nav::kUpExtend},
    {"Down", Qt::Key_Down, kNo, kv_nav::kDown},
    {"Shift+Down", Qt::Key_Down, kShift, kv_nav::kDownExtend},
    {"Ctrl+Left", Qt::Key_Left, kCtrl, kv_nav::kWordLeft},
    {"Ctrl+Shift+Left", Qt::Key_Left, kCtrlShift, kv_nav::kWordLeftExtend},
    {"Ctrl+Right", Qt::Key_Right, kCtrl, kv_nav::kWordRight},
    {"Ctrl+Shift+Right", Qt::Key_Right, kCtrlShift, kv_nav::kWordRightExtend},
    {"Home", Qt::Key_Home, kNo, kv_nav::kHome},
    {"Shift+Home", Qt::Key_Home, kShift, kv_nav::kHomeExtend},
    {"End", Qt::Key_End, kNo, kv_nav::kEnd},
    {"Shift+End", Qt::Key_End, kShift, kv_nav::kEndExtend},
    {"Ctrl+Home", Qt::Key_Home, kCtrl, kv_nav::kTop},
    {"Ctrl+Shift+Home", Qt::Key_Home, kCtrlShift, kv_nav::kTopExtend},
    {"Ctrl+End", Qt::Key_End, kCtrl, kv_nav::kBottom},
    {"Ctrl+Shift+End", Qt::Key_End, kCtrlShift, kv_nav::kBottomExtend},
    {"Page Up", Qt::Key_PageUp, kNo, kv_nav::kPageUp},
    {"Shift+Page Up", Qt::Key_PageUp, kShift, kv_nav::kPageUpExtend},
    {"Page Down", Qt::Key_PageDown, kNo, kv_nav::kPageDown},
    {"Shift+Page Down", Qt::Key_PageDown, kShift, kv_nav::kPageDownExtend},
    {"Ctrl+Up", Qt::Key_Up, kCtrl, kv_nav::kScrollLineUp},
    {"Ctrl+Down", Qt::Key_Down, kCtrl, kv_nav::kScrollLineDown},
    // Arrows of the keypad with Num Lock off move like the others.
    {"keypad Left", Qt::Key_Left, kPad, kv_nav::kLeft},
};

// A main window with an MDI area holding the view and a second window, a
// menu bar with the mnemonics Alt+S, Alt+H and Alt+A, and Undo with Ctrl+Z.
class TrapWindow {
public:
    TrapWindow() {
        m_window.resize(700, 500);
        m_mdi = new QMdiArea(&m_window);
        m_window.setCentralWidget(m_mdi);
        for (const char* title : {"&Show", "&Help", "&All"}) {
            QMenu* menu = m_window.menuBar()->addMenu(title);
            menu->addAction("Entry");
        }
        m_undo = new QAction("Undo", &m_window);
        m_undo->setShortcut(QKeySequence("Ctrl+Z"));
        m_window.addAction(m_undo);
        m_other = new QLineEdit;
        m_otherWindow = m_mdi->addSubWindow(m_other);
    }

    QMdiArea* Mdi() const { return m_mdi; }
    QAction* Undo() const { return m_undo; }
    QMainWindow& Window() { return m_window; }
    QMdiSubWindow* OtherWindow() const { return m_otherWindow; }

    QMdiSubWindow* Add(QWidget* view) {
        QMdiSubWindow* sub = m_mdi->addSubWindow(view);
        m_window.show();
        sub->show();
        m_otherWindow->show();
        m_mdi->setActiveSubWindow(sub);
        return sub;
    }

private:
    QMainWindow m_window;
    QMdiArea* m_mdi;
    QAction* m_undo;
    QLineEdit* m_other;
    QMdiSubWindow* m_otherWindow;
};

class EditViewKeys : public EditViewFixture {
protected:
    COutlineEditView& OpenInTraps() {
        m_traps = std::make_unique<TrapWindow>();
        COutlineEditView& view = Open({Item(0, "alpha beta"), Item(1, "gamma"), Item(0, "delta")},
                                      400, 200, &m_traps->Window());
        m_sub = m_traps->Add(m_view.get());
        // The MDI area owns the view from here; the fixture must not free it.
        Focus();
        return view;
    }

    void TearDown() override {
        if (m_traps) {
            (void)m_view.release();
            m_traps.reset();
        }
        EditViewFixture::TearDown();
    }

    std::unique_ptr<TrapWindow> m_traps;
    QMdiSubWindow* m_sub = nullptr;
};

TEST_F(EditViewKeys, EveryKeyOfTheMapReachesTheViewPastTheTraps) {
    COutlineEditView& view = OpenInTraps();
    QSignalSpy undoShortcut(m_traps->Undo(), &QAction::triggered);
    QSignalSpy commands(&view, &COutlineEditView::keyCommand);
    for (const KeyRow& row : kKeyMap) {
        // Some keys delete or cut; keep an item with text under the caret.
        if (m_view->Layout().Index().ItemCount() < 3)
            view.OnCommand(kv_edit::kUndo);
        view.setFocus();
        commands.clear();
        QTest::keyClick(&view, row.key, row.modifiers);
        ASSERT_EQ(commands.count(), 1) << row.name;
        EXPECT_EQ(commands.at(0).at(0).toInt(), row.command) << row.name;
        // The key stayed with the view: no focus change, no window switch,
        // no open menu.
        EXPECT_EQ(QApplication::focusWidget(), &view) << row.name;
        EXPECT_EQ(m_traps->Mdi()->activeSubWindow(), m_sub) << row.name;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << row.name;
    }
    EXPECT_EQ(undoShortcut.count(), 0);
}

TEST_F(EditViewKeys, TrapKeysDoTheirWorkInTheView) {
    COutlineEditView& view = OpenInTraps();
    CTreeNode* gamma = ItemAt(1);
    // Ctrl+Tab inserts a tab character instead of switching windows.
    view.CaretModel().SetCaret(view.CaretModel().ItemStart(ItemAt(0)));
    view.CaretModel().CollapseToCaret();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Rows()[0].second, "\talpha beta");
    EXPECT_EQ(m_traps->Mdi()->activeSubWindow(), m_sub);
    // Shift+Tab outdents, Tab indents again; the focus stays.
    view.CaretModel().SetCaret(view.CaretModel().ItemStart(gamma));
    view.CaretModel().CollapseToCaret();
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(gamma->GetItem().m_level, 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(gamma->GetItem().m_level, 1);
    EXPECT_EQ(QApplication::focusWidget(), &view);
    // Keypad minus collapses; the main keyboard's minus and plus type.
    view.CaretModel().SetCaret(view.CaretModel().ItemEnd(ItemAt(0)));
    view.CaretModel().CollapseToCaret();
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(ItemAt(0)->GetItem().m_expanded);
    EXPECT_EQ(Rows().size(), 2u);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(ItemAt(0)->GetItem().m_expanded);
    QTest::keyClicks(&view, "+-");
    EXPECT_EQ(Rows()[0].second, "\talpha beta+-");
    // Alt+S and Alt+H switch the display modes instead of opening menus.
    Key(Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(view.IsCommandChecked(kCmdHideCheckedItems));
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(view.IsCommandChecked(kCmdShowCheckboxes));
    // Alt+Backspace undoes the last typing; Insert toggles overwrite.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Rows()[0].second, "\talpha beta");
    Key(Qt::Key_Insert);
    EXPECT_TRUE(view.Overwrite());
    EXPECT_TRUE(view.IsCommandChecked(kv_edit::kOverwrite));
}

TEST_F(EditViewKeys, ShortcutOverrideIsTakenOnlyForTheViewsKeys) {
    COutlineEditView& view = Open({Item(0, "one")});
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool taken;
    } cases[] = {
        {Qt::Key_Z, kCtrl, "", true},    {Qt::Key_S, kAlt, "", true},
        {Qt::Key_A, kNo, "a", true},     {Qt::Key_F6, kCtrl, "", false},
        {Qt::Key_N, kCtrl, "", false},   {Qt::Key_Q, kAlt, "", false},
        {Qt::Key_Tab, kCtrl, "", true},  {Qt::Key_Plus, kPad, "+", true},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers, QString::fromLatin1(c.text));
        event.ignore();
        QApplication::sendEvent(&view, &event);
        EXPECT_EQ(event.isAccepted(), c.taken) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

} // namespace
