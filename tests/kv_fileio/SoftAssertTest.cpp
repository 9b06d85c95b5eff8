/*
 * Tests the soft assertion hook: a handler installed with SetSoftAssertHandler receives the
 * condition text, file and line, while the macro's recovery statement runs in place of the failing
 * path. CapturedAsserts swaps in a collecting handler for its lifetime, and the second test uses
 * it to observe a commit that fails inside a database destructor.
 */
#include "SaveFaults.h"
#include "TestDatabase.h"
#include "kv_fileio/SoftAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv_gen;
using namespace kv_test;

namespace {

std::vector<std::string> g_reports;

void Capture(const char* condition, const char* file, int line) {
    g_reports.push_back(std::string(condition) + " @" + file + ":" + std::to_string(line));
}

// Captures the reports instead of failing the test, for the life of the object.
class CapturedAsserts {
public:
    CapturedAsserts() : m_previous(SetSoftAssertHandler(&Capture)) { g_reports.clear(); }
    ~CapturedAsserts() { SetSoftAssertHandler(m_previous); }

private:
    SoftAssertHandler m_previous;
};

// Must sit exactly three lines above the KV_ASSERT in Halve; inserting a line between them breaks
// the expected report.
const int kHalveAssertLine = __LINE__ + 3;

int Halve(int n) {
    KV_ASSERT(n % 2 == 0, return -1);
    return n / 2;
}

} // namespace

TEST(SoftAssert, ReportsTheConditionAndWhereAndRunsTheRecovery) {
    CapturedAsserts captured;
    EXPECT_EQ(Halve(8), 4);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(Halve(7), -1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], "n % 2 == 0 @" __FILE__ ":" + std::to_string(kHalveAssertLine));
}

TEST(SoftAssert, ASaveThatFailsInTheDestructorIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir / "a.db";
    {
        CTestDB db;
        db.InitNewDatabase();
        db.AppendRow(1, "kept");
        db.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Close();
    }
    std::vector<uint8_t> before = ReadBytes(path);
    CapturedAsserts captured;
    {
        // Declared before scope and db so that, destroyed in reverse order, the db commits while
        // the faulty file system is still installed.
        SaveFaults fs;
        ScopedFileSystem scope(fs);
        fs.renameErrno = EACCES;
        CTestDB db;
        db.Open(path.c_str(), CFile::kModeReadWrite);
        db.ReadHeader(kTestHeaderId);
        db.ReadRows();
        db.Row(0)->SetText("lost");
        db.WriteRows();
        // No Close: the destructor commits, and the rename fails.
    }
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(g_reports[0].find("lost == nullptr"), std::string::npos);
    EXPECT_EQ(ReadBytes(path), before);
}
