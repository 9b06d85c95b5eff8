#pragma once

#include "wordgate/WordGate.h"

#include <string>

// Runs one task of the Word engine to its end, showing its progress. The
// program's runner shows the progress dialog (CWordDialogRunner); without a
// screen, CWordDirectRunner runs the task on the engine alone. Either way the
// document stays free of widgets.
class IWordTaskRunner {
public:
    virtual ~IWordTaskRunner() = default;
    // True when the task finished; false when it failed (the engine's text
    // was shown) or was cancelled.
    virtual bool RunExport(wordgate::TExportTask& task) = 0;
    virtual bool RunImport(wordgate::TImportTask& task) = 0;
};

// Runs the task on `engine` with no dialog; a failure's text goes through
// the message wrapper.
class CWordDirectRunner final : public IWordTaskRunner {
public:
    explicit CWordDirectRunner(wordgate::CWordGate& engine) : m_engine(engine) {}
    bool RunExport(wordgate::TExportTask& task) override;
    bool RunImport(wordgate::TImportTask& task) override;

private:
    bool Finish(int started, bool failed);

    wordgate::CWordGate& m_engine;
};
