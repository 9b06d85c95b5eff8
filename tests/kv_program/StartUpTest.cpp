/*
 * Checks what the program opens at start-up and how its windows close and save. Arguments open
 * outlines in their own windows but never the filing cabinet. Without arguments, the last run's
 * files return, or the Create new preference decides on a blank window. Further tests cover asking
 * before closing a modified window, Save All, dropped files waiting for the lock, and the router
 * while a sync state is set.
 */
#include "ProgramFixture.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTitleBar.h"
#include "UserList.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kv_program_test {
namespace {

TEST_F(ProgramTest, FilesOnTheCommandLineOpenInWindowsButNeverTheFilingCabinet) {
    const std::string mine = MakeOutline(desk + "/MyFolder.kvo", "Mine");
    const std::string other = MakeOutline(dir / "Trip.kvo", "Trip");
    // desk/Folder.kvo is the current user's filing cabinet, so it is skipped, while MyFolder.kvo,
    // only a similar name, opens.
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
    // No dialog came up that the test had not scripted.
    EXPECT_EQ(recorder.Unscripted(), 0);
}

TEST_F(ProgramTest, WithoutArgumentsTheLastRunsFilesComeBackInOrder) {
    const std::string a = MakeOutline(desk + "/A.kvo", "A");
    const std::string b = MakeOutline(desk + "/B.kvo", "B");
    ASSERT_TRUE(Start({"desk/A.kvo", "desk/B.kvo"}));
    // The later file leads the list.
    ASSERT_EQ(OpenPaths(), (std::vector<std::string>{b, a}));
    Frame().close();
    app.reset();

    // This process keeps the first start's lock: the next start gets its own.
    kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / "run2");
    ASSERT_TRUE(Start());
    // A start without arguments restores the same files, in the same order, with the same active
    // window.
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
        // Each start needs its own runtime folder: run0 and then run1.
        kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / ("run" + std::to_string(createNew)));
        ASSERT_TRUE(Start());
        // A value of 0 opens nothing, and 1 opens one blank outline window.
        EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), createNew);
        app.reset();
    }
}

TEST_F(ProgramTest, ClosingAModifiedWindowAsksAndCancelKeepsIt) {
    const std::string path = MakeOutline(desk + "/A.kvo", "A");
    ASSERT_TRUE(Start({"desk/A.kvo"}));
    auto* frame = qobject_cast<CChildFrame*>(Frame().MdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    // Editing the title marks the document modified and adds * to the caption.
    frame->TitleBar()->TitleEdit()->setText("A changed");
    COutlineDoc* doc = frame->Document();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->windowTitle(), "A changed *");

    // Cancel keeps the window open; No then closes it without saving. Both closes ask, so two
    // messages are recorded, the first naming the changed title.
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
    // Save All saves every modified outline without showing any message.
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kSaveAll));
    for (const auto& doc : Docs().GetDocuments())
        EXPECT_FALSE(doc->IsModified()) << doc->GetPathName();
    EXPECT_TRUE(recorder.Messages().empty());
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
    // Once the lock is released, only the first dropped file opens.
    EXPECT_EQ(OpenPaths(), std::vector<std::string>{a});
}

TEST_F(ProgramTest, WhileAHotSyncRunsOnlyExitPassesTheRouter) {
    ASSERT_TRUE(Start());
    // With sync state 3, New is disabled and refused while Exit stays enabled. State 0 lets New
    // open a window again.
    app->SetSyncState(3);
    EXPECT_FALSE(Frame().Router().Query(kv_cmd::kFileNew).enabled);
    EXPECT_FALSE(Frame().Router().Execute(kv_cmd::kFileNew));
    EXPECT_TRUE(Frame().Router().Query(kv_cmd::kAppExit).enabled);
    EXPECT_TRUE(OpenPaths().empty());
    app->SetSyncState(0);
    EXPECT_TRUE(Frame().Router().Execute(kv_cmd::kFileNew));
    EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 1);
}

} // namespace
} // namespace kv_program_test
