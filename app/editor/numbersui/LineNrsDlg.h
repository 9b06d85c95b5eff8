#pragma once

#include "LineNumbering.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

// "Line numbers": a preset (combo 1072), the divider (combo 1073: a space
// for none, "." or ")") and, for a custom table, button 1075 "..." that
// opens the custom dialog. Works on a copy of the table and the divider.
//
// - The divider combo is enabled only while a preset other than "None" is
//   selected.
// - Choosing "Custom..." in the preset combo, or the button, opens the
//   custom dialog over a copy of the current table; its OK replaces the
//   table and selects "Custom...".
// - OK ("Select") without a selected preset shows message 256 and stays
//   open; otherwise presets "None".."Mixed" replace the table by theirs,
//   "Custom..." keeps the edited one.
class CLineNrsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 248;
    static constexpr int kPresetComboId = 1072;
    static constexpr int kDividerComboId = 1073;
    static constexpr int kCustomButtonId = 1075;

    CLineNrsDlg(const TNumberingSchemes& schemes, char divider, QWidget* parent = nullptr);

    // The result after OK; the starting values before.
    const TNumberingSchemes& GetSchemes() const { return m_schemes; }
    char GetDivider() const { return m_divider; }

    QComboBox* GetPresetCombo() const { return m_presets; }
    QComboBox* GetDividerCombo() const { return m_dividers; }
    QPushButton* GetCustomButton() const { return m_customButton; }

    // Runs the custom dialog on a copy of the table: true with the copy
    // edited on OK. Defaults to a modal CLineNrsCustomDlg over this dialog.
    std::function<bool(TNumberingSchemes&)> runCustom;

    void accept() override;

private:
    void OnPresetChanged(int index);
    void OnCustomButton();
    void OpenCustom();
    void UpdateDividerState();

    TNumberingSchemes m_schemes;
    char m_divider;
    QComboBox* m_presets;
    QComboBox* m_dividers;
    QPushButton* m_customButton;
    bool m_selecting = false; // the dialog itself changes the preset
};
