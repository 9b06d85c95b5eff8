/*
 * Drives the Qt message sink and dialog factory against real modal widgets on the offscreen
 * platform. Before each blocking call, WhenModal schedules a zero-delay timer that fires inside
 * that call's modal event loop. The timer finds the active modal widget and acts on it as a user
 * would, by clicking a button by its text or rejecting it as Escape does. Each test then checks
 * the answer the blocking call returned.
 */
#include "QtDialogFactory.h"
#include "QtMessageSink.h"

#include "TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kv_ui;

namespace {

// Acts on the modal dialog once it is up, as a user would.
void WhenModal(std::function<void(QWidget*)> act) {
    // A zero-delay single shot runs only once an event loop turns, which here is the modal loop of
    // the call under test; WhenModal must therefore be called before that call, not after it.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

void Click(QWidget* modal, const QString& text) {
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
        // Stripping '&' removes mnemonic markers, so a button labelled "&Yes" matches "Yes".
        if (button->text().remove('&') == text) {
            button->click();
            return;
        }
    }
    // A non-fatal failure, so the remaining cases still run.
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Rejecting, as Escape does, yields Cancel for YesNoCancel, No for YesNo and Ok for a lone Ok. The
// text read back from the box must equal the given string, markup and ampersand included.
TEST(QtMessageSink, ButtonsGiveTheirAnswersAndTextStaysPlain) {
    CQtMessageSink sink;
    struct Case {
        EButtons buttons;
        QString click;  // empty: Escape
        EAnswer answer;
    } cases[] = {
        {EButtons::YesNoCancel, "Yes", EAnswer::Yes},
        {EButtons::YesNoCancel, "No", EAnswer::No},
        {EButtons::YesNoCancel, "", EAnswer::Cancel},
        {EButtons::YesNo, "", EAnswer::No},
        {EButtons::OkCancel, "OK", EAnswer::Ok},
        {EButtons::Ok, "", EAnswer::Ok},
    };
    for (const Case& c : cases) {
        QString shown;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text();
            if (c.click.isEmpty())
                box->reject();
            else
                Click(modal, c.click);
        });
        EXPECT_EQ(sink.Show("<b>Trip</b> & co", c.buttons, EIcon::Question), c.answer)
            << static_cast<int>(c.buttons) << " " << c.click.toStdString();
        EXPECT_EQ(shown, "<b>Trip</b> & co");
    }
}

TEST(QtDialogFactory, ChooseGivesTheButtonsIndexOrMinusOne) {
    CQtDialogFactory factory;
    SChoiceRequest request{"Please choose", "Handheld or Desktop template",
                           {"Handheld", "Desktop", "Cancel"}};
    WhenModal([](QWidget* modal) { Click(modal, "Desktop"); });
    // "Desktop" is at index 1 of the buttons list; the rejected dialog in the next case gives -1.
    EXPECT_EQ(factory.Choose(request), 1);
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(factory.Choose(request), -1);
}

TEST(QtDialogFactory, ACancelledFileDialogGivesNothing) {
    CQtDialogFactory factory;
    SFileRequest request;
    request.save = true;
    request.fileName = "Trip";
    request.filters = {{"Outlines (*.kvo)", "kvo"}};
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(factory.ChooseFile(request), std::nullopt);
}

// The dialog comes up with the folder, the proposed name and the first filter's extension already
// selected, so accepting it unchanged returns that full path, with the non-ASCII name intact.
TEST(QtDialogFactory, TheSaveDialogProposesTheNameAndGivesThePathWithTheExtension) {
    kv_test::TempDir dir;
    CQtDialogFactory factory;
    SFileRequest request;
    request.save = true;
    request.folder = dir.Path();
    request.fileName = "Trip été";
    request.filters = {{"Outlines (*.kvo)", "kvo"}};
    QString proposed;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const QStringList selected = dialog->selectedFiles();
        proposed = selected.isEmpty() ? QString() : selected.front();
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(factory.ChooseFile(request), std::optional<std::string>(dir / "Trip été.kvo"));
    EXPECT_EQ(proposed.toStdString(), dir / "Trip été.kvo");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No display is needed, also when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before any widget; it is built after InitGoogleTest has taken its
    // own flags out of argv, and after the platform variable is set, which Qt reads at
    // construction.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
