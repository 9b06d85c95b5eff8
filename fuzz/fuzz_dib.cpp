// Reads arbitrary bytes as a packed DIB (from a .bmp file or the clipboard)
// through the converters that decode pixels.
#include "kv_fileio/DibUtil.h"
#include "kv_fileio/PalmBmp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_gen::TDibInfo info;
    if (!kv_gen::ParseDib(data, size, info))
        return 0;
    // Large claimed pictures only cost time here; their bounds are tested.
    if (uint64_t(info.Width()) * info.rows > (1u << 16))
        return 0;
    kv_gen::HMEMBLOCK dib = kv_gen::MemAlloc(size);
    std::memcpy(dib.Data(), data, size);
    kv_gen::TScreenBitmap bitmap = kv_gen::DIBToBitmap(dib, nullptr);
    if (!bitmap.IsNull() && bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height))
        std::abort();
    kv_gen::ShrinkDIB(dib, 3, 2);
    kv_gen::ClipDIB(dib, 2, 2);
    std::vector<uint8_t> palm(size_t(kv_gen::BMP_CbRow(info.Width(), 8, 16)) * info.rows);
    kv_gen::CPalmBmp::ConvertWindowsBitmap(dib, palm.data(), palm.size(), 4, 16);
    return 0;
}
