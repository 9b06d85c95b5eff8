/*
 * Checks the auto-save driver. CAutoSave gets two hand-ticked timers, a lock and a readiness test.
 * On a period tick it calls its save callback only when the lock is free and the program is not
 * busy; otherwise it arms the retry timer. The rig keeps raw pointers to both timers so tests can
 * still tick them after ownership moves into CAutoSave. The last test runs the whole program with
 * a five-minute preference and checks that a forced run writes a modified outline back to its
 * file.
 */
#include "ProgramFixture.h"

#include "AutoSave.h"

#include <sys/stat.h>

namespace kv_program_test {
namespace {

// A timer the test ticks by hand.
class FakeTimer : public ITimer {
public:
    // Records the interval and counts starts so tests can check what CAutoSave armed. Tick fires
    // only while active, so a stopped timer never saves.
    void Start(int ms) override {
        interval = ms;
        active = true;
        ++starts;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    void Tick() {
        if (active && onTimeout)
            onTimeout();
    }
    int interval = 0;
    int starts = 0;
    bool active = false;
};

struct AutoSaveRig {
    AutoSaveRig() {
        auto p = std::make_unique<FakeTimer>();
        auto r = std::make_unique<FakeTimer>();
        period = p.get();
        retry = r.get();
        // The readiness lambda reports !busy. The save lambda fails the test unless the lock is
        // held, so every save must happen under the lock.
        autoSave = std::make_unique<CAutoSave>(
            std::move(p), std::move(r), lock, [this] { return !busy; },
            [this] {
                EXPECT_TRUE(lock.IsLocked());
                ++saves;
            });
    }
    CAppLock lock;
    FakeTimer* period;
    FakeTimer* retry;
    std::unique_ptr<CAutoSave> autoSave;
    bool busy = false;
    int saves = 0;
};

TEST(AutoSaveTest, MinutesSetThePeriodAndZeroStopsIt) {
    AutoSaveRig rig;
    rig.autoSave->Restart(5);
    EXPECT_TRUE(rig.autoSave->IsRunning());
    // Minutes become milliseconds: 5 gives 5 * 60000 = 300000.
    EXPECT_EQ(rig.period->interval, 5 * 60000);
    rig.period->Tick();
    rig.period->Tick();
    EXPECT_EQ(rig.saves, 2);
    // The lock is taken for each save and released again afterwards.
    EXPECT_FALSE(rig.lock.IsLocked());
    rig.autoSave->Restart(0);
    EXPECT_FALSE(rig.autoSave->IsRunning());
    rig.period->Tick();
    EXPECT_EQ(rig.saves, 2);
}

TEST(AutoSaveTest, ATickDuringADropOrBusyWaitsForTheRetryTimer) {
    // Both blockers, a held lock and a busy program, must behave the same way.
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        AutoSaveRig rig;
        rig.autoSave->Restart(1);
        if (locked)
            rig.lock.Lock();
        else
            rig.busy = true;
        rig.period->Tick();
        EXPECT_EQ(rig.saves, 0);
        EXPECT_TRUE(rig.retry->IsActive());
        EXPECT_EQ(rig.retry->interval, CAutoSave::kRetryMs);
        // Still held: the retry waits again, it does not spin.
        rig.retry->Tick();
        EXPECT_EQ(rig.saves, 0);
        EXPECT_TRUE(rig.retry->IsActive());
        if (locked)
            rig.lock.Unlock();
        else
            rig.busy = false;
        rig.retry->Tick();
        EXPECT_EQ(rig.saves, 1);
        EXPECT_FALSE(rig.retry->IsActive());
        rig.autoSave->Kill();
        EXPECT_FALSE(rig.autoSave->IsRunning());
    }
}

TEST_F(ProgramTest, AnAutoSaveTickSavesModifiedOutlinesToTheirFiles) {
    const std::string path = MakeOutline(desk + "/A.kvo", "A", {"one"});
    {
        kv_gen::CAppRegistry registry;
        registry.SetRegistryKey(kCompanyName, kApplicationName);
        registry.OpenSection(kPreferencesSection);
        // With a nonzero auto-save preference, the frame's auto-save is already running after
        // start-up.
        registry.WriteInt("Auto-save", 5);
        registry.CloseSection();
    }
    ASSERT_TRUE(Start({"desk/A.kvo"}));
    EXPECT_TRUE(Frame().AutoSave().IsRunning());
    COutlineDoc* doc = Docs().FindByPath(path);
    ASSERT_NE(doc, nullptr);
    doc->GetOutline().GetTree().GetRoot()->GetFirstChild()->GetItem().Text().SetText("two");
    doc->SetModifiedFlag(true);

    // RunNow saves at once instead of waiting five minutes. The file is then read back through a
    // separate template to show that the new text reached disk.
    Frame().AutoSave().RunNow();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(recorder.Messages().empty());
    COutlineDocTemplate reader(dir.Path());
    COutlineDoc* back = reader.OpenDocumentFile(path);
    ASSERT_NE(back, nullptr);
    kv_gen::_String text =
        back->GetOutline().GetTree().GetRoot()->GetFirstChild()->GetItem().Text().GetText();
    EXPECT_EQ(std::string(text.c_str()), "two");
}

} // namespace
} // namespace kv_program_test
