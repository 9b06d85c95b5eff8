/*
 * Plain string helpers split a path at its last '/' and a name at its last dot. CanonicalFolder
 * asks the file system to resolve a folder; when that fails, it joins the path to the working
 * directory and resolves dots by name. CompareNoCase folds Windows-1252 bytes to lower case before
 * comparing them one by one.
 */
#include "WorkspacePath.h"

#include "kv_fileio/FileName.h"
#include "kv_fileio/FileSystem.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

// Examples: "a/b/c.kvo" gives "a/b/", "c.kvo" gives "./", and "/x" gives "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot at position 0 is not an extension: "a/.profile" gives ".profile", and "a/b.tar.gz" gives
// "b.tar".
std::string TitleOf(const std::string& path) {
    std::string name = NameOf(path);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// Examples: "b.tar.gz" gives "gz", while both "a." and ".rc" give an empty string.
std::string ExtensionOf(const std::string& path) {
    const std::string name = NameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// Trailing slashes are stripped down to the first character, then one is added: "a//" gives "a/",
// "//" gives "/", and "" gives "/".
std::string WithSlash(const std::string& folder) {
    std::string result = folder;
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

// std::equal over both ranges also compares the lengths, so "kv" and "kvo" differ.
bool SameExtension(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

bool IsHiddenName(std::string_view name) {
    return !name.empty() && name[0] == '.';
}

namespace {

// "." and ".." resolved by name, for a path that cannot be resolved on disk.
std::string LexicalAbsolute(const std::string& path) {
    std::string absolute = path;
    // A relative path is joined to the working directory; if getcwd fails, the result is "/"
    // followed by the path.
    if (absolute.empty() || absolute[0] != '/') {
        std::vector<char> buffer(4096);
        const char* cwd = ::getcwd(buffer.data(), buffer.size());
        absolute = std::string(cwd != nullptr ? cwd : "") + "/" + absolute;
    }
    return kv_gen::ResolveDotsByName(absolute);
}

} // namespace

std::string CanonicalFolder(const std::string& folder) {
    std::string resolved;
    // A RealPath result of 0 counts as success, and an empty folder stands for the working
    // directory.
    if (kv_gen::CFileSystem::Current().RealPath(folder.empty() ? "." : folder.c_str(), resolved) ==
        0)
        return WithSlash(resolved);
    return WithSlash(LexicalAbsolute(folder));
}

std::string CanonicalFilePath(const std::string& path) {
    return CanonicalFolder(FolderOf(path)) + NameOf(path);
}

namespace {

// Windows-1252 lower case: ASCII, the Latin-1 letters and the three pairs
// of 0x8A-0x9F.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // Bytes outside these ranges and the four pairs below are returned unchanged.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

// Folded bytes compare as unsigned values, so bytes above 0x7F sort after ASCII. When one string
// is a prefix of the other, the shorter sorts first: "abc" comes before "ABCD".
int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
