// Opens arbitrary bytes as an outline, reads the headers, the deleted ids and
// every record with every accessor, marks changes against the stored rows as
// a save does, and writes the result to a memory file, which must read back
// as the same outline whenever the input read whole.
#include "kv_fileio/MemFile.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/StringTable.h"
#include "kv_fileio/UnfiledCategory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kv_gen;

namespace {
template <typename Step> void Tolerant(Step&& step) {
    try {
        step();
    } catch (CException* e) {
        e->Delete(); // a damaged field: the rest of the record is still read
    }
}

void TouchRecord(COutlineRecord& r) {
    Tolerant([&] { r.GetId(); });
    Tolerant([&] { r.GetIndent(); });
    Tolerant([&] { r.GetText(); });
    Tolerant([&] {
        if (r.HasNote())
            r.GetNote();
    });
    Tolerant([&] { r.GetExpanded(); });
    Tolerant([&] { r.GetChecked(); });
    Tolerant([&] { r.IsSortChanged(); });
    Tolerant([&] {
        int32_t w, h;
        r.GetDrawingSize(w, h);
        r.GetDrawing();
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    setUnfiledCategoryName("Unfiled");
    std::vector<uint8_t> bytes(data, data + size);
    MemFile in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    COutlineDB db;
    try {
        db.Attach(&in);
        db.ReadDbInfo();
        try {
            db.ReadHeaderInfo();
        } catch (CException* e) {
            if (e->GetErrNumber() !=
                kErrHeaderSizeChanged) // smaller slots: read them as the upgrade does
                throw;
            e->Delete();
            db.GetHeaderManager().SetReportSizeProblem(0);
            db.ReadHeaderInfo();
            db.GetHeaderManager().ResizeHeaders();
        }
        db.ReadConduitHeader();
        Tolerant([&] { db.ReadSharedHeader(); });
        Tolerant([&] { db.ReadPrivateHeader(); });
        Tolerant([&] { db.GetCategoryName(), db.getNumbering(), db.GetOutlineTitle(); });
        Tolerant([&] {
            LOGFONTA font;
            uint32_t color;
            db.GetOutlineFont(font, color);
            WINDOWPLACEMENT placement;
            db.GetOutlineWindowPos(placement);
        });
        db.ReadRows();
        for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
            COutlineRecord* row = db.getOutlineRecord(i);
            TouchRecord(*row);
            Tolerant([&] {
                COutlineRecord stored;
                db.ReadRow(row->GetPos(), stored);
                row->UpdateChangedFields(stored);
                row->updateRecordChanged();
            });
        }
        db.Detach();

        bool whole = true;
        Tolerant([&] {
            whole = false;
            db.CheckReadable();
            whole = true;
        });

        MemFile out(64 * 1024);
        db.Attach(&out);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Detach();
        // What reads whole must write content that reads back as the same
        // outline: an upgrade stakes the user's file on it.
        if (whole) {
            void* start = nullptr;
            void* end = nullptr;
            out.SeekToBegin();
            out.GetBufferPtr(0, ~0u, &start, &end);
            try {
                db.CheckImage(static_cast<const unsigned char*>(start),
                              static_cast<uint32_t>(out.GetLength()));
            } catch (CException* e) {
                e->Delete();
                std::abort();
            }
        }
    } catch (CException* e) {
        e->Delete();
        db.Detach();
    }
    return 0;
}
