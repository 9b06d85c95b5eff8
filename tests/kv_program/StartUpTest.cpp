#include "ProgramFixture.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTitleBar.h"
#include "AutoSave.h"
#include "HandOver.h"

#include "UserList.h"
#include "kv_fileio/NamedEvent.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kv_program_test {
namespace {

TEST_F(ProgramTest, FilesOnTheCommandLineOpenInWindowsButNeverTheFilingCabinet) {
    const std::string mine = MakeOutline(desk + "/MyFolder.kvo", "Mine");
    const std::string other = MakeOutline(dir / "Trip.kvo", "Trip");
    ASSERT_TRUE(Start({"desk/MyFolder.kvo", "Trip.kvo", "desk/Folder.kvo"}));
    CUser* user = app->Users()->GetCurrentUser();
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(IsSameFile(user->GetFilingCabinetPath(), desk + "/Folder.kvo"));

    // "MyFolder.kvo" is an outline like any other; the cabinet stays hidden.
    EXPECT_EQ(OpenPaths(), (std::vector<std::string>{other, mine}));
    EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 2);
    auto* active = qobject_cast<CChildFrame*>(Frame().MdiArea()->activeSubWindow());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Document()->GetPathName(), other);
    EXPECT_EQ(active->windowTitle(), "Trip");
    EXPECT_EQ(active->TitleBar()->TitleEdit()->text(), "Trip");
    EXPECT_EQ(recorder.Unscripted(), 0);
}

TEST_F(ProgramTest, WithoutArgumentsTheLastRunsFilesComeBackInOrder) {
    const std::string a = MakeOutline(desk + "/A.kvo", "A");
    const std::string b = MakeOutline(desk + "/B.kvo", "B");
    ASSERT_TRUE(Start({"desk/A.kvo", "desk/B.kvo"}));
    ASSERT_EQ(OpenPaths(), (std::vector<std::string>{b, a}));
    Frame().close();
    app.reset();

    // This process keeps the first start's lock: the next start gets its own.
    kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / "run2");
    ASSERT_TRUE(Start());
    EXPECT_EQ(OpenPaths(), (std::vector<std::string>{b, a}));
    auto* active = qobject_cast<CChildFrame*>(Frame().MdiArea()->activeSubWindow());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Document()->GetPathName(), b);
}

TEST_F(ProgramTest, CreateNewPreferenceDecidesTheEmptyStart) {
    for (int createNew : {0, 1}) {
        SCOPED_TRACE(createNew);
        {
            kv_gen::CAppRegistry registry;
            registry.SetRegistryKey(kCompanyName, kApplicationName);
            registry.OpenSection(kPreferencesSection);
            registry.WriteInt("Create new", createNew);
            registry.CloseSection();
        }
        kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / ("run" + std::to_string(createNew)));
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), createNew);
        app.reset();
    }
}

TEST_F(ProgramTest, ClosingAModifiedWindowAsksAndCancelKeepsIt) {
    const std::string path = MakeOutline(desk + "/A.kvo", "A");
    ASSERT_TRUE(Start({"desk/A.kvo"}));
    auto* frame = qobject_cast<CChildFrame*>(Frame().MdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    frame->TitleBar()->TitleEdit()->setText("A changed");
    COutlineDoc* doc = frame->Document();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->windowTitle(), "A changed *");

    recorder.AnswerMessage(kv_ui::EAnswer::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(OpenPaths().size(), 1u);

    recorder.AnswerMessage(kv_ui::EAnswer::No);
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(OpenPaths().empty());
    EXPECT_TRUE(recorder.AllAnswered());
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_NE(recorder.Messages()[0].text.find("A changed"), std::string::npos);
}

TEST_F(ProgramTest, SaveAllSavesEveryModifiedOutlineWithoutAsking) {
    MakeOutline(desk + "/A.kvo", "A");
    MakeOutline(desk + "/B.kvo", "B");
    ASSERT_TRUE(Start({"desk/A.kvo", "desk/B.kvo"}));
    for (const auto& doc : Docs().GetDocuments())
        if (!doc->IsFilingCabinet())
            doc->SetModifiedFlag(true);
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kSaveAll));
    for (const auto& doc : Docs().GetDocuments())
        EXPECT_FALSE(doc->IsModified()) << doc->GetPathName();
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(ProgramTest, ThePreferencesCommandStoresTheEditedRecordAndRestartsAutoSave) {
    MakeOutline(desk + "/A.kvo", "A");
    ASSERT_TRUE(Start({"desk/A.kvo"}));
    ASSERT_TRUE(Frame().Router().Query(kv_cmd::kPreferences).enabled);

    // Cancel leaves the record and the stored settings alone.
    const int before = app->Preferences().autoSave;
    recorder.AnswerPreferences([](CPreferences& copy) {
        copy.autoSave = 42;
        return false;
    });
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kPreferences));
    EXPECT_EQ(app->Preferences().autoSave, before);

    recorder.AnswerPreferences([](CPreferences& copy) {
        copy.autoSave = 7;
        return true;
    });
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kPreferences));
    EXPECT_EQ(recorder.PreferencesRequests().size(), 2u);
    EXPECT_EQ(app->Preferences().autoSave, 7);
    EXPECT_TRUE(Frame().AutoSave().IsRunning());
    CPreferences stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.autoSave, 7);
    // The open outline stays open: the folder did not change.
    EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 1);
}

TEST_F(ProgramTest, ADropOpensOnlyTheFirstFileAndWaitsWhileLocked) {
    const std::string a = MakeOutline(desk + "/A.kvo", "A");
    const std::string b = MakeOutline(desk + "/B.kvo", "B");
    ASSERT_TRUE(Start());
    Frame().Lock().Lock();
    Frame().DropFiles({QString::fromStdString(a), QString::fromStdString(b)});
    // Held back while locked, without spinning: the event loop stays free.
    SpinUntil([] { return false; }, 3 * CMainFrame::kDropRetryMs);
    EXPECT_TRUE(OpenPaths().empty());
    Frame().Lock().Unlock();
    EXPECT_TRUE(SpinUntil([&] { return !OpenPaths().empty(); }));
    EXPECT_EQ(OpenPaths(), std::vector<std::string>{a});
}

TEST_F(ProgramTest, AHandOverSavesClosesHoldsCommandsAndReopensInOrder) {
    const std::string a = MakeOutline(desk + "/A.kvo", "A", {"one"});
    const std::string b = MakeOutline(desk + "/B.kvo", "B");
    ASSERT_TRUE(Start({"desk/A.kvo", "desk/B.kvo"}));
    COutlineDoc* docA = Docs().FindByPath(a);
    docA->GetOutline().GetTree().GetRoot()->GetFirstChild()->GetItem().Text().SetText("two");
    docA->SetModifiedFlag(true);

    // The conduit makes the event before it asks.
    kv_gen::CNamedEvent event;
    ASSERT_TRUE(event.Create(kv_gen::kConduitEventName));
    EXPECT_EQ(app->HandOver()->OnMessage(kv_gen::UWM_SAVE_DATA, 0, 0), 1);
    ASSERT_TRUE(SpinUntil([&] { return event.IsSet(); }, 5000));
    EXPECT_EQ(app->GetSyncState(), 3);
    EXPECT_TRUE(OpenPaths().empty());
    EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
    ASSERT_NE(Frame().SyncDialog(), nullptr);
    EXPECT_FALSE(Frame().Router().Query(kv_cmd::kFileNew).enabled);
    EXPECT_FALSE(Frame().Router().Execute(kv_cmd::kFileNew));
    EXPECT_TRUE(Frame().Router().Query(kv_cmd::kAppExit).enabled);
    EXPECT_TRUE(OpenPaths().empty());

    EXPECT_EQ(app->HandOver()->OnMessage(kv_gen::UWM_CONDUIT_READY, 0, 0), 0);
    ASSERT_TRUE(SpinUntil([&] { return app->GetSyncState() == 0 && OpenPaths().size() == 2; }));
    EXPECT_EQ(OpenPaths(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(Frame().SyncDialog(), nullptr);
    COutlineDoc* back = Docs().FindByPath(a);
    ASSERT_NE(back, nullptr);
    kv_gen::_String text =
        back->GetOutline().GetTree().GetRoot()->GetFirstChild()->GetItem().Text().GetText();
    EXPECT_EQ(std::string(text.c_str()), "two");
    EXPECT_NE(app->Users()->GetCurrentUser(), nullptr);
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kFileNew));
    EXPECT_EQ(recorder.Unscripted(), 0);
}

} // namespace
} // namespace kv_program_test

namespace kv_program_test {
namespace {

TEST_F(ProgramTest, AUserThatCannotBeActivatedLeavesTheProgramUpWithItsOutlines) {
    // The desktop folder lies under a plain file: no user folder can be made.
    const std::string blocker = dir.Put("blocker", "x");
    {
        kv_gen::CAppRegistry registry;
        registry.SetRegistryKey(kCompanyName, kApplicationName);
        registry.OpenSection(kPreferencesSection);
        registry.WriteString("Path", (blocker + "/desk").c_str());
        registry.CloseSection();
    }
    const std::string trip = MakeOutline(dir / "Trip.kvo", "Trip");
    ASSERT_TRUE(Start({"Trip.kvo"}));
    EXPECT_FALSE(recorder.Messages().empty());
    EXPECT_NE(recorder.Texts().back().find("goes on without a current user"), std::string::npos);
    EXPECT_EQ(OpenPaths(), std::vector<std::string>{trip});
    EXPECT_TRUE(Frame().isVisible() || Frame().isMaximized());
    // Still at work: a new outline, and the question before closing it.
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kFileNew));
    EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 2);
}

} // namespace
} // namespace kv_program_test
