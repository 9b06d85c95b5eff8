/*
 * Carries out the file steps behind moving, copying and editing outline files. WriteCopy reads a
 * whole outline into memory, applies the header edit, builds an image and commits it through
 * CSafeSave. EditHeaders rewrites the two headers of a file opened exclusively. MoveOutlineFile
 * renames without replacing and, across file systems, falls back to a copy followed by removal of
 * the source. ReadOutlineHeaders runs before every header is written, and failures surface as
 * thrown library exceptions.
 */
#include "OutlineFileOps.h"

#include "WorkspacePath.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/MemFile.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/SafeSave.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace {

// 64 KiB: both the copy buffer's size and the memory image's growth step.
constexpr uint32_t kImageGrowStep = 64 * 1024;

void Apply(kv_gen::COutlineDB& db, const THeaderEdit& edit) {
    if (edit.category != nullptr)
        db.SetCategoryName(edit.category);
    if (edit.title != nullptr)
        db.SetOutlineTitle(edit.title);
    // Set on every edit, even when neither category nor title is given.
    db.SetOutlineChanged(true);
    if (edit.unsynchronize)
        db.SetSynchronized(false);
}

// A file without both outline headers is not an outline: refusing it keeps
// the folder operations from stamping headers into some other database.
void ReadOutlineHeaders(kv_gen::COutlineDB& db) {
    // The conduit header is read but its result is not checked; only the shared and private
    // headers decide.
    db.ReadConduitHeader();
    const bool shared = db.ReadSharedHeader();
    const bool priv = db.ReadPrivateHeader();
    if (!shared || !priv)
        kv_gen::ThrowDBError(kv_gen::kErrBadCheckCode);
}

// The bytes of `src` as they are, into a new file `dst` with `mode`.
void CopyBytes(const std::string& src, const std::string& dst, mode_t mode) {
    kv_gen::CFile in;
    // Writers are kept out while the bytes are copied.
    in.Open(src.c_str(), kv_gen::CFile::kModeRead | kv_gen::CFile::kShareDenyWrite);
    kv_gen::CSafeSave save;
    save.Begin(dst.c_str(), mode, true);
    std::vector<unsigned char> buffer(kImageGrowStep);
    uint64_t left = in.GetLength();
    while (left > 0) {
        // Chunks of at most 64 KiB: a 150 KiB file goes as 64, 64 and 22 KiB.
        const unsigned n = static_cast<unsigned>(std::min<uint64_t>(left, buffer.size()));
        in.Read(buffer.data(), n);
        save.GetFile().Write(buffer.data(), n);
        left -= n;
    }
    in.Close();
    // The source is closed before Commit puts the new file under its name.
    save.Commit();
}

void WriteCopy(const std::string& src, const std::string& dst, const THeaderEdit& edit,
               mode_t mode) {
    kv_gen::COutlineDB db;
    db.OpenForInspection(src.c_str());
    ReadOutlineHeaders(db);
    db.ReadRows();
    // All rows are in memory by now, so the source is closed before the edit and anything is
    // written.
    db.Close();
    Apply(db, edit);
    // A file of the older layout gets the current slot sizes, as the
    // program's own open would give it.
    db.GetHeaderManager().SetReportSizeProblem(0);
    db.GetHeaderManager().ResizeHeaders();
    // Reporting is turned back on at once, so only the resize runs without it.
    db.GetHeaderManager().SetReportSizeProblem(1);
    kv_gen::MemFile image(kImageGrowStep);
    db.WriteImage(image);
    void* start = nullptr;
    void* end = nullptr;
    image.SeekToBegin();
    image.GetBufferPtr(0, ~0u, &start, &end);
    kv_gen::CSafeSave save;
    save.Begin(dst.c_str(), mode, true);
    save.GetFile().Write(start, static_cast<unsigned>(image.GetLength()));
    save.Commit();
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (kv_gen::CFileSystem::Current().Stat(path.c_str(), &st) != 0)
        kv_gen::ThrowErrno(errno, path.c_str());
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type, so a copy gets
    // the source's permissions.
    return st.st_mode & 07777;
}

} // namespace

void WriteEditedCopy(const std::string& src, const std::string& dst, const THeaderEdit& edit) {
    // A new copy gets mode 0666 rather than the source's mode.
    WriteCopy(src, dst, edit, 0666);
}

void EditHeaders(const std::string& path, const THeaderEdit& edit) {
    kv_gen::COutlineDB db;
    db.Open(path.c_str(), kv_gen::CFile::kModeReadWrite | kv_gen::CFile::kShareExclusive);
    ReadOutlineHeaders(db);
    Apply(db, edit);
    db.WriteSharedHeader();
    db.WritePrivateHeader();
    db.Close();
}

void MoveOutlineFile(const std::string& src, const std::string& dst, const THeaderEdit* edit) {
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    if (fs.RenameNoReplace(src.c_str(), dst.c_str()) != 0) {
        const int err = errno;
        // EEXIST names the target, since it is dst that already exists; other errors name the
        // source.
        if (err != EXDEV)
            kv_gen::ThrowErrno(err, err == EEXIST ? dst.c_str() : src.c_str());
        // Another file system: the whole file is written there first, and
        // the source goes only once the copy is in place.
        const mode_t mode = ModeOf(src);
        if (edit != nullptr)
            WriteCopy(src, dst, *edit, mode);
        else
            CopyBytes(src, dst, mode);
        if (fs.Unlink(src.c_str()) != 0) {
            const int unlinkErr = errno;
            // The copy is removed again when the source cannot be, so the file does not stay in
            // both places; that removal's result is ignored.
            fs.Unlink(dst.c_str());
            kv_gen::ThrowErrno(unlinkErr, src.c_str());
        }
        fs.SyncDir(FolderOf(src).c_str());
        return;
    }
    // Both folders are synced so that the rename itself is recorded on disk.
    fs.SyncDir(FolderOf(src).c_str());
    fs.SyncDir(FolderOf(dst).c_str());
    if (edit == nullptr)
        return;
    try {
        EditHeaders(dst, *edit);
    } catch (...) {
        // The rename back also refuses to replace anything, and its result is ignored; the edit's
        // exception is rethrown either way.
        fs.RenameNoReplace(dst.c_str(), src.c_str());
        throw;
    }
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return kv_gen::CFileSystem::Current().LStat(path.c_str(), &st) == 0;
}

void MakeFolder(const std::string& folder) {
    std::string name = WithSlash(folder);
    // Drops the trailing slash, except when the name is "/" alone.
    if (name.size() > 1)
        name.pop_back();
    // EEXIST is accepted in case something of that name appears between the check and MakeDir.
    if (!PathExists(name) && kv_gen::CFileSystem::Current().MakeDir(name.c_str(), 0777) != 0 &&
        errno != EEXIST)
        kv_gen::ThrowErrno(errno, name.c_str());
}
