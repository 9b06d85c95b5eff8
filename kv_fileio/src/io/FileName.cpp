#include "kv_fileio/FileName.h"

#include "kv_fileio/FileFind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace kv_gen {
namespace {
// Characters that Windows and the handheld refuse in a file name.
constexpr const char* kForbiddenTitleChars = "\\/:*?\"<>|";

struct PathParts {
    _String drive, dir, title, ext;
};

// The runtime's splitting: the folder ends at the last '/', the extension
// starts at the last '.' of the name.
PathParts Split(const char* path) {
    std::string whole = path != nullptr ? path : "";
    PathParts parts;
    size_t slash = whole.find_last_of('/');
    std::string name = whole;
    if (slash != std::string::npos) {
        parts.dir = whole.substr(0, slash + 1);
        name = whole.substr(slash + 1);
    }
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        parts.title = name;
    } else {
        parts.title = name.substr(0, dot);
        parts.ext = name.substr(dot);
    }
    return parts;
}

// The folder must end in '/'; an empty folder is an out-of-range error.
_String JoinFolder(const std::string& folder) {
    if (folder.empty())
        throw std::out_of_range("invalid string position");
    return folder.back() == '/' ? _String(folder) : _String(folder + '/');
}

bool Exists(const _String& path) {
    return IsFileExist(path.c_str()) != 0;
}
} // namespace

bool ValidateFileTitle(_String& title) {
    title.TrimLeft();
    title.TrimRight();
    std::string clean;
    for (char c : title) {
        bool control = static_cast<unsigned char>(c) < 0x20;
        if (!control && std::strchr(kForbiddenTitleChars, c) == nullptr)
            clean += c;
    }
    if (clean.size() > kMaxFileTitle)
        clean.resize(kMaxFileTitle);
    title = clean.empty() ? std::string(kEmptyFileTitle) : clean;
    return true;
}

bool ValidateFilePath(const char* path) {
    if (path == nullptr || path[0] != '/')
        return false; // no absolute root: the stand-in for a missing drive
    PathParts parts = Split(path);
    return !parts.dir.empty() && !parts.title.empty() && !parts.ext.empty();
}

_String GetFileDrive(const char*) {
    return _String();
}
_String GetFileDir(const char* path) {
    return Split(path).dir;
}
_String GetFileTitle(const char* path) {
    return Split(path).title;
}
_String GetFileExt(const char* path) {
    return Split(path).ext;
}

_String CreateFilePath(const char* folder, const char* title, const char* ext) {
    return JoinFolder(folder != nullptr ? folder : "") + _String(title) + _String(ext);
}

_String CreateFilePath(const char* drive, const char* folder, const char* title, const char* ext) {
    std::string joined =
        std::string(drive != nullptr ? drive : "") + (folder != nullptr ? folder : "");
    return JoinFolder(joined) + _String(title) + _String(ext);
}

_String CreateFilePath(const char* path, const char* ext) {
    PathParts parts = Split(path);
    return parts.drive + parts.dir + parts.title + _String(ext);
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
static bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2
                                   : c >= 0xF0 && c <= 0xF4                       ? 3
                                                                                  : 4;
        if (extra == 4 || text.size() - i <= extra)
            return false; // not a lead byte, or the text ends inside the character
        if (extra == 0) {
            ++i;
            continue;
        }
        unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
            (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// The first `size` bytes of a title. File names are the file system's bytes,
// usually UTF-8: a title that is valid UTF-8 is cut before a character that
// would not fit whole, so that no name ends in half a character; other bytes
// (Windows-1252 names, say) are cut where the count falls.
static std::string CutTitle(const std::string& title, size_t size) {
    if (title.size() <= size)
        return title;
    if (!IsValidUtf8(title))
        return title.substr(0, size);
    while (size > 0 && (static_cast<unsigned char>(title[size]) & 0xC0) == 0x80)
        --size;
    return title.substr(0, size);
}

// The i-th numbered variant: the title shortened so that base, '-' and the
// number are as long as the title.
static _String NumberedCandidate(const PathParts& parts, unsigned long i) {
    const size_t length = parts.title.size();
    std::string number = std::to_string(i);
    const size_t n = number.size();
    std::string base;
    if (length > n)
        base = CutTitle(parts.title, length - n - 1);
    else if (length == n)
        base = parts.title;
    return _String(std::string(parts.drive) + std::string(parts.dir) + base + "-" + number +
                   std::string(parts.ext));
}

_String GetNextValidNumberedName(const char* path, const char* ownPath) {
    PathParts parts = Split(path);
    // Each round tests one more name; a folder holds finitely many, so this ends.
    for (unsigned long i = 1;; ++i) {
        _String candidate = NumberedCandidate(parts, i);
        if (!Exists(candidate) || (ownPath != nullptr && candidate == ownPath))
            return candidate;
    }
}

_String GetValidFileName(const char* path, const char* otherFolder, const char* ownPath) {
    PathParts parts = Split(path);
    _String result = path != nullptr ? path : "";
    if (parts.title.size() > kMaxFileTitle) {
        parts.title = CutTitle(parts.title, kMaxFileTitle);
        result = parts.drive + parts.dir + parts.title + parts.ext;
    }
    auto target = [&](const _String& from) {
        return CreateFilePath(parts.drive, otherFolder, GetFileTitle(from), parts.ext);
    };
    if (!Exists(result) && (otherFolder == nullptr || !Exists(target(result))))
        return result;
    // Numbering the previous numbered name again would give that same name
    // back whenever it is free here but taken in the other folder, and loop
    // for ever; so the numbers run on from the cut title instead.
    for (unsigned long i = 1;; ++i) {
        result = NumberedCandidate(parts, i);
        bool own = ownPath != nullptr && result == ownPath;
        if (Exists(result) && !own)
            continue;
        if (ownPath != nullptr && ::strcasecmp(result.c_str(), ownPath) == 0)
            return result;
        if (otherFolder == nullptr)
            return result;
        if (!Exists(target(result)))
            return result;
    }
}

std::string ResolveDotsByName(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

int FullPath(char* buffer, const char* path) {
    std::string given = path != nullptr ? path : "";
    auto fail = [&] {
        size_t n = std::min(given.size(), kMaxPathBuffer - 1);
        std::memcpy(buffer, given.data(), n);
        buffer[n] = 0;
        return 0;
    };
    std::string absolute = given;
    if (given.empty() || given[0] != '/') {
        std::vector<char> cwd(4096);
        if (::getcwd(cwd.data(), cwd.size()) == nullptr)
            return fail();
        absolute = std::string(cwd.data()) + "/" + given;
    }
    std::string result = ResolveDotsByName(absolute);
    if (result != "/" && absolute.back() == '/')
        result += '/';
    if (result.size() >= kMaxPathBuffer)
        return fail();
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    // POSIX volumes keep letter case and take any byte names: nothing to adjust.
    return 1;
}

_String GetRoot(const char* path) {
    std::string p = path != nullptr ? path : "";
    if (p.size() > 2 && p[0] == '/' && p[1] == '/' && p[2] != '/') {
        size_t server = p.find('/', 2);
        if (server != std::string::npos) {
            size_t share = p.find('/', server + 1);
            return share == std::string::npos ? _String(p + '/') : _String(p.substr(0, share + 1));
        }
    }
    size_t first = p.find('/');
    return first == std::string::npos ? _String() : _String(p.substr(0, first + 1));
}

int IsFileExist(const char* path) {
    if (path == nullptr || *path == 0)
        return 0;
    CFileFind find;
    return find.FindFile(path) ? 1 : 0;
}

} // namespace kv_gen
