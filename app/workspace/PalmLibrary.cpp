/*
 * Wraps a dynamically loaded user library of the handheld desktop software and asks it about
 * users. LoadPalmLibrary finds the library's folder from a registry setting, opens it with dlopen
 * and gives the handle to CPalmLibrary, which closes it on destruction. Each query looks up its
 * entry point with dlsym when called, calls it through a typed pointer and passes the result to
 * Check, which turns failures into CUserError text. Instaide answers by user name and fails on any
 * negative result; the other library answers by user id and fails only on results named in a fixed
 * table.
 */
#include "PalmLibrary.h"

#include "kv_fileio/AppRegistry.h"
#include "kv_fileio/String.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <iterator>

namespace {

// Buffers passed to the libraries.
constexpr int kBufferSize = 1024;
// Appended to each user's directory to form the folder that GetUserFolder returns.
constexpr const char* kOwnFolder = "Kelvora";

// A result missing from this table is no failure for Check, and UserDataMessage gives null for it.
const struct {
    int32_t result;
    const char* message;
} kUserDataErrors[] = {
    {-500, "User manager err - no user dat file"},
    {-501, "User manager err - no users"},
    {-504, "User manager err - buffer size too small"},
    {-505, "User manager err - invalid user"},
    {-511, "User manager err - no directory"},
    {-512, "User manager err - no user found"},
    {-514, "User manager err - bad file name"},
    {-515, "User manager err - user access"},
    {-516, "User manager err - save error"},
    {-518, "User manager err - other user dat access problem"},
    {-519, "User manager err - semaphore access"},
    {-520, "User manager err - unable to create a new file"},
    {-521, "User manager err - no core path"},
    {-522, "User manager err - Invalid pointer"},
    {-523, "User manager err - user already exists"},
    {-524, "User manager err - user dir already in use"},
};

// Strips trailing blanks and line ends, so a padded directory text still joins cleanly with a
// slash.
std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string WithSlashEnd(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// A buffer's text, cut at its terminator or its end.
std::string Text(const char* buffer) {
    // strnlen stops at kBufferSize, so a buffer filled without a terminator still yields at most
    // 1024 bytes.
    return std::string(buffer, strnlen(buffer, kBufferSize));
}

using FCount = int32_t (*)();
using FGetUser = int32_t (*)(int16_t, char*, int16_t*);
using FIdFromName = int32_t (*)(const char*, uint32_t*);
using FDirByName = int32_t (*)(const char*, char*, int32_t*);
using FIsProfileByName = int32_t (*)(const char*);
using FUserId = int32_t (*)(int32_t, uint32_t*);
using FById = int32_t (*)(uint32_t, char*, int16_t*);
using FRoot = int32_t (*)(char*, int16_t*);
using FIsProfileById = int32_t (*)(uint32_t);

// Casts a dlsym result to the function type of that entry; the call is only sound when the type
// matches the library's own signature.
template <typename F> F As(void* entry) {
    return reinterpret_cast<F>(entry);
}

} // namespace

const char* UserDataMessage(int32_t result) {
    for (const auto& e : kUserDataErrors)
        if (e.result == result)
            return e.message;
    return nullptr;
}

CPalmLibrary::CPalmLibrary(void* handle, std::string fileName)
    : m_handle(handle), m_fileName(std::move(fileName)),
      m_instaide(m_fileName == kInstaideLibrary) {}

CPalmLibrary::~CPalmLibrary() {
    // Closes the library; function pointers taken from it are invalid afterwards.
    if (m_handle != nullptr)
        dlclose(m_handle);
}

void* CPalmLibrary::Entry(const char* name) const {
    void* entry = dlsym(m_handle, name);
    if (entry != nullptr)
        return entry;
    // Only for Instaide does the message name the missing function and the library.
    if (!m_instaide)
        throw CUserError(
            "Please contact your software vendor. The Palm libraries are different than "
            "expected???\n");
    char text[512];
    std::snprintf(text, sizeof text,
                  "The function %s is missing in the %s. Please contact your program vendor.",
                  name, m_fileName.c_str());
    throw CUserError(text);
}

void CPalmLibrary::Check(const char* function, int32_t result) const {
    if (m_instaide) {
        // Instaide: zero and positive results are successes, a count of 3 among them; -1 fails
        // with its code in the text.
        if (result >= 0)
            return;
        char text[512];
        std::snprintf(text, sizeof text,
                      "The function %s failed. The error code is %d. Please contact your program "
                      "vendor.",
                      function, static_cast<int>(result));
        throw CUserError(text);
    }
    // UserData: only results in the table fail, and any other value, positive or negative, passes.
    if (const char* message = UserDataMessage(result))
        throw CUserError(message);
}

int CPalmLibrary::GetUserCount() const {
    if (m_instaide) {
        int32_t count = As<FCount>(Entry("PltGetUserCount"))();
        Check("PltGetUserCount", count);
        return count;
    }
    int32_t result = As<FCount>(Entry("UmGetUserCount"))();
    // Check sees the full 32-bit result before it is cut to 16 bits: a result of 0x00010002 would
    // be returned as 2.
    Check("UmGetUserCount", result);
    // The count is a 16-bit number; a result the table does not name is one.
    return static_cast<int16_t>(result);
}

CPalmLibrary::TUserFacts CPalmLibrary::GetUser(int index) const {
    TUserFacts facts;
    // One zeroed byte beyond the size passed keeps the text terminated even when the library fills
    // all 1024 bytes.
    char buffer[kBufferSize + 1] = {};
    if (m_instaide) {
        int16_t size = kBufferSize;
        Check("PltGetUser",
              As<FGetUser>(Entry("PltGetUser"))(static_cast<int16_t>(index), buffer, &size));
        facts.name = Text(buffer);
        // Instaide gives the user at an index as a name; the id is then looked up from that name.
        uint32_t id = 0;
        Check("PlmGetUserIDFromName",
              As<FIdFromName>(Entry("PlmGetUserIDFromName"))(facts.name.c_str(), &id));
        facts.id = id;
        facts.folder = GetUserFolder(facts.name, id);
        // Only a result of exactly 1 means a profile, and this result goes through no Check.
        facts.isProfile =
            As<FIsProfileByName>(Entry("PltIsUserProfile"))(facts.name.c_str()) == 1;
        return facts;
    }
    uint32_t id = 0;
    // UserData gives the id at an index, then the name and folder by that id.
    Check("UmGetUserID", As<FUserId>(Entry("UmGetUserID"))(index, &id));
    facts.id = id;
    int16_t size = kBufferSize;
    Check("UmGetUserName", As<FById>(Entry("UmGetUserName"))(id, buffer, &size));
    facts.name = Text(buffer);
    facts.folder = GetUserFolder(facts.name, id);
    int32_t profile = As<FIsProfileById>(Entry("UmIsUserProfile"))(id);
    Check("UmIsUserProfile", profile);
    // Any nonzero result that Check lets through counts as a profile.
    facts.isProfile = profile != 0;
    return facts;
}

std::string CPalmLibrary::GetUserFolder(const std::string& name, uint32_t id) const {
    char buffer[kBufferSize + 1] = {};
    if (m_instaide) {
        int32_t size = kBufferSize;
        Check("PltGetUserDirectory",
              As<FDirByName>(Entry("PltGetUserDirectory"))(name.c_str(), buffer, &size));
        // Instaide gives the full user directory: "/data/User \n" becomes "/data/User/" followed
        // by the program's folder name.
        return WithSlashEnd(TrimRight(Text(buffer))) + kOwnFolder;
    }
    int16_t size = kBufferSize;
    Check("UmGetUserDirectory", As<FById>(Entry("UmGetUserDirectory"))(id, buffer, &size));
    const std::string directory = Text(buffer);
    char root[kBufferSize + 1] = {};
    size = kBufferSize;
    Check("UmGetRootDirectory", As<FRoot>(Entry("UmGetRootDirectory"))(root, &size));
    // UserData gives the directory relative to a root, and only the root is trimmed: root "/data"
    // and directory "User" give "/data/User/" followed by the program's folder name.
    return WithSlashEnd(WithSlashEnd(TrimRight(Text(root))) + directory) + kOwnFolder;
}

CPalmLibrary* LoadPalmLibrary(const char* fileName, std::string& error,
                              kv_gen::CAppRegistry* registry) {
    error.clear();
    // A local settings object used only when the caller passes none; it lives until this call
    // returns.
    kv_gen::CAppRegistry own;
    if (registry == nullptr) {
        own.SetRegistryKey(kHotSyncCompany, kHotSyncApplication);
        registry = &own;
    }
    if (!registry->OpenSection(kHotSyncSection))
        return nullptr;
    kv_gen::_String program;
    const int found = registry->ReadString(kHotSyncValue, program);
    registry->CloseSection();
    // A missing or unreadable setting gives null with error left empty.
    if (!found)
        return nullptr;
    std::string path(program.c_str());
    const size_t slash = path.rfind('/');
    // A setting without a slash names no folder, so nothing is loaded.
    if (slash == std::string::npos)
        return nullptr;
    // Loaded by its full path, so neither the current folder nor the loader's
    // search path can put another library in its place.
    const std::string library = path.substr(0, slash + 1) + fileName;
    // RTLD_NOW resolves every symbol at load time, so an unresolvable library fails here instead
    // of at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : library + ": cannot be loaded";
        return nullptr;
    }
    // Returned by new: the caller owns the object and deletes it, which also closes the library.
    return new CPalmLibrary(handle, fileName);
}
