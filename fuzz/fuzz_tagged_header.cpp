// Reads a header slot from arbitrary bytes, then touches every field the way
// a header class would and writes it back into a slot of the same size.
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/MemFile.h"
#include "kv_fileio/TaggedDataHeader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kv_gen;

namespace {
class FuzzHeader : public CTaggedDataHeader {
public:
    void CreateNewFields() override {
        if (!hasTag(1))
            CheckTag(setTaggedValue<uint32_t>(getTaggedDataManager(), 1, 0));
        if (!hasStringTag(0))
            CheckTag(getTaggedDataManager().setString(0, "Untitled"));
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    // The first 4 bytes choose the slot size, so that slots larger than the
    // bytes present (as a damaged header table claims) are tried too.
    uint32_t slot;
    std::memcpy(&slot, data, 4);
    std::vector<unsigned char> bytes(data + 4, data + size);
    MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    CFileStream stream(&file);
    FuzzHeader header;
    try {
        header.Read(stream, slot);
        header.CreateNewFields();
        _String text;
        CheckTag(header.getTaggedDataManager().getString(0, text));
        uint32_t value = 0;
        CheckTag(getTaggedValue(header.getTaggedDataManager(), 1, value));
        FuzzHeader copy;
        copy = header;
        if (copy.GetDataSize() != header.GetDataSize())
            std::abort();
        if (slot <= 1 << 16) {
            MemFile out(64 * 1024);
            CFileStream outStream(&out);
            copy.Write(outStream, slot);
            if (out.GetLength() != slot)
                std::abort();
        }
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
