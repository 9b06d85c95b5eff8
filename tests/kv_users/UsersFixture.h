// A home of its own for each test: settings, a HotSync folder holding copies
// of the stand-in user libraries and their users file, and a host that
// records what the users layer shows and asks.
#pragma once

#include "ScopedEnv.h"
#include "TempDir.h"
#include "UserList.h"

#include "kv_fileio/AppRegistry.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv_users_test {

// Stands for the program's outline document.
struct TFakeDoc {
    // The path the host was asked to open, or the one set by MakeFilingCabinet. It stays empty for
    // a new document until then.
    std::string path;
    // Set only by MakeFilingCabinet.
    bool cabinet = false;
};

// Records every message, question and quit instead of acting on them. It keeps the documents it
// makes in docs so tests can inspect them through their handles.
class FakeHost : public IUserHost {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // Every question is recorded and answered with answerYes, which tests set before the call.
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    // Only counted; the test keeps running after a quit.
    void Quit() override { ++quits; }
    // Only documents made by this host and not yet closed can be found.
    CFilingCabinetDoc* FindOpenDocument(const std::string& path) override {
        for (auto& doc : docs)
            if (doc->path == path)
                return Handle(doc.get());
        return nullptr;
    }
    // With unreadable set, this fails the way a file that cannot be read would. The file itself is
    // never opened.
    CFilingCabinetDoc* OpenHiddenDocument(const std::string& path) override {
        if (unreadable)
            return nullptr;
        docs.push_back(std::make_unique<TFakeDoc>(TFakeDoc{path}));
        return Handle(docs.back().get());
    }
    CFilingCabinetDoc* NewHiddenDocument() override {
        docs.push_back(std::make_unique<TFakeDoc>());
        return Handle(docs.back().get());
    }
    void MakeFilingCabinet(CFilingCabinetDoc* doc, const std::string& path) override {
        Doc(doc)->path = path;
        Doc(doc)->cabinet = true;
    }
    // Records the path and destroys the document, so its handle must not be used afterwards.
    void SaveAndClose(CFilingCabinetDoc* doc) override {
        closed.push_back(Doc(doc)->path);
        std::erase_if(docs, [&](const auto& d) { return d.get() == Doc(doc); });
    }

    // A handle is just the TFakeDoc address. Doc is valid only on handles made by Handle.
    static CFilingCabinetDoc* Handle(TFakeDoc* doc) { return reinterpret_cast<CFilingCabinetDoc*>(doc); }
    static TFakeDoc* Doc(CFilingCabinetDoc* doc) { return reinterpret_cast<TFakeDoc*>(doc); }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> closed;
    // Each document is held by a unique_ptr, so its address, and the handle given out, stay the
    // same when the vector grows.
    std::vector<std::unique_ptr<TFakeDoc>> docs;
    bool answerYes = true;
    bool unreadable = false;
    int quits = 0;
};

// One user line of the users file. The folder is relative to the file's root line.
struct TStandInUser {
    uint32_t id;
    std::string name;
    std::string folder;
    bool profile = false;
};

class UsersTest : public ::testing::Test {
protected:
    // dir is declared before m_config, so it is built first and the config variable can point into
    // it.
    UsersTest() : m_config("XDG_CONFIG_HOME", dir / "config") {
        registry.SetRegistryKey("Orrin Vale", "Kelvora");
        // The unfiled name is global state. The destructor empties it again so it does not leak
        // into later tests.
        kv_gen::setUnfiledCategoryName("Unfiled");
    }
    ~UsersTest() override { kv_gen::setUnfiledCategoryName(""); }

    std::string Path(const std::string& name) const { return dir / name; }
    // A path whose folders exist.
    std::string Made(const std::string& name) const {
        // Creates only the parent folders; writing the file itself is left to the caller.
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        return Path(name);
    }

    // Copies `library` into the HotSync folder, points the HotSync setting
    // at it and writes the users file: a root, the users, then `extra` lines.
    void SetUpPalm(const char* library, const std::vector<TStandInUser>& users,
                   const std::string& extra = {}) {
        // overwrite_existing lets one test call this more than once.
        std::filesystem::create_directories(Path("hotsync"));
        std::filesystem::copy_file(std::string(KV_USERLIBS_DIR) + "/" + library,
                                   Path("hotsync/") + library,
                                   std::filesystem::copy_options::overwrite_existing);
        WriteUsersFile(users, extra);
        kv_gen::CAppRegistry palm;
        palm.SetRegistryKey(kHotSyncCompany, kHotSyncApplication);
        // An ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(palm.OpenSection(kHotSyncSection));
        // The setting points at a name inside the hotsync folder, beside the copied library.
        ASSERT_TRUE(palm.WriteString(kHotSyncValue, Path("hotsync/HotSync").c_str()));
        palm.CloseSection();
    }

    void WriteUsersFile(const std::vector<TStandInUser>& users, const std::string& extra = {}) {
        // For Ann Lee this adds user, 101, Ann Lee and LeeA joined by tabs; a profile gets a fifth
        // field.
        std::string text = "# users of the test\nroot\t" + Path("palm") + "\n";
        for (const TStandInUser& u : users)
            text += "user\t" + std::to_string(u.id) + "\t" + u.name + "\t" + u.folder +
                    (u.profile ? "\tprofile" : "") + "\n";
        dir.Put("hotsync/users.txt", text + extra);
    }

    // The list of a program started now: the library as start-up loads it,
    // the users enumerated.
    std::unique_ptr<CUserList> Start() {
        std::string error;
        // kInstaideLibrary is tried first, and the user-data library only if that fails to load.
        // With neither, the null library gives desktop mode.
        std::unique_ptr<CPalmLibrary> library(LoadPalmLibrary(kInstaideLibrary, error));
        if (!library)
            library.reset(LoadPalmLibrary(kUserDataLibrary, error));
        // The list takes ownership of the library and works through the fixture's host and
        // registry.
        auto list = std::make_unique<CUserList>(host, registry, std::move(library));
        // The desktop folder is set before LoadUsers, which may create it.
        list->SetDesktopFolder(Path("home/Documents/Kelvora"));
        list->LoadUsers();
        return list;
    }

    std::vector<std::string> Names(const CUserList& list) const {
        std::vector<std::string> names;
        for (const auto& user : list.GetUsers())
            names.push_back(user->GetName());
        return names;
    }

    kv_test::TempDir dir;
    FakeHost host;
    kv_gen::CAppRegistry registry;

private:
    kv_test::ScopedEnv m_config;
};

// Order matters: the profile comes first, so Ann Lee is the first person and the one activated
// when nothing else is remembered.
inline const std::vector<TStandInUser> kThreeUsers = {
    {102, "Profile One", "Prof1", true},
    {101, "Ann Lee", "LeeA"},
    {103, "Bo", "BoB"},
};

} // namespace kv_users_test
