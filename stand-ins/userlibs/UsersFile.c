#define _GNU_SOURCE
#include "UsersFile.h"

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* snprintf with "%s" cuts the text to size-1 characters and always terminates it, so an over-long
   field is shortened, not rejected. */
static void CopyField(char* to, const char* from, size_t size) {
    snprintf(to, size, "%s", from);
}

/* Splits `line` at tabs into at most `max` fields; returns their number. */
static int Split(char* line, char** fields, int max) {
    int n = 0;
    char* p = line;
    /* Once max fields are taken the rest of the line, tabs included, stays in the last one: a
       seven-field line gives n 6, which no kind of line accepts. */
    while (n < max) {
        fields[n++] = p;
        char* tab = strchr(p, '\t');
        if (tab == NULL)
            break;
        *tab = '\0';
        p = tab + 1;
    }
    return n;
}

static void ParseLine(TUsersFile* file, char* line) {
    char* f[6];
    int n = Split(line, f, 6);
    if (n == 2 && strcmp(f[0], "root") == 0) {
        CopyField(file->root, f[1], sizeof file->root);
    } else if ((n == 4 || n == 5) && strcmp(f[0], "user") == 0 && file->userCount < KV_MAX_USERS) {
        char* end = NULL;
        unsigned long id = strtoul(f[1], &end, 10);
        /* Rejects an empty ID, trailing characters such as "12x" and values above 32 bits, before
           any slot is taken, so a bad line leaves userCount unchanged. */
        if (*f[1] == '\0' || *end != '\0' || id > 0xFFFFFFFFul)
            return;
        TStandInUser* u = &file->users[file->userCount++];
        u->id = (uint32_t)id;
        CopyField(u->name, f[2], sizeof u->name);
        CopyField(u->folder, f[3], sizeof u->folder);
        /* A fifth field other than exactly "profile" still makes a user, just without a profile. */
        u->profile = n == 5 && strcmp(f[4], "profile") == 0;
    } else if ((n == 3 || n == 4) && strcmp(f[0], "fail") == 0 && file->failCount < KV_MAX_FAILS) {
        char* end = NULL;
        long code = strtol(f[2], &end, 10);
        /* A code of 0 parses, but BeginEntry and FailFor then report success, so such a line does
           nothing for its entry except shadow later lines. */
        if (*f[2] == '\0' || *end != '\0' || code < INT32_MIN || code > INT32_MAX)
            return;
        unsigned long user = 0;
        if (n == 4) {
            user = strtoul(f[3], &end, 10);
            if (*f[3] == '\0' || *end != '\0' || user > 0xFFFFFFFFul)
                return;
        }
        int i = file->failCount++;
        CopyField(file->failEntry[i], f[1], sizeof file->failEntry[0]);
        file->failCode[i] = (int32_t)code;
        file->failHasUser[i] = n == 4;
        file->failUser[i] = (uint32_t)user;
    }
}

void ParseUsersText(const char* text, size_t size, TUsersFile* file) {
    /* Cleared first so the counts start at zero and every field is terminated even when no line
       parses. */
    memset(file, 0, sizeof *file);
    /* Holds at most 2047 bytes plus the terminator. */
    char line[2048];
    size_t start = 0;
    while (start < size) {
        /* memchr is bounded by size, so the text need not be NUL-terminated. */
        const char* end = memchr(text + start, '\n', size - start);
        size_t length = end != NULL ? (size_t)(end - (text + start)) : size - start;
        /* A line too long for any field is not a line of this file. */
        if (length < sizeof line) {
            memcpy(line, text + start, length);
            line[length] = '\0';
            if (length > 0 && line[length - 1] == '\r')
                line[--length] = '\0';
            /* strlen falling short of length means the line held a NUL byte; such a line is
               skipped, as are empty and '#' lines. */
            if (length > 0 && line[0] != '#' && strlen(line) == length)
                ParseLine(file, line);
        }
        /* The +1 steps over the '\n'; after a last line without one, start passes size and the
           loop ends. */
        start += length + 1;
    }
}

int ReadUsersFile(const void* anchor, TUsersFile* file) {
    memset(file, 0, sizeof *file);
    Dl_info info;
    if (dladdr(anchor, &info) == 0 || info.dli_fname == NULL)
        return 0;
    char path[4096];
    const char* slash = strrchr(info.dli_fname, '/');
    /* Keeps the folder with its trailing '/': for "/a/b/libx.so" folderLength is 5, giving
       "/a/b/users.txt"; a name without '/' gives "users.txt" in the working folder. */
    int folderLength = slash == NULL ? 0 : (int)(slash - info.dli_fname + 1);
    if (snprintf(path, sizeof path, "%.*s%s", folderLength, info.dli_fname, "users.txt") >=
        (int)sizeof path)
        return 0;
    FILE* in = fopen(path, "rb");
    if (in == NULL)
        return 0;
    /* The file is small; more than this is not a users file. */
    static char text[1 << 20];
    size_t size = fread(text, 1, sizeof text, in);
    /* whole is true only when fread reached end of file without error; a file longer than the
       buffer leaves feof unset and is refused. */
    int whole = feof(in) && !ferror(in);
    fclose(in);
    if (!whole)
        return 0;
    ParseUsersText(text, size, file);
    return 1;
}

int FailCodeOf(const TUsersFile* file, const char* entry, const TStandInUser* user,
               int32_t* code) {
    /* Fail lines are checked in file order and the first match wins, so an earlier line shadows a
       later one for the same entry. */
    for (int i = 0; i < file->failCount; ++i) {
        /* A null user skips every line that names a user; a given user skips lines naming another
           id but still matches lines that name none. */
        if (file->failHasUser[i] && (user == NULL || user->id != file->failUser[i]))
            continue;
        if (strcmp(file->failEntry[i], entry) == 0) {
            *code = file->failCode[i];
            return 1;
        }
    }
    return 0;
}

const TStandInUser* FindUserByName(const TUsersFile* file, const char* name) {
    /* First user of that exact, case-sensitive name in file order; duplicate names give the first. */
    for (int i = 0; i < file->userCount; ++i)
        if (strcmp(file->users[i].name, name) == 0)
            return &file->users[i];
    return NULL;
}

const TStandInUser* FindUserById(const TUsersFile* file, uint32_t id) {
    for (int i = 0; i < file->userCount; ++i)
        if (file->users[i].id == id)
            return &file->users[i];
    return NULL;
}

int CopyOut(const char* text, char* buffer, int32_t size) {
    /* Nothing is written for size <= 0. "alice" into 4 bytes gives "ali" and 1; into 6 bytes all
       of it and 0. */
    if (size <= 0)
        return 1;
    size_t length = strlen(text);
    if (length + 1 > (size_t)size) {
        memcpy(buffer, text, (size_t)size - 1);
        buffer[size - 1] = '\0';
        return 1;
    }
    memcpy(buffer, text, length + 1);
    return 0;
}

int32_t BeginEntry(TUsersFile* file, const char* entry, int32_t noFileCode) {
    int32_t code = 0;
    /* Any address in this file lies in the library that linked it in. */
    if (!ReadUsersFile((const void*)&BeginEntry, file))
        return noFileCode;
    /* Only fail lines that name no user are tried here. */
    if (FailCodeOf(file, entry, NULL, &code))
        return code;
    return 0;
}

int32_t FailFor(const TUsersFile* file, const char* entry, const TStandInUser* user) {
    int32_t code = 0;
    /* A null user gives 0 without scanning. */
    return user != NULL && FailCodeOf(file, entry, user, &code) ? code : 0;
}
