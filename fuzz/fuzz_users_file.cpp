// The users file of the stand-in user libraries: any bytes parse without
// reading past a line or a field, and every field stays terminated.
#include "UsersFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = std::make_unique<TUsersFile>();
    ParseUsersText(reinterpret_cast<const char*>(data), size, file.get());
    // The parser must keep both counts between 0 and their maximums, for any input.
    if (file->userCount < 0 || file->userCount > KV_MAX_USERS || file->failCount < 0 ||
        file->failCount > KV_MAX_FAILS)
        __builtin_trap();
    // `root` must hold a terminator within its array.
    if (strnlen(file->root, sizeof file->root) == sizeof file->root)
        __builtin_trap();
    for (int i = 0; i < file->userCount; ++i) {
        const TStandInUser& user = file->users[i];
        // Each user's name must be terminated and must be found again by name; with duplicate
        // names another user may be returned, which still passes.
        if (strnlen(user.name, sizeof user.name) == sizeof user.name ||
            FindUserByName(file.get(), user.name) == nullptr)
            __builtin_trap();
    }
    for (int i = 0; i < file->failCount; ++i) {
        int32_t code = 0;
        const TStandInUser* user = nullptr;
        // The search runs only for failures that name a user; if several users share the id, the
        // last one wins.
        for (int u = 0; u < file->userCount && file->failHasUser[i]; ++u)
            if (file->users[u].id == file->failUser[i])
                user = &file->users[u];
        // FailCodeOf must succeed for every failure that has no user or whose user was found; a
        // failure naming an unknown id is skipped.
        if ((!file->failHasUser[i] || user != nullptr) &&
            !FailCodeOf(file.get(), file->failEntry[i], user, &code))
            __builtin_trap();
    }
    return 0;
}
