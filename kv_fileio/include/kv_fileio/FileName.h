#pragma once

#include <string>

#include "kv_fileio/String.h"

namespace kv_gen {

// The file-name rules of outline files, on POSIX paths: the separator is '/'
// and the drive part is always empty. Titles keep the rules of the handheld
// and of Windows (no \ / : * ? " < > |, at most 27 characters), so a name made
// here stays valid wherever the file travels.

// Longest title of an outline file, in characters.
inline constexpr size_t kMaxFileTitle = 27;
// A title that cleaning leaves empty becomes this one.
inline constexpr const char* kEmptyFileTitle = "Unfilled";
// Size of the buffer FullPath fills, terminator included.
inline constexpr size_t kMaxPathBuffer = 260;

// Cleans `title` in place: trims spaces at both ends, removes the forbidden
// characters and control characters (below 0x20), keeps the first 27
// characters, and makes an empty result "Unfilled". Always true.
KV_FILEIO_API bool ValidateFileTitle(_String& title);

// True when the path is absolute (the stand-in for a drive) and has a
// folder, a title and an extension.
KV_FILEIO_API bool ValidateFilePath(const char* path);

// The path parts as the runtime's path splitting gives them: the drive
// (always empty), the folder with its leading and trailing '/', the name
// without extension, the extension with its dot (from the last dot of the
// name).
KV_FILEIO_API _String GetFileDrive(const char* path);
KV_FILEIO_API _String GetFileDir(const char* path);
KV_FILEIO_API _String GetFileTitle(const char* path);
KV_FILEIO_API _String GetFileExt(const char* path);

// folder + '/' (unless the folder ends with one) + title + extension (with
// its dot). An empty folder throws std::out_of_range "invalid string position".
KV_FILEIO_API _String CreateFilePath(const char* folder, const char* title, const char* ext);
// The same with drive and folder joined first.
KV_FILEIO_API _String CreateFilePath(const char* drive, const char* folder, const char* title,
                                     const char* ext);
// The path with its extension replaced by `ext`.
KV_FILEIO_API _String CreateFilePath(const char* path, const char* ext);

// The first free numbered variant of the path: the title shortened so that
// title, '-' and the number are as long as the title was ("Untitl-1",
// "Untit-10"). A candidate that exists counts as free only when it equals
// `ownPath` exactly.
KV_FILEIO_API _String GetNextValidNumberedName(const char* path, const char* ownPath);

// A name for `path` that collides with nothing: the title cut to 27
// characters, then numbered (-1, -2, ... from the cut title) while taken.
// With `otherFolder`, the same title must also be free there (the result
// stays in the path's own folder). A numbered name equal to `ownPath`
// (ignoring case) is taken as free.
KV_FILEIO_API _String GetValidFileName(const char* path, const char* otherFolder,
                                       const char* ownPath);

// An absolute path with "." and ".." resolved by name, without asking the
// disk ("/a/./b/../c/" gives "/a/c"; ".." above the root stays at the root).
// No trailing '/', except for the root itself.
KV_FILEIO_API std::string ResolveDotsByName(const std::string& absolute);

// Makes `path` absolute (relative to the current folder, "." and ".."
// resolved by name) into `buffer` of kMaxPathBuffer bytes. 1 on success; 0
// when the result does not fit or the current folder cannot be read, the
// path then copied as given (cut to fit).
KV_FILEIO_API int FullPath(char* buffer, const char* path);

// The root of a path: for a network path ("//server/share/...") the part up
// to and including the separator after the share, otherwise the part up to and
// including the first separator; empty when there is none.
KV_FILEIO_API _String GetRoot(const char* path);

// Nonzero when a file or folder matches the path (wildcards allowed, matched
// without regard to case as CFileFind does; a plain name must match exactly).
KV_FILEIO_API int IsFileExist(const char* path);

} // namespace kv_gen
