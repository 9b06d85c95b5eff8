/*
 * Owns the open outline documents as unique_ptrs in m_docs, ordered front first, and creates,
 * finds, reorders, saves and closes them. Each creation path builds a document bound to this
 * template and lets it initialise itself. Only on success is it inserted at index 0, so a failed
 * document is destroyed without ever entering the list. Window order changes by rotating entries,
 * which keeps the other documents in their relative order. The open-file list goes to the "Open
 * Files" settings section and is restored in reverse, so the first saved path ends up in front.
 */
#include "OutlineDocTemplate.h"

#include "kv_fileio/FileSystem.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>

COutlineDocTemplate::COutlineDocTemplate(std::string defaultFolder)
    : m_defaultFolder(std::move(defaultFolder)) {}

std::string COutlineDocTemplate::GetDefaultFolder() const {
    return m_workspace != nullptr ? m_workspace->DefaultFolder() : m_defaultFolder;
}

COutlineDoc* COutlineDocTemplate::NewImportDocument(const std::string& wordPath,
                                                    const std::string& targetFolder) {
    auto doc = std::make_unique<COutlineDoc>(*this);
    // On failure the unique_ptr destroys the half-built document and m_docs is left unchanged.
    if (!doc->OnNewImportDocument(wordPath, targetFolder))
        return nullptr;
    // Inserting at begin makes the new document the front one, which front() then returns.
    m_docs.insert(m_docs.begin(), std::move(doc));
    return m_docs.front().get();
}

COutlineDoc* COutlineDocTemplate::NewDocument(const std::string& targetFolder) {
    auto doc = std::make_unique<COutlineDoc>(*this);
    if (!doc->OnNewDocument(targetFolder))
        return nullptr;
    m_docs.insert(m_docs.begin(), std::move(doc));
    return m_docs.front().get();
}

COutlineDoc* COutlineDocTemplate::FindByPath(const std::string& path) const {
    // A document with an empty path never matches, so even a lookup of an empty path finds
    // nothing.
    for (const auto& doc : m_docs)
        if (!doc->GetPathName().empty() && doc->GetPathName() == path)
            return doc.get();
    return nullptr;
}

COutlineDoc* COutlineDocTemplate::OpenDocumentFile(const std::string& path) {
    // A path that is already open reuses that document instead of reading the file a second time.
    if (COutlineDoc* open = FindByPath(path)) {
        BringToFront(open);
        return open;
    }
    auto doc = std::make_unique<COutlineDoc>(*this);
    if (!doc->OnOpenDocument(path))
        return nullptr;
    m_docs.insert(m_docs.begin(), std::move(doc));
    return m_docs.front().get();
}

void COutlineDocTemplate::BringToFront(COutlineDoc* doc) {
    auto it =
        std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it != m_docs.end())
        std::rotate(m_docs.begin(), it, it + 1);
}

void COutlineDocTemplate::SendToBack(COutlineDoc* doc) {
    auto it =
        std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it != m_docs.end())
        std::rotate(it, it + 1, m_docs.end());
}

void COutlineDocTemplate::RefreshCategory(const std::string& name, const std::string& replacement) {
    for (const auto& doc : m_docs)
        if (!doc->IsFilingCabinet() && !doc->IsTemplate())
            doc->RefreshCategory(name, replacement);
}

bool COutlineDocTemplate::SaveAllModified() {
    for (const auto& doc : m_docs)
        if (doc->IsModified() && !doc->SaveModified())
            return false;
    return true;
}

bool COutlineDocTemplate::SaveAllSilently() {
    bool all = true;
    for (const auto& doc : m_docs)
        all = doc->SaveSilently() && all;
    return all;
}

void COutlineDocTemplate::CloseAllDocuments(kv_gen::CAppRegistry& settings) {
    // The list is written before m_docs is cleared, since afterwards there would be nothing left
    // to list.
    SaveOpenFiles(settings);
    // Closing an unmodified outline keeps its header settings, as a single
    // close does; a failure there was reported, and its items are in the file.
    for (const auto& doc : m_docs)
        if (!doc->IsModified())
            doc->SaveHeadersOnly();
    m_docs.clear();
}

bool COutlineDocTemplate::CloseAll(kv_gen::CAppRegistry& settings) {
    if (!SaveAllModified())
        return false;
    CloseAllDocuments(settings);
    return true;
}

bool COutlineDocTemplate::CloseDocument(COutlineDoc* doc) {
    auto it =
        std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto& d) { return d.get() == doc; });
    // A pointer that is not in the list returns false without asking; a refused save leaves the
    // document open.
    if (it == m_docs.end() || !doc->SaveModified())
        return false;
    m_docs.erase(it);
    return true;
}

void COutlineDocTemplate::RemoveDocument(COutlineDoc* doc) {
    // Removing the unique_ptr destroys the document; with no match nothing changes.
    std::erase_if(m_docs, [doc](const auto& d) { return d.get() == doc; });
}

std::vector<std::string> COutlineDocTemplate::GetOpenFiles() const {
    std::vector<std::string> paths;
    for (const auto& doc : m_docs)
        if (!doc->GetPathName().empty() && !doc->IsFilingCabinet())
            paths.push_back(doc->GetPathName());
    return paths;
}

namespace {
constexpr const char* kOpenFilesSection = "Open Files";
} // namespace

bool COutlineDocTemplate::SaveOpenFiles(kv_gen::CAppRegistry& settings) const {
    if (settings.OpenSection(kOpenFilesSection) == 0)
        return false;
    long oldAmount = 0;
    // The old count is passed to deleteRegValues with the "File%d" naming, so entries of a longer
    // earlier list do not linger after a shorter one is written.
    if (settings.ReadInt("Amount", oldAmount) != 0 && oldAmount > 0)
        settings.deleteRegValues("File%d", static_cast<int>(oldAmount));
    settings.DeleteValue("Amount");
    const std::vector<std::string> paths = GetOpenFiles();
    // The write comes before && in each step, so every path is written even after one write fails.
    bool ok = settings.WriteInt("Amount", static_cast<long>(paths.size())) != 0;
    for (size_t i = 0; i < paths.size(); ++i)
        ok =
            settings.WriteString(("File" + std::to_string(i)).c_str(), paths[i].c_str()) != 0 && ok;
    settings.CloseSection();
    return ok;
}

bool COutlineDocTemplate::RestoreOpenFiles(kv_gen::CAppRegistry& settings) {
    if (settings.OpenSection(kOpenFilesSection) == 0)
        return false;
    long amount = 0;
    std::vector<std::string> paths;
    // Entries that cannot be read are skipped, so paths can be shorter than amount; without
    // "Amount" the list stays empty.
    if (settings.ReadInt("Amount", amount) != 0) {
        for (long i = 0; i < amount; ++i) {
            kv_gen::_String path;
            if (settings.ReadString(("File" + std::to_string(i)).c_str(), path) != 0)
                paths.emplace_back(path.c_str());
        }
    }
    settings.CloseSection();
    // Each open goes in front, so the list is opened back to front.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        struct stat status {};
        // A path whose Stat fails is skipped silently, and a failed open does not change the
        // result.
        if (kv_gen::CFileSystem::Current().Stat(it->c_str(), &status) == 0)
            OpenDocumentFile(*it);
    }
    // True whenever the list named a path, even if none of them could be opened.
    return !paths.empty();
}
