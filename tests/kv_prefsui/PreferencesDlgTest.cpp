/*
 * Drives CPreferencesDlg on a CPreferences record and finds each control by its numeric object
 * name. Sample fills every field with a known value, and Same compares two records: the font
 * structs byte by byte, the rest field by field. The browseFolder and chooseFont members replace
 * the pickers, so clicks on 1006, 1007 and 1008 get fixed answers. The tests cover which field
 * each control reaches on OK, the record being left alone on Cancel, the 0..60 bound on auto-save
 * minutes, the hidden save-folder choice when the second constructor argument is false, and a
 * font's round trip through QFont.
 */
#include "PreferencesDlg.h"

#include "DialogRecorder.h"
#include "FontConverter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using ::testing::ElementsAre;

kv_gen::LOGFONTA Font(const char* face, int32_t height) {
    kv_gen::LOGFONTA font;
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    font.lfHeight = height;
    font.lfWeight = 400;
    return font;
}

CPreferences Sample() {
    CPreferences record;
    record.path = "/home/u/Documents/Kelvora";
    // The list font has a negative height and the outline font a positive one;
    // EveryControlReachesItsFieldOnOk tells them apart by that sign.
    record.listFont = Font("DejaVu Sans", -12);
    record.outlineFont = Font("Arial", 16);
    record.saveFolder = 1;
    record.createNew = 1;
    record.autoChecking = 0;
    record.pasteSingleNode = 1;
    record.autoSave = 5;
    record.moveToArchive = 1;
    record.wordExport = 1;
    record.wordExportNotes = 0;
    return record;
}

// memcmp covers each whole font struct, including the face name buffer past its terminator, so
// fonts match only when they are byte-identical.
bool Same(const CPreferences& a, const CPreferences& b) {
    return std::memcmp(&a.listFont, &b.listFont, sizeof a.listFont) == 0 &&
           std::memcmp(&a.outlineFont, &b.outlineFont, sizeof a.outlineFont) == 0 &&
           a.path == b.path && a.saveFolder == b.saveFolder && a.createNew == b.createNew &&
           a.autoChecking == b.autoChecking && a.pasteSingleNode == b.pasteSingleNode &&
           a.autoSave == b.autoSave && a.moveToArchive == b.moveToArchive &&
           a.wordExport == b.wordExport && a.wordExportNotes == b.wordExportNotes;
}

template <typename T> T* Control(QWidget& dialog, const char* id) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

TEST(PreferencesDlgTest, TheControlsShowTheRecordAndOkGivesThemBackUnchanged) {
    const CPreferences original = Sample();
    CPreferences record = original;
    // With true, the save-folder choice 1029 is shown; the false cases below hide it.
    CPreferencesDlg dialog(record, true);
    EXPECT_EQ(Control<QLineEdit>(dialog, "1016")->text(), "/home/u/Documents/Kelvora");
    EXPECT_TRUE(Control<QLineEdit>(dialog, "1016")->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>(dialog, "1017")->text(), "DejaVu Sans");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1018")->text(), "Arial");
    // The row text follows the record: wordExport 1 shows the bullet list entry, and saveFolder 1
    // shows the desktop section.
    EXPECT_EQ(Control<QComboBox>(dialog, "1030")->currentText(), "Export to bullet list document");
    EXPECT_EQ(Control<QComboBox>(dialog, "1029")->currentText(), "Desktop Outlines section");
    EXPECT_FALSE(Control<QCheckBox>(dialog, "1039")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, "1036")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "1037")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, "1038")->isChecked());
    EXPECT_EQ(Control<QSpinBox>(dialog, "1067")->value(), 5);
    EXPECT_TRUE(Control<QCheckBox>(dialog, "1040")->isChecked());
    // OK with nothing changed must write back exactly what was shown, fonts included byte for
    // byte.
    QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Same(record, original));
}

TEST(PreferencesDlgTest, EveryControlReachesItsFieldOnOk) {
    kv_ui::CDialogRecorder recorder;
    CPreferences record = Sample();
    CPreferencesDlg dialog(record, true);
    std::vector<QString> captions;
    // The folder picker gets a caption and the current path, and its answer replaces the path
    // shown in 1016.
    dialog.browseFolder = [&](const QString& caption, const std::string& start) {
        captions.push_back(caption);
        EXPECT_EQ(start, "/home/u/Documents/Kelvora");
        return std::optional<std::string>("/srv/outlines");
    };
    // The list font is told apart from the outline font by the sign of its height, -12 against 16
    // in Sample.
    dialog.chooseFont = [](const kv_gen::LOGFONTA& current) {
        kv_gen::LOGFONTA font = current;
        std::strcpy(font.lfFaceName, current.lfHeight < 0 ? "Chosen List" : "Chosen Outline");
        return std::optional<kv_gen::LOGFONTA>(font);
    };
    QTest::mouseClick(Control<QPushButton>(dialog, "1006"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, "1007"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, "1008"), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(dialog, "1016")->text(), "/srv/outlines");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1017")->text(), "Chosen List");
    // Only the folder button opened the folder picker, so there is a single caption.
    EXPECT_THAT(captions, ElementsAre("Select a Starting Directory"));
    // Only the list font asks for a restart.
    EXPECT_THAT(recorder.Texts(),
                ElementsAre("Please restart the Kelvora in order the new font to be applied to "
                            "the file fiew!"));
    // Mapping checked below: 1030 row 0 gives wordExport 0, 1029 row 0 gives saveFolder 0, and
    // 1039, 1036, 1037 and 1040 set wordExportNotes, createNew, autoChecking and pasteSingleNode.
    Control<QComboBox>(dialog, "1030")->setCurrentIndex(0);
    Control<QComboBox>(dialog, "1029")->setCurrentIndex(0);
    Control<QCheckBox>(dialog, "1039")->setChecked(true);
    Control<QCheckBox>(dialog, "1036")->setChecked(false);
    Control<QCheckBox>(dialog, "1037")->setChecked(true);
    Control<QCheckBox>(dialog, "1040")->setChecked(false);
    Control<QSpinBox>(dialog, "1067")->setValue(25);
    QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);

    EXPECT_EQ(std::string(record.path), "/srv/outlines");
    EXPECT_STREQ(record.listFont.lfFaceName, "Chosen List");
    EXPECT_STREQ(record.outlineFont.lfFaceName, "Chosen Outline");
    EXPECT_EQ(record.wordExport, 0);
    EXPECT_EQ(record.saveFolder, 0);
    EXPECT_EQ(record.wordExportNotes, 1);
    EXPECT_EQ(record.createNew, 0);
    EXPECT_EQ(record.autoChecking, 1);
    EXPECT_EQ(record.pasteSingleNode, 0);
    EXPECT_EQ(record.autoSave, 25);
    EXPECT_EQ(record.moveToArchive, 1); // no control: kept
}

TEST(PreferencesDlgTest, CancelLeavesTheRecordAsItWas) {
    kv_ui::CDialogRecorder recorder;
    const CPreferences original = Sample();
    CPreferences record = original;
    CPreferencesDlg dialog(record, true);
    dialog.browseFolder = [](const QString&, const std::string&) {
        return std::optional<std::string>("/elsewhere");
    };
    dialog.chooseFont = [](const kv_gen::LOGFONTA&) {
        return std::optional<kv_gen::LOGFONTA>(Font("Other", -30));
    };
    QTest::mouseClick(Control<QPushButton>(dialog, "1006"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, "1007"), Qt::LeftButton);
    // Unchecking 1038 would zero the minutes, but Cancel discards that change along with the
    // picked folder and font.
    Control<QCheckBox>(dialog, "1038")->setChecked(false);
    Control<QCheckBox>(dialog, "1036")->setChecked(false);
    QTest::mouseClick(Control<QPushButton>(dialog, "2"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(Same(record, original));
}

// The minutes are a number of 0..60: typed letters never become 0 and
// typed 90 never gets past 60; the box empties and disables the field.
TEST(PreferencesDlgTest, AutoSaveMinutesStayWithinTheirLimits) {
    struct Case {
        const char* name;
        int stored;
        const char* typed; // nullptr: untouched
        bool checked;
        int expected;
    };
    // For typed 90, the spin box refuses the second digit because 90 exceeds its maximum of 60, so
    // only 9 is kept. For typed 45 from a stored 0, checking the box first sets 1, which selectAll
    // then replaces.
    for (const Case& c : {Case{"typed letters", 5, "abc", true, 5},
                          Case{"typed 90", 5, "90", true, 9},
                          Case{"typed 45", 0, "45", true, 45},
                          Case{"stored 90 shows 60", 90, nullptr, true, 60},
                          Case{"box unchecked", 30, nullptr, false, 0},
                          Case{"checked from off starts at 1", 0, nullptr, true, 1}}) {
        SCOPED_TRACE(c.name);
        CPreferences record = Sample();
        record.autoSave = c.stored;
        CPreferencesDlg dialog(record, false);
        dialog.show();
        auto* box = Control<QCheckBox>(dialog, "1038");
        auto* minutes = Control<QSpinBox>(dialog, "1067");
        EXPECT_EQ(minutes->minimum(), 0);
        EXPECT_EQ(minutes->maximum(), 60);
        // Checking the box enables the minutes, and unchecking disables them and stores 0.
        box->setChecked(c.checked);
        EXPECT_EQ(minutes->isEnabled(), c.checked);
        if (c.typed != nullptr) {
            minutes->selectAll();
            QTest::keyClicks(minutes, c.typed);
        }
        QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
        EXPECT_EQ(record.autoSave, c.expected);
    }
}

TEST(PreferencesDlgTest, WithoutPalmModeTheSaveFolderChoiceIsHiddenAndKept) {
    CPreferences record = Sample();
    record.saveFolder = 1;
    CPreferencesDlg dialog(record, false);
    // isVisible is false for any widget whose window has not been shown, so show() is needed for
    // the hidden checks below to mean anything.
    dialog.show();
    auto* choice = Control<QComboBox>(dialog, "1029");
    EXPECT_FALSE(choice->isVisible());
    EXPECT_FALSE(choice->isEnabled());
    EXPECT_FALSE(Control<QLabel>(dialog, "1077")->isVisible());
    // A change to the hidden choice is ignored, so OK keeps the stored saveFolder of 1.
    choice->setCurrentIndex(0);
    QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
    EXPECT_EQ(record.saveFolder, 1);
}

TEST(PreferencesDlgTest, StoredFontsComeBackFromTheFontDialogUnchanged) {
    kv_gen::LOGFONTA stored = Font("DejaVu Sans", -13);
    stored.lfWeight = 700;
    stored.lfItalic = 1;
    stored.lfCharSet = 0;
    stored.lfQuality = 2;
    stored.lfPitchAndFamily = 0x22;
    // Every byte coming back, with the stored struct as the second argument, shows that weight
    // 700, italic, quality and pitch-and-family survive the trip through QFont.
    const kv_gen::LOGFONTA back = LogFontFromQFont(QFontFromLogFont(stored), stored);
    EXPECT_EQ(std::memcmp(&back, &stored, sizeof stored), 0);
    // Arial 16 of a fresh installation: a positive height is a pixel size too.
    EXPECT_EQ(QFontFromLogFont(Font("Arial", 16)).pixelSize(), 16);
}

} // namespace
