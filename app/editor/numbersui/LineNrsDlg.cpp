/*
 * Runs the line-numbers dialog over copies of a numbering table and a divider character. The
 * preset combo starts on the preset RecognisePreset finds in the table, and the divider combo
 * starts on the divider's index. The "..." button is shown only when that starting preset is the
 * custom one. Choosing the custom preset or pressing the button goes through OpenCustom, which
 * gives runCustom a copy of the table and keeps the copy only on success. accept() checks that a
 * preset is selected, replaces the table with the preset's own unless it is custom, and maps the
 * divider index back to a character.
 */
#include "LineNrsDlg.h"

#include "LineNrsCustomDlg.h"
#include "Messages.h"
#include "NumbersUiText.h"
#include "ProgramStrings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Divider combo entries by index: none (shown as a space), '.', ')'.
constexpr char kDividers[] = {0, '.', ')'};

// Inverse of kDividers: any other character, including 0, maps to index 0, the space entry.
int DividerIndex(char divider) {
    if (divider == '.')
        return 1;
    if (divider == ')')
        return 2;
    return 0;
}

} // namespace

CLineNrsDlg::CLineNrsDlg(const TNumberingSchemes& schemes, char divider, QWidget* parent)
    : QDialog(parent), m_schemes(schemes), m_divider(divider), m_presets(new QComboBox),
      m_dividers(new QComboBox), m_customButton(new QPushButton("...")) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle("Line numbers");
    SetControlId(m_presets, kPresetComboId);
    SetControlId(m_dividers, kDividerComboId);
    SetControlId(m_customButton, kCustomButtonId);

    const int recognised = RecognisePreset(m_schemes);
    for (int preset = 0; preset < kPresetCount; ++preset)
        m_presets->addItem(TableString(PresetStringId(preset)), preset);
    // A value not among the added presets makes findData return -1, so the combo starts with no
    // selection. accept() refuses that state until the user picks a preset.
    m_presets->setCurrentIndex(m_presets->findData(recognised));
    for (const char* text : {" ", ".", ")"})
        m_dividers->addItem(text);
    m_dividers->setCurrentIndex(DividerIndex(m_divider));
    m_customButton->setVisible(recognised == kPresetCustom);
    // Called only after the preset is selected, because the enabled state reads the current
    // preset.
    UpdateDividerState();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* presetRow = new QHBoxLayout;
    // A small "..." beside the combo, which takes the rest of the row.
    m_customButton->setFixedWidth(m_customButton->fontMetrics().horizontalAdvance("...") + 20);
    m_presets->setMinimumContentsLength(12);
    presetRow->addWidget(m_presets, 1);
    presetRow->addWidget(m_customButton);
    form->addRow("Numbering:", presetRow);
    form->addRow("Divider:", m_dividers);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("Select", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);
    layout->addWidget(buttons);

    // The default runner opens a modal custom dialog over this one. On Cancel it returns false and
    // leaves `table` untouched.
    runCustom = [this](TNumberingSchemes& table) {
        CLineNrsCustomDlg custom(table, this);
        if (custom.exec() != QDialog::Accepted)
            return false;
        table = custom.GetSchemes();
        return true;
    };
    connect(buttons, &QDialogButtonBox::accepted, this, &CLineNrsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLineNrsDlg::reject);
    // Connected after the initial setCurrentIndex, so filling the combo in the constructor does
    // not open the custom dialog.
    connect(m_presets, &QComboBox::currentIndexChanged, this, &CLineNrsDlg::OnPresetChanged);
    connect(m_customButton, &QPushButton::clicked, this, &CLineNrsDlg::OnCustomButton);
}

void CLineNrsDlg::UpdateDividerState() {
    m_dividers->setEnabled(m_presets->currentData().isValid() &&
                           m_presets->currentData().toInt() != kPresetNone);
}

void CLineNrsDlg::OnPresetChanged(int index) {
    UpdateDividerState();
    // m_selecting is set while OpenCustom selects the custom entry itself. Without this check,
    // that selection would reopen the custom dialog. The divider state is still refreshed first.
    if (m_selecting || index < 0 || m_presets->itemData(index).toInt() != kPresetCustom)
        return;
    OpenCustom();
}

void CLineNrsDlg::OnCustomButton() {
    OpenCustom();
    UpdateDividerState();
}

void CLineNrsDlg::OpenCustom() {
    // Works on a copy, so a cancelled custom dialog leaves m_schemes as it was. An empty runCustom
    // does nothing.
    TNumberingSchemes copy = m_schemes;
    if (!runCustom || !runCustom(copy))
        return;
    m_schemes = copy;
    m_selecting = true;
    // When the custom dialog was reached from the preset combo, this entry is already current and
    // Qt emits no change signal.
    m_presets->setCurrentIndex(m_presets->findData(int(kPresetCustom)));
    m_selecting = false;
}

void CLineNrsDlg::accept() {
    const QVariant preset = m_presets->currentData();
    // With no preset selected, the message is shown and the dialog stays open, because
    // QDialog::accept is not reached.
    if (m_presets->currentIndex() < 0 || !preset.isValid()) {
        kv_ui::CMessages::Show(ProgramStringOrEmpty(kStrSelectLineNumbersScheme));
        return;
    }
    // A non-custom preset replaces the table, discarding any edits made earlier through the custom
    // dialog.
    if (preset.toInt() != kPresetCustom)
        m_schemes = PresetSchemes(preset.toInt());
    const int dividerIndex = m_dividers->currentIndex();
    // Index 0 (the space) or no selection (-1) gives 0, meaning no divider. For example, index 2
    // gives ')'.
    m_divider = dividerIndex >= 1 && dividerIndex <= 2 ? kDividers[dividerIndex] : 0;
    QDialog::accept();
}
