// The HotSync hand-over round trip as the user waits for it: the built
// kvconduit asks the program (this process, serving its window with
// CHandOver over a fake main window) to hand its files over, the program
// saves its 10 modified outlines, closes them and lets go; the conduit says
// it is done and the program reopens all 10 in their order. Timed from the
// conduit's start to the last outline open again. Outlines of 1,000 and
// 10,000 generated items each.
#include "FakeMainWindow.h"
#include "HandOver.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/OneAppInstance.h"
#include "kv_fileio/UnfiledCategory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kOutlines = 10;

std::string MakeTempDir(const char* name) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + name + ".XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bench_handover";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_HandOverRoundTrip(benchmark::State& state) {
    App();
    const std::string runtime = MakeTempDir("kv_bench_runtime");
    const std::string config = MakeTempDir("kv_bench_config");
    const std::string folder = MakeTempDir("kv_bench_handover");
    ::setenv("KELVORA_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    for (int i = 0; i < kOutlines; ++i) {
        const std::string title = "Bench " + std::to_string(i);
        kvtool::WriteNewOutline(folder + "/" + title + ".kvo", title,
                                kvtool::GenerateOutline(state.range(0), i + 1));
    }

    kv_handover_test::FakeMainWindow window(folder);
    CHandOver handOver(window);
    if (kv_gen::COneAppInstance().InitInstance(nullptr) != 1 || !handOver.Listen()) {
        state.SkipWithError("cannot serve the window");
        return;
    }
    for (int i = 0; i < kOutlines; ++i)
        window.docs.OpenDocumentFile(folder + "/Bench " + std::to_string(i) + ".kvo");
    if (static_cast<int>(window.docs.GetDocuments().size()) != kOutlines) {
        state.SkipWithError("cannot open the outlines");
        return;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& doc : window.docs.GetDocuments())
            doc->SetModifiedFlag(true);
        QProcess conduit;
        conduit.setProcessEnvironment(env);
        state.ResumeTiming();

        conduit.start(QStringLiteral(KV_CONDUIT_PATH), {});
        QEventLoop loop;
        while (conduit.state() != QProcess::NotRunning ||
               static_cast<int>(window.docs.GetDocuments().size()) != kOutlines ||
               handOver.HasPendingWork() || handOver.GetSyncState() != CHandOver::kSyncIdle)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (conduit.exitCode() != 0)
            state.SkipWithError("the conduit was refused");
    }
    state.counters["outlines"] = kOutlines;
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(config);
    std::filesystem::remove_all(runtime);
}
BENCHMARK(BM_HandOverRoundTrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
