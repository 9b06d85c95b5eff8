// kvtool export-docx: an outline as a Word document, through the Word
// exchange engine.
#include "Commands.h"
#include "OutlineFile.h"
#include "ToolIo.h"
#include "WordTaskWatch.h"

#include "wordgate/WordGate.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"

#include <iostream>
#include <sys/stat.h>

namespace kvtool {

int RunExportDocx(const CommandArgs& args) {
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    std::unique_ptr<kv_gen::COutlineDB> db;
    try {
        if (std::string refused = NotARegularFile(in); !refused.empty())
            return ReportFailure(in, refused);
        db = LoadOutline(in);
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        return ReportFailure(in, e->GetDescription());
    }
    // Like every command, never replaces a file; the save refuses one made
    // meanwhile too.
    struct stat st {};
    if (kv_gen::CFileSystem::Current().Stat(out.c_str(), &st) == 0)
        return ReportFailure(out, "already exists; remove it first or choose another name");

    wordgate::TExportTask task;
    task.outlineMode = args.bullets ? 0 : 1;
    task.exportNotes = args.notes ? 1 : 0;
    task.database = db.get();
    task.title = db->GetOutlineTitle();
    task.fileName = out;
    task.replaceExisting = false;
    CWordTaskWatch watch;
    wordgate::CWordGate engine;
    if (engine.ExportWordDoc(&watch, &task) == 0)
        return ReportFailure(out, "the export did not start");
    if (watch.failed) {
        // The engine's text names the file when the file is at fault.
        const std::string& error = engine.GetLastErr();
        if (error.starts_with(out + ": ")) {
            std::cerr << "kvtool: " << error << "\n";
            return kExitFailed;
        }
        return ReportFailure(out, error);
    }
    return kExitOk;
}

} // namespace kvtool
