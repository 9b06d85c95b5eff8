#pragma once

#include <QDialog>

#include <string>

class IUserHost;
class QLineEdit;

// Asks for a user name. OK with a name that is empty once trimmed tells the
// user and stays open with the focus in the name.
class CUserDlg : public QDialog {
    Q_OBJECT
public:
    CUserDlg(IUserHost& host, const QString& caption, const std::string& name,
             QWidget* parent = nullptr);

    // The name as accepted: trimmed at both ends, UTF-8.
    std::string GetName() const { return m_name; }
    QLineEdit* GetEdit() const { return m_edit; }

    void accept() override;

private:
    IUserHost& m_host;
    QLineEdit* m_edit;
    std::string m_name;
};

inline constexpr const char* kEnterUserName = "Please enter a user name\n";
