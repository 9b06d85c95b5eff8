// The users' dialogs and drop-down list, offscreen, over stand-in users.
#include "UsersFixture.h"

#include "UserDlg.h"
#include "UsersCombo.h"
#include "UsersDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

namespace kv_users_test {
namespace {

class UsersUiTest : public UsersTest {
protected:
    // Qt widgets need an application object before any is built, so one QApplication is made for
    // the whole suite, and only if none exists yet. The offscreen platform is set before
    // construction so no display is needed. argc and argv are static because QApplication keeps
    // references to them for its whole life.
    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "kv_usersui_tests";
            static char* argv[] = {name, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            s_app = new QApplication(argc, argv);
        }
    }
    // s_app is null when an application already existed at set-up, so this deletes only what
    // SetUpTestSuite made; deleting null does nothing.
    static void TearDownTestSuite() {
        delete s_app;
        s_app = nullptr;
    }
    static inline QApplication* s_app = nullptr;

    // Returns the row texts in row order, so a single assertion can check both which names are
    // shown and their order.
    std::vector<std::string> Shown(const QListWidget& list) const {
        std::vector<std::string> names;
        for (int i = 0; i < list.count(); ++i)
            names.push_back(list.item(i)->text().toStdString());
        return names;
    }
};

// The initial "  " is empty once trimmed, so accept shows kEnterUserName and the result stays
// Rejected. The second accept trims "  Cy Young " to "Cy Young" and is accepted.
TEST_F(UsersUiTest, TheNameDialogTrimsAndRefusesAnEmptyName) {
    CUserDlg dlg(host, "New User", "  ");
    EXPECT_EQ(dlg.windowTitle(), "New User");
    dlg.accept();
    EXPECT_EQ(host.messages, std::vector<std::string>{kEnterUserName});
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.GetEdit()->setText("  Cy Young ");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetName(), "Cy Young");
}

// kThreeUsers holds three users, yet only "Ann Lee" and "Bo" are listed; the third is a profile,
// which the last check shows is still in GetUsers.
TEST_F(UsersUiTest, TheUsersDialogHidesProfilesAndAddsRenamesDeletes) {
    SetUpPalm(kUserDataLibrary, kThreeUsers);
    auto list = Start();
    CUsersDlg dlg(*list);
    EXPECT_EQ(Shown(*dlg.GetList()), (std::vector<std::string>{"Ann Lee", "Bo"}));

    std::string answer = "Cy";
    std::vector<std::pair<QString, std::string>> asked;
    // Replaces the name prompt: it records each caption and initial text, and answers with
    // `answer`. An empty answer returns false, as a cancel would.
    dlg.askName = [&](const QString& caption, const std::string& initial, std::string& name) {
        asked.emplace_back(caption, initial);
        name = answer;
        return !answer.empty();
    };
    // No row is current yet, so both calls report kSelectUser and neither reaches askName.
    dlg.OnRename();
    dlg.OnDelete();
    EXPECT_EQ(host.messages, (std::vector<std::string>{kSelectUser, kSelectUser}));
    EXPECT_TRUE(asked.empty());

    dlg.OnNew();
    EXPECT_EQ(Shown(*dlg.GetList()), (std::vector<std::string>{"Ann Lee", "Bo", "Cy"}));
    EXPECT_EQ(dlg.GetList()->currentItem()->text(), "Cy");
    EXPECT_NE(list->FindByName("Cy"), nullptr);

    // Row 1 is "Bo", the user with id 103.
    dlg.GetList()->setCurrentRow(1);
    answer = "Bob";
    dlg.OnRename();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], (std::pair<QString, std::string>{"Rename User", "Bo"}));
    EXPECT_EQ(Shown(*dlg.GetList()), (std::vector<std::string>{"Ann Lee", "Bob", "Cy"}));
    EXPECT_EQ(list->FindById(103)->GetName(), "Bob");

    // A "no" to kDeleteUser keeps all three rows. The "yes" that follows removes Bo, so the
    // question is asked once per attempt.
    host.answerYes = false;
    dlg.OnDelete();
    EXPECT_EQ(Shown(*dlg.GetList()).size(), 3u);
    host.answerYes = true;
    dlg.OnDelete();
    EXPECT_EQ(host.questions, (std::vector<std::string>{kDeleteUser, kDeleteUser}));
    EXPECT_EQ(Shown(*dlg.GetList()), (std::vector<std::string>{"Ann Lee", "Cy"}));
    EXPECT_EQ(list->FindById(103), nullptr);
    EXPECT_EQ(list->GetUsers().size(), 3u); // the profile stays
}

TEST_F(UsersUiTest, TheComboListsPeopleAndSelectsByName) {
    SetUpPalm(kInstaideLibrary, kThreeUsers);
    auto list = Start();
    CUsersCombo combo;
    combo.Fill(*list);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "Ann Lee");
    // Each item carries the user's id as data; GetSelectedUser maps the current item back to the
    // user through it.
    EXPECT_EQ(combo.itemData(1).value<uint32_t>(), 103u);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.GetSelectedUser(*list), nullptr);
    // "B" is only the start of "Bo", yet the call succeeds and selects user 103.
    EXPECT_TRUE(combo.SelectByName("B"));
    EXPECT_EQ(combo.GetSelectedUser(*list), list->FindById(103));
    EXPECT_TRUE(combo.SelectByName("Ann Lee"));
    EXPECT_EQ(combo.currentIndex(), 0);
    // An unknown name returns false and leaves index 0 selected.
    EXPECT_FALSE(combo.SelectByName("Zed"));
    EXPECT_EQ(combo.currentIndex(), 0);
    // The widest name counts, profiles too; a wide separator wins.
    const int byNames = combo.PreferredWidth(*list, 0);
    // The width covers the profile name "Profile One" plus some padding. With a 5000-pixel
    // separator, the result is 5000 plus the same padding: the separator takes the place of the
    // name width instead of adding to it.
    EXPECT_GT(byNames, QFontMetrics(combo.font()).horizontalAdvance("Profile One"));
    EXPECT_EQ(combo.PreferredWidth(*list, 5000) - 5000, byNames -
              QFontMetrics(combo.font()).horizontalAdvance("Profile One"));
}

} // namespace
} // namespace kv_users_test
