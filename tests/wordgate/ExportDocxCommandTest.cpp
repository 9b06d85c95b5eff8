// kvtool export-docx: the tool's side of the export.
#include "OutlineFixture.h"
#include "ZipParts.h"

#include "CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace wordgate_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the command line in-process with the program name added as the first word, standard input
// as input and /dev/null as output, and returns its exit code.
int Kvtool(std::vector<std::string> words) {
    words.insert(words.begin(), "kvtool");
    // Help text goes nowhere.
    const int out = ::open("/dev/null", O_WRONLY);
    const int code = kvtool::RunCommandLine(words, STDIN_FILENO, out);
    ::close(out);
    return code;
}

TEST(ExportDocxCommandTest, ModesAndNotes) {
    kv_test::TempDir dir;
    // An outline titled Trip, holding an item with a note and one child, written to in.kvo.
    MakeOutline(dir, "Trip", {Item(0, "Pack", "a note"), Item(1, "Tent")});
    const std::string in = dir / "in.kvo";
    // The default form is the outline; the second call asks for bullets and notes.
    ASSERT_EQ(Kvtool({"export-docx", in, dir / "outline.docx"}), kvtool::kExitOk);
    ASSERT_EQ(Kvtool({"export-docx", "--bullets", "--notes", in, dir / "bullets.docx"}),
              kvtool::kExitOk);
    const std::string outline = ReadZipParts(dir / "outline.docx").at("word/document.xml");
    const std::string bullets = ReadZipParts(dir / "bullets.docx").at("word/document.xml");
    // The outline form uses a Heading2 paragraph style, leaves notes out without --notes and has
    // no list numbering; the bullets form has a list level of 1 and the note, and the title
    // reaches the core properties.
    EXPECT_THAT(outline, HasSubstr("<w:pStyle w:val=\"Heading2\"/>"));
    EXPECT_THAT(outline, Not(HasSubstr("a note")));
    EXPECT_THAT(outline, Not(HasSubstr("w:numPr")));
    EXPECT_THAT(bullets, HasSubstr("<w:ilvl w:val=\"1\"/>"));
    EXPECT_THAT(bullets, HasSubstr("a note"));
    EXPECT_THAT(ReadZipParts(dir / "bullets.docx").at("docProps/core.xml"), HasSubstr(">Trip<"));
}

TEST(ExportDocxCommandTest, FailuresAndUsage) {
    kv_test::TempDir dir;
    MakeOutline(dir, "Trip", {Item(0, "Pack")});
    const std::string in = dir / "in.kvo";
    dir.Put("taken.docx", "mine");
    // An existing output is refused, and its bytes stay as they were.
    EXPECT_EQ(Kvtool({"export-docx", in, dir / "taken.docx"}), kvtool::kExitFailed);
    EXPECT_EQ(dir.Get("taken.docx"), "mine");
    // A missing input, a directory given as input and an output folder that does not exist all
    // fail without creating a.docx.
    EXPECT_EQ(Kvtool({"export-docx", dir / "missing.kvo", dir / "a.docx"}), kvtool::kExitFailed);
    EXPECT_EQ(Kvtool({"export-docx", dir.Path(), dir / "a.docx"}), kvtool::kExitFailed);
    EXPECT_EQ(Kvtool({"export-docx", in, dir / "no-such-folder/a.docx"}), kvtool::kExitFailed);
    EXPECT_FALSE(dir.Exists("a.docx"));
    // A missing OUT and a value given to a flag are usage errors, while --help alone succeeds.
    EXPECT_EQ(Kvtool({"export-docx", in}), kvtool::kExitUsage);
    EXPECT_EQ(Kvtool({"export-docx", in, dir / "a.docx", "--bullets=1"}), kvtool::kExitUsage);
    EXPECT_EQ(Kvtool({"export-docx", "--help"}), kvtool::kExitOk);
    EXPECT_THAT(kvtool::Usage(), HasSubstr("export-docx IN OUT [--bullets] [--notes]"));
}

} // namespace
} // namespace wordgate_test
