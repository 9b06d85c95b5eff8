/*
 * Runs RunPreferencesCommand against a real user list in a temporary home folder. A recorder
 * answers the preferences dialog, and FakeWindow logs each host call in order. The fixture points
 * HOME at dir/home, starts the list, and gives the current user the same Documents folder the
 * record names. Each test then checks the returned flag, the record in memory, the record Stored
 * reloads, the user's folder and desktop folder, and the order of host calls.
 */
#include "PreferencesCommand.h"

#include "DialogRecorder.h"
#include "Preferences.h"
#include "UsersFixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// saves sets what SaveAllModified returns, so a test can leave an outline unsaved.
class FakeWindow final : public IPreferencesCommandHost {
public:
    void KillAutoSave() override { log.push_back("kill auto-save"); }
    void RestartAutoSave() override { log.push_back("auto-save"); }
    bool SaveAllModified() override {
        log.push_back("save all");
        return saves;
    }
    void CloseAllDocuments() override { log.push_back("close all"); }
    void RefreshOutlineList() override { log.push_back("refresh"); }

    std::vector<std::string> log;
    bool saves = true;
};

class PreferencesCommandTest : public kv_users_test::UsersTest {
protected:
    // m_home is the first member declared, so HOME is redirected before the other members are
    // built and restored only after they are destroyed.
    PreferencesCommandTest() : m_home("HOME", dir / "home") {
        std::filesystem::create_directories(Path("home/Documents"));
        record.path = Path("home/Documents/Kelvora");
        list = Start();
        user = list->GetCurrentUser();
        user->SetFolder(record.path);
        list->SetCurrentUser(user);
    }

    // The record as the next start reads it.
    CPreferences Stored() {
        CPreferences stored;
        EXPECT_TRUE(stored.Load());
        return stored;
    }

    kv_test::ScopedEnv m_home;
    kv_ui::CDialogRecorder recorder;
    CPreferences record;
    std::unique_ptr<CUserList> list;
    CUser* user = nullptr;
    FakeWindow window;
};

TEST_F(PreferencesCommandTest, ANewFolderIsAppliedToTheCurrentUser) {
    const std::string moved = Path("elsewhere/Outlines");
    recorder.AnswerPreferences([&](CPreferences& copy) {
        copy.path = moved;
        copy.autoSave = 90; // beyond the limit: the record keeps 60
        return true;
    });
    EXPECT_TRUE(RunPreferencesCommand(record, *list, window));
    // Exactly one dialog request is recorded, with false as its argument.
    EXPECT_THAT(recorder.PreferencesRequests(), ElementsAre(false));
    EXPECT_EQ(std::string(record.path), moved);
    EXPECT_EQ(record.autoSave, 60);
    EXPECT_EQ(std::string(Stored().path), moved);
    EXPECT_EQ(Stored().autoSave, 60);
    // The same user object stays current and active, now with the new folder as its desktop
    // folder.
    EXPECT_EQ(list->GetCurrentUser(), user);
    EXPECT_EQ(user->GetFolder(), moved);
    EXPECT_EQ(list->GetDesktopFolder(), moved);
    EXPECT_TRUE(user->IsActive());
    // The user works in the new folder: its desktop sections are there.
    EXPECT_TRUE(std::filesystem::is_directory(moved));
    // Auto-save stops first, every document is saved and then closed, the outline list is
    // refreshed, and auto-save restarts last.
    EXPECT_THAT(window.log,
                ElementsAre("kill auto-save", "save all", "close all", "refresh", "auto-save"));
}

TEST_F(PreferencesCommandTest, CancelOrAnUnsavedOutlineKeepsTheOldFolder) {
    const std::string old = record.path;
    struct Case {
        const char* name;
        bool confirm;
        bool saves;
    };
    for (const Case& c : {Case{"dialog cancelled", false, true},
                          Case{"an outline stays unsaved", true, false}}) {
        SCOPED_TRACE(c.name);
        window.log.clear();
        window.saves = c.saves;
        // The answer writes both a new path and createNew; only a confirmed answer keeps
        // createNew, and neither case adopts the path.
        recorder.AnswerPreferences([&](CPreferences& copy) {
            copy.path = Path("never/used");
            copy.createNew = 1;
            return c.confirm;
        });
        // The result follows the dialog answer, not the save, so a failed save-all still returns
        // true.
        EXPECT_EQ(RunPreferencesCommand(record, *list, window), c.confirm);
        EXPECT_EQ(std::string(record.path), old);
        EXPECT_EQ(record.createNew, c.confirm ? 1 : 0);
        EXPECT_EQ(user->GetFolder(), old);
        EXPECT_EQ(list->GetDesktopFolder(), Path("home/Documents/Kelvora"));
        EXPECT_TRUE(user->IsActive());
        EXPECT_FALSE(std::filesystem::exists(Path("never")));
        // Auto-save is restarted on both paths, and no document is closed.
        EXPECT_EQ(window.log.back(), "auto-save");
        EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "close all"), 0);
    }
    EXPECT_EQ(std::string(Stored().path), old);
}

TEST_F(PreferencesCommandTest, AFolderThatCannotBeMadeIsReportedAndTheOldOneKept) {
    // A file named blocked makes creating blocked/Outlines fail.
    dir.Put("blocked", "a file where a folder should go");
    const std::string old = record.path;
    recorder.AnswerPreferences([&](CPreferences& copy) {
        copy.path = Path("blocked/Outlines");
        return true;
    });
    EXPECT_TRUE(RunPreferencesCommand(record, *list, window));
    // The failure is reported as exactly one message while the call still returns true; the
    // record, the stored copy and the user all keep the old folder.
    EXPECT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(std::string(record.path), old);
    EXPECT_EQ(std::string(Stored().path), old);
    EXPECT_EQ(user->GetFolder(), old);
    EXPECT_EQ(list->GetDesktopFolder(), old);
    EXPECT_TRUE(user->IsActive());
}

} // namespace
