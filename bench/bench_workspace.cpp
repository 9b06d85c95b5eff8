// The outline folders model on a folder of 5,000 generated outlines of a few
// items each: scanning it (every file's facts and headers read without
// writing) and sorting the list by title, as the outline list does on every
// activation; the sort alone; and a selection sort of the same titles.
#include "FileInfoArray.h"
#include "WorkspacePath.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kOutlines = 5'000;
constexpr size_t kItemsEach = 5;

// The folder, made once per run and removed at exit; KV_BENCH_FOLDER names
// an existing one instead.
struct Folder {
    std::string path;
    bool owned = false;
    Folder() {
        if (const char* given = std::getenv("KV_BENCH_FOLDER")) {
            path = given;
            return;
        }
        path = std::filesystem::temp_directory_path().string() + "/kv_bench_ws.XXXXXX";
        if (::mkdtemp(path.data()) == nullptr)
            std::abort();
        owned = true;
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        // Titles in no particular order, so that the sort has work to do.
        for (int i = 0; i < kOutlines; ++i) {
            const int key = (i * 7919) % kOutlines;
            kvtool::WriteNewOutline(path + "/outline" + std::to_string(i) + ".kvo",
                                    "Outline " + std::to_string(key),
                                    kvtool::GenerateOutline(kItemsEach, static_cast<uint64_t>(i)));
        }
    }
    ~Folder() {
        if (owned) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

const std::string& FolderPath() {
    static Folder folder;
    return folder.path;
}

void BM_ScanAndSortByTitle(benchmark::State& state) {
    CFileTreeRoot section;
    section.SetFolder(FolderPath());
    section.SetExtensions({"kvo"});
    for (auto _ : state) {
        section.Clear();
        section.Scan();
        section.SortByTitle();
        benchmark::DoNotOptimize(section.GetSize());
    }
    if (section.GetSize() == 0)
        state.SkipWithError("nothing listed");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(section.GetSize()));
}
BENCHMARK(BM_ScanAndSortByTitle)->Unit(benchmark::kMillisecond);

void BM_SortByTitle(benchmark::State& state) {
    CFileTreeRoot section;
    section.SetFolder(FolderPath());
    section.SetExtensions({"kvo"});
    section.Scan();
    for (auto _ : state) {
        // From file-name order each time, so that every round sorts.
        state.PauseTiming();
        section.SortByFileName();
        state.ResumeTiming();
        section.SortByTitle();
        benchmark::DoNotOptimize(section.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(section.GetSize()));
}
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond);

// For comparison, a selection sort giving the same order: for each end
// position from the last down, the first largest remaining title is swapped
// in unless it equals the one there. Quadratic in the number of outlines.
void SelectionSortByTitle(std::vector<std::string>& titles) {
    for (size_t end = titles.size(); end-- > 1;) {
        size_t largest = 0;
        for (size_t i = 1; i <= end; ++i)
            if (CompareNoCase(titles[i], titles[largest]) > 0)
                largest = i;
        if (CompareNoCase(titles[largest], titles[end]) != 0)
            std::swap(titles[largest], titles[end]);
    }
}

void BM_SelectionSortByTitle(benchmark::State& state) {
    CFileTreeRoot section;
    section.SetFolder(FolderPath());
    section.SetExtensions({"kvo"});
    section.Scan();
    section.SortByFileName();
    std::vector<std::string> titles;
    for (size_t i = 0; i < section.GetSize(); ++i)
        titles.push_back(section.GetAt(i).m_title);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> round = titles;
        state.ResumeTiming();
        SelectionSortByTitle(round);
        benchmark::DoNotOptimize(round.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(titles.size()));
}
BENCHMARK(BM_SelectionSortByTitle)->Unit(benchmark::kMillisecond);

} // namespace
