/*
 * Tests the line-numbering command: it opens a dialog seeded from the outline's schemes and the
 * view's divider, and when the answer differs it writes the result to both the outline and the
 * CLineNumbering table. A dialog recorder hands out queued answers, where nullopt stands for
 * cancel. A counting outline tallies the calls that set the modified flag. The fixture starts both
 * sides on the Roman preset with ')' and every level clean. The tests cover cancel and unchanged
 * answers, stored and remeasured changes that survive save and reopen, and the cleaning of unknown
 * scheme codes in both directions.
 */
#include "LineNumbersCommand.h"

#include "DialogRecorder.h"
#include "OutlineMan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class CountingOutline : public COutlineMan {
public:
    // Only calls with a nonzero flag count, so clearing the modified state never adds a change.
    void SetModified(int modified) override {
        if (modified != 0)
            ++changes;
    }
    int changes = 0;
};

class LineNumbersCommandTest : public ::testing::Test {
protected:
    // Outline and view hold the same table, so an answer equal to it is no change. ClearDirty
    // means any dirty level seen later comes from the command.
    LineNumbersCommandTest() {
        outline.Create(true);
        outline.SetNumbering(PresetSchemes(kPresetRoman));
        outline.SetNumberingDivider(')');
        numbering.SetTable({PresetSchemes(kPresetRoman), ')'});
        numbering.ClearDirty();
    }
    ~LineNumbersCommandTest() override {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    // True while at least one level is still clean; after a change every level must be dirty, so
    // the test expects false.
    bool AnyLevelClean() const {
        for (int level = 0; level < kNumberingLevels; ++level)
            if (!numbering.IsDirty(level))
                return true;
        return false;
    }

    kv_ui::CDialogRecorder recorder;
    CountingOutline outline;
    CLineNumbering numbering;
    std::filesystem::path dir;
};

TEST_F(LineNumbersCommandTest, CancelOrNoChangeLeavesEverything) {
    recorder.AnswerLineNumbers(std::nullopt);
    recorder.AnswerLineNumbers(kv_ui::SLineNumbers{PresetSchemes(kPresetRoman), ')'});
    // The first run consumes the cancel answer and the second the unchanged table; both report
    // that nothing was done.
    EXPECT_FALSE(RunLineNumbersCommand(outline, numbering));
    EXPECT_FALSE(RunLineNumbersCommand(outline, numbering));
    ASSERT_EQ(recorder.LineNumbersRequests().size(), 2u);
    // The dialog starts from the outline's schemes and the view's divider.
    EXPECT_EQ(recorder.LineNumbersRequests()[0],
              (kv_ui::SLineNumbers{PresetSchemes(kPresetRoman), ')'}));
    EXPECT_EQ(outline.changes, 0);
    EXPECT_FALSE(numbering.AnyDirty());
    EXPECT_EQ(outline.GetNumbering(), PresetSchemes(kPresetRoman));
    EXPECT_TRUE(recorder.AllAnswered());
}

TEST_F(LineNumbersCommandTest, AChangeIsStoredMarkedAndSurvivesSaveAndReopen) {
    struct Case {
        kv_ui::SLineNumbers chosen;
    };
    TNumberingSchemes custom = PresetSchemes(kPresetNumeric);
    custom[4] = kSchemeAlphaSmall;
    // Each case differs from the state the previous case left, so each run must add exactly one
    // change.
    const Case cases[] = {
        {{PresetSchemes(kPresetRoman), '.'}}, // the divider alone
        {{custom, '.'}},                      // the schemes alone
        {{PresetSchemes(kPresetNone), 0}},    // both
    };
    int expectedChanges = 0;
    for (const Case& c : cases) {
        recorder.AnswerLineNumbers(c.chosen);
        EXPECT_TRUE(RunLineNumbersCommand(outline, numbering));
        EXPECT_EQ(outline.changes, ++expectedChanges);
        EXPECT_EQ(outline.GetNumbering(), c.chosen.schemes);
        EXPECT_EQ(outline.GetNumberingDivider(), c.chosen.divider);
        EXPECT_EQ(numbering.GetTable(), (TNumberingTable{c.chosen.schemes, c.chosen.divider}));
        EXPECT_FALSE(AnyLevelClean()) << "every level's width is remeasured";
        // Resets the flags so that the next case's dirty levels come from its own run only.
        numbering.ClearDirty();
    }

    recorder.AnswerLineNumbers(kv_ui::SLineNumbers{custom, ')'});
    ASSERT_TRUE(RunLineNumbersCommand(outline, numbering));
    // mkdtemp fills in the trailing XXXXXX in place and creates the directory; the fixture
    // destructor deletes it.
    char name[] = "/tmp/kv_numbers_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    const std::string path = dir / "numbered.kvo";
    ASSERT_TRUE(outline.Save(path.c_str()));
    COutlineMan reopened;
    ASSERT_TRUE(reopened.Open(path.c_str()));
    EXPECT_EQ(reopened.GetNumbering(), custom);
    EXPECT_EQ(reopened.GetNumberingDivider(), ')');
    // The stored divider repeats the character in both bytes: 41 * 256 + 41 = 10537 for ')'.
    EXPECT_EQ(reopened.GetDatabase()->getNumberingDivider(), ')' * 256 + ')');
}

TEST_F(LineNumbersCommandTest, StrayStoredCodesNeverReachTheDialogOrTheFile) {
    TNumberingSchemes stray = PresetSchemes(kPresetNumeric);
    // The stored table carries code 9 at level 2, and the dialog must receive kSchemeNone there.
    stray[2] = 9;
    outline.SetNumbering(stray);
    recorder.AnswerLineNumbers(std::nullopt);
    EXPECT_FALSE(RunLineNumbersCommand(outline, numbering));
    ASSERT_EQ(recorder.LineNumbersRequests().size(), 1u);
    EXPECT_EQ(recorder.LineNumbersRequests()[0].schemes[2], kSchemeNone);

    // A dialog answering with an unknown code stores it cleaned.
    kv_ui::SLineNumbers odd{PresetSchemes(kPresetLegal), '.'};
    // Code 42 in the answer is stored as kSchemeNone, both in the outline and in the view's table.
    odd.schemes[0] = 42;
    recorder.AnswerLineNumbers(odd);
    EXPECT_TRUE(RunLineNumbersCommand(outline, numbering));
    EXPECT_EQ(outline.GetNumbering()[0], kSchemeNone);
    EXPECT_EQ(numbering.GetTable().schemes[0], kSchemeNone);
}

} // namespace
