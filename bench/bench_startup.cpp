// Start to first painted window: the built program is started with a
// generated outline on its command line (`-platform offscreen
// --quit-after-paint`), in a fresh process each time, with its own settings
// and runtime folders. The time is the program's own, from entering main to
// the end of the outline window's first paint; "process_s" is the whole
// process, exec to exit, as the shell sees it.
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& Folder(int64_t items) {
    static std::string folder;
    static int64_t made = -1;
    if (made != items) {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/kv_bench_startup.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        std::filesystem::create_directories(pattern + "/desk");
        kvtool::WriteNewOutline(pattern + "/desk/Bench.kvo", "Bench",
                                kvtool::GenerateOutline(items, 1));
        folder = pattern;
        made = items;
    }
    return folder;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    const std::string folder = Folder(state.range(0));
    const std::string command = "cd '" + folder + "' && env XDG_CONFIG_HOME='" + folder +
                                "/config' XDG_DATA_HOME='" + folder + "/data' KELVORA_RUNTIME_DIR='" +
                                folder + "/run' HOME='" + folder + "' '" KELVORA_PATH +
                                "' -platform offscreen --quit-after-paint desk/Bench.kvo 2>/dev/null";
    double processSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) {
            state.SkipWithError("cannot start the program");
            return;
        }
        double seconds = -1;
        char line[256];
        while (std::fgets(line, sizeof line, out) != nullptr)
            std::sscanf(line, "first-paint %lf", &seconds);
        const int status = ::pclose(out);
        processSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0 || seconds < 0) {
            state.SkipWithError("the program did not report a first paint");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["process_s"] =
        benchmark::Counter(processSeconds, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartToFirstPaint)
    ->Arg(1'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
