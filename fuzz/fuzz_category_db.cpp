// Opens arbitrary bytes as a category list (categories.dat), walks it as the
// program does, and writes it back.
#include "kv_fileio/CategoryDB.h"
#include "kv_fileio/MemFile.h"

#include <cstddef>
#include <cstdint>

using namespace kv_gen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs above 1 MiB (1,048,576 bytes) are skipped.
    if (size > (1u << 20))
        return 0;
    MemFile file;
    // An empty input leaves the memory file empty, so the reads start from a zero-length file.
    if (size > 0)
        file.Write(data, static_cast<unsigned>(size));
    CCategoryDB db;
    try {
        db.Attach(&file);
        db.ReadDbInfo();
        db.ReadHeaderInfo();
        db.ReadConduitHeader();
        db.ReadRows();
        for (CCategoryIterator it = db.GetIterator(); it != db.End(); ++it) {
            CCategoryRecord* record = *it;
            (void)record->GetCategoryName();
            (void)record->GetLastChangedTime();
        }
        (void)db.GetCategoryCount();
        (void)db.FindCategory("Work");
        (void)db.FindCategory(129u);
        // The add is tried only when isFull reports false.
        if (!db.isFull())
            db.AddNewCategory("Fuzz", nullptr);
        db.setDesktopCategoryIDs();
        MemFile out;
        // Detaching before attaching out sends the writes to a new memory file rather than the
        // input.
        db.Detach();
        db.Attach(&out);
        db.WriteAllHeaders();
        db.WriteRows();
    } catch (CException* e) {
        e->Delete();
    }
    // Runs on both paths, after the writes or after a caught CException.
    db.Detach();
    return 0;
}
