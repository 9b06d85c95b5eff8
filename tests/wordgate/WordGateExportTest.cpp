// The engine's calls into the word processor, in order and with their
// arguments, for each export mode, through the recording fake.
#include "OutlineFixture.h"
#include "RecordingWord.h"

#include "wordgate/WordGate.h"

#include "kv_fileio/OutlineRecord.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace wordgate_test {
namespace {

using ::testing::_;
using ::testing::ElementsAreArray;
using ::testing::Invoke;
using ::testing::Return;
using Log = std::vector<std::string>;

// What adding a paragraph costs when the document held `before` paragraphs.
Log Added(long before) {
    // The engine adds a paragraph, reads the count again and fetches the paragraph at that count
    // before resetting it, so the fetched index is before + 1: Added(3) expects
    // Paragraphs.Item(4).
    return {"Paragraphs.Add", "Paragraphs.Count",
            "Paragraphs.Item(" + std::to_string(before + 1) + ")", "Paragraph.Reset"};
}

// Joins transcripts so an expected log can be built from pieces; `a` is taken by value and
// returned with `b` appended.
Log operator+(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Outline mode makes a paragraph a heading in three calls: the outline level, a lookup of the
// style named "Heading n", then that style on the range. Heading(2) gives OutlineLevel=2,
// Styles.Item(Heading 2), Range.Style=Heading 2. In the transcripts the title and level 0 both get
// Heading(1), so item levels are shifted up by one.
Log Heading(int level) {
    const std::string n = std::to_string(level);
    return {"Paragraph.OutlineLevel=" + n, "Styles.Item(Heading " + n + ")",
            "Range.Style=Heading " + n};
}

// Bullet mode: the outline level, the default bullet, then one ListIndent per list level. Below,
// an item of level L gets Bullet(L + 1, min(L, 8)): level 1 gives Bullet(2, 1), level 9 gives
// Bullet(10, 8).
Log Bullet(int outlineLevel, int listIndents) {
    Log log = {"Paragraph.OutlineLevel=" + std::to_string(outlineLevel),
               "ListFormat.ApplyBulletDefault"};
    for (int i = 0; i < listIndents; ++i)
        log.push_back("ListFormat.ListIndent");
    return log;
}

class WordGateExportTest : public ::testing::Test {
protected:
    // The outline of every transcript below: a title and items at levels 0,
    // 1 (with a note, CR LF inside), 8 and 9 (indents set on the records, as
    // a file may hold them).
    void SetUp() override {
        db = MakeOutline(dir, "Trip",
                         {Item(0, "Pack", "list\r\nfirst"), Item(1, "Tent\r\npoles"),
                          Item(2, "Eight"), Item(3, "Nine")});
        db->getOutlineRecord(2)->SetIndent(8);
        db->getOutlineRecord(3)->SetIndent(9);
        // The task only points at the database, so db must outlive every export the test runs.
        task.database = db.get();
        task.title = "Trip";
        task.fileName = "out.docx";
    }

    // A fresh engine over the recording factory runs one export with this fake as report window.
    // ExportWordDoc answers 1 for a task it took, even one that fails later, as the error tests
    // below show; only a refused task gets 0.
    Log Run(CRecordingWord& word) {
        wordgate::CWordGate engine(word.Factory());
        EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
        return word.log;
    }

    kv_test::TempDir dir;
    std::unique_ptr<kv_gen::COutlineDB> db;
    TExportTask task;
};

// Traced: Report 5 carries the item count (4); the title goes into the document's first paragraph;
// each Report 2 n comes before item n is written; a note follows its item in a paragraph of
// outline level 10, CR LF turned into a vertical tab. Activation, the view type, saving without
// replace and showing Word come after the last item.
TEST_F(WordGateExportTest, OutlineModeWithNotes) {
    task.outlineMode = 1;
    task.exportNotes = 1;
    CRecordingWord word;
    const Log expected =
        Log{"Report 3",           "CreateApplication",   "Application.Version", "Report 5 4",
            "Documents.Add",      "Document.Title=Trip", "Paragraphs.Count",    "Paragraphs.Count",
            "Paragraphs.Item(1)", "Paragraph.Reset",     "Range.Text=Trip"} +
        Heading(1) + Log{"Report 2 1"} + Added(1) + Log{"Range.Text=Pack"} + Heading(1) + Added(2) +
        Log{"Range.Text=list\vfirst", "Paragraph.OutlineLevel=10", "Report 2 2"} + Added(3) +
        Log{"Range.Text=Tent\vpoles"} + Heading(2) + Log{"Report 2 3"} + Added(4) +
        Log{"Range.Text=Eight"} + Heading(9) + Log{"Report 2 4"} + Added(5) +
        // Nine heading levels: the deepest item level is body text.
        Log{"Range.Text=Nine",       "Document.Activate",
            "View.Type=2",           "Document.SaveAs(out.docx,0)",
            "Application.Visible=1", "Report 0"};
    EXPECT_THAT(Run(word), ElementsAreArray(expected));
}

// Here the view is set right after the document is added, the title is plain text with no style,
// and a note gets no outline level of its own.
TEST_F(WordGateExportTest, BulletModeWithNotes) {
    task.outlineMode = 0;
    task.exportNotes = 1;
    CRecordingWord word;
    const Log expected =
        Log{"Report 3",         "CreateApplication", "Application.Version", "Report 5 4",
            "Documents.Add",    "Document.Activate", "View.Type=1",         "Document.Title=Trip",
            "Paragraphs.Count", "Paragraphs.Count",  "Paragraphs.Item(1)",  "Paragraph.Reset",
            "Range.Text=Trip",  "Report 2 1"} +
        Added(1) + Log{"Range.Text=Pack"} + Bullet(1, 0) + Added(2) +
        Log{"Range.Text=list\vfirst", "Report 2 2"} + Added(3) + Log{"Range.Text=Tent\vpoles"} +
        Bullet(2, 1) + Log{"Report 2 3"} + Added(4) + Log{"Range.Text=Eight"} + Bullet(9, 8) +
        // Level 9 goes to the deepest list level too, not back to the top.
        Log{"Report 2 4"} + Added(5) + Log{"Range.Text=Nine"} + Bullet(10, 8) +
        Log{"Document.SaveAs(out.docx,0)", "Application.Visible=1", "Report 0"};
    EXPECT_THAT(Run(word), ElementsAreArray(expected));
}

TEST_F(WordGateExportTest, WithoutNotesOrTitleNoNoteParagraphs) {
    task.exportNotes = 0;
    task.title = "";
    // Both modes get the same checks and a failure names the mode. Without notes exactly one
    // paragraph is added per item, and an empty title sets no document title.
    for (int mode : {0, 1}) {
        task.outlineMode = mode;
        CRecordingWord word;
        const Log log = Run(word);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Paragraphs.Add"), 4) << mode;
        EXPECT_EQ(std::find(log.begin(), log.end(), "Range.Text=list\vfirst"), log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "Document.Title=Trip"), log.end());
        // The first item goes into a paragraph of its own after the
        // document's first.
        EXPECT_NE(std::find(log.begin(), log.end(), "Paragraphs.Item(2)"), log.end());
    }
}

TEST_F(WordGateExportTest, DocumentWithoutParagraphGetsOneForTheTitle) {
    CRecordingWord word("16.0", 0);
    const Log log = Run(word);
    // Entries 0 to 4 are the start report, creation, the version read, the count report and
    // Documents.Add; with no paragraph the engine adds one between its two count reads and writes
    // the title into it.
    const Log start(log.begin() + 5, log.begin() + 11);
    EXPECT_THAT(start,
                ElementsAreArray({"Document.Title=Trip", "Paragraphs.Count", "Paragraphs.Add",
                                  "Paragraphs.Count", "Paragraphs.Item(1)", "Paragraph.Reset"}));
}

TEST_F(WordGateExportTest, OldWordGetsOutlineLevelsWithoutStyles) {
    // Version 8.0 gets no style lookups at all, yet the level 8 item still gets outline level 9
    // and the task finishes.
    CRecordingWord word("8.0");
    const Log log = Run(word);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.starts_with("Styles."); }),
              0);
    EXPECT_NE(std::find(log.begin(), log.end(), "Paragraph.OutlineLevel=9"), log.end());
    EXPECT_EQ(log.back(), "Report 0");
}

TEST_F(WordGateExportTest, StyleThatFailsStopsStylesForTheRestOfTheTask) {
    CRecordingWord word;
    int lookups = 0;
    // Every lookup throws; lookups stays 1, so after the first failure the engine asks for no more
    // styles. OutlineLevel=1 appears twice, for the title and Pack, and no error report is sent.
    EXPECT_CALL(word.styles, Item(_)).WillRepeatedly(Invoke([&](const std::string&) -> CWordStyle& {
        ++lookups;
        throw CWordError("no such style");
    }));
    const Log log = Run(word);
    EXPECT_EQ(lookups, 1);
    // Outline levels go on; the export succeeds.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Paragraph.OutlineLevel=1"), 2);
    EXPECT_NE(std::find(log.begin(), log.end(), "Document.SaveAs(out.docx,0)"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Report 1"), log.end());
}

TEST_F(WordGateExportTest, BulletsWithoutListFormatIndentTheParagraph) {
    task.outlineMode = 0;
    CRecordingWord word;
    // With no list format the engine indents the paragraph instead, once per list level: Pack
    // none, Tent 1, Eight 8, Nine 8 (level 9 capped), 17 in all.
    ON_CALL(word.range, ListFormat()).WillByDefault(Return(nullptr));
    const Log log = Run(word);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Paragraph.Indent"), 1 + 8 + 8);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ListFormat.ApplyBulletDefault"), 0);
}

TEST_F(WordGateExportTest, DeletedAndDamagedRecords) {
    // Ids of records in the deleted list are left out and not counted; a
    // level beyond 9 is taken as 9.
    for (uint32_t i = 0; i < 4; ++i)
        db->getOutlineRecord(i)->SetId(100 + i);
    // 101 is Tent's id, so Tent is dropped and the count report says 3.
    db->AddDeletedId(101);
    // Indent 200 on Nine comes out as level 9, Bullet(10, 8), so OutlineLevel=10 appears once.
    db->getOutlineRecord(3)->SetIndent(200);
    task.outlineMode = 0;
    CRecordingWord word;
    const Log log = Run(word);
    EXPECT_NE(std::find(log.begin(), log.end(), "Report 5 3"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Range.Text=Tent\vpoles"), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Paragraph.OutlineLevel=10"), 1);
}

TEST_F(WordGateExportTest, AllItemsDeletedExportsOnlyTheTitle) {
    // With all four ids deleted the count is 0, no paragraph is added, and the title alone goes
    // into the first paragraph and is saved.
    for (uint32_t i = 0; i < 4; ++i) {
        db->getOutlineRecord(i)->SetId(7 + i);
        db->AddDeletedId(7 + i);
    }
    CRecordingWord word;
    const Log log = Run(word);
    EXPECT_NE(std::find(log.begin(), log.end(), "Report 5 0"), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Paragraphs.Add"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "Range.Text=Trip"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Document.SaveAs(out.docx,0)"), log.end());
}

TEST_F(WordGateExportTest, CancelDuringAnItemClosesWithoutSavingAndQuits) {
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // A stop during report 2 lets Tent finish, its heading style being its last call; the document
    // is then closed without saving, Word quits, and the stop flag is clear again once the task
    // ends.
    word.onReport = [&](int state, int* n) {
        if (state == kStateProgress && *n == 2)
            engine.StopTask();
    };
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    // The item being reported is finished; no later one starts, nothing is saved.
    EXPECT_THAT(Log(word.log.end() - 4, word.log.end()),
                ElementsAreArray({"Range.Style=Heading 2", "Document.Close(0)", "Application.Quit",
                                  "Report 0"}));
    EXPECT_EQ(std::find(word.log.begin(), word.log.end(), "Document.SaveAs(out.docx,0)"),
              word.log.end());
    EXPECT_EQ(std::find(word.log.begin(), word.log.end(), "Report 2 3"), word.log.end());
    EXPECT_FALSE(engine.GetStopCurrentTask());
}

TEST_F(WordGateExportTest, CancelBeforeTheCountQuitsBeforeAnyDocument) {
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // A stop in the start report takes effect only after Word is created, its version read and the
    // count reported; Word then quits before any document is added.
    word.onReport = [&](int state, int*) {
        if (state == kStateStarting)
            engine.StopTask();
    };
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    EXPECT_THAT(word.log, ElementsAreArray({"Report 3", "CreateApplication", "Application.Version",
                                            "Report 5 4", "Application.Quit", "Report 0"}));
}

TEST_F(WordGateExportTest, CancelArrivesThroughPumpedEvents) {
    // The dialog's Cancel is an event handled while the engine pumps before
    // a report.
    int argc = 1;
    char name[] = "wordgate_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // Queued during report 1, the stop runs at the next pump; report 2 is still sent and Tent
    // finished, item 3 never starts, and the document is closed.
    word.onReport = [&](int state, int* n) {
        if (state == kStateProgress && *n == 1)
            QMetaObject::invokeMethod(
                &application, [&] { engine.StopTask(); }, Qt::QueuedConnection);
    };
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    EXPECT_NE(std::find(word.log.begin(), word.log.end(), "Report 2 2"), word.log.end());
    EXPECT_EQ(std::find(word.log.begin(), word.log.end(), "Report 2 3"), word.log.end());
    EXPECT_NE(std::find(word.log.begin(), word.log.end(), "Document.Close(0)"), word.log.end());
}

TEST_F(WordGateExportTest, SecondTaskIsRefusedWhileOneRuns) {
    CRecordingWord word;
    CRecordingWord other;
    // Only `word`'s factory makes Word, so the refused call leaves `other` without any report;
    // refused holds the answer of the last attempt, made at each progress report.
    wordgate::CWordGate engine(word.Factory());
    TExportTask second = task;
    second.fileName = "second.docx";
    int refused = -1;
    word.onReport = [&](int state, int*) {
        if (state == kStateProgress)
            refused = engine.ExportWordDoc(&other, &second);
    };
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(other.log.empty());
    // The first task ran to its end with its own fields.
    EXPECT_NE(std::find(word.log.begin(), word.log.end(), "Document.SaveAs(out.docx,0)"),
              word.log.end());
    EXPECT_EQ(word.log.back(), "Report 0");
    // Once it is over, the next one runs.
    word.onReport = nullptr;
    // This run still creates Word through `word`'s factory, but its reports go to `other`.
    EXPECT_EQ(engine.ExportWordDoc(&other, &second), 1);
    EXPECT_EQ(other.log.back(), "Report 0");
}

TEST_F(WordGateExportTest, CancelAfterTheLastReportDoesNotStopTheNextTask) {
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // A stop asked for in the finished report must not carry over: the log is cleared and the
    // second run has to reach SaveAs.
    word.onReport = [&](int state, int*) {
        if (state == kStateFinished)
            engine.StopTask();
    };
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    word.onReport = nullptr;
    word.log.clear();
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    EXPECT_NE(std::find(word.log.begin(), word.log.end(), "Document.SaveAs(out.docx,0)"),
              word.log.end());
}

TEST_F(WordGateExportTest, StartFailureReportsItsTextCut) {
    CRecordingWord word;
    // A factory that throws: no Word call is logged, the start report is followed by an error and
    // a finish report, and the 3000-character message is kept as its first 1024 characters.
    wordgate::CWordGate engine(
        [&]() -> std::unique_ptr<CWordApplication> { throw CWordError(std::string(3000, 'x')); });
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    EXPECT_THAT(word.log, ElementsAreArray({"Report 3", "Report 1", "Report 0"}));
    EXPECT_EQ(std::string(engine.GetLastErr()), std::string(1024, 'x'));
}

TEST_F(WordGateExportTest, AutomationErrorFailsTheTaskAndKeepsWordRunning) {
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // The catch-all lets every other text through; the later, more specific expectation wins for
    // Tent's text and throws. Its message becomes the last error, Word is not quit, and item 3 is
    // never reported.
    EXPECT_CALL(word.range, SetText(_)).Times(::testing::AnyNumber());
    EXPECT_CALL(word.range, SetText(std::string_view("Tent\vpoles")))
        .WillOnce(Invoke([](std::string_view) { throw CWordError("Command failed"); }));
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 1);
    EXPECT_EQ(std::string(engine.GetLastErr()), "Command failed");
    EXPECT_THAT(Log(word.log.end() - 2, word.log.end()),
                ElementsAreArray({"Report 1", "Report 0"}));
    EXPECT_EQ(std::find(word.log.begin(), word.log.end(), "Application.Quit"), word.log.end());
    EXPECT_EQ(std::find(word.log.begin(), word.log.end(), "Report 2 3"), word.log.end());
}

TEST_F(WordGateExportTest, NoReportWindowStillExports) {
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // With no report window given yet, ReportState answers -1; the export then runs without any
    // report and still saves.
    EXPECT_EQ(engine.ReportState(kStateProgress, nullptr), -1);
    EXPECT_EQ(engine.ExportWordDoc(nullptr, &task), 1);
    EXPECT_EQ(std::count_if(word.log.begin(), word.log.end(),
                            [](const std::string& s) { return s.starts_with("Report"); }),
              0);
    EXPECT_NE(std::find(word.log.begin(), word.log.end(), "Document.SaveAs(out.docx,0)"),
              word.log.end());
}

TEST_F(WordGateExportTest, StoppedEngineRefusesTasks) {
    CRecordingWord word;
    wordgate::CWordGate engine(word.Factory());
    // StopWorkingThread gives 0 before a start and 1 after one; the stopped engine refuses a task
    // with 0 and touches nothing, and a null message clears the last error.
    EXPECT_EQ(engine.StopWorkingThread(), 0);
    EXPECT_TRUE(engine.StartWorkingThread());
    EXPECT_EQ(engine.StopWorkingThread(), 1);
    EXPECT_EQ(engine.ExportWordDoc(&word, &task), 0);
    EXPECT_TRUE(word.log.empty());
    engine.SetLastErrMsg(nullptr);
    EXPECT_EQ(std::string(engine.GetLastErr()), "");
}

} // namespace
} // namespace wordgate_test
