#pragma once

#include "CommandTarget.h"

#include <QLineEdit>
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

// The title edit (1025): Enter hands the focus to the outline view; the
// edit commands act on it while it has the focus.
class CDocTitleEdit : public QLineEdit, public ICommandTarget {
    Q_OBJECT
public:
    explicit CDocTitleEdit(QWidget* parent = nullptr);
    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The bar above an outline view: title label (1030) and edit (1025), the
// category label (1028) and drop-down (1013), and the lock button of the
// outline's private flag. The control ids are the widgets' object names.
class CDocTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleLabelId = 1030;
    static constexpr int kTitleEditId = 1025;
    static constexpr int kCategoryLabelId = 1028;
    static constexpr int kCategoryComboId = 1013;

    explicit CDocTitleBar(QWidget* parent = nullptr);

    // Sets the edit text without treating it as a user change.
    void SetTitleText(const QString& text);
    // Shows or hides the category, switches the label to "Template Title"
    // without it, and makes the title read-only when asked.
    void Configure(bool showCategory, bool readOnly);
    void SetCategories(const QStringList& names);
    // Selects `name`; when it is not listed, selects `unfiled` and answers
    // false.
    bool SelectCategory(const QString& name, const QString& unfiled);
    void SetLocked(bool locked);

    CDocTitleEdit* TitleEdit() const { return m_edit; }
    QComboBox* CategoryCombo() const { return m_category; }
    QToolButton* LockButton() const { return m_lock; }

signals:
    // The user changed the title (not SetTitleText).
    void titleEdited(const QString& text);
    void categoryChosen(const QString& name);
    void lockToggled(bool locked);
    void enterPressed();

private:
    QLabel* m_titleLabel;
    CDocTitleEdit* m_edit;
    QLabel* m_categoryLabel;
    QComboBox* m_category;
    QToolButton* m_lock;
    bool m_settingText = false;
    bool m_settingCategory = false;
};
