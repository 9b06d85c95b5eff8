// Exporting generated outlines of 10,000 and 100,000 items to .docx, as an
// outline document and as a bulleted list (notes included), from the loaded
// outline to the package flushed and renamed into place. Beside it, the
// floor of the file alone: the same number of bytes written and flushed.
// bench/compare-pandoc.py sets the tool beside pandoc in fresh processes.
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "wordgate/WordGate.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder() {
    static std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kv_bench.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

// One generated outline per size, loaded once.
const kv_gen::COutlineDB& Outline(int64_t items) {
    static std::map<int64_t, std::unique_ptr<kv_gen::COutlineDB>> outlines;
    auto it = outlines.find(items);
    if (it == outlines.end()) {
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        const std::string path = Folder() + "/outline" + std::to_string(items) + ".kvo";
        std::filesystem::remove(path);
        kvtool::WriteNewOutline(path, "Generated outline", kvtool::GenerateOutline(items, 1));
        it = outlines.emplace(items, kvtool::LoadOutline(path)).first;
    }
    return *it->second;
}

class CFailureWatch : public wordgate::CWordGateReportWindow {
public:
    int OnWordGateState(int state, int*) override {
        failed = failed || state == wordgate::kStateFailed;
        return 0;
    }
    bool failed = false;
};

void BM_ExportDocx(benchmark::State& state) {
    const kv_gen::COutlineDB& outline = Outline(state.range(0));
    wordgate::TExportTask task;
    task.outlineMode = static_cast<int>(state.range(1));
    task.exportNotes = 1;
    task.database = &outline;
    task.title = outline.GetOutlineTitle();
    task.fileName = Folder() + "/out.docx";
    task.replaceExisting = true;
    wordgate::CWordGate engine;
    for (auto _ : state) {
        CFailureWatch watch;
        engine.ExportWordDoc(&watch, &task);
        if (watch.failed) {
            state.SkipWithError(engine.GetLastErr().c_str());
            break;
        }
    }
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(task.fileName));
    state.counters["docx_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportDocx)
    ->ArgNames({"items", "outline"})
    ->Args({10'000, 1})
    ->Args({10'000, 0})
    ->Args({100'000, 1})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMillisecond);

// Importing the package an export of the outline wrote back into an outline
// (read, unzipped, parsed, records made); pandoc reading the same file is
// set beside it by hand: pandoc -f docx -t json.
void BM_ImportDocx(benchmark::State& state) {
    const kv_gen::COutlineDB& outline = Outline(state.range(0));
    wordgate::TExportTask exportTask;
    exportTask.outlineMode = static_cast<int>(state.range(1));
    exportTask.exportNotes = 1;
    exportTask.database = &outline;
    exportTask.title = outline.GetOutlineTitle();
    exportTask.fileName = Folder() + "/in" + std::to_string(state.range(0)) + "-" +
                          std::to_string(state.range(1)) + ".docx";
    exportTask.replaceExisting = true;
    wordgate::CWordGate engine;
    CFailureWatch exportWatch;
    engine.ExportWordDoc(&exportWatch, &exportTask);
    if (exportWatch.failed) {
        state.SkipWithError(engine.GetLastErr().c_str());
        return;
    }
    kv_gen::COutlineDB db;
    db.InitNewOutline();
    wordgate::TImportTask task;
    task.database = &db;
    task.fileName = exportTask.fileName;
    for (auto _ : state) {
        CFailureWatch watch;
        engine.ImportWordDoc(&watch, &task);
        if (watch.failed) {
            state.SkipWithError(engine.GetLastErr().c_str());
            break;
        }
    }
    state.counters["records"] = static_cast<double>(db.GetRecordset()->getSize());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportDocx)
    ->ArgNames({"items", "outline"})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMillisecond);

// The floor: a file of the package's size written with one write() and fsync().
void BM_WriteFloor(benchmark::State& state) {
    const std::string path = Folder() + "/floor.bin";
    const std::vector<char> bytes(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
            ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
    }
}
// About the package sizes of the two outline sizes (200 kB, 1.9 MB with notes).
BENCHMARK(BM_WriteFloor)->Arg(200'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

} // namespace
