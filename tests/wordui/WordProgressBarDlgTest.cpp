// The progress dialog of Word import and export, offscreen: the texts it
// shows, how it ends, and that it does not close while a task runs.
#include "WordProgressBarDlg.h"

#include "OutlineFile.h"
#include "TempDir.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kFixture = std::string(KV_TEST_DATA_DIR) + "/wordgate/import/libreoffice.docx";

// Records every text shown and every error; `onReport` runs after each report.
class CTestDlg : public CWordProgressBarDlg {
public:
    using CWordProgressBarDlg::CWordProgressBarDlg;
    // The base handles the report first, so Text() already shows what this report set; the text is
    // recorded and onReport run after it, and the base's answer is passed on.
    int OnWordGateState(int state, int* parameter) override {
        const int answer = CWordProgressBarDlg::OnWordGateState(state, parameter);
        texts.push_back(Text().toStdString());
        if (onReport)
            onReport(state);
        return answer;
    }
    std::vector<std::string> texts;
    std::vector<std::string> errors;
    std::function<void(int)> onReport;

protected:
    // Errors are kept instead of shown, so a failure opens no box in the test.
    void ShowError(const QString& text) override { errors.push_back(text.toStdString()); }
};

// db is declared before task, so it exists when the constructor points the task at it; the outline
// starts empty.
struct TImport {
    kv_gen::COutlineDB db;
    wordgate::TImportTask task;
    explicit TImport(const std::string& file) {
        db.InitNewOutline();
        task.database = &db;
        task.fileName = file;
    }
};

TEST(WordProgressBarDlgTest, ImportShowsItsStepsAndEndsAccepted) {
    wordgate::CWordGate engine;
    TImport import(kFixture);
    CTestDlg dlg(engine);
    dlg.SetImport(&import.task);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Word Import/Export"));
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_THAT(dlg.texts, ElementsAre("Initializing the Word Import Engine",
                                       "Loading MS Word document...", "", "Step 0 of 5",
                                       "Step 1 of 5", "Step 2 of 5", "Step 3 of 5", "Step 4 of 5",
                                       "Ready"));
    // The fixture document gives four records.
    EXPECT_EQ(import.db.GetRecordset()->getSize(), 4u);
}

TEST(WordProgressBarDlgTest, ExportUsesItsOwnStartText) {
    kv_test::TempDir dir;
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    kvtool::WriteNewOutline(dir / "in.kvo", "T", {});
    auto db = kvtool::LoadOutline(dir / "in.kvo");
    wordgate::TExportTask task;
    task.database = db.get();
    task.fileName = dir / "out.docx";
    wordgate::CWordGate engine;
    CTestDlg dlg(engine);
    dlg.SetExport(&task);
    // An outline with no items still exports, and the file is written where the task says.
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.texts.front(), "Initializing the Word Export Engine");
    EXPECT_TRUE(dir.Exists("out.docx"));
}

TEST(WordProgressBarDlgTest, FailureShowsTheErrorAndEndsRejected) {
    wordgate::CWordGate engine;
    TImport import("/nonexistent/x.docx");
    CTestDlg dlg(engine);
    dlg.SetImport(&import.task);
    // A missing file ends the dialog rejected, with Error among the texts and one shown error
    // naming the file.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_THAT(dlg.texts, Contains("Error"));
    ASSERT_EQ(dlg.errors.size(), 1u);
    EXPECT_THAT(dlg.errors[0], HasSubstr("x.docx"));
}

TEST(WordProgressBarDlgTest, DoesNotCloseWhileTheTaskRunsAndCancelStopsIt) {
    wordgate::CWordGate engine;
    TImport import(kFixture);
    CTestDlg dlg(engine);
    dlg.SetImport(&import.task);
    bool stillShownAfterClose = false;
    dlg.onReport = [&](int state) {
        // At step 1 a close and a reject are tried, and the dialog must stay shown while the task
        // runs. The run still ends rejected and cancelled with nothing imported, and a new dialog
        // on the same engine then imports all four records.
        if (state == wordgate::kStateProgress && dlg.texts.back() == "Step 1 of 5") {
            dlg.close();
            dlg.reject();
            stillShownAfterClose = dlg.isVisible() && dlg.TaskRunning();
        }
    };
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(stillShownAfterClose);
    EXPECT_TRUE(dlg.Cancelled());
    EXPECT_EQ(import.db.GetRecordset()->getSize(), 0u);
    // The stop request ended with the task: the next one runs whole.
    TImport again(kFixture);
    CTestDlg next(engine);
    next.SetImport(&again.task);
    EXPECT_EQ(next.exec(), QDialog::Accepted);
    EXPECT_EQ(again.db.GetRecordset()->getSize(), 4u);
}

TEST(WordProgressBarDlgTest, UnknownReportAndNoTask) {
    wordgate::CWordGate engine;
    CTestDlg dlg(engine);
    // An unknown state number only changes the text; a dialog given no task ends rejected.
    dlg.OnWordGateState(42, nullptr);
    EXPECT_EQ(dlg.Text(), QStringLiteral("Unknown command is received"));
    CTestDlg empty(engine);
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be set before QApplication is created, and QApplication must exist before
    // any dialog.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
