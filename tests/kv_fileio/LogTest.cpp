/*
 * Tests CLog. A session started with a folder and a prefix creates exactly one file, named the
 * prefix plus a tick count plus `.log`. The file begins with a dated header line. addLogMsg writes
 * printf-style lines ending in CR LF, and only while a session is open. The tests expect overlong
 * messages to be cut to kMaxMessage - 1 characters and lines from concurrent threads to stay
 * whole. A start in a missing folder is expected to leave no session.
 */
#include "kv_fileio/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace kv_gen;
using kv_test::TempDir;

namespace {

// The only file of the folder, or empty.
std::string OnlyFile(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    // The result is empty when the folder holds zero or several entries, so a stray extra file
    // makes the caller's name match fail.
    return names.size() == 1 ? names[0] : std::string();
}

TEST(LogTest, SessionWritesNamedFileWithHeaderAndLines) {
    TempDir dir;
    CLog log;
    EXPECT_FALSE(log.addLogMsg("before %d", 1));
    // This is read before the session starts, so the tick in the file name must be at least this
    // value; for example, 5000 here allows kv5000.log or any later number.
    int32_t before = CTime::GetTickCount().GetTime();
    ASSERT_TRUE(log.startLogSession(dir.Path().c_str(), "kv"));
    EXPECT_TRUE(log.addLogMsg("saved %s in %d ms", "a.kvo", 12));
    log.endLogSession();
    EXPECT_FALSE(log.addLogMsg("after"));

    std::string name = OnlyFile(dir);
    std::smatch m;
    // The name must be exactly the prefix, digits and `.log`, and the digits are captured for the
    // tick check below.
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(kv(\d+)\.log)"))) << name;
    EXPECT_GE(std::stol(m[1]), before);
    std::string text = dir.Get(name);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(
                  R"(Creating a log file at \d{1,2}/\d{1,2}/\d{4} time \d{1,2}:\d{1,2}:\d{1,2}\r\n)"
                  R"(saved a\.kvo in 12 ms\r\n)")))
        << text;
}

TEST(LogTest, LongMessagesAreCutAndThreadsWriteWholeLines) {
    TempDir dir;
    CLog log;
    // A trailing slash and an empty prefix are passed, and the test only relies on one file
    // appearing in the folder.
    ASSERT_TRUE(log.startLogSession((dir.Path() + "/").c_str(), ""));
    std::string huge(30000, 'x');
    EXPECT_TRUE(log.addLogMsg("%s", huge.c_str()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i)
                log.addLogMsg("thread %d line %d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    log.endLogSession();

    std::istringstream lines(dir.Get(OnlyFile(dir)));
    std::string line;
    std::getline(lines, line); // the session header
    std::getline(lines, line);
    // getline drops the LF but keeps the CR, which is why `\r` ends each expected line; the 30000
    // characters come back as kMaxMessage - 1.
    EXPECT_EQ(line, std::string(CLog::kMaxMessage - 1, 'x') + "\r");
    int count = 0;
    while (std::getline(lines, line)) {
        // A line torn or merged by two threads would fail this pattern.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(thread \d line \d+\r)"))) << line;
        ++count;
    }
    // 4 threads times 50 lines gives 200, so a lost or split line changes the count.
    EXPECT_EQ(count, 200);
}

TEST(LogTest, MissingFolderLeavesNoSession) {
    CLog log;
    EXPECT_FALSE(log.startLogSession("/nonexistent/kelvora/logs", "kv"));
    EXPECT_FALSE(log.addLogMsg("x"));
    log.endLogSession();

    EXPECT_EQ(g_pLogMan, nullptr);
    file_io_setLogMan(&log);
    EXPECT_EQ(g_pLogMan, &log);
    file_io_setLogMan(nullptr);
    EXPECT_EQ(file_io_attachCount(), 1);
}

} // namespace
