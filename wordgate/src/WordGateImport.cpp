// Import: the paragraphs of a document become an outline's items, their
// levels taken from the paragraphs' outline levels or else their left
// indents.
#include "wordgate/WordGate.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/OutlineRecord.h"
#include "kv_fileio/SoftAssert.h"

#include <algorithm>
#include <map>
#include <string>

namespace wordgate {
namespace {

// Item levels run from 0 to 9.
constexpr int kMaxIndent = 9;
constexpr size_t kMaxStartErrorLength = 1024;

// An item's text from a paragraph's range text: carriage returns (the
// paragraph mark among them) dropped, manual line breaks as CR LF.
std::string ItemText(const std::string& rangeText) {
    std::string noCrs;
    noCrs.reserve(rangeText.size());
    for (char c : rangeText)
        if (c != '\r')
            noCrs += c;
    return CWordGate::importReplaceNewLine(noCrs);
}

kv_gen::COutlineRecord& AppendRecord(kv_gen::COutlineDB& db, int indent, const std::string& text) {
    auto* record = static_cast<kv_gen::COutlineRecord*>(db.GetRecordset()->Append());
    record->SetIndent(static_cast<uint8_t>(indent));
    record->SetText(text.c_str());
    return *record;
}

} // namespace

void CWordGate::ImportProc() {
    TImportTask& task = *m_importTask;
    kv_gen::COutlineDB& db = *task.database;
    KV_ASSERT(db.GetRecordset() != nullptr, db.CreateRecordset());
    db.GetRecordset()->Free();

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

    bool stopped = false;
    try {
        application->SetVisible(false);
        ReportState(kStateOpening, nullptr);
        CWordDocument& document = application->Documents().Open(task.fileName);
        document.Activate();
        application->ActiveWindow().View().SetType(kViewOutline);
        CWordParagraphs& paragraphs = document.Paragraphs();
        const long count = paragraphs.Count();
        if (!GetStopCurrentTask()) {
            int total = static_cast<int>(std::min<long>(count, INT32_MAX));
            ReportState(kStateTotal, &total);
        }

        bool byLevels = false;
        if (!task.byIndent)
            for (long i = 1; i <= count && !byLevels; ++i)
                byLevels = paragraphs.Item(i).OutlineLevel() != kOutlineLevelBodyText;
        if (!byLevels)
            application->ActiveWindow().View().SetType(kViewNormal);

        // By levels: the last item made and whether it came from a heading.
        kv_gen::COutlineRecord* last = nullptr;
        bool sawHeading = false;
        int previousIndent = 0;
        // By indents: the level of the first item at each left indent.
        std::map<float, int> levelOfIndent;
        int counter = 0;
        for (long i = 1; i <= count; ++i) {
            if (GetStopCurrentTask()) {
                stopped = true;
                break;
            }
            int index = static_cast<int>(i - 1);
            ReportState(kStateProgress, &index);
            CWordParagraph& paragraph = paragraphs.Item(i);
            const std::string text = ItemText(paragraph.Range().Text());
            if (text.empty())
                continue;
            if (byLevels) {
                const int level = paragraph.OutlineLevel();
                if (level == kOutlineLevelBodyText && sawHeading) {
                    // Several body paragraphs under one item all go to its note.
                    std::string note = last->GetNote();
                    if (!note.empty())
                        note += "\r\n";
                    note += text;
                    last->SetNote(note.c_str());
                    continue;
                }
                // Body text before the first heading: items at the top.
                int indent = 0;
                if (level != kOutlineLevelBodyText) {
                    indent = sawHeading ? std::clamp(level - 1, 0, previousIndent + 1) : 0;
                    sawHeading = true;
                }
                last = &AppendRecord(db, indent, text);
                previousIndent = indent;
                continue;
            }
            const float left = paragraph.LeftIndent();
            int indent;
            if (auto known = levelOfIndent.find(left); known != levelOfIndent.end()) {
                indent = known->second;
            } else if (auto deeper = levelOfIndent.upper_bound(left);
                       deeper == levelOfIndent.end()) {
                indent = counter;
                counter = std::min(counter + 1, kMaxIndent);
            } else {
                indent = std::max(deeper->second - 1, 0);
            }
            // An item is at most one level below the one before it.
            if (last == nullptr)
                indent = 0;
            else
                indent = std::min(indent, previousIndent + 1);
            levelOfIndent.emplace(left, indent);
            last = &AppendRecord(db, indent, text);
            previousIndent = indent;
        }
        if (!stopped)
            document.Close(false);
        application->Quit();
    } catch (...) {
        db.GetRecordset()->Free();
        FailWithCurrentException();
        return;
    }
    if (stopped) {
        // Nothing of a stopped import is kept.
        db.GetRecordset()->Free();
    }
}

} // namespace wordgate
