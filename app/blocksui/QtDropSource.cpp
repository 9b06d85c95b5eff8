/*
 * Runs an outline drag with QDrag. The block and its text go into one QMimeData, copy and move are
 * offered with move as the default, and Qt's result maps back to the program's drop effect.
 * DragCursor draws the two cursors in code rather than loading them.
 */
#include "QtDropSource.h"

#include "OutlineMime.h"

#include <QDrag>
#include <QPainter>
#include <QPolygon>

COutlineDropSrc::Effect CQtDropSrc::DoDragDrop(kv_gen::CMemBlock block, const std::string& text) {
    if (m_source == nullptr || block.IsNull())
        return kDropNone;
    // The drag takes the data; it is deleted once its loop has ended.
    auto* drag = new QDrag(m_source);
    drag->setMimeData(NewOutlineMime(block, text).release());
    drag->setDragCursor(DragCursor(true), Qt::CopyAction);
    drag->setDragCursor(DragCursor(false), Qt::MoveAction);
    // exec blocks until the drop ends; any result other than copy or move, such as an ignored
    // drop, reports kDropNone.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    switch (action) {
    case Qt::CopyAction:
        return kDropCopy;
    case Qt::MoveAction:
        return kDropMove;
    default:
        return kDropNone;
    }
}

QPixmap CQtDropSrc::DragCursor(bool copy) {
    // An arrow with a small sheet at its foot; a plus on the sheet for copy.
    QPixmap pixmap(32, 32);
    // The transparent fill leaves only the drawn arrow and sheet visible.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17),
                          QPoint(9, 16), QPoint(6, 10), QPoint(11, 10)});
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(10, 18, 11, 9);
    p.drawLine(12, 21, 19, 21);
    p.drawLine(12, 24, 17, 24);
    if (copy) {
        p.setBrush(Qt::white);
        p.drawRect(19, 24, 8, 8);
        p.drawLine(21, 28, 25, 28);
        p.drawLine(23, 26, 23, 30);
    }
    return pixmap;
}
