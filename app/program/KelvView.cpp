#include "KelvView.h"

#include "LineNumbersCommand.h"

CKelvView::CKelvView(COutlineDoc& doc, QWidget* parent) : COutlineTextView(doc, parent) {
    setObjectName("outlineView");
}

bool CKelvView::IsViewCommand(int id) {
    return id == kCmdFont || id == kCmdLineNumbers ||
           (id >= kCmdShowCheckboxes && id <= kCmdHideCheckedItems) ||
           (id >= kCmdShowHeading1 && id <= kCmdShowAll) ||
           (id >= kCmdSortAllAscending && id <= kCmdSortCurrentDescending);
}

bool CKelvView::OnCommand(int id) {
    if (!IsViewCommand(id))
        return false;
    COutlineTextView::OnCommand(id);
    return true;
}

bool CKelvView::OnUpdateCommand(SCommandState& state) {
    if (!IsViewCommand(state.id))
        return false;
    state.enabled = true;
    if ((state.id >= kCmdShowCheckboxes && state.id <= kCmdHideCheckedItems) ||
        (state.id >= kCmdShowHeading1 && state.id <= kCmdShowAll))
        state.checked = IsCommandChecked(state.id);
    return true;
}
