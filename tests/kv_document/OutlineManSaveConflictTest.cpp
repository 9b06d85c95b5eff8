// Saving an outline whose file changed under it, and saving where the user
// may not write: plain messages, the other program's file untouched, and a
// way on (another name, or a reload).
#include "OutlineFixtures.h"
#include "SaveFaults.h"

#include <cerrno>
#include <fstream>
#include <unistd.h>

using kv_test::WriteFixture;

namespace {

class OutlineManSaveConflictTest : public kv_test::OutlineManFixture {
protected:
    void Type(COutlineMan& man, CTreeNode* node, const char* text) {
        bool ok = false;
        man.GetUndo()->BeginGroup(kOpTyping, false);
        man.InsertText(node, {0, 0}, text, ok);
        man.GetUndo()->EndGroup();
        ASSERT_TRUE(ok);
    }
    bool Mentions(const char* words) const {
        return !m_reporter.messages.empty() &&
               m_reporter.messages.back().find(words) != std::string::npos;
    }
};

// Another program (a second window here) saves the outline while it is open:
// each way it can change the file is noticed, and the file is never saved
// over; the outline still saves under another name, and after a reload.
TEST_F(OutlineManSaveConflictTest, FileChangedByAnotherProgramIsNotSavedOver) {
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"saved by a second window",
         [](const std::string& path) {
             COutlineMan other;
             ASSERT_TRUE(other.Open(path.c_str()));
             bool ok = false;
             other.GetUndo()->BeginGroup(kOpTyping, false);
             other.InsertText(other.GetTree().GetRoot()->GetFirstChild(), {0, 0}, "theirs ", ok);
             other.GetUndo()->EndGroup();
             ASSERT_TRUE(other.Save(path.c_str()));
         }},
        {"replaced by a copy of the same size",
         [](const std::string& path) {
             WriteFixture(path + ".copy", {{0, "A", 1}, {0, "B", 2}, {0, "C", 3}});
             ASSERT_EQ(::rename((path + ".copy").c_str(), path.c_str()), 0);
         }},
        {"rewritten in place",
         [](const std::string& path) {
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(0, std::ios::end);
             file.write("\0", 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_reporter.messages.clear();
        const std::string path = m_dir / "shared.kvo";
        WriteFixture(path, {{0, "a", 1}, {0, "b", 2}, {0, "c", 3}});
        ASSERT_TRUE(m_man.Open(path.c_str()));
        Type(m_man, Node(1), "ours ");
        c.change(path);
        const std::string theirs = m_dir.Get("shared.kvo");

        // Refused with a plain message, again and again: never a silent overwrite.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(m_man.Save(path.c_str()));
            EXPECT_TRUE(Mentions("changed on disk by another program"))
                << m_reporter.messages.back();
            EXPECT_TRUE(Mentions(path.c_str()));
            EXPECT_EQ(m_dir.Get("shared.kvo"), theirs);
        }

        // Saved under another name, the outline goes on saving there.
        const std::string other = m_dir / "mine.kvo";
        m_man.SetIsNew(1);
        ASSERT_TRUE(m_man.Save(other.c_str()));
        m_man.SetIsNew(0);
        Type(m_man, Node(0), "more ");
        ASSERT_TRUE(m_man.Save(other.c_str()));
        const auto mine = kv_test::FileState(other);
        ASSERT_EQ(mine.size(), 3u);
        EXPECT_EQ(mine[0].text, "more a");
        EXPECT_EQ(mine[1].text, "ours b");
        EXPECT_EQ(m_dir.Get("shared.kvo"), theirs);

        // Reloaded, the other program's file is edited and saved as usual.
        if (std::string(c.name) != "rewritten in place") {
            ASSERT_TRUE(m_man.Open(path.c_str()));
            Type(m_man, Node(2), "after reload ");
            EXPECT_TRUE(m_man.Save(path.c_str()));
        }
        std::filesystem::remove(other);
    }
}

// Saves of this manager, one after another, are not taken for another
// program's: the file it wrote last is the one it expects, also when an
// unchanged save put the old times back.
TEST_F(OutlineManSaveConflictTest, OwnSavesFollowEachOther) {
    const std::string path = m_dir / "own.kvo";
    WriteFixture(path, {{0, "a", 1}});
    ASSERT_TRUE(m_man.Open(path.c_str()));
    ASSERT_TRUE(m_man.Save(path.c_str())); // unchanged: the times are put back
    Type(m_man, Node(0), "1");
    ASSERT_TRUE(m_man.Save(path.c_str()));
    ASSERT_TRUE(m_man.Save(path.c_str()));
    Type(m_man, Node(0), "2");
    ASSERT_TRUE(m_man.Save(path.c_str()));
    EXPECT_EQ(kv_test::FileState(path).at(0).text, "21a");
    EXPECT_TRUE(m_reporter.messages.empty());
}

// The user may write the file but not its folder: the message says so and
// names the folder, for a changed file and for a new one.
TEST_F(OutlineManSaveConflictTest, FolderThatIsNotWritableIsNamed) {
    const std::string path = m_dir / "a.kvo";
    WriteFixture(path, {{0, "a", 1}});
    for (bool isNew : {false, true}) {
        SCOPED_TRACE(isNew ? "new outline" : "opened outline");
        m_reporter.messages.clear();
        if (isNew)
            m_man.Create(true);
        else
            ASSERT_TRUE(m_man.Open(path.c_str()));
        Type(m_man, Node(0), "x");
        kv_test::SaveFaults faults;
        faults.tempOpenErrno = EACCES;
        kv_test::ScopedFileSystem scope(faults);
        EXPECT_FALSE(m_man.Save((isNew ? m_dir / "b.kvo" : path).c_str()));
        ASSERT_EQ(m_reporter.messages.size(), 1u);
        EXPECT_TRUE(Mentions(("folder \"" + m_dir.Path() + "\" is not writable").c_str()))
            << m_reporter.messages[0];
    }
}

// Saving through a symbolic link to an outline in another folder: the
// outline there gets the edit, and the link stays.
TEST_F(OutlineManSaveConflictTest, SaveThroughASymbolicLink) {
    std::filesystem::create_directory(m_dir / "real");
    const std::string real = m_dir / "real/a.kvo";
    WriteFixture(real, {{0, "a", 1}});
    const std::string link = m_dir / "link.kvo";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(m_man.Open(link.c_str()));
    Type(m_man, Node(0), "edited ");
    ASSERT_TRUE(m_man.Save(link.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(kv_test::FileState(real).at(0).text, "edited a");
    Type(m_man, Node(0), "again ");
    ASSERT_TRUE(m_man.Save(link.c_str()));
    EXPECT_EQ(kv_test::FileState(real).at(0).text, "again edited a");
}

} // namespace
