// A new outline never replaces a file, also one that appears while it is
// being written (the check before writing is not enough).
#include "FaultyFileSystem.h"
#include "OutlineFile.h"
#include "TempDir.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/OsError.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Another program creates `path` at the moment the new outline is flushed.
class CreatesTargetOnFlush : public kv_test::FaultyFileSystem {
public:
    explicit CreatesTargetOnFlush(std::string path) : m_path(std::move(path)) {}
    int Sync(int fd) override {
        if (!m_done) {
            m_done = true;
            std::ofstream(m_path, std::ios::binary) << "theirs";
        }
        return FaultyFileSystem::Sync(fd);
    }

private:
    std::string m_path;
    bool m_done = false;
};

TEST(NewOutlineRace, FileMadeWhileWritingIsNotReplaced) {
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    kv_test::TempDir dir;
    const std::string path = dir / "new.kvo";
    CreatesTargetOnFlush fs(path);
    {
        kv_test::ScopedFileSystem scope(fs);
        try {
            kvtool::WriteNewOutline(path, "Race", {{0, "item", "", false, true}});
            ADD_FAILURE() << "the new outline replaced the file";
        } catch (kv_gen::CException* e) {
            kv_gen::ExceptionPtr owned(e);
            auto* file = dynamic_cast<kv_gen::CFileException*>(e);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->GetOsError(), kv_gen::kErrorAlreadyExists);
        }
    }
    EXPECT_EQ(dir.Get("new.kvo"), "theirs");
    kv_gen::setUnfiledCategoryName("");
}

} // namespace
