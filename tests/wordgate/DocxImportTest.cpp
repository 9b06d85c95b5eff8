// Import from .docx packages: round trips through export, documents made by
// other producers, what the reader takes from the XML, hostile packages and
// cancel.
#include "OutlineFixture.h"

#include "wordgate/WordGate.h"

#include "kv_fileio/OutlineRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace wordgate_test {
namespace {

using namespace wordgate;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Packages written by other producers are read from this directory; the trailing slash lets a file
// name be appended directly.
const std::string kFixtureDir = std::string(KV_TEST_DATA_DIR) + "/wordgate/import/";

// One outline record reduced to its indent, text and note. The defaulted == compares all three
// fields, and operator<< lets gmock print a mismatch as {level 'text' 'note'}.
struct TItem {
    int level;
    std::string text;
    std::string note;
    bool operator==(const TItem&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const TItem& i) {
        return os << "{" << i.level << " '" << i.text << "' '" << i.note << "'}";
    }
};

// Reads records 0 to getSize()-1 in recordset order, so the vector keeps the outline's order and
// tests can compare it element by element.
std::vector<TItem> ItemsOf(const kv_gen::COutlineDB& db) {
    std::vector<TItem> items;
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
        const kv_gen::COutlineRecord* r = db.getOutlineRecord(i);
        items.push_back({r->GetIndent(), r->GetText(), r->GetNote()});
    }
    return items;
}

// Everything one import reported: each state in the order it arrived, the parameter of each
// progress report, the engine's last error text, and the outline's records afterwards.
struct TImportResult {
    std::vector<int> states;
    std::vector<int> progress;
    std::string error;
    std::vector<TItem> items;
    // Looks for kStateFailed anywhere in the sequence rather than at its end, because a failed
    // import still ends with kStateFinished, as the hostile-package test checks.
    bool Failed() const {
        return std::find(states.begin(), states.end(), kStateFailed) != states.end();
    }
};

// Report window that records each state into result and can cancel from inside the callback: when
// a progress report carries stopAt, it calls StopTask on engine while the import is still running.
class CReports : public CWordGateReportWindow {
public:
    int OnWordGateState(int state, int* parameter) override {
        result.states.push_back(state);
        // Only progress reports have their parameter read here, so other states may pass a null
        // pointer.
        if (state == kStateProgress)
            result.progress.push_back(*parameter);
        // A stopAt of -1 turns cancelling off; any other value needs engine to be set first.
        if (stopAt >= 0 && state == kStateProgress && *parameter == stopAt)
            engine->StopTask();
        return 0;
    }
    TImportResult result;
    CWordGate* engine = nullptr;
    int stopAt = -1;
};

// Imports `fileName` into an outline that already holds a record, which
// the import must remove.
TImportResult Import(const std::string& fileName, bool byIndent = false, int stopAt = -1) {
    kv_gen::COutlineDB db;
    db.InitNewOutline();
    // With this record in place, an empty items list after a failed or cancelled import shows that
    // the reader cleared the outline rather than leaving it untouched.
    static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append())->SetText("old");
    TImportTask task;
    task.database = &db;
    task.fileName = fileName;
    task.byIndent = byIndent;
    CWordGate engine;
    CReports reports;
    reports.engine = &engine;
    reports.stopAt = stopAt;
    // ImportWordDoc is expected to return 1 even for packages that fail: the failure shows up only
    // in the reported states and in GetLastErr.
    EXPECT_EQ(engine.ImportWordDoc(&reports, &task), 1);
    reports.result.error = engine.GetLastErr();
    // The outline is local to this function, so its records are copied into plain items before it
    // is destroyed.
    reports.result.items = ItemsOf(db);
    return reports.result;
}

// Writes a zip of `parts` (stored, in name order) to `path`.
void WriteZip(const std::string& path, const std::map<std::string, std::string>& parts) {
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at path, so a name can be written again within one
    // test.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // These ASSERTs return from WriteZip only; the calling test keeps running after one of them
    // fails.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : parts) {
        // With freep 0, libzip neither copies nor frees the buffer and reads it at zip_close. The
        // caller's parts map stays alive for this whole call, so the bytes are still there at
        // close.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Transitional WordprocessingML namespace; kStrictW is the strict one, and the reader is shown
// below to accept both.
const std::string kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const std::string kStrictW = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// Package relationships naming the main part. The defaults point an officeDocument relationship at
// word/document.xml, and one test passes another type to leave the package without a main
// document.
std::string RootRels(const std::string& type =
                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "officeDocument",
                     const std::string& target = "word/document.xml") {
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

// Relationships of the main part: styles by a relative target and numbering by an absolute one
// that begins with '/', so the reader has to resolve both forms to find them.
std::string DocRels() {
    const std::string base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           base + "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId2\" Type=\"" + base +
           "numbering\" Target=\"/word/numbering.xml\"/></Relationships>";
}

std::string Document(const std::string& body, const std::string& ns = kW) {
    return "<?xml version=\"1.0\"?><w:document xmlns:w=\"" + ns + "\"><w:body>" + body +
           "</w:body></w:document>";
}

// Smallest package the reader accepts: relationships and main part, plus styles and numbering only
// when they are non-empty. DocRels names both optional parts regardless, so a relationship whose
// target is absent must not fail the import.
std::map<std::string, std::string> Package(const std::string& document,
                                           const std::string& styles = {},
                                           const std::string& numbering = {}) {
    std::map<std::string, std::string> parts = {{"_rels/.rels", RootRels()},
                                                {"word/_rels/document.xml.rels", DocRels()},
                                                {"word/document.xml", document}};
    if (!styles.empty())
        parts["word/styles.xml"] = styles;
    if (!numbering.empty())
        parts["word/numbering.xml"] = numbering;
    return parts;
}

class DocxImportTest : public ::testing::Test {
protected:
    // Exports `items` (no title) and imports the package back.
    TImportResult RoundTrip(const std::vector<kvtool::PlainItem>& items, bool outlineMode) {
        // Distinct file names for each mode let both round trips share the fixture's directory.
        auto db = MakeOutline(dir, "", items, outlineMode ? "outline.kvo" : "bullets.kvo");
        TExportTask task;
        task.outlineMode = outlineMode ? 1 : 0;
        // Notes are exported too, so the round trip can check that they come back.
        task.exportNotes = 1;
        task.database = db.get();
        task.fileName = dir / (outlineMode ? "outline.docx" : "bullets.docx");
        task.replaceExisting = true;
        CWordGate engine;
        // The export runs with no report window at all.
        EXPECT_EQ(engine.ExportWordDoc(nullptr, &task), 1);
        return Import(task.fileName);
    }
    // Writes a package into the fixture's directory and returns its path; a second package in one
    // test needs another name, or it replaces the first.
    std::string Put(const std::map<std::string, std::string>& parts,
                    const std::string& name = "in.docx") {
        const std::string path = dir / name;
        WriteZip(path, parts);
        return path;
    }
    // Temporary directory owned by each test.
    kv_test::TempDir dir;
};

TEST_F(DocxImportTest, ExportThenImportGivesTheOutlineBackInBothModes) {
    std::vector<kvtool::PlainItem> items;
    std::vector<TItem> expected;
    for (int level = 0; level <= 8; ++level) {
        // Level 2 carries a tab, and even levels carry a two-line note, so tabs and CRLF breaks in
        // both text and notes are checked at every other depth.
        const std::string text = "Item " + std::to_string(level) + (level == 2 ? "\tx" : "");
        const std::string note = level % 2 == 0 ? "note " + std::to_string(level) + "\r\nmore" : "";
        items.push_back(Item(level, text, note));
        expected.push_back({level, text, note});
    }
    // A line break and two high bytes in item text must come back byte for byte.
    items.push_back(Item(1, "Line\r\nbreak \xE9\x80"));
    expected.push_back({1, "Line\r\nbreak \xE9\x80", ""});
    // Both export modes must read back to the same outline.
    for (bool outlineMode : {true, false}) {
        TImportResult result = RoundTrip(items, outlineMode);
        EXPECT_FALSE(result.Failed()) << result.error;
        EXPECT_EQ(result.items, expected) << outlineMode;
    }
}

TEST_F(DocxImportTest, LevelNineJoinsTheNoteOfTheItemBefore) {
    // Items have ten levels, the word processor nine: the deepest is body text.
    std::vector<kvtool::PlainItem> items;
    // Levels 0 through 9 give ten items, one level more than the document can hold.
    for (int level = 0; level <= 9; ++level)
        items.push_back(Item(level, "L" + std::to_string(level)));
    items.back().note = "deep note";
    for (bool outlineMode : {true, false}) {
        TImportResult result = RoundTrip(items, outlineMode);
        // Ten items go in and nine come out: L9 becomes body text under L8, so L8's note is L9's
        // text, then CRLF, then L9's own note.
        ASSERT_EQ(result.items.size(), 9u) << outlineMode;
        EXPECT_EQ(result.items.back(), (TItem{8, "L8", "L9\r\ndeep note"})) << outlineMode;
    }
}

TEST_F(DocxImportTest, DocumentsOfOtherProducers) {
    // pandoc from Markdown: body text before the first heading is an item;
    // every body paragraph under a heading (list items too) joins its note.
    TImportResult pandoc = Import(kFixtureDir + "pandoc.docx");
    EXPECT_THAT(pandoc.items,
                ElementsAre(TItem{0, "Preface before any heading.", ""},
                            TItem{0, "Trip", "Pack light.\r\nCheck the weather."},
                            TItem{1, "Gear", "tent\r\npoles\r\nstove"}, TItem{0, "Home", ""}));
    // By indents, the nested list keeps its levels.
    TImportResult byIndent = Import(kFixtureDir + "pandoc.docx", true);
    ASSERT_EQ(byIndent.items.size(), 9u);
    EXPECT_EQ(byIndent.items[4], (TItem{0, "Gear", ""}));
    EXPECT_EQ(byIndent.items[5], (TItem{1, "tent", ""}));
    EXPECT_EQ(byIndent.items[6], (TItem{2, "poles", ""}));
    EXPECT_EQ(byIndent.items[7], (TItem{1, "stove", ""}));
    // LibreOffice from HTML.
    EXPECT_THAT(Import(kFixtureDir + "libreoffice.docx").items,
                ElementsAre(TItem{0, "Trip", "Pack light."}, TItem{1, "Gear", ""},
                            TItem{2, "Tent", ""}, TItem{0, "Home", ""}));
    // Left indents of 0, 36 and 18 points only.
    EXPECT_THAT(Import(kFixtureDir + "indents.docx").items,
                ElementsAre(TItem{0, "Zero", ""}, TItem{1, "Thirty-six", ""},
                            TItem{0, "Eighteen", ""}));
}

TEST_F(DocxImportTest, WhatTheReaderTakesFromTheXml) {
    // Styles that give levels in different ways: Top sets outline level 0 directly, Child only
    // inherits it through basedOn, H2 has no level but the name "heading 2", and A and B are based
    // on each other in a loop.
    const std::string styles =
        "<?xml version=\"1.0\"?><w:styles xmlns:w=\"" + kW +
        "\">"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Body\"><w:name "
        "w:val=\"Body\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Top\"><w:name w:val=\"Top\"/>"
        "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Child\"><w:basedOn w:val=\"Top\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"H2\"><w:name w:val=\"heading 2\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/></w:style>"
        "</w:styles>";
    // Builds one paragraph from its properties and its runs.
    auto p = [](const std::string& ppr, const std::string& runs) {
        return "<w:p><w:pPr>" + ppr + "</w:pPr>" + runs + "</w:p>";
    };
    // Each paragraph checks one rule. The first gets its level through basedOn, and xml:space
    // keeps the leading space of " chain". The second gets its level from a heading name, reads
    // w:tab as a tab and w:br as CRLF, and drops deleted text. The third is read inside a table
    // cell, the fourth has a style cycle that ends as body text, and the last is unstyled.
    const std::string body =
        p("<w:pStyle w:val=\"Child\"/>", "<w:r><w:t>By</w:t><w:t xml:space=\"preserve\"> chain</w:t></w:r>") +
        p("<w:pStyle w:val=\"H2\"/>",
          "<w:r><w:t>Name</w:t><w:tab/><w:t>tab</w:t><w:br/><w:t>br</w:t></w:r>"
          "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>") +
        "<w:tbl><w:tr><w:tc>" + p("<w:outlineLvl w:val=\"2\"/>", "<w:r><w:t>Cell</w:t></w:r>") +
        "</w:tc></w:tr></w:tbl>" + "<w:sdt><w:sdtContent>" +
        p("<w:pStyle w:val=\"A\"/>", "<w:r><w:t>Cycle is body</w:t></w:r>") +
        "</w:sdtContent></w:sdt>" + p("", "<w:r><w:t>\xE2\x82\xAC \xE2\x98\x83</w:t></w:r>");
    TImportResult result = Import(Put(Package(Document(body), styles)));
    ASSERT_FALSE(result.Failed()) << result.error;
    // Both body paragraphs join the note of the last item before them, the one from the table
    // cell, joined by CRLF; the unstyled paragraph's characters come back as the bytes listed in
    // the expectation.
    EXPECT_THAT(result.items, ElementsAre(TItem{0, "By chain", ""},
                                          TItem{1, "Name\ttab\r\nbr", ""},
                                          TItem{2, "Cell", "Cycle is body\r\n\x80 ?"}));

    // Strict namespace; indents from the list level, then the paragraph.
    const std::string numbering =
        "<?xml version=\"1.0\"?><w:numbering xmlns:w=\"" + kStrictW +
        "\"><w:abstractNum w:abstractNumId=\"4\"><w:lvl w:ilvl=\"1\"><w:pPr><w:ind "
        "w:left=\"1440\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"4\"/></w:num></w:numbering>";
    // Numbering id 7 maps to abstract list 4, whose level 1 has a left indent of 1440, so the List
    // paragraph, which names only numId 7 and ilvl 1, finds its indent through that chain; Half
    // sets its indent with w:start rather than w:left. This package has no styles part and no
    // outline levels, and the import runs without byIndent, yet the expected levels follow the
    // indents.
    const std::string listBody =
        p("", "<w:r><w:t>Top</w:t></w:r>") +
        p("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"7\"/></w:numPr>",
          "<w:r><w:t>List</w:t></w:r>") +
        p("<w:ind w:start=\"720\"/>", "<w:r><w:t>Half</w:t></w:r>");
    // A second name, since in.docx already holds the first package.
    TImportResult strict = Import(Put(Package(Document(listBody, kStrictW), {}, numbering), "s.docx"));
    ASSERT_FALSE(strict.Failed()) << strict.error;
    EXPECT_THAT(strict.items, ElementsAre(TItem{0, "Top", ""}, TItem{1, "List", ""},
                                          TItem{0, "Half", ""}));
}

// A source of `size` zero bytes made as it is read, so that a huge entry
// costs no memory to write.
struct TZeros {
    // Total number of bytes the source produces.
    zip_uint64_t size;
    // Bytes produced so far; reset to 0 on open so each read pass starts over.
    zip_uint64_t done = 0;
};

// libzip source callback that serves a TZeros through the commands listed under
// ZIP_SOURCE_SUPPORTS; the bytes it writes are spaces.
zip_int64_t ZeroSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* zeros = static_cast<TZeros*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        zeros->done = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Hands out at most what remains; once done reaches size it returns 0, which ends the
        // read.
        const zip_uint64_t n = std::min(length, zeros->size - zeros->done);
        std::memset(data, ' ', n);
        zeros->done += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
        // zip_stat_init leaves every field marked as unset, so the entry declares no size and
        // libzip learns it only by reading.
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SUPPORTS:
        // No seek command is listed, so libzip can only read the source through from the start.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return 0;
    }
}

TEST_F(DocxImportTest, HostilePackagesFailClearlyAndLeaveNothing) {
    const std::string good = Document("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    // 300 nested elements after the root, never closed: the expected error is about depth and not
    // about broken XML, so the reader must stop at the limit of 256 before it reaches the end of
    // input.
    std::string deep = "<?xml version=\"1.0\"?><w:document xmlns:w=\"" + kW + "\">";
    for (int i = 0; i < 300; ++i)
        deep += "<w:x>";
    // Entity b expands to eight copies of a's ten characters, only 80 bytes, so this case is
    // refused for having a DTD and not for its size.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><w:document xmlns:w=\"" +
        kW + "\"><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>";
    struct TCase {
        const char* name;
        std::string path;
        const char* error;
    };
    // Starts from the good package. An empty string removes that part and any other text replaces
    // it, and each case is written under its own file name.
    auto parts = [&](std::map<std::string, std::string> replace, const char* name) {
        auto all = Package(good);
        for (auto& [part, bytes] : replace) {
            if (bytes.empty())
                all.erase(part);
            else
                all[part] = bytes;
        }
        return Put(all, std::string(name) + ".docx");
    };
    // Each case pairs a broken input with a substring of the error it must give. An empty file
    // counts as having no relationships rather than as a non-zip, and a malformed optional styles
    // part fails the whole import.
    const std::vector<TCase> cases = {
        {"missing file", dir / "none.docx", "cannot be read"},
        {"empty file", dir.Put("empty.docx", ""), "no relationships"},
        {"not a zip", dir.Put("text.docx", "hello, this is text"), "not a .docx package"},
        {"legacy .doc",
         dir.Put("old.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest"),
         "legacy binary Word document (.doc)"},
        {"no package relationships", parts({{"_rels/.rels", ""}}, "norels"), "no relationships"},
        {"no main relationship",
         parts({{"_rels/.rels", RootRels("http://x/other", "word/document.xml")}}, "nomainrel"),
         "no main document"},
        {"main part missing", parts({{"word/document.xml", ""}}, "nomain"), "is missing"},
        {"bad XML", parts({{"word/document.xml", Document("<w:p>")}}, "badxml"),
         "not well-formed XML"},
        {"bad styles XML", parts({{"word/styles.xml", "<w:styles"}}, "badstyles"),
         "styles part is not well-formed"},
        {"DTD and entities", parts({{"word/document.xml", laughs}}, "laughs"),
         "document type declaration"},
        {"too deep", parts({{"word/document.xml", deep}}, "deep"), "deeper than 256"},
        {"not a document", parts({{"word/document.xml", "<x/>"}}, "notdoc"),
         "not a WordprocessingML document"},
    };
    // Every failure must still end with kStateFinished and leave the outline empty, including the
    // record that was there before.
    for (const TCase& c : cases) {
        TImportResult result = Import(c.path);
        EXPECT_TRUE(result.Failed()) << c.name;
        EXPECT_THAT(result.error, HasSubstr(c.error)) << c.name;
        EXPECT_TRUE(result.items.empty()) << c.name;
        EXPECT_EQ(result.states.back(), kStateFinished) << c.name;
    }

    // An entry that inflates past the cap, whatever it declares.
    const std::string bomb = dir / "bomb.docx";
    {
        int error = 0;
        zip_t* archive = zip_open(bomb.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // The bytes are read when the archive is closed.
        static const std::map<std::string, std::string> others = Package(good);
        for (const auto& [name, bytes] : others) {
            // The main part is added from ZeroSource below instead.
            if (name == "word/document.xml")
                continue;
            zip_file_add(archive, name.c_str(),
                         zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
        }
        // 256 MiB plus one: 268,435,457 bytes, one byte over the cap.
        TZeros zeros{(zip_uint64_t{256} << 20) + 1};
        const zip_int64_t index = zip_file_add(
            archive, "word/document.xml", zip_source_function(archive, ZeroSource, &zeros), 0);
        ASSERT_GE(index, 0);
        // Deflate at level 1 shrinks the run of identical bytes to a small entry, so its real size
        // shows only when it is inflated.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        ASSERT_EQ(zip_close(archive), 0);
    }
    TImportResult result = Import(bomb);
    EXPECT_TRUE(result.Failed());
    EXPECT_THAT(result.error, HasSubstr("larger than 256 MB"));
    EXPECT_TRUE(result.items.empty());
}

TEST_F(DocxImportTest, ProgressAndCancel) {
    // Five paragraphs, each at outline level 0, so each becomes one top-level item.
    std::string body;
    for (int i = 0; i < 5; ++i)
        body += "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:r><w:t>P" +
                std::to_string(i) + "</w:t></w:r></w:p>";
    const std::string path = Put(Package(Document(body)));
    TImportResult whole = Import(path);
    // A whole run reports starting, opening and a total, then the value 2 five times to match the
    // five progress parameters, then finished; progress counts from 0 to 4.
    EXPECT_THAT(whole.states, ElementsAre(kStateStarting, kStateOpening, kStateTotal, 2, 2, 2, 2,
                                          2, kStateFinished));
    EXPECT_THAT(whole.progress, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(whole.items.size(), 5u);
    // Cancelling at the first and at the fourth paragraph both end without kStateFailed and with
    // an empty outline, so a cancel keeps none of the items read so far, and no progress is
    // reported after the stop.
    for (int at : {0, 3}) {
        TImportResult stopped = Import(path, false, at);
        EXPECT_FALSE(stopped.Failed()) << at;
        EXPECT_TRUE(stopped.items.empty()) << at;
        EXPECT_EQ(stopped.progress.back(), at);
    }
    // The stop flag is cleared at the end: the next import runs whole.
    EXPECT_EQ(Import(path).items.size(), 5u);
}

} // namespace
} // namespace wordgate_test
