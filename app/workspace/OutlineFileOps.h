#pragma once

#include <string>

// The file steps of the folder operations. None leaves half a file: a new
// file is written whole beside its final name, flushed, and renamed into
// place without replacing anything; a failure leaves the source as it was
// and no target. All throw kv_gen::CException* (file errors name the file).

// Header changes that go with a file into its new place.
struct THeaderEdit {
    const char* category = nullptr; // shared header's category, when given
    const char* title = nullptr;    // private header's title, when given
    // Set the outline-changed flag and clear the synchronized flag: the file
    // is new to the handheld.
    bool unsynchronize = true;
};

// Writes a copy of the outline `src` under the new name `dst` (in any
// folder), with `edit` applied and the outline-changed flag set. The source
// is only read. An outline in the older layout is copied in the current one.
void WriteEditedCopy(const std::string& src, const std::string& dst, const THeaderEdit& edit);

// Applies `edit` to the outline `path` in place (the new content replaces
// the file as a whole), and sets the outline-changed flag.
void EditHeaders(const std::string& path, const THeaderEdit& edit);

// Moves `src` to the new name `dst`, then applies `edit` when given. A
// rename that crosses file systems becomes a copy (WriteEditedCopy, or the
// bytes as they are without an edit) and the removal of the source. When the
// edit fails after the rename, the file is renamed back.
void MoveOutlineFile(const std::string& src, const std::string& dst, const THeaderEdit* edit);

// Whether anything of that name exists (a dangling link counts).
bool PathExists(const std::string& path);
// Makes the folder (one level) unless something of that name exists.
void MakeFolder(const std::string& folder);
