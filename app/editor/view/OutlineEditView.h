#pragma once

#include "EditHost.h"
#include "OutlineEditor.h"
#include "OutlineTextView.h"
#include "QtClipboard.h"

#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QMimeData;

// The outline view that edits: its own keys, typing and input methods, the
// painted caret, the mouse on text, checkboxes and bullets, the context
// menus, and the editing commands (COutlineEditor) with their enabling and
// menu texts. The view is the first link of the program's command chain.
//
// Files by concern: this class's core and the edit host (OutlineEditView.cpp),
// keys (OutlineEditViewKeys.cpp), the mouse and the context menus
// (OutlineEditViewMouse.cpp), commands and their states
// (OutlineEditViewCommands.cpp), the caret's look and input methods
// (OutlineEditViewCaret.cpp).
class COutlineEditView : public COutlineTextView, public IEditHost {
    Q_OBJECT

public:
    explicit COutlineEditView(COutlineDoc& doc, QWidget* parent = nullptr);
    ~COutlineEditView() override;

    COutlineEditor& Editor() { return m_editor; }
    bool Overwrite() const { return m_editor.Overwrite(); }
    // Overwrite off, as after opening.
    void ResetState() { m_editor.ResetState(); }

    // Commands: navigation (kv_nav), editing (kv_edit), the display modes of
    // the outline view, Insert date / time and the Filing Cabinet. True when
    // the id is the view's and it ran (or was refused by its guard).
    bool OnCommand(int id);
    // Whether the view takes the id at all.
    static bool IsEditViewCommand(int id);
    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id) const;
    // A menu text that depends on the state (Undo, Redo), if any.
    std::optional<QString> CommandText(int id) const;
    // The "Ln %d, Col %d" pane.
    QString StatusText() const;

    // The command a key runs while the view has the focus; 0 for none.
    // kEnterKey stands for plain Enter (split the item).
    static constexpr int kEnterKey = -1;
    static int CommandForKey(int key, Qt::KeyboardModifiers modifiers);

    // Pieces the program supplies.
    // The user's Filing Cabinet document (opened when needed), or null.
    using CabinetProvider = std::function<COutlineDoc*()>;
    void SetCabinetProvider(CabinetProvider provider) { m_cabinet = std::move(provider); }
    // Where Paste reads formatted text (RTF, HTML) instead of the system
    // clipboard (tests); null: the system clipboard.
    void SetFormattedSource(const QMimeData* source) { m_formattedSource = source; }
    // Runs a command that is not the view's (Find, Replace) through the program.
    using Forwarder = std::function<bool(int id)>;
    void SetForwarder(Forwarder forward) { m_forward = std::move(forward); }
    // The clipboard the commands use (tests give one in memory).
    void SetClipboard(CKVClipboard* clipboard);

    // The caret's rectangle on the viewport (empty while not shown).
    QRect CaretRect() const;
    bool CaretVisibleNow() const { return m_caretOn; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // IEditHost.
    bool CanEdit() override;
    bool ConfirmDeleteSelectedItems() override;
    void ReportCannotJoin() override;
    void ReportError(const char* text) override;
    void Refused() override;
    bool ReadFormattedText(std::vector<TPasteParagraph>& paragraphs) override;
    void ItemChanged(CTreeNode* item) override;
    void OutlineChanged() override;
    void MarkModified() override;

signals:
    // The caret, the selection, overwrite or the undo history changed: the
    // status panes and the command states are out of date.
    void editStateChanged();
    // A key of the view's map was pressed and runs `id` (kEnterKey for Enter).
    void keyCommand(int id);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void CaretChanged() override;

private:
    // Keys.
    bool HandleKey(QKeyEvent* event);
    void TypeText(const QString& text);
    // Commands.
    bool RunNavigation(int id);
    bool RunEdit(int id);
    void InsertDateTime(bool time);
    void CopyToCabinet(bool cut);
    void AfterEdit();
    // Caret.
    void RestartBlink();
    void BlinkTick();
    void RevealPos(const TEditPos& pos);
    void RevealCaret() { RevealPos(CaretModel().Caret()); }
    int32_t XOf(const TEditPos& pos) const;
    // Mouse.
    TViewport Viewport() const;
    void LeftPress(QMouseEvent* event);
    void RightPress(QMouseEvent* event);
    void AutoScrollTick();
    void ShowContextMenu(QMenu* menu, const QPoint& global, CTreeNode* item);
    QMenu* ItemMenu();
    TEditPos HitPos(const QPoint& point);

    COutlineEditor m_editor;
    CQtClipboard m_systemClipboard;
    CabinetProvider m_cabinet;
    const QMimeData* m_formattedSource = nullptr;
    Forwarder m_forward;

    // Caret look.
    QTimer m_blink;
    bool m_caretOn = false;
    bool m_focused = false;

    // Mouse state (the selection's own state is the caret model's).
    bool m_dragPending = false;
    QPoint m_pressPoint;
    CTreeNode* m_pressItem = nullptr;
    QPoint m_lastMouse;
    QTimer m_autoScroll;
    QMenu* m_ownItemMenu = nullptr;
};
