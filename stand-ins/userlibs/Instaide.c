/* Stand-in of the first user library. Every result below 0 is a failure:
 * -1 no users file, -2 no such user, -3 buffer too small, -4 null pointer;
 * a "fail" line of the users file replaces the result of its entry point. */
#include "UsersFile.h"

#include <stdio.h>
#include <string.h>

/* Default visibility exports each entry point from the shared library even when the build hides
   symbols by default. */
#define KV_EXPORT __attribute__((visibility("default")))

enum { kNoFile = -1, kNoUser = -2, kTooSmall = -3, kNullPointer = -4 };

KV_EXPORT int32_t PltGetUserCount(void) {
    /* Each entry point has its own static TUsersFile, which BeginEntry clears and refills on every
       call, so nothing carries over between calls. */
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "PltGetUserCount", kNoFile);
    /* Any nonzero BeginEntry result, even a positive fail code, is returned as if it were the
       count. */
    return result != 0 ? result : file.userCount;
}

KV_EXPORT int32_t PltGetUser(int16_t index, char* name, int16_t* size) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "PltGetUser", kNoFile);
    if (result != 0)
        return result;
    /* Checked only after the users file is read, so a missing file gives -1 even for null
       arguments. */
    if (name == NULL || size == NULL)
        return kNullPointer;
    if (index < 0 || index >= file.userCount)
        return kNoUser;
    if ((result = FailFor(&file, "PltGetUser", &file.users[index])) != 0)
        return result;
    /* *size is the buffer's capacity on entry and, on success, the name's length without
       terminator; when too small the buffer holds a cut name and *size is left as it was. */
    if (CopyOut(file.users[index].name, name, *size))
        return kTooSmall;
    *size = (int16_t)strlen(name);
    return 0;
}

KV_EXPORT int32_t PlmGetUserIDFromName(const char* name, uint32_t* id) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "PlmGetUserIDFromName", kNoFile);
    if (result != 0)
        return result;
    if (name == NULL || id == NULL)
        return kNullPointer;
    const TStandInUser* user = FindUserByName(&file, name);
    if (user == NULL)
        return kNoUser;
    if ((result = FailFor(&file, "PlmGetUserIDFromName", user)) != 0)
        return result;
    *id = user->id;
    return 0;
}

KV_EXPORT int32_t PltGetUserDirectory(const char* name, char* buffer, int32_t* size) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "PltGetUserDirectory", kNoFile);
    if (result != 0)
        return result;
    if (name == NULL || buffer == NULL || size == NULL)
        return kNullPointer;
    const TStandInUser* user = FindUserByName(&file, name);
    if (user == NULL)
        return kNoUser;
    if ((result = FailFor(&file, "PltGetUserDirectory", user)) != 0)
        return result;
    char path[2 * KV_FIELD + 2];
    size_t rootLength = strlen(file.root);
    /* Joins with one '/' unless the root is empty or already ends in one: root "/u" and folder
       "ann" give "/u/ann", root "" gives "ann". */
    snprintf(path, sizeof path, "%s%s%s", file.root,
             rootLength > 0 && file.root[rootLength - 1] != '/' ? "/" : "", user->folder);
    if (CopyOut(path, buffer, *size))
        return kTooSmall;
    *size = (int32_t)strlen(buffer);
    return 0;
}

KV_EXPORT int32_t PltIsUserProfile(const char* name) {
    static TUsersFile file;
    int32_t result = BeginEntry(&file, "PltIsUserProfile", kNoFile);
    if (result != 0)
        return result;
    if (name == NULL)
        return kNullPointer;
    const TStandInUser* user = FindUserByName(&file, name);
    if (user == NULL)
        return kNoUser;
    if ((result = FailFor(&file, "PltIsUserProfile", user)) != 0)
        return result;
    /* 1 or 0 on success, so callers must test for negatives, not for zero. */
    return user->profile ? 1 : 0;
}
