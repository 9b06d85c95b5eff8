// The edit view's caret: where it is drawn, its blinking, keeping it in
// sight, the focus rules and what input methods learn about it.
#include "OutlineEditView.h"

#include "OutlineMan.h"

#include "kv_fileio/CodePage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

namespace {

constexpr int kCaretWidth = 2;

// The bytes of a display line of an item, and their count.
int32_t DisplayLineOf(CTreeNode* item, int32_t line, const char*& bytes) {
    bytes = nullptr;
    return item != nullptr ? item->GetItem().Text().GetDisplayLine(line, bytes) : 0;
}

} // namespace

int32_t COutlineEditView::XOf(const TEditPos& pos) const {
    if (pos.item == nullptr)
        return 0;
    return const_cast<COutlineEditView*>(this)->Layout().ColumnX(pos.item, pos.pos.displayLine,
                                                                 pos.pos.col);
}

QRect COutlineEditView::CaretRect() const {
    const CCaretModel& caret = CaretModel();
    if (!IsInitialized() || !m_focused || caret.CaretHidden() || caret.HasSelection() ||
        caret.Caret().item == nullptr)
        return {};
    const int lineHeight = const_cast<COutlineEditView*>(this)->Layout().Metrics().lineHeight;
    const int64_t row = caret.LineOf(caret.Caret()) - TopLine();
    if (row < 0 || row * lineHeight >= viewport()->height())
        return {};
    const int x = XOf(caret.Caret()) - horizontalScrollBar()->value();
    return {x, static_cast<int>(row) * lineHeight, kCaretWidth, lineHeight};
}

void COutlineEditView::paintEvent(QPaintEvent* event) {
    // The selection is painted by the renderer, in the highlight colours
    // while the view has the focus.
    const CCaretModel& model = CaretModel();
    const TEditPos& start = model.SelectionStart();
    const TEditPos& end = model.SelectionEnd();
    Renderer().SetSelection({start.item, start.pos, end.item, end.pos, m_focused});
    COutlineTextView::paintEvent(event);
    if (!m_caretOn)
        return;
    const QRect caret = CaretRect();
    if (caret.isEmpty())
        return;
    QPainter painter(viewport());
    painter.fillRect(caret, Renderer().TextColor());
}

// The caret shows at once after every move, then blinks at the desktop's rate
// (half the flash time on, half off); a flash time of 0 means no blinking.
void COutlineEditView::RestartBlink() {
    m_caretOn = m_focused;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_focused && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    viewport()->update();
}

void COutlineEditView::BlinkTick() {
    m_caretOn = !m_caretOn;
    const QRect caret = CaretRect();
    if (!caret.isEmpty())
        viewport()->update(caret);
}

void COutlineEditView::CaretChanged() {
    RestartBlink();
    if (m_focused)
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText |
                                               Qt::ImCursorPosition);
    emit editStateChanged();
}

void COutlineEditView::RevealPos(const TEditPos& pos) {
    if (pos.item == nullptr || !IsInitialized())
        return;
    const int64_t line = CaretModel().LineOf(pos);
    const int64_t top = TopLine();
    const int rows = VisibleRows();
    if (line < top)
        ScrollToLine(line);
    else if (line >= top + rows)
        ScrollToLine(line - rows + 1);
    QScrollBar* h = horizontalScrollBar();
    const int x = XOf(pos);
    const int width = viewport()->width();
    // A quarter of the view of context on the side the caret went out.
    if (x < h->value())
        h->setValue(std::max(0, x - width / 4));
    else if (x + kCaretWidth > h->value() + width)
        h->setValue(x + kCaretWidth - width + width / 4);
}

void COutlineEditView::focusInEvent(QFocusEvent* event) {
    COutlineTextView::focusInEvent(event);
    m_focused = true;
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this); // after the MDI area's: this one sees keys first
    RestartBlink();
    emit editStateChanged();
}

void COutlineEditView::focusOutEvent(QFocusEvent* event) {
    COutlineTextView::focusOutEvent(event);
    m_focused = false;
    qApp->removeEventFilter(this);
    m_blink.stop();
    m_caretOn = false;
    if (CaretModel().Selecting()) {
        // A mouse selection ends where it is.
        CaretModel().EndMouse();
        m_autoScroll.stop();
        releaseMouse();
    }
    viewport()->update();
}

void COutlineEditView::inputMethodEvent(QInputMethodEvent* event) {
    // Several characters may come at once; each is typed (and refused alone).
    if (!event->commitString().isEmpty())
        TypeText(event->commitString());
    event->accept();
}

QVariant COutlineEditView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const TEditPos& caret = CaretModel().Caret();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        QRect rect = CaretRect();
        if (rect.isEmpty())
            rect = QRect(0, 0, kCaretWidth, const_cast<COutlineEditView*>(this)->Layout().Metrics().lineHeight);
        return rect;
    }
    case Qt::ImFont:
        return const_cast<COutlineEditView*>(this)->Layout().Font().GetFont();
    case Qt::ImSurroundingText: {
        // The caret's display line.
        const char* bytes = nullptr;
        const int32_t length = DisplayLineOf(caret.item, caret.pos.displayLine, bytes);
        if (bytes == nullptr || length <= 0)
            return QString();
        return QString::fromStdU16String(
            kv_gen::Cp1252ToUtf16(std::string_view(bytes, static_cast<size_t>(length))));
    }
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return caret.pos.col;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhNone);
    default:
        return COutlineTextView::inputMethodQuery(query);
    }
}
