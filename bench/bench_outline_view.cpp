// The outline view over generated outlines of 1,000, 10,000 and 100,000
// items (and once 1,000,000) (offscreen, DejaVu Sans 13 px, an 800 x 600 view): open to first
// paint, page down, jump to the end and back, a width change, the relayout
// after one typed character, and the memory per item of the layout.
#include "BenchOutlines.h"
#include "OutlineDocTemplate.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "OutlineMan.h"
#include "OutlineTextView.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

namespace {

using kv_bench::BenchFont;

// An open outline in a shown view.
struct OpenView {
    explicit OpenView(int64_t n) : docs(kv_bench::ScratchFolder()) {
        doc = docs.OpenDocumentFile(kv_bench::GeneratedOutlineFile(n, "View"));
        view = std::make_unique<COutlineTextView>(*doc);
        view->resize(800, 600);
        view->show();
        view->SetOutlineFont(BenchFont(), qRgb(0, 0, 0));
    }
    // Renders the viewport as a paint event would (the offscreen platform
    // paints a shown widget only from its event loop).
    void Paint() { view->viewport()->render(&canvas); }
    COutlineDocTemplate docs;
    QPixmap canvas{800, 600};
    COutlineDoc* doc = nullptr;
    std::unique_ptr<COutlineTextView> view;
};

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_OpenToFirstPaint(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    kv_bench::GeneratedOutlineFile(state.range(0), "View");
    for (auto _ : state) {
        OpenView open(state.range(0));
        open.Paint();
        state.PauseTiming();
        open.view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Once at a million items (the file takes a while to write).
BENCHMARK(BM_OpenToFirstPaint)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    OpenView open(state.range(0));
    open.Paint();
    for (auto _ : state) {
        open.view->PageDown();
        open.Paint();
        if (open.view->TopLine() + open.view->VisibleRows() >= open.view->Layout().LineCount()) {
            state.PauseTiming();
            open.view->ScrollToLine(0);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PageDown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// To the end and back to the top, each with its paint; before the idle pass
// has run (the end is reached through unwrapped counts).
void BM_JumpToEndAndBack(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    OpenView open(state.range(0));
    open.Paint();
    for (auto _ : state) {
        open.view->ScrollToEnd();
        open.Paint();
        open.view->ScrollToLine(0);
        open.Paint();
    }
}
BENCHMARK(BM_JumpToEndAndBack)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A width change: what is shown is rewrapped and painted; the rest goes stale.
void BM_WidthChange(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    OpenView open(state.range(0));
    open.view->FinishIdleLayout();
    open.Paint();
    bool wide = false;
    for (auto _ : state) {
        open.view->resize(wide ? 800 : 640, 600);
        open.Paint();
        wide = !wide;
    }
}
BENCHMARK(BM_WidthChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One typed character in an item in the middle of the outline: the
// manager's edit and the layout's reaction (rewrap of the item, its block's
// count, the scroll value), without the paint.
void BM_EditRelayout(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    OpenView open(state.range(0));
    open.view->FinishIdleLayout();
    COutlineLayout& layout = open.view->Layout();
    CTreeNode* item = layout.LineToPos(layout.LineCount() / 2).item;
    COutlineMan& man = open.doc->GetOutline();
    bool ok = false;
    for (auto _ : state) {
        man.InsertText(item, {0, 0}, "x", ok);
        state.PauseTiming();
        man.DeleteText(item, {0, 0}, {1, 0});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditRelayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The whole idle pass: every item wrapped with Qt's metrics.
void BM_IdlePass(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    OpenView open(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        open.view->resize(open.view->width() == 800 ? 700 : 800, 600);
        state.ResumeTiming();
        open.view->FinishIdleLayout();
    }
}
BENCHMARK(BM_IdlePass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Heap per item: the open outline with its view after the first paint, and
// after the idle pass has wrapped every item (counters, bytes per item).
void BM_MemoryPerItem(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_outline_view");
    const int64_t n = state.range(0);
    kv_bench::GeneratedOutlineFile(n, "View");
    double painted = 0;
    double settled = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        OpenView open(n);
        open.Paint();
        painted = static_cast<double>(HeapInUse() - before) / static_cast<double>(n);
        open.view->FinishIdleLayout();
        settled = static_cast<double>(HeapInUse() - before) / static_cast<double>(n);
        state.PauseTiming();
        open.view.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_item_painted"] = painted;
    state.counters["bytes_per_item_settled"] = settled;
}
BENCHMARK(BM_MemoryPerItem)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
