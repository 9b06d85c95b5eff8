/*
 * Builds a dialog with one combo box per level, each listing the scheme choices with the scheme
 * code as item data, and starts each combo on the code held in its copy of the table. Accepting
 * writes every combo's current code back into that copy before closing. The loop covers only the
 * nine combos, so any table entries beyond them are left as given.
 */
#include "LineNrsCustomDlg.h"

#include "NumbersUiText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

CLineNrsCustomDlg::CLineNrsCustomDlg(const TNumberingSchemes& schemes, QWidget* parent)
    : QDialog(parent), m_schemes(schemes) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle("Custom line numbering");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (size_t level = 0; level < m_combos.size(); ++level) {
        auto* combo = new QComboBox;
        SetControlId(combo, kComboIds[level]);
        for (const TSchemeChoice& choice : kSchemeChoices)
            combo->addItem(TableString(choice.stringId), int(choice.scheme));
        // A code the list does not offer shows as none, which is what it
        // draws.
        const int index = combo->findData(int(m_schemes[level]));
        combo->setCurrentIndex(index >= 0 ? index : 0);
        // Rows are labelled from 1, so table level 0 appears as "Level 1".
        form->addRow(QString("Level %1:").arg(level + 1), combo);
        m_combos[level] = combo;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Ids 1 and 2 on OK and Cancel let tests find the buttons by object name.
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLineNrsCustomDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLineNrsCustomDlg::reject);
}

void CLineNrsCustomDlg::accept() {
    for (size_t level = 0; level < m_combos.size(); ++level) {
        const QVariant data = m_combos[level]->currentData();
        // A combo with no current item yields an invalid QVariant, and that level gets
        // kSchemeNone. Otherwise the item's int is narrowed back to the uint8_t scheme code.
        m_schemes[level] =
            data.isValid() ? static_cast<uint8_t>(data.toInt()) : uint8_t{kSchemeNone};
    }
    QDialog::accept();
}
