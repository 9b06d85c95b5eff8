// The tool's command line and commands, driven through their functions:
// usage errors, failed writes of results, inputs that cannot be read, and
// files that reading commands must leave alone.
#include "CommandLine.h"
#include "Commands.h"
#include "FaultyFileSystem.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "TempDir.h"
#include "ToolFixtures.h"

#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvtool;
using namespace kvtool_test;

namespace {

// A descriptor closed when the test ends.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override { kv_gen::setUnfiledCategoryName(kUnfiledName); }
    void TearDown() override { kv_gen::setUnfiledCategoryName(""); }

    // Runs the tool with its output into a file of the test's folder.
    int Run(std::vector<std::string> words, int in = STDIN_FILENO) {
        words.insert(words.begin(), "kvtool");
        Fd out(::open((m_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        return RunCommandLine(words, in, out.fd);
    }
    std::string Output() const { return m_dir.Get("stdout"); }

    kv_test::TempDir m_dir;
};

// Each wrong command line is exit 2 and runs nothing; the option parser's
// own complaints (unknown option, missing value) are usage errors too.
TEST_F(CommandLineTest, EveryUsageErrorIsExitTwo) {
    std::string out = m_dir / "out.kvo";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--frobnicate"},
        {"new"},
        {"new", out, "extra"},
        {"new", out, "--json"},
        {"new", out, "--title"},
        {"new", out, "--lossy=yes"},
        {"new", out, "-t", "x"},
        {"gen", "10", out, "--seed", "many"},
        {"gen", "10", out, "--seed=-3"},
        {"gen", "ten", out},
        {"gen", "-1", out},
        {"gen", "10000001", out},
        {"gen", "99999999999999999999999", out},
        {"dump", out, "--bogus"},
        {"--help", "gen"},
    };
    for (const auto& words : cases) {
        std::string line;
        for (const auto& w : words)
            line += w + " ";
        EXPECT_EQ(Run(words), kExitUsage) << line;
        EXPECT_FALSE(m_dir.Exists("out.kvo")) << line;
    }
}

TEST_F(CommandLineTest, HelpIsGeneratedFromTheTable) {
    EXPECT_EQ(Run({"--help"}), kExitOk);
    std::string usage = Output();
    for (const CommandRow& command : CommandTable())
        EXPECT_NE(usage.find("  " + Synopsis(command) + "\n"), std::string::npos) << command.name;
    EXPECT_EQ(Run({"import-text", "--help"}), kExitOk);
    EXPECT_EQ(Output().rfind("Usage: kvtool import-text TEXT OUT [--lossy] [--title T]\n", 0), 0u)
        << Output();
    // A command's options are its own: --lossy belongs to import-text, not gen.
    EXPECT_EQ(Run({"import-text", m_dir / "none.txt", m_dir / "o.kvo", "--lossy"}), kExitFailed);
    EXPECT_EQ(Run({"gen", "1", m_dir / "o.kvo", "--lossy"}), kExitUsage);
    // Options may come before operands, with "=" or apart; "--" ends them.
    EXPECT_EQ(Run({"gen", "--seed=4", "3", m_dir / "a.kvo"}), kExitOk);
    EXPECT_EQ(Run({"gen", "--seed", "4", "--", "3", m_dir / "b.kvo"}), kExitOk);
    EXPECT_EQ(m_dir.Get("a.kvo"), m_dir.Get("b.kvo"));
}

// Results that cannot be written end in exit 1, whatever the command: a full
// device, and a write that fails part way through a long result.
TEST_F(CommandLineTest, ResultsThatCannotBeWrittenFail) {
    std::string path = m_dir / "big.kvo";
    WriteNewOutline(path, "Big", GenerateOutline(3000, 3));
    Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(full.fd, 0);
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"export-text", path},
                                               {"dump", path},
                                               {"dump", path, "--json"},
                                               {"check", path},
                                               {"--help"},
                                               {"gen", "--help"}}) {
        std::vector<std::string> argv = {"kvtool"};
        argv.insert(argv.end(), words.begin(), words.end());
        EXPECT_EQ(RunCommandLine(argv, STDIN_FILENO, full.fd), kExitFailed) << words[0];
    }
    // Cut short after the first piece was taken.
    kv_test::FaultyFileSystem faults;
    faults.maxWrite = 4096;
    faults.writeFailAt = 3;
    kv_test::ScopedFileSystem use(faults);
    EXPECT_EQ(Run({"export-text", path}), kExitFailed);
    EXPECT_EQ(Output().size(), 2 * 4096u);
}

// Reading commands leave an old-layout file byte for byte, with its
// modification time, and a damaged one too.
TEST_F(CommandLineTest, ReadingCommandsNeverRewriteTheFile) {
    const struct {
        const char* what;
        std::string bytes;
        int exit;
    } files[] = {
        {"sound", OldLayoutOutline({"First", "Second"}), kExitOk},
        {"damaged", DamagedOldLayoutOutline(), kExitFailed},
    };
    for (const auto& f : files) {
        std::string path = m_dir.Put(std::string(f.what) + ".kvo", f.bytes);
        SetOldTime(path);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        EXPECT_EQ(Run({"check", path}), f.exit) << f.what;
        EXPECT_EQ(Run({"dump", path}), f.exit) << f.what;
        EXPECT_EQ(Run({"export-text", path}), f.exit) << f.what;
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(m_dir.Get(std::string(f.what) + ".kvo"), f.bytes) << f.what;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << f.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << f.what;
    }
    EXPECT_EQ(Run({"export-text", m_dir / "sound.kvo"}), kExitOk);
    EXPECT_EQ(Output(), "First\nSecond\n");
    // check names the item that does not read.
    testing::internal::CaptureStderr();
    Run({"check", m_dir / "damaged.kvo"});
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("damaged.kvo: item 2: Data corruption error"), std::string::npos)
        << message;
}

// Inputs that are not regular files are refused at once (a FIFO without a
// writer would block an open for ever), and no outline is written.
TEST_F(CommandLineTest, InputsThatAreNotRegularFilesAreRefused) {
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((m_dir / "folder").c_str(), 0700), 0);
    for (const char* input : {"fifo", "folder", "/dev/null"}) {
        std::string path = input[0] == '/' ? input : m_dir / input;
        EXPECT_EQ(Run({"import-text", path, m_dir / "out.kvo"}), kExitFailed) << input;
        EXPECT_FALSE(m_dir.Exists("out.kvo")) << input;
        EXPECT_EQ(Run({"check", path}), kExitFailed) << input;
        EXPECT_EQ(Run({"export-text", path}), kExitFailed) << input;
    }
    // Standard input may be a pipe, but not a folder.
    Fd folder(::open((m_dir / "folder").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(Run({"import-text", "-", m_dir / "out.kvo"}, folder.fd), kExitFailed);
    EXPECT_FALSE(m_dir.Exists("out.kvo"));
}

// A read that fails part way leaves no outline behind, from a file or from
// standard input.
TEST_F(CommandLineTest, ReadFailuresWriteNothing) {
    std::string text = m_dir.Put("in.txt", "one\n\ttwo\n");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    Fd readEnd(pipeFds[0]);
    Fd writeEnd(pipeFds[1]);
    ASSERT_EQ(::write(writeEnd.fd, "one\n", 4), 4);
    kv_test::FaultyFileSystem faults;
    faults.readErrno = EIO;
    {
        kv_test::ScopedFileSystem use(faults);
        EXPECT_EQ(Run({"import-text", text, m_dir / "a.kvo"}), kExitFailed);
        EXPECT_EQ(Run({"import-text", "-", m_dir / "b.kvo"}, readEnd.fd), kExitFailed);
    }
    EXPECT_FALSE(m_dir.Exists("a.kvo"));
    EXPECT_FALSE(m_dir.Exists("b.kvo"));
    EXPECT_EQ(Run({"import-text", text, m_dir / "c.kvo"}), kExitOk);
}

// Endless or huge input ends with a message: a line longer than an item
// holds (from /dev/zero, which has no line ends), naming the line.
TEST_F(CommandLineTest, InputLimits) {
    Fd zero(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
    ASSERT_GE(zero.fd, 0);
    EXPECT_EQ(Run({"import-text", "-", m_dir / "z.kvo"}, zero.fd), kExitFailed);
    EXPECT_FALSE(m_dir.Exists("z.kvo"));
    std::string longLine = "short\n" + std::string(kMaxItemTextBytes + 1, 'x') + "\n";
    EXPECT_EQ(Run({"import-text", m_dir.Put("long.txt", longLine), m_dir / "l.kvo"}), kExitFailed);
    EXPECT_FALSE(m_dir.Exists("l.kvo"));
    std::string fits = "short\n" + std::string(kMaxItemTextBytes, 'x') + "\n";
    EXPECT_EQ(Run({"import-text", m_dir.Put("fits.txt", fits), m_dir / "f.kvo"}), kExitOk);
}

// The title comes from the shell as UTF-8 and is stored in Windows-1252,
// like the item texts: strict unless --lossy.
TEST_F(CommandLineTest, TitleIsConvertedLikeItemTexts) {
    std::string text = m_dir.Put("in.txt", "item\n");
    const struct {
        std::vector<std::string> words;
        int exit;
        const char* stored; // null: no file
    } cases[] = {
        {{"new", m_dir / "a.kvo", "--title", "Caf\xc3\xa9 \xe2\x82\xac"}, kExitOk, "Caf\xe9 \x80"},
        {{"import-text", text, m_dir / "b.kvo", "--title=Caf\xc3\xa9"}, kExitOk, "Caf\xe9"},
        {{"new", m_dir / "c.kvo", "--title", "\xe4\xb8\xad"}, kExitFailed, nullptr},
        {{"import-text", text, m_dir / "d.kvo", "--title", "\xe4\xb8\xad"}, kExitFailed, nullptr},
        {{"new", m_dir / "e.kvo", "--lossy", "--title", "x\xe4\xb8\xad"}, kExitOk, "x?"},
        {{"import-text", text, m_dir / "f.kvo", "--lossy", "--title", "\xe4\xb8\xad"},
         kExitOk,
         "?"},
    };
    for (const auto& c : cases) {
        const std::string& path = c.words[c.words[0] == "new" ? 1 : 2];
        EXPECT_EQ(Run(c.words), c.exit) << path;
        if (c.stored == nullptr) {
            EXPECT_NE(::access(path.c_str(), F_OK), 0) << path;
            continue;
        }
        EXPECT_EQ(std::string(LoadOutline(path)->GetOutlineTitle()), c.stored) << path;
    }
}

} // namespace
