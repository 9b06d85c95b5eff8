/*
 * Checks the program's recovery path. An exception thrown out of an event handler is caught by the
 * CGuardedApplication guard and handed to the application. The application writes recovery copies
 * of modified outlines and reports where they went, and a later start offers those copies and
 * opens the accepted one. A second test checks that CCommandRouter reports exceptions thrown by a
 * command target and treats the command as failed or disabled.
 */
#include "ProgramFixture.h"

#include "CommandGuard.h"
#include "CommandRouter.h"
#include "GuardedApplication.h"
#include "Recovery.h"

#include "kv_fileio/Exception.h"

#include <QEvent>
#include <QMdiArea>

#include <stdexcept>

namespace kv_program_test {
namespace {

// Throws out of its event handler, as a faulty handler would.
class ThrowingObject : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

// Lists items in preorder as level:text, so a test can compare both the text and the indentation.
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

TEST_F(ProgramTest, AnEscapedErrorWritesRecoveryCopiesAndTheNextStartOffersThem) {
    const std::string path = MakeOutline(desk + "/Plan.kvo", "Plan", {"alpha", "beta"});
    const auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(Start({"desk/Plan.kvo"}));
    COutlineDoc* doc = Docs().FindByPath(path);
    ASSERT_NE(doc, nullptr);
    CTreeNode* second = doc->GetOutline().GetTree().GetRoot()->GetFirstChild()->GetNextSibling();
    second->GetItem().Text().SetText("beta edited");
    // Changing the level as well as the text shows that the recovery copy keeps the structure too.
    second->GetItem().m_level = 1;
    doc->SetModifiedFlag(true);
    const std::vector<std::string> edited = Texts(*doc);

    // The last guard catches what escaped the handler; the program goes on.
    auto* guard = static_cast<CGuardedApplication*>(QCoreApplication::instance());
    // The handler forwards the error to the running application. It is cleared right after, so the
    // process-wide guard holds no lambda that captures this fixture.
    guard->SetErrorHandler([this](const std::string& what) { app->OnEscapedError(what); });
    ThrowingObject faulty;
    QEvent event(QEvent::User);
    // sendEvent returns false because the guard swallowed the exception.
    EXPECT_FALSE(QCoreApplication::sendEvent(&faulty, &event));
    guard->SetErrorHandler(nullptr);

    const std::vector<std::string> copies = kv_recovery::FindRecoveryCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The copy's name starts with the outline's title and a space, inside the recovery folder
    // under the data folder.
    EXPECT_EQ(copies[0].rfind(dir / "data/kelvora/recovery/Plan ", 0), 0u) << copies[0];
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_NE(recorder.Messages()[0].text.find(dir / "data/kelvora/recovery"), std::string::npos);
    EXPECT_NE(recorder.Messages()[0].text.find("handler failed"), std::string::npos);
    // The document itself is untouched: still modified, its file as it was.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);

    app.reset(); // the user gives the edits up
    kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / "run2");
    recorder.Clear();
    // Yes accepts the offered copy at the next start.
    recorder.AnswerMessage(kv_ui::EAnswer::Yes);
    ASSERT_TRUE(Start({"desk/Plan.kvo"}));
    EXPECT_TRUE(recorder.AllAnswered());
    ASSERT_EQ(OpenPaths().size(), 2u);
    // The recovered copy comes first. It carries the edited texts and levels but a path other than
    // the original's.
    COutlineDoc* recovered = Docs().GetDocuments().front().get();
    EXPECT_NE(recovered->GetPathName(), path);
    EXPECT_EQ(recovered->GetOutlineTitle(), "Plan");
    EXPECT_EQ(Texts(*recovered), edited);
    // Offered once: the copy now lies in "opened/".
    EXPECT_TRUE(kv_recovery::FindRecoveryCopies().empty());
}

TEST_F(ProgramTest, AThrowingCommandIsReportedAndTheProgramGoesOn) {
    struct Faulty : ICommandTarget {
        bool OnCommand(int id) override {
            if (id == 1)
                throw new kv_gen::CException("The disk said no", 0);
            if (id == 2)
                throw std::logic_error("broken");
            return false;
        }
        bool OnUpdateCommand(SCommandState&) override { throw std::logic_error("update"); }
    } faulty;
    CCommandRouter router;
    router.SetChain([&] { return std::vector<ICommandTarget*>{&faulty}; });
    // Both throws make Execute fail. The CException shows its own message, and the standard
    // exception's text is prefixed with Unknown exception:. A throwing update leaves the command
    // disabled and adds no report.
    EXPECT_FALSE(router.Execute(1));
    EXPECT_FALSE(router.Execute(2));
    EXPECT_FALSE(router.Query(1).enabled);
    ASSERT_EQ(recorder.Texts(),
              (std::vector<std::string>{"The disk said no", "Unknown exception: broken"}));
}

} // namespace
} // namespace kv_program_test
