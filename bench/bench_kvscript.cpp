// A script walking every item of a generated outline of 100,000 items, in
// fresh kvscript processes, beside `kvtool export-text` of the same file and
// beside a script that touches no item (the cost of starting the engine and
// loading the outline). Standard output goes to /dev/null. Each run is one
// process; cpu_s is the user and system time the process took, which a
// busy machine disturbs less than the wall time. Quote medians of
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int64_t kItems = 100'000;

// The generated outline, made once per run in a private folder.
const std::string& Outline() {
    static std::string path = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kv_bench.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        std::string file = pattern + "/outline.kvo";
        kvtool::WriteNewOutline(file, "Bench", kvtool::GenerateOutline(kItems, 1));
        return file;
    }();
    return path;
}

double ChildCpuSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the program to its end with standard output on /dev/null; a failure
// ends the benchmark with an error.
void RunProcess(benchmark::State& state, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError((arguments[0] + " failed").c_str());
    posix_spawn_file_actions_destroy(&actions);
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments) {
    Outline();
    const double cpuBefore = ChildCpuSeconds();
    for (auto _ : state)
        RunProcess(state, arguments);
    state.counters["cpu_s"] = benchmark::Counter((ChildCpuSeconds() - cpuBefore) /
                                                 static_cast<double>(state.iterations()));
    state.counters["items"] = static_cast<double>(kItems);
}

void BM_KvtoolExportText(benchmark::State& state) {
    Measure(state, {KVTOOL_PATH, "export-text", Outline()});
}

void BM_KvscriptNoWalk(benchmark::State& state) {
    Measure(state, {KVSCRIPT_PATH, "-e", "Host.echo(Doc.getChildren().Count)", Outline()});
}

// Item, text, level, checked, childCount and getChildren of every item.
void BM_KvscriptWalkAll(benchmark::State& state) {
    Measure(state, {KVSCRIPT_PATH, KVSCRIPT_EXAMPLES "/count-items.js", Outline()});
}

// The walk that prints what export-text prints.
void BM_KvscriptExportText(benchmark::State& state) {
    Measure(state, {KVSCRIPT_PATH, KVSCRIPT_EXAMPLES "/export-text.js", Outline()});
}

} // namespace

BENCHMARK(BM_KvtoolExportText)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KvscriptNoWalk)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KvscriptWalkAll)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KvscriptExportText)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
