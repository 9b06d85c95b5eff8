// The outline manager on a generated outline of 100,000 items: opening it
// and building the tree, saving it unchanged, and saving it after 1% of the
// items changed.
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "OutlineMan.h"

#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int64_t kItems = 100'000;

// One generated file, made once per run in a private folder.
const std::string& OutlineFile() {
    static const std::string path = [] {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/kv_bench_man.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        std::string file = pattern + "/outline.kvo";
        kvtool::WriteNewOutline(file, "Bench", kvtool::GenerateOutline(kItems, 1));
        return file;
    }();
    return path;
}

// A private copy that the save benchmarks may rewrite.
std::string CopyOf(const std::string& path, const char* suffix) {
    const std::string copy = path + suffix;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void BM_OpenAndBuildTree(benchmark::State& state) {
    const std::string& path = OutlineFile();
    for (auto _ : state) {
        auto man = std::make_unique<COutlineMan>();
        if (!man->Open(path.c_str()))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(man->GetTree().GetNodeCount());
        // Freeing the outline is closing it, not opening it.
        state.PauseTiming();
        man.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_OpenAndBuildTree)->Unit(benchmark::kMillisecond);

void BM_SaveUnchanged(benchmark::State& state) {
    const std::string path = CopyOf(OutlineFile(), ".unchanged");
    COutlineMan man;
    if (!man.Open(path.c_str()) || !man.Save(path.c_str()))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!man.Save(path.c_str()))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);

void BM_SaveAfterChangingOnePercent(benchmark::State& state) {
    const std::string path = CopyOf(OutlineFile(), ".changed");
    COutlineMan man;
    if (!man.Open(path.c_str()))
        state.SkipWithError("open failed");
    std::vector<CTreeNode*> nodes;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n))
        nodes.push_back(n);
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every hundredth item gets a character more, a different set each time.
        man.GetUndo()->BeginGroup(kOpTyping, false);
        for (size_t i = next % 100; i < nodes.size(); i += 100) {
            bool ok = false;
            man.InsertText(nodes[i], TextPos{0, 0}, "*", ok);
        }
        man.GetUndo()->EndGroup();
        ++next;
        state.ResumeTiming();
        if (!man.Save(path.c_str()))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SaveAfterChangingOnePercent)->Unit(benchmark::kMillisecond);

} // namespace
