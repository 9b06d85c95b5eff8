// The outline document on a generated outline of 100,000 items: opening it
// through the document template and saving it with the Save command (the
// same title, so the same file), beside the manager's own figures
// (bench_outline_man).
#include "OutlineDocTemplate.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Used both to generate the file and as the item count for items processed.
constexpr int64_t kItems = 100'000;

const std::string& Folder() {
    // Runs once: it makes the private folder and writes Bench.kvo into it. If no folder can be
    // made, the process aborts.
    static const std::string folder = [] {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/kv_bench_doc.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        kvtool::WriteNewOutline(pattern + "/Bench.kvo", "Bench", kvtool::GenerateOutline(kItems, 1));
        return pattern;
    }();
    return folder;
}

void BM_DocOpen(benchmark::State& state) {
    const std::string path = Folder() + "/Bench.kvo";
    for (auto _ : state) {
        // A new document template for every open, built on the same folder; destroying it is
        // paused.
        auto docs = std::make_unique<COutlineDocTemplate>(Folder());
        if (docs->OpenDocumentFile(path) == nullptr)
            state.SkipWithError("open failed");
        state.PauseTiming();
        docs.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DocOpen)->Unit(benchmark::kMillisecond);

void BM_DocSave(benchmark::State& state) {
    // Saves go to a copy, Saved.kvo, so Bench.kvo stays unchanged for BM_DocOpen.
    const std::string path = Folder() + "/Saved.kvo";
    std::filesystem::copy_file(Folder() + "/Bench.kvo", path,
                               std::filesystem::copy_options::overwrite_existing);
    COutlineDocTemplate docs(Folder());
    COutlineDoc* doc = docs.OpenDocumentFile(path);
    if (doc == nullptr)
        state.SkipWithError("open failed");
    for (auto _ : state) {
        // The modified flag is set before every Save, so each iteration saves a document marked as
        // changed.
        doc->SetModifiedFlag(true);
        if (!doc->Save())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DocSave)->Unit(benchmark::kMillisecond);

}  // namespace
