/*
 * Checks COutlineDocTemplate and COutlineDoc against a temporary folder. New documents are filed
 * under names made from their titles, then saved, renamed, closed with or without the save
 * question, and listed as open files front first; that list persists through CAppRegistry. The
 * fixture's CDialogRecorder answers and records every question, so answers are scripted before the
 * call that asks and the texts are checked after it. Fault-injecting file systems installed by
 * ScopedFileSystem make writes fail, and ReadBack reads a file through a separate template to see
 * what reached disk.
 */
#include "OutlineDocTemplate.h"

#include "DialogRecorder.h"
#include "FaultyFileSystem.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include "kv_fileio/OutlineDB.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using kv_test::TempDir;
using kv_ui::CDialogRecorder;
using kv_ui::EAnswer;

namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so docs can take dir.Path() and the recorder is in place
// before any document asks a question; destruction runs in reverse, so documents go before the
// folder.
class OutlineDocTest : public ::testing::Test {
protected:
    TempDir dir;
    CDialogRecorder recorder;
    COutlineDocTemplate docs{dir.Path()};

    // Inserts at the start of the first item, so typing "new " before "old" gives "new old". The
    // assertion shows that a read-only document ignores the modified flag.
    static void Type(COutlineDoc& doc, const std::string& text) {
        CTreeNode* first = doc.GetOutline().GetTree().GetRoot()->GetFirstChild();
        bool ok = false;
        doc.GetOutline().InsertText(first, {0, 0}, text, ok);
        ASSERT_TRUE(ok);
        // Text edits come from the editing view, which marks the document.
        doc.SetModifiedFlag(true);
        ASSERT_EQ(doc.IsModified(), !doc.IsReadOnly());
    }
    // The title and first item's text of a file, read back by a fresh
    // document.
    std::pair<std::string, std::string> ReadBack(const std::string& path) {
        // A separate template is needed because OpenDocumentFile on the fixture's template returns
        // the document already open for that path instead of reading the file.
        COutlineDocTemplate other(dir.Path());
        COutlineDoc* doc = other.OpenDocumentFile(path);
        if (doc == nullptr)
            return {"<unreadable>", ""};
        CTreeNode* first = doc->GetOutline().GetTree().GetRoot()->GetFirstChild();
        return {doc->GetOutlineTitle(), first ? first->GetItem().Text().GetText() : ""};
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path()))
            names.push_back(e.path().filename().string());
        // Sorted because directory_iterator yields entries in no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OutlineDocTest, FileNameFollowsTheTitleThroughSavesAndRetitles) {
    COutlineDoc* doc = docs.NewDocument();
    ASSERT_NE(doc, nullptr);
    Type(*doc, "pack the tent");
    doc->SetOutlineTitle("Trip: summer?");
    ASSERT_TRUE(doc->Save());
    // The colon and question mark are dropped from the file name, while the title is stored
    // unchanged in the file.
    EXPECT_EQ(doc->GetPathName(), dir / "Trip summer.kvo");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadBack(dir / "Trip summer.kvo"),
              (std::pair<std::string, std::string>{"Trip: summer?", "pack the tent"}));

    doc->SetOutlineTitle("Winter");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(doc->GetPathName(), dir / "Winter.kvo");
    // A retitle followed by a save renames the file, leaving no Trip summer.kvo behind.
    EXPECT_EQ(Files(), std::vector<std::string>{"Winter.kvo"});
    EXPECT_EQ(ReadBack(dir / "Winter.kvo").first, "Winter");

    // A name another file holds is numbered (the number takes the title's
    // last characters), never taken.
    COutlineDoc* second = docs.NewDocument();
    second->SetOutlineTitle("Winter");
    ASSERT_TRUE(second->Save());
    EXPECT_EQ(second->GetPathName(), dir / "Wint-1.kvo");
    EXPECT_EQ(ReadBack(dir / "Winter.kvo").second, "pack the tent");
    EXPECT_TRUE(recorder.Messages().empty());
}

// Each saved document is put in front, so the order is C, B, A; reopening an open path returns the
// same document and brings it forward without adding a fifth.
TEST_F(OutlineDocTest, OpeningAnOpenFileBringsItToTheFrontAndOpenFilesFollowTheOrder) {
    for (const char* title : {"A", "B", "C"}) {
        COutlineDoc* doc = docs.NewDocument();
        doc->SetOutlineTitle(title);
        ASSERT_TRUE(doc->Save());
    }
    docs.NewDocument(); // no path: not listed
    EXPECT_EQ(docs.GetOpenFiles(),
              (std::vector<std::string>{dir / "C.kvo", dir / "B.kvo", dir / "A.kvo"}));
    COutlineDoc* a = docs.FindByPath(dir / "A.kvo");
    EXPECT_EQ(docs.OpenDocumentFile(dir / "A.kvo"), a);
    EXPECT_EQ(docs.GetDocuments().size(), 4u);
    EXPECT_EQ(docs.GetOpenFiles(),
              (std::vector<std::string>{dir / "A.kvo", dir / "C.kvo", dir / "B.kvo"}));
    EXPECT_EQ(docs.OpenDocumentFile(dir / "missing.kvo"), nullptr);
}

TEST_F(OutlineDocTest, OpenFilesAreKeptBetweenRunsFrontFirstWithoutTheFilingCabinet) {
    TempDir config;
    // The settings are written under a temporary config folder, so the user's own configuration is
    // untouched.
    kv_test::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    kv_gen::CAppRegistry settings;
    settings.SetRegistryKey("Orrin Vale", "Kelvora");
    // A longer list from an earlier run must not leave entries behind.
    ASSERT_NE(settings.OpenSection("Open Files"), 0);
    settings.WriteInt("Amount", 5);
    for (int i = 0; i < 5; ++i)
        settings.WriteString(("File" + std::to_string(i)).c_str(), "/old");
    settings.CloseSection();

    for (const char* title : {"Gone", "B", "A"}) {
        COutlineDoc* doc = docs.NewDocument();
        doc->SetOutlineTitle(title);
        ASSERT_TRUE(doc->Save());
    }
    COutlineDoc* cabinet = docs.NewDocument();
    cabinet->SetOutlineTitle("Folder");
    ASSERT_TRUE(cabinet->Save());
    cabinet->SetFilingCabinet(true);
    docs.BringToFront(docs.FindByPath(dir / "B.kvo"));
    // The front order is B, Folder, A, Gone; leaving out the filing cabinet gives three entries,
    // and File3 from the earlier run must be removed.
    ASSERT_TRUE(docs.SaveOpenFiles(settings));

    ASSERT_NE(settings.OpenSection("Open Files"), 0);
    long amount = 0;
    kv_gen::_String stale;
    EXPECT_NE(settings.ReadInt("Amount", amount), 0);
    EXPECT_EQ(amount, 3);
    EXPECT_EQ(settings.ReadString("File3", stale), 0);
    settings.CloseSection();

    fs::remove(dir / "Gone.kvo");
    COutlineDocTemplate next(dir.Path());
    // Gone.kvo no longer exists, so restoring skips it and keeps B, A.
    EXPECT_TRUE(next.RestoreOpenFiles(settings));
    EXPECT_EQ(next.GetOpenFiles(), (std::vector<std::string>{dir / "B.kvo", dir / "A.kvo"}));
}

TEST_F(OutlineDocTest, AFailedSaveKeepsTheFileTheFlagAndTheWords) {
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Keep");
    Type(*doc, "old");
    ASSERT_TRUE(doc->Save());
    const std::string path = doc->GetPathName();
    Type(*doc, "new ");
    doc->SetOutlineTitle("Renamed");
    recorder.Clear();
    {
        // writeFailAt = 1 makes the first write fail.
        kv_test::FaultyFileSystem full; // no room
        full.writeFailAt = 1;
        kv_test::ScopedFileSystem scoped(full);
        EXPECT_FALSE(doc->Save());
    }
    // The failure is reported, and the document keeps its modified flag, its old path, its new
    // title and its text, while the file keeps its old title and text.
    EXPECT_FALSE(recorder.Messages().empty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetOutlineTitle(), "Renamed");
    EXPECT_EQ(doc->GetOutline().GetTree().GetRoot()->GetFirstChild()->GetItem().Text().GetText(),
              "new old");
    EXPECT_EQ(Files(), std::vector<std::string>{"Keep.kvo"});
    EXPECT_EQ(ReadBack(path), (std::pair<std::string, std::string>{"Keep", "old"}));

    // Once there is room again, the same document saves and renames.
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(ReadBack(dir / "Renamed.kvo"),
              (std::pair<std::string, std::string>{"Renamed", "new old"}));
}

// A folder that refuses new files, as a read-only folder does (also for
// root, who the real permission would not stop).
class ReadOnlyFolder final : public kv_test::FaultyFileSystem {
public:
    // Refuses every open that writes or creates under the folder (the rfind at 0 is a prefix test)
    // and every unnamed open, setting EACCES; reads still reach the base file system.
    explicit ReadOnlyFolder(std::string folder) : m_folder(std::move(folder)) {}
    int Open(const char* path, int flags, mode_t mode) override {
        if ((flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 &&
            std::string(path).rfind(m_folder, 0) == 0)
            return Refuse();
        return FaultyFileSystem::Open(path, flags, mode);
    }
    int OpenUnnamed(const char* folder, mode_t) override {
        (void)folder;
        return Refuse();
    }

private:
    static int Refuse() {
        errno = EACCES;
        return -1;
    }
    std::string m_folder;
};

TEST_F(OutlineDocTest, ASaveIntoAReadOnlyFolderFailsAndKeepsEverything) {
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Locked");
    ASSERT_TRUE(doc->Save());
    Type(*doc, "words");
    recorder.Clear();
    {
        ReadOnlyFolder readOnly(dir.Path());
        kv_test::ScopedFileSystem scoped(readOnly);
        EXPECT_FALSE(doc->Save());
        EXPECT_FALSE(doc->SaveSilently());
    }
    // Two messages: a silent save still reports a refused write, and neither failed attempt
    // cleared the modified flag.
    EXPECT_EQ(recorder.Messages().size(), 2u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadBack(dir / "Locked.kvo").second, "");
    EXPECT_TRUE(doc->Save());
    EXPECT_EQ(ReadBack(dir / "Locked.kvo").second, "words");
}

TEST_F(OutlineDocTest, ASilentSaveThatCannotMakeAPathFailsAndStaysModified) {
    // An empty folder gives new outlines no place to go, so a silent save cannot make a path and
    // fails without a message.
    COutlineDocTemplate nowhere(""); // no folder to file new outlines in
    COutlineDoc* doc = nowhere.NewDocument();
    Type(*doc, "unsaved words");
    EXPECT_FALSE(doc->SaveSilently());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_TRUE(recorder.Messages().empty()); // silent
    // With a folder, an untitled outline gets "Untitled".
    COutlineDoc* filed = docs.NewDocument();
    Type(*filed, "x");
    EXPECT_TRUE(filed->SaveSilently());
    EXPECT_EQ(filed->GetPathName(), dir / "Untitled.kvo");
    EXPECT_FALSE(filed->IsModified());
}

TEST_F(OutlineDocTest, ClosingAsksOnlyWhenModified) {
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Close me");
    ASSERT_TRUE(doc->Save());
    struct stat before {};
    ASSERT_EQ(::stat((dir / "Close me.kvo").c_str(), &before), 0);
    ASSERT_TRUE(docs.CloseDocument(doc));
    EXPECT_TRUE(recorder.Messages().empty());
    struct stat after {};
    ASSERT_EQ(::stat((dir / "Close me.kvo").c_str(), &after), 0);
    // Closing an unmodified document leaves the file's modification time unchanged, to the
    // nanosecond.
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);

    COutlineDoc* edited = docs.OpenDocumentFile(dir / "Close me.kvo");
    Type(*edited, "more");
    recorder.AnswerMessage(EAnswer::Cancel);
    EXPECT_FALSE(docs.CloseDocument(edited));
    // The question uses the outline's title; Cancel keeps the document open, and Yes saves it
    // before closing.
    EXPECT_EQ(recorder.Texts().back(), "Save changes to Close me?");
    recorder.AnswerMessage(EAnswer::Yes);
    EXPECT_TRUE(docs.CloseDocument(edited));
    EXPECT_TRUE(docs.GetDocuments().empty());
    EXPECT_EQ(ReadBack(dir / "Close me.kvo").second, "more");
}

TEST_F(OutlineDocTest, ClosingAnUnmodifiedOutlineKeepsHeaderSettingsAndTheFileTime) {
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Headers");
    Type(*doc, "item");
    ASSERT_TRUE(doc->Save());
    const std::string path = doc->GetPathName();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    doc->GetOutline().SetNumberingDivider('-');
    // A header setting does not mark the document modified.
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(docs.CloseDocument(doc));
    EXPECT_TRUE(recorder.Messages().empty());

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The file time is unchanged, yet the reopened outline has the new divider, so the header was
    // written in place when the document closed.
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    COutlineDoc* again = docs.OpenDocumentFile(path);
    ASSERT_NE(again, nullptr);
    // One divider character fills both bytes: '-' gives ('-' << 8) | '-'.
    EXPECT_EQ(again->GetOutline().GetDatabase()->getNumberingDivider(), ('-' << 8) | '-');
    EXPECT_EQ(ReadBack(path).second, "item");

    // A header save that fails is reported; the file stays as it was.
    again->GetOutline().SetNumberingDivider('.');
    {
        kv_test::FaultyFileSystem full;
        full.writeFailAt = 1;
        kv_test::ScopedFileSystem scoped(full);
        EXPECT_FALSE(again->SaveHeadersOnly());
    }
    // The failed header write is reported once, and the item's text survives.
    EXPECT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(ReadBack(path).second, "item");
}

TEST_F(OutlineDocTest, TheFilingCabinetSavesWithoutQuestionsAndAConflictNeverBecomesModified) {
    COutlineDoc* cabinet = docs.NewDocument();
    cabinet->SetOutlineTitle("Folder");
    ASSERT_TRUE(cabinet->Save());
    cabinet->SetFilingCabinet(true);
    // Once the document is the filing cabinet, its retitle no longer renames the file, and closing
    // saves it without a question.
    cabinet->SetOutlineTitle("Filing Cabinet"); // no rename for it
    Type(*cabinet, "kept");
    ASSERT_TRUE(docs.CloseDocument(cabinet));
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"Folder.kvo"});
    EXPECT_EQ(ReadBack(dir / "Folder.kvo").second, "kept");

    COutlineDoc* conflict = docs.OpenDocumentFile(dir / "Folder.kvo");
    conflict->SetReadOnly(true);
    Type(*conflict, "on screen only ");
    // In a read-only document, typing does not mark it modified, so closing discards the on-screen
    // text without asking.
    EXPECT_FALSE(conflict->IsModified());
    ASSERT_TRUE(docs.CloseDocument(conflict));
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(ReadBack(dir / "Folder.kvo").second, "kept");
}

TEST_F(OutlineDocTest, SaveAsTakesTheChosenNameAsTitleAndTemplatesByExtension) {
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Form");
    Type(*doc, "field");
    recorder.AnswerFile(std::nullopt);
    EXPECT_FALSE(doc->SaveAs());
    // A cancelled Save As proposes the title as the file name, returns false and leaves the
    // document modified.
    EXPECT_EQ(recorder.FileRequests().back().fileName, "Form");
    EXPECT_TRUE(doc->IsModified());

    recorder.AnswerFile(dir / "Weekly.KVT");
    ASSERT_TRUE(doc->SaveAs());
    // The upper-case .KVT extension still makes a template, and the title becomes the chosen name
    // without its extension.
    EXPECT_TRUE(doc->IsTemplate());
    EXPECT_EQ(doc->GetOutlineTitle(), "Weekly");
    EXPECT_EQ(ReadBack(dir / "Weekly.KVT"),
              (std::pair<std::string, std::string>{"Weekly", "field"}));

    // Expected true only when the path ends in "vt" after a final extension: "/x.kvt/d" has it in
    // a folder and a bare "kvt" has no extension, so both are false, whatever the case of the
    // letters.
    for (const char* path : {"a.kvt", "/x/b.Kvt", "c.kvo", "/x.kvt/d", "kvt"})
        EXPECT_EQ(COutlineDoc::IsTemplatePath(path),
                  std::string(path).find("vt") == std::string(path).size() - 2 &&
                      std::string(path) != "kvt")
            << path;
}

TEST_F(OutlineDocTest, CloseAllAsksSavesAndRecordsTheOpenFilesFrontFirst) {
    TempDir config;
    kv_test::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    kv_gen::CAppRegistry settings;
    settings.SetRegistryKey("Orrin Vale", "Kelvora");
    for (const char* title : {"A", "B"}) {
        COutlineDoc* doc = docs.NewDocument();
        doc->SetOutlineTitle(title);
        ASSERT_TRUE(doc->Save());
    }
    COutlineDoc* cabinet = docs.NewDocument();
    cabinet->MakeFilingCabinet(dir / "Folder.kvo");
    Type(*cabinet, "aside");
    // Sending the cabinet to the back leaves B in front of A.
    docs.SendToBack(cabinet);
    Type(*docs.FindByPath(dir / "B.kvo"), "edited");

    // Cancel at the question: nothing closes, nothing is recorded.
    recorder.AnswerMessage(EAnswer::Cancel);
    // On Cancel, CloseAll returns false, closes none of the three documents and writes no Amount.
    EXPECT_FALSE(docs.CloseAll(settings));
    EXPECT_EQ(docs.GetDocuments().size(), 3u);
    long amount = -1;
    ASSERT_NE(settings.OpenSection("Open Files"), 0);
    EXPECT_EQ(settings.ReadInt("Amount", amount), 0);
    settings.CloseSection();

    recorder.AnswerMessage(EAnswer::Yes);
    ASSERT_TRUE(docs.CloseAll(settings));
    // Only B asks, once per CloseAll; the cabinet saves unasked and is left out of the recorded
    // list, which keeps B before A.
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"Save changes to B?", "Save changes to B?"}));
    EXPECT_TRUE(docs.GetDocuments().empty());
    EXPECT_EQ(ReadBack(dir / "B.kvo").second, "edited");
    EXPECT_EQ(ReadBack(dir / "Folder.kvo").second, "aside");

    COutlineDocTemplate next(dir.Path());
    EXPECT_TRUE(next.RestoreOpenFiles(settings));
    EXPECT_EQ(next.GetOpenFiles(), (std::vector<std::string>{dir / "B.kvo", dir / "A.kvo"}));
}

TEST_F(OutlineDocTest, SaveAllSilentlySavesWhatItCanAndKeepsTheRestModified) {
    COutlineDoc* named = docs.NewDocument();
    named->SetOutlineTitle("Named");
    Type(*named, "one");
    COutlineDoc* untitled = docs.NewDocument();
    Type(*untitled, "two");
    COutlineDoc* clean = docs.NewDocument();
    clean->SetOutlineTitle("Clean");
    ASSERT_TRUE(clean->Save());
    COutlineDocTemplate nowhere("");
    COutlineDoc* lost = nowhere.NewDocument();
    Type(*lost, "three");

    // The named outline gets Named.kvo, the untitled one Untitled.kvo, and the clean one needs no
    // write. The second template has no folder, so its outline stays modified and that call
    // returns false, silently in both cases.
    EXPECT_TRUE(docs.SaveAllSilently());
    EXPECT_EQ(Files(), (std::vector<std::string>{"Clean.kvo", "Named.kvo", "Untitled.kvo"}));
    EXPECT_FALSE(named->IsModified());
    EXPECT_FALSE(untitled->IsModified());
    EXPECT_FALSE(nowhere.SaveAllSilently());
    EXPECT_TRUE(lost->IsModified());
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(OutlineDocTest, TitlesAreWindows1252AndFileNamesUtf8) {
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Caf\xE9 \x80"); // e acute, euro sign
    ASSERT_TRUE(doc->Save());
    // The title is stored as Windows-1252 bytes, and the file name and the close question show the
    // same characters encoded as UTF-8.
    EXPECT_EQ(doc->GetPathName(), dir / "Caf\xC3\xA9 \xE2\x82\xAC.kvo");
    EXPECT_EQ(ReadBack(doc->GetPathName()).first, "Caf\xE9 \x80");
    Type(*doc, "x");
    recorder.AnswerMessage(EAnswer::Cancel);
    EXPECT_FALSE(docs.CloseDocument(doc));
    EXPECT_EQ(recorder.Texts().back(), "Save changes to Caf\xC3\xA9 \xE2\x82\xAC?");

    recorder.AnswerFile(dir / "Cr\xC3\xA8me.kvo");
    ASSERT_TRUE(doc->SaveAs());
    // Save As turns a UTF-8 file name back into a Windows-1252 title and proposes the current name
    // in UTF-8.
    EXPECT_EQ(doc->GetOutlineTitle(), "Cr\xE8me");
    EXPECT_EQ(recorder.FileRequests().back().fileName, "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(OutlineDocTest, ANameThatExistsAsksTheDesignedQuestionBeforeItIsReplaced) {
    // Numbering skips names that files hold; a link whose file is gone
    // still holds its name, and only the user may replace it.
    fs::create_symlink(dir / "gone.kvo", dir / "Winter.kvo");
    COutlineDoc* doc = docs.NewDocument();
    doc->SetOutlineTitle("Winter");
    Type(*doc, "snow");
    recorder.AnswerMessage(EAnswer::No);
    EXPECT_FALSE(doc->Save());
    // The question is built with the full path; answering No fails the save, gives the document no
    // path and leaves the link in place.
    EXPECT_EQ(recorder.Texts(),
              std::vector<std::string>{"The file name " + dir / "Winter.kvo" +
                                       " already exists. Overwrite the existing file?"});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_TRUE(fs::is_symlink(dir / "Winter.kvo"));

    recorder.AnswerMessage(EAnswer::Yes);
    ASSERT_TRUE(doc->Save());
    // With Yes, the document takes Winter.kvo itself rather than a numbered name, and every
    // scripted answer has been used.
    EXPECT_EQ(doc->GetPathName(), dir / "Winter.kvo");
    EXPECT_EQ(ReadBack(dir / "Winter.kvo"),
              (std::pair<std::string, std::string>{"Winter", "snow"}));
    EXPECT_TRUE(recorder.AllAnswered());
}

} // namespace
