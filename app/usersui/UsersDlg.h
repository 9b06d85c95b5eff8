#pragma once

#include <QDialog>

#include <functional>
#include <string>

class CUser;
class CUserList;
class QListWidget;

// The Users dialog: the users that are not profiles, with New, Rename and
// Delete. A name is asked with CUserDlg unless `askName` is replaced.
class CUsersDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUsersDlg(CUserList& users, QWidget* parent = nullptr);

    QListWidget* GetList() const { return m_list; }
    // Asks for a name under `caption`, starting from `initial`; false when
    // cancelled.
    std::function<bool(const QString& caption, const std::string& initial, std::string& name)>
        askName;

public slots:
    void OnNew();
    void OnRename();
    void OnDelete();

private:
    CUser* Selected() const;
    void Refill(const CUser* select);

    CUserList& m_users;
    QListWidget* m_list;
};

inline constexpr const char* kSelectUser = "Please select a user   \n";
inline constexpr const char* kDeleteUser = "Delete user?";
