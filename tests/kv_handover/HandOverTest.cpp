/*
 * Drives CHandOver end to end. This process becomes the running program through StartProgram, and
 * the conduit runs as a child process that asks for the files, changes them and says when it is
 * done. A hand-over saves modified outlines, writes the Open Files list and closes every document.
 * It then disables the bars, releases the user and holds input. When the conduit reports ready,
 * the bars come back, the user is activated, the files reopen in their old order and auto-save
 * restarts. The other tests cover a nested loop, a killed program, a failed save and a failed
 * activation.
 */
#include "HandOverFixture.h"

#include "FaultyFileSystem.h"

#include "kv_fileio/WindowMessage.h"

#include <QEvent>

namespace kv_handover_test {
namespace {

using ::testing::ElementsAre;

TEST_F(HandOverTest, ModifiedOutlinesAreSavedAllClosedInputHeldAndReopenedInOrder) {
    StartProgram();
    // Text typed after saving leaves Alpha and Beta modified, so the hand-over has unsaved
    // outlines to save.
    COutlineDoc* a = MakeOutline("Alpha", "first");
    COutlineDoc* b = MakeOutline("Beta", "second");
    MakeOutline("Gamma", "third");
    Type(*b, "edited ");
    Type(*a, "also ");
    // Changes the Open Files order; the order taken next must come back after reopening.
    window.docs.BringToFront(b);
    const std::string pathA = a->GetPathName();
    const std::string pathB = b->GetPathName();
    const std::vector<std::string> order = window.docs.GetOpenFiles();
    ASSERT_EQ(order.size(), 3u);
    std::vector<int> states;
    // Collects every sync state change so the sequence can be checked at the end.
    handOver.onSyncStateChanged = [&](int state) { states.push_back(state); };

    // The conduit changes two files while it holds them: it can only when
    // the program has let go of them. It then waits long enough for the
    // checks below, which do not serve the window: a window that does not
    // answer its search within 200 ms is not found, and the conduit would
    // never say it is done.
    auto conduit = StartConduit({"--wait-ms", "2500", "--mark-synchronized",
                                 QString::fromStdString(pathA), "--mark-synchronized",
                                 QString::fromStdString(pathB)});
    // Once the state is running, the closing steps have run, as the next checks confirm.
    ASSERT_TRUE(PumpUntil([&] { return handOver.GetSyncState() == CHandOver::kSyncRunning; }));
    EXPECT_TRUE(window.docs.GetDocuments().empty());
    EXPECT_FALSE(window.userActive);
    EXPECT_TRUE(window.syncShown);
    EXPECT_FALSE(window.barsEnabled);
    // A fresh document reads the file from disk, which proves the edits were saved before closing;
    // typed text goes in front of the old text.
    EXPECT_EQ(FirstItemOnDisk(pathB), "edited second");
    EXPECT_EQ(FirstItemOnDisk(pathA), "also first");

    // Held back: keys, shortcuts, commands but Exit. Passed: painting,
    // plain clicks, closing.
    EXPECT_TRUE(handOver.IsInputHeld());
    for (QEvent::Type held : {QEvent::KeyPress, QEvent::ShortcutOverride, QEvent::Wheel,
                              QEvent::MouseButtonDblClick, QEvent::Drop}) {
        QEvent event(held);
        // eventFilter returns true for an event it swallows.
        EXPECT_TRUE(handOver.eventFilter(nullptr, &event)) << held;
    }
    for (QEvent::Type passed : {QEvent::Paint, QEvent::MouseButtonPress,
                                QEvent::MouseButtonRelease, QEvent::Close}) {
        QEvent event(passed);
        EXPECT_FALSE(handOver.eventFilter(nullptr, &event)) << passed;
    }
    // An ordinary command id is refused while input is held, and Exit stays allowed.
    EXPECT_FALSE(handOver.IsCommandAllowed(57600));
    EXPECT_TRUE(handOver.IsCommandAllowed(CHandOver::kExitCommand));
    // A second request while one runs changes nothing.
    EXPECT_EQ(handOver.OnMessage(kv_gen::UWM_SAVE_DATA, 0, 0), 0);

    // Exit code 0 means the conduit finished its work; its output is printed if the check fails.
    EXPECT_EQ(conduit->Wait(), 0) << conduit->Output();
    EXPECT_TRUE(conduit->Printed("InitConduitInstance: 1"));
    EXPECT_TRUE(conduit->Printed("changed " + pathA));
    EXPECT_TRUE(conduit->Printed("changed " + pathB));
    // Reopening happens on the event loop after the conduit's ready message, so the test pumps
    // until it does.
    ASSERT_TRUE(PumpUntil([&] { return window.docs.GetDocuments().size() == 3; }));
    EXPECT_EQ(window.docs.GetOpenFiles(), order);
    EXPECT_EQ(handOver.GetSyncState(), CHandOver::kSyncIdle);
    EXPECT_FALSE(handOver.IsInputHeld());
    // Exactly one pass through requested, running and idle.
    EXPECT_THAT(states, ElementsAre(CHandOver::kSyncRequested, CHandOver::kSyncRunning,
                                    CHandOver::kSyncIdle));
    EXPECT_TRUE(window.userActive);
    EXPECT_THAT(window.log, ElementsAre("prepare", "save", "close", "bars off", "release",
                                        "sync shown", "sync closed", "bars on", "activate",
                                        "reopen", "auto-save"));
    // No dialog was shown during a successful hand-over.
    EXPECT_TRUE(recorder.Messages().empty());
}

// The hand-over is answered at once but waits while a nested loop runs;
// when the loop outlasts the conduit's wait, nothing is handed over and
// the input is given back.
TEST_F(HandOverTest, AHandOverDuringANestedLoopWaitsForTheLoopToEnd) {
    struct Case {
        const char* name;
        const char* eventWaitMs;
        bool conduitGivesUp;
    };
    for (const Case& c : {Case{"loop ends in time", "20000", false},
                          Case{"conduit gives up first", "400", true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own runtime folder, so it takes its own instance lock and socket,
        // apart from the fixture's.
        kv_test::TempDir ownRuntime;
        kv_test::ScopedEnv env("KELVORA_RUNTIME_DIR", ownRuntime.Path());
        // Each case has its own window and hand-over over the fixture's outline folder.
        FakeMainWindow host(outlines.Path());
        CHandOver program(host);
        ASSERT_EQ(kv_gen::COneAppInstance().InitInstance(nullptr), 1);
        ASSERT_TRUE(program.Listen());
        COutlineDoc* doc = host.docs.NewDocument();
        doc->SetOutlineTitle(std::string("Nested ") + (c.conduitGivesUp ? "late" : "soon"));
        Type(*doc, "unsaved");

        host.nested = true; // a modal dialog is up
        Child conduit(ConduitPath(), {"--event-wait-ms", c.eventWaitMs}, ownRuntime.Path());
        // The request is answered and recorded even though the nested loop keeps it from running.
        ASSERT_TRUE(PumpUntil([&] { return program.GetSyncState() == CHandOver::kSyncRequested; }));
        EXPECT_TRUE(program.IsInputHeld());
        if (c.conduitGivesUp) {
            // The conduit gives up after its 400 ms event wait and exits 1.
            EXPECT_EQ(conduit.Wait(), 1);
            EXPECT_TRUE(conduit.Printed("InitConduitInstance: 0"));
        } else {
            // This is well within the conduit's 20 s wait, so it is still waiting when the loop
            // ends.
            PumpFor(300);
        }
        // Nothing touched under the loop.
        EXPECT_TRUE(host.log.empty());
        EXPECT_EQ(host.docs.GetDocuments().size(), 1u);
        EXPECT_TRUE(doc->IsModified());

        host.nested = false;
        // Tells the hand-over that the loop is over, so the deferred request can either run or be
        // dropped.
        program.OnNestedLoopEnded();
        if (c.conduitGivesUp) {
            // With the conduit gone, the deferred request is dropped: nothing is saved and input
            // is given back.
            ASSERT_TRUE(PumpUntil([&] { return !program.HasPendingWork(); }));
            EXPECT_EQ(program.GetSyncState(), CHandOver::kSyncIdle);
            EXPECT_FALSE(program.IsInputHeld());
            EXPECT_TRUE(host.log.empty());
            EXPECT_TRUE(doc->IsModified());
        } else {
            EXPECT_EQ(conduit.Wait(), 0) << conduit.Output();
            EXPECT_TRUE(conduit.Printed("InitConduitInstance: 1"));
            ASSERT_TRUE(PumpUntil([&] { return host.docs.GetDocuments().size() == 1; }));
            // The unsaved outline was saved during the hand-over and came back unmodified.
            EXPECT_FALSE(host.docs.GetDocuments().front()->IsModified());
            EXPECT_EQ(program.GetSyncState(), CHandOver::kSyncIdle);
        }
    }
}

TEST_F(HandOverTest, AProgramKilledMidHandOverBlocksNeitherTheConduitNorTheNextStart) {
    // The fake program raises SIGKILL in its silent save, so it dies after answering the conduit's
    // request.
    Child dying(QStringLiteral(KV_FAKE_PROGRAM_PATH), {}, runtime.Path());
    ASSERT_TRUE(PumpUntil([&] { return dying.Printed("listening") || dying.Finished(); }));
    ASSERT_TRUE(dying.Printed("listening")) << dying.Output();

    auto conduit = StartConduit({"--event-wait-ms", "1000"});
    // The conduit gives up after its 1 s event wait instead of hanging on the dead program.
    EXPECT_EQ(conduit->Wait(), 1);
    EXPECT_TRUE(conduit->Printed("InitConduitInstance: 0")) << conduit->Output();
    // Wait reports a crashed exit as -1.
    EXPECT_EQ(dying.Wait(), -1); // killed

    // Its lock went with it, and its stale socket is replaced.
    StartProgram();
    // StartProgram succeeding shows the dead program's lock was released; this outline gives the
    // next hand-over a file to close and reopen.
    MakeOutline("After", "kept");
    auto next = StartConduit({});
    EXPECT_EQ(next->Wait(), 0) << next->Output();
    EXPECT_TRUE(next->Printed("InitConduitInstance: 1"));
    // The one outline comes back, so the full hand-over completed.
    ASSERT_TRUE(PumpUntil([&] { return window.docs.GetDocuments().size() == 1; }));
}

TEST_F(HandOverTest, AFailedSaveCallsTheHandOverOffAndKeepsEveryDocumentOpen) {
    StartProgram();
    COutlineDoc* doc = MakeOutline("Full disk", "words");
    Type(*doc, "more ");
    recorder.Clear();
    {
        kv_test::FaultyFileSystem full;
        // writeFailAt = 1 makes a write fail during the silent save; the scoped swap puts the real
        // file system back at the end of the block.
        full.writeFailAt = 1;
        kv_test::ScopedFileSystem scoped(full);
        auto conduit = StartConduit({"--event-wait-ms", "1500"});
        // The program calls the hand-over off, so the conduit waits out its 1.5 s and exits 1.
        EXPECT_EQ(conduit->Wait(), 1);
        EXPECT_TRUE(conduit->Printed("InitConduitInstance: 0")) << conduit->Output();
    }
    EXPECT_EQ(window.docs.GetDocuments().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(handOver.GetSyncState(), CHandOver::kSyncIdle);
    EXPECT_FALSE(handOver.IsInputHeld());
    EXPECT_TRUE(window.userActive);
    // After the failed save, only the auto-save restart ran.
    EXPECT_THAT(window.log, ElementsAre("prepare", "save", "auto-save"));
}

TEST_F(HandOverTest, AUserThatCannotBeActivatedAfterwardsIsReportedAndTheProgramStaysUp) {
    StartProgram();
    MakeOutline("One", "1");
    MakeOutline("Two", "2");
    const std::vector<std::string> order = window.docs.GetOpenFiles();
    // Makes ActivateUser fail once the conduit is done.
    window.activateError = "The category file is corrupted.";
    auto conduit = StartConduit({});
    // The conduit still succeeds, because the failure comes after it has finished.
    EXPECT_EQ(conduit->Wait(), 0) << conduit->Output();
    ASSERT_TRUE(PumpUntil([&] { return !window.docs.GetDocuments().empty(); }));
    EXPECT_EQ(window.docs.GetOpenFiles(), order);
    // The error reaches the user as a dialog, and the program goes on with its files reopened.
    EXPECT_THAT(recorder.Texts(), ElementsAre("The category file is corrupted."));
    EXPECT_EQ(handOver.GetSyncState(), CHandOver::kSyncIdle);
    EXPECT_FALSE(handOver.IsInputHeld());
    EXPECT_TRUE(window.barsEnabled);
}

} // namespace
} // namespace kv_handover_test
