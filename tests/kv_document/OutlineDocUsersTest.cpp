// The document among a handheld user's sections and categories: real
// folders, the stand-in user library, the users layer and the message
// recorder.
#include "DocUserHost.h"
#include "OutlineDocTemplate.h"
#include "UserDocWorkspace.h"

#include "DialogRecorder.h"
#include "RootList.h"
#include "UsersFixture.h"
#include "WorkspaceFixtures.h"

#include "kv_fileio/CategoryDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using kv_ui::CDialogRecorder;
using kv_ui::EAnswer;
using kv_workspace_test::MakeOutline;
using kv_workspace_test::ReadHeaders;
using kv_workspace_test::TOutline;

namespace fs = std::filesystem;

// Fixture with a handheld of two users, whose current user after the registry load is kept as ann.
// Every document of docs goes through a user workspace, and its listener appends each outline-list
// change to changes, so tests can check what a save announced.
class OutlineDocUsersTest : public kv_users_test::UsersTest {
protected:
    // The steps run in dependency order: the handheld is set up before the user list is made and
    // loads its users, and the current user is read only after the registry load.
    OutlineDocUsersTest() {
        // Each user row is an id, the name that FindByName looks up (as "Bo" later), and the
        // folder under palm/ that Handheld() uses ("LeeA").
        SetUpPalm(kInstaideLibrary, {{101, "Ann Lee", "LeeA"}, {103, "Bo", "BoB"}});
        fs::create_directories(Desktop());
        users = std::make_unique<CUserList>(docHost, registry, LoadLibrary());
        users->SetDesktopFolder(Desktop());
        users->LoadUsers();
        users->LoadFromRegistry();
        ann = users->GetCurrentUser();
        // The lambda returns prefs as it is when called, so a test that changes prefs afterwards,
        // as the saveFolder = 1 step does, affects the next save.
        workspace = std::make_unique<CUserDocWorkspace>(*users, [this] { return prefs; });
        workspace->SetListener(
            [this](const SOutlineListChange& change) { changes.push_back(change); });
        docs.SetWorkspace(workspace.get());
    }
    // The current user is cleared in the body, before any member is destroyed, so whatever leaving
    // a user does to documents still finds docs, docHost and workspace alive.
    ~OutlineDocUsersTest() override { users->SetCurrentUser(nullptr); }

    // Loads the library named kInstaideLibrary for the user list to own; the error text is not
    // read.
    std::unique_ptr<CPalmLibrary> LoadLibrary() {
        std::string error;
        return std::unique_ptr<CPalmLibrary>(LoadPalmLibrary(kInstaideLibrary, error));
    }
    std::string Desktop() const { return Path("home/Documents/Kelvora"); }
    // An empty name gives the user's handheld folder itself; Handheld("Plan.kvo") gives
    // palm/LeeA/Kelvora/Plan.kvo.
    std::string Handheld(const std::string& name = {}) const {
        return Path("palm/LeeA/Kelvora") + (name.empty() ? "" : "/" + name);
    }
    // Inserts at offset 0 of the first top-level item, so the text goes before what is there:
    // typing "b" into an item "a" gives "ba". It then sets the modified flag directly.
    static void Type(COutlineDoc& doc, const std::string& text) {
        bool ok = false;
        doc.GetOutline().InsertText(doc.GetOutline().GetTree().GetRoot()->GetFirstChild(), {0, 0},
                                    text, ok);
        ASSERT_TRUE(ok);
        doc.SetModifiedFlag(true);
    }
    bool Knows(const std::string& category) const {
        return ann->GetCategoryDb()->FindCategory(category.c_str()) != nullptr;
    }
    // Fills the user's category list up to its 16 entries.
    void FillCategories() {
        // Names run "Full 0", "Full 1" and on; isFull is checked before each add, so a list that
        // is already full gets none.
        for (int i = 0; !ann->GetCategoryDb()->isFull(); ++i)
            ann->GetCategoryDb()->AddNewCategory(("Full " + std::to_string(i)).c_str(), nullptr);
    }

    CDialogRecorder recorder;
    // The default folder equals Desktop(), and saveFolder starts at 0, so new outlines go to the
    // handheld until a test changes it.
    SDocPreferences prefs{Path("home/Documents/Kelvora"), 0, 0, 0};
    COutlineDocTemplate docs{""};
    // Each quit request from the host bumps quits; the filing cabinet test checks that a user
    // switch asks for none.
    CDocUserHost docHost{docs, [this] { ++quits; }};
    std::unique_ptr<CUserList> users;
    std::unique_ptr<CUserDocWorkspace> workspace;
    CUser* ann = nullptr;
    std::vector<SOutlineListChange> changes;
    int quits = 0;
};

TEST_F(OutlineDocUsersTest, NewOutlinesAreFiledWhereThePreferencesSayInTheChosenCategory) {
    ASSERT_TRUE(users->IsPalmMode());
    ASSERT_TRUE(ann->IsActive());
    ann->GetCategoryDb()->AddNewCategory("Work", nullptr);
    ann->SetCategoryFilter("Work");
    // With the filter on Work, the new outline takes Work as its category and a file name made
    // from its title.
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Plan");
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(doc->GetPathName(), Handheld("Plan.kvo"));
    EXPECT_EQ(ReadHeaders(Handheld("Plan.kvo")).category, "Work");
    // Exactly one change for this save, listing the file and selecting it, with no category list
    // change since Work was already known.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].files, std::vector<std::string>{Handheld("Plan.kvo")});
    EXPECT_EQ(changes[0].select, Handheld("Plan.kvo"));
    EXPECT_FALSE(changes[0].categoriesChanged);
    // The outline list's model lists the new file at once.
    EXPECT_EQ(kv_workspace_test::Listed(ann->GetRootList(), kHandheldOutlines),
              std::vector<std::string>{"Plan.kvo"});

    // A name that the Backup folder holds is not taken either: the
    // handheld's copy would meet it.
    kv_workspace_test::MakeOutline(Handheld("Backup/Trip.kvo"), TOutline("Trip"));
    // Trip.kvo is free in the top folder but taken in Backup, so the save uses Tr-1.kvo instead.
    COutlineDoc* trip = docs.NewDocument();
    trip->SetOutlineTitle("Trip");
    ASSERT_TRUE(trip->Save());
    EXPECT_EQ(trip->GetPathName(), Handheld("Tr-1.kvo"));

    // "Save folder" 1: on the desktop, where no category is checked.
    prefs.saveFolder = 1;
    ann->SetCategoryFilter("");
    COutlineDoc* desk = docs.NewDocument();
    desk->SetOutlineTitle("Plan");
    ASSERT_TRUE(desk->Save());
    // The handheld's Plan.kvo does not stop the desktop file from taking the same plain name.
    EXPECT_EQ(desk->GetPathName(), Desktop() + "/Plan.kvo");
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(OutlineDocUsersTest, OpeningAnUnknownCategoryShowsUnfiledAndTheSaveAddsIt) {
    MakeOutline(Handheld("secret.kvo"), TOutline("Secret", "Hidden", false, {"a"}));
    COutlineDoc* doc = docs.OpenDocumentFile(Handheld("secret.kvo"));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(Knows("Hidden"));
    // The shown category falls back to Unfiled, while the outline itself still carries Hidden.
    EXPECT_EQ(doc->GetShownCategory(), "Unfiled");
    EXPECT_EQ(std::string(doc->GetOutline().GetCategoryName().c_str()), "Hidden");
    // Closing unchanged adds nothing either.
    ASSERT_TRUE(docs.CloseDocument(doc));
    EXPECT_FALSE(Knows("Hidden"));

    doc = docs.OpenDocumentFile(Handheld("secret.kvo"));
    // Typing b before the item a and saving admits Hidden to the user's list, and the change
    // reports it with categoriesChanged.
    Type(*doc, "b");
    ASSERT_TRUE(doc->Save());
    EXPECT_TRUE(Knows("Hidden"));
    EXPECT_EQ(doc->GetShownCategory(), "Hidden");
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().categoriesChanged);
    EXPECT_EQ(ReadHeaders(Handheld("secret.kvo")).items, std::vector<std::string>{"ba"});

    // A desktop outline's category that the handheld lacks is offered below
    // the user's own: shown as it is, and saving it adds nothing.
    MakeOutline(Desktop() + "/garden.kvo", TOutline("Garden", "Plants", false, {"rose"}));
    ASSERT_TRUE(users->SetCurrentUser(ann));
    COutlineDoc* garden = docs.OpenDocumentFile(Desktop() + "/garden.kvo");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->GetShownCategory(), "Plants");
    Type(*garden, "red ");
    ASSERT_TRUE(garden->Save());
    // Saving to the desktop leaves the handheld list without Plants.
    EXPECT_FALSE(Knows("Plants"));
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(OutlineDocUsersTest, AFullCategoryListStopsTheSaveWithTheMessageAndKeepsEverything) {
    FillCategories();
    MakeOutline(Handheld("over.kvo"), TOutline("Over", "Overflow", false, {"old"}));
    COutlineDoc* doc = docs.OpenDocumentFile(Handheld("over.kvo"));
    ASSERT_NE(doc, nullptr);
    Type(*doc, "new ");
    // The save needs Overflow in a list with no room, so it fails with one message, keeps the
    // edits unsaved and leaves the file as it was.
    EXPECT_FALSE(doc->Save());
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0],
              "Maximum count of categories is reached! Please change the outline category before "
              "to save it as handheld outlne!");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Knows("Overflow"));
    EXPECT_EQ(ReadHeaders(Handheld("over.kvo")).items, std::vector<std::string>{"old"});

    // Save As into the desktop folder is no handheld outline: no check.
    recorder.AnswerFile(Desktop() + "/Over.kvo");
    ASSERT_TRUE(doc->SaveAs());
    EXPECT_EQ(ReadHeaders(Desktop() + "/Over.kvo").items, std::vector<std::string>{"new old"});
    // Still only the one message from the refused save: the desktop Save As showed nothing new.
    EXPECT_EQ(recorder.Messages().size(), 1u);
}

TEST_F(OutlineDocUsersTest, TemplatesInAnyCaseAreNeitherCheckedNorCounted) {
    FillCategories();
    MakeOutline(Handheld("Form.KVT"), TOutline("Form", "Overflow", false, {"f"}));
    COutlineDoc* form = docs.OpenDocumentFile(Handheld("Form.KVT"));
    ASSERT_NE(form, nullptr);
    // The upper-case KVT extension still marks a template.
    EXPECT_TRUE(form->IsTemplate());
    Type(*form, "g");
    // Even with a full list, the template save goes through and Overflow is not added.
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(form->GetPathName(), Handheld("Form.KVT"));
    EXPECT_FALSE(Knows("Overflow"));
    EXPECT_TRUE(recorder.Messages().empty());
    // Retitled, it follows its title with the template extension.
    form->SetOutlineTitle("Letter");
    ASSERT_TRUE(form->Save());
    // The new name takes the lower-case kvt extension, and the templates section lists only the
    // renamed file, not Form.KVT.
    EXPECT_EQ(form->GetPathName(), Handheld("Letter.kvt"));
    EXPECT_EQ(kv_workspace_test::Listed(ann->GetRootList(), kHandheldTemplates),
              std::vector<std::string>{"Letter.kvt"});
}

TEST_F(OutlineDocUsersTest, AConflictOpensReadOnlyAndSavingAsElsewhereFreesIt) {
    fs::create_directories(Handheld("Conflicts"));
    MakeOutline(Handheld("Conflicts/both.kvo"), TOutline("Both", "Unfiled", false, {"x"}));
    // Rescanned so the root list knows of the file in Conflicts before it is opened.
    ann->GetRootList().Rescan();
    COutlineDoc* doc = docs.OpenDocumentFile(Handheld("Conflicts/both.kvo"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
    // The text still lands in the outline, as the saved yx shows, but the read-only document does
    // not count as modified.
    Type(*doc, "y");
    EXPECT_FALSE(doc->IsModified());
    recorder.AnswerFile(Handheld("Both.kvo"));
    // Saving as a file outside Conflicts lifts read-only, and the conflict copy keeps its old
    // item.
    ASSERT_TRUE(doc->SaveAs());
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_EQ(ReadHeaders(Handheld("Both.kvo")).items, std::vector<std::string>{"yx"});
    EXPECT_EQ(ReadHeaders(Handheld("Conflicts/both.kvo")).items, std::vector<std::string>{"x"});
}

TEST_F(OutlineDocUsersTest, SaveAsTemplateBesideItsOutlineOrWhereTheUserChooses) {
    // An outline of Handheld Outlines: its template goes beside it.
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Weekly");
    Type(*doc, "review");
    ASSERT_TRUE(doc->Save());
    // Beside its saved outline, the template needs no choice dialog; the document becomes the
    // template and Weekly.kvo stays on disk.
    ASSERT_TRUE(doc->SaveAsTemplate());
    EXPECT_TRUE(doc->IsTemplate());
    EXPECT_EQ(doc->GetPathName(), Handheld("Weekly.kvt"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(recorder.ChoiceRequests().empty());
    EXPECT_EQ(ReadHeaders(Handheld("Weekly.kvt")).items, std::vector<std::string>{"review"});
    EXPECT_EQ(ReadHeaders(Handheld("Weekly.kvo")).items, std::vector<std::string>{"review"});
    EXPECT_EQ(kv_workspace_test::Listed(ann->GetRootList(), kHandheldTemplates),
              std::vector<std::string>{"Weekly.kvt"});

    // An outline outside the sections: the user chooses, and cancels.
    fs::create_directories(Path("elsewhere"));
    MakeOutline(Path("elsewhere/notes.kvo"), TOutline("Notes", "Unfiled", false, {"n"}));
    COutlineDoc* other = docs.OpenDocumentFile(Path("elsewhere/notes.kvo"));
    ASSERT_NE(other, nullptr);
    // Choices index the buttons checked below: 2 is Cancel, and later 1 is Desktop.
    recorder.AnswerChoice(2);
    EXPECT_FALSE(other->SaveAsTemplate());
    ASSERT_EQ(recorder.ChoiceRequests().size(), 1u);
    EXPECT_EQ(recorder.ChoiceRequests()[0].caption, "Please choose");
    EXPECT_EQ(recorder.ChoiceRequests()[0].prompt, "Handheld or Desktop template");
    EXPECT_EQ(recorder.ChoiceRequests()[0].buttons,
              (std::vector<std::string>{"Handheld", "Desktop", "Cancel"}));
    EXPECT_FALSE(other->IsTemplate());
    EXPECT_EQ(other->GetPathName(), Path("elsewhere/notes.kvo"));

    // Desktop, where a template of that name exists: asked whether to
    // overwrite the other file; No keeps it, Yes replaces it.
    MakeOutline(Desktop() + "/Notes.kvt", TOutline("Old notes", "", false, {"old"}));
    recorder.AnswerChoice(1);
    // Answers are queued before the call that asks; No keeps the older Notes.kvt with its old
    // item.
    recorder.AnswerMessage(EAnswer::No);
    EXPECT_FALSE(other->SaveAsTemplate());
    EXPECT_EQ(recorder.Texts().back(), "The file name " + Desktop() +
                                           "/Notes.kvt already exists. Overwrite the other file?");
    EXPECT_EQ(ReadHeaders(Desktop() + "/Notes.kvt").items, std::vector<std::string>{"old"});
    EXPECT_FALSE(other->IsTemplate());
    recorder.AnswerChoice(1);
    recorder.AnswerMessage(EAnswer::Yes);
    ASSERT_TRUE(other->SaveAsTemplate());
    EXPECT_EQ(other->GetPathName(), Desktop() + "/Notes.kvt");
    EXPECT_EQ(ReadHeaders(Desktop() + "/Notes.kvt").items, std::vector<std::string>{"n"});
    // Every scripted answer was used, and no dialog came up without one.
    EXPECT_TRUE(recorder.AllAnswered());
    EXPECT_EQ(recorder.Unscripted(), 0);
}

TEST_F(OutlineDocUsersTest, TheFilingCabinetIsAHiddenDocumentSavedWhenTheUserGoes) {
    ann->GetCategoryDb()->AddNewCategory("Work", nullptr);
    COutlineDoc* open = docs.NewDocument();
    open->SetOutlineTitle("Open one");
    ASSERT_TRUE(open->Save());

    CFilingCabinetDoc* handle = ann->GetFilingCabinet();
    ASSERT_NE(handle, nullptr);
    // The user hands out the cabinet as a handle, and CDocUserHost::Doc turns it into the
    // document.
    COutlineDoc* cabinet = CDocUserHost::Doc(handle);
    EXPECT_TRUE(cabinet->IsFilingCabinet());
    EXPECT_EQ(cabinet->GetOutlineTitle(), "Filing Cabinet");
    EXPECT_EQ(cabinet->GetPathName(), Handheld("Folder.kvo"));
    // The title is fixed: the retitle is ignored.
    cabinet->SetOutlineTitle("Renamed");
    EXPECT_EQ(cabinet->GetOutlineTitle(), "Filing Cabinet");
    EXPECT_EQ(docs.GetDocuments().front().get(), open); // behind the windows
    EXPECT_EQ(ann->GetFilingCabinet(), handle);
    Type(*cabinet, "put aside");
    // Even brought to front, the hidden cabinet stays out of the open files list.
    docs.BringToFront(cabinet);
    EXPECT_EQ(docs.GetOpenFiles(), std::vector<std::string>{Handheld("Open one.kvo")});

    // Another user: Ann's cabinet is saved under its own name and closed.
    ASSERT_TRUE(users->SetCurrentUser(users->FindByName("Bo")));
    EXPECT_EQ(docs.FindByPath(Handheld("Folder.kvo")), nullptr);
    EXPECT_EQ(ReadHeaders(Handheld("Folder.kvo")).items, std::vector<std::string>{"put aside"});
    EXPECT_EQ(ReadHeaders(Handheld("Folder.kvo")).title, "Filing Cabinet");
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(OutlineDocUsersTest, ADeletedOrRenamedCategoryRefilesOpenOutlines) {
    ann->GetCategoryDb()->AddNewCategory("Work", nullptr);
    ann->GetCategoryDb()->AddNewCategory("Home", nullptr);
    // One outline per case: its title, the category it is saved in, and whether it is edited after
    // that save.
    struct TCase {
        const char* title;
        const char* category;
        bool modified;
    };
    const TCase cases[] = {
        {"Clean", "Work", false}, {"Edited", "Work", true}, {"Other", "Home", false}};
    std::vector<COutlineDoc*> open;
    for (const TCase& c : cases) {
        COutlineDoc* doc = docs.NewDocument();
        doc->SetOutlineTitle(c.title);
        doc->GetOutline().GetDatabase()->SetCategoryName(c.category);
        ASSERT_TRUE(doc->Save());
        if (c.modified)
            Type(*doc, "edit");
        open.push_back(doc);
    }
    // "Work" is renamed to "Job" in the user's list.
    kv_gen::CCategoryDB& db = *ann->GetCategoryDb();
    db.RenameCategory(db.FindCategory("Work"), "Job", kv_gen::CTime::GetTickCount());
    // The list is renamed first, and the open documents are then told the old and new names.
    docs.RefreshCategory("Work", "Job");
    // The unmodified one is saved at once; the edited one waits for its save.
    EXPECT_EQ(open[0]->GetShownCategory(), "Job");
    EXPECT_FALSE(open[0]->IsModified());
    EXPECT_EQ(ReadHeaders(Handheld("Clean.kvo")).category, "Job");
    // The rewritten file is flagged changed.
    EXPECT_TRUE(ReadHeaders(Handheld("Clean.kvo")).changed);
    EXPECT_EQ(open[1]->GetShownCategory(), "Job");
    EXPECT_TRUE(open[1]->IsModified());
    // Edited.kvo keeps Work on disk until its own save.
    EXPECT_EQ(ReadHeaders(Handheld("Edited.kvo")).category, "Work");
    EXPECT_EQ(open[2]->GetShownCategory(), "Home");
    EXPECT_FALSE(open[2]->IsModified());

    // "Home" is deleted: its outline becomes unfiled.
    db.DeleteCategory(db.FindCategory("Home"), kv_gen::CTime::GetTickCount());
    // Called with the old name only, after the deletion.
    docs.RefreshCategory("Home");
    EXPECT_EQ(ReadHeaders(Handheld("Other.kvo")).category, "Unfiled");
    EXPECT_TRUE(recorder.Messages().empty());
}

} // namespace
