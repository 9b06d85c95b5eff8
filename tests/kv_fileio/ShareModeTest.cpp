#include "CaughtException.h"
#include "TempDir.h"

#include "kv_fileio/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using kv_gen::CFile;
using kv_test::AsFile;
using kv_test::Caught;
using kv_test::TempDir;

namespace {

constexpr unsigned R = CFile::kModeRead;
constexpr unsigned W = CFile::kModeWrite;
constexpr unsigned RW = CFile::kModeReadWrite;
constexpr unsigned C = CFile::kModeCreate;
constexpr unsigned Excl = CFile::kShareExclusive;
constexpr unsigned DenyW = CFile::kShareDenyWrite;
constexpr unsigned DenyR = CFile::kShareDenyRead;
constexpr unsigned DenyN = CFile::kShareDenyNone;
constexpr unsigned Compat = CFile::kShareCompat;
constexpr unsigned Unknown = 0x50; // any other sharing value shares nothing

// deny-write takes a shared lock, deny-none none, everything else an
// exclusive one; the second open fails only when both lock and one of the
// locks is exclusive.
struct ShareCase {
    const char* what;
    unsigned first;
    unsigned second;
    bool refused;
};

const ShareCase kShareCases[] = {
    {"readers_share", R | DenyW, R | DenyW, false},
    {"reader_blocks_exclusive", R | DenyW, RW | Excl, true},
    {"exclusive_blocks_reader", RW | Excl, R | DenyW, true},
    {"exclusive_blocks_exclusive", W | Excl, W | Excl, true},
    {"deny_read_is_exclusive", R | DenyR, R | DenyW, true},
    {"compat_is_exclusive", RW | Compat, R | DenyW, true},
    {"unknown_is_exclusive", RW | Unknown, R | DenyW, true},
    {"deny_none_ignores_exclusive", RW | Excl, R | DenyN, false},
    {"exclusive_after_deny_none", RW | DenyN, RW | Excl, false},
    {"deny_none_twice", RW | DenyN, RW | DenyN, false},
    {"create_blocked_by_reader", R | DenyW, C | W | Excl, true},
    {"load_blocked_by_writer", C | W | Excl, R | DenyW, true},
};

std::string CaseName(const testing::TestParamInfo<ShareCase>& info) {
    return info.param.what;
}

// Checks the second open against the expectation; on refusal the error is a
// sharing violation with the name, and the file's content is untouched even
// when the refused open asked to create (truncate) it.
void ExpectSecondOpen(const ShareCase& c, const TempDir& dir, const std::string& path) {
    CFile second;
    auto e = Caught([&] { second.Open(path.c_str(), c.second); });
    if (!c.refused) {
        EXPECT_EQ(e, nullptr) << e->GetDescription();
        EXPECT_TRUE(second.IsOpen());
        return;
    }
    ASSERT_NE(AsFile(e), nullptr);
    EXPECT_EQ(AsFile(e)->GetCause(), kv_gen::kCauseSharingViolation);
    EXPECT_EQ(AsFile(e)->GetOsError(), 32);
    EXPECT_STREQ(AsFile(e)->GetFileName(), path.c_str());
    EXPECT_STREQ(e->GetDescription(), "sharingViolation");
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(dir.Get("f.dat"), "precious");
}

class ShareInProcess : public testing::TestWithParam<ShareCase> {};

TEST_P(ShareInProcess, SecondOpenObeysTheFirst) {
    const ShareCase& c = GetParam();
    TempDir dir;
    std::string path = dir.Put("f.dat", "precious");
    CFile first;
    // The first open must not truncate what the second one checks.
    first.Open(path.c_str(), c.first & ~C);
    ExpectSecondOpen(c, dir, path);

    // Closing releases the lock.
    first.Close();
    CFile again;
    EXPECT_EQ(again.Open(path.c_str(), c.second & ~C), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ShareInProcess, testing::ValuesIn(kShareCases), CaseName);

// A child process that holds a file open with given flags until told to let go.
class Holder {
public:
    Holder(const std::string& path, unsigned flags) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            char status = 'k';
            CFile* file = new CFile;
            try {
                file->Open(path.c_str(), flags);
            } catch (kv_gen::CException* e) {
                e->Delete();
                status = 'e';
            }
            (void)!::write(up[1], &status, 1);
            char c;
            (void)!::read(down[0], &c, 1); // returns when the parent closes its end
            delete file;
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        m_release = down[1];
        char status = 0;
        m_ready = ::read(up[0], &status, 1) == 1 && status == 'k';
        ::close(up[0]);
    }
    ~Holder() { Release(); }

    bool Ready() const { return m_ready; }
    // Lets the child close the file and exit, and waits for it.
    void Release() {
        if (m_release != -1) {
            ::close(m_release);
            m_release = -1;
        }
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_ready = false;
};

class ShareAcrossProcesses : public testing::TestWithParam<ShareCase> {};

TEST_P(ShareAcrossProcesses, SecondOpenObeysTheOtherProcess) {
    const ShareCase& c = GetParam();
    TempDir dir;
    std::string path = dir.Put("f.dat", "precious");
    Holder holder(path, c.first & ~C);
    ASSERT_TRUE(holder.Ready());
    ExpectSecondOpen(c, dir, path);

    // Once the other process has closed the file, the open succeeds.
    holder.Release();
    CFile again;
    EXPECT_EQ(again.Open(path.c_str(), c.second & ~C), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ShareAcrossProcesses, testing::ValuesIn(kShareCases), CaseName);

// A refused open must not have taken a lock of its own: after the holder
// lets go, a third open that the refused one would have blocked succeeds.
TEST(ShareMode, RefusedOpenHoldsNoLock) {
    TempDir dir;
    std::string path = dir.Put("f.dat", "precious");
    auto first = std::make_unique<CFile>();
    first->Open(path.c_str(), R | DenyW);
    CFile refused;
    auto e = Caught([&] { refused.Open(path.c_str(), RW | Excl); });
    ASSERT_NE(AsFile(e), nullptr);
    first.reset();
    CFile third;
    EXPECT_EQ(third.Open(path.c_str(), RW | Excl), 1);
}

} // namespace
