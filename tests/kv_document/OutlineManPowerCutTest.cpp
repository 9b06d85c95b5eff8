// A power cut at any point of an outline save leaves the file wholly old or
// wholly new: the new file of a first save, the rewrite of a changed file,
// and the rewrite that brings an old-layout file up to date when it opens.
#include "ByteBuilder.h"
#include "OutlineFixtures.h"
#include "PowerCutFileSystem.h"
#include "SaveFaults.h"

#include <cerrno>

#include <functional>
#include <optional>

using kv_test::PowerCutFileSystem;

namespace {

// A file system without unnamed files: saves go through named temporaries.
struct NamedTemporariesOnly : PowerCutFileSystem {
    using PowerCutFileSystem::PowerCutFileSystem;
    int OpenUnnamed(const char*, mode_t) override {
        errno = EOPNOTSUPP;
        return -1;
    }
};

class OutlineManPowerCutTest : public kv_test::OutlineManFixture {
protected:
    // Runs `save` under a recording file system, then checks every state a
    // cut after every step may leave: `name` absent or as it was before, or
    // exactly as the finished save left it.
    template <typename FileSystem = PowerCutFileSystem>
    void CheckEveryCut(const std::string& name, const std::function<bool()>& save) {
        std::optional<std::string> before;
        if (m_dir.Exists(name))
            before = m_dir.Get(name);
        FileSystem fs(m_dir.Path());
        {
            kv_test::ScopedFileSystem scope(fs);
            ASSERT_TRUE(save());
        }
        const std::string after = m_dir.Get(name);
        ASSERT_NE(std::optional<std::string>(after), before) << "the save changed nothing";
        ASSERT_GT(fs.Steps(), 0u);
        // The model agrees with the disk when nothing is lost.
        const auto finished = fs.StatesAfterCut(fs.Steps());
        ASSERT_FALSE(finished.empty());
        EXPECT_EQ(finished.front().at(name), after);
        for (size_t step = 0; step <= fs.Steps(); ++step) {
            for (const PowerCutFileSystem::Folder& state : fs.StatesAfterCut(step)) {
                auto it = state.find(name);
                std::optional<std::string> left;
                if (it != state.end())
                    left = it->second;
                const bool whole = left == before || left == std::optional<std::string>(after);
                EXPECT_TRUE(whole)
                    << "cut after step " << step << " ("
                    << (step > 0 ? fs.Describe(step - 1) : "none")
                    << "): " << (left ? std::to_string(left->size()) + " bytes" : "absent");
                if (!whole)
                    return;
            }
        }
    }
    void Type(CTreeNode* node, const char* text) {
        bool ok = false;
        m_man.GetUndo()->BeginGroup(kOpTyping, false);
        m_man.InsertText(node, {0, 0}, text, ok);
        m_man.GetUndo()->EndGroup();
        ASSERT_TRUE(ok);
    }
};

TEST_F(OutlineManPowerCutTest, FirstSaveOfANewOutline) {
    m_man.Create(true);
    Type(Node(0), "first item of a new outline");
    const std::string path = m_dir / "new.kvo";
    CheckEveryCut("new.kvo", [&] { return m_man.Save(path.c_str()); });
}

TEST_F(OutlineManPowerCutTest, SaveOfAChangedFile) {
    const std::string path = m_dir / "five.kvo";
    kv_test::WriteFixture(path, {{0, "a", 1}, {1, "b", 2}, {1, "c", 3}, {0, "d", 4}, {0, "e", 5}});
    ASSERT_TRUE(m_man.Open(path.c_str()));
    Type(Node(1), "more text for b ");
    m_man.GetUndo()->BeginGroup(kOpDeleteNode, false);
    m_man.DeleteItem(Node(4));
    m_man.GetUndo()->EndGroup();
    CheckEveryCut("five.kvo", [&] { return m_man.Save(path.c_str()); });
}

// A file whose shared header slot is smaller than today's is rewritten with
// today's slots when it is opened.
TEST_F(OutlineManPowerCutTest, UpgradeOfAnOldLayoutFile) {
    using kv_test::Bytes;
    Bytes shared = Bytes().tag(3, {1}).tag(4, {0}).tag(5, {0}).textTag(1, "Unfiled").textTag(2, "");
    Bytes record = Bytes()
                       .tag(1, {0})
                       .tag(2, {0})
                       .tag(5, {7, 0, 0, 0})
                       .tag(6, {0})
                       .tag(9, {1})
                       .tag(10, {0})
                       .textTag(7, "Kept through the upgrade")
                       .textTag(8, "");
    Bytes old;
    old.u32(0x12345678).u16(0).u32(1);
    old.u16(2).u16(1).u32(255).u16(2).u32(256);
    old.slot(Bytes(), 255).slot(shared, 256).u32(0);
    old.record(record);
    const std::vector<uint8_t>& bytes = old.get();
    const std::string path = m_dir.Put("old.kvo", std::string(bytes.begin(), bytes.end()));
    CheckEveryCut("old.kvo", [&] { return m_man.Open(path.c_str()); });
    EXPECT_EQ(kv_test::FileState(path).at(0).text, "Kept through the upgrade");
}

// The same where the file system has no unnamed files.
TEST_F(OutlineManPowerCutTest, SaveOfAChangedFileThroughANamedTemporary) {
    const std::string path = m_dir / "two.kvo";
    kv_test::WriteFixture(path, {{0, "a", 1}, {0, "b", 2}});
    ASSERT_TRUE(m_man.Open(path.c_str()));
    Type(Node(0), "x");
    CheckEveryCut<NamedTemporariesOnly>("two.kvo", [&] { return m_man.Save(path.c_str()); });
}

} // namespace
