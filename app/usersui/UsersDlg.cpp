/*
 * Lists the non-profile users in a QListWidget, with each item carrying its CUser pointer. The
 * New, Rename and Delete slots change the user list, store the change and rebuild the list with
 * Refill. Names come from askName, and exceptions thrown by CUser::Store are shown through the
 * host and undone.
 */
#include "UsersDlg.h"

#include "UserDlg.h"
#include "UserList.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

CUsersDlg::CUsersDlg(CUserList& users, QWidget* parent)
    : QDialog(parent), m_users(users), m_list(new QListWidget) {
    setWindowTitle(tr("Users"));
    // The default asker runs a modal CUserDlg and copies out its trimmed name only when the dialog
    // is accepted.
    askName = [this](const QString& caption, const std::string& initial, std::string& name) {
        CUserDlg dlg(m_users.GetHost(), caption, initial, this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        name = dlg.GetName();
        return true;
    };
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Select a user:")));
    left->addWidget(m_list);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* ok = new QPushButton(tr("OK"));
    auto* add = new QPushButton(tr("New..."));
    auto* rename = new QPushButton(tr("Rename..."));
    auto* remove = new QPushButton(tr("Delete..."));
    auto* help = new QPushButton(tr("Help"));
    for (QPushButton* button : {ok, add, rename, remove, help})
        right->addWidget(button);
    right->addStretch();
    layout->addLayout(right);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CUsersDlg::accept);
    connect(add, &QPushButton::clicked, this, &CUsersDlg::OnNew);
    connect(rename, &QPushButton::clicked, this, &CUsersDlg::OnRename);
    connect(remove, &QPushButton::clicked, this, &CUsersDlg::OnDelete);
    Refill(nullptr);
}

void CUsersDlg::Refill(const CUser* select) {
    m_list->clear();
    for (const auto& user : m_users.GetUsers()) {
        if (user->IsProfile())
            continue;
        auto* item = new QListWidgetItem(Text(user->GetName()), m_list);
        // The item keeps a raw pointer that Selected casts back; it is usable only while that user
        // is still in the list, which is why each change is followed by Refill.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(user.get())));
        // Only the user passed in gets the current item and the focus; with null, nothing is
        // selected.
        if (user.get() == select) {
            m_list->setCurrentItem(item);
            m_list->setFocus();
        }
    }
}

CUser* CUsersDlg::Selected() const {
    QListWidgetItem* item = m_list->currentItem();
    return item == nullptr ? nullptr
                           : static_cast<CUser*>(item->data(Qt::UserRole).value<void*>());
}

void CUsersDlg::OnNew() {
    std::string name;
    if (!askName(tr("New User"), std::string(), name))
        return;
    // The user joins the list before it is stored; if Store throws, it is removed again so that no
    // unstored user remains listed.
    CUser* user = m_users.AddUser(name);
    try {
        user->Store();
    } catch (const std::exception& e) {
        m_users.GetHost().ShowMessage(e.what());
        m_users.DeleteUser(user);
        return;
    }
    Refill(user);
}

void CUsersDlg::OnRename() {
    CUser* user = Selected();
    if (user == nullptr) {
        m_users.GetHost().ShowMessage(kSelectUser);
        return;
    }
    std::string name;
    // Cancelling or entering the same name changes nothing and skips the store.
    if (!askName(tr("Rename User"), user->GetName(), name) || name == user->GetName())
        return;
    const std::string old = user->GetName();
    user->SetName(name);
    try {
        user->Store();
    } catch (const std::exception& e) {
        m_users.GetHost().ShowMessage(e.what());
        // On a failed store the user keeps its old name.
        user->SetName(old);
        return;
    }
    Refill(user);
}

void CUsersDlg::OnDelete() {
    CUser* user = Selected();
    if (user == nullptr) {
        m_users.GetHost().ShowMessage(kSelectUser);
        return;
    }
    if (!m_users.GetHost().AskYesNo(kDeleteUser))
        return;
    m_users.DeleteUser(user);
    // Nothing is selected afterwards, since the deleted user's item is gone.
    Refill(nullptr);
}
