/*
 * Implements the dialog factory with Qt Widgets. Each method builds a modal dialog on the stack
 * under the stored parent and runs it with exec(). A rejected or empty result becomes nullopt,
 * false or -1. Strings come in as UTF-8 through FromUtf8, and chosen paths go back as file system
 * bytes.
 */
#include "QtDialogFactory.h"

#include "DateDlg.h"
#include "LineNrsDlg.h"
#include "PreferencesDlg.h"
#include "TimeDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace kv_ui {
namespace {

// Converts with an explicit length, so a zero byte inside the text is kept instead of ending it.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<std::string> CQtDialogFactory::ChooseFile(const SFileRequest& request) {
    QFileDialog dialog(m_parent, FromUtf8(request.caption), FromUtf8(request.folder));
    dialog.setObjectName("fileDialog");
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    // Only the labels become name filters; the extension of the first pair becomes the default
    // suffix for a typed name without one.
    for (const auto& [label, ext] : request.filters)
        filters << FromUtf8(label);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(FromUtf8(request.filters.front().second));
    }
    if (!request.fileName.empty())
        dialog.selectFile(FromUtf8(request.fileName));
    // Cancelling, or accepting with nothing selected, yields no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // QFile::encodeName turns the chosen name into the file system's bytes.
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().front());
    return std::string(path.constData(), static_cast<size_t>(path.size()));
}

int CQtDialogFactory::Choose(const SChoiceRequest& request) {
    QMessageBox box(m_parent);
    box.setObjectName("chooseDialog");
    box.setWindowTitle(FromUtf8(request.caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(FromUtf8(request.prompt));
    std::vector<QAbstractButton*> buttons;
    // Buttons are kept in the order given, so the answer is the clicked button's index in the
    // request.
    for (const std::string& label : request.buttons)
        buttons.push_back(box.addButton(FromUtf8(label), QMessageBox::ActionRole));
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    // A close that clicked none of the added buttons answers -1.
    return -1;
}

// Whether `record` changes is up to CPreferencesDlg; the result only reports acceptance.
bool CQtDialogFactory::EditPreferences(CPreferences& record, bool palmMode) {
    CPreferencesDlg dialog(record, palmMode, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool CQtDialogFactory::EditLineNumbers(SLineNumbers& numbers) {
    // The dialog starts from the current schemes and divider; `numbers` is written only on
    // acceptance, so a cancel leaves it as it was.
    CLineNrsDlg dialog(numbers.schemes, numbers.divider, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    numbers.schemes = dialog.GetSchemes();
    numbers.divider = dialog.GetDivider();
    return true;
}

std::optional<std::string> CQtDialogFactory::ChooseDate() {
    // Starts at today's date in the default locale; the chosen text is returned only on
    // acceptance.
    CDateDlg dialog(QDate::currentDate(), QLocale(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetChosen();
}

std::optional<std::string> CQtDialogFactory::ChooseTime() {
    CTimeDlg dialog(QTime::currentTime(), QLocale(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetChosen();
}

}  // namespace kv_ui
