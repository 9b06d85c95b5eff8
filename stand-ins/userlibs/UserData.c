/* Stand-in of the second user library. Results are the user manager's
 * error codes (-500 no users file, -504 buffer too small, -505 invalid
 * user index, -512 no user of that id, -522 null pointer), else success;
 * a "fail" line of the users file replaces the result of its entry point. */
#include "UsersFile.h"

#include <string.h>

#define KV_EXPORT __attribute__((visibility("default")))

enum {
    kNoUserFile = -500,
    kTooSmall = -504,
    kInvalidUser = -505,
    kNoUserFound = -512,
    kInvalidPointer = -522
};

/* Copies into the caller's buffer of *size bytes, giving back the length. */
static int32_t Answer(const char* text, char* buffer, int16_t* size) {
    if (buffer == NULL || size == NULL)
        return kInvalidPointer;
    if (CopyOut(text, buffer, *size))
        return kTooSmall;
    *size = (int16_t)strlen(buffer);
    return 0;
}

KV_EXPORT int32_t UmGetUserCount(void) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "UmGetUserCount", kNoUserFile);
    return result != 0 ? result : file.userCount;
}

KV_EXPORT int32_t UmGetUserID(int32_t index, uint32_t* id) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "UmGetUserID", kNoUserFile);
    if (result != 0)
        return result;
    if (id == NULL)
        return kInvalidPointer;
    if (index < 0 || index >= file.userCount)
        return kInvalidUser;
    if ((result = FailFor(&file, "UmGetUserID", &file.users[index])) != 0)
        return result;
    *id = file.users[index].id;
    return 0;
}

KV_EXPORT int32_t UmGetUserName(uint32_t id, char* buffer, int16_t* size) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "UmGetUserName", kNoUserFile);
    if (result != 0)
        return result;
    const TStandInUser* user = FindUserById(&file, id);
    if ((result = FailFor(&file, "UmGetUserName", user)) != 0)
        return result;
    return user == NULL ? kNoUserFound : Answer(user->name, buffer, size);
}

KV_EXPORT int32_t UmGetUserDirectory(uint32_t id, char* buffer, int16_t* size) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "UmGetUserDirectory", kNoUserFile);
    if (result != 0)
        return result;
    const TStandInUser* user = FindUserById(&file, id);
    if ((result = FailFor(&file, "UmGetUserDirectory", user)) != 0)
        return result;
    return user == NULL ? kNoUserFound : Answer(user->folder, buffer, size);
}

KV_EXPORT int32_t UmGetRootDirectory(char* buffer, int16_t* size) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "UmGetRootDirectory", kNoUserFile);
    return result != 0 ? result : Answer(file.root, buffer, size);
}

KV_EXPORT int32_t UmIsUserProfile(uint32_t id) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "UmIsUserProfile", kNoUserFile);
    if (result != 0)
        return result;
    const TStandInUser* user = FindUserById(&file, id);
    if (user == NULL)
        return kNoUserFound;
    if ((result = FailFor(&file, "UmIsUserProfile", user)) != 0)
        return result;
    return user->profile ? 1 : 0;
}
