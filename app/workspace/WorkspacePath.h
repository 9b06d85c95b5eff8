#pragma once

#include <string>
#include <string_view>

// Path helpers of the folder model. Paths are the file system's bytes, passed
// through unchanged; only titles and categories are Windows-1252. Every file
// system call goes through kv_gen::CFileSystem::Current().

// The folder part of a path up to and including its last '/'; "./" when the
// path has none.
std::string FolderOf(const std::string& path);
// The part after the last '/'.
std::string NameOf(const std::string& path);
// The name without its extension (from the last dot; a leading dot of a
// hidden name is not one).
std::string TitleOf(const std::string& path);
// The extension without its dot; empty when there is none.
std::string ExtensionOf(const std::string& path);
// The folder with exactly one trailing '/'.
std::string WithSlash(const std::string& folder);
// Extensions compare ignoring ASCII case ("KVO" is "kvo").
bool SameExtension(std::string_view a, std::string_view b);
// A dot-name: the file system's hidden files.
bool IsHiddenName(std::string_view name);
// The folder's canonical path (links, "." and ".." resolved) with a trailing
// '/'. A folder that does not exist keeps its absolute path as written, so
// that two spellings of a missing folder still compare by their bytes.
std::string CanonicalFolder(const std::string& folder);
// The canonical folder of the file's folder, followed by its name.
std::string CanonicalFilePath(const std::string& path);
// Case-insensitive comparison of Windows-1252 text (titles, categories,
// and paths, whose ASCII letters fold the same way): <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
