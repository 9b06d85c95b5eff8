/*
 * Reports failed soft assertions through a replaceable handler held in an atomic. When no handler
 * is set, the line goes to stderr and, if a log manager exists, to the log as well.
 */
#include "kv_fileio/SoftAssert.h"

#include "kv_fileio/Log.h"

#include <atomic>
#include <cstdio>

namespace kv_gen {
namespace {
std::atomic<SoftAssertHandler> g_handler{nullptr};

void DefaultHandler(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "SOFT ASSERT: \"%s\" in %s:%d\n", condition, file, line);
    if (g_pLogMan != nullptr)
        g_pLogMan->addLogMsg("SOFT ASSERT: \"%s\" in %s:%d", condition, file, line);
}
} // namespace

void ReportSoftAssert(const char* condition, const char* file, int line) {
    // Setting the handler back to null restores the default handler. The acquire load pairs with
    // the exchange in SetSoftAssertHandler.
    SoftAssertHandler handler = g_handler.load(std::memory_order_acquire);
    (handler != nullptr ? handler : DefaultHandler)(condition, file, line);
}

SoftAssertHandler SetSoftAssertHandler(SoftAssertHandler handler) {
    return g_handler.exchange(handler, std::memory_order_acq_rel);
}

} // namespace kv_gen
