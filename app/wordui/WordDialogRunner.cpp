/*
 * Implements IWordTaskRunner by running each task in a local progress dialog, modal over the
 * parent, whose subclass sends the engine's error text through kv_ui::CMessages.
 */
#include "WordDialogRunner.h"

#include "WordProgressBarDlg.h"

#include "Messages.h"

namespace {

class CWrappedProgressDlg final : public CWordProgressBarDlg {
public:
    using CWordProgressBarDlg::CWordProgressBarDlg;

protected:
    void ShowError(const QString& text) override {
        kv_ui::CMessages::Show(text.toStdString(), kv_ui::EButtons::Ok, kv_ui::EIcon::Error);
    }
};

} // namespace

CWordDialogRunner::CWordDialogRunner(wordgate::CWordGate& engine, QWidget* parent)
    : m_engine(engine), m_parent(parent) {}

bool CWordDialogRunner::RunExport(wordgate::TExportTask& task) {
    CWrappedProgressDlg dialog(m_engine, m_parent);
    dialog.SetExport(&task);
    // True only when the dialog ends Accepted, that is, when the task finished without failing or
    // being cancelled.
    return dialog.exec() == QDialog::Accepted;
}

bool CWordDialogRunner::RunImport(wordgate::TImportTask& task) {
    CWrappedProgressDlg dialog(m_engine, m_parent);
    dialog.SetImport(&task);
    return dialog.exec() == QDialog::Accepted;
}
