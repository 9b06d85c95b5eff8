/*
 * Keeps the program's users in one of two modes. LoadUsers keeps the library's users (palm mode)
 * when at least one of them is not a profile, and otherwise makes the single default desktop user.
 * LoadFromRegistry then picks the remembered user and activates it through SetCurrentUser, which
 * deactivates the previous user first. SaveToRegistry writes names and category filters back as
 * numbered values. m_current points into m_users, so Empty and DeleteUser deactivate it and drop
 * the pointer before the owning pointers go, and HasChanged compares a freshly enumerated scratch
 * list with the kept one, position by position.
 */
#include "UserList.h"

#include "kv_fileio/AppRegistry.h"
#include "kv_fileio/String.h"

#include <algorithm>
#include <cstdio>

namespace {

// Fills the numbered value name, e.g. kUserNameValue with i = 2 gives "UserName2"; a result longer
// than 63 bytes is cut by snprintf.
std::string ValueName(const char* format, size_t i) {
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(i));
    return name;
}

// An empty list gives false, so "no users" and "only profiles" both fall back to desktop mode.
bool AnyPerson(const std::vector<std::unique_ptr<CUser>>& users) {
    return std::any_of(users.begin(), users.end(),
                       [](const auto& user) { return !user->IsProfile(); });
}

} // namespace

CUserList::CUserList(IUserHost& host, kv_gen::CAppRegistry& registry,
                     std::unique_ptr<CPalmLibrary> library)
    : m_host(host), m_registry(registry), m_library(std::move(library)) {}

CUserList::~CUserList() {
    // Released without notifying: nobody listens to a list being destroyed.
    blockSignals(true);
    Empty();
}

void CUserList::Empty() {
    if (m_current != nullptr)
        m_current->Deactivate();
    m_current = nullptr;
    m_users.clear();
}

// A CUserError from GetUserCount reaches the caller, while a failed Load drops only that user.
// Each user holds a non-const reference to its list, hence the const_cast in this const method.
void CUserList::Enumerate(std::vector<std::unique_ptr<CUser>>& users) const {
    const int count = m_library->GetUserCount();
    // A negative count reserves nothing, and the loop below does not run.
    users.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        // A user the library cannot describe is left out; the others stay
        // usable.
        auto user = std::make_unique<CPalmUser>(const_cast<CUserList&>(*this));
        try {
            user->Load(i);
        } catch (const CUserError&) {
            continue;
        }
        users.push_back(std::move(user));
    }
}

void CUserList::LoadUsers() {
    Empty();
    m_palmMode = false;
    if (m_library) {
        // Users are collected in a local list, so m_users stays empty until a usable palm list is
        // known.
        std::vector<std::unique_ptr<CUser>> users;
        try {
            Enumerate(users);
        } catch (const CUserError& e) {
            m_host.ShowMessage(e.what());
            users.clear();
        }
        // Without a user to show (none, or only profiles) the program still
        // runs, as on a machine without the handheld desktop.
        if (AnyPerson(users)) {
            m_users = std::move(users);
            m_palmMode = true;
            return;
        }
    }
    // The default user is made current here without being activated. A folder that cannot be made
    // is reported, and the user is kept all the same.
    auto user = std::make_unique<CDesktopUser>(*this);
    user->SetName(kDefaultUserName);
    if (!user->SetFolder(m_desktopFolder))
        m_host.ShowMessage(user->GetLastMessage());
    m_current = user.get();
    m_users.push_back(std::move(user));
}

// Outside palm mode, only a library that now has a person counts as a change. A failed enumeration
// counts as a change only in palm mode. Example: kept A(1), B(2) against library A(1), C(2) gives
// true at position 1. The scratch users are never activated.
bool CUserList::HasChanged() const {
    if (!m_library)
        return false;
    std::vector<std::unique_ptr<CUser>> users;
    try {
        Enumerate(users);
    } catch (const CUserError&) {
        return m_palmMode;
    }
    if (!m_palmMode)
        return AnyPerson(users);
    if (users.size() != m_users.size())
        return true;
    for (size_t i = 0; i < users.size(); ++i)
        if (!(*users[i] == *m_users[i]))
            return true;
    return false;
}

void CUserList::LoadFromRegistry() {
    CUser* chosen = nullptr;
    if (m_registry.OpenSection(kUsersSection)) {
        kv_gen::_String active;
        if (m_registry.ReadString(kActiveUserValue, active))
            chosen = FindByName(active.c_str());
        long amount = 0;
        // A missing count reads as 0, so no filters are restored.
        if (!m_registry.ReadInt(kUserCountValue, amount))
            amount = 0;
        for (long i = 0; i < amount; ++i) {
            kv_gen::_String name;
            // A stored name that matches no current user is skipped, along with its filter.
            if (!m_registry.ReadString(ValueName(kUserNameValue, i).c_str(), name))
                continue;
            CUser* user = FindByName(name.c_str());
            kv_gen::_String filter;
            if (user != nullptr &&
                m_registry.ReadString(ValueName(kUserCategoryValue, i).c_str(), filter))
                user->SetCategoryFilter(filter.c_str());
        }
        m_registry.CloseSection();
    }
    // A profile is never shown, so it is never the one working.
    if (chosen == nullptr || chosen->IsProfile()) {
        // Example: the stored active user Alice is a profile, with users [Alice (profile), Bob],
        // so Bob is chosen. With only profiles, chosen is null and no user is activated.
        auto person = std::find_if(m_users.begin(), m_users.end(),
                                   [](const auto& user) { return !user->IsProfile(); });
        chosen = person != m_users.end() ? person->get() : nullptr;
    }
    SetCurrentUser(chosen);
}

void CUserList::SaveToRegistry() {
    if (!m_registry.OpenSection(kUsersSection))
        return;
    // GetCurrentUser falls back to the first user, so a name is written even while m_current is
    // null.
    if (CUser* current = GetCurrentUser())
        m_registry.WriteString(kActiveUserValue, current->GetName().c_str());
    // The previously stored count is passed to deleteRegValues for both name patterns before the
    // new count is written; with no stored count nothing is deleted.
    long old = 0;
    if (m_registry.ReadInt(kUserCountValue, old)) {
        m_registry.deleteRegValues(kUserNameValue, static_cast<int>(old));
        m_registry.deleteRegValues(kUserCategoryValue, static_cast<int>(old));
    }
    m_registry.WriteInt(kUserCountValue, static_cast<long>(m_users.size()));
    for (size_t i = 0; i < m_users.size(); ++i) {
        m_registry.WriteString(ValueName(kUserNameValue, i).c_str(), m_users[i]->GetName().c_str());
        m_registry.WriteString(ValueName(kUserCategoryValue, i).c_str(),
                               m_users[i]->GetCategoryFilter().c_str());
    }
    m_registry.CloseSection();
}

// Passing the current user again deactivates and then reactivates it. After a failed Activate,
// m_current still points at that user.
bool CUserList::SetCurrentUser(CUser* user) {
    if (m_current != nullptr)
        m_current->Deactivate();
    m_current = user;
    return user == nullptr || user->Activate();
}

// Gives a user whenever the list is non-empty, even when none was chosen or the current one was
// released.
CUser* CUserList::GetCurrentUser() const {
    if (m_current != nullptr)
        return m_current;
    return m_users.empty() ? nullptr : m_users.front().get();
}

// Returns the first exact, case-sensitive match, so any later duplicate is never found.
CUser* CUserList::FindByName(const std::string& name) const {
    for (const auto& user : m_users)
        if (user->GetName() == name)
            return user.get();
    return nullptr;
}

CUser* CUserList::FindById(uint32_t id) const {
    for (const auto& user : m_users)
        if (user->GetId() == id)
            return user.get();
    return nullptr;
}

// The kind follows the mode at the time of the call. The new user is neither activated nor given a
// folder here.
CUser* CUserList::AddUser(const std::string& name) {
    std::unique_ptr<CUser> user;
    if (m_palmMode)
        user = std::make_unique<CPalmUser>(*this);
    else
        user = std::make_unique<CDesktopUser>(*this);
    user->SetName(name);
    m_users.push_back(std::move(user));
    return m_users.back().get();
}

// A pointer that is not in the list is ignored. Remove runs before erase, because erase destroys
// the user.
void CUserList::DeleteUser(CUser* user) {
    auto it = std::find_if(m_users.begin(), m_users.end(),
                           [&](const auto& u) { return u.get() == user; });
    if (it == m_users.end())
        return;
    // The current user is released first, so nothing points at it after.
    if (m_current == user) {
        m_current->Deactivate();
        m_current = nullptr;
    }
    user->Remove();
    m_users.erase(it);
}
