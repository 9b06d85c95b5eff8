/*
 * Exercises the two user libraries that CPalmLibrary loads, through the UsersTest fixture. Each
 * test installs a library copy and writes the users file that drives it, optionally adding fail
 * lines that name an entry point and the result it should return. Failures are checked at three
 * levels: the message a started CUserList shows the host, the CUserError text thrown by
 * CPalmLibrary calls, and the raw entry points reached with dlopen and dlsym. The table pairs each
 * user-data result code with the exact text the program must produce for it.
 */
#include "UsersFixture.h"

#include <cstring>
#include <dlfcn.h>

namespace kv_users_test {
namespace {

// Both tests that use this table walk all of it, checking each code against the host message or
// the CUserError text.
const struct {
    int32_t code;
    const char* message;
} kUserDataFailures[] = {
    {-500, "User manager err - no user dat file"},
    {-501, "User manager err - no users"},
    {-504, "User manager err - buffer size too small"},
    {-505, "User manager err - invalid user"},
    {-511, "User manager err - no directory"},
    {-512, "User manager err - no user found"},
    {-514, "User manager err - bad file name"},
    {-515, "User manager err - user access"},
    {-516, "User manager err - save error"},
    {-518, "User manager err - other user dat access problem"},
    {-519, "User manager err - semaphore access"},
    {-520, "User manager err - unable to create a new file"},
    {-521, "User manager err - no core path"},
    {-522, "User manager err - Invalid pointer"},
    {-523, "User manager err - user already exists"},
    {-524, "User manager err - user dir already in use"},
};

// A failing user count aborts the whole load. Exactly one message reaches the host, and the list
// falls back to desktop mode with only the default user.
TEST_F(UsersTest, EveryUserDataFailureOfTheCountIsShownAndDesktopModeFollows) {
    SetUpPalm(kUserDataLibrary, kThreeUsers);
    for (const auto& failure : kUserDataFailures) {
        SCOPED_TRACE(failure.code);
        // Each pass rewrites the users file with a single fail line, replacing the previous pass's
        // line, so only the current code is in force.
        WriteUsersFile(kThreeUsers, "fail\tUmGetUserCount\t" + std::to_string(failure.code) + "\n");
        // Cleared so that each pass checks only the message of its own Start.
        host.messages.clear();
        auto list = Start();
        EXPECT_EQ(host.messages, std::vector<std::string>{failure.message});
        EXPECT_FALSE(list->IsPalmMode());
        EXPECT_EQ(Names(*list), std::vector<std::string>{"default"});
    }
}

TEST_F(UsersTest, EveryUserDataFailureOfAUserCallReachesItsMessage) {
    SetUpPalm(kUserDataLibrary, kThreeUsers);
    std::string error;
    // LoadPalmLibrary hands back an owned pointer, or null with the reason in error. One library
    // object serves every pass: the rewritten users file takes effect without reloading.
    std::unique_ptr<CPalmLibrary> library(LoadPalmLibrary(kUserDataLibrary, error));
    ASSERT_TRUE(library) << error;
    for (const char* entry : {"UmGetUserID", "UmGetUserName", "UmGetUserDirectory",
                              "UmGetRootDirectory", "UmIsUserProfile"}) {
        for (const auto& failure : kUserDataFailures) {
            SCOPED_TRACE(std::string(entry) + " " + std::to_string(failure.code));
            WriteUsersFile(kThreeUsers, std::string("fail\t") + entry + "\t" +
                                            std::to_string(failure.code) + "\n");
            try {
                // Index 1 is Ann Lee, the second user in the file. The call must throw rather than
                // return.
                library->GetUser(1);
                ADD_FAILURE() << "no error";
            } catch (const CUserError& e) {
                EXPECT_STREQ(e.what(), failure.message);
            }
        }
    }
    // A result that the table does not name is a success: here "a profile".
    WriteUsersFile(kThreeUsers, "fail\tUmIsUserProfile\t-506\n");
    CPalmLibrary::TUserFacts facts = library->GetUser(1);
    EXPECT_EQ(facts.name, "Ann Lee");
    EXPECT_TRUE(facts.isProfile);
}

// A failure that describes a single user drops that user without a message, whichever library and
// entry point fail, and the list stays in handheld mode.
TEST_F(UsersTest, AUserTheLibraryCannotDescribeIsLeftOutSilently) {
    for (const char* library : {kInstaideLibrary, kUserDataLibrary}) {
        for (const char* entry : {"PltGetUser", "PlmGetUserIDFromName", "PltGetUserDirectory",
                                  "UmGetUserID", "UmGetUserName", "UmGetUserDirectory",
                                  "UmIsUserProfile"}) {
            // Entry points starting with P belong to kInstaideLibrary and the rest to the
            // user-data library. The pointers can be compared because library is taken straight
            // from the list that holds kInstaideLibrary.
            const bool ofLibrary = (entry[0] == 'P') == (library == kInstaideLibrary);
            if (!ofLibrary)
                continue;
            SCOPED_TRACE(std::string(library) + " " + entry);
            // Removing the folder clears the library copied in the previous pass. Otherwise Start,
            // which tries kInstaideLibrary first, would load that library instead of the user-data
            // one.
            std::filesystem::remove_all(Path("hotsync"));
            // The line's last field, 101, is Ann Lee's id, and she is the one user left out of the
            // names below.
            SetUpPalm(library, kThreeUsers, std::string("fail\t") + entry + "\t-505\t101\n");
            auto list = Start();
            EXPECT_EQ(Names(*list), (std::vector<std::string>{"Profile One", "Bo"}));
            EXPECT_TRUE(list->IsPalmMode());
            EXPECT_TRUE(host.messages.empty());
            list->LoadFromRegistry();
            // With Ann gone and the profile skipped, Bo is the first person, so he is the one
            // activated.
            EXPECT_EQ(list->GetCurrentUser()->GetName(), "Bo");
        }
    }
}

// Errors from kInstaideLibrary carry a generic text built from the entry point's name and its
// code, not a message from the table.
TEST_F(UsersTest, InstaideFailuresNameTheFunctionAndTheCode) {
    SetUpPalm(kInstaideLibrary, kThreeUsers);
    std::string error;
    std::unique_ptr<CPalmLibrary> library(LoadPalmLibrary(kInstaideLibrary, error));
    ASSERT_TRUE(library) << error;
    for (const char* entry : {"PltGetUserCount", "PltGetUser", "PlmGetUserIDFromName",
                              "PltGetUserDirectory"}) {
        SCOPED_TRACE(entry);
        WriteUsersFile(kThreeUsers, std::string("fail\t") + entry + "\t-7\n");
        try {
            // PltGetUserCount is reached through GetUserCount; the other three entry points are
            // reached through GetUser.
            if (std::string(entry) == "PltGetUserCount")
                library->GetUserCount();
            else
                library->GetUser(1);
            ADD_FAILURE() << "no error";
        } catch (const CUserError& e) {
            EXPECT_EQ(e.what(), std::string("The function ") + entry +
                                    " failed. The error code is -7. Please contact your "
                                    "program vendor.");
        }
    }
    // Only exactly 1 marks a profile; other results are not checked.
    WriteUsersFile(kThreeUsers, "fail\tPltIsUserProfile\t-7\n");
    // Index 0 is Profile One. With a result of -7 it is taken as no profile rather than as an
    // error, and once the file is restored it is a profile again.
    EXPECT_FALSE(library->GetUser(0).isProfile);
    WriteUsersFile(kThreeUsers);
    EXPECT_TRUE(library->GetUser(0).isProfile);
}

// A library lacking the expected entry points is reported by name when it sits under the
// kInstaideLibrary name, but with one fixed message when it sits under the user-data name. Either
// way the list ends in desktop mode.
TEST_F(UsersTest, AMissingEntryPointGivesItsLibrarysMessage) {
    // Each library under the other's name lacks every entry point asked for.
    std::filesystem::create_directories(Path("swap"));
    // The user-data library is first copied under the other name into a separate folder. SetUpPalm
    // then overwrites the hotsync copy with the real file, and the swapped copy is put over it
    // afterwards.
    std::filesystem::copy_file(std::string(KV_USERLIBS_DIR) + "/" + kUserDataLibrary,
                               Path("swap/") + kInstaideLibrary);
    SetUpPalm(kInstaideLibrary, kThreeUsers);
    std::filesystem::copy_file(Path("swap/") + kInstaideLibrary, Path("hotsync/") + kInstaideLibrary,
                               std::filesystem::copy_options::overwrite_existing);
    auto list = Start();
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"The function PltGetUserCount is missing in the "
                                       "Instaide.so. Please contact your program vendor."});
    EXPECT_EQ(Names(*list), std::vector<std::string>{"default"});

    host.messages.clear();
    list.reset(); // the loader would give the loaded library again for its path
    // With that name gone, Start falls back to the user-data name, which now holds
    // kInstaideLibrary's file.
    std::filesystem::remove(Path("hotsync/") + kInstaideLibrary);
    std::filesystem::copy_file(std::string(KV_USERLIBS_DIR) + "/" + kInstaideLibrary,
                               Path("hotsync/") + kUserDataLibrary,
                               std::filesystem::copy_options::overwrite_existing);
    list = Start();
    EXPECT_EQ(host.messages, std::vector<std::string>{
                                 "Please contact your software vendor. The Palm libraries are "
                                 "different than expected???\n"});
    EXPECT_FALSE(list->IsPalmMode());
}

// Without the setting, loading fails and leaves the error empty. With the setting but no such
// file, the error names the missing file.
TEST_F(UsersTest, LoadingNeedsTheSettingAndTheLibrary) {
    std::string error;
    EXPECT_EQ(LoadPalmLibrary(kInstaideLibrary, error), nullptr);
    EXPECT_EQ(error, "");
    SetUpPalm(kUserDataLibrary, kThreeUsers);
    EXPECT_EQ(LoadPalmLibrary(kInstaideLibrary, error), nullptr);
    EXPECT_NE(error.find("Instaide.so"), std::string::npos) << error;
    std::unique_ptr<CPalmLibrary> library(LoadPalmLibrary(kUserDataLibrary, error));
    ASSERT_TRUE(library);
    EXPECT_FALSE(library->IsInstaide());
}

// Calls the library entry points directly to pin their buffer rules. The size passed in counts the
// terminator, and the copy is cut to fit and terminated. On success, size is set to the name's
// length.
TEST_F(UsersTest, StandInsHonourTheBufferSizeAndAlwaysTerminate) {
    SetUpPalm(kInstaideLibrary, kThreeUsers);
    std::filesystem::copy_file(std::string(KV_USERLIBS_DIR) + "/" + kUserDataLibrary,
                               Path("hotsync/") + kUserDataLibrary);
    void* instaide = dlopen((Path("hotsync/") + kInstaideLibrary).c_str(), RTLD_NOW);
    void* userData = dlopen((Path("hotsync/") + kUserDataLibrary).c_str(), RTLD_NOW);
    ASSERT_TRUE(instaide && userData);
    // PltGetUser takes a 16-bit index while UmGetUserName takes a 32-bit user id, so 1 below means
    // the second user and 103 means Bo.
    auto getUser = reinterpret_cast<int32_t (*)(int16_t, char*, int16_t*)>(dlsym(instaide, "PltGetUser"));
    auto getName = reinterpret_cast<int32_t (*)(uint32_t, char*, int16_t*)>(dlsym(userData, "UmGetUserName"));
    char buffer[8];
    // The x bytes show which buffer bytes each call leaves untouched.
    std::memset(buffer, 'x', sizeof buffer);
    int16_t size = 4;
    // With size 4, Ann Lee is cut to three characters plus the terminator, byte 4 stays x, and the
    // call returns -3.
    EXPECT_EQ(getUser(1, buffer, &size), -3);
    EXPECT_STREQ(buffer, "Ann");
    EXPECT_EQ(buffer[4], 'x');
    size = 8;
    EXPECT_EQ(getUser(1, buffer, &size), 0);
    EXPECT_STREQ(buffer, "Ann Lee");
    // Seven characters, with the terminator not counted.
    EXPECT_EQ(size, 7);
    std::memset(buffer, 'x', sizeof buffer);
    size = 2; // "Bo" needs room for its terminator too
    // -504 is the table's buffer-too-small code; only one character and the terminator fit.
    EXPECT_EQ(getName(103, buffer, &size), -504);
    EXPECT_STREQ(buffer, "B");
    size = 3;
    EXPECT_EQ(getName(103, buffer, &size), 0);
    EXPECT_STREQ(buffer, "Bo");
    size = 8;
    // An unknown id gives -512 (no user found), and a null buffer gives -522 (invalid pointer).
    EXPECT_EQ(getName(999, buffer, &size), -512);
    EXPECT_EQ(getName(103, nullptr, &size), -522);
    dlclose(instaide);
    dlclose(userData);
}

} // namespace
} // namespace kv_users_test
