#include "ProgramFixture.h"

#include "CommandIds.h"

#include <QProcess>

namespace kv_program_test {
namespace {

std::vector<std::string> Texts(COutlineDoc& doc) {
    std::vector<std::string> texts;
    COutlineMan& outline = doc.GetOutline();
    for (CTreeNode* n = outline.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = outline.GetWalker().NextPreorder(n)) {
        kv_gen::_String text = n->GetItem().Text().GetText();
        texts.push_back(std::to_string(n->GetItem().m_level) + ":" + text.c_str());
    }
    return texts;
}

TEST_F(ProgramTest, ImportWordAsksForDocxFilesAndGivesAnUnsavedOutline) {
    // A Word document made by the tool from a small outline.
    const std::string source = MakeOutline(dir / "Source.kvo", "Source", {"Plan", "Budget"});
    ASSERT_EQ(QProcess::execute(KVTOOL_PATH, {"export-docx", QString::fromStdString(source),
                                              QString::fromStdString(dir / "Trip notes.docx")}),
              0);
    ASSERT_TRUE(Start());

    recorder.AnswerFile(std::nullopt);
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kImportWord));
    ASSERT_EQ(recorder.FileRequests().size(), 1u);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recorder.FileRequests()[0].filters, (Filters{{"Word documents (*.docx)", "docx"}}));
    EXPECT_TRUE(OpenPaths().empty());

    recorder.AnswerFile(dir / "Trip notes.docx");
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kImportWord));
    ASSERT_EQ(OpenPaths().size(), 1u);
    COutlineDoc* doc = Docs().GetDocuments().front().get();
    // The export's first paragraph is the outline's title; the import keeps it.
    EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"0:Source", "0:Plan", "0:Budget"}));
    EXPECT_EQ(doc->GetOutlineTitle(), "Trip notes");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    // The first save files it in the desktop folder under its title.
    EXPECT_TRUE(doc->Save());
    EXPECT_EQ(doc->GetPathName(), desk + "/Trip notes.kvo");
}

} // namespace
} // namespace kv_program_test
