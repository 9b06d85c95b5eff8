#pragma once

#include "kv_fileio/File.h"
#include "kv_fileio/FileIdentity.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/String.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace kv_gen {

// Replaces a file in one step. The new content goes to a temporary file in
// the target's folder; Commit flushes it to disk, puts it in place of the
// target and flushes the folder. Until then the target stays byte for byte
// as it was, and any failure removes the temporary.
//
// The target is the file a name stands for: a symbolic link is followed
// (across folders too) and kept, and the file it names is replaced. A file
// with several hard links is replaced under the name saved to, atomically;
// its other names keep the old content, as a snapshot made with hard links
// expects (rewriting the shared file in place could leave it torn).
//
// The temporary is unnamed where the file system allows (O_TMPFILE), so a
// save killed half-way leaves nothing behind; elsewhere it is a short hidden
// name of the form ".kv<host>-<pid>-<n>.tmp", and a later save into the
// folder removes those whose process on this host is gone.
class KV_FILEIO_API CSafeSave {
public:
    // Every file operation goes through `fs`, which must outlive the save.
    explicit CSafeSave(CFileSystem& fs = CFileSystem::Current());
    // Removes a temporary that was not committed.
    ~CSafeSave();
    CSafeSave(const CSafeSave&) = delete;
    CSafeSave& operator=(const CSafeSave&) = delete;

    // Creates the temporary beside the file `target` stands for. An existing
    // target must be a regular file (else CFileException "not a regular
    // file", before anything is written); its owner, group and permission
    // bits pass to the new content where the system allows (a failed change
    // of owner is ignored). A new file gets `mode` less the umask. With
    // `noReplace` the target must not exist, and Commit refuses a file of
    // that name made meanwhile. A folder that refuses the temporary for
    // want of permission throws CFileException accessDenied whose text names
    // the folder; other failures name the target.
    void Begin(const char* target, mode_t mode = 0666, bool noReplace = false);
    // The temporary, open for reading and writing. Its path is the target's,
    // so that its write errors name the file the user knows.
    CFile& GetFile() { return m_file; }
    bool IsActive() const { return m_active; }
    // The name as given.
    const _String& GetTarget() const { return m_target; }
    // The file replaced: the target with its symbolic links followed.
    const std::string& GetResolvedTarget() const { return m_resolved; }
    // The temporary's name; empty while it is unnamed.
    const _String& GetTempName() const { return m_temp; }
    // The committed file as it was put in place (unknown before Commit).
    const TFileIdentity& GetCommitted() const { return m_committed; }

    // Flush, put in place, flush the folder. A failed flush throws "File IO
    // write error", a failed rename (or, with `noReplace`, an existing
    // target) CFileException; both leave the target untouched and the
    // temporary removed. A failure to flush the folder after the rename is
    // thrown too (the new content is in place but may not survive a crash).
    void Commit();
    // Closes and removes the temporary, if any. Never throws.
    void Abandon() noexcept;

    // Throws the "not a regular file" CFileException for `name` unless `st`
    // is a regular file.
    static void CheckRegular(const struct stat& st, const char* name);
    // Follows the symbolic links of `path` to the name of the file it stands
    // for (which need not exist). Throws CFileException for a loop.
    static std::string ResolveLinks(CFileSystem& fs, const char* path);

private:
    void RemoveStaleTemporaries();
    int CreateNamedTemporary(mode_t mode);

    CFileSystem& m_fs;
    CFile m_file;
    _String m_target;
    std::string m_resolved;
    _String m_temp;
    std::string m_folder;
    bool m_unnamed = false;
    bool m_noReplace = false;
    bool m_active = false;
    TFileIdentity m_committed;
};

} // namespace kv_gen
