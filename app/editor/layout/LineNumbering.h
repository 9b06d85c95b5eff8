#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>

class CTextMeasurer;
class CTextFont;

// Number labels in front of items: one scheme code per indent level and one
// divider character after every label. No widgets: labels are built as
// Windows-1252 text and measured through a CTextMeasurer, so the screen and
// the printer share them.

// Scheme codes as stored in the outline header, one byte per level.
enum ENumberingScheme : uint8_t {
    kSchemeNone = 0,         // no label, number column 0 wide
    kSchemeLegal = 1,        // 3.1.2: the item's number after its ancestors'
    kSchemeAlphaSmall = 2,   // a, b, ..., z, aa
    kSchemeAlphaCapital = 3, // A, B, ..., Z, AA
    kSchemeNumeric = 4,      // 1, 2, 3
    kSchemeRomanSmall = 5,   // i, ii, iii
    kSchemeRomanCapital = 6, // I, II, III
};
constexpr uint8_t kLastScheme = kSchemeRomanCapital;
constexpr int kNumberingLevels = 10;

using TNumberingSchemes = std::array<uint8_t, kNumberingLevels>;

// The numbering table: a scheme per level 0..9 and the divider (0: none).
struct TNumberingTable {
    TNumberingSchemes schemes{};
    char divider = 0;
    bool operator==(const TNumberingTable&) const = default;
};

// Sets every scheme above kLastScheme to kSchemeNone; true when any changed.
bool CleanNumberingSchemes(TNumberingSchemes& schemes);

// The header keeps the divider as a 16-bit value whose high byte is the
// character; the low byte is ignored.
constexpr char DividerFromStored(uint16_t stored) {
    return static_cast<char>(static_cast<unsigned char>(stored >> 8));
}

// Presets offered by the numbering dialog, in their combo box order.
enum ENumberingPreset : int {
    kPresetNone = 0,
    kPresetNumeric = 1,
    kPresetAlphabetic = 2,
    kPresetLegal = 3,
    kPresetRoman = 4,
    kPresetMixed = 5,
    kPresetCustom = 6,
};
constexpr int kPresetCount = 7;

// The schemes of presets kPresetNone..kPresetMixed (level 9 always none);
// all none for any other number.
TNumberingSchemes PresetSchemes(int preset);
// The preset whose ten schemes all equal `schemes`, else kPresetCustom.
int RecognisePreset(const TNumberingSchemes& schemes);
// String table entry naming the preset (267 "None" ... 255 "Custom..."); 0
// for a number out of range.
unsigned PresetStringId(int preset);

// The per-level choices of the custom dialog, in combo box order.
struct TSchemeChoice {
    unsigned stringId;
    uint8_t scheme;
};
extern const std::array<TSchemeChoice, 7> kSchemeChoices;

// The label of an item at `level` (0..9) under the scheme of that level.
// numbers[0] is the item's ordinal (0-based); for the legal scheme
// numbers[1..count-1] are the ordinals of its parent, grandparent and so on,
// giving "3.1.2"; the other schemes read numbers[0] only. The divider, when
// not 0, follows the label. Scheme none, a scheme above kLastScheme, a level
// out of range or no numbers give "". A negative ordinal counts as 0.
std::string BuildLabel(const TNumberingTable& table, int level, const int32_t* numbers, int count);

// Bijective base-26 form of a 0-based ordinal: 0 -> A, 25 -> Z, 26 -> AA.
std::string AlphaLabel(int64_t ordinal, bool capitals);
// Roman numeral of `value` (>= 1; "" otherwise).
std::string RomanLabel(int64_t value, bool capitals);

// The characters a font draws widest, found when the font changes: the
// widest of '0'..'9', 'A'..'Z' and 'a'..'z' (the first of equal widths), and
// the gap after a label, the width of "w".
struct TNumberFontMetrics {
    char widestDigit = '0';
    char widestCapital = 'A';
    char widestSmall = 'a';
    int32_t gapWidth = 0;
};
// Measures with the font selected into `dc`.
TNumberFontMetrics MeasureNumberFont(const CTextMeasurer& dc);

// The view's (or printer's) numbering state: the table, the font metrics and
// one flag per level telling that the level's number column width must be
// remeasured.
class CLineNumbering {
public:
    const TNumberingTable& GetTable() const { return m_table; }
    // A new table marks every level dirty.
    void SetTable(const TNumberingTable& table);

    void MarkDirty(int level);
    void MarkAllDirty() { m_dirty.set(); }
    bool IsDirty(int level) const;
    bool AnyDirty() const { return m_dirty.any(); }
    void ClearDirty() { m_dirty.reset(); }

    const TNumberFontMetrics& GetFontMetrics() const { return m_metrics; }
    // Remeasures the widest characters and the gap in `font`; the widths of
    // every level are marked dirty since they depend on them.
    void MeasureFont(CTextMeasurer& device, const CTextFont& font);

    // For each dirty level L, the width of its number column, widths[L]:
    // - scheme none: 0. A level that was not yet 0 stays dirty (its items
    //   must be rewrapped); one already 0 is clean.
    // - otherwise the widest label the level can show (levelMarks[L] is the
    //   highest ordinal in use at L; legal labels join the marks of levels
    //   L..0) with digits and letters replaced by the font's widest ones
    //   (Roman: as many M, C, X as the value needs, at most three C and X,
    //   then VIII), measured in `font`, plus the gap. An unchanged width
    //   clears the flag; a changed one is stored and the flag stays set.
    // Levels that are not dirty keep their widths.
    void MeasureLevelWidths(CTextMeasurer& device, const CTextFont& font,
                            std::span<const int32_t, kNumberingLevels> levelMarks,
                            std::span<int32_t, kNumberingLevels> widths);

    // The text whose width is the level's widest label (without the gap);
    // "" for scheme none. Public for the printer and tests.
    std::string WidestLabel(int level, std::span<const int32_t, kNumberingLevels> levelMarks) const;

private:
    TNumberingTable m_table;
    TNumberFontMetrics m_metrics;
    std::bitset<kNumberingLevels> m_dirty;
};
