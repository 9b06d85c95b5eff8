#pragma once

#include "CommandTarget.h"

#include <QAbstractScrollArea>

class COutlineDoc;

// A read-only view of an outline: its visible items in display order, one
// line each, indented by level, with a check mark where checked. It paints
// only the lines on screen, walking from the top item, so a large outline
// shows at once. The document windows show it where no editing view is
// installed.
class COutlinePreview : public QAbstractScrollArea, public ICommandTarget {
    Q_OBJECT
public:
    COutlinePreview(COutlineDoc& doc, QWidget* parent);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBar();

    COutlineDoc& m_doc;
    int m_visibleCount = -1; // counted once, on first layout
};
