/*
 * Tests CPreferences against a settings store kept in a temporary home, so Load sees either
 * nothing (giving defaults) or only what the test wrote. Values are planted through the fixture's
 * own CAppRegistry on the same key and section. They are then read through Load, Store, CopyFrom
 * and LoadLogFont. Stored bytes are also read back raw to pin the on-disk font layout. The tests
 * cover defaults, a full round trip, clamping of numbers, fallback on damaged values and copying
 * between objects.
 */
#include "Preferences.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include "kv_fileio/AppRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using kv_gen::CAppRegistry;
using kv_gen::LOGFONTA;
using kv_test::ScopedEnv;
using kv_test::TempDir;

namespace {

// Compares every field one by one. The face name is compared over all 32 bytes, not just up to its
// terminator, so two fonts whose names match but whose trailing bytes differ count as different.
bool SameFont(const LOGFONTA& a, const LOGFONTA& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::memcmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

class PreferencesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, not in the order of this list. So m_home exists
    // before both ScopedEnv objects take paths from it, and m_registry is made only after both
    // variables point into it. Destruction runs the other way, restoring the environment before
    // the folder goes.
    PreferencesTest()
        : m_config("XDG_CONFIG_HOME", m_home / ".config"), m_home_env("HOME", m_home.Path()) {
        // The store test relies on this key matching the one CPreferences writes under, since it
        // reads Store's output through m_registry.
        m_registry.SetRegistryKey(kCompanyName, kApplicationName);
    }

    // Writes values into the section as an earlier run (or a user) left them.
    void Stored(const std::function<void(CAppRegistry&)>& write) {
        // An ASSERT failing here returns from this helper only. The calling test goes on, so a
        // failed open shows as this failure followed by wrongly loaded values.
        ASSERT_NE(m_registry.OpenSection(kPreferencesSection), 0);
        write(m_registry);
        ASSERT_NE(m_registry.CloseSection(), 0);
    }

    TempDir m_home;
    ScopedEnv m_config;
    ScopedEnv m_home_env;
    CAppRegistry m_registry;
};

// With nothing stored, Load still succeeds and every field takes its default. The path is built
// from HOME, so it lands under the temporary home.
TEST_F(PreferencesTest, FreshInstallationDefaults) {
    CPreferences prefs;
    ASSERT_TRUE(prefs.Load());
    EXPECT_EQ(std::string(prefs.path), m_home.Path() + "/Documents/Kelvora");
    EXPECT_STREQ(prefs.outlineFont.lfFaceName, "Arial");
    EXPECT_EQ(prefs.outlineFont.lfHeight, 16);
    EXPECT_EQ(prefs.outlineFont.lfOutPrecision, 4);
    EXPECT_EQ(prefs.outlineFont.lfQuality, 2);
    EXPECT_EQ(prefs.outlineFont.lfPitchAndFamily, 0x22);
    EXPECT_EQ(prefs.outlineFont.lfWeight, 0);
    EXPECT_TRUE(SameFont(prefs.listFont, CPreferences::DefaultListFont()));
    // The list copies the eight flag values into ints. All of them, autoSave included, default to
    // zero.
    for (int field : {prefs.saveFolder, prefs.createNew, prefs.autoChecking, prefs.pasteSingleNode,
                      prefs.autoSave, prefs.moveToArchive, prefs.wordExport, prefs.wordExportNotes})
        EXPECT_EQ(field, 0);
}

TEST_F(PreferencesTest, StoreWritesEveryValueAndLoadReadsThemBack) {
    CPreferences prefs;
    ASSERT_TRUE(prefs.Load());
    prefs.listFont.lfHeight = -13;
    prefs.listFont.lfItalic = 1;
    std::strcpy(prefs.listFont.lfFaceName, "DejaVu Sans");
    // The path holds a byte outside ASCII, so the round trip shows such bytes come back unchanged.
    prefs.path = "/data/Caf\xe9 outlines";
    prefs.saveFolder = 1;
    prefs.createNew = 1;
    prefs.autoChecking = 1;
    prefs.pasteSingleNode = 1;
    prefs.autoSave = 15;
    prefs.moveToArchive = 1;
    prefs.wordExport = 1;
    prefs.wordExportNotes = 1;
    ASSERT_TRUE(prefs.Store());

    // The outline font as 60 little-endian bytes.
    ASSERT_NE(m_registry.OpenSection(kPreferencesSection), 0);
    // The stored font is the field layout packed without gaps: five 4-byte integers (bytes 0 to
    // 19), eight single bytes (20 to 27) and the 32-byte face name (28 to 59), so 20 + 8 + 32 =
    // 60.
    unsigned char bytes[kStoredLogFontSize] = {};
    ASSERT_NE(m_registry.ReadBinary("Outline font", bytes, sizeof bytes), 0);
    // Height 16 in little-endian order fills bytes 0 to 3. Byte 24 is lfOutPrecision, 26 is
    // lfQuality and 27 is lfPitchAndFamily, each set to the default the fresh-install test
    // expects. Every face-name byte after Arial stays zero.
    unsigned char expected[kStoredLogFontSize] = {16, 0, 0, 0};
    expected[24] = 4;
    expected[26] = 2;
    expected[27] = 0x22;
    std::memcpy(expected + 28, "Arial", 5);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    long autoSave = 0;
    ASSERT_NE(m_registry.ReadInt("Auto-save", autoSave), 0);
    EXPECT_EQ(autoSave, 15);
    m_registry.CloseSection();

    CPreferences back;
    ASSERT_TRUE(back.Load());
    EXPECT_TRUE(SameFont(back.listFont, prefs.listFont));
    EXPECT_TRUE(SameFont(back.outlineFont, prefs.outlineFont));
    EXPECT_EQ(std::string(back.path), "/data/Caf\xe9 outlines");
    // autoSave is left out of this loop because it was set to 15, which is checked below.
    for (int field : {back.saveFolder, back.createNew, back.autoChecking, back.pasteSingleNode,
                      back.moveToArchive, back.wordExport, back.wordExportNotes})
        EXPECT_EQ(field, 1);
    EXPECT_EQ(back.autoSave, 15);
}

// Each case plants one number under three names and shows Load's two rules. A flag becomes 1 for
// any positive value and 0 for zero or less, and auto-save is kept within 0 to 60. For example, 61
// gives flag 1 and auto-save 60, and -2 gives 0 for both.
TEST_F(PreferencesTest, LoadNormalisesStoredValues) {
    struct Case {
        long stored;
        int saveFolder; // and "Word export"
        int autoSave;
    };
    const Case cases[] = {{5, 1, 5}, {-2, 0, 0}, {1, 1, 1}, {0, 0, 0}, {61, 1, 60}};
    for (const Case& c : cases) {
        // Every pass overwrites the same three values, so each case loads only its own number.
        Stored([&](CAppRegistry& r) {
            r.WriteInt("Save folder", c.stored);
            r.WriteInt("Word export", c.stored);
            r.WriteInt("Auto-save", c.stored);
        });
        CPreferences prefs;
        ASSERT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.saveFolder, c.saveFolder) << c.stored;
        EXPECT_EQ(prefs.wordExport, c.saveFolder) << c.stored;
        EXPECT_EQ(prefs.autoSave, c.autoSave) << c.stored;
    }
}

// Values of the wrong size or type, and an empty path, are each replaced by their default rather
// than making Load fail.
TEST_F(PreferencesTest, DamagedValuesFallBackToDefaults) {
    Stored([](CAppRegistry& r) {
        // 59 and 61 bytes, one short of and one over the 60-byte layout, are both rejected; only
        // the exact size is read.
        const unsigned char shortFont[59] = {1};
        r.WriteBinary("List font", shortFont, sizeof shortFont);
        unsigned char longFont[61];
        std::memset(longFont, 'x', sizeof longFont);
        r.WriteBinary("Outline font", longFont, sizeof longFont);
        // A string where a number belongs leaves createNew at its default of 0.
        r.WriteString("Create new", "yes");
        r.WriteString("Path", "");
    });
    CPreferences prefs;
    ASSERT_TRUE(prefs.Load());
    EXPECT_TRUE(SameFont(prefs.listFont, CPreferences::DefaultListFont()));
    EXPECT_TRUE(SameFont(prefs.outlineFont, CPreferences::DefaultOutlineFont()));
    EXPECT_EQ(prefs.createNew, 0);
    EXPECT_EQ(std::string(prefs.path), m_home.Path() + "/Documents/Kelvora");

    // A 60-byte font whose face name fills all 32 bytes stays terminated.
    unsigned char full[kStoredLogFontSize];
    std::memset(full, 'A', sizeof full);
    // With 32 non-zero name bytes, the loaded name keeps 31 of them and the last byte becomes the
    // terminator.
    LOGFONTA font = LoadLogFont(full);
    EXPECT_EQ(std::strlen(font.lfFaceName), 31u);
}

// CopyFrom normalises differently from Load: any non-zero flag becomes 1, so -3 gives 1 where Load
// would give 0. Auto-save is still clamped to 0 to 60, so 90 gives 60 and -3 gives 0.
TEST_F(PreferencesTest, CopyFromNormalises) {
    struct Case {
        int given, zeroOrOne, autoSave;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {7, 1, 7}, {-3, 1, 0}, {90, 1, 60}};
    for (const Case& c : cases) {
        CPreferences from;
        from.path = "/x";
        from.moveToArchive = c.given;
        from.autoChecking = c.given;
        from.autoSave = c.given;
        from.wordExportNotes = c.given; // copied as it is
        CPreferences to;
        to.CopyFrom(from);
        EXPECT_EQ(to.moveToArchive, c.zeroOrOne) << c.given;
        EXPECT_EQ(to.autoChecking, c.zeroOrOne) << c.given;
        EXPECT_EQ(to.autoSave, c.autoSave) << c.given;
        EXPECT_EQ(to.wordExportNotes, c.given);
        EXPECT_EQ(std::string(to.path), "/x");
    }
}

} // namespace
