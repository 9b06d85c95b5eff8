#pragma once

#include "WordTaskRunner.h"

class QWidget;

// Runs the documents' Word tasks in the progress dialog, modal over
// `parent`; the engine's failures go through the message wrapper.
class CWordDialogRunner final : public IWordTaskRunner {
public:
    CWordDialogRunner(wordgate::CWordGate& engine, QWidget* parent);
    bool RunExport(wordgate::TExportTask& task) override;
    bool RunImport(wordgate::TImportTask& task) override;

private:
    wordgate::CWordGate& m_engine;
    QWidget* m_parent;
};
