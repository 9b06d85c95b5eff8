#include "CommandLineSender.h"
#include "HandOverFixture.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/NamedEvent.h"
#include "kv_fileio/WindowMessage.h"

#include <QLocalSocket>

#include <thread>

namespace kv_handover_test {
namespace {

using ::testing::ElementsAre;

kv_gen::HWND ProgramWindow() {
    return kv_gen::RuntimeObjectPath(kv_gen::kAppWindowName, kv_gen::kWindowSuffix);
}

// Sends from another thread, as another process would, while this thread
// runs the event loop that answers.
template <typename Send> bool SendAside(Send send) {
    bool done = false;
    bool sent = false;
    std::thread sender([&] {
        sent = send();
        done = true;
    });
    PumpUntil([&] { return done; }, 10000);
    sender.join();
    return sent;
}

TEST_F(HandOverTest, TheWindowAnswersEachRegisteredMessageAsOtherProcessesExpect) {
    StartProgram();
    struct Case {
        uint32_t message;
        int32_t answer;
    };
    for (const Case& c : {Case{kv_gen::UWM_ARE_YOU_ME, static_cast<int32_t>(kv_gen::UWM_ARE_YOU_ME)},
                          Case{kv_gen::kPopUpAppMessage, 1},
                          // Without a hand-over: only the bars come back on.
                          Case{kv_gen::UWM_CONDUIT_READY, 0}, Case{0x1234, 0}}) {
        int32_t answer = -1;
        EXPECT_TRUE(SendAside([&] {
            return kv_gen::SendMessageTimeout(ProgramWindow(), c.message, 0, 0, 2000, &answer);
        })) << c.message;
        EXPECT_EQ(answer, c.answer) << c.message;
    }
    EXPECT_EQ(window.popUps, 1);
    EXPECT_THAT(window.log, ElementsAre("bars on"));
    EXPECT_EQ(handOver.GetSyncState(), CHandOver::kSyncIdle);
}

TEST_F(HandOverTest, ASecondStartsCommandLineIsOpenedButNotWhileAHotSyncOwnsTheFiles) {
    StartProgram();
    int32_t answer = 0;
    EXPECT_TRUE(SendAside([&] {
        return SendCommandLine(ProgramWindow(), "/home/u/My Folder.kvo", 2000, &answer);
    }));
    EXPECT_EQ(answer, 1);
    ASSERT_TRUE(PumpUntil([&] { return !window.commandLines.empty(); }));
    EXPECT_THAT(window.commandLines, ElementsAre("/home/u/My Folder.kvo"));

    // A conduit is waiting: the hand-over runs, and a command line that
    // arrives meanwhile waits for the files to come back.
    kv_gen::CNamedEvent event;
    ASSERT_TRUE(event.Create(kv_gen::kConduitEventName));
    EXPECT_EQ(handOver.OnMessage(kv_gen::UWM_SAVE_DATA, 0, 0), 1);
    ASSERT_TRUE(PumpUntil([&] { return event.IsSet(); }));
    EXPECT_TRUE(SendAside([&] { return SendCommandLine(ProgramWindow(), "", 2000, &answer); }));
    PumpFor(100);
    EXPECT_EQ(window.commandLines.size(), 1u);
    EXPECT_EQ(handOver.OnMessage(kv_gen::UWM_CONDUIT_READY, 0, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return window.commandLines.size() == 2; }));
    EXPECT_EQ(window.commandLines.back(), ""); // empty: a new outline
}

// The byte count comes from another process: a request that does not
// match it is refused without an answer, and nothing is opened.
TEST_F(HandOverTest, ACommandLineWhoseByteCountDoesNotMatchIsRefused) {
    StartProgram();
    auto raw = [](uint32_t lParam, const std::string& payload) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(std::string(ProgramWindow())));
        if (!socket.waitForConnected(2000))
            return std::string("no connection");
        unsigned char head[kv_gen::kMessageRequestSize];
        kv_gen::StoreLE(head, kv_gen::UWM_CMD_LINE);
        kv_gen::StoreLE(head + 4, uint32_t{0});
        kv_gen::StoreLE(head + 8, lParam);
        socket.write(reinterpret_cast<const char*>(head), sizeof head);
        socket.write(payload.data(), static_cast<qint64>(payload.size()));
        socket.waitForBytesWritten(2000);
        // Wait for the server to answer or to drop the connection.
        while (socket.state() == QLocalSocket::ConnectedState && socket.bytesAvailable() < 4)
            if (!socket.waitForReadyRead(3000))
                break;
        return socket.bytesAvailable() >= 4 ? std::string("answered") : std::string("refused");
    };
    struct Case {
        const char* name;
        uint32_t lParam;
        std::string payload;
    };
    for (const Case& c : {Case{"count past the limit", 0x40000000u, "a.kvo"},
                          Case{"count of zero", 0, ""},
                          Case{"no terminating NUL", 5, "a.kvo"},
                          Case{"NUL inside the text", 6, std::string("a\0.kvo", 6)},
                          Case{"bytes past the count", 3, std::string("ab\0cd", 5)}}) {
        std::string outcome;
        SendAside([&] {
            outcome = raw(c.lParam, c.payload);
            return true;
        });
        EXPECT_EQ(outcome, "refused") << c.name;
    }
    PumpFor(50);
    EXPECT_TRUE(window.commandLines.empty());
    // A well-formed one on the same window still works.
    std::string outcome;
    SendAside([&] {
        outcome = raw(6, std::string("a.kvo\0", 6));
        return true;
    });
    EXPECT_EQ(outcome, "answered");
    ASSERT_TRUE(PumpUntil([&] { return !window.commandLines.empty(); }));
    EXPECT_THAT(window.commandLines, ElementsAre("a.kvo"));
}

} // namespace
} // namespace kv_handover_test
