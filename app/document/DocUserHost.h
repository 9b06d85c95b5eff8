#pragma once

#include "User.h"

#include <functional>
#include <string>

class COutlineDoc;
class COutlineDocTemplate;

// The users' side of the program as far as documents go: messages and
// questions through the message wrapper, and the Filing Cabinet as a
// document of the template, hidden behind every other one. The program
// supplies the quitting.
class CDocUserHost final : public IUserHost {
public:
    CDocUserHost(COutlineDocTemplate& docs, std::function<void()> quit);

    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void Quit() override;
    CFilingCabinetDoc* FindOpenDocument(const std::string& path) override;
    CFilingCabinetDoc* OpenHiddenDocument(const std::string& path) override;
    CFilingCabinetDoc* NewHiddenDocument() override;
    void MakeFilingCabinet(CFilingCabinetDoc* doc, const std::string& path) override;
    void SaveAndClose(CFilingCabinetDoc* doc) override;

    // The users layer knows documents only by an opaque handle; it is the
    // document's own address.
    static CFilingCabinetDoc* Handle(COutlineDoc* doc) {
        return reinterpret_cast<CFilingCabinetDoc*>(doc);
    }
    static COutlineDoc* Doc(CFilingCabinetDoc* handle) {
        return reinterpret_cast<COutlineDoc*>(handle);
    }

private:
    COutlineDocTemplate& m_docs;
    std::function<void()> m_quit;
};
