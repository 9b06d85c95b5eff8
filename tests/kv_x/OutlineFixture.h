// Outline files for the automation objects' tests.
#pragma once

#include "OutlineFile.h"
#include "TempDir.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv_x_test {

struct RawItem {
    int indent;
    std::string text;
    std::string note; // stored as given, even when empty
    bool checked = false;
};

// Writes the records exactly as given, indents uncorrected, as another
// writer (the handheld side) may have left them.
inline void WriteRawOutline(const std::string& path, const std::vector<RawItem>& items) {
    kv_gen::COutlineDB db;
    db.InitNewOutline();
    for (const RawItem& item : items) {
        auto* record = static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append());
        record->SetIndent(static_cast<uint8_t>(item.indent));
        record->SetText(item.text.c_str());
        record->SetNote(item.note.c_str());
        record->SetChecked(item.checked);
    }
    db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
    db.WriteAllHeaders();
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i)
        db.getRecord(i)->SetNew(true);
    db.WriteRows();
    db.Close();
}

inline std::vector<RawItem> Indents(const std::vector<int>& indents) {
    std::vector<RawItem> items;
    for (size_t i = 0; i < indents.size(); ++i)
        items.push_back({indents[i], "item " + std::to_string(i + 1), ""});
    return items;
}

// A script engine needs the application object; one lives for the run.
inline void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "kv_x_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

class OutlineTest : public testing::Test {
protected:
    void SetUp() override { kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName); }
    void TearDown() override { kv_gen::setUnfiledCategoryName(""); }

    kv_test::TempDir m_dir;
};

} // namespace kv_x_test
