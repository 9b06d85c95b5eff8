#pragma once

#include "CategoryList.h"
#include "PalmLibrary.h"
#include "User.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace kv_gen {
class CAppRegistry;
}

// The settings section and values that remember the users.
inline constexpr const char* kUsersSection = "Users";
inline constexpr const char* kActiveUserValue = "Active User";
inline constexpr const char* kUserCountValue = "Amount of users";
inline constexpr const char* kUserNameValue = "UserName%d";
inline constexpr const char* kUserCategoryValue = "Category%d";
// The one user of desktop mode.
inline constexpr const char* kDefaultUserName = "default";

// The program's users and the current one. With a user library loaded the
// users are the handheld desktop's (palm mode); without one, or when the
// library gives no users, there is one user, "default" (desktop mode).
class CUserList : public QObject {
    Q_OBJECT
public:
    // `library` null: desktop mode.
    CUserList(IUserHost& host, kv_gen::CAppRegistry& registry,
              std::unique_ptr<CPalmLibrary> library);
    ~CUserList() override;

    // "My Documents Directory": the desktop sections, and the folder of the
    // desktop user.
    void SetDesktopFolder(const std::string& folder) { m_desktopFolder = folder; }
    const std::string& GetDesktopFolder() const { return m_desktopFolder; }
    // Palm mode: a library is loaded and gave at least one user.
    bool IsPalmMode() const { return m_palmMode; }
    IUserHost& GetHost() { return m_host; }
    const CPalmLibrary* GetLibrary() const { return m_library.get(); }
    // The desktop outlines' categories that the user's database lacks.
    CCategoryList& GetCategoryNames() { return m_categoryNames; }

    // Empties the list (releasing the current user) and enumerates the
    // users. A user the library cannot describe is skipped; when the count
    // fails (the user is shown why) or is 0, desktop mode's default user is
    // the one user, current but not yet active.
    void LoadUsers();
    // Palm mode: whether the library's users differ from these (count, or a
    // position whose id or name differs).
    bool HasChanged() const;
    // Activates the remembered user (else the first that is not a profile)
    // and gives the remembered category filters back.
    void LoadFromRegistry();
    void SaveToRegistry();

    // Releases the current user, then activates `user` (null: none).
    // False when the activation failed.
    bool SetCurrentUser(CUser* user);
    // The current user, else the first one; null only for an empty list.
    CUser* GetCurrentUser() const;
    CUser* FindByName(const std::string& name) const;
    CUser* FindById(uint32_t id) const;
    // A new user of the list's kind; the caller calls its Store().
    CUser* AddUser(const std::string& name);
    void DeleteUser(CUser* user);
    const std::vector<std::unique_ptr<CUser>>& GetUsers() const { return m_users; }

    // Sent by a user after it is activated or released.
    void NotifyUserState(EUserState code, CUser* user) { emit UserStateChanged(code, user); }

signals:
    void UserStateChanged(int code, CUser* user);

private:
    void Enumerate(std::vector<std::unique_ptr<CUser>>& users) const;
    void Empty();

    IUserHost& m_host;
    kv_gen::CAppRegistry& m_registry;
    std::unique_ptr<CPalmLibrary> m_library;
    bool m_palmMode = false;
    std::string m_desktopFolder;
    CCategoryList m_categoryNames;
    std::vector<std::unique_ptr<CUser>> m_users;
    CUser* m_current = nullptr;
};
