/*
 * Runs the application's life and its top-level commands. InitInstance starts a single copy per
 * desktop: it hands the command line to a running copy, or else loads a Palm library, the
 * settings, the document template, the users, the main window and the socket server in that order.
 * It then opens files and offers recovery copies. The IUserHost methods let the user list open and
 * close hidden Filing Cabinet documents. OnEscapedError writes recovery copies when an error
 * escapes a handler.
 */
#include "VorlathApp.h"

#include "ChildFrame.h"
#include "CommandGuard.h"
#include "CommandIds.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Messages.h"
#include "OutlineDoc.h"
#include "OutlineDocTemplate.h"
#include "ProgramStrings.h"
#include "Recovery.h"
#include "UserList.h"
#include "WindowServer.h"

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OneAppInstance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>

#include <cstdio>
#include <sys/stat.h>

// Set by the constructor and cleared by the destructor. Only the most recently built object is
// returned by Instance.
CVorlathApp* CVorlathApp::s_instance = nullptr;

namespace {
using kv_ui::CMessages;
using kv_ui::EAnswer;
using kv_ui::EButtons;
using kv_ui::EIcon;

constexpr unsigned kStrConflictsFolder = 172;
constexpr const char* kConflictsFolderText =
    "The conflicts folder holds outlines that were changed on both the desktop and Palm. "
    "They are not synchronized and may be replaced at the next HotSync; save your changes "
    "under another name.";
constexpr unsigned kStrUnfiled = 234;
constexpr const char* kUnfiledText = "Unfiled";
constexpr const char* kAboutText = "Kelvora Desktop\nAn outliner for the desktop and the handheld.";
constexpr const char* kUsersFailedText =
    "The users could not be activated: %1\nKelvora goes on without a current user; open "
    "outlines stay open and can be saved.";
constexpr const char* kRecoveryWrittenText =
    "Kelvora met an unexpected error (%1). Copies of the modified outlines were written to %2 "
    "and the program goes on; save your work.";
constexpr const char* kRecoveryNoneText =
    "Kelvora met an unexpected error (%1) and goes on; save your work.";
constexpr const char* kRecoveryOfferText =
    "Recovery copies of outlines from an earlier session are in %1. Open them now?";

// Uses the program's string table and falls back to the built-in English text when the id is not
// there.
const char* StringOr(unsigned id, const char* fallback) {
    const char* text = ProgramString(id);
    return text != nullptr ? text : fallback;
}

// The user list sees documents only as CFilingCabinetDoc pointers. Handle and Doc convert between
// those and COutlineDoc pointers without touching the object.
CFilingCabinetDoc* Handle(COutlineDoc* doc) {
    return reinterpret_cast<CFilingCabinetDoc*>(doc);
}
COutlineDoc* Doc(CFilingCabinetDoc* doc) {
    return reinterpret_cast<COutlineDoc*>(doc);
}

// Drops input while the application is busy, and keys while a HotSync owns
// the files (clicks and painting still work, and Exit through the router).
class CInputFilter : public QObject {
public:
    explicit CInputFilter(CVorlathApp& app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            // Keys are blocked both while busy and during any sync state other than 0. Mouse input
            // is blocked only while busy, below.
            if (m_app.IsBusy() || m_app.GetSyncState() != 0)
                return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            if (m_app.IsBusy())
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CVorlathApp& m_app;
};

bool PathExists(const std::string& path) {
    struct stat st {};
    return kv_gen::CFileSystem::Current().Stat(path.c_str(), &st) == 0;
}

std::string WorkingFolder() {
    return QDir::currentPath().toStdString();
}
} // namespace

// The newest object becomes the one that Instance returns.
CVorlathApp::CVorlathApp() {
    s_instance = this;
}

CVorlathApp::~CVorlathApp() {
    // Each step of ExitInstance checks or resets its pointer, so this call does nothing more when
    // ExitInstance already ran.
    ExitInstance();
    if (s_instance == this)
        s_instance = nullptr;
}

bool CVorlathApp::IsQuiet() const {
    // Quiet when set here or when the message layer is quiet. ExitInstance sets it, so nothing is
    // shown once teardown has begun.
    return m_quiet || CMessages::IsQuiet();
}

bool CVorlathApp::InitInstance(const SCommandLine& commandLine, int& exitCode) {
    exitCode = 0;
    // One copy per desktop. The first copy may still be starting when this
    // one looks for its window: look again for a while.
    kv_gen::COneAppInstance instance;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        kv_gen::HWND window;
        // A result of 1 makes this copy the first one, and start-up goes on.
        if (instance.InitInstance(&window) == 1)
            break;
        // A window was found, so this start ends here. The exit code is 0 only when every file was
        // taken.
        if (!window.empty()) {
            exitCode = HandToRunningCopy(window, commandLine) ? 0 : 1;
            return false;
        }
        // With no window yet, this copy polls every 100 ms until kFindFirstCopyMs (5000 ms) have
        // passed, roughly 50 tries.
        if (waited.elapsed() > kFindFirstCopyMs) {
            std::fprintf(stderr, "kelvora: another copy is running but does not answer\n");
            exitCode = 1;
            return false;
        }
        QThread::msleep(100);
    }

    std::string libraryError;
    // The second library is tried only when the first fails. Only the first error is shown, and
    // only when both loads fail.
    std::unique_ptr<CPalmLibrary> library(LoadPalmLibrary(kInstaideLibrary, libraryError));
    if (!library) {
        std::string second;
        library.reset(LoadPalmLibrary(kUserDataLibrary, second));
        if (!library && !libraryError.empty())
            CMessages::Show(libraryError, EButtons::Ok, EIcon::Warning);
    }
    m_palmMode = library != nullptr;

    m_registry.SetRegistryKey(kCompanyName, kApplicationName);
    kv_gen::CCategoryDB::setUnfiledCategoryName(StringOr(kStrUnfiled, kUnfiledText));

    // The maximised flag is read only when the section opens and the value reads; otherwise
    // m_maxState keeps false.
    if (m_registry.OpenSection(kPreferencesSection) != 0) {
        long maxState = 0;
        if (m_registry.ReadInt(CMainFrame::kMaxStateValue, maxState) != 0)
            m_maxState = maxState != 0;
        m_registry.CloseSection();
    }
    // Without loaded preferences there is no desktop folder for the template and the users, so
    // start-up stops with exit code 1.
    if (!m_preferences.Load()) {
        CMessages::Show(kNoCurrentFolderText, EButtons::Ok, EIcon::Error);
        exitCode = 1;
        return false;
    }
    m_recent.Load(m_registry);

    const std::string desktopFolder = m_preferences.path.c_str();
    m_template = std::make_unique<COutlineDocTemplate>(desktopFolder);
    m_users = std::make_unique<CUserList>(*this, m_registry, std::move(library));
    m_users->SetDesktopFolder(desktopFolder);
    // The user list now owns the library, so Palm mode is taken from it and not from the load
    // result above.
    m_palmMode = m_users->IsPalmMode();
    kv_chrome::RunGuarded([&] { m_users->LoadUsers(); });

    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_inputFilter = std::make_unique<CInputFilter>(*this);
    qApp->installEventFilter(m_inputFilter.get());
    // Connected before ActivateUsers, so the user activated at start also sets the default folder
    // and restarts autosave.
    connect(m_users.get(), &CUserList::UserStateChanged, this, [this](int code, CUser* user) {
        if (code != kUserActivated || user == nullptr)
            return;
        // In Palm mode with saveFolder 0, new documents default to the active user's folder.
        if (m_palmMode && m_preferences.saveFolder == 0)
            m_template->SetDefaultFolder(user->GetFolder());
        if (m_mainFrame)
            m_mainFrame->RestartAutoSave();
    });

    // Requests from a later start go to the main frame. They are answered with 0 once the frame is
    // gone.
    m_server = std::make_unique<CWindowServer>([this](const kv_gen::TMessageRequest& request) {
        return m_mainFrame ? m_mainFrame->OnWindowMessage(request) : 0;
    });
    // A failed Listen only means later starts cannot hand over files, so start-up goes on.
    if (!m_server->Listen())
        std::fprintf(stderr, "kelvora: a second start cannot reach this copy (socket %s)\n",
                     m_server->SocketPath().toUtf8().constData());

    ActivateUsers();

    m_mainFrame->RestoreBarState(CMainFrame::kBarState);
    m_mainFrame->ApplyPlacement();

    for (const std::string& unknown : commandLine.unknown)
        std::fprintf(stderr, "kelvora: %s: not understood, ignored\n", unknown.c_str());
    // Without files on the command line, the files open at the last exit are restored. A new
    // outline is created only when none reopened and createNew is 1.
    if (commandLine.files.empty()) {
        m_template->RestoreOpenFiles(m_registry);
        // The Filing Cabinet may have been listed by an older run.
        m_mainFrame->SyncWindows();
        if (m_template->GetOpenFiles().empty() && m_preferences.createNew == 1)
            NewDocument();
    } else {
        for (const std::string& file : commandLine.files)
            OpenDocumentFile(file);
    }
    m_mainFrame->RestartAutoSave();
    // Comes after the files are opened, so the recovery copies open beside them.
    OfferRecoveryCopies();
    m_mainFrame->Router().UpdateAll();
    return true;
}

bool CVorlathApp::HandToRunningCopy(const kv_gen::HWND& window, const SCommandLine& commandLine) {
    // The running copy has been brought to the front; with nothing to open
    // that is all.
    bool ok = true;
    for (const std::string& file : commandLine.files) {
        // The text with its terminating NUL, as a C string.
        const std::string text = file + '\0';
        int32_t answer = 0;
        if (!kv_gen::SendMessageWithData(window, kv_gen::UWM_CMD_LINE, 0, text.data(),
                                         static_cast<uint32_t>(text.size()), kCommandLineSendMs,
                                         &answer) ||
            answer != 1) {
            std::fprintf(stderr, "kelvora: the running copy did not take %s\n", file.c_str());
            ok = false;
        }
    }
    return ok;
}

// Failure is reported and not rethrown, so start-up goes on with no current user.
void CVorlathApp::ActivateUsers() {
    if (!m_users)
        return;
    try {
        m_users->LoadFromRegistry();
    } catch (...) {
        // Without a user the program still edits outlines: it stays up.
        const std::string why = kv_chrome::DescribeCurrentException();
        CMessages::ShowFormat(kUsersFailedText, {why}, EButtons::Ok, EIcon::Warning);
    }
}

// The order matters. Autosave is stopped first and the server closed so no timer or request
// reaches a frame being destroyed. The users are released last of the live objects, and then the
// template that held their documents.
void CVorlathApp::ExitInstance() {
    if (m_mainFrame)
        m_mainFrame->AutoSave().Kill();
    if (m_server)
        m_server->Close();
    if (m_inputFilter) {
        qApp->removeEventFilter(m_inputFilter.get());
        m_inputFilter.reset();
    }
    m_mainFrame.reset();
    if (m_users) {
        kv_chrome::RunGuarded([&] { m_users->SetCurrentUser(nullptr); });
        m_users.reset();
    }
    m_template.reset();
    m_server.reset();
    m_quiet = true;
}

// A path counts as a Filing Cabinet when it matches the current user's cabinet file or any open
// document marked as one.
bool CVorlathApp::IsFilingCabinet(const std::string& path) const {
    CUser* user = m_users ? m_users->GetCurrentUser() : nullptr;
    if (user != nullptr && IsSameFile(path, user->GetFilingCabinetPath()))
        return true;
    if (m_template)
        for (const auto& doc : m_template->GetDocuments())
            if (doc->IsFilingCabinet() && IsSameFile(path, doc->GetPathName()))
                return true;
    return false;
}

COutlineDoc* CVorlathApp::OpenDocumentFile(const std::string& given) {
    if (given.empty() || !m_template)
        return nullptr;
    // Relative paths are taken against the process's current folder.
    const std::string path = MakeAbsolutePath(given, WorkingFolder());
    if (IsFilingCabinet(path))
        return nullptr;
    COutlineDoc* doc = nullptr;
    kv_chrome::RunGuarded([&] { doc = m_template->OpenDocumentFile(path); });
    // A file that fails to open is dropped from the recent list. One that opens is moved into it.
    if (doc == nullptr) {
        m_recent.Remove(path);
        return nullptr;
    }
    m_recent.Add(path);
    if (m_mainFrame)
        m_mainFrame->ShowDocument(doc);
    return doc;
}

COutlineDoc* CVorlathApp::NewDocument() {
    if (!m_template)
        return nullptr;
    COutlineDoc* doc = nullptr;
    kv_chrome::RunGuarded([&] { doc = m_template->NewDocument(); });
    if (doc != nullptr && m_mainFrame)
        m_mainFrame->ShowDocument(doc);
    return doc;
}

void CVorlathApp::RemoveDocument(COutlineDoc* doc) {
    if (m_template)
        m_template->RemoveDocument(doc);
}

// m_inGuard stops nested calls, so an error while writing or reporting the copies returns here at
// once.
void CVorlathApp::OnEscapedError(const std::string& what) {
    // An error inside the recovery itself must not loop back here.
    if (m_inGuard)
        return;
    m_inGuard = true;
    std::fprintf(stderr, "kelvora: unexpected error: %s\n", what.c_str());
    std::vector<std::string> written;
    // Every step is wrapped on its own: a failure to write still lets the message show, and a
    // failure to show still lets the paths reach stderr.
    try {
        if (m_template)
            written = kv_recovery::WriteRecoveryCopies(*m_template);
    } catch (...) {
    }
    try {
        if (written.empty())
            CMessages::ShowFormat(kRecoveryNoneText, {what}, EButtons::Ok, EIcon::Error);
        else
            CMessages::ShowFormat(kRecoveryWrittenText, {what, kv_recovery::RecoveryFolder()},
                                  EButtons::Ok, EIcon::Error);
    } catch (...) {
    }
    for (const std::string& path : written)
        std::fprintf(stderr, "kelvora: recovery copy %s\n", path.c_str());
    m_inGuard = false;
}

// Asks once for the whole set of copies. A No leaves them in place to be offered again at the next
// start.
void CVorlathApp::OfferRecoveryCopies() {
    const std::vector<std::string> copies = kv_recovery::FindRecoveryCopies();
    if (copies.empty())
        return;
    if (CMessages::ShowFormat(kRecoveryOfferText, {kv_recovery::RecoveryFolder()}, EButtons::YesNo,
                              EIcon::Question) != EAnswer::Yes)
        return;
    // Opened from "opened/" beside them, so that the next start does not
    // offer the same copies again; nothing is ever deleted here.
    const std::string opened = kv_recovery::RecoveryFolder() + "/opened";
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    if (!PathExists(opened))
        fs.MakeDir(opened.c_str(), 0700);
    for (const std::string& path : copies) {
        // For "/x/recovery/Plan <stamp>.kvo" the target is "/x/recovery/opened/Plan <stamp>.kvo".
        const std::string target = opened + path.substr(path.rfind('/'));
        // When the move fails, for example because a same-named file is already in "opened", the
        // copy is opened where it lies and will be offered again.
        if (fs.RenameNoReplace(path.c_str(), target.c_str()) == 0)
            OpenDocumentFile(target);
        else
            OpenDocumentFile(path);
    }
}

// IUserHost

void CVorlathApp::ShowMessage(const std::string& text) {
    CMessages::Show(text);
}

bool CVorlathApp::AskYesNo(const std::string& text) {
    return CMessages::Show(text, EButtons::YesNo, EIcon::Question) == EAnswer::Yes;
}

void CVorlathApp::Quit() {
    // Queued, so the close happens after the caller has returned and not inside the user list's
    // own call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_mainFrame)
                m_mainFrame->close();
        },
        Qt::QueuedConnection);
}

CFilingCabinetDoc* CVorlathApp::FindOpenDocument(const std::string& path) {
    return m_template ? Handle(m_template->FindByPath(path)) : nullptr;
}

CFilingCabinetDoc* CVorlathApp::OpenHiddenDocument(const std::string& path) {
    return m_template ? Handle(m_template->OpenDocumentFile(path)) : nullptr;
}

CFilingCabinetDoc* CVorlathApp::NewHiddenDocument() {
    return m_template ? Handle(m_template->NewDocument()) : nullptr;
}

// A document that is not yet saved at the given path is saved there first. It is then marked
// unmodified and its window closed without a prompt, so it stays open only as a hidden document.
void CVorlathApp::MakeFilingCabinet(CFilingCabinetDoc* handle, const std::string& path) {
    COutlineDoc* doc = Doc(handle);
    if (doc == nullptr)
        return;
    doc->SetFilingCabinet(true);
    if (doc->GetPathName() != path)
        doc->OnSaveDocument(path); // a new, empty Filing Cabinet gets its file now
    doc->SetModifiedFlag(false);
    if (m_mainFrame)
        if (CChildFrame* frame = m_mainFrame->FrameOf(doc)) {
            frame->DetachDocument();
            frame->CloseWithoutAsking();
        }
}

void CVorlathApp::SaveAndClose(CFilingCabinetDoc* handle) {
    COutlineDoc* doc = Doc(handle);
    if (doc == nullptr || !m_template)
        return;
    // SaveModified runs before the window closes and the template removes the document.
    doc->SaveModified();
    if (m_mainFrame)
        if (CChildFrame* frame = m_mainFrame->FrameOf(doc)) {
            frame->DetachDocument();
            frame->CloseWithoutAsking();
        }
    m_template->RemoveDocument(doc);
}

// Commands

void CVorlathApp::OnFileOpen() {
    kv_ui::SFileRequest request;
    request.caption = "Open";
    request.folder = m_preferences.path.c_str();
    request.filters = {{"Outlines (*.kvo)", "kvo"}, {"Templates (*.kvt)", "kvt"}};
    const std::optional<std::string> chosen = kv_ui::CDialogs::Get().ChooseFile(request);
    if (!chosen || chosen->empty())
        return;
    COutlineDoc* doc = OpenDocumentFile(*chosen);
    if (doc != nullptr && doc->IsReadOnly())
        CMessages::Show(StringOr(kStrConflictsFolder, kConflictsFolderText), EButtons::Ok,
                        EIcon::Information);
}

bool CVorlathApp::OnCommand(int id) {
    using namespace kv_cmd;
    // Recent-file commands use consecutive ids from kFileMru1. Ids past the current list length
    // are handled and do nothing.
    if (id >= kFileMru1 && id < kFileMru1 + kRecentFileCount) {
        const size_t index = static_cast<size_t>(id - kFileMru1);
        if (index < m_recent.Files().size()) {
            const std::string path = m_recent.Files()[index];
            // A recent file that no longer exists is reported and dropped instead of opened.
            if (!PathExists(path)) {
                CMessages::ShowFormat("The file %1 cannot be found.", {path}, EButtons::Ok,
                                      EIcon::Warning);
                m_recent.Remove(path);
            } else {
                OpenDocumentFile(path);
            }
        }
        return true;
    }
    switch (id) {
    case kFileNew:
        NewDocument();
        return true;
    case kFileOpen:
        OnFileOpen();
        return true;
    case kCloseAll:
        if (m_mainFrame)
            m_mainFrame->CloseAllDocuments(true);
        return true;
    case kAppAbout:
        CMessages::Show(kAboutText, EButtons::Ok, EIcon::Information);
        return true;
    case kAppExit:
        if (m_mainFrame)
            m_mainFrame->close();
        return true;
    default:
        return false;
    }
}

bool CVorlathApp::OnUpdateCommand(SCommandState& state) {
    using namespace kv_cmd;
    if (state.id >= kFileMru1 && state.id < kFileMru1 + kRecentFileCount) {
        const size_t index = static_cast<size_t>(state.id - kFileMru1);
        const bool present = index < m_recent.Files().size();
        state.enabled = present;
        // The first entry reads "&1 <path>", with its mnemonic on the digit.
        state.text = present ? QStringLiteral("&%1 %2").arg(index + 1).arg(
                                   QString::fromUtf8(m_recent.Files()[index]))
                             : QStringLiteral("Recent File");
        // Empty slots are hidden, but the first slot stays visible and disabled as "Recent File"
        // when the list is empty.
        if (QAction* action = m_mainFrame ? m_mainFrame->Router().Action(state.id) : nullptr)
            action->setVisible(present || index == 0);
        return true;
    }
    switch (state.id) {
    case kFileNew:
    case kFileOpen:
    case kAppAbout:
    case kAppExit:
        return true;
    case kCloseAll:
        // Close All is enabled when files are listed open, or when any open document is not a
        // Filing Cabinet.
        state.enabled = m_template && !m_template->GetOpenFiles().empty();
        if (m_template)
            for (const auto& doc : m_template->GetDocuments())
                if (!doc->IsFilingCabinet())
                    state.enabled = true;
        return true;
    default:
        return false;
    }
}
