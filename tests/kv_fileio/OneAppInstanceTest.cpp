#include "kv_fileio/OneAppInstance.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestResponder.h"

#include "kv_fileio/NamedEvent.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

using namespace kv_gen;
using namespace kv_test;
using Save = TestResponder::Save;

namespace {

// Short waits: the real ones would make a failing hand-over take 40 s.
COneAppInstance::TTimeouts ShortTimeouts() {
    COneAppInstance::TTimeouts t;
    t.searchMs = 200;
    t.saveSendMs = 50;
    t.saveSendTries = 3;
    t.eventWaitMs = 100;
    t.readySendMs = 50;
    t.readySendTries = 4;
    t.popUpMs = 200;
    t.eventPollMs = 2;
    return t;
}

// Holds the program's mutex as a running program does.
class HeldMutex {
public:
    HeldMutex() {
        std::string path = RuntimeObjectPath(kAppMutexName, kLockSuffix);
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd == -1 || ::flock(m_fd, LOCK_EX | LOCK_NB) == -1)
            throw std::runtime_error("cannot hold " + path);
    }
    ~HeldMutex() { ::close(m_fd); }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

private:
    int m_fd = -1;
};

class OneAppInstanceTest : public ::testing::Test {
protected:
    OneAppInstanceTest() : m_env("KELVORA_RUNTIME_DIR", m_runtime.Path()) {
        COneAppInstance::TTimeouts t = ShortTimeouts();
        COneAppInstance::SetTimeoutsForTesting(&t);
    }
    ~OneAppInstanceTest() override { COneAppInstance::SetTimeoutsForTesting(nullptr); }

    TempDir m_runtime;
    ScopedEnv m_env;
    COneAppInstance m_instance;
};

TEST(WindowMessageTest, RegisteredNumbersAreFixedAcrossProcesses) {
    // FNV-1a of the names, computed independently.
    EXPECT_EQ(UWM_ARE_YOU_ME, 0xE6EEu);
    EXPECT_EQ(UWM_SAVE_DATA, 0xDCFDu);
    EXPECT_EQ(UWM_CONDUIT_READY, 0xC785u);
    EXPECT_EQ(UWM_CMD_LINE, 0xF49Eu);
}

TEST_F(OneAppInstanceTest, RuntimeFolderFollowsTheEnvironment) {
    EXPECT_EQ(std::string(GetRuntimeFolder()), m_runtime.Path());
    ScopedEnv noOwn("KELVORA_RUNTIME_DIR", "");
    ScopedEnv xdg("XDG_RUNTIME_DIR", m_runtime.Path());
    EXPECT_EQ(std::string(GetRuntimeFolder()), m_runtime.Path() + "/kelvora");
    EXPECT_TRUE(m_runtime.Exists("kelvora"));
}

TEST_F(OneAppInstanceTest, FirstAndSecondProgram) {
    EXPECT_EQ(m_instance.InitInstance(nullptr), 1);
    // A second program without a window to find: still not the first.
    COneAppInstance second;
    HWND window;
    EXPECT_EQ(second.InitInstance(&window), 0);
    EXPECT_TRUE(window.empty());

    // With the first program's window: found, and asked to come to the front.
    TestResponder program(kAppWindowName, Save::SetEvent);
    EXPECT_EQ(second.InitInstance(&window), 0);
    EXPECT_EQ(std::string(window), program.Path());
    EXPECT_EQ(program.Messages(), (std::vector<uint32_t>{UWM_ARE_YOU_ME, kPopUpAppMessage}));
}

TEST_F(OneAppInstanceTest, SearcherSkipsWindowsThatAreNotTheProgram) {
    HeldMutex running;
    // A socket left by a killed program comes first by name.
    int stale = ListenAt(RuntimeObjectPath("A-stale", kWindowSuffix));
    ASSERT_NE(stale, -1);
    ::close(stale);
    TestResponder program("B-program", Save::SetEvent);
    HWND window;
    EXPECT_EQ(m_instance.InitInstance(&window), 0);
    EXPECT_EQ(std::string(window), program.Path());
}

TEST_F(OneAppInstanceTest, ConduitWithoutProgramGoesAheadAtOnce) {
    EXPECT_EQ(m_instance.InitConduitInstance(), 1);
    // It did not keep the mutex: a program starting now is the first.
    EXPECT_EQ(m_instance.InitInstance(nullptr), 1);
    m_instance.ExitConduitInstance(); // the caller holds the mutex, but no window: nothing
}

TEST_F(OneAppInstanceTest, ConduitHandOverWithAProgramThatSetsTheEvent) {
    HeldMutex running;
    TestResponder program(kAppWindowName, Save::SetEvent);
    EXPECT_EQ(m_instance.InitConduitInstance(), 1);
    EXPECT_EQ(program.Messages(), (std::vector<uint32_t>{UWM_ARE_YOU_ME, UWM_SAVE_DATA}));
    EXPECT_FALSE(m_runtime.Exists(std::string(kConduitEventName) + kEventSuffix));

    m_instance.ExitConduitInstance();
    EXPECT_EQ(program.Messages(),
              (std::vector<uint32_t>{UWM_ARE_YOU_ME, UWM_SAVE_DATA, UWM_ARE_YOU_ME,
                                     kPopUpAppMessage, UWM_CONDUIT_READY}));
}

TEST_F(OneAppInstanceTest, ConduitGivesUpOnAProgramThatDoesNotHandOver) {
    HeldMutex running;
    {
        // Never answers the save request: every send is tried, then 0.
        TestResponder program(kAppWindowName, Save::Hang);
        EXPECT_EQ(m_instance.InitConduitInstance(), 0);
        EXPECT_EQ(program.Count(UWM_SAVE_DATA), ShortTimeouts().saveSendTries);
    }
    {
        // Answers but never sets the event: one send, then the wait runs out.
        TestResponder program(kAppWindowName, Save::AnswerOnly);
        CNamedEvent leftover; // a killed conduit's signalled event must not count
        ASSERT_TRUE(leftover.Create(kConduitEventName));
        leftover.Set();
        EXPECT_EQ(m_instance.InitConduitInstance(), 0);
        EXPECT_EQ(program.Count(UWM_SAVE_DATA), 1u);
    }
    {
        // Does not answer the end of the synchronisation: every send is tried.
        TestResponder program(kAppWindowName, Save::SetEvent, false);
        m_instance.ExitConduitInstance();
        EXPECT_EQ(program.Count(UWM_CONDUIT_READY), ShortTimeouts().readySendTries);
    }
}

// The program: holds the mutex, answers the search, and dies by SIGKILL on
// the save request. Only system calls, as befits a forked child.
[[noreturn]] void ProgramKilledOnSave(int ready) {
    std::string lock = RuntimeObjectPath(kAppMutexName, kLockSuffix);
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd == -1 || ::flock(fd, LOCK_EX | LOCK_NB) == -1)
        ::_exit(2);
    int listen = ListenAt(RuntimeObjectPath(kAppWindowName, kWindowSuffix));
    if (listen == -1)
        ::_exit(3);
    (void)::write(ready, "r", 1);
    for (;;) {
        int client = ::accept(listen, nullptr, nullptr);
        uint32_t message = 0, wParam = 0;
        if (client == -1 || !ReadRequest(client, message, wParam))
            ::_exit(4);
        if (message == UWM_SAVE_DATA) {
            Reply(client, 0);
            ::raise(SIGKILL);
        }
        Reply(client, static_cast<int32_t>(message));
        ::close(client);
    }
}

TEST_F(OneAppInstanceTest, ProgramKilledMidWayBlocksNothing) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        ProgramKilledOnSave(pipeFds[1]);
    ::close(pipeFds[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1);
    ::close(pipeFds[0]);

    EXPECT_EQ(m_instance.InitConduitInstance(), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    // Its lock went with it; its socket and the event file block nothing.
    EXPECT_EQ(m_instance.InitConduitInstance(), 1);
    m_instance.ExitConduitInstance();
    EXPECT_EQ(m_instance.InitInstance(nullptr), 1);
}

} // namespace
