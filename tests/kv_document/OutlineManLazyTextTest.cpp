// Texts and notes stay in their records until first asked for. Seeded random
// edits run on two managers over the same file: one as opened, one that took
// every text into its items at once. Every save of the two must write the
// same records, byte for byte, and the same deleted ids.
#include "OutlineFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using kv_gen::COutlineRecord;

// Texts that read back as stored and texts that do not: a CR without its
// LF comes back as CR LF, a NUL inside the text as a space.
const std::string kTexts[] = {
    "plain",   "two\r\nlines", "",     "lone\rcr", "ends in cr\r", "cr\r\r\nlf",
    "lf\nonly", "\xe9t\xe9",   "  ", std::string("nul\0inside", 10),
};

// Writes `count` records with texts, notes (some missing) and change marks
// drawn from the seed.
void WriteTrickyOutline(const std::string& path, int count, std::mt19937_64& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    kv_gen::COutlineDB db;
    db.InitNewDatabase();
    int level = 0;
    for (int i = 0; i < count; ++i) {
        auto* record = static_cast<COutlineRecord*>(db.GetRecordset()->Append());
        level = std::max(0, std::min(level + pick(3) - 1, 9));
        record->SetId(static_cast<uint32_t>(i + 1));
        record->SetIndent(static_cast<uint8_t>(pick(8) == 0 ? 12 : level));
        auto& tags = record->getTaggedDataManager();
        const std::string& text = kTexts[pick(std::size(kTexts))];
        const std::string stored = text + '\0';
        kv_gen::CheckTag(tags.setData(kv_gen::kStringTagIDCode + COutlineRecord::kTextString,
                                      stored.data(), static_cast<uint32_t>(stored.size())));
        switch (pick(4)) {
        case 0:
            record->DeleteNote();
            break;
        case 1:
            record->SetNote(kTexts[pick(std::size(kTexts))].c_str());
            break;
        default:
            break;
        }
        record->SetChecked(pick(3) == 0);
        record->SetExpanded(pick(4) != 0);
        for (uint32_t tag : {COutlineRecord::kIdTag, COutlineRecord::kIndentTag,
                             COutlineRecord::kExpandedTag, COutlineRecord::kCheckedTag,
                             kv_gen::kStringTagIDCode + COutlineRecord::kTextString,
                             kv_gen::kStringTagIDCode + COutlineRecord::kNoteString}) {
            bool has = false;
            kv_gen::CheckTag(tags.hasTag(tag, has));
            if (has)
                kv_gen::CheckTag(tags.setTagChanged(tag, pick(3) == 0));
        }
        record->SetNew(pick(5) == 0);
        record->SetChanged(pick(4) == 0);
    }
    db.Open(path.c_str(), kv_gen::CFile::kModeCreate | kv_gen::CFile::kModeWrite);
    db.SetSynchronized(true);
    db.SetOutlineChanged(false);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
}

// Each record's stored bytes, and the deleted ids, of a saved file.
std::vector<std::string> SavedRecords(const std::string& path) {
    std::vector<std::string> out;
    auto db = kvtool::LoadOutline(path);
    for (kv_gen::CDBRecord* r : *db->GetRecordset())
        out.emplace_back(reinterpret_cast<const char*>(r->GetRawDataPtr()), r->GetRecSize());
    std::string ids;
    for (uint32_t id : db->GetDeletedItems().Ids())
        ids += std::to_string(id) + ",";
    out.push_back("deleted " + ids);
    return out;
}

CTreeNode* NodeAt(COutlineMan& man, int index) {
    CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild();
    while (index-- > 0 && n != nullptr)
        n = man.GetWalker().NextPreorder(n);
    return n;
}

// One operation, the same on either manager; none reads a text first.
void Apply(COutlineMan& man, int op, int index) {
    CTreeNode* n = NodeAt(man, index);
    if (n == nullptr)
        n = man.GetTree().GetRoot()->GetFirstChild();
    if (n == nullptr)
        return;
    CTreeNode* caret = nullptr;
    TextPos pos;
    bool ok = false;
    man.GetUndo()->BeginGroup(kOpUnknown, false);
    switch (op) {
    case 0:
        man.InsertText(n, {0, 0}, "ab\r\nc", ok);
        break;
    case 1:
        man.DeleteText(n, {0, 0}, {3, 0});
        break;
    case 2:
        man.ToggleCheck(n);
        break;
    case 3:
        if (man.CanIndent(n))
            man.Indent(n);
        break;
    case 4:
        if (man.CanOutdent(n))
            man.Outdent(n);
        break;
    case 5:
        man.MoveUp(n);
        break;
    case 6:
        if (man.CanMoveDown(n))
            man.MoveDown(n);
        break;
    case 7:
        man.DeleteItem(n);
        break;
    case 8:
        man.CreateItem(n);
        break;
    case 9:
        man.Duplicate(n);
        break;
    case 10:
        man.SetNote(n, "a note");
        break;
    case 11:
        man.SetExpanded(n, n->GetItem().m_expanded ? 0 : 1);
        break;
    default:
        break;
    }
    man.GetUndo()->EndGroup();
    man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    if (op == 12)
        man.Undo(caret, pos);
    if (man.GetTree().GetNodeCount() == 0)
        man.EnsureItem(nullptr);
}

class OutlineManLazyTextTest : public kv_test::OutlineManFixture {};

TEST_F(OutlineManLazyTextTest, SavesAsWhenEveryTextWasReadAtOpen) {
    std::vector<uint64_t> seeds = {1, 2, 3, 4, 5, 6};
    if (const char* env = std::getenv("KV_RANDOM_SEED"))
        seeds = {std::strtoull(env, nullptr, 10)};
    int operations = 200;
    if (const char* env = std::getenv("KV_RANDOM_OPS"))
        operations = std::atoi(env);
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) +
                     " (rerun with KV_RANDOM_SEED=" + std::to_string(seed) + ")");
        std::mt19937_64 rng(seed);
        const std::string lazyPath = m_dir / ("lazy" + std::to_string(seed) + ".kvo");
        const std::string eagerPath = m_dir / ("eager" + std::to_string(seed) + ".kvo");
        WriteTrickyOutline(lazyPath, 80, rng);
        std::filesystem::copy_file(lazyPath, eagerPath);

        COutlineMan eager;
        eager.SetReporter(&m_reporter);
        ASSERT_TRUE(m_man.Open(lazyPath.c_str()));
        ASSERT_TRUE(eager.Open(eagerPath.c_str()));
        for (CTreeNode* n = NodeAt(eager, 0); n != nullptr; n = eager.GetWalker().NextPreorder(n))
            n->GetItem().TakeTextFromRecord();
        for (COutlineMan* man : {&m_man, &eager}) {
            man->SetAutoChecking(seed % 2 == 0);
            man->GetUndo()->SetLimit(1 << 20);
        }

        // Saves in place between edits, then a save under a new name.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < operations / 3; ++i) {
                const int op = std::uniform_int_distribution<int>(0, 13)(rng);
                const int index =
                    std::uniform_int_distribution<int>(0, eager.GetTree().GetNodeCount() - 1)(rng);
                Apply(m_man, op, index);
                Apply(eager, op, index);
            }
            ASSERT_TRUE(m_man.Save(lazyPath.c_str()));
            ASSERT_TRUE(eager.Save(eagerPath.c_str()));
            ASSERT_EQ(SavedRecords(lazyPath), SavedRecords(eagerPath)) << "round " << round;
        }
        const std::string lazyCopy = lazyPath + ".new.kvo";
        const std::string eagerCopy = eagerPath + ".new.kvo";
        m_man.SetIsNew(1);
        eager.SetIsNew(1);
        ASSERT_TRUE(m_man.Save(lazyCopy.c_str()));
        ASSERT_TRUE(eager.Save(eagerCopy.c_str()));
        ASSERT_EQ(SavedRecords(lazyCopy), SavedRecords(eagerCopy));
        ASSERT_EQ(kv_test::TreeState(m_man), kv_test::TreeState(eager));
        EXPECT_TRUE(m_reporter.messages.empty());
    }
}


std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A save leaves the marks that storing a text or note kept in its record
// would set to the comparison with the stored records, and reads those in
// windows of the file. It must write the very file that storing every item
// first (FlattenToRecords, which sets them) gives, save after save.
TEST_F(OutlineManLazyTextTest, SavesAsWhenEveryItemWasStoredFirst) {
    std::vector<uint64_t> seeds = {11, 12, 13, 14, 15, 16};
    if (const char* env = std::getenv("KV_RANDOM_SEED"))
        seeds = {std::strtoull(env, nullptr, 10)};
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) +
                     " (rerun with KV_RANDOM_SEED=" + std::to_string(seed) + ")");
        std::mt19937_64 rng(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const std::string deferPath = m_dir / ("defer" + std::to_string(seed) + ".kvo");
        const std::string storePath = m_dir / ("store" + std::to_string(seed) + ".kvo");
        WriteTrickyOutline(deferPath, 60, rng);
        std::filesystem::copy_file(deferPath, storePath);
        COutlineMan store;
        store.SetReporter(&m_reporter);
        ASSERT_TRUE(m_man.Open(deferPath.c_str()));
        ASSERT_TRUE(store.Open(storePath.c_str()));
        for (int round = 0; round < 4; ++round) {
            // The first round saves as opened; later ones after a few edits,
            // some of which read a text into its item.
            for (int i = 0; round > 0 && i < 8; ++i) {
                const int op = pick(14);
                const int index = pick(store.GetTree().GetNodeCount());
                Apply(m_man, op, index);
                Apply(store, op, index);
                if (pick(4) == 0) {
                    const int read = pick(store.GetTree().GetNodeCount());
                    NodeAt(m_man, read)->GetItem().Text();
                    NodeAt(store, read)->GetItem().Text();
                }
            }
            store.FlattenToRecords();
            ASSERT_TRUE(m_man.Save(deferPath.c_str()));
            ASSERT_TRUE(store.Save(storePath.c_str()));
            ASSERT_EQ(FileBytes(deferPath), FileBytes(storePath)) << "round " << round;
        }
        EXPECT_TRUE(m_reporter.messages.empty());
    }
}

} // namespace
