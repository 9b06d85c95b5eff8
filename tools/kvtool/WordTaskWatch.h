#pragma once

#include "wordgate/WordGate.h"

namespace kvtool {

// Remembers whether a Word task failed; the engine says so only in a report.
class CWordTaskWatch : public wordgate::CWordGateReportWindow {
public:
    int OnWordGateState(int state, int*) override {
        if (state == wordgate::kStateFailed)
            failed = true;
        return 0;
    }
    bool failed = false;
};

} // namespace kvtool
