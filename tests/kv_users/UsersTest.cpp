/*
 * Drives CUserList end to end in a temporary home. The fixture installs a user library and users
 * file, or none for desktop mode, and Start builds and loads the list. Tests then activate,
 * switch, save, delete and release users. They read back folders, category files and registry
 * values, along with what the host was shown or asked. Category files are read independently with
 * CategoriesIn, a FaultyFileSystem makes renames fail, and the handheld tests run once for each
 * library.
 */
#include "UsersFixture.h"
#include "WorkspaceFixtures.h"

#include "FaultyFileSystem.h"

#include "kv_fileio/CategoryDB.h"


namespace kv_users_test {
namespace {

using kv_workspace_test::MakeOutline;
using kv_workspace_test::ReadHeaders;

// Reads every row into memory and closes the file. It then collects the names of rows not marked
// deleted, in row order.
std::vector<std::string> CategoriesIn(const std::string& path) {
    kv_gen::CCategoryDB db;
    db.Open(path.c_str(), kv_gen::CFile::kModeRead);
    db.ReadRows();
    db.Close();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < db.RowCount(); ++i) {
        if (db.GetByIndex(i)->IsDeleted())
            continue;
        kv_gen::_String name;
        db.GetCategoryName(db.GetByIndex(i), name);
        names.push_back(name.c_str());
    }
    return names;
}

// The notifications a list sends, in order.
struct StateSpy {
    // Stays connected for the spy's whole life; each emitted code and user is appended as it
    // arrives.
    explicit StateSpy(CUserList& list) {
        QObject::connect(&list, &CUserList::UserStateChanged,
                         [this](int code, CUser* user) { seen.emplace_back(code, user); });
    }
    std::vector<std::pair<int, CUser*>> seen;
};

// Runs each TEST_P once with kInstaideLibrary and once with the user-data library.
class PalmUsersTest : public UsersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PalmUsersTest, ThreeUsersOneAProfileAndTheFirstPersonIsActivated) {
    SetUpPalm(GetParam(), kThreeUsers);
    // Bo's handheld outlines exist before the first start: their categories
    // make his category file; an unknown one is refiled as unfiled.
    MakeOutline(Made("palm/LeeA/Kelvora/trip.kvo"), {"Trip", "Travel"});
    auto list = Start();
    ASSERT_TRUE(list->IsPalmMode());
    ASSERT_EQ(Names(*list), (std::vector<std::string>{"Profile One", "Ann Lee", "Bo"}));
    EXPECT_TRUE(list->GetUsers()[0]->IsProfile());
    EXPECT_FALSE(list->GetUsers()[1]->IsProfile());
    EXPECT_EQ(list->GetUsers()[1]->GetId(), 101u);
    // The folder is the user's folder from the file, under the root, plus a fixed subfolder.
    EXPECT_EQ(list->GetUsers()[2]->GetFolder(), Path("palm/BoB/Kelvora"));
    EXPECT_EQ(list->FindById(103), list->GetUsers()[2].get());
    // Name lookup is exact: bo does not find Bo.
    EXPECT_EQ(list->FindByName("bo"), nullptr);

    StateSpy spy(*list);
    // Nothing is remembered yet, so the first non-profile user, Ann Lee, is activated with a
    // single notification.
    list->LoadFromRegistry();
    CUser* ann = list->GetCurrentUser();
    ASSERT_EQ(ann->GetName(), "Ann Lee");
    ASSERT_TRUE(ann->IsActive());
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].first, kUserActivated);
    EXPECT_EQ(spy.seen[0].second, ann);
    EXPECT_EQ(ann->GetCategoryFilePath(), Path("palm/LeeA/Kelvora/categories.dat"));
    // Unfiled comes first; Travel comes from the outline already in Ann's folder.
    EXPECT_EQ(CategoriesIn(ann->GetCategoryFilePath()),
              (std::vector<std::string>{"Unfiled", "Travel"}));
    EXPECT_NE(ann->GetRootList().FindSection(kHandheldOutlines), nullptr);
    // The root list keeps the folder with a trailing slash, unlike GetFolder.
    EXPECT_EQ(ann->GetRootList().GetUserFolder(), Path("palm/LeeA/Kelvora/"));

    // Bo's folder is made on his activation, with his category file.
    EXPECT_FALSE(std::filesystem::exists(Path("palm/BoB")));
    ASSERT_TRUE(list->SetCurrentUser(list->FindByName("Bo")));
    EXPECT_FALSE(ann->IsActive());
    EXPECT_TRUE(std::filesystem::is_directory(Path("palm/BoB/Kelvora")));
    EXPECT_EQ(CategoriesIn(Path("palm/BoB/Kelvora/categories.dat")),
              std::vector<std::string>{"Unfiled"});
    // Switching adds two notifications: Ann's deactivation first, then a third that is not
    // examined.
    ASSERT_EQ(spy.seen.size(), 3u);
    EXPECT_EQ(spy.seen[1].first, kUserDeactivated);
    EXPECT_EQ(spy.seen[1].second, ann);
    // The streamed front() runs only when the check fails, that is, only when messages is not
    // empty.
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// HasChanged compares the users file with the loaded list. Renaming one id or adding a user counts
// as a change; writing back the same users does not.
TEST_P(PalmUsersTest, ChangesOfTheUserSetAreSeen) {
    SetUpPalm(GetParam(), kThreeUsers);
    auto list = Start();
    EXPECT_FALSE(list->HasChanged());
    auto users = kThreeUsers;
    users[2].name = "Bob"; // the same id under another name
    WriteUsersFile(users);
    EXPECT_TRUE(list->HasChanged());
    users = kThreeUsers;
    users.push_back({104, "Cy", "Cy"});
    WriteUsersFile(users);
    EXPECT_TRUE(list->HasChanged());
    WriteUsersFile(kThreeUsers);
    EXPECT_FALSE(list->HasChanged());
    list->LoadFromRegistry();
    WriteUsersFile({}); // the last users gone: the default user takes over
    EXPECT_TRUE(list->HasChanged());
    // The current user is released before LoadUsers rebuilds the list, which then falls back to
    // the default user.
    list->SetCurrentUser(nullptr);
    list->LoadUsers();
    EXPECT_FALSE(list->IsPalmMode());
    EXPECT_EQ(Names(*list), std::vector<std::string>{"default"});
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, PalmUsersTest,
                         ::testing::Values(kInstaideLibrary, kUserDataLibrary));

// Two ways into desktop mode without a message: only a profile, or a name failure with no id
// field, after which no user remains.
TEST_F(UsersTest, ProfilesOnlyOrAFailingUserGiveDesktopMode) {
    for (const std::string& extra : {std::string(), std::string("fail\tUmGetUserName\t-505\n")}) {
        SCOPED_TRACE(extra);
        SetUpPalm(kUserDataLibrary, extra.empty() ? std::vector<TStandInUser>{kThreeUsers[0]}
                                                  : kThreeUsers,
                  extra);
        auto list = Start();
        EXPECT_FALSE(list->IsPalmMode());
        EXPECT_EQ(Names(*list), std::vector<std::string>{"default"});
        EXPECT_TRUE(host.messages.empty());
    }
}

// Start alone already makes the desktop folder. Activation then builds the category file from the
// outlines found there.
TEST_F(UsersTest, DesktopModeMakesTheWholeFolderPathAndItsCategoryFile) {
    auto list = Start();
    ASSERT_FALSE(list->IsPalmMode());
    ASSERT_EQ(Names(*list), std::vector<std::string>{"default"});
    CUser* user = list->GetCurrentUser();
    EXPECT_FALSE(user->IsActive()); // current, not yet activated
    EXPECT_EQ(user->GetFolder(), Path("home/Documents/Kelvora"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("home/Documents/Kelvora")));
    MakeOutline(Made("home/Documents/Kelvora/a.kvo"), {"A", "Work"});
    MakeOutline(Made("home/Documents/Kelvora/b.kvo"), {"B", "Home"});
    list->LoadFromRegistry();
    ASSERT_TRUE(user->IsActive());
    EXPECT_EQ(user->GetCategoryFilePath(), Path("home/Documents/Kelvora/categories.dat"));
    EXPECT_EQ(CategoriesIn(user->GetCategoryFilePath()),
              (std::vector<std::string>{"Unfiled", "Home", "Work"}));
    // The list's own category names stay empty in desktop mode.
    EXPECT_EQ(list->GetCategoryNames().GetSize(), 0u);
    EXPECT_EQ(user->GetRootList().FindSection(kHandheldOutlines), nullptr);
    EXPECT_NE(user->GetRootList().FindSection(kDesktopOutlines)->Find(
                  Path("home/Documents/Kelvora/a.kvo")),
              nullptr);
    // Users added in desktop mode are CDesktopUser objects with id 0.
    EXPECT_EQ(list->AddUser("second")->GetId(), 0u);
    EXPECT_EQ(dynamic_cast<CDesktopUser*>(list->FindByName("second")) != nullptr, true);
}

// A plain file named home blocks creating the desktop folder, and Start reports this once, naming
// the path.
TEST_F(UsersTest, AFolderThatCannotBeMadeIsReported) {
    dir.Put("home", "a file where the folder should be");
    auto list = Start();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(Path("home")), std::string::npos) << host.messages[0];
    list->LoadFromRegistry();
    // Activation then cannot create the category file, so it shows that message and asks the host
    // to quit once.
    EXPECT_EQ(host.messages.back(), kCannotCreateCategoryFile);
    EXPECT_EQ(host.quits, 1);
}

// Saving removes stale entries beyond the current count and rewrites the count from 5 to 3.
TEST_F(UsersTest, SettingsRoundTripWithProfilesAndStaleValues) {
    SetUpPalm(kInstaideLibrary, kThreeUsers);
    MakeOutline(Made("palm/BoB/Kelvora/x.kvo"), {"X", "Trips"});
    ASSERT_TRUE(registry.OpenSection(kUsersSection));
    registry.WriteInt(kUserCountValue, 5);
    registry.WriteString("UserName4", "Gone");
    registry.WriteString("Category4", "Old");
    registry.CloseSection();
    {
        // This list is destroyed at the end of the block, before the settings are read back.
        auto list = Start();
        list->LoadFromRegistry();
        list->FindByName("Bo")->SetCategoryFilter("Trips");
        list->FindByName("Ann Lee")->SetCategoryFilter("Nowhere");
        list->SetCurrentUser(list->FindByName("Bo"));
        list->SaveToRegistry();
    }
    ASSERT_TRUE(registry.OpenSection(kUsersSection));
    kv_gen::_String text;
    long amount = 0;
    EXPECT_TRUE(registry.ReadInt(kUserCountValue, amount));
    EXPECT_EQ(amount, 3);
    EXPECT_TRUE(registry.ReadString("UserName0", text));
    EXPECT_STREQ(text.c_str(), "Profile One"); // profiles are remembered too
    EXPECT_FALSE(registry.ReadString("UserName4", text));
    EXPECT_FALSE(registry.ReadString("Category4", text));
    EXPECT_TRUE(registry.ReadString(kActiveUserValue, text));
    EXPECT_STREQ(text.c_str(), "Bo");
    registry.CloseSection();

    auto list = Start();
    list->LoadFromRegistry();
    EXPECT_EQ(list->GetCurrentUser()->GetName(), "Bo");
    // Bo's filter survives the save and reload because Trips is one of his categories.
    EXPECT_EQ(list->GetCurrentUser()->GetCategoryFilter(), "Trips");
    // A filter the user's categories lack is dropped when the user starts.
    list->SetCurrentUser(list->FindByName("Ann Lee"));
    EXPECT_EQ(list->FindByName("Ann Lee")->GetCategoryFilter(), "");

    // A remembered user that is gone, or a profile, gives the first person.
    for (const char* remembered : {"Nobody", "Profile One"}) {
        ASSERT_TRUE(registry.OpenSection(kUsersSection));
        registry.WriteString(kActiveUserValue, remembered);
        registry.CloseSection();
        list->LoadFromRegistry();
        EXPECT_EQ(list->GetCurrentUser()->GetName(), "Ann Lee") << remembered;
    }
}

// Release writes the category database beside the file and renames it over the original. When the
// rename fails, the old file is left whole and the added category is lost.
TEST_F(UsersTest, ReleaseWritesTheCategoryFileBesideAndRenamesIt) {
    auto list = Start();
    list->LoadFromRegistry();
    CUser* user = list->GetCurrentUser();
    const std::string path = user->GetCategoryFilePath();
    // Adds to the in-memory database only; nothing is written until release.
    user->GetCategoryDb()->AddNewCategory("Added", nullptr);
    {
        kv_test::FaultyFileSystem fs;
        fs.renameErrno = EIO;
        // The faulty file system is in force only inside this block.
        kv_test::ScopedFileSystem scoped(fs);
        list->SetCurrentUser(nullptr);
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(CategoriesIn(path), std::vector<std::string>{"Unfiled"}); // the old file, whole
    // Reactivating reads the old file again, so the category must be added once more; this time
    // the release succeeds.
    list->SetCurrentUser(user);
    user->GetCategoryDb()->AddNewCategory("Added", nullptr);
    list->SetCurrentUser(nullptr);
    EXPECT_EQ(CategoriesIn(path), (std::vector<std::string>{"Unfiled", "Added"}));
}

// Refusing the rebuild makes activation fail: it shows kCannotCreateCategoryFile, asks the host to
// quit and leaves the damaged file as it was.
TEST_F(UsersTest, ACorruptCategoryFileIsRebuiltOnlyWhenTheUserAgrees) {
    auto list = Start();
    const std::string path = Path("home/Documents/Kelvora/categories.dat");
    dir.Put("home/Documents/Kelvora/categories.dat", "not a category file");
    host.answerYes = false;
    EXPECT_FALSE(list->SetCurrentUser(list->GetCurrentUser()));
    EXPECT_EQ(host.questions, std::vector<std::string>{kCategoryFileCorrupted});
    EXPECT_EQ(host.messages, std::vector<std::string>{kCannotCreateCategoryFile});
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(dir.Get("home/Documents/Kelvora/categories.dat"), "not a category file");
    // Released before the second attempt, which, answered yes, rebuilds the file with only
    // Unfiled.
    list->SetCurrentUser(nullptr);

    host.answerYes = true;
    EXPECT_TRUE(list->SetCurrentUser(list->GetCurrentUser()));
    EXPECT_EQ(CategoriesIn(path), std::vector<std::string>{"Unfiled"});
}

// GetFilingCabinet makes the cabinet document once and hands back the same one afterwards. Release
// saves and closes it.
TEST_F(UsersTest, TheFilingCabinetIsOpenedOnceAndAnUnreadableOneKeptAside) {
    auto list = Start();
    list->LoadFromRegistry();
    CUser* user = list->GetCurrentUser();
    const std::string cabinet = Path("home/Documents/Kelvora/Folder.kvo");
    EXPECT_EQ(user->GetFilingCabinetPath(), cabinet);
    CFilingCabinetDoc* doc = user->GetFilingCabinet();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(FakeHost::Doc(doc)->cabinet);
    EXPECT_EQ(FakeHost::Doc(doc)->path, cabinet);
    EXPECT_EQ(user->GetFilingCabinet(), doc);
    EXPECT_EQ(host.docs.size(), 1u);
    list->SetCurrentUser(nullptr);
    EXPECT_EQ(host.closed, std::vector<std::string>{cabinet});

    // Now the host fails to open the cabinet. The file is renamed aside under a name starting
    // Folder unreadable, a new cabinet takes the old path, and the host is told where the old file
    // went.
    dir.Put("home/Documents/Kelvora/Folder.kvo", "unreadable");
    host.unreadable = true;
    list->SetCurrentUser(list->GetCurrentUser());
    doc = user->GetFilingCabinet();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FakeHost::Doc(doc)->path, cabinet);
    // The host never writes files, so the new cabinet has no file yet.
    EXPECT_FALSE(std::filesystem::exists(cabinet));
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(Path("home/Documents/Kelvora")))
        if (entry.path().filename().string().starts_with("Folder unreadable "))
            aside = entry.path().string();
    ASSERT_FALSE(aside.empty());
    // Strips the temporary folder and its slash to get the path relative to dir that Get expects.
    EXPECT_EQ(dir.Get(aside.substr(dir.Path().size() + 1)), "unreadable");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(aside), std::string::npos) << host.messages[0];
}

// Deleting the active user deactivates it first. The first user in the list, here the profile,
// then becomes current.
TEST_F(UsersTest, DeletingTheCurrentUserReleasesItFirst) {
    SetUpPalm(kUserDataLibrary, kThreeUsers);
    auto list = Start();
    list->LoadFromRegistry();
    CUser* ann = list->GetCurrentUser();
    StateSpy spy(*list);
    list->DeleteUser(ann);
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].first, kUserDeactivated);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"Profile One", "Bo"}));
    EXPECT_EQ(list->GetCurrentUser()->GetName(), "Profile One");
    // In handheld mode, an added user is a CPalmUser.
    EXPECT_NE(dynamic_cast<CPalmUser*>(list->AddUser("New")), nullptr);
    EXPECT_EQ(list->GetUsers().size(), 3u);
}

} // namespace
} // namespace kv_users_test
