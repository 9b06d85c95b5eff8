#pragma once

#include <QComboBox>

#include <string>

class CUser;
class CUserList;

// The users drop-down list of the toolbar (palm mode only): the users that
// are not profiles, each with its id as item data.
class CUsersCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CUsersCombo(QWidget* parent = nullptr);

    void Fill(const CUserList& users);
    // The user named by the selected text, else the one of its id; null
    // without a selection.
    CUser* GetSelectedUser(const CUserList& users) const;
    // Keeps a selection that already shows `name`, else selects the first
    // entry that begins with it. Whether an entry is selected.
    bool SelectByName(const std::string& name);
    // The larger of `separatorWidth` and the widest user name (all users),
    // plus a scroll arrow and 20 pixels.
    int PreferredWidth(const CUserList& users, int separatorWidth) const;
};
