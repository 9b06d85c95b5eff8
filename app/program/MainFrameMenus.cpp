// The main window's menus, toolbars, status bar and its own commands.
#include "ChildFrame.h"
#include "CommandIds.h"
#include "FramePreferencesHost.h"
#include "MainFrame.h"
#include "VorlathApp.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// One menu entry: an id with its text (a tab, then the key shown), and the
// key the action itself takes. Keys the outline view handles itself are
// only shown, never taken here. Id 0 is a separator.
struct SMenuEntry {
    int id;
    const char* text;
    // Used only when ownKey is null. UnknownKey gives an empty sequence, so no shortcut is bound
    // and the key after the tab stays in the text, only shown.
    QKeySequence::StandardKey key = QKeySequence::UnknownKey;
    // A key string that takes the place of `key`. Next Window uses it, with Ctrl+F6.
    const char* ownKey = nullptr;
};

// One top-level menu: its title with mnemonic, the object name it is given, and its entries in
// display order.
struct SMenu {
    const char* title;
    const char* objectName;
    std::vector<SMenuEntry> entries;
};

using namespace kv_cmd;

// The status panes' ids, answered by the outline view.
constexpr int kPanePosition = 37903;
constexpr int kPaneOverwrite = 59140;

// Built on the first call and kept for the program's life. BuildToolBars later asks the router for
// actions with some of these same ids.
const std::vector<SMenu>& MenuTable() {
    static const std::vector<SMenu> menus = {
        {"&File",
         "menuFile",
         {{kFileNew, "&New\tCtrl+N", QKeySequence::New},
          {kFileOpen, "&Open...\tCtrl+O", QKeySequence::Open},
          {kFileClose, "&Close"},
          {kCloseAll, "Close A&ll"},
          {0, ""},
          {kFileSave, "&Save\tCtrl+S", QKeySequence::Save},
          {kFileSaveAs, "Save &As..."},
          {kSaveAsTemplate, "Save As &Template..."},
          {kSaveAll, "Sa&ve All"},
          {0, ""},
          {kImportWord, "&Import MS Word Document..."},
          {kExportWord, "&Export to MS Word..."},
          {kImportPalm, "Import Palm OS file..."},
          {kExportPalm, "Export to Palm OS..."},
          {kHtmlExport, "Export to &HTML..."},
          {0, ""},
          {kFilePageSetup, "Page Set&up..."},
          {kFilePrintPreview, "Print Pre&view"},
          {kFilePrint, "&Print...\tCtrl+P", QKeySequence::Print},
          {0, ""},
          {kFileMru1, "Recent File"},
          {kFileMru1 + 1, "Recent File"},
          {kFileMru1 + 2, "Recent File"},
          {kFileMru1 + 3, "Recent File"},
          {0, ""},
          {kAppExit, "E&xit"}}},
        {"&Edit",
         "menuEdit",
         {{kEditUndo, "&Undo\tCtrl+Z"},
          {kEditRedo, "&Redo\tCtrl+Y"},
          {0, ""},
          {kEditCut, "Cu&t\tCtrl+X"},
          {kEditCopy, "&Copy\tCtrl+C"},
          {kEditPaste, "&Paste\tCtrl+V"},
          {0, ""},
          {32963, "Cut &Item\tCtrl+Shift+X"},
          {32961, "Cop&y Item\tCtrl+Shift+C"},
          {32964, "Paste Ite&m\tCtrl+Shift+V"},
          {0, ""},
          {57642, "Select &All\tCtrl+A"},
          {57636, "&Find...\tCtrl+F"},
          {57640, "Find &Next\tF3"},
          {57641, "R&eplace...\tCtrl+H"}}},
        {"&View",
         "menuView",
         {{kViewToolbar, "Stan&dard"},
          {kViewOutlining, "&Outlining"},
          {kViewItem, "&Item"},
          {kViewCheckboxes, "&Checkboxes"},
          {kViewStatusBar, "&Status Bar"},
          {kShowOutlineList, "Outline &List"},
          {0, ""},
          {32894, "Show Chec&kboxes\tAlt+S"},
          {32895, "Hide Checkbo&xes"},
          {32896, "&Hide Checked Items\tAlt+H"},
          {32921, "Show Heading &1"},
          {32922, "Show Heading &2"},
          {32923, "Show Heading &3"},
          {32924, "Show Heading &4"},
          {32925, "Show Heading &5"},
          {32926, "Show Heading &6"},
          {32927, "Show Heading &7"},
          {32928, "Show Heading &8"},
          {32929, "Show Heading &9"},
          {32930, "Show &All\tAlt+A"},
          {0, ""},
          {32789, "&Font..."},
          {32991, "Line &Numbers..."}}},
        {"&Item",
         "menuItem",
         {{32786, "&New Item\tCtrl+Enter"},
          {32806, "&Delete Item"},
          {0, ""},
          {32780, "Move &Right\tTab"},
          {32779, "Move &Left\tShift+Tab"},
          {32781, "Move &Up\tAlt+Up"},
          {32782, "Move Do&wn\tAlt+Down"},
          {32784, "&Expand\tNum +"},
          {32783, "&Collapse\tNum -"},
          {0, ""},
          {32787, "Attach &Note"},
          {32839, "Attach Dra&wing"},
          {32982, "Insert D&ate"},
          {32983, "Insert &Time"},
          {0, ""},
          {32807, "Cut to &Filing Cabinet"},
          {32808, "C&opy to Filing Cabinet"},
          {32987, "Sort All Ascending"},
          {32988, "Sort All Descending"},
          {32989, "Sort Current Ascending"},
          {32990, "Sort Current Descending"},
          {0, ""},
          {32777, "Delete C&hecked Items"},
          {32952, "Unchec&k All Checked Items"}}},
        {"&Tools",
         "menuTools",
         {{kShowFilingCabinet, "Show &Filing Cabinet"},
          {kEmptyFilingCabinet, "&Empty Filing Cabinet"},
          {0, ""},
          {kMoveToDesktop, "Move to &Desktop Outlines"},
          {kMoveToHandheld, "Move to &Handheld Outlines"},
          {kDeleteOutline, "De&lete Outline"},
          {0, ""},
          {kEditCategories, "Edit &Categories..."},
          {kUsers, "&Users..."},
          {kHtmlSettings, "HTML Export &Settings..."},
          {kPreferences, "&Preferences..."}}},
        {"&Window",
         "menuWindow",
         {{kWindowCascade, "&Cascade"},
          {kWindowTileHorz, "Tile &Horizontally"},
          {kWindowTileVert, "Tile &Vertically"},
          {kWindowArrange, "&Arrange Icons"},
          {kWindowNext, "&Next Window\tCtrl+F6", QKeySequence::UnknownKey, "Ctrl+F6"}}},
        {"&Help", "menuHelp", {{kAppAbout, "&About Kelvora..."}}},
    };
    return menus;
}

// One toolbar: its title, the object name used by ToolBar, SetBarVisible and the View toggles, and
// its buttons. Each button's icon name becomes part of a resource path.
struct SToolBar {
    const char* title;
    const char* objectName;
    std::vector<std::pair<int, const char*>> buttons; // id, icon
};

// Built on the first call and kept. OnCommand and OnUpdateCommand look bars up by these object
// names, so renaming one breaks its View toggle.
const std::vector<SToolBar>& ToolBarTable() {
    static const std::vector<SToolBar> bars = {
        {"Standard",
         "Standard",
         {{kFileNew, "new"},
          {kFileOpen, "open"},
          {kFileSave, "save"},
          {kSaveAll, "saveall"},
          {0, nullptr},
          {kEditCut, "cut"},
          {kEditCopy, "copy"},
          {kEditPaste, "paste"},
          {0, nullptr},
          {kFilePrint, "print"}}},
        {"Outlining",
         "Outlining",
         {{32779, "left"}, {32780, "right"}, {32781, "up"}, {32782, "down"}}},
        {"Edit outline", "Item", {{32786, "newitem"}, {32806, "delitem"}}},
        {"Checkboxes",
         "Checkboxes",
         {{32894, "checkshow"}, {32895, "checkhide"}, {32896, "checkedhide"}}},
    };
    return bars;
}

} // namespace

// Adds the menus in table order. Each entry's action comes from the router with the id, so the
// command chain decides what the entry does.
void CMainFrame::BuildMenus() {
    for (const SMenu& table : MenuTable()) {
        QMenu* menu = menuBar()->addMenu(table.title);
        menu->setObjectName(table.objectName);
        for (const SMenuEntry& entry : table.entries) {
            if (entry.id == 0) {
                menu->addSeparator();
                continue;
            }
            // For example, "&Save\tCtrl+S" with the standard Save key becomes "&Save" bound to
            // that key. "&Undo\tCtrl+Z" has no key, so its text keeps the tab and the shortcut is
            // only displayed.
            QKeySequence key =
                entry.ownKey != nullptr ? QKeySequence(entry.ownKey) : QKeySequence(entry.key);
            QString text = entry.text;
            // A key the action takes is shown by Qt itself.
            if (!key.isEmpty())
                text = text.section('\t', 0, 0);
            QAction* action = m_router.AddAction(entry.id, text, key);
            menu->addAction(action);
        }
        m_router.WatchMenu(menu);
        // Only the Window menu gets the list of open windows. It is rebuilt each time just before
        // the menu shows, because windows open and close between showings.
        if (QString(table.objectName) == "menuWindow") {
            m_windowMenu = menu;
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateWindowMenu(menu); });
        }
    }
}

// Each button asks the router for its id's action, with the id number as text. The icon is set
// only when the action has none yet. For example, "saveall" loads the resource tb_saveall.png.
void CMainFrame::BuildToolBars() {
    for (const SToolBar& table : ToolBarTable()) {
        QToolBar* bar = addToolBar(table.title);
        bar->setObjectName(table.objectName);
        bar->setIconSize(QSize(16, 16));
        for (const auto& [id, icon] : table.buttons) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = m_router.AddAction(id, QString::number(id));
            if (icon != nullptr && action->icon().isNull())
                action->setIcon(QIcon(QStringLiteral(":/kelvora/tb_%1.png").arg(icon)));
            bar->addAction(action);
        }
    }
}

// Adds three permanent panes right of the message area: info, position and overwrite.
// UpdateStatusPanes fills the last two.
void CMainFrame::BuildStatusBar() {
    statusBar()->setObjectName("statusBar");
    m_statusInfo = new QLabel(statusBar());
    m_statusInfo->setObjectName("statusInfo");
    statusBar()->addPermanentWidget(m_statusInfo);
    m_statusPosition = new QLabel(statusBar());
    m_statusPosition->setObjectName("statusPosition");
    statusBar()->addPermanentWidget(m_statusPosition);
    // Greyed out unless the view types over its text.
    m_statusOverwrite = new QLabel("OVR", statusBar());
    m_statusOverwrite->setObjectName("statusOverwrite");
    m_statusOverwrite->setEnabled(false);
    statusBar()->addPermanentWidget(m_statusOverwrite);
    statusBar()->showMessage("Ready");
}

void CMainFrame::UpdateStatusPanes() {
    // Guards against being called before BuildStatusBar has made the labels. The overwrite label
    // is made in the same call, so one check covers both.
    if (m_statusPosition == nullptr)
        return;
    // The position text is shown only when the chain enables the pane and supplies text. Otherwise
    // the pane is emptied.
    const SCommandState position = m_router.Query(kPanePosition);
    m_statusPosition->setText(position.enabled && position.text ? *position.text : QString());
    m_statusOverwrite->setEnabled(m_router.Query(kPaneOverwrite).enabled);
}

// Removes the entries added last time, found by the windowEntry property; the fixed Window
// commands never carry it, so they stay. Then it adds a separator and one checkable entry per
// document window, with the active window checked.
void CMainFrame::UpdateWindowMenu(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->property("windowEntry").toBool())
            delete action;
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (!windows.isEmpty()) {
        QAction* separator = menu->addSeparator();
        separator->setProperty("windowEntry", true);
    }
    // Numbers start at 1 and serve as mnemonics, so the third window reads "&3" followed by its
    // title.
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        QAction* action =
            menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
        action->setProperty("windowEntry", true);
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
        // Each entry captures its own window pointer, so choosing it activates that window, not
        // whichever one holds that position.
        connect(action, &QAction::triggered, this,
                [this, window] { m_mdi->setActiveSubWindow(window); });
    }
}

// A name with no toolbar is ignored.
void CMainFrame::SetBarVisible(const QString& objectName, bool visible) {
    if (QToolBar* bar = ToolBar(objectName))
        bar->setVisible(visible);
}

// Handles only the main window's own commands and returns false for any other id.
bool CMainFrame::OnCommand(int id) {
    switch (id) {
    case kPreferences:
        // Without a user list the command does nothing but still counts as handled. Captions are
        // refreshed after the dialog so they match whatever it changed.
        if (CUserList* users = m_app.Users()) {
            CFramePreferencesHost host(*this, m_app);
            RunPreferencesCommand(m_app.Preferences(), *users, host);
            UpdateCaptions();
        }
        return true;
    case kSaveAll:
        SaveAllModified();
        return true;
    case kWindowCascade:
        m_mdi->cascadeSubWindows();
        return true;
    case kWindowTileHorz:
    // Arrange Icons tiles, the same as Tile Horizontally.
    case kWindowArrange:
        m_mdi->tileSubWindows();
        return true;
    case kWindowTileVert: {
        // Side by side, full height.
        const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
        if (windows.isEmpty())
            return true;
        const QRect area = m_mdi->viewport()->rect();
        // Integer division: three windows in a 1000-pixel viewport get 333 pixels each, leaving
        // the last pixel column uncovered.
        const int width = area.width() / static_cast<int>(windows.size());
        int x = 0;
        for (QMdiSubWindow* window : windows) {
            // showNormal comes first so a maximized or minimized window takes the new geometry.
            window->showNormal();
            window->setGeometry(x, 0, width, area.height());
            x += width;
        }
        return true;
    }
    case kWindowNext:
        m_mdi->activateNextSubWindow();
        return true;
    case kViewToolbar:
        // isVisibleTo(this) reads the bar's own state, so the toggle is right even while the main
        // window itself is hidden.
        SetBarVisible("Standard", !ToolBar("Standard")->isVisibleTo(this));
        return true;
    case kViewOutlining:
        SetBarVisible("Outlining", !ToolBar("Outlining")->isVisibleTo(this));
        return true;
    case kViewItem:
        SetBarVisible("Item", !ToolBar("Item")->isVisibleTo(this));
        return true;
    case kViewCheckboxes:
        SetBarVisible("Checkboxes", !ToolBar("Checkboxes")->isVisibleTo(this));
        return true;
    case kViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        return true;
    // Reapplies the stored placement, then the bar layout saved under the hand-over key.
    case kRestoreSafeLayout:
        ApplyPlacement();
        RestoreBarState(kSafeBarState);
        return true;
    default:
        return false;
    }
}

// Answers the same ids as OnCommand, setting their enabled and checked states. Any other id
// returns false.
bool CMainFrame::OnUpdateCommand(SCommandState& state) {
    // A bar toggle is enabled only when the bar exists. It is checked while the bar would show
    // with this window.
    auto barState = [&](const char* name) {
        QToolBar* bar = ToolBar(name);
        state.enabled = bar != nullptr;
        state.checked = bar != nullptr && bar->isVisibleTo(this);
        return true;
    };
    switch (state.id) {
    case kPreferences:
        state.enabled = m_app.Users() != nullptr;
        return true;
    case kSaveAll:
        state.enabled = true;
        return true;
    case kWindowCascade:
    case kWindowTileHorz:
    case kWindowTileVert:
    case kWindowArrange:
    case kWindowNext:
        // The window-arrangement commands are greyed out when no document window is open.
        state.enabled = !m_mdi->subWindowList().isEmpty();
        return true;
    case kViewToolbar:
        return barState("Standard");
    case kViewOutlining:
        return barState("Outlining");
    case kViewItem:
        return barState("Item");
    case kViewCheckboxes:
        return barState("Checkboxes");
    case kViewStatusBar:
        state.checked = statusBar()->isVisibleTo(this);
        return true;
    // Claimed without changing the state.
    case kRestoreSafeLayout:
        return true;
    default:
        return false;
    }
}
