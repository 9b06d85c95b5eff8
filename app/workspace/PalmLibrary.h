#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kv_gen {
class CAppRegistry;
}

// A failure of the users layer whose text is shown to the user as it is.
class CUserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings that name the handheld desktop's HotSync program; its folder
// holds the user libraries.
inline constexpr const char* kHotSyncCompany = "U.S. Robotics";
inline constexpr const char* kHotSyncApplication = "Pilot Desktop";
inline constexpr const char* kHotSyncSection = "Core";
inline constexpr const char* kHotSyncValue = "HotSyncPath";
// The two user libraries, tried in this order.
inline constexpr const char* kInstaideLibrary = "Instaide.so";
inline constexpr const char* kUserDataLibrary = "UserData.so";

// One loaded user library. Entry points are looked up by name at each call,
// so a library lacking one fails only the call that needs it.
class CPalmLibrary {
public:
    // Takes over a dlopen handle of the library named `fileName`.
    CPalmLibrary(void* handle, std::string fileName);
    ~CPalmLibrary();
    CPalmLibrary(const CPalmLibrary&) = delete;
    CPalmLibrary& operator=(const CPalmLibrary&) = delete;

    // Instaide answers by user name, UserData by user id.
    bool IsInstaide() const { return m_instaide; }
    const std::string& GetFileName() const { return m_fileName; }

    // The users' count; throws CUserError.
    int GetUserCount() const;

    // What one user is; throws CUserError.
    struct TUserFacts {
        std::string name;
        uint32_t id = 0;
        std::string folder; // the user's directory + "/Kelvora"
        bool isProfile = false;
    };
    TUserFacts GetUser(int index) const;
    // The user's directory + "/Kelvora" again, by name (Instaide) or id.
    std::string GetUserFolder(const std::string& name, uint32_t id) const;

    // The entry point, or a thrown CUserError naming it.
    void* Entry(const char* name) const;
    // Throws the message of a failed result; does nothing on success.
    void Check(const char* function, int32_t result) const;

private:
    void* m_handle;
    std::string m_fileName;
    bool m_instaide;
};

// The message of a UserData result, or null when the result is a success.
const char* UserDataMessage(int32_t result);

// Loads `fileName` from the folder of the "HotSyncPath" setting (the
// program's file name dropped). Null when the setting is missing or not a
// text; null with `error` set when the library does not load. `registry`
// null uses the handheld desktop's own settings file.
CPalmLibrary* LoadPalmLibrary(const char* fileName, std::string& error,
                              kv_gen::CAppRegistry* registry = nullptr);
