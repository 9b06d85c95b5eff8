// Caret navigation over a generated outline of 100,000 items laid out
// offscreen (DejaVu Sans 13 px, an 800-pixel wide view of 31 rows), after
// the idle pass has wrapped every item: Down, Page Down, Ctrl+End, and
// 1,000 x Shift+Down, each move followed by the status-bar line.
#include "CaretModel.h"
#include "NavCommands.h"
#include "BenchOutlines.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "OutlineLayout.h"
#include "OutlineMan.h"
#include "QtTextMeasurer.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 31;

using kv_bench::BenchFont;

// An opened outline of n items with its layout, every item wrapped.
struct OpenOutline {
    explicit OpenOutline(int64_t n) {
        kv_bench::EnsureOffscreenApp<QGuiApplication>("bench_caret");
        std::string folder =
            std::filesystem::temp_directory_path().string() + "/kv_bench_caret.XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            std::abort();
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        path = folder + "/Caret.kvo";
        kvtool::WriteNewOutline(path, "Caret", kvtool::GenerateOutline(static_cast<size_t>(n), 7));
        if (!outline.Open(path.c_str()))
            std::abort();
        device = std::make_unique<CQtTextMeasurer>(BenchFont());
        layout = std::make_unique<COutlineLayout>(outline, *device);
        layout->SetFont(BenchFont());
        layout->SetClientWidth(800);
        layout->Rebuild();
        while (layout->IdleStep(10000)) {
        }
        caret = std::make_unique<CCaretModel>(*layout);
        Home();
    }
    ~OpenOutline() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }

    void Home() {
        caret->SetCaret(caret->ItemStart(layout->Index().First()));
        caret->CollapseToCaret();
        view.top = layout->LineToPos(0);
    }
    bool AtEnd() const { return caret->LineOf(caret->Caret()) + 1 >= layout->LineCount(); }
    void Run(benchmark::State& state, int command) {
        ERevealWhat reveal;
        if (!caret->Navigate(command, view, reveal))
            state.SkipWithError("command refused");
        benchmark::DoNotOptimize(caret->StatusLine());
    }

    std::string path;
    COutlineMan outline;
    std::unique_ptr<CQtTextMeasurer> device;
    std::unique_ptr<COutlineLayout> layout;
    std::unique_ptr<CCaretModel> caret;
    TViewport view{{}, kRows};
};

OpenOutline& Outline100k() {
    static OpenOutline open(100000);
    return open;
}

void BM_Down(benchmark::State& state) {
    OpenOutline& o = Outline100k();
    o.Home();
    for (auto _ : state) {
        o.Run(state, kv_nav::kDown);
        if (o.AtEnd()) {
            state.PauseTiming();
            o.Home();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Down)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
    OpenOutline& o = Outline100k();
    o.Home();
    for (auto _ : state) {
        o.Run(state, kv_nav::kPageDown);
        if (o.AtEnd()) {
            state.PauseTiming();
            o.Home();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

// From the top to the end, the view scrolled to the last page.
void BM_CtrlEnd(benchmark::State& state) {
    OpenOutline& o = Outline100k();
    for (auto _ : state) {
        state.PauseTiming();
        o.Home();
        state.ResumeTiming();
        o.Run(state, kv_nav::kBottom);
    }
}
BENCHMARK(BM_CtrlEnd)->Unit(benchmark::kMicrosecond);

// 1,000 x Shift+Down from the middle of the outline: a selection growing
// over about a thousand items, ordered through the layout index each time.
void BM_ShiftDown1000(benchmark::State& state) {
    OpenOutline& o = Outline100k();
    const TLinePos middle = o.layout->LineToPos(o.layout->LineCount() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        o.caret->SetCaret({middle.item, {0, middle.line}});
        o.caret->CollapseToCaret();
        o.view.top = middle;
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            o.Run(state, kv_nav::kDownExtend);
    }
    state.counters["selectedItems"] = static_cast<double>(o.caret->SelectedItems().size());
}
BENCHMARK(BM_ShiftDown1000)->Unit(benchmark::kMillisecond);

} // namespace
