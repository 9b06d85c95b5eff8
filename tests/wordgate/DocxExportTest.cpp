// Export to real .docx packages: the XML of each part, the characters that
// need care, well-formedness, and what a failure or a cancel leaves on disk.
#include "OutlineFixture.h"
#include "ZipParts.h"

#include "FaultyFileSystem.h"

#include "wordgate/WordGate.h"

#include "kv_fileio/OutlineRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace wordgate_test {
namespace {

using namespace wordgate;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Golden files live under KV_TEST_DATA_DIR, which the build defines.
const std::string kGoldenDir = std::string(KV_TEST_DATA_DIR) + "/wordgate/";

// Collects the reports of one task.
class CReports : public CWordGateReportWindow {
public:
    // Records every state in order, then hands the state and its parameter to onReport when one is
    // set; it always answers 0.
    int OnWordGateState(int state, int* parameter) override {
        states.push_back(state);
        if (onReport)
            onReport(state, parameter);
        return 0;
    }
    bool Failed() const {
        // Counts a failure when kStateFailed appears anywhere among the states, not only as the
        // last one.
        return std::find(states.begin(), states.end(), kStateFailed) != states.end();
    }
    std::vector<int> states;
    std::function<void(int, int*)> onReport;
};

class DocxExportTest : public ::testing::Test {
protected:
    // Exports `db` to out.docx; the reports, and the engine's last error.
    CReports Export(const kv_gen::COutlineDB& outline, bool outlineMode, bool notes,
                    std::function<void(CWordGate&, int, int*)> onReport = nullptr) {
        TExportTask task;
        task.outlineMode = outlineMode ? 1 : 0;
        task.exportNotes = notes ? 1 : 0;
        task.database = &outline;
        task.title = outline.GetOutlineTitle();
        task.fileName = target;
        task.replaceExisting = replace;
        // ExportWordDoc is expected to return 1 even when the export fails or is cancelled,
        // because the failure shows up only in the reports and in GetLastErr.
        CWordGate engine;
        CReports reports;
        if (onReport)
            reports.onReport = [&](int state, int* n) { onReport(engine, state, n); };
        EXPECT_EQ(engine.ExportWordDoc(&reports, &task), 1);
        lastError = engine.GetLastErr();
        return reports;
    }

    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        // Sorted, so ElementsAre checks do not depend on the order in which the folder lists its
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The small outline of the golden files: a title with XML specials,
    // items at levels 0 to 2 with a note, a tab and a line break, and two
    // items at levels 8 and 9.
    std::unique_ptr<kv_gen::COutlineDB> SmallOutline() {
        // MakeOutline leaves in.kvo in dir, and that is why every folder check below expects
        // in.kvo.
        auto db = MakeOutline(dir, "Trip & <Co>",
                              {Item(0, "Pack", "list\r\nfirst"), Item(1, "Tent\r\npoles"),
                               Item(2, "Stakes\tx8"), Item(3, "Eight"), Item(4, "Nine")});
        // Items 3 and 4 are made at levels 3 and 4, then moved to levels 8 and 9.
        db->getOutlineRecord(3)->SetIndent(8);
        db->getOutlineRecord(4)->SetIndent(9);
        return db;
    }

    kv_test::TempDir dir;
    // Declared after dir, so dir already exists when this path is built from it.
    std::string target = dir / "out.docx";
    // Copied into task.replaceExisting by Export; false means an existing target must not be
    // overwritten.
    bool replace = false;
    std::string lastError;
};

// Compares a part with its golden file; KV_UPDATE_GOLDEN=1 rewrites the file.
void ExpectGolden(const std::string& actual, const std::string& goldenName) {
    const std::string path = kGoldenDir + goldenName;
    // Any value of KV_UPDATE_GOLDEN, even 0, rewrites the golden file and skips the comparison.
    if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    // The ASSERT returns only from this helper, so the test goes on to its other checks.
    ASSERT_FALSE(golden.empty()) << "missing golden file " << path;
    EXPECT_EQ(actual, golden) << "differs from " << path;
}

TEST_F(DocxExportTest, GoldenPartsOfASmallOutlineInBothModes) {
    auto db = SmallOutline();
    struct TMode {
        bool outline;
        const char* golden;
        const char* view;
    };
    for (const TMode& mode : {TMode{true, "outline-document.xml", "outline"},
                              TMode{false, "bullets-document.xml", "normal"}}) {
        SCOPED_TRACE(mode.golden);
        // The target is removed before each mode, so the second export does not meet the first
        // one's file while replace is false.
        std::filesystem::remove(target);
        CReports reports = Export(*db, mode.outline, true);
        EXPECT_THAT(reports.states, ElementsAre(3, 5, 2, 2, 2, 2, 2, 0));
        const auto parts = ReadZipParts(target);
        ExpectGolden(parts.at("word/document.xml"), mode.golden);
        ExpectGolden(parts.at("word/styles.xml"), "styles.xml");
        ExpectGolden(parts.at("word/numbering.xml"), "numbering.xml");
        // The view value is the only settings detail that differs between the two modes.
        EXPECT_THAT(parts.at("word/settings.xml"),
                    HasSubstr(std::string("<w:view w:val=\"") + mode.view + "\"/>"));
        // The title's &, < and > come out escaped.
        EXPECT_THAT(parts.at("docProps/core.xml"),
                    HasSubstr("<dc:title>Trip &amp; &lt;Co&gt;</dc:title>"));
    }
}

TEST_F(DocxExportTest, PackageHoldsEveryPartContentTypesFirst) {
    auto db = SmallOutline();
    Export(*db, true, false);
    int error = 0;
    zip_t* archive = zip_open(target.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    // Index 0 checks the archive order itself, because the list of names below is in byte order
    // and shows only which parts exist.
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "[Content_Types].xml");
    // zip_discard closes the archive without writing anything back.
    zip_discard(archive);
    const auto parts = ReadZipParts(target);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : parts)
        names.push_back(name);
    EXPECT_THAT(names, ElementsAre("[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                   "word/_rels/document.xml.rels", "word/document.xml",
                                   "word/numbering.xml", "word/settings.xml", "word/styles.xml"));
    EXPECT_THAT(parts.at("word/_rels/document.xml.rels"), HasSubstr("Target=\"numbering.xml\""));
}

// Item texts that need care on their way into XML, and what each must become.
struct TTextCase {
    std::string text;
    std::string xml;
};

std::string AllHighControls() {
    std::string text;
    // Makes the 32 bytes 0x80 to 0x9F, one of each.
    for (int c = 0x80; c <= 0x9F; ++c)
        text += static_cast<char>(c);
    return text;
}

// Each xml value must appear as a substring of document.xml; a bare \n also turns into <w:br/>,
// the > after ]] is escaped, and the apostrophe stays as it is.
const TTextCase kTextCases[] = {
    {"one\r\ntwo", "<w:t xml:space=\"preserve\">one</w:t>\n    <w:br/>\n    <w:t "
                   "xml:space=\"preserve\">two</w:t>"},
    {"tab\tstop", "<w:t xml:space=\"preserve\">tab</w:t>\n    <w:tab/>\n    <w:t "
                  "xml:space=\"preserve\">stop</w:t>"},
    {"lone\nfeed", "lone</w:t>\n    <w:br/>"},
    {"<&>]]>\"'", "<w:t xml:space=\"preserve\">&lt;&amp;&gt;]]&gt;&quot;'</w:t>"},
    {"  spaced  ", "<w:t xml:space=\"preserve\">  spaced  </w:t>"},
    // Controls XML cannot hold are dropped, the rest of the text kept.
    {"a\001b\007c\014d\037e", "<w:t xml:space=\"preserve\">abcde</w:t>"},
    // 0x80-0x9F: the Windows-1252 letters and signs, the five undefined
    // bytes as the C1 controls of the same value.
    {AllHighControls(),
     "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D"
     "\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D"
     "\u017E\u0178"},
    {"caf\xe9 \xa0\xff", "caf\u00E9 \u00A0\u00FF"},
};

TEST_F(DocxExportTest, TextsNeedingCare) {
    std::vector<kvtool::PlainItem> items;
    for (const TTextCase& c : kTextCases)
        items.push_back(Item(0, c.text));
    // The title loses its \x01 and has its 0x80 turned into U+20AC, which gives "Title €" in
    // core.xml.
    auto db = MakeOutline(dir, "T\x01itle \x80", items);
    Export(*db, true, false);
    const auto parts = ReadZipParts(target);
    const std::string& document = parts.at("word/document.xml");
    for (const TTextCase& c : kTextCases)
        EXPECT_THAT(document, HasSubstr(c.xml)) << ::testing::PrintToString(c.text);
    // None of these controls may appear raw; \r comes from the \r\n case.
    for (char control : {'\x01', '\x07', '\x0c', '\x1f', '\r', '\v'})
        EXPECT_EQ(document.find(control), std::string::npos) << int(control);
    EXPECT_THAT(parts.at("docProps/core.xml"), HasSubstr("<dc:title>Title \u20AC</dc:title>"));
}

// Runs xmllint on every part of the package; empty when all are well-formed.
std::string XmllintComplaints(const kv_test::TempDir& dir, const std::string& package) {
    // Writes each part to its own file in dir and runs xmllint on it with stderr merged into
    // stdout; a part with a nonzero exit status adds its name and output.
    std::string complaints;
    int n = 0;
    for (const auto& [name, bytes] : ReadZipParts(package)) {
        // Numbering starts again on every call, so a later call overwrites part0.xml and the files
        // after it.
        const std::string path = dir.Put("part" + std::to_string(n++) + ".xml", bytes);
        const std::string command = "xmllint --noout '" + path + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return "cannot run xmllint";
        std::string output;
        char buffer[256];
        // The loop stops when fread returns 0, at end of output or on error.
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        const int status = ::pclose(pipe);
        if (status != 0)
            complaints += name + ": " + (output.empty() ? "xmllint failed" : output);
    }
    return complaints;
}

TEST_F(DocxExportTest, EveryPartIsWellFormedXml) {
    std::vector<kvtool::PlainItem> items;
    for (const TTextCase& c : kTextCases)
        items.push_back(Item(0, c.text, c.text));
    auto db = MakeOutline(dir, "T\x02 <&>]]>", items);
    for (bool outline : {true, false}) {
        std::filesystem::remove(target);
        Export(*db, outline, true);
        EXPECT_EQ(XmllintComplaints(dir, target), "") << outline;
    }
}

TEST_F(DocxExportTest, OnlyTheTitleWhenEveryItemIsDeleted) {
    auto db = SmallOutline();
    for (uint32_t i = 0; i < 5; ++i) {
        // Each item gets id i+1, and that id is marked deleted, so the export skips every item.
        db->getOutlineRecord(i)->SetId(i + 1);
        db->AddDeletedId(i + 1);
    }
    Export(*db, false, true);
    const std::string document = ReadZipParts(target).at("word/document.xml");
    // find equal to rfind means at most one paragraph; two would give find less than rfind, and
    // HasSubstr below makes sure the one that remains is the title.
    EXPECT_EQ(document.find("<w:p>"), document.rfind("<w:p>")) << document;
    EXPECT_THAT(document, HasSubstr("Trip &amp; &lt;Co&gt;"));
    EXPECT_THAT(document, Not(HasSubstr("Pack")));
}

TEST_F(DocxExportTest, DiskErrorFailsTheExportAndLeavesNothing) {
    auto db = SmallOutline();
    struct TFault {
        const char* name;
        std::function<void(kv_test::FaultyFileSystem&)> set;
        const char* says;
        bool replacing; // over an older document, which must stay as it was
    };
    const TFault faults[] = {
        {"full disk", [](auto& fs) { fs.writeFailAt = 1; }, "diskFull", false},
        {"short writes, then full",
         [](auto& fs) {
             fs.maxWrite = 1000;
             fs.writeFailAt = 3;
         },
         "diskFull", false},
        {"flush", [](auto& fs) { fs.syncErrno = EIO; }, "write error", false},
        {"rename over the old one", [](auto& fs) { fs.renameErrno = EACCES; }, "out.docx", true},
    };
    for (const TFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::filesystem::remove(target);
        if (fault.replacing)
            dir.Put("out.docx", "older");
        replace = fault.replacing;
        kv_test::FaultyFileSystem fs;
        fault.set(fs);
        {
            kv_test::ScopedFileSystem scoped(fs);
            CReports reports = Export(*db, true, true);
            EXPECT_TRUE(reports.Failed());
            // Even a failed export reports kStateFinished last.
            EXPECT_EQ(reports.states.back(), kStateFinished);
        }
        EXPECT_THAT(lastError, HasSubstr(fault.says));
        // The folder listing shows that no temporary is left behind, and the older document is
        // unchanged.
        if (fault.replacing) {
            EXPECT_THAT(FolderNames(), ElementsAre("in.kvo", "out.docx"));
            EXPECT_EQ(dir.Get("out.docx"), "older");
        } else {
            EXPECT_THAT(FolderNames(), ElementsAre("in.kvo"));
        }
    }
}

TEST_F(DocxExportTest, CancelLeavesNothing) {
    auto db = SmallOutline();
    // Stops the task when the progress parameter reaches 1 or 5; the cancel must not count as a
    // failure and must leave no output or temporary.
    for (int at : {1, 5}) {
        CReports reports = Export(*db, false, true, [at](CWordGate& engine, int state, int* n) {
            if (state == kStateProgress && *n == at)
                engine.StopTask();
        });
        EXPECT_FALSE(reports.Failed());
        EXPECT_THAT(FolderNames(), ElementsAre("in.kvo")) << at;
    }
}

TEST_F(DocxExportTest, ExistingFileIsReplacedOnlyWhenAllowed) {
    auto db = SmallOutline();
    dir.Put("out.docx", "keep me");
    // With replace false the export fails and the existing file stays as it was; with replace true
    // it is overwritten by a real package.
    EXPECT_TRUE(Export(*db, true, false).Failed());
    EXPECT_EQ(dir.Get("out.docx"), "keep me");
    EXPECT_THAT(FolderNames(), ElementsAre("in.kvo", "out.docx"));
    replace = true;
    EXPECT_FALSE(Export(*db, true, false).Failed());
    EXPECT_THAT(ReadZipParts(target).at("word/document.xml"), HasSubstr("Tent"));
}

} // namespace
} // namespace wordgate_test
