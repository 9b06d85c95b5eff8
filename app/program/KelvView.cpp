/*
 * Joins the outline edit view to the command chain and to the main window. The constructor gives
 * the view its cabinet lookup and a forwarder that triggers the window's action named after a
 * command id. OnCommand takes only the ids the base view knows. OnUpdateCommand answers those ids
 * and also the two status panes.
 */
#include "KelvView.h"

#include "DocUserHost.h"
#include "EditCommandIds.h"
#include "NavCommands.h"
#include "UserList.h"
#include "VorlathApp.h"

#include <QAction>

namespace {

// Any link may be missing (no application, user list or current user), and then the result is
// null.
COutlineDoc* CurrentCabinet() {
    CVorlathApp* app = CVorlathApp::Instance();
    CUserList* users = app != nullptr ? app->Users() : nullptr;
    CUser* user = users != nullptr ? users->GetCurrentUser() : nullptr;
    return user != nullptr ? CDocUserHost::Doc(user->GetFilingCabinet()) : nullptr;
}

} // namespace

CKelvView::CKelvView(COutlineDoc& doc, QWidget* parent) : COutlineEditView(doc, parent) {
    setObjectName("outlineView");
    SetCabinetProvider(&CurrentCabinet);
    // Keys of the view that belong to others (Find, Replace) run the main
    // window's action, so they go through the command chain like a menu.
    SetForwarder([this](int id) {
        // When no action carries the name, false goes back to the view.
        if (QAction* action = window()->findChild<QAction*>(QStringLiteral("cmd_%1").arg(id))) {
            action->trigger();
            return true;
        }
        return false;
    });
}

bool CKelvView::IsViewCommand(int id) {
    return IsEditViewCommand(id) || id == kv_nav::kPanePosition || id == kv_edit::kPaneOverwrite;
}

bool CKelvView::OnCommand(int id) {
    // The base result is ignored: any edit view id counts as handled once it has been passed on.
    if (!IsEditViewCommand(id))
        return false;
    COutlineEditView::OnCommand(id);
    return true;
}

bool CKelvView::OnUpdateCommand(SCommandState& state) {
    const int id = state.id;
    if (id == kv_nav::kPanePosition) {
        state.enabled = true;
        state.text = StatusText();
        return true;
    }
    if (id == kv_edit::kPaneOverwrite) {
        state.enabled = Overwrite();
        return true;
    }
    if (!IsEditViewCommand(id))
        return false;
    state.enabled = IsCommandEnabled(id);
    // Only the display toggle ranges and overwrite get a check mark; other commands leave
    // state.checked as it was.
    if ((id >= kCmdShowCheckboxes && id <= kCmdHideCheckedItems) ||
        (id >= kCmdShowHeading1 && id <= kCmdShowAll) || id == kv_edit::kOverwrite)
        state.checked = IsCommandChecked(id);
    if (std::optional<QString> text = CommandText(id))
        state.text = *text;
    return true;
}
