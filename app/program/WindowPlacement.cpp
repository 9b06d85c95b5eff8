/*
 * Converts the main window's placement to and from its ten-number settings text and checks whether
 * a restored placement can be seen. Parse rebuilds the normal rectangle from the stored left,
 * right, top and bottom. Format writes x + width as right and y + height as bottom, so a round
 * trip returns the same rectangle.
 */
#include "WindowPlacement.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

std::string SWindowPlacement::Format() const {
    const int values[10] = {showCmd,         flags,
                            minPosition.x(), minPosition.y(),
                            maxPosition.x(), maxPosition.y(),
                            normal.left(),   normal.x() + normal.width(),
                            normal.top(),    normal.y() + normal.height()};
    std::string text;
    for (int i = 0; i < 10; ++i) {
        if (i != 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

std::optional<SWindowPlacement> SWindowPlacement::Parse(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split(',');
    if (parts.size() != 10)
        return std::nullopt;
    std::vector<int> v;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        v.push_back(value);
    }
    // Widths and heights must not overflow; an inverted rectangle is empty.
    const long long width = static_cast<long long>(v[7]) - v[6];
    const long long height = static_cast<long long>(v[9]) - v[8];
    if (width <= 0 || height <= 0 || width > INT_MAX / 2 || height > INT_MAX / 2)
        return std::nullopt;
    SWindowPlacement p;
    p.showCmd = v[0];
    p.flags = v[1];
    p.minPosition = QPoint(v[2], v[3]);
    p.maxPosition = QPoint(v[4], v[5]);
    p.normal = QRect(v[6], v[8], static_cast<int>(width), static_cast<int>(height));
    return p;
}

bool SWindowPlacement::IsOnScreen(const QList<QRect>& screens) const {
    // An empty rectangle is never shown, whatever screens exist.
    if (normal.isEmpty())
        return false;
    for (const QRect& screen : screens)
        if (screen.intersects(normal))
            return true;
    return false;
}
