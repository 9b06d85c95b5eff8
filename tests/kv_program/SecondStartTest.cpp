/*
 * Checks that starting the built program again hands its command line to the copy already running
 * in this test process and then exits. The first copy is the in-process application; second copies
 * are real processes on the offscreen platform. This process must keep its event loop turning
 * through SpinUntil while they run so it can serve their requests. The last tests send the
 * window's registered messages directly and check how raw request bytes are parsed.
 */
#include "ProgramFixture.h"

#include "WindowServer.h"

#include "kv_fileio/OneAppInstance.h"

#include <QMdiArea>
#include <QProcess>

namespace kv_program_test {
namespace {

// Starts the built program as a second copy in `folder` and waits for it
// while this process, the first copy, goes on serving its window.
int RunSecondCopy(const QStringList& args, const std::string& folder, QProcess& process) {
    // The working folder matters because a relative file name means the second copy's folder.
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(KELVORA_PATH, QStringList{"-platform", "offscreen"} + args);
    // Returns -1 if the process never started and -2 if it did not end within 20 seconds;
    // otherwise returns its exit code.
    if (!process.waitForStarted(5000))
        return -1;
    if (!SpinUntil([&] { return process.state() == QProcess::NotRunning; }, 20000))
        return -2;
    return process.exitCode();
}

TEST_F(ProgramTest, ASecondStartHandsItsFileToTheRunningCopyAndEnds) {
    std::filesystem::create_directories(dir / "elsewhere");
    const std::string trip = MakeOutline(dir / "elsewhere/Trip.kvo", "Trip");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenPaths().empty());

    // The relative path means the second start's folder, not this one's.
    QProcess second;
    EXPECT_EQ(RunSecondCopy({"Trip.kvo"}, dir / "elsewhere", second), 0)
        << second.readAllStandardError().toStdString();
    // The hand-over arrives asynchronously, so the test waits for the document to open.
    EXPECT_TRUE(SpinUntil([&] { return !OpenPaths().empty(); }));
    EXPECT_EQ(OpenPaths(), std::vector<std::string>{trip});
    EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 1);
}

TEST_F(ProgramTest, TwoSecondStartsAtOnceBothArrive) {
    const std::string a = MakeOutline(desk + "/A.kvo", "A");
    const std::string b = MakeOutline(desk + "/B.kvo", "B");
    ASSERT_TRUE(Start());
    QProcess first;
    QProcess second;
    // Both copies start before either is waited for, so their hand-overs can overlap. Absolute
    // paths make the working folder irrelevant.
    for (auto [process, file] : {std::pair{&first, a}, std::pair{&second, b}}) {
        process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process->start(KELVORA_PATH, {"-platform", "offscreen", QString::fromStdString(file)});
    }
    ASSERT_TRUE(SpinUntil(
        [&] {
            return first.state() == QProcess::NotRunning && second.state() == QProcess::NotRunning;
        },
        20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(SpinUntil([&] { return OpenPaths().size() == 2; }));
    std::vector<std::string> open = OpenPaths();
    // The arrival order is not fixed, so the list is sorted before comparing.
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open, (std::vector<std::string>{a, b}));
}

TEST_F(ProgramTest, ASecondStartWithoutArgumentsOpensNothing) {
    ASSERT_TRUE(Start());
    QProcess second;
    EXPECT_EQ(RunSecondCopy({}, dir.Path(), second), 0);
    // Waits 300 ms so that a stray hand-over would have time to open something.
    SpinUntil([] { return false; }, 300);
    EXPECT_TRUE(OpenPaths().empty());
}

TEST_F(ProgramTest, TheWindowAnswersTheRegisteredMessagesAndRefusesBadRequests) {
    ASSERT_TRUE(Start());
    // The window is addressed by a path in the runtime folder built from the window name and
    // suffix.
    const kv_gen::HWND window =
        kv_gen::RuntimeObjectPath(kv_gen::kAppWindowName, kv_gen::kWindowSuffix);
    // The socket is served by this thread's event loop: send from another.
    auto send = [&](auto&& call) {
        int32_t answer = -99;
        bool ok = false;
        // The call blocks, so it runs on its own thread while this thread processes events for 200
        // ms and then joins it.
        std::thread sender([&] { ok = call(&answer); });
        SpinUntil([&] { return false; }, 200);
        sender.join();
        return std::pair{ok, answer};
    };
    auto [found, me] = send([&](int32_t* r) {
        return kv_gen::SendMessageTimeout(window, kv_gen::UWM_ARE_YOU_ME, 0, 0, 2000, r);
    });
    EXPECT_TRUE(found);
    // The window answers UWM_ARE_YOU_ME with that same message value.
    EXPECT_EQ(static_cast<uint32_t>(me), kv_gen::UWM_ARE_YOU_ME);
    // Without a hand-over engine both hand-over messages are answered 0.
    auto [saved, saveAnswer] = send([&](int32_t* r) {
        return kv_gen::SendMessageTimeout(window, kv_gen::UWM_SAVE_DATA, 0, 0, 2000, r);
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(saveAnswer, 0);
    // A command line that claims more bytes than any may have is not answered.
    auto [oversized, ignored] = send([&](int32_t* r) {
        return kv_gen::SendMessageTimeout(window, kv_gen::UWM_CMD_LINE, 0,
                                          kv_gen::kMaxMessageData + 1, 2000, r);
    });
    // SendMessageTimeout reports failure when no answer comes.
    EXPECT_FALSE(oversized);
    (void)ignored;
    EXPECT_TRUE(OpenPaths().empty());
}

TEST(MessageRequestTest, ParsingChecksEveryLength) {
    auto request = [](uint32_t message, uint32_t lParam, const std::string& data) {
        // A request is 12 header bytes, then the data. The message sits in bytes 0 to 3 and lParam
        // in bytes 8 to 11, each least significant byte first.
        std::string bytes(12, '\0');
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<char>(message >> (8 * i));
            bytes[8 + i] = static_cast<char>(lParam >> (8 * i));
        }
        return bytes + data;
    };
    struct Case {
        std::string bytes;
        kv_gen::EMessageParse result;
        std::string data;
    };
    using P = kv_gen::EMessageParse;
    const uint32_t cmd = kv_gen::UWM_CMD_LINE;
    // For a message that carries data, lParam is the data length: 4 with a.kv is complete, 5 needs
    // more bytes and 3 is invalid. For UWM_ARE_YOU_ME, lParam is not a length, but any data at all
    // is invalid. Lengths above kMaxMessageData are refused outright.
    const std::vector<Case> cases = {
        {"", P::NeedMore, ""},
        {request(kv_gen::UWM_ARE_YOU_ME, 0, "").substr(0, 11), P::NeedMore, ""},
        {request(kv_gen::UWM_ARE_YOU_ME, 7, ""), P::Complete, ""},
        {request(kv_gen::UWM_ARE_YOU_ME, 0, "x"), P::Invalid, ""},
        {request(cmd, 4, "a.kv"), P::Complete, "a.kv"},
        {request(cmd, 5, "a.kv"), P::NeedMore, ""},
        {request(cmd, 3, "a.kv"), P::Invalid, ""},
        {request(cmd, 0, ""), P::Complete, ""},
        {request(cmd, kv_gen::kMaxMessageData + 1, "x"), P::Invalid, ""},
        {request(cmd, 0xFFFFFFFFu, "x"), P::Invalid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        kv_gen::TMessageRequest parsed;
        EXPECT_EQ(
            kv_gen::ParseMessageRequest(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                        c.bytes.size(), &CWindowServer::CarriesData, parsed),
            c.result);
        if (c.result == P::Complete) {
            EXPECT_EQ(parsed.data, c.data);
        }
    }
}

} // namespace
} // namespace kv_program_test
