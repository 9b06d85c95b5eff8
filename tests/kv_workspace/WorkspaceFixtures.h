// Real folders of outlines made with the storage library, for the tests of
// the folder model.
#pragma once

#include "ByteBuilder.h"
#include "RootList.h"
#include "TempDir.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kv_workspace_test {

struct TOutline {
    TOutline(std::string t, std::string c = "Unfiled", bool s = false,
             std::vector<std::string> i = {})
        : title(std::move(t)), category(std::move(c)), synchronized(s), items(std::move(i)) {}
    std::string title;
    std::string category;
    bool synchronized;
    std::vector<std::string> items;
};

// Writes an outline file: headers of a new outline, the given title,
// category and synchronized flag, one record per item.
inline void MakeOutline(const std::string& path, const TOutline& outline) {
    kv_gen::COutlineDB db;
    db.InitNewOutline();
    db.SetOutlineTitle(outline.title.c_str());
    db.SetCategoryName(outline.category.c_str());
    for (const std::string& text : outline.items) {
        auto* record = static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append());
        record->SetText(text.c_str());
    }
    db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
    db.SetSynchronized(outline.synchronized);
    db.SetOutlineChanged(false);
    db.WriteAllHeaders();
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i)
        db.getRecord(i)->SetNew(true);
    db.WriteRows();
    db.Close();
}

// What an outline file says about itself.
struct THeaders {
    std::string title;
    std::string category;
    bool synchronized = false;
    bool changed = false;
    std::vector<std::string> items;
};

inline THeaders ReadHeaders(const std::string& path) {
    kv_gen::COutlineDB db;
    db.OpenForInspection(path.c_str());
    db.ReadSharedHeader();
    db.ReadPrivateHeader();
    db.ReadRows();
    db.Close();
    THeaders h;
    h.title = db.GetOutlineTitle();
    h.category = db.GetCategoryName();
    h.synchronized = db.GetSynchronized();
    h.changed = db.GetOutlineChanged();
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i)
        h.items.push_back(db.getOutlineRecord(i)->GetText());
    return h;
}

// An outline with a 256-byte shared slot, as older versions wrote it: the
// program's own open would rewrite it.
inline std::string OldLayoutOutline() {
    using kv_test::Bytes;
    Bytes shared = Bytes().tag(3, {0}).tag(4, {1}).textTag(1, "Work");
    Bytes priv = Bytes()
                     .tag(1, {1})
                     .tag(2, {0, 0, 0, 0})
                     .tag(3, {0, 0, 0, 0})
                     .tag(4, std::vector<uint8_t>(40, 0))
                     .tag(5, std::vector<uint8_t>(28, 0))
                     .tag(6, {0, 0, 0, 0})
                     .tag(7, {10})
                     .textTag(1, "")
                     .textTag(2, "Old layout");
    Bytes file;
    file.u32(0x12345678).u16(0).u32(0);
    file.u16(3).u16(1).u32(255).u16(2).u32(256).u16(3).u32(512);
    file.slot(Bytes(), 255).slot(shared, 256).slot(priv, 512).u32(0);
    return std::string(file.get().begin(), file.get().end());
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The file names a section lists, in list order.
inline std::vector<std::string> Listed(const CRootList& roots, int id) {
    std::vector<std::string> names;
    if (const CFileTreeRoot* section = roots.FindSection(id))
        for (size_t i = 0; i < section->GetSize(); ++i)
            names.push_back(std::filesystem::path(section->GetAt(i).m_path).filename());
    return names;
}

// A desktop folder and a user folder below one temporary folder; the unfiled
// name set as the program sets it.
class WorkspaceTest : public testing::Test {
protected:
    void SetUp() override {
        kv_gen::setUnfiledCategoryName("Unfiled");
        std::filesystem::create_directory(Desktop());
        std::filesystem::create_directory(User());
    }
    void TearDown() override { kv_gen::setUnfiledCategoryName(""); }

    std::string Desktop() const { return m_dir / "desk"; }
    std::string User() const { return m_dir / "palm"; }
    std::string D(const std::string& name) const { return Desktop() + "/" + name; }
    std::string U(const std::string& name) const { return User() + "/" + name; }

    void InitPalm(CRootList& roots) {
        roots.Init({Desktop(), User(), "", ""});
        roots.Rescan();
    }
    void InitDesktop(CRootList& roots) {
        roots.Init({Desktop(), "", "", ""});
        roots.Rescan();
    }

    kv_test::TempDir m_dir;
};

} // namespace kv_workspace_test
