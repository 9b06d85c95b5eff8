// The conduit stand-in against a program of the test's own.
#ifdef KV_CONDUIT_PATH

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestResponder.h"

#include "kv_fileio/OutlineDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>

using namespace kv_gen;
using namespace kv_test;

namespace {

// Holds what the program wrote to standard output, and its exit code, or -1 when it could not be
// started or did not exit normally.
struct ConduitRun {
    std::string output;
    int status;
};

ConduitRun RunConduit(const std::string& arguments) {
    // The command is passed through the shell, so arguments are split on spaces.
    std::string command = std::string(KV_CONDUIT_PATH) + " " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    ConduitRun run{"", -1};
    if (pipe == nullptr)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Writes a new, empty outline database named a.kvo in dir and returns its path.
std::string Outline(const TempDir& dir) {
    std::string path = dir / "a.kvo";
    COutlineDB db;
    db.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
    db.InitNewDatabase();
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
    return path;
}

// True only when the shared header marks the file synchronized and its outline as unchanged.
bool Synchronized(const std::string& path) {
    COutlineDB db;
    db.Open(path.c_str(), CFile::kModeRead);
    db.ReadSharedHeader();
    return db.GetSynchronized() && !db.GetOutlineChanged();
}

TEST(ConduitStandInTest, HandsOverChangesTheFilesAndGivesThemBack) {
    TempDir runtime, files;
    ScopedEnv env("KELVORA_RUNTIME_DIR", runtime.Path());
    std::string outline = Outline(files);

    // No program: granted at once.
    ConduitRun alone = RunConduit("--mark-synchronized " + outline);
    EXPECT_EQ(alone.status, 0);
    // With no holder of the lock, the conduit proceeds at once, marks the file and reports it as
    // changed.
    EXPECT_EQ(alone.output,
              "InitConduitInstance: 1\nchanged " + outline + "\nExitConduitInstance\n");
    EXPECT_TRUE(Synchronized(outline));

    // A program that hands over: asked to save, then told the sync is over.
    int lock = ::open(RuntimeObjectPath(kAppMutexName, kLockSuffix).c_str(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Holding the application's lock file makes the program seem to be running, so the conduit
    // must deal with its window.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    {
        TestResponder program(kAppWindowName, TestResponder::Save::SetEvent);
        ConduitRun handed = RunConduit("--wait-ms 10");
        EXPECT_EQ(handed.status, 0);
        EXPECT_EQ(handed.output, "InitConduitInstance: 1\nExitConduitInstance\n");
        // With a window answering, the conduit sends exactly one save request and one ready notice
        // before it exits.
        EXPECT_EQ(program.Count(UWM_SAVE_DATA), 1u);
        EXPECT_EQ(program.Count(UWM_CONDUIT_READY), 1u);
    }
    // A program whose window is gone: refused, nothing touched.
    ConduitRun refused = RunConduit("--category " + outline + " Other");
    // The lock is still held but the responder has been destroyed, so the conduit reports 0 and
    // exits with status 1 without touching the file.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "InitConduitInstance: 0\n");
    ::close(lock);
}

} // namespace

#endif
