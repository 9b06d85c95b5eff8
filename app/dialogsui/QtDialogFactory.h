#pragma once

#include "Dialogs.h"

class QWidget;

namespace kv_ui {

// The modal dialogs with Qt Widgets, owned by the parent window. Paths are
// the file system's bytes (UTF-8). The save dialog asks before replacing a
// file itself.
class CQtDialogFactory final : public IDialogFactory {
public:
    explicit CQtDialogFactory(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    std::optional<std::string> ChooseFile(const SFileRequest& request) override;
    int Choose(const SChoiceRequest& request) override;
    bool EditPreferences(CPreferences& record, bool palmMode) override;
    // The "Line numbers" dialog (CLineNrsDlg).
    bool EditLineNumbers(SLineNumbers& numbers) override;
    // "Date" and "Time" (CDateDlg, CTimeDlg) in the user's locale, now.
    std::optional<std::string> ChooseDate() override;
    std::optional<std::string> ChooseTime() override;

private:
    QWidget* m_parent;
};

}  // namespace kv_ui
