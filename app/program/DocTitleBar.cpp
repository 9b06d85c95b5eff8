/*
 * Builds the bar of title edit, lock button and category drop-down that sits above an outline, and
 * turns user actions on it into its signals. While a setter changes a widget, it raises
 * m_settingText or m_settingCategory, or blocks the lock button's signals. That way, text,
 * categories and lock state put there by code never come back as titleEdited, categoryChosen or
 * lockToggled. The edit also serves as a command target for the four edit commands.
 */
#include "DocTitleBar.h"

#include "CommandIds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr const char* kTitleText = "Title";
constexpr const char* kTemplateTitleText = "Template Title"; // string 207
constexpr const char* kCategoryText = "Category";
} // namespace

CDocTitleEdit::CDocTitleEdit(QWidget* parent) : QLineEdit(parent) {}

// Enter is taken here and not passed on, so the line edit's own return handling never runs; the
// bar forwards enterPressed instead.
void CDocTitleEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool CDocTitleEdit::OnCommand(int id) {
    switch (id) {
    case kv_cmd::kEditPaste:
        paste();
        return true;
    case kv_cmd::kEditUndo:
        undo();
        return true;
    case kv_cmd::kEditCopy:
        copy();
        return true;
    case kv_cmd::kEditCut:
        cut();
        return true;
    default:
        return false;
    }
}

// Each of the four ids is answered even when disabled, so the rest of the chain never decides them
// while the edit is asked. Copy stays enabled in read-only mode because it does not change the
// text.
bool CDocTitleEdit::OnUpdateCommand(SCommandState& state) {
    switch (state.id) {
    case kv_cmd::kEditPaste:
        state.enabled = !isReadOnly();
        return true;
    case kv_cmd::kEditUndo:
        state.enabled = !isReadOnly() && isUndoAvailable();
        return true;
    case kv_cmd::kEditCopy:
        state.enabled = hasSelectedText();
        return true;
    case kv_cmd::kEditCut:
        state.enabled = hasSelectedText() && !isReadOnly();
        return true;
    default:
        return false;
    }
}

CDocTitleBar::CDocTitleBar(QWidget* parent)
    : QWidget(parent), m_titleLabel(new QLabel(kTitleText, this)), m_edit(new CDocTitleEdit(this)),
      m_categoryLabel(new QLabel(kCategoryText, this)), m_category(new QComboBox(this)),
      m_lock(new QToolButton(this)) {
    // The numeric object names carry the control ids, so a control is found by its id through
    // findChild on the number.
    setObjectName("docTitleBar");
    m_titleLabel->setObjectName(QString::number(kTitleLabelId));
    m_edit->setObjectName(QString::number(kTitleEditId));
    m_categoryLabel->setObjectName(QString::number(kCategoryLabelId));
    m_category->setObjectName(QString::number(kCategoryComboId));
    m_lock->setObjectName("lock");
    m_lock->setCheckable(true);
    m_lock->setAutoRaise(true);
    m_lock->setIcon(QIcon(":/kelvora/lock.png"));
    m_lock->setToolTip("Private");
    QFont bold = m_edit->font();
    bold.setBold(true);
    m_edit->setFont(bold);
    m_category->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(5);
    layout->addWidget(m_titleLabel);
    // Stretch factor 1 gives the edit all spare width in the row.
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_lock);
    layout->addSpacing(10);
    layout->addWidget(m_categoryLabel);
    layout->addWidget(m_category);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_settingText)
            emit titleEdited(text);
    });
    connect(m_edit, &CDocTitleEdit::enterPressed, this, &CDocTitleBar::enterPressed);
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        if (!m_settingCategory)
            emit categoryChosen(m_category->itemText(index));
    });
    connect(m_lock, &QToolButton::toggled, this, &CDocTitleBar::lockToggled);
}

void CDocTitleBar::SetTitleText(const QString& text) {
    m_settingText = true;
    m_edit->setText(text);
    // Shows the start of a title that is longer than the edit.
    m_edit->setCursorPosition(0);
    m_settingText = false;
}

void CDocTitleBar::Configure(bool showCategory, bool readOnly) {
    m_category->setVisible(showCategory);
    m_categoryLabel->setVisible(showCategory);
    m_titleLabel->setText(showCategory ? kTitleText : kTemplateTitleText);
    m_edit->setReadOnly(readOnly);
}

void CDocTitleBar::SetCategories(const QStringList& names) {
    m_settingCategory = true;
    const QString current = m_category->currentText();
    m_category->clear();
    m_category->addItems(names);
    // The previous choice is kept by its text. When the new list lacks it, findText gives -1 and
    // nothing is selected.
    m_category->setCurrentIndex(m_category->findText(current));
    m_settingCategory = false;
}

bool CDocTitleBar::SelectCategory(const QString& name, const QString& unfiled) {
    m_settingCategory = true;
    int index = m_category->findText(name);
    const bool found = index >= 0;
    // An unknown name falls back to the Unfiled entry, which is added at the end when missing; an
    // empty list, for example, gets it at index 0.
    if (!found) {
        index = m_category->findText(unfiled);
        if (index < 0) {
            m_category->addItem(unfiled);
            index = m_category->count() - 1;
        }
    }
    m_category->setCurrentIndex(index);
    m_settingCategory = false;
    return found;
}

void CDocTitleBar::SetLocked(bool locked) {
    // Blocking the button's signals keeps lockToggled quiet for a state set from the document.
    const QSignalBlocker block(m_lock);
    m_lock->setChecked(locked);
}
