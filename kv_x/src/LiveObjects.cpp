/*
 * Keeps the process-wide count of live objects in one atomic, raised and lowered by CLiveObject
 * and item trees.
 */
#include "kv_x/LiveObjects.h"

#include <atomic>

namespace kv_x {
namespace {
std::atomic<long> g_live{0};
} // namespace

long LiveObjectCount() {
    return g_live.load();
}

namespace detail {
void AddLiveObjects(long n) {
    g_live.fetch_add(n);
}
} // namespace detail

} // namespace kv_x
