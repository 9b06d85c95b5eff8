/*
 * Shows each message in its own modal QMessageBox with plain text and the application's display
 * name as title. The icon and standard buttons are mapped from the enums, and the clicked standard
 * button is mapped back to an answer.
 */
#include "QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>

namespace kv_ui {

EAnswer CQtMessageSink::Show(const std::string& text, EButtons buttons, EIcon icon) {
    QMessageBox box(m_parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    box.setWindowTitle(QApplication::applicationDisplayName());
    switch (icon) {
    case EIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case EIcon::Information: box.setIcon(QMessageBox::Information); break;
    case EIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case EIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case EIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case EButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case EButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case EButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Without a Cancel button, Escape and the title-bar close are directed to No.
        box.setEscapeButton(QMessageBox::No);
        break;
    case EButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return EAnswer::Ok;
    case QMessageBox::Yes: return EAnswer::Yes;
    case QMessageBox::No: return EAnswer::No;
    // Cancel, or a close that pressed no listed button, lands here. An Ok box answers Ok, and the
    // others take the cautious answer, e.g. Cancel for OkCancel.
    default: return buttons == EButtons::Ok ? EAnswer::Ok : CMessages::CautiousAnswer(buttons);
    }
}

}  // namespace kv_ui
