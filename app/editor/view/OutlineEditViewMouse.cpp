// The edit view's mouse: checkboxes, bullets, selection with the mouse and
// its auto-scroll, double clicks and the context menus. The selection rules
// live in CCaretModel; here are only hit codes, the timer, the drag
// threshold, scrolling and repaints.
#include "OutlineEditView.h"

#include "EditCommandIds.h"
#include "OutlineDoc.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>

namespace {

// A press on a bullet turns into a drag only past this many pixels.
constexpr int kDragThreshold = 5;

} // namespace

TEditPos COutlineEditView::HitPos(const QPoint& point) {
    const int32_t x = point.x() + horizontalScrollBar()->value();
    const THitResult hit = Layout().HitTest(Top(), x, point.y());
    if (hit.code == kHitText && hit.item != nullptr)
        return {hit.item, DisplayPos{hit.col, hit.displayLine}};
    return CaretModel().PointToPos(Viewport(), x, point.y());
}

void COutlineEditView::mousePressEvent(QMouseEvent* event) {
    if (!IsInitialized())
        return;
    setFocus(Qt::MouseFocusReason);
    m_lastMouse = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        LeftPress(event);
    else if (event->button() == Qt::RightButton)
        RightPress(event);
    event->accept();
}

void COutlineEditView::LeftPress(QMouseEvent* event) {
    CCaretModel& caret = CaretModel();
    caret.SetCaretHidden(true);
    const QPoint point = event->position().toPoint();
    const THitResult hit =
        Layout().HitTest(Top(), point.x() + horizontalScrollBar()->value(), point.y());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    bool inMultiSelection = false;
    if (hit.code == kHitText && caret.IsMultiItem()) {
        const int64_t line = Layout().PosToLine({hit.item, hit.displayLine});
        inMultiSelection = line >= caret.LineOf(caret.SelectionStart()) &&
                           line <= caret.LineOf(caret.SelectionEnd());
    }
    switch (hit.code) {
    case kHitBullet:
        // Pressed, not yet toggled: a release without a move toggles, a move
        // past the threshold would drag the item.
        m_dragPending = true;
        m_pressPoint = point;
        m_pressItem = hit.item;
        break;
    case kHitCheckbox:
        if (hit.item != nullptr && m_editor.ToggleCheckAt(hit.item))
            AfterEdit();
        else
            CaretChanged();
        return;
    case kHitNote:
    case kHitDrawing:
        // The note dialog and the drawing viewer open from here once the
        // outline command view provides them; until then the marker does
        // nothing on a left click.
        break;
    case kHitText:
        if (inMultiSelection) {
            m_dragPending = true;
            m_pressPoint = point;
            m_pressItem = nullptr;
            break;
        }
        if (caret.MouseDown({hit.item, DisplayPos{hit.col, hit.displayLine}}, hit.inText, shift,
                            ctrl) == CCaretModel::EMouseDown::kSelecting)
            m_autoScroll.start();
        break;
    default:
        caret.ClickElsewhere(HitPos(point));
        break;
    }
    CaretChanged();
}

void COutlineEditView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    m_lastMouse = point;
    CCaretModel& caret = CaretModel();
    if (m_dragPending) {
        if (std::abs(point.x() - m_pressPoint.x()) > kDragThreshold ||
            std::abs(point.y() - m_pressPoint.y()) > kDragThreshold) {
            // Past the threshold the press becomes an item drag, which this
            // view does not start yet; the release then toggles nothing.
            m_dragPending = false;
        }
        return;
    }
    // Without a running selection the move only forgets a click in the
    // selection; the position is then not needed.
    if (!caret.MouseMove(caret.Selecting() ? HitPos(point) : caret.Caret()))
        return;
    RevealCaret();
    CaretChanged();
}

void COutlineEditView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    CCaretModel& caret = CaretModel();
    const QPoint point = event->position().toPoint();
    if (m_dragPending) {
        m_dragPending = false;
        const THitResult hit =
            Layout().HitTest(Top(), point.x() + horizontalScrollBar()->value(), point.y());
        if (hit.code == kHitBullet && hit.item != nullptr) {
            m_editor.ToggleExpandAt(hit.item);
            SetShowAll();
            AfterEdit();
            return;
        }
        // A press in a multi-item selection that never dragged: the caret
        // goes to the click.
        caret.SetCaret(HitPos(point));
        caret.CollapseToCaret();
    }
    caret.MouseUp();
    m_autoScroll.stop();
    CaretChanged();
}

void COutlineEditView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !IsInitialized() || CaretModel().Selecting())
        return;
    const QPoint point = event->position().toPoint();
    const THitResult hit =
        Layout().HitTest(Top(), point.x() + horizontalScrollBar()->value(), point.y());
    if (hit.code != kHitText || hit.item == nullptr) {
        // Bullets and checkboxes take the second click as another press.
        mousePressEvent(event);
        return;
    }
    CaretModel().DoubleClick({hit.item, DisplayPos{hit.col, hit.displayLine}});
    CaretChanged();
}

void COutlineEditView::AutoScrollTick() {
    CCaretModel& caret = CaretModel();
    if (!caret.Selecting()) {
        m_autoScroll.stop();
        return;
    }
    TViewport view = Viewport();
    const TLinePos before = Top();
    if (!caret.AutoScroll(view, m_lastMouse.x() + horizontalScrollBar()->value(), m_lastMouse.y()))
        return;
    if (!(view.top == before))
        ScrollToLine(Layout().PosToLine(view.top));
    CaretChanged();
}

void COutlineEditView::RightPress(QMouseEvent* event) {
    if (Document().IsReadOnly())
        return;
    const QPoint point = event->position().toPoint();
    const THitResult hit =
        Layout().HitTest(Top(), point.x() + horizontalScrollBar()->value(), point.y());
    const QPoint global = event->globalPosition().toPoint();
    if (hit.code == kHitText && hit.item != nullptr) {
        CCaretModel& caret = CaretModel();
        caret.SetCaret({hit.item, DisplayPos{hit.col, hit.displayLine}});
        caret.CollapseToCaret();
        ShowContextMenu(ItemMenu(), global, hit.item);
    } else if (hit.code == kHitNote || hit.code == kHitDrawing) {
        // Edit and delete of notes and drawings come with the outline
        // command view; the menus show what they will offer, disabled.
        QMenu menu(this);
        const bool note = hit.code == kHitNote;
        menu.addAction(note ? "Edit note" : "Edit drawing")->setEnabled(false);
        menu.addAction(note ? "Delete note" : "Delete drawing")->setEnabled(false);
        ShowContextMenu(&menu, global, hit.item);
    }
}

void COutlineEditView::ShowContextMenu(QMenu* menu, const QPoint& global, CTreeNode* item) {
    if (menu == nullptr)
        return;
    CCaretModel& caret = CaretModel();
    m_editor.SetMenuItem(item);
    caret.SetCaretHidden(true);
    CaretChanged();
    menu->exec(global);
    m_editor.SetMenuItem(nullptr);
    caret.SetCaretHidden(caret.HasSelection());
    CaretChanged();
}

// The Item menu: the program's own when the view sits in its window (its
// actions go through the command chain), else one of the view's making.
QMenu* COutlineEditView::ItemMenu() {
    if (window() != this)
        if (auto* menu = window()->findChild<QMenu*>(QStringLiteral("menuItem")))
            return menu;
    if (m_ownItemMenu != nullptr)
        return m_ownItemMenu;
    m_ownItemMenu = new QMenu(this);
    m_ownItemMenu->setObjectName(QStringLiteral("viewItemMenu"));
    const std::pair<int, const char*> entries[] = {
        {kv_edit::kNewItem, "&New Item\tCtrl+Enter"},
        {kv_edit::kDeleteItem, "&Delete Item"},
        {0, nullptr},
        {kv_edit::kMoveRight, "Move &Right\tTab"},
        {kv_edit::kMoveLeft, "Move &Left\tShift+Tab"},
        {kv_edit::kMoveUp, "Move &Up\tAlt+Up"},
        {kv_edit::kMoveDown, "Move Do&wn\tAlt+Down"},
        {kv_edit::kExpand, "&Expand\tNum +"},
        {kv_edit::kCollapse, "&Collapse\tNum -"},
        {0, nullptr},
        {kv_edit::kInsertDate, "Insert D&ate"},
        {kv_edit::kInsertTime, "Insert &Time"},
        {0, nullptr},
        {kv_edit::kCutToCabinet, "Cut to &Filing Cabinet"},
        {kv_edit::kCopyToCabinet, "C&opy to Filing Cabinet"},
    };
    for (const auto& [id, text] : entries) {
        if (id == 0) {
            m_ownItemMenu->addSeparator();
            continue;
        }
        const int command = id;
        QAction* action = m_ownItemMenu->addAction(QString::fromLatin1(text));
        action->setData(command);
        action->setObjectName(QStringLiteral("cmd_%1").arg(command));
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    connect(m_ownItemMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_ownItemMenu->actions())
            if (!action->isSeparator())
                action->setEnabled(IsCommandEnabled(action->data().toInt()));
    });
    return m_ownItemMenu;
}
