#include "OutlineDocTemplate.h"

#include <algorithm>

COutlineDocTemplate::COutlineDocTemplate(std::string defaultFolder)
    : m_defaultFolder(std::move(defaultFolder)) {}

COutlineDoc* COutlineDocTemplate::NewDocument(const std::string& targetFolder) {
    auto doc = std::make_unique<COutlineDoc>(*this);
    if (!doc->OnNewDocument(targetFolder))
        return nullptr;
    m_docs.insert(m_docs.begin(), std::move(doc));
    return m_docs.front().get();
}

COutlineDoc* COutlineDocTemplate::FindByPath(const std::string& path) const {
    for (const auto& doc : m_docs)
        if (!doc->GetPathName().empty() && doc->GetPathName() == path)
            return doc.get();
    return nullptr;
}

COutlineDoc* COutlineDocTemplate::OpenDocumentFile(const std::string& path) {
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
    auto it = std::find_if(m_docs.begin(), m_docs.end(),
                           [doc](const auto& d) { return d.get() == doc; });
    if (it != m_docs.end())
        std::rotate(m_docs.begin(), it, it + 1);
}

bool COutlineDocTemplate::CloseDocument(COutlineDoc* doc) {
    auto it = std::find_if(m_docs.begin(), m_docs.end(),
                           [doc](const auto& d) { return d.get() == doc; });
    if (it == m_docs.end() || !doc->SaveModified())
        return false;
    m_docs.erase(it);
    return true;
}

std::vector<std::string> COutlineDocTemplate::GetOpenFiles() const {
    std::vector<std::string> paths;
    for (const auto& doc : m_docs)
        if (!doc->GetPathName().empty())
            paths.push_back(doc->GetPathName());
    return paths;
}
