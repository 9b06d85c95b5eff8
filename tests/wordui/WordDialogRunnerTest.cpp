// The documents' Word runner over the progress dialog, offscreen: a new
// outline imported from a document, and a failure reported through the
// message wrapper rather than a box of the dialog's own.
#include "WordDialogRunner.h"

#include "DialogRecorder.h"
#include "OutlineDocTemplate.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

const std::string kFixture = std::string(KV_TEST_DATA_DIR) + "/wordgate/import/libreoffice.docx";

TEST(WordDialogRunnerTest, ImportsANewOutlineAndReportsFailuresThroughTheWrapper) {
    kv_test::TempDir dir;
    kv_gen::setUnfiledCategoryName("Unfiled");
    kv_ui::CDialogRecorder recorder;
    wordgate::CWordGate engine;
    CWordDialogRunner runner(engine, nullptr);
    COutlineDocTemplate docs(dir.Path());
    docs.SetWordRunner(&runner);

    COutlineDoc* doc = docs.NewImportDocument(kFixture, dir.Path());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetOutlineTitle(), "libreoffice");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(doc->GetOutline().GetTree().GetRoot()->GetFirstChild(), nullptr);
    EXPECT_TRUE(recorder.Messages().empty());

    EXPECT_EQ(docs.NewImportDocument(dir / "missing.docx", dir.Path()), nullptr);
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_THAT(recorder.Messages()[0].text, HasSubstr("missing.docx"));
    EXPECT_EQ(docs.GetDocuments().size(), 1u);
}

} // namespace
