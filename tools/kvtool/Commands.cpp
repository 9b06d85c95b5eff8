#include "Commands.h"

#include "OutlineDump.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/FileSystem.h"
#include "kv_fileio/OsError.h"

#include <QJsonDocument>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace kvtool {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

int Report(const std::string& path, const std::string& message) {
    std::cerr << "kvtool: " << path << ": " << message << "\n";
    return kFailed;
}

// Runs a step that may throw the storage library's exceptions and turns
// them into a message and exit code 1.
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
        return Report(path, message);
    } catch (const std::bad_alloc&) {
        return Report(path, "Out of memory");
    }
}

// New files never replace an existing one: a typo must not cost an outline.
bool Exists(const std::string& path) {
    struct stat st {};
    return kv_gen::CFileSystem::Current().Stat(path.c_str(), &st) == 0;
}

int WriteNew(const std::string& path, const std::string& title, const std::vector<PlainItem>& items) {
    if (Exists(path))
        return Report(path, "already exists; remove it first or choose another name");
    return Guarded(path, [&] {
        WriteNewOutline(path, title, items);
        return kOk;
    });
}

} // namespace

int RunNew(const CommandArgs& args) {
    return WriteNew(args.operands[0], args.hasTitle ? args.title : "", {});
}

int RunDump(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] {
        auto db = LoadOutline(path);
        QJsonObject dump = DumpOutline(*db);
        if (args.json)
            std::cout << QJsonDocument(dump).toJson(QJsonDocument::Indented).toStdString();
        else
            std::cout << DumpAsText(dump).toStdString();
        return kOk;
    });
}

int RunCheck(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] {
        auto db = LoadOutline(path);
        const uint32_t count = db->GetRecordset()->getSize();
        // Touch every field the program reads, as opening it in the program would.
        for (uint32_t i = 0; i < count; ++i) {
            const kv_gen::COutlineRecord* record = db->getOutlineRecord(i);
            record->GetId();
            record->GetIndent();
            record->GetText();
            if (record->HasNote())
                record->GetNote();
            record->GetChecked();
            record->GetExpanded();
            record->GetFlag();
            if (record->HasDrawing() && record->GetDrawing().IsNull())
                return Report(path, "item " + std::to_string(i + 1) + ": the drawing cannot be read");
        }
        db->GetCategoryName();
        db->GetOutlineTitle();
        std::cout << "ok: " << count << " items\n";
        return kOk;
    });
}

int RunExportText(const CommandArgs& args) {
    const std::string& path = args.operands[0];
    return Guarded(path, [&] {
        auto db = LoadOutline(path);
        std::cout << ExportText(ItemsOf(*db));
        return kOk;
    });
}

int RunImportText(const CommandArgs& args) {
    const std::string& textPath = args.operands[0];
    const std::string& out = args.operands[1];
    std::string text;
    if (textPath == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(textPath, std::ios::binary);
        if (!in)
            return Report(textPath, "cannot be read");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ImportResult imported = ImportText(text, args.lossy);
    if (!imported.error.empty())
        return Report(textPath, imported.error);
    if (imported.replaced > 0)
        std::cerr << "kvtool: " << textPath << ": " << imported.replaced
                  << " characters stored as '?'\n";
    return WriteNew(out, args.hasTitle ? args.title : "", imported.items);
}

int RunGen(const CommandArgs& args) {
    const std::string& countText = args.operands[0];
    char* end = nullptr;
    unsigned long long n = std::strtoull(countText.c_str(), &end, 10);
    if (countText.empty() || *end != 0 || n > 10'000'000)
        return Report(countText, "N must be a number of items from 0 to 10000000");
    return WriteNew(args.operands[1], "Generated outline", GenerateOutline(n, args.seed));
}

} // namespace kvtool
