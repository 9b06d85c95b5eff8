/*
 * Runs Word engine tasks straight on the engine without a dialog. A local report window notes
 * whether the task reported failure, and Finish turns the start result and that flag into a
 * message and a boolean.
 */
#include "WordTaskRunner.h"

#include "Messages.h"

namespace {

// Remembers whether the task reported a failure.
class CFailureWatch final : public wordgate::CWordGateReportWindow {
public:
    // Only the failed state is remembered. Every state is answered with 0.
    int OnWordGateState(int state, int*) override {
        if (state == wordgate::kStateFailed)
            failed = true;
        return 0;
    }
    bool failed = false;
};

} // namespace

// A start result of 0 means the task never ran. A failed task shows the engine's last error text.
// Both cases return false.
bool CWordDirectRunner::Finish(int started, bool failed) {
    if (started == 0) {
        kv_ui::CMessages::Show("The Word engine is busy or stopped.");
        return false;
    }
    if (failed) {
        kv_ui::CMessages::Show(m_engine.GetLastErr().c_str());
        return false;
    }
    return true;
}

bool CWordDirectRunner::RunExport(wordgate::TExportTask& task) {
    CFailureWatch watch;
    const int started = m_engine.ExportWordDoc(&watch, &task);
    return Finish(started, watch.failed);
}

bool CWordDirectRunner::RunImport(wordgate::TImportTask& task) {
    CFailureWatch watch;
    const int started = m_engine.ImportWordDoc(&watch, &task);
    return Finish(started, watch.failed);
}
