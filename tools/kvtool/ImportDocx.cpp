// kvtool import-docx: a Word document as a new outline, through the Word
// exchange engine.
#include "Commands.h"
#include "OutlineFile.h"
#include "ToolIo.h"
#include "WordTaskWatch.h"

#include "wordgate/WordGate.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <iostream>
#include <sys/stat.h>

namespace kvtool {
namespace {

// The outline's title: the document's file name without folder and extension.
std::string TitleOf(const std::string& path) {
    // With no '/', npos + 1 wraps to 0 and the whole path is kept. For example,
    // "docs/plan.v2.docx" gives "plan.v2".
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Because dot > 0 is required, a name that starts with its only dot stays whole: ".docx" stays
    // ".docx".
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace

int RunImportDocx(const CommandArgs& args) {
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    struct stat st {};
    // The output is refused before the import runs, so a name clash costs no conversion.
    if (kv_gen::CFileSystem::Current().Stat(out.c_str(), &st) == 0)
        return ReportFailure(out, "already exists; remove it first or choose another name");

    kv_gen::setUnfiledCategoryName(kUnfiledName);
    kv_gen::COutlineDB db;
    // The engine fills this in-memory outline; nothing reaches the output path unless the import
    // succeeds.
    db.InitNewOutline();
    wordgate::TImportTask task;
    task.database = &db;
    task.fileName = in;
    task.byIndent = args.byIndent;
    CWordTaskWatch watch;
    wordgate::CWordGate engine;
    if (engine.ImportWordDoc(&watch, &task) == 0)
        return ReportFailure(in, "the import did not start");
    if (watch.failed) {
        // The engine's text names the file.
        const std::string& error = engine.GetLastErr();
        // When the engine's text already begins with the input path, it is printed as it stands,
        // so the path is not named twice.
        if (error.starts_with(in + ": ")) {
            std::cerr << "kvtool: " << error << "\n";
            return kExitFailed;
        }
        return ReportFailure(in, error);
    }
    try {
        // Items are read back from the filled database and written as a new file titled after the
        // document's name.
        WriteNewOutline(out, TitleOf(in), ItemsOf(db));
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        return ReportFailure(out, e->GetDescription());
    }
    return kExitOk;
}

} // namespace kvtool
