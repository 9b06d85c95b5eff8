/*
 * Drives one Word engine task from a modal dialog. showEvent schedules RunTask, which starts the
 * engine with this dialog as its report window. OnWordGateState turns each report into label text
 * and ends the dialog on the finish report. While the task runs, Cancel, Escape and the close
 * button only request a stop, and m_cancelled turns the finish into a rejection.
 */
#include "WordProgressBarDlg.h"

#include "kv_fileio/CodePage.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CWordProgressBarDlg::CWordProgressBarDlg(wordgate::CWordGate& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine) {
    setWindowTitle(QStringLiteral("Word Import/Export"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setMinimumWidth(280);
    layout->addWidget(m_text);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // Cancel always asks the engine to stop; it ends the dialog itself only when no task is
    // running, and otherwise the finish report ends it.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_engine.StopTask();
        m_cancelled = true;
        if (!m_taskRunning)
            done(QDialog::Rejected);
    });
}

void CWordProgressBarDlg::SetImport(wordgate::TImportTask* task) {
    m_kind = wordgate::kTaskImport;
    m_importTask = task;
}

void CWordProgressBarDlg::SetExport(wordgate::TExportTask* task) {
    m_kind = wordgate::kTaskExport;
    m_exportTask = task;
}

QString CWordProgressBarDlg::Text() const {
    return m_text->text();
}

void CWordProgressBarDlg::Show(const QString& text) {
    m_text->setText(text);
    m_text->repaint();
}

void CWordProgressBarDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The task starts once, after the dialog is on screen.
    if (!m_started) {
        m_started = true;
        // A zero-delay timer lets RunTask start from exec's event loop once showing is complete,
        // so the first reports land in a visible dialog.
        QTimer::singleShot(0, this, [this] { RunTask(); });
    }
}

void CWordProgressBarDlg::RunTask() {
    m_stepFormat = QStringLiteral("Step %1 of %2");
    m_taskRunning = true;
    int started = 0;
    if (m_kind == wordgate::kTaskImport && m_importTask != nullptr) {
        m_startingText = QStringLiteral("Initializing the Word Import Engine");
        m_openingText = QStringLiteral("Loading MS Word document...");
        started = m_engine.ImportWordDoc(this, m_importTask);
    } else if (m_kind == wordgate::kTaskExport && m_exportTask != nullptr) {
        // Export sets no opening text, so an opening report during an export clears the label.
        m_startingText = QStringLiteral("Initializing the Word Export Engine");
        started = m_engine.ExportWordDoc(this, m_exportTask);
    }
    // A task that did not start sends no final report.
    if (started == 0 && m_taskRunning) {
        // Testing m_taskRunning avoids ending the dialog twice when a finish report already ended
        // it during the start call.
        m_taskRunning = false;
        done(QDialog::Rejected);
    }
}

int CWordProgressBarDlg::OnWordGateState(int state, int* parameter) {
    switch (state) {
    case wordgate::kStateFinished:
        Show(QStringLiteral("Ready"));
        m_taskRunning = false;
        // A failure or a cancel earlier in the run turns even the finish into a rejection.
        done(m_cancelled ? QDialog::Rejected : QDialog::Accepted);
        return 0;
    case wordgate::kStateFailed:
        Show(QStringLiteral("Error"));
        ShowError(QString::fromStdU16String(kv_gen::Cp1252ToUtf16(m_engine.GetLastErr())));
        // The finish report follows; it must not count as success.
        m_cancelled = true;
        return 0;
    case wordgate::kStateProgress:
        // With a total of 5 and a parameter of 2 this shows "Step 2 of 5"; a null parameter counts
        // as 0, and a progress report that comes before the total shows "of 0".
        Show(m_stepFormat.arg(parameter != nullptr ? *parameter : 0).arg(m_total));
        return 0;
    case wordgate::kStateStarting:
        Show(m_startingText);
        return 0;
    case wordgate::kStateOpening:
        Show(m_openingText);
        return 0;
    case wordgate::kStateTotal:
        m_total = parameter != nullptr ? *parameter : 0;
        Show(QString());
        return 0;
    default:
        Show(QStringLiteral("Unknown command is received"));
        return 0;
    }
}

void CWordProgressBarDlg::ShowError(const QString& text) {
    QMessageBox::critical(this, windowTitle(), text);
}

void CWordProgressBarDlg::reject() {
    // Escape lands here; while the task runs, it only requests a stop, and the finish report
    // closes the dialog.
    if (m_taskRunning) {
        m_engine.StopTask();
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

void CWordProgressBarDlg::closeEvent(QCloseEvent* event) {
    if (m_taskRunning) {
        m_engine.StopTask();
        m_cancelled = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
