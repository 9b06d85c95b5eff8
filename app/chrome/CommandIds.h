#pragma once

// Command ids of the program's menus, toolbars and keys. The numbers are
// fixed: settings, scripts and the views' own tables name commands by them.
namespace kv_cmd {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePageSetup = 57605;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintDirect = 57608;
inline constexpr int kFilePrintPreview = 57609;
// The recent files: 57616 + index, four entries.
inline constexpr int kFileMru1 = 57616;
inline constexpr int kRecentFileCount = 4;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;

inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;

inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTileHorz = 57651;
inline constexpr int kWindowTileVert = 57652;
// Not an id of the design's tables: Ctrl+F6, the switch to the next window.
inline constexpr int kWindowNext = 57653;

inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

inline constexpr int kMoveToDesktop = 32772;
inline constexpr int kMoveToHandheld = 32773;
inline constexpr int kPreferences = 32774;
inline constexpr int kEmptyFilingCabinet = 32778;
inline constexpr int kShowFilingCabinet = 32790;
inline constexpr int kCloseAll = 32791;
inline constexpr int kDeleteOutline = 32792;
inline constexpr int kShowOutlineList = 32811;
inline constexpr int kEditCategories = 32829;
inline constexpr int kUsers = 32830;
inline constexpr int kExportWord = 32837;
inline constexpr int kImportWord = 32838;
inline constexpr int kViewOutlining = 32947;
inline constexpr int kViewItem = 32948;
inline constexpr int kViewCheckboxes = 32951;
inline constexpr int kSaveAsTemplate = 32957;
inline constexpr int kImportPalm = 32958;
inline constexpr int kExportPalm = 32959;
inline constexpr int kSaveAll = 32975;
inline constexpr int kHtmlExport = 32993;
inline constexpr int kHtmlSettings = 32994;
// Applies the stored main-window placement and the bar layout taken at the
// last hand-over.
inline constexpr int kRestoreSafeLayout = 109;
} // namespace kv_cmd
