/*
 * Holds the process-wide unfiled category name in a 32-byte buffer; the setter clears it under a
 * mutex and copies at most 31 characters, so the name stays terminated, and a null name leaves it
 * empty.
 */
#include "kv_fileio/UnfiledCategory.h"

#include <cstring>
#include <mutex>

namespace kv_gen {
namespace {
constexpr size_t kUnfiledNameSize = 32;
char g_unfiledName[kUnfiledNameSize] = {};
std::mutex g_unfiledMutex;
} // namespace

void setUnfiledCategoryName(const char* name) {
    std::lock_guard lock(g_unfiledMutex);
    std::memset(g_unfiledName, 0, kUnfiledNameSize);
    if (name != nullptr)
        std::strncpy(g_unfiledName, name, kUnfiledNameSize - 1);
}

const char* getUnfiledCategoryName() { return g_unfiledName; }

} // namespace kv_gen
