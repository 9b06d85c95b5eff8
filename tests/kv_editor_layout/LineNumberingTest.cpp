#include "LineNumbering.h"

#include "FixedTextMeasurer.h"
#include "TextFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TNumberingTable AllLevels(uint8_t scheme, char divider = 0) {
    TNumberingTable table;
    table.schemes.fill(scheme);
    table.divider = divider;
    return table;
}

struct LabelCase {
    uint8_t scheme;
    char divider;
    int level;
    std::vector<int32_t> numbers; // own ordinal first, then the ancestors'
    const char* expected;
};

TEST(BuildLabel, DesignedTables) {
    const LabelCase cases[] = {
        {kSchemeNumeric, 0, 0, {0}, "1"},
        {kSchemeNumeric, 0, 3, {26}, "27"},
        {kSchemeNumeric, '.', 0, {8}, "9."},
        {kSchemeLegal, 0, 0, {26}, "27"},
        {kSchemeLegal, '.', 1, {1, 2}, "3.2."},
        {kSchemeLegal, ')', 1, {1, 2}, "3.2)"},
        {kSchemeLegal, 0, 2, {1, 0, 2}, "3.1.2"},
        {kSchemeAlphaSmall, 0, 0, {0}, "a"},
        {kSchemeAlphaSmall, 0, 0, {25}, "z"},
        {kSchemeAlphaSmall, 0, 0, {26}, "aa"},
        {kSchemeAlphaCapital, 0, 0, {26}, "AA"},
        {kSchemeAlphaCapital, 0, 0, {701}, "ZZ"},
        {kSchemeAlphaCapital, ')', 0, {702}, "AAA)"},
        {kSchemeRomanSmall, 0, 0, {26}, "xxvii"},
        {kSchemeRomanCapital, 0, 0, {26}, "XXVII"},
        {kSchemeRomanCapital, 0, 0, {3}, "IV"},
        {kSchemeRomanCapital, 0, 0, {8}, "IX"},
        {kSchemeRomanCapital, 0, 0, {1993}, "MCMXCIV"},
        {kSchemeRomanCapital, 0, 0, {3998}, "MMMCMXCIX"},
        {kSchemeRomanSmall, '.', 0, {443}, "cdxliv."},
        // No label at all, not even the divider.
        {kSchemeNone, '.', 0, {4}, ""},
        // A code no label is defined for draws nothing.
        {7, '.', 0, {4}, ""},
        // A negative ordinal is never a label such as "0" or "@".
        {kSchemeNumeric, 0, 0, {-5}, "1"},
        {kSchemeAlphaCapital, 0, 0, {-1}, "A"},
        {kSchemeRomanCapital, 0, 0, {-1}, "I"},
        // The top of the 32-bit range neither overflows nor wraps negative.
        {kSchemeNumeric, 0, 0, {2147483647}, "2147483648"},
    };
    for (const LabelCase& c : cases) {
        const TNumberingTable table = AllLevels(c.scheme, c.divider);
        EXPECT_EQ(BuildLabel(table, c.level, c.numbers.data(), static_cast<int>(c.numbers.size())),
                  c.expected)
            << "scheme " << int(c.scheme) << " level " << c.level << " first " << c.numbers[0];
    }
}

TEST(BuildLabel, UsesTheSchemeOfTheItemsOwnLevel) {
    const TNumberingTable table{PresetSchemes(kPresetMixed), ')'};
    const int32_t third[] = {2};
    EXPECT_EQ(BuildLabel(table, 0, third, 1), "III)");
    EXPECT_EQ(BuildLabel(table, 1, third, 1), "C)");
    EXPECT_EQ(BuildLabel(table, 2, third, 1), "3)");
    EXPECT_EQ(BuildLabel(table, 3, third, 1), "c)");
    EXPECT_EQ(BuildLabel(table, 4, third, 1), "iii)");
    EXPECT_EQ(BuildLabel(table, 9, third, 1), "");
}

TEST(BuildLabel, RefusesWhatItCannotRead) {
    const TNumberingTable table = AllLevels(kSchemeLegal, '.');
    const int32_t path[] = {1, 2, 3};
    EXPECT_EQ(BuildLabel(table, -1, path, 1), "");
    EXPECT_EQ(BuildLabel(table, 10, path, 1), "");
    EXPECT_EQ(BuildLabel(table, 0, nullptr, 1), "");
    EXPECT_EQ(BuildLabel(table, 0, path, 0), "");
    // A legal label has at most one number per level up to the top.
    EXPECT_EQ(BuildLabel(table, 1, path, 3), "3.2.");
    // Other schemes read the item's own number only.
    EXPECT_EQ(BuildLabel(AllLevels(kSchemeNumeric), 2, path, 3), "2");
}

TEST(NumberingPresets, RecognisesExactTablesOnly) {
    for (int preset = kPresetNone; preset < kPresetCustom; ++preset) {
        const TNumberingSchemes schemes = PresetSchemes(preset);
        EXPECT_EQ(schemes[9], kSchemeNone) << preset;
        EXPECT_EQ(RecognisePreset(schemes), preset);
    }
    // The first four levels are "Numeric", the fifth is not.
    TNumberingSchemes custom = PresetSchemes(kPresetNumeric);
    custom[4] = kSchemeRomanSmall;
    EXPECT_EQ(RecognisePreset(custom), kPresetCustom);
    // All ten levels must match, the tenth as well.
    TNumberingSchemes tenth = PresetSchemes(kPresetNumeric);
    tenth[9] = kSchemeNumeric;
    EXPECT_EQ(RecognisePreset(tenth), kPresetCustom);

    const unsigned expectedIds[] = {267, 249, 250, 251, 252, 253, 255};
    for (int preset = 0; preset < kPresetCount; ++preset)
        EXPECT_EQ(PresetStringId(preset), expectedIds[preset]);
    EXPECT_EQ(PresetStringId(kPresetCount), 0u);
    EXPECT_EQ(PresetSchemes(kPresetCustom), TNumberingSchemes{});
}

TEST(NumberingTable, CleaningTurnsUnknownCodesOff) {
    TNumberingSchemes schemes = {7, 255, 4, 6, 0, 1, 2, 3, 5, 200};
    EXPECT_TRUE(CleanNumberingSchemes(schemes));
    EXPECT_EQ(schemes, (TNumberingSchemes{0, 0, 4, 6, 0, 1, 2, 3, 5, 0}));
    EXPECT_FALSE(CleanNumberingSchemes(schemes));
    EXPECT_EQ(DividerFromStored(0x2E2E), '.');
    EXPECT_EQ(DividerFromStored(0x2900), ')');
    EXPECT_EQ(DividerFromStored(0x002E), 0);
}

// A device where some characters are wider than the others (8 pixels), so
// that substitution of the widest ones shows in the widths.
struct NumberingFixture : ::testing::Test {
    NumberingFixture() {
        device.SetCharWidth('3', 11);
        device.SetCharWidth('7', 11); // as wide as '3': the first one wins
        device.SetCharWidth('Q', 13);
        device.SetCharWidth('m', 12);
        device.SetCharWidth('w', 10);
        device.SetCharWidth('.', 3);
        numbering.MeasureFont(device, font);
        numbering.ClearDirty();
    }
    int32_t Measure(const std::string& text) const {
        return device.GetTabbedTextExtent(text.data(), static_cast<int32_t>(text.size()), 0);
    }
    void MeasureAll() {
        numbering.MarkAllDirty();
        numbering.MeasureLevelWidths(device, font, marks, widths);
        numbering.ClearDirty();
    }

    CFixedTextMeasurer device{8};
    CTextFont font;
    CLineNumbering numbering;
    std::array<int32_t, kNumberingLevels> marks{};
    std::array<int32_t, kNumberingLevels> widths{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

TEST_F(NumberingFixture, FindsTheWidestCharactersAndTheGap) {
    const TNumberFontMetrics& m = numbering.GetFontMetrics();
    EXPECT_EQ(m.widestDigit, '3');
    EXPECT_EQ(m.widestCapital, 'Q');
    EXPECT_EQ(m.widestSmall, 'm');
    EXPECT_EQ(m.gapWidth, 10);
    // A new font makes every width stale.
    numbering.MeasureFont(device, font);
    for (int level = 0; level < kNumberingLevels; ++level)
        EXPECT_TRUE(numbering.IsDirty(level));
}

TEST_F(NumberingFixture, WidestLabelsSubstituteTheWidestCharacters) {
    numbering.SetTable({PresetSchemes(kPresetNumeric), '.'});
    marks = {41, 0, 701, 9, 26, 2, 1999, 0, 0, 0};
    EXPECT_EQ(numbering.WidestLabel(0, marks), "33.");
    numbering.SetTable({{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, 0});
    EXPECT_EQ(numbering.WidestLabel(2, marks), "33.3.333");
    numbering.SetTable({{0, 0, 3, 2, 0, 0, 0, 0, 0, 0}, ')'});
    EXPECT_EQ(numbering.WidestLabel(2, marks), "QQ)");
    EXPECT_EQ(numbering.WidestLabel(3, marks), "m)");
    EXPECT_EQ(numbering.WidestLabel(0, marks), "");
    // Roman: no substitution, a synthetic numeral as wide as any up to the
    // mark: thousands, at most three hundreds and tens, then VIII.
    numbering.SetTable({{0, 0, 0, 0, 6, 5, 6, 0, 0, 0}, '.'});
    EXPECT_EQ(numbering.WidestLabel(4, marks), "XXVIII.");
    EXPECT_EQ(numbering.WidestLabel(5, marks), "viii.");
    EXPECT_EQ(numbering.WidestLabel(6, marks), "MMVIII.");
    marks[6] = 1887; // 1888: one thousand, eight hundreds, eight tens
    EXPECT_EQ(numbering.WidestLabel(6, marks), "MCCCXXXVIII.");
}

TEST_F(NumberingFixture, NoneMakesEveryWidthZeroAndRewrapsOnce) {
    numbering.SetTable({PresetSchemes(kPresetNone), '.'});
    numbering.MeasureLevelWidths(device, font, marks, widths);
    for (int level = 0; level < kNumberingLevels; ++level) {
        EXPECT_EQ(widths[static_cast<size_t>(level)], 0);
        EXPECT_TRUE(numbering.IsDirty(level)) << "level " << level << " must be rewrapped";
    }
    // Already 0: nothing left to rewrap.
    numbering.MeasureLevelWidths(device, font, marks, widths);
    EXPECT_FALSE(numbering.AnyDirty());
}

TEST_F(NumberingFixture, NineToTenItemsWidensThatLevelOnly) {
    numbering.SetTable({PresetSchemes(kPresetNumeric), 0});
    marks.fill(8); // nine items on every level
    MeasureAll();
    const std::array<int32_t, kNumberingLevels> before = widths;
    EXPECT_EQ(before[1], Measure("3") + 10);

    marks[1] = 9; // the tenth item at level 1
    numbering.MarkDirty(1);
    numbering.MeasureLevelWidths(device, font, marks, widths);
    for (int level = 0; level < kNumberingLevels; ++level) {
        const auto l = static_cast<size_t>(level);
        if (level == 1) {
            EXPECT_EQ(widths[l], before[l] + 11) << "one more widest digit";
            EXPECT_TRUE(numbering.IsDirty(level));
        } else {
            EXPECT_EQ(widths[l], before[l]);
            EXPECT_FALSE(numbering.IsDirty(level)) << "level " << level;
        }
    }
    numbering.ClearDirty();

    // The eleventh item needs no wider column: the level is clean again.
    marks[1] = 10;
    numbering.MarkDirty(1);
    numbering.MeasureLevelWidths(device, font, marks, widths);
    EXPECT_FALSE(numbering.AnyDirty());
    EXPECT_EQ(widths[1], before[1] + 11);
}

TEST_F(NumberingFixture, WidthsAreTheMeasuredLabelPlusTheGap) {
    numbering.SetTable({{1, 1, 1, 6, 3, 0, 7, 0, 0, 0}, '.'});
    marks = {2, 0, 11, 26, 701, 5, 5, 0, 0, 0};
    MeasureAll();
    EXPECT_EQ(widths[0], Measure("3.") + 10);
    EXPECT_EQ(widths[2], Measure("3.3.33.") + 10);
    EXPECT_EQ(widths[3], Measure("XXVIII.") + 10);
    EXPECT_EQ(widths[4], Measure("QQ.") + 10);
    EXPECT_EQ(widths[5], 0);
    EXPECT_EQ(widths[6], 0) << "a code no label is defined for takes no room";
}

} // namespace
