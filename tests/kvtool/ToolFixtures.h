// Outline files in the older layout (a 256-byte shared slot, as earlier
// versions wrote them), for the tests of the tool's reading commands.
#pragma once

#include "ByteBuilder.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kvtool_test {

inline kv_test::Bytes OldLayoutRecord(const std::string& text) {
    return kv_test::Bytes()
        .tag(1, {0})
        .tag(2, {0})
        .tag(5, {1, 0, 0, 0})
        .tag(6, {0})
        .tag(9, {1})
        .tag(10, {0})
        .textTag(7, text)
        .textTag(8, "");
}

inline std::string OldLayoutFile(const std::vector<kv_test::Bytes>& records) {
    kv_test::Bytes shared = kv_test::Bytes().tag(3, {0}).tag(4, {1}).textTag(1, "Unfiled");
    kv_test::Bytes privateHeader = kv_test::Bytes()
                                       .tag(1, {1})
                                       .tag(2, {0, 0, 0, 0})
                                       .tag(3, {0, 0, 0, 0})
                                       .tag(4, std::vector<uint8_t>(40, 0))
                                       .tag(5, std::vector<uint8_t>(28, 0))
                                       .tag(6, {0, 0, 0, 0})
                                       .tag(7, {10})
                                       .textTag(1, "")
                                       .textTag(2, "Old");
    kv_test::Bytes file;
    file.u32(0x12345678).u16(0).u32(static_cast<uint32_t>(records.size()));
    file.u16(3).u16(1).u32(255).u16(2).u32(256).u16(3).u32(512);
    file.slot(kv_test::Bytes(), 255).slot(shared, 256).slot(privateHeader, 512).u32(0);
    for (const kv_test::Bytes& record : records)
        file.record(record);
    return std::string(file.get().begin(), file.get().end());
}

inline std::string OldLayoutOutline(const std::vector<std::string>& texts) {
    std::vector<kv_test::Bytes> records;
    for (const std::string& text : texts)
        records.push_back(OldLayoutRecord(text));
    return OldLayoutFile(records);
}

// Its second record's text tag has a broken code: the structure reads,
// the item does not.
inline std::string DamagedOldLayoutOutline() {
    std::vector<uint8_t> raw = OldLayoutRecord("Broken").get();
    raw[6 * 15 + 1 + 1 + 4 + 1 + 1 + 1] ^= 0x5A; // the text tag's code
    kv_test::Bytes damaged;
    damaged.raw(raw);
    return OldLayoutFile({OldLayoutRecord("Good"), damaged});
}

// A modification time long past, so that any rewrite shows.
inline void SetOldTime(const std::string& path) {
    const struct timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), past, 0);
}

} // namespace kvtool_test
