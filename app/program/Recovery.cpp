/*
 * Writes the modified open outlines as new files in a per-user recovery folder and lists those
 * files on the next start. WriteRecoveryCopies creates the folder first. For each modified
 * document it picks an unused name with FreePath and rebuilds the outline item by item in a fresh
 * COutlineMan through WriteRecoveryCopy, so the document's own outline, path and flags are left
 * alone. FindRecoveryCopies lists what the folder holds for the start-up offer.
 */
#include "Recovery.h"

#include "OutlineDoc.h"
#include "OutlineDocTemplate.h"

#include "kv_fileio/FileName.h"
#include "kv_fileio/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <sys/stat.h>

namespace kv_recovery {
namespace {

// A successful Stat counts as existing. Any failure, not only a missing file, reads as absent.
bool Exists(const std::string& path) {
    struct stat st {};
    return kv_gen::CFileSystem::Current().Stat(path.c_str(), &st) == 0;
}

// A free name in the folder: "<title> <stamp>.kvo", numbered when taken.
std::string FreePath(const std::string& folder, const COutlineDoc& doc) {
    // A document with an empty title is named "Untitled".
    kv_gen::_String title(doc.GetOutlineTitle().empty() ? "Untitled"
                                                        : doc.GetOutlineTitle().c_str());
    kv_gen::ValidateFileTitle(title);
    std::string base = title.c_str();
    // ValidateFileTitle may strip every character of the title, so the fallback is applied again
    // here.
    if (base.empty())
        base = "Untitled";
    const std::string stamp =
        QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    const std::string ext = doc.IsTemplate() ? ".kvt" : ".kvo";
    std::string path = folder + "/" + base + " " + stamp + ext;
    // For a title "Plan" the first try is "Plan <stamp>.kvo". When that is taken, "Plan <stamp>
    // (2).kvo", then "(3)", and so on, with the same stamp.
    for (int n = 2; Exists(path); ++n)
        path = folder + "/" + base + " " + stamp + " (" + std::to_string(n) + ")" + ext;
    return path;
}

// Makes the folder and its parents (mode 0700: the copies are the user's).
bool MakePath(const std::string& folder) {
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    // The search starts at index 1 so that an absolute path's leading slash yields no empty part.
    // For "/a/b" the parts are "/a" and then "/a/b", because npos makes substr return the whole
    // string.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // The second Exists lets a folder created by someone else after the first check count as
        // made, even though MakeDir failed.
        if (!Exists(part) && fs.MakeDir(part.c_str(), 0700) != 0 && !Exists(part))
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

std::string RecoveryFolder() {
    // With XDG_DATA_HOME unset and the home at /home/u, this gives
    // /home/u/.local/share/kelvora/recovery.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + "/.local/share";
    return (data + "/kelvora/recovery").toStdString();
}

bool WriteRecoveryCopy(COutlineDoc& doc, const std::string& path) {
    COutlineMan& source = doc.GetOutline();
    // An outline without a database has nothing to copy, and no file is written.
    if (source.GetDatabase() == nullptr)
        return false;
    COutlineMan copy;
    copy.Create(false);
    kv_gen::COutlineDB* db = copy.GetDatabase();
    if (db == nullptr)
        return false;
    db->SetOutlineTitle(doc.GetOutlineTitle().c_str());
    db->SetCategoryName(source.GetDatabase()->GetCategoryName().c_str());
    COutlineWalker& walker = source.GetWalker();
    // The walk starts at the root's first child, so the root itself is not copied. Items are
    // appended in preorder, each with its level, so the copy lists them in the tree's order.
    for (CTreeNode* n = source.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = walker.NextPreorder(n)) {
        const COutlineItem& from = n->GetItem();
        CTreeNode* node = copy.AppendEmptyItem();
        if (node == nullptr)
            return false;
        COutlineItem& to = node->GetItem();
        to.m_level = from.m_level;
        to.m_checked = from.m_checked;
        to.m_expanded = from.m_expanded;
        kv_gen::_String text = from.Text().GetText();
        to.Text().SetText(std::string_view(text.c_str(), text.size()));
        to.Note() = from.Note();
        kv_gen::CMemBlock drawing = from.GetDrawing();
        // An empty drawing is not set on the copy.
        if (drawing.Size() != 0)
            to.SetDrawing(drawing);
    }
    copy.SetIsNew(1);
    // A failed save may have left part of a file, and that file is removed so it cannot be offered
    // at the next start.
    if (!copy.Save(path.c_str())) {
        kv_gen::CFileSystem::Current().Unlink(path.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> WriteRecoveryCopies(COutlineDocTemplate& docs) {
    std::vector<std::string> written;
    const std::string folder = RecoveryFolder();
    if (!MakePath(folder))
        return written;
    for (const auto& doc : docs.GetDocuments()) {
        // Unmodified documents already match their files on disk and get no copy.
        if (!doc->IsModified())
            continue;
        // Each document has its own try, so one that throws does not stop the rest.
        try {
            const std::string path = FreePath(folder, *doc);
            if (WriteRecoveryCopy(*doc, path))
                written.push_back(path);
        } catch (...) {
            // The next document may still be saved.
        }
    }
    return written;
}

std::vector<std::string> FindRecoveryCopies() {
    QDir dir(QString::fromStdString(RecoveryFolder()));
    // QDir::Time sorts newest first, and Reversed turns that into oldest first. QDir::Files
    // without recursion leaves out the "opened" subfolder.
    const QFileInfoList files =
        dir.entryInfoList({"*.kvo", "*.kvt"}, QDir::Files, QDir::Time | QDir::Reversed);
    std::vector<std::string> paths;
    for (const QFileInfo& info : files)
        paths.push_back(info.absoluteFilePath().toStdString());
    return paths;
}

} // namespace kv_recovery
