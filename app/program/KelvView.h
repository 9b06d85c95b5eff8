#pragma once

#include "CommandTarget.h"
#include "OutlineTextView.h"

// The outline view of a document window as a link of the command chain:
// the view's own commands (display modes, heading levels, sort, font, line
// numbers) with their radio checks.
class CKelvView : public COutlineTextView, public ICommandTarget {
    Q_OBJECT
public:
    explicit CKelvView(COutlineDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;
    // The ids the view takes.
    static bool IsViewCommand(int id);
};
