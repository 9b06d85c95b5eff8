// The edit view's keys: the key map, keys that Qt would give to others
// (shortcuts, focus chaining, the MDI area's window switching) and typing.
#include "OutlineEditView.h"

#include "EditCommandIds.h"
#include "NavCommands.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Find and replace come from the program's command chain.
constexpr int kFind = 57636;
constexpr int kFindNext = 57640;
constexpr int kFindPrevious = 32866;
constexpr int kReplace = 57641;
// The outline view's display modes.
constexpr int kShowCheckboxes = 32894;
constexpr int kHideCheckedItems = 32896;
constexpr int kShowAll = 32930;

// A movement key: plain, Shift, Ctrl, Ctrl+Shift and Alt forms (0: none).
int Movement(Qt::KeyboardModifiers m, int plain, int shift, int ctrl, int ctrlShift, int alt) {
    if (m == kNone)
        return plain;
    if (m == kShift)
        return shift;
    if (m == kCtrl)
        return ctrl;
    if (m == kCtrlShift)
        return ctrlShift;
    if (m == kAlt)
        return alt;
    return 0;
}

bool IsCtrlTab(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           (key->modifiers() & Qt::ControlModifier);
}

} // namespace

int COutlineEditView::CommandForKey(int key, Qt::KeyboardModifiers modifiers) {
    using namespace kv_nav;
    using namespace kv_edit;
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    const Qt::KeyboardModifiers m =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only the keypad's plus and minus expand and collapse; the main keys type.
    if (keypad && m == kNone && key == Qt::Key_Plus)
        return kExpand;
    if (keypad && m == kNone && key == Qt::Key_Minus)
        return kCollapse;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m == kNone ? kEnterKey : m == kShift ? kLineBreak : m == kCtrl ? kNewItem : 0;
    case Qt::Key_Tab:
        return m == kNone ? kTabIndent : m == kCtrl ? kInsertTab : m == kShift ? kMoveLeft : 0;
    case Qt::Key_Backtab:
        return m == kShift || m == kNone ? kMoveLeft : 0;
    case Qt::Key_Backspace:
        return m == kNone ? kBackspace : m == kCtrl ? kDeleteWordBack : m == kAlt ? kUndo : 0;
    case Qt::Key_Delete:
        return m == kNone ? kDelete : 0;
    case Qt::Key_Insert:
        return m == kNone ? kOverwrite : m == kCtrl ? kv_edit::kCopy : m == kShift ? kPaste : 0;
    case Qt::Key_Left:
        return Movement(m, kLeft, kLeftExtend, kWordLeft, kWordLeftExtend, kMoveLeft);
    case Qt::Key_Right:
        return Movement(m, kRight, kRightExtend, kWordRight, kWordRightExtend, kMoveRight);
    case Qt::Key_Up:
        return Movement(m, kUp, kUpExtend, kScrollLineUp, 0, kMoveUp);
    case Qt::Key_Down:
        return Movement(m, kDown, kDownExtend, kScrollLineDown, 0, kMoveDown);
    case Qt::Key_Home:
        return Movement(m, kHome, kHomeExtend, kTop, kTopExtend, 0);
    case Qt::Key_End:
        return Movement(m, kEnd, kEndExtend, kBottom, kBottomExtend, 0);
    case Qt::Key_PageUp:
        return Movement(m, kPageUp, kPageUpExtend, 0, 0, 0);
    case Qt::Key_PageDown:
        return Movement(m, kPageDown, kPageDownExtend, 0, 0, 0);
    case Qt::Key_F3:
        return m == kNone ? kFindNext : m == kShift ? kFindPrevious : 0;
    default:
        break;
    }
    if (m == kCtrl) {
        switch (key) {
        case Qt::Key_X: return kCut;
        case Qt::Key_C: return kv_edit::kCopy;
        case Qt::Key_V: return kPaste;
        case Qt::Key_Z: return kUndo;
        case Qt::Key_Y: return kRedo;
        case Qt::Key_A: return kSelectAll;
        case Qt::Key_F: return kFind;
        case Qt::Key_H: return kReplace;
        default: return 0;
        }
    }
    if (m == kCtrlShift) {
        switch (key) {
        case Qt::Key_C: return kCopyItem;
        case Qt::Key_X: return kCutItem;
        case Qt::Key_V: return kPasteItem;
        default: return 0;
        }
    }
    if (m == kAlt) {
        switch (key) {
        case Qt::Key_S: return kShowCheckboxes;
        case Qt::Key_H: return kHideCheckedItems;
        case Qt::Key_A: return kShowAll;
        default: return 0;
        }
    }
    return 0;
}

namespace {

// Text a key types: printable, without Ctrl or Alt (AltGr arrives as
// Ctrl+Alt on some systems and types).
bool IsTyping(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    const Qt::KeyboardModifiers m = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return m == Qt::NoModifier || m == (Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

bool COutlineEditView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The view's own keys and typed text win over menu shortcuts and
        // mnemonics (Alt+S, Alt+H, Alt+A) while the view has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (CommandForKey(key->key(), key->modifiers()) != 0 || IsTyping(key)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        // Tab and Shift+Tab indent and outdent here instead of moving the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return COutlineTextView::event(event);
}

bool COutlineEditView::focusNextPrevChild(bool) {
    return false;
}

// A window-switching MDI area watches every key of the application for
// Ctrl+Tab; while the view has the focus it gets Ctrl+Tab (a tab character)
// first. Ctrl+F6 stays the switch key.
bool COutlineEditView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCtrlTab(key)) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            return true;
        }
    }
    return COutlineTextView::eventFilter(watched, event);
}

void COutlineEditView::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event))
        event->accept();
    else
        event->ignore();
}

bool COutlineEditView::HandleKey(QKeyEvent* event) {
    const int id = CommandForKey(event->key(), event->modifiers());
    if (id != 0)
        emit keyCommand(id);
    if (id == kEnterKey || id == kv_edit::kLineBreak) {
        // Not while the mouse is selecting.
        if (QApplication::mouseButtons() == Qt::NoButton) {
            if (id == kEnterKey)
                m_editor.Enter();
            else
                m_editor.OnCommand(id);
            AfterEdit();
        }
        return true;
    }
    if (id != 0) {
        if (!OnCommand(id) && m_forward)
            m_forward(id);
        return true;
    }
    if (IsTyping(event)) {
        TypeText(event->text());
        return true;
    }
    return false;
}

void COutlineEditView::TypeText(const QString& text) {
    if (!IsInitialized() || QApplication::mouseButtons() != Qt::NoButton)
        return;
    m_editor.TypeUnicode(text.toStdU16String());
    AfterEdit();
}
