#pragma once

#include "OutlineDragSource.h"

#include <QPixmap>

class QObject;

// Drags outline data with QDrag: the block and its text, copy and move
// allowed (move unless Ctrl is held), the program's own copy and move
// cursors.
class CQtDropSrc final : public COutlineDropSrc {
public:
    // `source` is the view the drag starts from.
    explicit CQtDropSrc(QObject* source) : m_source(source) {}
    Effect DoDragDrop(kv_gen::CMemBlock block, const std::string& text) override;

    // The cursor shown while a drop would copy, or move.
    static QPixmap DragCursor(bool copy);

private:
    QObject* m_source;
};
