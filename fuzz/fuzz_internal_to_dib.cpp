// Reads arbitrary bytes as a stored drawing; a DIB that comes out must be a
// readable DIB and convert back.
#include "kv_fileio/DibInfo.h"
#include "kv_fileio/InternalFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_gen::HMEMBLOCK input = kv_gen::MemAlloc(size);
    if (input.IsNull())
        return 0;
    if (size != 0)
        std::memcpy(input.Data(), data, size);
    kv_gen::HMEMBLOCK dib = kv_gen::ConvertInternalFormatToDib(input);
    if (dib.IsNull())
        return 0;
    kv_gen::TDibInfo info;
    if (!kv_gen::ParseDib(dib.Data(), dib.Size(), info))
        std::abort();
    kv_gen::HMEMBLOCK again = kv_gen::ConvertDibToInternalFormat(dib);
    if (again.IsNull() || kv_gen::ConvertInternalFormatToDib(again).IsNull())
        std::abort();
    return 0;
}
