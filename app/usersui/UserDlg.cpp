/*
 * A modal name prompt with a label, an edit field and OK/Cancel, whose accept refuses a name that
 * is empty once trimmed and otherwise keeps the trimmed text for GetName.
 */
#include "UserDlg.h"

#include "User.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CUserDlg::CUserDlg(IUserHost& host, const QString& caption, const std::string& name,
                   QWidget* parent)
    : QDialog(parent), m_host(host), m_edit(new QLineEdit(QString::fromStdString(name))) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Enter a new user name")));
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUserDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUserDlg::reject);
    m_edit->setFocus();
}

void CUserDlg::accept() {
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        // Returning without calling the base accept keeps the dialog open.
        m_host.ShowMessage(kEnterUserName);
        m_edit->setFocus();
        return;
    }
    // m_name is set only here, so GetName stays empty unless the dialog was accepted.
    m_name = name.toStdString();
    QDialog::accept();
}
