#pragma once

#include "DateTimeEntries.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

// A modal list of ready-made texts to insert: list box 1000 ("Available
// formats:") with the first entry selected, OK (1) and Cancel (2). A double
// click on an entry chooses it. OK is enabled only while an entry is
// selected. Object names carry the ids: the dialog's own id, 1000, 1 and 2.
class CFormatListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kListId = 1000;

    CFormatListDlg(int dialogId, const QString& title, std::vector<TDateTimeEntry> entries,
                   QWidget* parent = nullptr);

    // The chosen entry's Windows-1252 bytes after OK; empty before.
    const std::string& GetChosen() const { return m_chosen; }
    const std::vector<TDateTimeEntry>& GetEntries() const { return m_entries; }
    QListWidget* GetList() const { return m_list; }

    void accept() override;

private:
    std::vector<TDateTimeEntry> m_entries;
    QListWidget* m_list;
    QPushButton* m_ok;
    std::string m_chosen;
};
