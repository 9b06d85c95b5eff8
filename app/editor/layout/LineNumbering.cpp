/*
 * Builds the number labels shown in front of outline items and measures how wide each indent
 * level's number column must be. BuildLabel turns a level's scheme and the ordinals of an item and
 * its ancestors into text, using AlphaLabel and RomanLabel. Presets map to fixed rows of scheme
 * codes and back again. CLineNumbering holds the table, the widest characters of the font last
 * passed to MeasureFont, and one dirty flag per level. MeasureLevelWidths builds each dirty
 * level's widest label with WidestLabel and measures it.
 */
#include "LineNumbering.h"

#include "OutlineDC.h"
#include "TextFont.h"

#include <algorithm>

namespace {

// One row of scheme codes per preset, kPresetNone through kPresetMixed in enum order, indexed by
// preset number; level 9 is none in every row.
constexpr std::array<TNumberingSchemes, kPresetCustom> kPresetTables = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 0},
    {3, 2, 3, 2, 3, 2, 3, 2, 3, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {6, 5, 6, 5, 6, 5, 6, 5, 6, 0},
    {6, 3, 4, 2, 5, 3, 4, 2, 5, 0},
}};

// String ids indexed by preset number with kPresetCustom included, so this table has kPresetCount
// entries and the scheme table has one fewer.
constexpr std::array<unsigned, kPresetCount> kPresetStrings = {267, 249, 250, 251, 252, 253, 255};

bool IsValidLevel(int level) {
    return level >= 0 && level < kNumberingLevels;
}

// Widths are for ordinals that fit in 32 bits; 64-bit arithmetic keeps
// n + 1 from overflowing at the top of that range.
int64_t OneBased(int32_t ordinal) {
    // A negative ordinal counts as 0, so -5 and 0 both give 1.
    return static_cast<int64_t>(std::max<int32_t>(ordinal, 0)) + 1;
}

bool IsRoman(uint8_t scheme) {
    return scheme == kSchemeRomanSmall || scheme == kSchemeRomanCapital;
}

// Returns the character in first..last that dc measures widest; on a tie the earlier one stays,
// because only a strictly wider width replaces it.
char WidestOf(const CTextMeasurer& dc, char first, char last) {
    char widest = first;
    int32_t best = dc.GetCharWidth(static_cast<unsigned char>(first));
    for (char c = static_cast<char>(first + 1); c <= last; ++c) {
        const int32_t w = dc.GetCharWidth(static_cast<unsigned char>(c));
        if (w > best) {
            best = w;
            widest = c;
        }
    }
    return widest;
}

} // namespace

const std::array<TSchemeChoice, 7> kSchemeChoices = {{
    {263, kSchemeNone},
    {257, kSchemeNumeric},
    {258, kSchemeAlphaCapital},
    {259, kSchemeAlphaSmall},
    {260, kSchemeLegal},
    {261, kSchemeRomanCapital},
    {262, kSchemeRomanSmall},
}};

// Only codes above kLastScheme are rewritten; valid codes, none included, stay as they are.
bool CleanNumberingSchemes(TNumberingSchemes& schemes) {
    bool changed = false;
    for (uint8_t& scheme : schemes) {
        if (scheme > kLastScheme) {
            scheme = kSchemeNone;
            changed = true;
        }
    }
    return changed;
}

TNumberingSchemes PresetSchemes(int preset) {
    // Any number out of range, kPresetCustom included, gives all-none schemes.
    if (preset < 0 || preset >= kPresetCustom)
        return {};
    return kPresetTables[static_cast<size_t>(preset)];
}

int RecognisePreset(const TNumberingSchemes& schemes) {
    // The first row that matches all ten codes exactly wins; anything else counts as custom.
    for (int preset = 0; preset < kPresetCustom; ++preset)
        if (kPresetTables[static_cast<size_t>(preset)] == schemes)
            return preset;
    return kPresetCustom;
}

unsigned PresetStringId(int preset) {
    if (preset < 0 || preset >= kPresetCount)
        return 0;
    return kPresetStrings[static_cast<size_t>(preset)];
}

// Bijective base 26: each step takes (c - 1) % 26 as the letter and (c - 1) / 26 as the rest, so
// there is no zero digit. For ordinal 26, c = 27 gives 'A' and leaves c = 1, which gives a second
// 'A' and leaves 0, hence "AA". Letters come out least significant first, which is why they are
// reversed.
std::string AlphaLabel(int64_t ordinal, bool capitals) {
    const char base = capitals ? 'A' : 'a';
    std::string digits;
    int64_t c = std::max<int64_t>(ordinal, 0) + 1;
    while (c > 0) {
        digits.push_back(static_cast<char>(base + (c - 1) % 26));
        c = (c - 1) / 26;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Greedy over the values, subtractive pairs included: 14 takes X and then IV. A value below 1
// takes no step and gives "".
std::string RomanLabel(int64_t value, bool capitals) {
    struct TStep {
        int value;
        const char* text;
    };
    static constexpr TStep kSteps[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string roman;
    for (const TStep& step : kSteps) {
        while (value >= step.value) {
            roman += step.text;
            value -= step.value;
        }
    }
    // Lowering works letter by letter because every numeral letter is a capital from A to Z.
    if (!capitals)
        for (char& c : roman)
            c = static_cast<char>(c - 'A' + 'a');
    return roman;
}

// Returns empty for a bad level, null numbers or a count below 1, before any scheme is read.
std::string BuildLabel(const TNumberingTable& table, int level, const int32_t* numbers, int count) {
    if (!IsValidLevel(level) || numbers == nullptr || count < 1)
        return {};
    const uint8_t scheme = table.schemes[static_cast<size_t>(level)];
    std::string label;
    switch (scheme) {
    case kSchemeLegal:
        // Own number last, each ancestor's with its dot in front of it: at
        // most one number per level up to the top.
        count = std::min(count, level + 1);
        for (int i = 0; i < count; ++i) {
            std::string piece = std::to_string(OneBased(numbers[i]));
            if (i > 0)
                piece += '.';
            label.insert(0, piece);
        }
        break;
    case kSchemeNumeric:
        label = std::to_string(OneBased(numbers[0]));
        break;
    case kSchemeAlphaSmall:
    case kSchemeAlphaCapital:
        // A negative ordinal is raised to 0 here, so it gets the first letter.
        label = AlphaLabel(std::max<int32_t>(numbers[0], 0), scheme == kSchemeAlphaCapital);
        break;
    case kSchemeRomanSmall:
    case kSchemeRomanCapital:
        label = RomanLabel(OneBased(numbers[0]), scheme == kSchemeRomanCapital);
        break;
    default:
        return {}; // none, or a code no label is defined for
    }
    // The divider only follows a real label, because the cases that return "" leave the function
    // before this point.
    if (table.divider != 0)
        label += table.divider;
    return label;
}

// Each search measures every character in its range through dc; the gap is the tabbed extent of a
// single "w".
TNumberFontMetrics MeasureNumberFont(const CTextMeasurer& dc) {
    TNumberFontMetrics metrics;
    metrics.widestDigit = WidestOf(dc, '0', '9');
    metrics.widestCapital = WidestOf(dc, 'A', 'Z');
    metrics.widestSmall = WidestOf(dc, 'a', 'z');
    metrics.gapWidth = dc.GetTabbedTextExtent("w", 1, 0);
    return metrics;
}

void CLineNumbering::SetTable(const TNumberingTable& table) {
    m_table = table;
    m_dirty.set();
}

void CLineNumbering::MarkDirty(int level) {
    if (IsValidLevel(level))
        m_dirty.set(static_cast<size_t>(level));
}

bool CLineNumbering::IsDirty(int level) const {
    return IsValidLevel(level) && m_dirty.test(static_cast<size_t>(level));
}

// Measures on device while dc, built from device and font, is in scope. Every level becomes dirty
// because its widest label may now use different characters.
void CLineNumbering::MeasureFont(CTextMeasurer& device, const CTextFont& font) {
    COutlineDC dc(device, font);
    m_metrics = MeasureNumberFont(device);
    m_dirty.set();
}

std::string
CLineNumbering::WidestLabel(int level,
                            std::span<const int32_t, kNumberingLevels> levelMarks) const {
    if (!IsValidLevel(level))
        return {};
    const uint8_t scheme = m_table.schemes[static_cast<size_t>(level)];
    const int32_t mark = levelMarks[static_cast<size_t>(level)];
    if (IsRoman(scheme)) {
        // The widest numeral up to the mark without listing them all: its
        // thousands, at most three hundreds and tens, then the longest units.
        const bool capitals = scheme == kSchemeRomanCapital;
        // Example: mark 1499 gives k = 1500, which produces "M", then min(5, 3) C's, no X's, then
        // "VIII": "MCCCVIII".
        const int64_t k = OneBased(mark);
        std::string text(static_cast<size_t>(k / 1000), capitals ? 'M' : 'm');
        text.append(static_cast<size_t>(std::min<int64_t>(k % 1000 / 100, 3)),
                    capitals ? 'C' : 'c');
        text.append(static_cast<size_t>(std::min<int64_t>(k % 100 / 10, 3)), capitals ? 'X' : 'x');
        text += capitals ? "VIII" : "viii";
        if (m_table.divider != 0)
            text += m_table.divider;
        return text;
    }
    std::array<int32_t, kNumberingLevels> numbers{};
    int count = 1;
    // Legal labels join this level's mark with the mark of each level above it. numbers[i] takes
    // levelMarks[level - i], so numbers[0] is the level's own mark.
    if (scheme == kSchemeLegal) {
        count = level + 1;
        for (int i = 0; i < count; ++i)
            numbers[static_cast<size_t>(i)] = levelMarks[static_cast<size_t>(level - i)];
    } else {
        numbers[0] = mark;
    }
    std::string text = BuildLabel(m_table, level, numbers.data(), count);
    // Every digit and letter is replaced by the font's widest of its kind, so the text is at least
    // as wide as any real label of the same shape; dots and the divider stay.
    for (char& c : text) {
        if (c >= '0' && c <= '9')
            c = m_metrics.widestDigit;
        else if (c >= 'A' && c <= 'Z')
            c = m_metrics.widestCapital;
        else if (c >= 'a' && c <= 'z')
            c = m_metrics.widestSmall;
    }
    return text;
}

void CLineNumbering::MeasureLevelWidths(CTextMeasurer& device, const CTextFont& font,
                                        std::span<const int32_t, kNumberingLevels> levelMarks,
                                        std::span<int32_t, kNumberingLevels> widths) {
    // When no level is dirty, the widths are left untouched and no COutlineDC is built.
    if (m_dirty.none())
        return;
    COutlineDC dc(device, font);
    for (int level = 0; level < kNumberingLevels; ++level) {
        const auto l = static_cast<size_t>(level);
        if (!m_dirty.test(l))
            continue;
        int32_t width = 0;
        // Scheme none or an unknown code keeps width 0.
        if (m_table.schemes[l] != kSchemeNone && m_table.schemes[l] <= kLastScheme) {
            const std::string text = WidestLabel(level, levelMarks);
            width = dc.GetTabbedTextExtent(text.data(), static_cast<int32_t>(text.size()), 0) +
                    m_metrics.gapWidth;
        }
        // A width equal to the caller's current one clears the flag; a different one is written
        // back and the flag stays set.
        if (width == widths[l])
            m_dirty.reset(l);
        else
            widths[l] = width;
    }
}
