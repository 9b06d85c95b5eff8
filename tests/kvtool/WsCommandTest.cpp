// kvtool ws over real folders: the listing, the changes, usage errors (exit
// 2) and failures (exit 1).
#include "CommandLine.h"
#include "OutlineFile.h"
#include "TempDir.h"

#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvtool;

namespace {

// SetUp creates the desk and palm folders inside the temporary directory, which every command here
// is given as its desktop and handheld folders.
class WsCommandTest : public testing::Test {
protected:
    void SetUp() override {
        kv_gen::setUnfiledCategoryName(kUnfiledName);
        std::filesystem::create_directory(Desk());
        std::filesystem::create_directory(Palm());
    }
    void TearDown() override { kv_gen::setUnfiledCategoryName(""); }

    std::string Desk() const { return m_dir / "desk"; }
    std::string Palm() const { return m_dir / "palm"; }

    // Prepends the fixed folder options. The output file is truncated on each call, so Output
    // holds only that command's output.
    int Ws(std::vector<std::string> words) {
        words.insert(words.begin(), {"kvtool", "ws", "--desktop", Desk(), "--handheld", Palm()});
        int out =
            ::open((m_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int code = RunCommandLine(words, STDIN_FILENO, out);
        ::close(out);
        return code;
    }
    std::string Output() const { return m_dir.Get("stdout"); }

    kv_test::TempDir m_dir;
};

} // namespace

// Handheld outlines come first, then desktop outlines, then .kvt templates. Within a group the
// rows are ordered by title, which is why the unreadable file, with an empty title, comes before
// Alpha. An unreadable file gets empty title and category columns and its error in a fifth column.
// The stored 0xE9 in a title prints as UTF-8.
TEST_F(WsCommandTest, ListShowsOneLinePerOutline) {
    WriteNewOutline(Desk() + "/b.kvo", "Beta", {});
    WriteNewOutline(Desk() + "/a.kvo", "Alpha", {});
    WriteNewOutline(Desk() + "/t.kvt", "Form", {});
    WriteNewOutline(Palm() + "/h.kvo", "Caf\xE9", {});
    m_dir.Put("desk/bad.kvo", "junk");
    ASSERT_EQ(Ws({"list"}), kExitOk);
    EXPECT_EQ(Output(), "Handheld Outlines\tCaf\xC3\xA9\th.kvo\tUnfiled\n"
                        "Desktop Outlines\t\tbad.kvo\t\t[unreadable: File IO read error]\n"
                        "Desktop Outlines\tAlpha\ta.kvo\tUnfiled\n"
                        "Desktop Outlines\tBeta\tb.kvo\tUnfiled\n"
                        "Desktop Templates\tForm\tt.kvt\tUnfiled\n");
    // The listing made no folder.
    EXPECT_FALSE(std::filesystem::exists(Palm() + "/Conflicts"));
    EXPECT_FALSE(std::filesystem::exists(Palm() + "/Archive"));
    // Filtering on the category Unfiled drops bad.kvo, whose row has no category.
    ASSERT_EQ(Ws({"list", "--sort", "file", "--category", "Unfiled"}), kExitOk);
    EXPECT_EQ(Output(), "Handheld Outlines\tCaf\xC3\xA9\th.kvo\tUnfiled\n"
                        "Desktop Outlines\tAlpha\ta.kvo\tUnfiled\n"
                        "Desktop Outlines\tBeta\tb.kvo\tUnfiled\n"
                        "Desktop Templates\tForm\tt.kvt\tUnfiled\n");
}

TEST_F(WsCommandTest, ChangesPrintWhereTheOutlineWent) {
    WriteNewOutline(Desk() + "/Trip.kvo", "Trip", {});
    WriteNewOutline(Desk() + "/Form.kvt", "Form", {});
    struct Case {
        std::vector<std::string> words;
        std::string printed; // below the temporary folder
    };
    const Case cases[] = {
        {{"dup", Desk() + "/Trip.kvo"}, "desk/Tr-1.kvo\n"},
        {{"move", Desk() + "/Tr-1.kvo", "Handheld Outlines"}, "palm/Tr-1.kvo\n"},
        {{"rename", Palm() + "/Tr-1.kvo", "Holiday"}, "palm/Holiday.kvo\n"},
        {{"copy", Desk() + "/Form.kvt", "2", "--category", "Work"}, "desk/Form.kvo\n"},
        {{"delete", Palm() + "/Holiday.kvo", "--archive"}, "palm/Archive/Holiday.kvo\n"},
        {{"delete", Desk() + "/Form.kvo"}, ""},
        {{"recategorize", "Unfiled", "Home"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        ASSERT_EQ(Ws(c.words), kExitOk);
        EXPECT_EQ(Output(), c.printed.empty() ? "" : m_dir.Path() + "/" + c.printed);
    }
    ASSERT_EQ(Ws({"list"}), kExitOk);
    EXPECT_EQ(Output(), "Desktop Outlines\tTrip\tTrip.kvo\tHome\n"
                        "Desktop Templates\tForm\tForm.kvt\tUnfiled\n");
}

// Missing or extra arguments, unknown options and a value given to --archive all exit with
// kExitUsage. The bare lines skip Ws to leave out --handheld or to use an unknown --conflicts
// option.
TEST_F(WsCommandTest, WrongCommandLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"list", "extra"},
        {"list", "--sort", "size"},
        {"list", "--archive"},
        {"move", "x.kvo"},
        {"move", "x.kvo", "Somewhere"},
        {"delete"},
        {"delete", "x.kvo", "--archive=yes"},
        {"dup", "a", "b", "c"},
        {"--frobnicate", "DIR", "list"},
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(testing::PrintToString(words));
        EXPECT_EQ(Ws(words), kExitUsage);
    }
    const std::vector<std::vector<std::string>> bare = {
        {"kvtool", "ws", "list"},
        {"kvtool", "ws", "--desktop"},
        {"kvtool", "ws", "--desktop", Desk(), "--conflicts", Palm(), "list"},
    };
    for (const auto& words : bare)
        EXPECT_EQ(RunCommandLine(words, STDIN_FILENO, STDOUT_FILENO), kExitUsage);
}

// A missing source, a source outside both folders, a move to "2" while a.kvo already lies on the
// desk, a move to Conflicts, and a name with a character lacking a Windows-1252 form each exit
// with kExitFailed. A missing desktop folder also fails and is not created.
TEST_F(WsCommandTest, FailuresAreExitOneWithAMessage) {
    WriteNewOutline(Desk() + "/a.kvo", "A", {});
    WriteNewOutline(m_dir / "elsewhere.kvo", "E", {});
    const std::vector<std::vector<std::string>> cases = {
        {"move", Desk() + "/missing.kvo", "4"},
        {"move", m_dir / "elsewhere.kvo", "4"},
        {"move", Desk() + "/a.kvo", "2"},
        {"move", Desk() + "/a.kvo", "Conflicts"},
        {"rename", Desk() + "/a.kvo", "\xE2\x82\xAC\xE2\x98\x83"}, // U+2603 has no Windows-1252
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(testing::PrintToString(words));
        EXPECT_EQ(Ws(words), kExitFailed);
    }
    EXPECT_EQ(RunCommandLine({"kvtool", "ws", "--desktop", m_dir / "nowhere", "list"}, STDIN_FILENO,
                             STDOUT_FILENO),
              kExitFailed);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "nowhere"));
}

namespace {

// Writes a fresh category database with `extra` added categories named C0, C1 and so on, replacing
// any file already at `path`.
void WriteCategories(const std::string& path, int extra) {
    kv_gen::CCategoryDB db;
    db.InitNewDatabase();
    for (int i = 0; i < extra; ++i)
        db.AddNewCategory(("C" + std::to_string(i)).c_str(), nullptr);
    db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
}

// Reads the rows of the category database and reports whether `name` is among them.
bool HasCategory(const std::string& path, const char* name) {
    kv_gen::CCategoryDB db;
    db.Open(path.c_str(), kv_gen::CFile::kModeRead);
    db.ReadRows();
    return db.FindCategory(name) != nullptr;
}

// Rewrites only the shared header of an existing outline, so only its category name changes.
void SetCategory(const std::string& path, const char* name) {
    kv_gen::COutlineDB db;
    db.Open(path.c_str(), kv_gen::CFile::kModeReadWrite);
    db.ReadSharedHeader();
    db.SetCategoryName(name);
    db.WriteSharedHeader();
    db.Close();
}

} // namespace

// Moving an outline to the handheld adds its category to the user's
// categories.dat; when that list is full the outline stays where it was.
TEST_F(WsCommandTest, MoveToHandheldBringsTheCategory) {
    // With one extra category there is room, so Trips is added on the move. With 15 extra
    // categories the list is full: the move fails, b.kvo stays on the desk and Books is not added.
    const std::string categories = Palm() + "/categories.dat";
    WriteCategories(categories, 1);
    WriteNewOutline(Desk() + "/a.kvo", "A", {});
    SetCategory(Desk() + "/a.kvo", "Trips");
    ASSERT_EQ(Ws({"move", Desk() + "/a.kvo", "4"}), kExitOk);
    EXPECT_TRUE(HasCategory(categories, "Trips"));

    WriteCategories(categories, 15);
    WriteNewOutline(Desk() + "/b.kvo", "B", {});
    SetCategory(Desk() + "/b.kvo", "Books");
    EXPECT_EQ(Ws({"move", Desk() + "/b.kvo", "4"}), kExitFailed);
    EXPECT_TRUE(std::filesystem::exists(Desk() + "/b.kvo"));
    EXPECT_FALSE(HasCategory(categories, "Books"));
}
