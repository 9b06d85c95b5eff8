#pragma once

#include "wordgate/WordGate.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Runs one import or export task of the Word engine and shows its progress.
// The caller sets the kind and the task, then shows the dialog modally; the
// task starts once the dialog is up and the dialog ends with itself: Accepted
// when the task finished, Rejected when it failed or was cancelled. While the
// task runs the dialog does not close: Escape, the window's close button and
// Cancel all only ask the task to stop.
class CWordProgressBarDlg : public QDialog, public wordgate::CWordGateReportWindow {
public:
    CWordProgressBarDlg(wordgate::CWordGate& engine, QWidget* parent = nullptr);

    // wordgate::kTaskImport with an import task, or kTaskExport with an
    // export task; both must outlive the dialog's run.
    void SetImport(wordgate::TImportTask* task);
    void SetExport(wordgate::TExportTask* task);

    int OnWordGateState(int state, int* parameter) override;

    QString Text() const;
    bool Cancelled() const { return m_cancelled; }
    bool TaskRunning() const { return m_taskRunning; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Shows the engine's error text; a message box.
    virtual void ShowError(const QString& text);

private:
    void RunTask();
    void Show(const QString& text);

    wordgate::CWordGate& m_engine;
    int m_kind = 0;
    wordgate::TImportTask* m_importTask = nullptr;
    wordgate::TExportTask* m_exportTask = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_stepFormat;
    QString m_startingText;
    QString m_openingText;
    int m_total = 0;
    bool m_started = false;
    bool m_taskRunning = false;
    bool m_cancelled = false;
};
