// The Date and Time dialogs offscreen, driven through their control ids.
#include "DateDlg.h"
#include "TimeDlg.h"

#include "DialogRecorder.h"
#include "Dialogs.h"
#include "QtDialogFactory.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate kDate(2026, 12, 13);
const QTime kTime(14, 7, 5);

// Runs `act` on the dialog once its modal loop is running. `exec()` blocks in its own event loop,
// so the action is queued on a zero-delay timer before `exec()` is called. It then finds the
// dialog as the application's active modal widget.
void WhenModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// Controls are looked up by an object name that equals their decimal id. A missing control records
// a failure and comes back as null, so callers that cannot go on without it assert on the result.
template <typename T> T* Control(const QWidget* dialog, int id) {
    T* control = dialog->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

// Both clicks land on the centre of the row's rectangle inside the viewport, the widget that
// receives a list's mouse events. The single click comes first, then the double click at the same
// point.
void DoubleClickRow(QListWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The expected rows come from the same entry functions and locale that the dialogs are built with,
// so the test follows whatever formats the locale yields.
TEST(DateTimeDlg, ListsTheEntriesWithTheFirstSelected) {
    const QLocale locale("fr_FR");
    CDateDlg date(kDate, locale);
    CTimeDlg time(kTime, locale);
    struct Case {
        CFormatListDlg* dialog;
        int id;
        const char* title;
        std::vector<TDateTimeEntry> entries;
    } cases[] = {
        {&date, 245, "Date", DateEntries(kDate, locale)},
        {&time, 246, "Time", TimeEntries(kTime, locale)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dialog->objectName(), QString::number(c.id));
        EXPECT_EQ(c.dialog->windowTitle(), QString(c.title));
        QListWidget* list = Control<QListWidget>(c.dialog, 1000);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(static_cast<size_t>(list->count()), c.entries.size());
        for (int row = 0; row < list->count(); ++row)
            EXPECT_EQ(list->item(row)->text(), c.entries[static_cast<size_t>(row)].shown);
        // Before any acceptance the first row is current and the OK button is enabled, yet nothing
        // counts as chosen.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(Control<QPushButton>(c.dialog, 1)->isEnabled());
        EXPECT_TRUE(c.dialog->GetChosen().empty());
    }
}

TEST(DateTimeDlg, OkDoubleClickAndCancel) {
    const QLocale locale("fr_FR");
    const std::vector<TDateTimeEntry> entries = DateEntries(kDate, locale);
    // Row 1 is double-clicked below, so at least two entries are needed.
    ASSERT_GE(entries.size(), 2u);
    {
        CDateDlg dialog(kDate, locale);
        WhenModal([](QWidget* modal) { Control<QPushButton>(modal, 1)->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        // GetChosen gives the entry's Windows-1252 bytes, not its shown text.
        EXPECT_EQ(dialog.GetChosen(), entries[0].cp1252);
    }
    {
        // A double click chooses the entry under the mouse (Windows-1252 bytes).
        CDateDlg dialog(kDate, locale);
        WhenModal([](QWidget* modal) { DoubleClickRow(Control<QListWidget>(modal, 1000), 1); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetChosen(), entries[1].cp1252);
    }
    {
        // Cancel after making row 1 current still rejects and chooses nothing.
        CTimeDlg dialog(kTime, locale);
        WhenModal([](QWidget* modal) {
            Control<QListWidget>(modal, 1000)->setCurrentRow(1);
            Control<QPushButton>(modal, 2)->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(dialog.GetChosen().empty());
    }
}

// With an empty list both the disabled button and `accept()` itself refuse to close.
TEST(DateTimeDlg, NothingToChooseKeepsOkDisabled) {
    CFormatListDlg dialog(245, "Date", {});
    QPushButton* ok = Control<QPushButton>(&dialog, 1);
    EXPECT_FALSE(ok->isEnabled());
    dialog.accept(); // as Enter would: nothing chosen, the dialog stays open
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetChosen().empty());
}

// The factory takes the default locale and today's date, so the test sets de_DE as default and
// installs the factory, restoring both afterwards.
TEST(DateTimeDlg, TheFactoryShowsThemInTheUsersLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale("de_DE"));
    kv_ui::CQtDialogFactory factory;
    // Set returns the factory it replaces.
    kv_ui::IDialogFactory* old = kv_ui::CDialogs::Set(&factory);

    WhenModal([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "245");
        DoubleClickRow(Control<QListWidget>(modal, 1000), 1);
    });
    const std::optional<std::string> date = kv_ui::CDialogs::Get().ChooseDate();
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, DateEntries(QDate::currentDate(), QLocale("de_DE"))[1].cp1252);

    WhenModal([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "246");
        Control<QPushButton>(modal, 2)->click();
    });
    // A cancelled dialog gives no value rather than an empty string.
    EXPECT_FALSE(kv_ui::CDialogs::Get().ChooseTime().has_value());

    kv_ui::CDialogs::Set(old);
    QLocale::setDefault(previous);
}

// While the recorder exists, CDialogs::Get() answers from its script, one answer per request in
// order. The third request finds nothing left, so it yields nullopt and counts as unscripted. The
// request counters include it: two for dates, one for times.
TEST(DateTimeDlg, TheRecorderAnswersAsScripted) {
    kv_ui::CDialogRecorder recorder;
    recorder.AnswerDate(std::string("13.12.26"));
    recorder.AnswerTime(std::nullopt);
    EXPECT_EQ(kv_ui::CDialogs::Get().ChooseDate(), std::optional<std::string>("13.12.26"));
    EXPECT_EQ(kv_ui::CDialogs::Get().ChooseTime(), std::nullopt);
    EXPECT_TRUE(recorder.AllAnswered());
    EXPECT_EQ(kv_ui::CDialogs::Get().ChooseDate(), std::nullopt);
    EXPECT_EQ(recorder.DateRequests(), 2);
    EXPECT_EQ(recorder.TimeRequests(), 1);
    EXPECT_EQ(recorder.Unscripted(), 1);
}

} // namespace

// QApplication, not QGuiApplication, because the dialogs are widgets. The platform variable is
// only set when absent, so a value from the environment wins.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No display is needed, also when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
