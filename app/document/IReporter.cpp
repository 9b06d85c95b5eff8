/*
 * Keeps one process-wide default reporter and falls back to a static standard-error reporter while
 * none is installed, so Default always has an object to return.
 */
#include "IReporter.h"

#include <cstdio>

namespace {

class CStderrReporter : public IReporter {
public:
    void ShowMessage(const char* text) override {
        std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    }
};

CStderrReporter g_stderrReporter;
IReporter* g_default = nullptr;

} // namespace

IReporter& IReporter::Default() {
    return g_default != nullptr ? *g_default : g_stderrReporter;
}

IReporter* IReporter::SetDefault(IReporter* reporter) {
    IReporter* previous = g_default;
    g_default = reporter;
    return previous;
}
