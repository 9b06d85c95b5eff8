// The document's Word exchange through the engine over .docx files: an
// outline exported from its document and a new outline filled from the
// document again.
#include "OutlineDocTemplate.h"
#include "OutlineFixtures.h"

#include "DialogRecorder.h"
#include "TempDir.h"

#include "wordgate/WordGate.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_ui::CDialogRecorder;

// The export preferences as a workspace without users gives them.
class CExportPreferences final : public IDocWorkspace {
public:
    std::string DefaultFolder() const override { return folder; }
    int SectionOf(const std::string&) const override { return 0; }
    std::string SectionFolder(int) const override { return {}; }
    std::string ReservedFolder(const std::string&) const override { return {}; }
    bool IsKnownCategory(const std::string&) const override { return true; }
    EAdmit AdmitCategory(const std::string&) override { return EAdmit::Known; }
    std::string SelectedCategory() const override { return {}; }
    bool WordExportAsOutline() const override { return asOutline; }
    bool WordExportNotes() const override { return notes; }
    void OutlineListChanged(const SOutlineListChange&) override {}

    std::string folder;
    bool asOutline = true;
    bool notes = true;
};

class OutlineDocWordTest : public ::testing::Test {
protected:
    OutlineDocWordTest() {
        kv_gen::setUnfiledCategoryName("Unfiled");
        prefs.folder = dir.Path();
        docs.SetWorkspace(&prefs);
        docs.SetWordRunner(&runner);
    }
    // Levels and texts; the import keeps those (notes when exported).
    static std::vector<std::pair<int, std::string>> Shape(COutlineDoc& doc) {
        std::vector<std::pair<int, std::string>> shape;
        for (const ItemState& s : kv_test::TreeState(doc.GetOutline()))
            shape.emplace_back(s.level, s.text);
        return shape;
    }

    kv_test::TempDir dir;
    CDialogRecorder recorder;
    CExportPreferences prefs;
    wordgate::CWordGate engine;
    CWordDirectRunner runner{engine};
    COutlineDocTemplate docs{""};
};

TEST_F(OutlineDocWordTest, AnExportedOutlineComesBackAsANewOutlineNamedAfterTheFile) {
    kv_test::WriteFixture(dir / "Trip.kvo",
                          {FixtureRow(0, "Pack"), FixtureRow(1, "tent", 0, false, "the big one"),
                           FixtureRow(2, "pegs"), FixtureRow(0, "Drive")});
    COutlineDoc* doc = docs.OpenDocumentFile(dir / "Trip.kvo");
    ASSERT_NE(doc, nullptr);
    doc->SetOutlineTitle("Trip");
    recorder.AnswerFile(dir / "trip export.docx");
    ASSERT_TRUE(doc->ExportToWord());
    EXPECT_EQ(recorder.FileRequests().back().fileName, "Trip.docx");
    EXPECT_TRUE(std::filesystem::exists(dir / "trip export.docx"));
    // Exporting writes no outline file and changes nothing of the document.
    EXPECT_TRUE(doc->IsModified()); // the retitle only
    EXPECT_TRUE(recorder.Messages().empty());

    COutlineDoc* imported = docs.NewImportDocument(dir / "trip export.docx", dir.Path());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(docs.GetDocuments().front().get(), imported);
    EXPECT_EQ(imported->GetOutlineTitle(), "trip export");
    EXPECT_TRUE(imported->IsModified());
    EXPECT_TRUE(imported->GetPathName().empty());
    // The title paragraph leads, a heading of the top items' level.
    EXPECT_EQ(Shape(*imported),
              (std::vector<std::pair<int, std::string>>{
                  {0, "Trip"}, {0, "Pack"}, {1, "tent"}, {2, "pegs"}, {0, "Drive"}}));
    EXPECT_EQ(kv_test::TreeState(imported->GetOutline())[2].note, "the big one");
    ASSERT_TRUE(imported->Save());
    EXPECT_EQ(imported->GetPathName(), dir / "trip export.kvo");
}

TEST_F(OutlineDocWordTest, ACancelledOrFailedExchangeLeavesNothingBehind) {
    COutlineDoc* doc = docs.NewDocument();
    recorder.AnswerFile(std::nullopt);
    EXPECT_FALSE(doc->ExportToWord());
    EXPECT_EQ(recorder.FileRequests().back().fileName, "Untitled.docx");

    // A file that is no Word document: the engine's reason is shown and no
    // document is made.
    kv_test::WriteFixture(dir / "not a document.docx", {FixtureRow(0, "x")});
    EXPECT_EQ(docs.NewImportDocument(dir / "not a document.docx", dir.Path()), nullptr);
    EXPECT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(docs.GetDocuments().size(), 1u);

    // Without a runner nothing is tried.
    docs.SetWordRunner(nullptr);
    EXPECT_FALSE(doc->ExportToWord());
    EXPECT_EQ(recorder.Messages().size(), 2u);
}

} // namespace
