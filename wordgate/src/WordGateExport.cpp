// Export: an outline's items become the paragraphs of a new document, as
// headings of an outline document or as a bulleted list.
#include "wordgate/WordGate.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/OutlineRecord.h"
#include "kv_fileio/SoftAssert.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace wordgate {
namespace {

// Item levels run from 0 to 9; the word processor has nine heading levels
// and nine list levels, so the deepest item level has neither of its own.
constexpr int kMaxIndent = 9;
constexpr int kListLevels = 9;
// The old word processor whose heading styles cannot be assigned.
constexpr int kOldVersion = 8;
// The longest error text kept from a failed start.
constexpr size_t kMaxStartErrorLength = 1024;

bool IsOldVersion(const std::string& version) {
    // The version read as a number and truncated: "8.0" and "8.5" are 8.
    return static_cast<long>(std::strtod(version.c_str(), nullptr)) == kOldVersion;
}

// The records that are not in the deleted-item list, in file order.
std::vector<const kv_gen::COutlineRecord*> LiveRecords(const kv_gen::COutlineDB& db) {
    const auto& ids = db.GetDeletedItems().Ids();
    const std::unordered_set<uint32_t> deleted(ids.begin(), ids.end());
    std::vector<const kv_gen::COutlineRecord*> records;
    const uint32_t count = db.GetRecordset()->getSize();
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const kv_gen::COutlineRecord* record = db.getOutlineRecord(i);
        if (deleted.empty() || deleted.count(record->GetId()) == 0)
            records.push_back(record);
    }
    return records;
}

} // namespace

void CWordGate::ExportProcOutline() {
    RunExport(true);
}

void CWordGate::ExportProcBulletList() {
    RunExport(false);
}

CWordParagraph& CWordGate::AddParagraph(CWordDocument& document) {
    CWordParagraphs& paragraphs = document.Paragraphs();
    paragraphs.Add();
    CWordParagraph& last = paragraphs.Item(paragraphs.Count());
    last.Reset();
    return last;
}

void CWordGate::FormatOutlineParagraph(CWordDocument& document, CWordParagraph& paragraph,
                                       int indent) {
    if (indent >= kMaxIndent)
        return;
    const int level = indent + 1;
    paragraph.SetOutlineLevel(level);
    if (!m_applyStyles)
        return;
    try {
        CWordStyle& style = document.Styles().Item("Heading " + std::to_string(level));
        paragraph.Range().SetStyle(style);
    } catch (...) {
        // This word processor takes no heading styles: outline levels only
        // from here on.
        m_applyStyles = false;
        try {
            throw;
        } catch (kv_gen::CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
}

void CWordGate::FormatBulletParagraph(CWordParagraph& paragraph, int indent) {
    paragraph.SetOutlineLevel(indent + 1);
    CWordListFormat* list = paragraph.Range().ListFormat();
    if (list != nullptr)
        list->ApplyBulletDefault();
    // The deepest item level shares the deepest list level with the one
    // above it, rather than falling back to the top.
    const int steps = std::min(indent, kListLevels - 1);
    for (int i = 0; i < steps; ++i) {
        if (list != nullptr)
            list->ListIndent();
        else
            paragraph.Indent();
    }
}

void CWordGate::RunExport(bool outlineMode) {
    const TExportTask& task = *m_exportTask;
    ReportState(kStateStarting, nullptr);
    std::unique_ptr<CWordApplication> application;
    try {
        application = m_factory();
        if (!application)
            throw CWordError("The word processor could not be started.");
    } catch (...) {
        FailWithCurrentException(kMaxStartErrorLength);
        return;
    }

    try {
        KV_ASSERT(task.database != nullptr, throw CWordError("There is no outline to export."));
        const bool oldVersion = IsOldVersion(application->Version());
        m_applyStyles = outlineMode && !oldVersion;
        const std::vector<const kv_gen::COutlineRecord*> records = LiveRecords(*task.database);
        int total = static_cast<int>(records.size());
        ReportState(kStateTotal, &total);
        if (GetStopCurrentTask()) {
            application->Quit();
            return;
        }

        CWordDocument& document = application->Documents().Add();
        if (!outlineMode) {
            document.Activate();
            application->ActiveWindow().View().SetType(kViewNormal);
        }
        if (!task.title.empty()) {
            const kv_gen::_String title = RemoveCRs(task.title);
            document.SetTitle(title);
            CWordParagraphs& paragraphs = document.Paragraphs();
            if (paragraphs.Count() == 0)
                paragraphs.Add();
            CWordParagraph& paragraph = paragraphs.Item(paragraphs.Count());
            paragraph.Reset();
            paragraph.Range().SetText(title);
            if (outlineMode)
                FormatOutlineParagraph(document, paragraph, 0);
        }

        int counter = 0;
        for (const kv_gen::COutlineRecord* record : records) {
            if (GetStopCurrentTask())
                break;
            ++counter;
            ReportState(kStateProgress, &counter);
            // A damaged file may hold a deeper level than items have.
            const int indent = std::min<int>(record->GetIndent(), kMaxIndent);
            CWordParagraph& paragraph = AddParagraph(document);
            paragraph.Range().SetText(exportReplaceNewLine(record->GetText()));
            if (outlineMode)
                FormatOutlineParagraph(document, paragraph, indent);
            else
                FormatBulletParagraph(paragraph, indent);
            if (task.exportNotes != 0 && record->HasNote()) {
                const kv_gen::_String note = exportReplaceNewLine(record->GetNote());
                if (!note.empty()) {
                    CWordParagraph& noteParagraph = AddParagraph(document);
                    noteParagraph.Range().SetText(note);
                    if (outlineMode)
                        noteParagraph.SetOutlineLevel(kOutlineLevelBodyText);
                }
            }
        }

        if (GetStopCurrentTask()) {
            // Nothing of a stopped export is kept.
            document.Close(false);
            application->Quit();
            return;
        }
        if (outlineMode) {
            document.Activate();
            application->ActiveWindow().View().SetType(kViewOutline);
        }
        document.SaveAs(task.fileName, task.replaceExisting);
        application->SetVisible(true);
    } catch (...) {
        FailWithCurrentException();
    }
}

} // namespace wordgate
