// kvtool palm-setup and kvtool users: one command puts the account into palm
// mode, the listing shows the users as the program sees them, --activate
// makes the user's folders and remembers the user.
#include "CommandLine.h"
#include "OutlineFile.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace kvtool;

namespace {

// Points XDG_CONFIG_HOME at a folder inside the temporary directory, so that palm-setup's settings
// land there. The unfiled category name is set for each test and cleared in the destructor.
class UsersCommandTest : public testing::Test {
protected:
    UsersCommandTest() : m_config("XDG_CONFIG_HOME", m_dir / "config") {
        kv_gen::setUnfiledCategoryName(kUnfiledName);
    }
    ~UsersCommandTest() override { kv_gen::setUnfiledCategoryName(""); }

    // Prepends the program name and sends stdout to a file truncated on every call, so Output
    // shows only the last command's output.
    int Run(std::vector<std::string> words) {
        words.insert(words.begin(), "kvtool");
        int out =
            ::open((m_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int code = RunCommandLine(words, STDIN_FILENO, out);
        ::close(out);
        return code;
    }
    std::string Output() const { return m_dir.Get("stdout"); }
    std::string P(const std::string& name) const { return m_dir / name; }

    kv_test::TempDir m_dir;
    kv_test::ScopedEnv m_config;
};

TEST_F(UsersCommandTest, DesktopModeUntilPalmSetupThenPalmUsers) {
    ASSERT_EQ(Run({"users", "--desktop", P("docs")}), kExitOk);
    EXPECT_EQ(Output(), "mode: desktop\ndefault\t0\t" + P("docs") + "\n");

    // A user spec is name:number:folder with an optional fourth field. "Ann Lee" lives in folder
    // LeeA. "Template" has an empty folder field, so its folder takes the user name, and "profile"
    // shows as an extra column.
    ASSERT_EQ(Run({"palm-setup", P("palm"), "--user", "Ann Lee:101:LeeA", "--user",
                   "Template:9::profile", "--user", "Bo", "--library", "UserData.so"}),
              kExitOk);
    EXPECT_TRUE(std::filesystem::exists(P("palm/UserData.so")));
    EXPECT_FALSE(std::filesystem::exists(P("palm/Instaide.so")));
    ASSERT_EQ(Run({"users", "--desktop", P("docs")}), kExitOk);
    EXPECT_EQ(Output(), "mode: palm (UserData.so)\n"
                        "Ann Lee\t101\t" + P("palm/LeeA/Kelvora") + "\n"
                        "Template\t9\t" + P("palm/Template/Kelvora") + "\tprofile\n"
                        "Bo\t3\t" + P("palm/Bo/Kelvora") + "\n");

    // Activating Bo creates categories.dat in his folder and marks him active. Activating the
    // profile user or an unknown name exits with kExitFailed.
    ASSERT_EQ(Run({"users", "--desktop", P("docs"), "--activate", "Bo"}), kExitOk);
    EXPECT_NE(Output().find("Bo\t3\t" + P("palm/Bo/Kelvora") + "\tactive\n"), std::string::npos)
        << Output();
    EXPECT_TRUE(std::filesystem::exists(P("palm/Bo/Kelvora/categories.dat")));
    EXPECT_EQ(Run({"users", "--desktop", P("docs"), "--activate", "Template"}), kExitFailed);
    EXPECT_EQ(Run({"users", "--desktop", P("docs"), "--activate", "Nobody"}), kExitFailed);
}

// Each line must fail as a usage error before anything is written, so no settings folder appears
// under config.
TEST_F(UsersCommandTest, WrongCommandLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> lines = {
        {"palm-setup", P("palm")},
        {"palm-setup", "--user", "A"},
        {"palm-setup", P("palm"), "--user", "A:x"},
        {"palm-setup", P("palm"), "--user", "A:1:a/b"},
        {"palm-setup", P("palm"), "--user", "A:1:a:template"},
        {"palm-setup", P("palm"), "--user", "A", "--library", "Other.so"},
        {"users", "extra"},
        {"users", "--activate"},
        {"users", "--color", "red"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.back());
        EXPECT_EQ(Run(line), kExitUsage);
    }
    EXPECT_FALSE(std::filesystem::exists(P("config/U.S. Robotics")));
}

} // namespace
