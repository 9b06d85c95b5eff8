#include "Commands.h"

#include "OutlineDump.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "ToolIo.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OsError.h"
#include "kv_fileio/RecordWindow.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <sys/stat.h>

namespace kvtool {
namespace {

// The largest outline gen makes.
constexpr unsigned long long kMaxGenerated = 10'000'000;

// Runs a command's body: whatever it throws (the storage library's
// exceptions, running out of memory, any standard exception) becomes a
// message about `path` and exit code 1.
template <typename Step> int Guarded(const std::string& path, Step&& step) {
    try {
        return step();
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        std::string message = e->GetDescription();
        if (auto* file = dynamic_cast<kv_gen::CFileException*>(e)) {
            // The cause's short name, with the system's sentence for people.
            if (const char* text = kv_gen::Win32MessageText(file->GetOsError());
                text != nullptr && message != text)
                message += std::string(" (") + text + ")";
            if (file->GetFileName() != nullptr && path != file->GetFileName())
                message = std::string(file->GetFileName()) + ": " + message;
        }
        return ReportFailure(path, message);
    } catch (const std::bad_alloc&) {
        return ReportFailure(path, "Out of memory");
    } catch (const std::exception& e) {
        return ReportFailure(path, e.what());
    }
}

// Prints a command's result; a write that fails (a full disk, /dev/full)
// is the command's failure.
int Print(const CommandArgs& args, std::string_view text) {
    if (int error = WriteAll(args.out, text))
        return ReportFailure("standard output", std::strerror(error));
    return kExitOk;
}

// An outline to read: a regular file, opened for inspection only.
std::unique_ptr<kv_gen::COutlineDB> LoadInput(const std::string& path) {
    if (std::string refused = NotARegularFile(path); !refused.empty())
        throw std::runtime_error(refused);
    return LoadOutline(path);
}

// New files never replace an existing one: a typo must not cost an outline.
bool Exists(const std::string& path) {
    struct stat st {};
    return kv_gen::CFileSystem::Current().Stat(path.c_str(), &st) == 0;
}

int WriteNew(const std::string& path, const std::string& title, const std::vector<PlainItem>& items) {
    if (Exists(path))
        return ReportFailure(path, "already exists; remove it first or choose another name");
    WriteNewOutline(path, title, items);
    return kExitOk;
}

// The title as stored: Windows-1252, like every item text. Empty and an
// error when it holds characters that code page lacks and lossy is not set.
bool StoredTitle(const CommandArgs& args, std::string& stored) {
    size_t unmappable = 0;
    stored = args.hasTitle ? kv_gen::Utf8ToCp1252(args.title, &unmappable) : std::string();
    if (unmappable > 0 && !args.lossy) {
        ReportFailure("--title", "characters that Windows-1252 cannot hold (use --lossy to store '?')");
        return false;
    }
    if (unmappable > 0)
        std::cerr << "kvtool: --title: " << unmappable << " characters stored as '?'\n";
    return true;
}

} // namespace

int RunNew(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] {
        std::string title;
        if (!StoredTitle(args, title))
            return kExitFailed;
        return WriteNew(path, title, {});
    });
}

int RunDump(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] {
        auto db = LoadInput(path);
        QJsonObject dump = DumpOutline(*db);
        QByteArray text = args.json ? QJsonDocument(dump).toJson(QJsonDocument::Indented)
                                    : DumpAsText(dump).toUtf8();
        return Print(args, std::string_view(text.constData(), static_cast<size_t>(text.size())));
    });
}

int RunCheck(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] {
        if (std::string refused = NotARegularFile(path); !refused.empty())
            throw std::runtime_error(refused);
        auto db = std::make_unique<kv_gen::COutlineDB>();
        db->OpenForInspection(path.c_str());
        db->ReadSharedHeader();
        db->ReadPrivateHeader();
        // The rows are read as a load reads them, but into one record in
        // turn: a check keeps none, so it makes none per item.
        kv_gen::COutlineRecord record;
        bool headersChecked = false;
        int failed = kExitOk;
        const uint32_t count = db->GetDbInfo().recordCount;
        kv_gen::VisitStoredRows(*db, record, [&](uint32_t i, kv_gen::CDBRecord&) {
            // Every field the program reads, as opening it in the program would.
            if (!headersChecked) {
                db->CheckHeadersReadable();
                headersChecked = true;
            }
            // Named only when it fails: nothing is built per record.
            auto item = [i] { return "item " + std::to_string(i + 1) + ": "; };
            try {
                kv_gen::COutlineDB::CheckRecordReadable(record);
            } catch (kv_gen::CException* e) {
                kv_gen::ExceptionPtr owner(e);
                failed = ReportFailure(path, item() + e->GetDescription());
                return false;
            }
            if (record.HasDrawing() && record.GetDrawing().IsNull()) {
                failed = ReportFailure(path, item() + "the drawing cannot be read");
                return false;
            }
            return true;
        });
        db->Close();
        if (failed != kExitOk)
            return failed;
        if (!headersChecked)
            db->CheckHeadersReadable();
        return Print(args, "ok: " + std::to_string(count) + " items\n");
    });
}

int RunExportText(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] { return Print(args, ExportText(ItemsOf(*LoadInput(path)))); });
}

int RunImportText(const CommandArgs& args) {
    const std::string& textPath = args.operands[0];
    const std::string& out = args.operands[1];
    return Guarded(textPath, [&] {
        std::string title;
        if (!StoredTitle(args, title))
            return kExitFailed;
        // Nothing is written unless the whole input was read and converted.
        const std::string inputName = textPath == "-" ? "standard input" : textPath;
        TextInput input = ReadTextInput(textPath, args.in, kMaxItemTextBytes);
        if (!input.error.empty())
            return ReportFailure(inputName, input.error);
        ImportResult imported = ImportText(input.text, args.lossy);
        input.text = std::string();
        if (!imported.error.empty())
            return ReportFailure(inputName, imported.error);
        if (imported.replaced > 0)
            std::cerr << "kvtool: " << inputName << ": " << imported.replaced
                      << " characters stored as '?'\n";
        return Guarded(out, [&] { return WriteNew(out, title, imported.items); });
    });
}

int RunGen(const CommandArgs& args) {
    const std::string& countText = args.operands[0];
    const std::string& out = args.operands[1];
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(countText.c_str(), &end, 10);
    if (countText.empty() || countText[0] == '-' || *end != 0 || errno != 0 || n > kMaxGenerated)
        return ReportFailure(countText,
                      "N must be a number of items from 0 to " + std::to_string(kMaxGenerated),
                      kExitUsage);
    return Guarded(
        out, [&] { return WriteNew(out, "Generated outline", GenerateOutline(n, args.seed)); });
}

} // namespace kvtool
