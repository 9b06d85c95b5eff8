#include "DocUserHost.h"

#include "OutlineDocTemplate.h"

#include "Messages.h"

CDocUserHost::CDocUserHost(COutlineDocTemplate& docs, std::function<void()> quit)
    : m_docs(docs), m_quit(std::move(quit)) {}

void CDocUserHost::ShowMessage(const std::string& text) {
    kv_ui::CMessages::Show(text);
}

bool CDocUserHost::AskYesNo(const std::string& text) {
    return kv_ui::CMessages::Show(text, kv_ui::EButtons::YesNo, kv_ui::EIcon::Question) ==
           kv_ui::EAnswer::Yes;
}

void CDocUserHost::Quit() {
    if (m_quit)
        m_quit();
}

CFilingCabinetDoc* CDocUserHost::FindOpenDocument(const std::string& path) {
    return Handle(m_docs.FindByPath(path));
}

CFilingCabinetDoc* CDocUserHost::OpenHiddenDocument(const std::string& path) {
    COutlineDoc* doc = m_docs.OpenDocumentFile(path);
    if (doc != nullptr)
        m_docs.SendToBack(doc);
    return Handle(doc);
}

CFilingCabinetDoc* CDocUserHost::NewHiddenDocument() {
    COutlineDoc* doc = m_docs.NewDocument();
    if (doc != nullptr)
        m_docs.SendToBack(doc);
    return Handle(doc);
}

void CDocUserHost::MakeFilingCabinet(CFilingCabinetDoc* doc, const std::string& path) {
    if (doc != nullptr)
        Doc(doc)->MakeFilingCabinet(path);
}

void CDocUserHost::SaveAndClose(CFilingCabinetDoc* doc) {
    // The Filing Cabinet saves without questions. One that cannot be saved
    // stays open, hidden and modified: the user's next Filing Cabinet is
    // that same document, so nothing put aside is lost.
    if (COutlineDoc* outline = Doc(doc))
        m_docs.CloseDocument(outline);
}
