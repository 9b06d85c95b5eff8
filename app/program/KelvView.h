#pragma once

#include "CommandTarget.h"
#include "OutlineEditView.h"

// The outline view of a document window as the first link of the command
// chain: the view's commands (editing, navigation, display modes, heading
// levels, sort, font, line numbers) with their enabling, checks and menu
// texts, and the status-bar panes "Ln %d, Col %d" and "OVR". It gives the
// view the program's pieces: the Filing Cabinet of the current user, the
// date and time dialogs, formatted paste, and the commands it forwards.
class CKelvView : public COutlineEditView, public ICommandTarget {
    Q_OBJECT
public:
    explicit CKelvView(COutlineDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;
    // The ids the view takes.
    static bool IsViewCommand(int id);
};
