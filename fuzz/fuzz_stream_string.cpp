// Reads stored strings and fixed-width values from arbitrary bytes.
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileStream.h"
#include "kv_fileio/MemFile.h"

#include <vector>

using namespace kv_gen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is copied into a vector first, and MemFile is given that vector's pointer and
    // size.
    std::vector<unsigned char> bytes(data, data + size);
    MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    CFileStream stream(&file);
    try {
        // The loop has no exit of its own: it ends only when a read throws, so a string and then a
        // 16-bit number, a double and a bool are read over and over until one of them fails.
        for (;;) {
            _String text;
            stream >> text;
            int16_t a;
            double d;
            bool b;
            stream >> a >> d >> b;
        }
    } catch (CException* e) {
        // Exceptions are thrown as pointers, and each one is released with Delete.
        e->Delete();
    }
    return 0;
}
