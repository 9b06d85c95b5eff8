// The built tool as the shell runs it: exit codes and messages where only a
// process shows them (standard streams, /dev/full, FIFOs, folders, a memory
// limit). Every run has a time limit, so that a hang fails instead of
// stalling the suite.
#include "TempDir.h"
#include "ToolFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int exit = -1; // 128 + n when killed by signal n (137 for the time limit)
    std::string err;
};

class KvtoolProcessTest : public testing::Test {
protected:
    // Runs `sh -c "cd DIR && <prefix> kvtool <args>"` with standard error
    // kept; args may carry their own redirections.
    ToolRun Run(const std::string& args, const std::string& prefix = "") {
        std::string script = "cd '" + m_dir.Path() + "' && " + prefix + " timeout -s KILL 60 " +
                             KVTOOL_PATH + " " + args + " 2>stderr.txt";
        int status = std::system(script.c_str());
        ToolRun run;
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.err = m_dir.Get("stderr.txt");
        ::unlink((m_dir / "stderr.txt").c_str());
        return run;
    }

    kv_test::TempDir m_dir;
};

TEST_F(KvtoolProcessTest, UsageErrorsExitTwo) {
    for (const char* args : {"frobnicate", "gen 10 out.kvo --bogus", "gen 10 out.kvo --seed", "new",
                             "check a.kvo b.kvo", "dump x.kvo --json=1"}) {
        ToolRun run = Run(args);
        EXPECT_EQ(run.exit, 2) << args << "\n" << run.err;
        EXPECT_NE(run.err.find("Usage: kvtool"), std::string::npos) << args;
    }
    EXPECT_EQ(Run("--help >/dev/null").exit, 0);
}

// Output cut short by a full device is a failure, with the cause.
TEST_F(KvtoolProcessTest, FullOutputDeviceFails) {
    ASSERT_EQ(Run("gen 2000 big.kvo").exit, 0);
    for (const char* args : {"export-text big.kvo >/dev/full", "dump big.kvo >/dev/full",
                             "dump big.kvo --json >/dev/full", "check big.kvo >/dev/full"}) {
        ToolRun run = Run(args);
        EXPECT_EQ(run.exit, 1) << args;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << args << run.err;
    }
}

// A FIFO is refused at once instead of waiting for a writer; a folder ends
// in a message, not an abort; neither leaves an outline behind.
TEST_F(KvtoolProcessTest, FifosAndFoldersAreRefused) {
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((m_dir / "folder").c_str(), 0700), 0);
    for (const char* args :
         {"import-text fifo out.kvo", "check fifo", "export-text fifo", "dump fifo",
          "import-text folder out.kvo", "check folder", "import-text - out.kvo <folder"}) {
        ToolRun run = Run(args);
        EXPECT_EQ(run.exit, 1) << args << "\n" << run.err;
        EXPECT_FALSE(m_dir.Exists("out.kvo")) << args;
    }
}

// Standard input that cannot be read is a failure, not an empty outline;
// endless input stops with a message.
TEST_F(KvtoolProcessTest, StandardInputFailuresWriteNothing) {
    m_dir.Put("w.txt", "");
    ToolRun writeOnly = Run("import-text - out.kvo 0>>w.txt");
    EXPECT_EQ(writeOnly.exit, 1) << writeOnly.err;
    EXPECT_NE(writeOnly.err.find("standard input: cannot be read"), std::string::npos)
        << writeOnly.err;
    ToolRun zero = Run("import-text - out.kvo </dev/zero");
    EXPECT_EQ(zero.exit, 1) << zero.err;
    EXPECT_NE(zero.err.find("line 1 is longer than"), std::string::npos) << zero.err;
    EXPECT_FALSE(m_dir.Exists("out.kvo"));
    m_dir.Put("in.txt", "one\n\ttwo\n");
    ASSERT_EQ(Run("import-text - out.kvo <in.txt").exit, 0);
    EXPECT_TRUE(m_dir.Exists("out.kvo"));
}

// Lines without end: more than the whole input may hold.
TEST_F(KvtoolProcessTest, EndlessShortLinesStopAtTheInputLimit) {
    ToolRun run = Run("import-text - out.kvo", "yes |");
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_NE(run.err.find("larger than 256 MiB"), std::string::npos) << run.err;
    EXPECT_FALSE(m_dir.Exists("out.kvo"));
}

// Running out of memory is a message and exit 1, never an abort. A virtual
// memory limit cannot be combined with AddressSanitizer's shadow memory.
TEST_F(KvtoolProcessTest, OutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a memory limit does not work under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "a memory limit does not work under AddressSanitizer";
#endif
#endif
    ToolRun run = Run("gen 10000000 big.kvo", "ulimit -v 400000 &&");
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_NE(run.err.find("Out of memory"), std::string::npos) << run.err;
    EXPECT_FALSE(m_dir.Exists("big.kvo"));
}

// Reading an old-layout file leaves it as it was, time and all.
TEST_F(KvtoolProcessTest, ReadingLeavesOldFilesAlone) {
    const std::string bytes = kvtool_test::OldLayoutOutline({"One", "Two"});
    std::string path = m_dir.Put("old.kvo", bytes);
    kvtool_test::SetOldTime(path);
    EXPECT_EQ(Run("check old.kvo >/dev/null").exit, 0);
    EXPECT_EQ(Run("dump old.kvo >/dev/null").exit, 0);
    EXPECT_EQ(Run("export-text old.kvo >/dev/null").exit, 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000);
    EXPECT_EQ(m_dir.Get("old.kvo"), bytes);
}

// Texts the outline could not hold are refused with the line, as is a title
// in UTF-8 that Windows-1252 lacks; a title it has is stored in it.
TEST_F(KvtoolProcessTest, ImportRefusesWhatItCannotStore) {
    m_dir.Put("nul.txt", std::string("one\n\ttwo\0three\n", 15));
    ToolRun nul = Run("import-text nul.txt out.kvo");
    EXPECT_EQ(nul.exit, 1);
    EXPECT_NE(nul.err.find("line 2: a NUL byte"), std::string::npos) << nul.err;
    m_dir.Put("deep.txt", "0\n" + std::string(10, '\t') + "ten\n");
    ToolRun deep = Run("import-text deep.txt out.kvo");
    EXPECT_EQ(deep.exit, 1);
    EXPECT_NE(deep.err.find("line 2: indented 10 levels"), std::string::npos) << deep.err;
    EXPECT_FALSE(m_dir.Exists("out.kvo"));
    ASSERT_EQ(Run("new cafe.kvo --title 'Caf\xc3\xa9'").exit, 0);
    EXPECT_NE(m_dir.Get("cafe.kvo").find(std::string("Caf\xe9", 4) + '\0'), std::string::npos);
}

// File names reach ws as the file system's bytes, also those that are not
// UTF-8; a title that is not UTF-8 is refused.
TEST_F(KvtoolProcessTest, WsTakesFileNamesAsBytes) {
    ASSERT_EQ(::mkdir((m_dir / "desk").c_str(), 0755), 0);
    ASSERT_EQ(Run("new 'desk/caf\xe9.kvo' --title Menu").exit, 0);
    ASSERT_EQ(Run("ws --desktop desk list >list.txt").exit, 0);
    EXPECT_EQ(m_dir.Get("list.txt"), "Desktop Outlines\tMenu\tcaf\xe9.kvo\tUnfiled\n");
    ASSERT_EQ(Run("ws --desktop desk rename 'desk/caf\xe9.kvo' 'Caf\xc3\xa9' >out.txt").exit, 0);
    EXPECT_EQ(m_dir.Get("out.txt"), "desk/Caf\xc3\xa9.kvo\n");
    EXPECT_EQ(Run("ws --desktop desk rename 'desk/Caf\xc3\xa9.kvo' 'Caf\xe9'").exit, 1);
}

} // namespace
