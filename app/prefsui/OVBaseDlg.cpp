/*
 * A base dialog that removes the title bar's context-help button and consumes What's This events
 * and F1 presses before QDialog sees them. Every other event goes to QDialog::event unchanged.
 */
#include "OVBaseDlg.h"

#include <QEvent>
#include <QKeyEvent>

COVBaseDlg::COVBaseDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool COVBaseDlg::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WhatsThis:
    case QEvent::EnterWhatsThisMode:
    case QEvent::QueryWhatsThis:
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::event(event);
}
