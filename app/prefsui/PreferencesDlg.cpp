/*
 * Builds the Preferences dialog around m_work, a copy of the caller's record. Fill copies m_work
 * into the controls. The Browse and Select slots write chosen folders and fonts straight into
 * m_work through the browseFolder and chooseFont hooks. accept reads the remaining controls back
 * and then assigns m_work over the caller's record. The constructor installs the Qt folder and
 * font dialogs as default hooks, builds the controls and calls Fill last, once every widget
 * exists.
 */
#include "PreferencesDlg.h"

#include "FontConverter.h"
#include "Messages.h"
#include "ProgramStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The dialog's strings.
constexpr unsigned kStrSelectStartingDirectory = 190;
constexpr unsigned kStrRestartForListFont = 208;
constexpr unsigned kStrHandheldOutlinesSection = 272;
constexpr unsigned kStrDesktopOutlinesSection = 273;
constexpr unsigned kStrExportToOutline = 8607;
constexpr unsigned kStrExportToBulletList = 8608;

QString Text(unsigned id) { return QString::fromUtf8(ProgramStringOrEmpty(id)); }

// Paths are the file system's bytes (UTF-8).
QString PathText(const kv_gen::_String& path) { return QString::fromStdString(path); }

// Gives a widget its control id as object name and hands the same pointer back, so creating,
// naming and assigning fit in one expression.
template <typename T> T* Named(T* widget, const char* id) {
    widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

std::optional<std::string> BrowseWithQt(QWidget* parent, const QString& caption,
                                        const std::string& start) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, caption, QString::fromStdString(start), QFileDialog::ShowDirsOnly);
    // getExistingDirectory returns an empty string on cancel, which is reported as no value.
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

std::optional<kv_gen::LOGFONTA> ChooseFontWithQt(QWidget* parent,
                                                 const kv_gen::LOGFONTA& current) {
    bool ok = false;
    // The dialog opens on the current font converted to QFont. On OK the result is merged over
    // `current`, so character set, pitch and the like are kept.
    const QFont font = QFontDialog::getFont(&ok, QFontFromLogFont(current), parent);
    if (!ok)
        return std::nullopt;
    return LogFontFromQFont(font, current);
}
} // namespace

CPreferencesDlg::CPreferencesDlg(CPreferences& record, bool palmMode, QWidget* parent)
    : COVBaseDlg(parent), m_record(record), m_work(record), m_palmMode(palmMode) {
    setObjectName("173");
    setWindowTitle(tr("Preferences"));
    // The slots call these hooks at click time, so a test may replace them after construction.
    browseFolder = [this](const QString& caption, const std::string& start) {
        return BrowseWithQt(this, caption, start);
    };
    chooseFont = [this](const kv_gen::LOGFONTA& current) { return ChooseFontWithQt(this, current); };

    auto* grid = new QGridLayout;
    auto readOnly = [](QLineEdit* edit) {
        edit->setReadOnly(true);
        return edit;
    };
    m_path = readOnly(Named(new QLineEdit, "1016"));
    m_listFont = readOnly(Named(new QLineEdit, "1017"));
    m_outlineFont = readOnly(Named(new QLineEdit, "1018"));
    auto* browse = Named(new QPushButton(tr("&Browse")), "1006");
    auto* selectList = Named(new QPushButton(tr("Select")), "1007");
    auto* selectOutline = Named(new QPushButton(tr("Select")), "1008");
    grid->addWidget(new QLabel(tr("Outlines folder:")), 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(new QLabel(tr("Outline list font:")), 1, 0);
    grid->addWidget(m_listFont, 1, 1);
    grid->addWidget(selectList, 1, 2);
    grid->addWidget(new QLabel(tr("New outline font:")), 2, 0);
    grid->addWidget(m_outlineFont, 2, 1);
    grid->addWidget(selectOutline, 2, 2);

    m_wordExport = Named(new QComboBox, "1030");
    m_wordExport->addItem(Text(kStrExportToOutline));
    m_wordExport->addItem(Text(kStrExportToBulletList));
    m_exportNotes = Named(new QCheckBox(tr("Export notes")), "1039");
    grid->addWidget(new QLabel(tr("Word export:")), 3, 0);
    grid->addWidget(m_wordExport, 3, 1);
    grid->addWidget(m_exportNotes, 3, 2);

    m_saveFolderLabel = Named(new QLabel(tr("Save new outlines in:")), "1077");
    m_saveFolder = Named(new QComboBox, "1029");
    m_saveFolder->addItem(Text(kStrHandheldOutlinesSection));
    m_saveFolder->addItem(Text(kStrDesktopOutlinesSection));
    grid->addWidget(m_saveFolderLabel, 4, 0);
    grid->addWidget(m_saveFolder, 4, 1);
    // Outside palm mode the save-folder pair is both hidden and disabled, and accept then leaves
    // saveFolder untouched.
    if (!m_palmMode) {
        m_saveFolderLabel->setVisible(false);
        m_saveFolder->setVisible(false);
        m_saveFolderLabel->setEnabled(false);
        m_saveFolder->setEnabled(false);
    }

    m_createNew = Named(new QCheckBox(tr("Auto-create new outline when starting the program")), "1036");
    m_autoChecking = Named(new QCheckBox(tr("Auto-checking")), "1037");
    m_pasteSingleNode = Named(new QCheckBox(tr("Paste all text lines in a single node")), "1040");
    m_autoSave = Named(new QCheckBox(tr("Auto-save")), "1038");
    m_autoSaveMinutes = Named(new QSpinBox, "1067");
    // The minutes are a number of 0..60 and nothing else; 0 shows as empty.
    m_autoSaveMinutes->setRange(0, CPreferences::kMaxAutoSave);
    // The special value text replaces the minimum, 0, with a blank, so a switched-off auto-save
    // shows no number.
    m_autoSaveMinutes->setSpecialValueText(QStringLiteral(" "));
    auto* autoSaveRow = new QHBoxLayout;
    autoSaveRow->addWidget(m_autoSave);
    autoSaveRow->addWidget(m_autoSaveMinutes);
    autoSaveRow->addWidget(new QLabel(tr("minutes")));
    autoSaveRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_createNew);
    layout->addWidget(m_autoChecking);
    layout->addLayout(autoSaveRow);
    layout->addWidget(m_pasteSingleNode);
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &CPreferencesDlg::OnBrowse);
    connect(selectList, &QPushButton::clicked, this, &CPreferencesDlg::OnSelectListFont);
    connect(selectOutline, &QPushButton::clicked, this, &CPreferencesDlg::OnSelectOutlineFont);
    connect(m_autoSave, &QCheckBox::toggled, this, &CPreferencesDlg::OnAutoSaveToggled);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferencesDlg::reject);
    // Fill needs every control to exist, so it runs after all are built.
    Fill();
}

void CPreferencesDlg::Fill() {
    m_path->setText(PathText(m_work.path));
    m_listFont->setText(FaceName(m_work.listFont));
    m_outlineFont->setText(FaceName(m_work.outlineFont));
    // Stored indexes out of range are clamped for display: a wordExport of 5 selects the second
    // item, and accept then stores 1.
    m_wordExport->setCurrentIndex(std::clamp(m_work.wordExport, 0, 1));
    m_exportNotes->setChecked(m_work.wordExportNotes != 0);
    m_saveFolder->setCurrentIndex(std::clamp(m_work.saveFolder, 0, 1));
    m_createNew->setChecked(m_work.createNew != 0);
    m_autoChecking->setChecked(m_work.autoChecking != 0);
    m_pasteSingleNode->setChecked(m_work.pasteSingleNode != 0);
    // Any positive value counts as on. A stored 90 shows as 60 and is saved as 60 after OK, and a
    // negative value shows as off.
    const bool autoSave = m_work.autoSave > 0;
    m_autoSave->setChecked(autoSave);
    m_autoSaveMinutes->setValue(autoSave ? std::min(m_work.autoSave, CPreferences::kMaxAutoSave) : 0);
    m_autoSaveMinutes->setEnabled(autoSave);
}

void CPreferencesDlg::OnBrowse() {
    const std::optional<std::string> folder =
        browseFolder(Text(kStrSelectStartingDirectory), std::string(m_work.path));
    // A cancelled or empty choice leaves the path and its field unchanged.
    if (!folder || folder->empty())
        return;
    m_work.path = kv_gen::_String(*folder);
    m_path->setText(PathText(m_work.path));
}

void CPreferencesDlg::OnSelectListFont() {
    const std::optional<kv_gen::LOGFONTA> font = chooseFont(m_work.listFont);
    if (!font)
        return;
    m_work.listFont = *font;
    m_listFont->setText(FaceName(m_work.listFont));
    // The restart notice follows every accepted choice, even one that picks the same font, while
    // the caller's record is still unchanged until OK.
    kv_ui::CMessages::Show(ProgramStringOrEmpty(kStrRestartForListFont));
}

void CPreferencesDlg::OnSelectOutlineFont() {
    const std::optional<kv_gen::LOGFONTA> font = chooseFont(m_work.outlineFont);
    if (!font)
        return;
    m_work.outlineFont = *font;
    m_outlineFont->setText(FaceName(m_work.outlineFont));
}

void CPreferencesDlg::OnAutoSaveToggled(bool checked) {
    m_autoSaveMinutes->setEnabled(checked);
    if (checked) {
        // Checking restores the stored minutes clamped to 1..60, so a record holding 0 shows 1 and
        // one holding 90 shows 60. Focus and selection let the user type over the value at once.
        m_autoSaveMinutes->setValue(std::clamp(m_work.autoSave, 1, CPreferences::kMaxAutoSave));
        m_autoSaveMinutes->setFocus();
        m_autoSaveMinutes->selectAll();
    } else {
        // Unchecking shows the blank special value. The record changes only in accept.
        m_autoSaveMinutes->setValue(0);
    }
}

void CPreferencesDlg::accept() {
    // The hidden combo is read only in palm mode, so otherwise the record's saveFolder passes
    // through as it was.
    if (m_palmMode)
        m_work.saveFolder = m_saveFolder->currentIndex();
    m_work.createNew = m_createNew->isChecked() ? 1 : 0;
    m_work.autoChecking = m_autoChecking->isChecked() ? 1 : 0;
    m_work.wordExportNotes = m_exportNotes->isChecked() ? 1 : 0;
    m_work.pasteSingleNode = m_pasteSingleNode->isChecked() ? 1 : 0;
    // Checked with the spin box stepped down to 0 stores 0, which Fill later shows as off.
    m_work.autoSave = m_autoSave->isChecked()
                          ? std::clamp(m_autoSaveMinutes->value(), 0, CPreferences::kMaxAutoSave)
                          : 0;
    m_work.wordExport = m_wordExport->currentIndex();
    // The whole copy is assigned, so the path and fonts chosen earlier are written here too.
    // Cancel never reaches this line and discards them.
    m_record = m_work;
    COVBaseDlg::accept();
}
