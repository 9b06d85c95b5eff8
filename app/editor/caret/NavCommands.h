#pragma once

// Ids of the navigation commands of the outline view's keys. The Shift form
// extends the selection; the plain form collapses it first.
namespace kv_nav {
inline constexpr int kLeft = 32872, kLeftExtend = 32874;
inline constexpr int kRight = 32880, kRightExtend = 32882;
inline constexpr int kUp = 32886, kUpExtend = 32888;
inline constexpr int kDown = 32859, kDownExtend = 32861;
inline constexpr int kWordLeft = 32873, kWordLeftExtend = 32875;
inline constexpr int kWordRight = 32881, kWordRightExtend = 32883;
inline constexpr int kHome = 32867, kHomeExtend = 32869;
inline constexpr int kEnd = 32862, kEndExtend = 32864;
inline constexpr int kTop = 32868, kTopExtend = 32870;       // Ctrl+Home
inline constexpr int kBottom = 32863, kBottomExtend = 32865; // Ctrl+End
inline constexpr int kPageUp = 32878, kPageUpExtend = 32879;
inline constexpr int kPageDown = 32876, kPageDownExtend = 32877;
inline constexpr int kScrollLineUp = 32887;   // Ctrl+Up
inline constexpr int kScrollLineDown = 32860; // Ctrl+Down
inline constexpr int kSelectAll = 57642;
inline constexpr int kCopy = 57634;
// The status-bar pane "Ln %d, Col %d".
inline constexpr int kPanePosition = 37903;
} // namespace kv_nav
