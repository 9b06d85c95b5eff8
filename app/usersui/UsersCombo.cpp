/*
 * Fills a read-only combo box with the non-profile users and maps its selection back to a user
 * through the user list. It also sizes itself from the pixel widths of the user names.
 */
#include "UsersCombo.h"

#include "UserList.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

CUsersCombo::CUsersCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void CUsersCombo::Fill(const CUserList& users) {
    clear();
    for (const auto& user : users.GetUsers())
        if (!user->IsProfile())
            addItem(QString::fromStdString(user->GetName()), QVariant::fromValue(user->GetId()));
}

CUser* CUsersCombo::GetSelectedUser(const CUserList& users) const {
    if (currentIndex() < 0)
        return nullptr;
    // The shown name is tried first, and the id stored as item data only when no user has that
    // name.
    if (CUser* user = users.FindByName(currentText().toStdString()))
        return user;
    return users.FindById(currentData().value<uint32_t>());
}

bool CUsersCombo::SelectByName(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (currentIndex() >= 0 && currentText() == text)
        return true;
    // A prefix match: with entries "Ann" and "Anna", the name "An" selects "Ann", the first that
    // begins with it; no match leaves the selection as it was.
    const int index = findText(text, Qt::MatchStartsWith | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
    return index >= 0;
}

int CUsersCombo::PreferredWidth(const CUserList& users, int separatorWidth) const {
    const QFontMetrics metrics(font());
    int widest = separatorWidth;
    for (const auto& user : users.GetUsers())
        widest = std::max(widest,
                          metrics.horizontalAdvance(QString::fromStdString(user->GetName())));
    return widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 20;
}
