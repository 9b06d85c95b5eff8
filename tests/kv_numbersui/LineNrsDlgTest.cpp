// The line numbering dialogs, offscreen, driven through their control ids.
#include "LineNrsDlg.h"
#include "LineNrsCustomDlg.h"

#include "DialogRecorder.h"
#include "QtDialogFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the modal dialog once it is up, as a user would.
void WhenModal(std::function<void(QWidget*)> act) {
    // A zero-delay singleShot queues the action on the event loop, so it runs only once the modal
    // dialog's exec() spins that loop; it must be set up before the click that opens the dialog. A
    // failed ASSERT returns only from this lambda.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// Controls are found by an object name equal to their decimal id, so a renumbered control makes
// this return null and fail the test.
template <typename T> T* Control(const QWidget* dialog, int id) {
    T* control = dialog->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

QStringList Texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Index 4 is the fifth level and index 9 the tenth; with these changes the table matches no
// preset, so the dialog starts on Custom.
TNumberingSchemes CustomTable() {
    // Numeric on the first four levels only, and a tenth level of its own.
    TNumberingSchemes schemes = PresetSchemes(kPresetNumeric);
    schemes[4] = kSchemeAlphaCapital;
    schemes[9] = kSchemeRomanCapital;
    return schemes;
}

TEST(LineNrsDlg, StartsFromTheRecognisedPresetAndDivider) {
    struct Case {
        TNumberingSchemes schemes;
        char divider;
        int preset;
        int dividerIndex;
    } cases[] = {
        {PresetSchemes(kPresetNone), '.', kPresetNone, 1},
        {PresetSchemes(kPresetNumeric), ')', kPresetNumeric, 2},
        {PresetSchemes(kPresetAlphabetic), 0, kPresetAlphabetic, 0},
        {PresetSchemes(kPresetLegal), '.', kPresetLegal, 1},
        {PresetSchemes(kPresetRoman), '-', kPresetRoman, 0},
        {PresetSchemes(kPresetMixed), ')', kPresetMixed, 2},
        {CustomTable(), '.', kPresetCustom, 1},
    };
    // Divider characters map to combo rows: 0 and the unlisted '-' both land on row 0 (the space),
    // '.' on row 1 and ')' on row 2.
    for (const Case& c : cases) {
        CLineNrsDlg dlg(c.schemes, c.divider);
        EXPECT_EQ(dlg.windowTitle(), "Line numbers");
        auto* presets = Control<QComboBox>(&dlg, 1072);
        auto* dividers = Control<QComboBox>(&dlg, 1073);
        auto* more = Control<QPushButton>(&dlg, 1075);
        ASSERT_TRUE(presets && dividers && more);
        EXPECT_EQ(Texts(presets), (QStringList{"None", "Numeric", "Alphabetic", "Legal", "Roman",
                                               "Mixed", "Custom..."}));
        EXPECT_EQ(Texts(dividers), (QStringList{" ", ".", ")"}));
        EXPECT_EQ(presets->currentData().toInt(), c.preset);
        EXPECT_EQ(dividers->currentIndex(), c.dividerIndex);
        // The 1075 button is shown only while Custom is the preset, and the divider combo is
        // disabled only for None, even when a divider such as '.' is stored.
        EXPECT_EQ(!more->isHidden(), c.preset == kPresetCustom) << c.preset;
        EXPECT_EQ(dividers->isEnabled(), c.preset != kPresetNone) << c.preset;
    }
}

TEST(LineNrsDlg, OkGivesThePresetsTableAndTheChosenDivider) {
    CLineNrsDlg dlg(CustomTable(), 0);
    auto* presets = Control<QComboBox>(&dlg, 1072);
    auto* dividers = Control<QComboBox>(&dlg, 1073);
    ASSERT_TRUE(presets && dividers);
    // Preset constants are used as row indexes here and read back as currentData elsewhere, so
    // each preset's row must equal its value.
    presets->setCurrentIndex(kPresetNone);
    EXPECT_FALSE(dividers->isEnabled());
    presets->setCurrentIndex(kPresetLegal);
    EXPECT_TRUE(dividers->isEnabled());
    dividers->setCurrentIndex(2);
    // Id 1 is OK; the custom table given at construction is replaced by the Legal preset table and
    // the row-2 divider ')'.
    Control<QPushButton>(&dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetSchemes(), PresetSchemes(kPresetLegal));
    EXPECT_EQ(dlg.GetDivider(), ')');
}

TEST(LineNrsDlg, OkWithoutAPresetAsksForOneAndStaysOpen) {
    kv_ui::CDialogRecorder recorder;
    CLineNrsDlg dlg(PresetSchemes(kPresetRoman), '.');
    // Index -1 leaves no preset selected, which also disables the divider combo.
    Control<QComboBox>(&dlg, 1072)->setCurrentIndex(-1);
    EXPECT_FALSE(Control<QComboBox>(&dlg, 1073)->isEnabled());
    // accept() shows the message through the recorder and leaves the dialog unaccepted with its
    // table untouched.
    dlg.accept();
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"Please select a line numbers scheme!"});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetSchemes(), PresetSchemes(kPresetRoman));
}

TEST(LineNrsDlg, ChoosingCustomEditsACopyOfTheCurrentTable) {
    CLineNrsDlg dlg(PresetSchemes(kPresetMixed), '.');
    auto* presets = Control<QComboBox>(&dlg, 1072);
    ASSERT_NE(presets, nullptr);
    std::vector<TNumberingSchemes> given;
    bool answerOk = false;
    // The hook gets the table by reference; it records what it was given, edits level one, and
    // answers OK or Cancel through answerOk.
    dlg.runCustom = [&](TNumberingSchemes& table) {
        given.push_back(table);
        table[0] = kSchemeLegal;
        return answerOk;
    };
    // Cancelled: the table stays, whatever the custom dialog did to its copy.
    presets->setCurrentIndex(kPresetCustom);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], PresetSchemes(kPresetMixed));

    // Switching to Numeric in between does not change the table the next Custom edit starts from,
    // as given[1] shows.
    presets->setCurrentIndex(kPresetNumeric);
    answerOk = true;
    presets->setCurrentIndex(kPresetCustom);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[1], PresetSchemes(kPresetMixed)) << "the table, not the numeric preset";
    EXPECT_EQ(presets->currentData().toInt(), kPresetCustom);
    // After an accepted edit the combo stays on Custom, and the hook ran once for each selection
    // of Custom.
    EXPECT_EQ(given.size(), 2u) << "selecting Custom... after OK opens nothing";
    dlg.accept();
    // Only the accepted edit lands: the Mixed table with level one set to Legal.
    TNumberingSchemes expected = PresetSchemes(kPresetMixed);
    expected[0] = kSchemeLegal;
    EXPECT_EQ(dlg.GetSchemes(), expected);
}

TEST(LineNrsDlg, CustomDialogRoundTripThroughTheButton) {
    CLineNrsDlg dlg(CustomTable(), ')');
    auto* more = Control<QPushButton>(&dlg, 1075);
    ASSERT_NE(more, nullptr);
    std::vector<int> shown;
    // The custom dialog opens modally from the 1075 click below, so its checks must run inside
    // WhenModal.
    WhenModal([&](QWidget* modal) {
        auto* custom = qobject_cast<CLineNrsCustomDlg*>(modal);
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->windowTitle(), "Custom line numbering");
        for (int id : CLineNrsCustomDlg::kComboIds) {
            auto* combo = Control<QComboBox>(custom, id);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(
                Texts(combo),
                (QStringList{"None", "Numeric (1, 2, 3)", "Alpha Uppercase (A, B, C)",
                             "Alpha Lowercase (a, b, c)", "Legal (1.,2., 2.1, 2.2, 2.1.1, etc.)",
                             "Roman Uppercase (I, II, III)", "Roman Lowercase (i, ii, iii)"}));
            // One value per id in kComboIds, compared below with the first nine levels, so the
            // custom dialog has nine combos and level ten has none.
            shown.push_back(combo->currentData().toInt());
        }
        auto* fifth = Control<QComboBox>(custom, 1078);
        // Combo 1078 edits the fifth level, which is index 4 of the table.
        fifth->setCurrentIndex(fifth->findData(int(kSchemeRomanSmall)));
        Control<QPushButton>(custom, 1)->click();
    });
    more->click();
    const TNumberingSchemes start = CustomTable();
    EXPECT_EQ(shown, std::vector<int>(start.begin(), start.begin() + 9));
    Control<QPushButton>(&dlg, 1)->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    TNumberingSchemes expected = CustomTable();
    expected[4] = kSchemeRomanSmall; // level 10 keeps its own code
    EXPECT_EQ(dlg.GetSchemes(), expected);
    EXPECT_EQ(dlg.GetDivider(), ')');
}

TEST(LineNrsCustomDlg, CancelKeepsTheTableAndUnknownCodesShowAsNone) {
    TNumberingSchemes schemes = PresetSchemes(kPresetRoman);
    // 9 is a code outside the listed schemes, so the level-two combo falls back to None.
    schemes[1] = 9;
    CLineNrsCustomDlg dlg(schemes);
    EXPECT_EQ(dlg.GetCombo(1)->currentData().toInt(), kSchemeNone);
    dlg.GetCombo(0)->setCurrentIndex(1);
    dlg.reject();
    EXPECT_EQ(dlg.GetSchemes(), schemes);
    // accept() after reject() still reads the combos: row 1 of the first combo gives Numeric, and
    // the unknown code comes back as None rather than 9.
    dlg.accept();
    EXPECT_EQ(dlg.GetSchemes()[0], kSchemeNumeric);
    EXPECT_EQ(dlg.GetSchemes()[1], kSchemeNone);
}

TEST(QtDialogFactory, EditLineNumbersRunsTheDialog) {
    kv_ui::CQtDialogFactory factory;
    const kv_ui::SLineNumbers start{PresetSchemes(kPresetNumeric), '.'};
    kv_ui::SLineNumbers numbers = start;
    WhenModal([](QWidget* modal) {
        Control<QComboBox>(modal, 1072)->setCurrentIndex(kPresetRoman);
        Control<QComboBox>(modal, 1073)->setCurrentIndex(2);
        Control<QPushButton>(modal, 1)->click();
    });
    // OK on the modal dialog makes EditLineNumbers return true and write both the Roman table and
    // the ')' divider into numbers.
    EXPECT_TRUE(factory.EditLineNumbers(numbers));
    EXPECT_EQ(numbers, (kv_ui::SLineNumbers{PresetSchemes(kPresetRoman), ')'}));

    numbers = start;
    WhenModal([](QWidget* modal) {
        Control<QComboBox>(modal, 1072)->setCurrentIndex(kPresetNone);
        // Id 2 cancels, so the call returns false and numbers keeps its start value even though
        // None was chosen.
        Control<QPushButton>(modal, 2)->click();
    });
    EXPECT_FALSE(factory.EditLineNumbers(numbers));
    EXPECT_EQ(numbers, start);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No display is needed, also when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // InitGoogleTest runs first so it strips its own flags before QApplication sees argv, and the
    // platform variable must be set before QApplication is built because the platform is chosen at
    // construction.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
