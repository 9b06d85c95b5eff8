#pragma once

#include <QList>
#include <QRect>

#include <optional>
#include <string>

// The main window's placement as the settings keep it ("MainWindow" in
// section "Preferences"): ten decimal numbers separated by commas, in the
// order show command, flags, minimised x, minimised y, maximised x,
// maximised y, normal left, normal right, normal top, normal bottom.
struct SWindowPlacement {
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;

    int showCmd = kShowNormal;
    int flags = 0;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normal; // right and bottom exclusive, as stored

    std::string Format() const;
    // Nothing unless the text is exactly ten integers.
    static std::optional<SWindowPlacement> Parse(const std::string& text);
    // Used only when the normal rectangle is not empty and meets a screen.
    bool IsOnScreen(const QList<QRect>& screens) const;
};
