#pragma once

#include "kv_fileio/File.h"
#include "kv_fileio/String.h"

#include <sys/types.h>

namespace kv_gen {

// Replaces a file in one step. The new content goes to a temporary file in
// the target's folder; Commit flushes it to disk, renames it over the target
// and flushes the folder. Until the rename the target stays byte for byte as
// it was, and any failure removes the temporary.
class KV_FILEIO_API CSafeSave {
public:
    CSafeSave() = default;
    // Removes a temporary that was not committed.
    ~CSafeSave();
    CSafeSave(const CSafeSave&) = delete;
    CSafeSave& operator=(const CSafeSave&) = delete;

    // Creates the temporary beside `target` (a hidden name ending in ".tmp")
    // with the permission bits `mode` (the umask applies). Throws
    // CFileException with the target's name when the folder refuses it.
    void Begin(const char* target, mode_t mode = 0666);
    // The temporary, open for reading and writing. Its path is the target's,
    // so that its write errors name the file the user knows.
    CFile& GetFile() { return m_file; }
    bool IsActive() const { return m_active; }
    const _String& GetTarget() const { return m_target; }
    const _String& GetTempName() const { return m_temp; }

    // Flush, rename over the target, flush the folder. A failed flush throws
    // "File IO write error", a failed rename CFileException; both leave the
    // target untouched and the temporary removed. A failure to flush the
    // folder after the rename is thrown too (the new content is in place but
    // may not survive a crash).
    void Commit();
    // Closes and removes the temporary, if any. Never throws.
    void Abandon() noexcept;

private:
    CFile m_file;
    _String m_target;
    _String m_temp;
    _String m_folder;
    bool m_active = false;
};

} // namespace kv_gen
