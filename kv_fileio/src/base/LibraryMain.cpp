// The library's start and end in the process. The string table is compiled
// in, the registered message numbers are constants (WindowMessage.h), the
// unfiled category name starts empty and the compression buffers are per
// thread, so loading only counts the attachment.
#include "kv_fileio/Log.h"

#include <atomic>

namespace kv_gen {
namespace {
std::atomic<int> g_attachCount{0};

__attribute__((constructor)) void LibraryAttach() {
    ++g_attachCount;
}
__attribute__((destructor)) void LibraryDetach() {
    --g_attachCount;
}
} // namespace

int file_io_attachCount() {
    return g_attachCount.load();
}

} // namespace kv_gen
