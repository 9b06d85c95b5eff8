// Loads arbitrary bytes as an outline through the automation objects and
// walks the tree they build with every member: a load either fails cleanly
// or gives a tree whose levels step by one from parent to child.
#include "kv_x/OulItems.h"
#include "kv_x/OutlDoc.h"
#include "kv_x/OutlItem.h"

#include "kv_fileio/UnfiledCategory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Walk(const kv_x::COulItems& items, short level) {
    long count = 0;
    if (items.get_Count(&count) != kv_x::kSOk)
        std::abort();
    for (long i = 1; i <= count; ++i) {
        std::unique_ptr<kv_x::COutlItem> item;
        if (items.get_Item(i, &item) != kv_x::kSOk)
            std::abort();
        QString text, note;
        short itemLevel = -1;
        bool flag = false;
        item->get_text(&text);
        item->get_note(&note);
        item->get_checked(&flag);
        item->get_hasNote(&flag);
        if (item->get_level(&itemLevel) != kv_x::kSOk || itemLevel != level)
            std::abort();
        std::unique_ptr<kv_x::COulItems> children;
        if (item->getChildren(&children) != kv_x::kSOk)
            std::abort();
        Walk(*children, static_cast<short>(level + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    kv_gen::setUnfiledCategoryName("Unfiled");
    // The objects read files by name: the bytes go into a memory file.
    static const int fd = memfd_create("fuzz_kv_x", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    kv_x::COutlDoc doc;
    bool loaded = false;
    doc.loadFile(path, &loaded);
    std::unique_ptr<kv_x::COulItems> top;
    doc.getChildren(&top);
    Walk(*top, 0);
    return 0;
}
