/*
 * Checks two things. A toolbar layout saved under CMainFrame::kBarState must return on the next
 * start, and unusable stored layout bytes must leave every toolbar shown. A stored window
 * placement lying off every screen must be dropped.
 */
#include "ProgramFixture.h"

#include <QToolBar>

namespace kv_program_test {
namespace {

TEST_F(ProgramTest, ALayoutKeptAtCloseComesBackAndADamagedOneGivesTheDefault) {
    ASSERT_TRUE(Start());
    Frame().ToolBar("Outlining")->hide();
    Frame().SaveLayout(CMainFrame::kBarState);
    app.reset();

    {
        // As in the other start-up tests, every later start in this process gets a fresh runtime
        // folder.
        kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / "run2");
        ASSERT_TRUE(Start());
        EXPECT_FALSE(Frame().ToolBar("Outlining")->isVisibleTo(&Frame()));
        EXPECT_TRUE(Frame().ToolBar("Standard")->isVisibleTo(&Frame()));
        app.reset();
    }

    const std::vector<std::string> damaged = {std::string("\xff\x00\x01garbage", 10),
                                              std::string(300, '\x7f'), std::string(1, '\0')};
    // The runtime folders run and run2 are already used, so numbering starts at 3.
    int n = 3;
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(n);
        {
            kv_gen::CAppRegistry registry;
            registry.SetRegistryKey(kCompanyName, kApplicationName);
            registry.OpenSection(CMainFrame::kBarState);
            registry.WriteBinary("Layout", bytes.data(), static_cast<uint32_t>(bytes.size()));
            registry.CloseSection();
        }
        kv_test::ScopedEnv run("KELVORA_RUNTIME_DIR", dir / ("run" + std::to_string(n++)));
        ASSERT_TRUE(Start());
        for (const char* bar : {"Standard", "Outlining", "Item", "Checkboxes"})
            EXPECT_TRUE(Frame().ToolBar(bar)->isVisibleTo(&Frame())) << bar;
        // RestoreBarState returning false shows the stored bytes were not accepted.
        EXPECT_FALSE(Frame().RestoreBarState(CMainFrame::kBarState));
        app.reset();
    }
}

TEST_F(ProgramTest, AStoredPlacementOffEveryScreenIsIgnored) {
    {
        kv_gen::CAppRegistry registry;
        registry.SetRegistryKey(kCompanyName, kApplicationName);
        registry.OpenSection(kPreferencesSection);
        // The normal rectangle starts at 90000,90000, off any screen. The stored value is ignored
        // and the frame opens maximized.
        registry.WriteString(CMainFrame::kMainWindowValue,
                             "1,0,-1,-1,-1,-1,90000,90400,90000,90300");
        registry.CloseSection();
    }
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isMaximized());
}

} // namespace
} // namespace kv_program_test
