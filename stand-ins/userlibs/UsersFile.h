/* The users file of the stand-in user libraries: "users.txt" beside the
 * library, read whole on every call. Lines, fields separated by one tab:
 *
 *   root<TAB>FOLDER                  the root folder of the users' folders
 *   user<TAB>ID<TAB>NAME<TAB>FOLDER[<TAB>profile]
 *                                    one user; file order is user order;
 *                                    FOLDER is a name inside the root
 *   fail<TAB>ENTRY<TAB>CODE[<TAB>ID] entry point ENTRY returns CODE (with
 *                                    ID: only when asked about that user)
 *
 * Empty lines and lines starting with '#' are skipped; so is any line that
 * does not parse, and a file larger than 1 MiB is no users file. */
#ifdef __cplusplus
extern "C" {
#endif
#ifndef KV_USERS_FILE_H
#define KV_USERS_FILE_H

#include <stddef.h>
#include <stdint.h>

#define KV_MAX_USERS 64
#define KV_MAX_FAILS 16
#define KV_FIELD 512

typedef struct {
    uint32_t id;
    char name[KV_FIELD];
    char folder[KV_FIELD];
    int profile;
} TStandInUser;

typedef struct {
    char root[KV_FIELD];
    int userCount;
    TStandInUser users[KV_MAX_USERS];
    int failCount;
    char failEntry[KV_MAX_FAILS][64];
    int32_t failCode[KV_MAX_FAILS];
    int failHasUser[KV_MAX_FAILS];
    uint32_t failUser[KV_MAX_FAILS];
} TUsersFile;

/* Parses the text of a users file (any bytes; NUL bytes void their line). */
void ParseUsersText(const char* text, size_t size, TUsersFile* file);
/* Reads the users file beside the library that holds `anchor`; 0 when it
 * cannot be read. */
int ReadUsersFile(const void* anchor, TUsersFile* file);
/* Nonzero, with the code, when the file tells `entry` to fail: lines
 * without a user always, lines with one when `user` is that user. */
int FailCodeOf(const TUsersFile* file, const char* entry, const TStandInUser* user,
               int32_t* code);
/* The start of every entry point: reads the users file beside this library
 * into `file` and applies a "fail" line of `entry` that names no user. 0 to go
 * on; `noFileCode` when the file cannot be read; else the failure's code. */
int32_t BeginEntry(TUsersFile* file, const char* entry, int32_t noFileCode);
/* The code of a "fail" line of `entry` about `user` (not null), or 0. */
int32_t FailFor(const TUsersFile* file, const char* entry, const TStandInUser* user);
const TStandInUser* FindUserByName(const TUsersFile* file, const char* name);
const TStandInUser* FindUserById(const TUsersFile* file, uint32_t id);
/* Copies `text` into `buffer` of `size` bytes, always terminated when size >
 * 0; nonzero when it did not fit whole. */
int CopyOut(const char* text, char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif
