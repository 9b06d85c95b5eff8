/*
 * Builds a modal single-choice list from the entries, adding one row per entry in order, so a row
 * number is also the entry's index. The OK button's enabled state follows the current row.
 * Accepting copies the chosen entry's Windows-1252 bytes into m_chosen before the dialog closes.
 */
#include "FormatListDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CFormatListDlg::CFormatListDlg(int dialogId, const QString& title,
                               std::vector<TDateTimeEntry> entries, QWidget* parent)
    : QDialog(parent), m_entries(std::move(entries)), m_list(new QListWidget) {
    setObjectName(QString::number(dialogId));
    setWindowTitle(title);
    m_list->setObjectName(QString::number(kListId));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const TDateTimeEntry& entry : m_entries)
        m_list->addItem(entry.shown);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Available formats:");
    label->setBuddy(m_list);
    layout->addWidget(label);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_ok->setObjectName("1");
    cancel->setObjectName("2");
    m_ok->setDefault(true);
    layout->addWidget(buttons);

    // Shared by the row-change signal and the call below, so OK's state is right both before and
    // after the first selection.
    const auto updateOk = [this] { m_ok->setEnabled(m_list->currentItem() != nullptr); };
    connect(m_list, &QListWidget::currentRowChanged, this, updateOk);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_list->setCurrentItem(item);
        accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CFormatListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFormatListDlg::reject);
    // With an empty list, no row is set and the call below leaves OK disabled.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    updateOk();
    m_list->setFocus();
}

void CFormatListDlg::accept() {
    const int row = m_list->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return; // nothing chosen: OK is disabled, a stray accept stays open
    // Rows were added in entry order, so the row is the entry's index.
    m_chosen = m_entries[static_cast<size_t>(row)].cp1252;
    QDialog::accept();
}
