// kvtool import-docx: a document as a new outline file, and what it refuses.
#include "OutlineFixture.h"

#include "CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace wordgate_test {
namespace {

using ::testing::HasSubstr;

// Same in-process runner as the export test: program name first, output to /dev/null, exit code
// returned.
int Kvtool(std::vector<std::string> words) {
    words.insert(words.begin(), "kvtool");
    const int out = ::open("/dev/null", O_WRONLY);
    const int code = kvtool::RunCommandLine(words, STDIN_FILENO, out);
    ::close(out);
    return code;
}

TEST(ImportDocxCommandTest, ExportedOutlineComesBackInBothModes) {
    kv_test::TempDir dir;
    MakeOutline(dir, "", {Item(0, "Pack", "a note"), Item(1, "Tent"), Item(2, "Poles")});
    // The document comes from the export command with notes, so both import modes read a real
    // exported file.
    ASSERT_EQ(Kvtool({"export-docx", "--notes", dir / "in.kvo", dir / "x.docx"}), kvtool::kExitOk);
    ASSERT_EQ(Kvtool({"import-docx", dir / "x.docx", dir / "levels.kvo"}), kvtool::kExitOk);
    ASSERT_EQ(Kvtool({"import-docx", "--by-indent", dir / "x.docx", dir / "indents.kvo"}),
              kvtool::kExitOk);
    const auto levels = kvtool::ItemsOf(*kvtool::LoadOutline(dir / "levels.kvo"));
    // The outline's title ("Untitled" when it has none) heads the document.
    ASSERT_EQ(levels.size(), 4u);
    // The title comes first, then Pack with its note, then Tent, with Poles back at level 2.
    EXPECT_EQ(levels[0].text, "Untitled");
    EXPECT_EQ(levels[1].note, "a note");
    EXPECT_EQ(levels[3].level, 2);
    // The export indents nothing in outline mode: every paragraph is at the top.
    const auto indents = kvtool::ItemsOf(*kvtool::LoadOutline(dir / "indents.kvo"));
    // By indent, the note is no longer a note: it becomes an item of its own at index 2, which
    // gives five items.
    ASSERT_EQ(indents.size(), 5u);
    EXPECT_EQ(indents[2].text, "a note");
    EXPECT_EQ(indents[4].level, 0);
    // The new outline is titled after the input file, so x.docx gives x.
    const std::string title = kvtool::LoadOutline(dir / "levels.kvo")->GetOutlineTitle();
    EXPECT_EQ(title, "x");
}

TEST(ImportDocxCommandTest, FailuresAndUsage) {
    kv_test::TempDir dir;
    // Only the eight leading bytes, with nothing after them; the import refuses this file.
    dir.Put("old.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    dir.Put("taken.kvo", "mine");
    EXPECT_EQ(Kvtool({"import-docx", dir / "old.doc", dir / "a.kvo"}), kvtool::kExitFailed);
    EXPECT_EQ(Kvtool({"import-docx", dir / "missing.docx", dir / "a.kvo"}), kvtool::kExitFailed);
    EXPECT_EQ(Kvtool({"import-docx", dir.Path(), dir / "a.kvo"}), kvtool::kExitFailed);
    // None of the three failures creates the output.
    EXPECT_FALSE(dir.Exists("a.kvo"));
    // A failed import leaves the bytes of an existing output file untouched.
    EXPECT_EQ(Kvtool({"import-docx", dir / "old.doc", dir / "taken.kvo"}), kvtool::kExitFailed);
    EXPECT_EQ(dir.Get("taken.kvo"), "mine");
    // Without OUT, the command is a usage error.
    EXPECT_EQ(Kvtool({"import-docx", dir / "old.doc"}), kvtool::kExitUsage);
    EXPECT_THAT(kvtool::Usage(), HasSubstr("import-docx IN OUT [--by-indent]"));
}

} // namespace
} // namespace wordgate_test
