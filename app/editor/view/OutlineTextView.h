#pragma once

#include "CaretModel.h"
#include "OutlineLayout.h"
#include "OutlineRenderer.h"
#include "QtTextMeasurer.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>
#include <unordered_set>

class COutlineDoc;
class COutlineMan;

// Command ids the view handles.
enum EOutlineViewCommand : int {
    kCmdFont = 32789,
    kCmdShowCheckboxes = 32894,
    kCmdHideCheckboxes = 32895,
    kCmdHideCheckedItems = 32896,
    kCmdShowHeading1 = 32921, // .. 32929 "Show Heading 9"
    kCmdShowAll = 32930,
    kCmdSortAllAscending = 32987,
    kCmdSortAllDescending = 32988,
    kCmdSortCurrentAscending = 32989,
    kCmdSortCurrentDescending = 32990,
};

// One open outline as a custom-drawn list of items, scrolled in display
// lines. This class shows the outline and keeps the caret and selection
// (CCaretModel) in step with the layout; COutlineEditView adds the keys,
// the mouse and editing. The layout, index and wrapping live in
// COutlineLayout; painting in COutlineRenderer; this class keeps scrolling,
// modes and commands.
class COutlineTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit COutlineTextView(COutlineDoc& doc, QWidget* parent = nullptr);
    ~COutlineTextView() override;

    COutlineDoc& Document() const { return m_doc; }
    COutlineMan& Outline() const;
    COutlineLayout& Layout() { return m_layout; }
    COutlineRenderer& Renderer() { return m_renderer; }

    // Commands: true when the id is one of the view's and it ran.
    bool OnCommand(int id);
    // Radio state of a command (modes and heading levels).
    bool IsCommandChecked(int id) const;
    // The font command after its dialog: a changed font relays out, a
    // changed colour repaints; both are stored in the outline.
    void SetOutlineFont(const QFont& font, QRgb color);
    QFont OutlineFont() const { return m_layout.Font().GetFont(); }
    // Asks for a font with the font dialog (the font command).
    void ChooseFont();

    // Writes the caret line, top line, checkbox mode and heading mode into
    // the outline's private header; the document window calls it before a save.
    void SaveViewState();

    int CheckboxMode() const { return m_checkboxMode; }
    int HeadingLevel() const { return m_headingLevel; }
    bool ShowAll() const { return m_showAll; }
    // Expanding or collapsing a single item leaves every heading level
    // unchecked; the editing commands call this.
    void SetShowAll() { m_showAll = true; }

    // Positions.
    TLinePos Top() const { return m_top; }
    // The caret's item and display line (column left out).
    TLinePos Caret() const {
        const TEditPos& c = m_caretModel.Caret();
        return {c.item, c.pos.displayLine};
    }
    int64_t TopLine() const { return m_layout.PosToLine(m_top); }
    int64_t CaretLine() const { return m_layout.PosToLine(Caret()); }
    // Caret (column 0 of the line) and anchor there, the selection empty.
    void SetCaret(TLinePos caret);
    CCaretModel& CaretModel() { return m_caretModel; }
    const CCaretModel& CaretModel() const { return m_caretModel; }
    bool IsInitialized() const { return m_initialized; }
    // Scrolling in display lines.
    void ScrollToLine(int64_t line);
    void ScrollByLines(int64_t delta);
    void PageDown();
    void PageUp();
    void ScrollToEnd();
    // Whole display lines that fit the view.
    int VisibleRows() const;

    // After a change the manager did not announce (expand, collapse, move,
    // indent): the index takes the item's subtree from the tree again, and
    // the view relays out.
    void ItemChanged(CTreeNode* item);
    // After a change to the whole outline.
    void OutlineChanged();
    // Scroll bars and the repaint after a layout change.
    void UpdateScrollBars();
    // Runs the idle pass to its end (tests and benchmarks).
    void FinishIdleLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The caret or selection changed place or look (the edit view repaints
    // and moves its caret).
    virtual void CaretChanged() {}
    // Keeps top and caret on visible items after the visible set changed;
    // makes an item (recorded for undo as "Create node") when none is left.
    void SettleAfterVisibilityChange();
    void MarkModified();
    // Sets the layout's width keeping caret and selection on their text.
    void ApplyClientWidth();

private:
    static void NotifyThunk(void* context, int code, uintptr_t argument);
    void OnNotify(int code, uintptr_t argument);
    void InitialUpdate();
    void ApplyStoredPositions();
    void ReadViewState();
    TNumberingTable ReadNumbering();
    void ApplyCheckboxMode(int mode);
    void SetCheckboxMode(int command);
    void ShowHeadings(int level);
    void Sort(bool current, bool ascending);
    CTreeNode* CreateItemInGroup();
    void SyncScrollValue();
    void StartIdle();
    void IdleTick();
    void ProcessPending();

    COutlineDoc& m_doc;
    CQtTextMeasurer m_device;
    COutlineLayout m_layout;
    COutlineRenderer m_renderer;
    TLinePos m_top;
    CCaretModel m_caretModel{m_layout};
    int m_checkboxMode = kCmdShowCheckboxes;
    int m_headingLevel = 9;
    bool m_showAll = true;
    bool m_initialized = false;
    // The stored caret and top lines, placed again once the view has its
    // width (the first show).
    int64_t m_storedCaretLine = 0;
    int64_t m_storedTopLine = 0;
    bool m_shown = false;
    bool m_syncingScroll = false;
    // Wheel deltas not yet worth a whole line (eighths of a degree times
    // the lines per notch), so a touchpad's small steps add up.
    int m_wheelRemainder = 0;
    int m_wheelRemainderX = 0;
    QTimer m_idleTimer;
    // Items whose check state was about to change: their subtree is taken
    // from the tree again once the change is done.
    std::unordered_set<CTreeNode*> m_pending;
    QTimer m_pendingTimer;
};
