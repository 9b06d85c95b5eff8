// Opens arbitrary bytes as a database of the test kind, reads every header
// and every row, and writes the result back to a memory file.
#include "TestDatabase.h"

#include "kv_fileio/MemFile.h"
#include "kv_fileio/StringTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace kv_gen;
using namespace kv_test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    MemFile in(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    CTestDB db;
    try {
        db.Attach(&in);
        db.ReadDbInfo();
        try {
            db.ReadHeaderInfo();
        } catch (CException* e) {
            // An older slot size: read it the way the upgrade does.
            if (e->GetErrNumber() != kErrHeaderSizeChanged)
                throw;
            e->Delete();
            db.GetHeaderManager().SetReportSizeProblem(0);
            db.ReadHeaderInfo();
            db.GetHeaderManager().ResizeHeaders();
        }
        db.ReadConduitHeader();
        db.ReadHeader(kTestHeaderId);
        db.ReadRows();
        for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i) {
            CTestRecord* row = db.Row(i);
            CTestRecord stored;
            db.ReadRow(row->GetPos(), stored);
            try {
                row->SetChanged(!row->IsChanged());
                row->SetText(row->GetText().c_str());
            } catch (CException* e) {
                e->Delete(); // a record whose tags are damaged
            }
        }
        db.purgeDeletedRecs();
        db.Detach();

        MemFile out;
        db.Attach(&out);
        db.WriteAllHeaders();
        db.WriteRows();
        db.Detach();
    } catch (CException* e) {
        e->Delete();
        db.Detach();
    }
    return 0;
}
