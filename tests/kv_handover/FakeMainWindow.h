// A fake main window for the hand-over: it acts on real outline documents
// (saves, closes, reopens them through the document template and the "Open
// Files" list) and records what the hand-over asked of it. Shared by the
// tests and the benchmark.
#pragma once

#include "IHandOverHost.h"
#include "OutlineDocTemplate.h"

#include "kv_fileio/AppRegistry.h"

#include <string>
#include <vector>

namespace kv_handover_test {

// Each hook appends a tag to log, so a test can compare the exact order in which the hand-over
// called them.
class FakeMainWindow final : public IHandOverHost {
public:
    // The settings get a fixed registry key, so the Open Files list written on close is found
    // again on reopen.
    explicit FakeMainWindow(const std::string& folder) : docs(folder) {
        settings.SetRegistryKey("Orrin Vale", "Kelvora");
    }

    bool IsInNestedLoop() const override { return nested; }
    void PrepareForHandOver() override { log.push_back("prepare"); }
    bool SaveAllModifiedSilently() override {
        log.push_back("save");
        bool all = true;
        for (const auto& doc : docs.GetDocuments())
            all = doc->SaveSilently() && all;
        return all;
    }
    void CloseAllDocuments() override {
        log.push_back("close");
        // The Open Files list is written before any document closes, so RestoreOpenFiles can
        // reopen the same files in the same order.
        docs.SaveOpenFiles(settings);
        // Pointers are copied first because CloseDocument removes entries from the list being
        // walked.
        std::vector<COutlineDoc*> open;
        for (const auto& doc : docs.GetDocuments())
            open.push_back(doc.get());
        for (COutlineDoc* doc : open)
            docs.CloseDocument(doc);
    }
    void ReleaseUser() override {
        log.push_back("release");
        userActive = false;
    }
    bool ActivateUser(std::string& error) override {
        log.push_back("activate");
        // A non-empty activateError makes activation fail with that text and leaves userActive as
        // it was.
        if (!activateError.empty()) {
            error = activateError;
            return false;
        }
        userActive = true;
        return true;
    }
    void RestoreOpenFiles() override {
        log.push_back("reopen");
        docs.RestoreOpenFiles(settings);
    }
    void RestartAutoSave() override { log.push_back("auto-save"); }
    void SetBarsEnabled(bool enabled) override {
        log.push_back(enabled ? "bars on" : "bars off");
        barsEnabled = enabled;
    }
    void ShowSyncDialog(bool show) override {
        // Only changes are logged, so showing the dialog twice adds one entry.
        if (show != syncShown)
            log.push_back(show ? "sync shown" : "sync closed");
        syncShown = show;
    }
    void PopUp() override { ++popUps; }
    void OpenCommandLine(const std::string& text) override { commandLines.push_back(text); }

    COutlineDocTemplate docs;
    kv_gen::CAppRegistry settings;
    std::vector<std::string> log;
    std::vector<std::string> commandLines;
    std::string activateError;
    // Makes IsInNestedLoop report a nested loop.
    bool nested = false;
    bool userActive = true;
    bool barsEnabled = true;
    bool syncShown = false;
    int popUps = 0;
};

} // namespace kv_handover_test
