#pragma once

#include "OVBaseDlg.h"
#include "Preferences.h"

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The Preferences dialog. It edits a copy of the record it is given and
// writes the copy back only on OK; Cancel leaves the record as it was.
// Controls carry their ids as object names:
//   1016 folder (read-only), 1006 Browse
//   1017 list font face (read-only), 1007 Select
//   1018 outline font face (read-only), 1008 Select
//   1030 Word export style, 1039 Export notes
//   1077 + 1029 where new outlines are saved (palm mode only)
//   1036 create new at start, 1037 auto-checking, 1040 paste in one item
//   1038 Auto-save, 1067 its minutes (a spin box of 0..60)
//   1 OK, 2 Cancel
class CPreferencesDlg : public COVBaseDlg {
    Q_OBJECT
public:
    CPreferencesDlg(CPreferences& record, bool palmMode, QWidget* parent = nullptr);

    // The nested dialogs; tests replace them. A folder chooser given the
    // caption and the starting folder, and a font chooser given the current
    // font; each gives nothing when cancelled.
    std::function<std::optional<std::string>(const QString& caption, const std::string& start)>
        browseFolder;
    std::function<std::optional<kv_gen::LOGFONTA>(const kv_gen::LOGFONTA& current)> chooseFont;

    void accept() override;

public slots:
    void OnBrowse();
    void OnSelectListFont();
    void OnSelectOutlineFont();
    void OnAutoSaveToggled(bool checked);

private:
    void Fill();

    CPreferences& m_record;
    CPreferences m_work;
    bool m_palmMode;
    QLineEdit* m_path;
    QLineEdit* m_listFont;
    QLineEdit* m_outlineFont;
    QComboBox* m_wordExport;
    QCheckBox* m_exportNotes;
    QLabel* m_saveFolderLabel;
    QComboBox* m_saveFolder;
    QCheckBox* m_createNew;
    QCheckBox* m_autoChecking;
    QCheckBox* m_autoSave;
    QSpinBox* m_autoSaveMinutes;
    QCheckBox* m_pasteSingleNode;
};
