/*
 * Checks the pure parsers of the start-up code. SCommandLine::Parse turns arguments into an
 * action, absolute file paths, printer arguments and unknown options; IsSameFile compares two
 * paths; SWindowPlacement has a text form and a screen test. Each table case runs under
 * SCOPED_TRACE, so a failure names the arguments it came from.
 */
#include "CommandLine.h"
#include "WindowPlacement.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CommandLineTest, ArgumentsGiveActionFilesAndOptions) {
    struct Case {
        QStringList args;
        SCommandLine::EAction action;
        std::vector<std::string> files;
        std::vector<std::string> printTo;
        bool quitAfterPaint;
        size_t unknown;
    };
    using A = SCommandLine::EAction;
    // Relative paths resolve against the folder passed to Parse, here /home/u/work, and are
    // normalised: ../x/../trip.kvo becomes /home/u/trip.kvo. Surrounding quotes are dropped. /p
    // and /pt pick the print actions, with /pt taking the three words after the file as printer
    // arguments. An unrecognised option is only counted, and -- makes what follows a file even
    // when it starts with dashes.
    const std::vector<Case> cases = {
        {{}, A::None, {}, {}, false, 0},
        // A relative path means the starting folder's file, also in another copy.
        {{"trip.kvo"}, A::Open, {"/home/u/work/trip.kvo"}, {}, false, 0},
        {{"../x/../trip.kvo"}, A::Open, {"/home/u/trip.kvo"}, {}, false, 0},
        {{"/abs/My Folder.kvo"}, A::Open, {"/abs/My Folder.kvo"}, {}, false, 0},
        {{"\"quoted.kvo\""}, A::Open, {"/home/u/work/quoted.kvo"}, {}, false, 0},
        {{"a.kvo", "b.kvt"}, A::Open, {"/home/u/work/a.kvo", "/home/u/work/b.kvt"}, {}, false, 0},
        {{"/p", "a.kvo"}, A::Print, {"/home/u/work/a.kvo"}, {}, false, 0},
        {{"/pt", "a.kvo", "Printer", "Driver", "Port"},
         A::PrintTo,
         {"/home/u/work/a.kvo"},
         {"Printer", "Driver", "Port"},
         false,
         0},
        {{"--quit-after-paint", "a.kvo"}, A::Open, {"/home/u/work/a.kvo"}, {}, true, 0},
        {{"--bogus", "a.kvo"}, A::Open, {"/home/u/work/a.kvo"}, {}, false, 1},
        {{"--", "--odd.kvo"}, A::Open, {"/home/u/work/--odd.kvo"}, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SCommandLine line = SCommandLine::Parse(c.args, "/home/u/work");
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.printTo, c.printTo);
        EXPECT_EQ(line.quitAfterPaint, c.quitAfterPaint);
        EXPECT_EQ(line.unknown.size(), c.unknown);
    }
}

TEST(CommandLineTest, SameFileComparesCanonicalPathsNotNames) {
    kv_test::TempDir dir;
    const std::string cabinet = dir.Put("Folder.kvo", "x");
    const std::string mine = dir.Put("MyFolder.kvo", "x");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(dir.Path(), dir / "link");
    // Paths are compared after resolving .. and symbolic links, so the sub/.. route and the link
    // into the same folder both reach Folder.kvo.
    EXPECT_TRUE(IsSameFile(cabinet, dir / "sub/../Folder.kvo"));
    EXPECT_TRUE(IsSameFile(cabinet, dir / "link/Folder.kvo"));
    // A name that merely contains the cabinet's name is another file.
    EXPECT_FALSE(IsSameFile(cabinet, mine));
    // The comparison is case-sensitive, and an empty path matches nothing.
    EXPECT_FALSE(IsSameFile(cabinet, dir / "FOLDER.KVO"));
    EXPECT_FALSE(IsSameFile(cabinet, ""));
}

TEST(WindowPlacementTest, StoredTextReadsBackOnlyWhenWhole) {
    SWindowPlacement p;
    p.showCmd = SWindowPlacement::kShowMaximized;
    p.normal = QRect(10, 20, 300, 200);
    // Order: show, flags, min x, min y, max x, max y, left, right, top, bottom.
    EXPECT_EQ(p.Format(), "3,0,-1,-1,-1,-1,10,310,20,220");
    const auto back = SWindowPlacement::Parse(p.Format());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->normal, p.normal);
    EXPECT_EQ(back->showCmd, 3);
    // These are rejected: empty text, too few or too many fields, a non-number, a right edge left
    // of the left edge, edges whose width overflows an int, and a value beyond int range.
    for (const char* bad :
         {"", "1,2,3", "1,0,-1,-1,-1,-1,10,310,20,220,5", "a,0,-1,-1,-1,-1,10,310,20,220",
          "1,0,-1,-1,-1,-1,310,10,20,220", "1,0,-1,-1,-1,-1,-2147483648,2147483647,0,10",
          "1,0,-1,-1,-1,-1,10,310,20,99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SWindowPlacement::Parse(bad));
    }
}

TEST(WindowPlacementTest, UsedOnlyWhenItMeetsAScreen) {
    SWindowPlacement p;
    p.normal = QRect(5000, 5000, 300, 200);
    const QList<QRect> screens{QRect(0, 0, 1920, 1080)};
    // A rectangle at 5000,5000 lies past a 1920 by 1080 screen. One that overlaps the screen's
    // corner by a few pixels counts, and with no screens nothing does.
    EXPECT_FALSE(p.IsOnScreen(screens));
    p.normal = QRect(1900, 1000, 300, 200);
    EXPECT_TRUE(p.IsOnScreen(screens));
    EXPECT_FALSE(p.IsOnScreen({}));
}

} // namespace
