#pragma once

#include "CommandLine.h"
#include "CommandTarget.h"
#include "Preferences.h"
#include "RecentFiles.h"
#include "User.h"

#include "kv_fileio/AppRegistry.h"
#include "kv_fileio/WindowMessage.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class COutlineDoc;
class COutlineDocTemplate;
class CUserList;
class CWindowServer;

// The application object: one copy per desktop, the settings, the
// preferences, the document template, the users and the main window. The
// last links of the command chain (New, Open, Close All, the recent files,
// About, Exit).
class CVorlathApp : public QObject, public IUserHost, public ICommandTarget {
    Q_OBJECT
public:
    // How long a second start looks for the first copy's window (the first
    // copy may still be starting), and waits for its answer.
    static constexpr int kFindFirstCopyMs = 5000;
    static constexpr unsigned kCommandLineSendMs = 5000;

    CVorlathApp();
    ~CVorlathApp() override;
    static CVorlathApp* Instance() { return s_instance; }

    // Start-up. False when this copy should end now: another copy runs (it
    // got the command line), or nothing could be set up. `exitCode` is then
    // the process's exit status.
    bool InitInstance(const SCommandLine& commandLine, int& exitCode);
    // Tears down in order: users released, libraries freed.
    void ExitInstance();

    // Opens the file in a window (the open one when it is open already).
    // The current user's Filing Cabinet is never opened this way. Null when
    // it is not opened.
    COutlineDoc* OpenDocumentFile(const std::string& path);
    COutlineDoc* NewDocument();
    bool IsFilingCabinet(const std::string& path) const;
    // Closes the document without asking (it is saved or given up).
    void RemoveDocument(COutlineDoc* doc);

    kv_gen::CAppRegistry& Registry() { return m_registry; }
    CPreferences& Preferences() { return m_preferences; }
    COutlineDocTemplate& Template() { return *m_template; }
    CUserList* Users() { return m_users.get(); }
    CRecentFiles& RecentFiles() { return m_recent; }
    CMainFrame* MainFrame() { return m_mainFrame.get(); }
    bool IsPalmMode() const { return m_palmMode; }

    // While busy, input is dropped and commands are held back.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    // 0 idle, 1 hand-over requested, 3 HotSync running: while not 0, keys
    // and every command but Exit are held back.
    void SetSyncState(int state) { m_syncState = state; }
    int GetSyncState() const { return m_syncState; }
    bool IsQuiet() const;
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    bool GetMaxState() const { return m_maxState; }
    void SetMaxState(bool maxState) { m_maxState = maxState; }

    // The last guard: an error escaped a handler. Writes recovery copies of
    // the modified outlines and says where; the program goes on.
    void OnEscapedError(const std::string& what);
    // Offers the recovery copies found at start.
    void OfferRecoveryCopies();

    // IUserHost
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void Quit() override;
    CFilingCabinetDoc* FindOpenDocument(const std::string& path) override;
    CFilingCabinetDoc* OpenHiddenDocument(const std::string& path) override;
    CFilingCabinetDoc* NewHiddenDocument() override;
    void MakeFilingCabinet(CFilingCabinetDoc* doc, const std::string& path) override;
    void SaveAndClose(CFilingCabinetDoc* doc) override;

    // ICommandTarget
    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;

private:
    bool HandToRunningCopy(const kv_gen::HWND& window, const SCommandLine& commandLine);
    void ActivateUsers();
    void OnFileOpen();
    void OnImportWord();
    bool InstallFilters();

    static CVorlathApp* s_instance;
    kv_gen::CAppRegistry m_registry;
    CPreferences m_preferences;
    CRecentFiles m_recent;
    std::unique_ptr<COutlineDocTemplate> m_template;
    std::unique_ptr<CUserList> m_users;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CWindowServer> m_server;
    std::unique_ptr<QObject> m_inputFilter;
    bool m_palmMode = false;
    bool m_busy = false;
    int m_syncState = 0;
    bool m_quiet = false;
    bool m_maxState = false;
    bool m_inGuard = false;
};
