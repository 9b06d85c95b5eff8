// The edit view at the keyboard over generated outlines of 1,000 and 100,000
// items (offscreen, DejaVu Sans 13 px, an 800 x 600 view, every item
// wrapped): the work of one key as the view gets it, from the key event
// through the command, the undo group, the layout upkeep and the scroll
// bars, for a typed character, Enter, Tab, Ctrl+Z, Down, Page Down,
// Ctrl+End and 1,000 x Shift+Down. The second argument 1 adds the paint of
// the viewport after each key (0: no paint; the offscreen platform paints
// only from its event loop, which never runs here).
#include "BenchOutlines.h"
#include "OutlineDocTemplate.h"
#include "OutlineEditView.h"
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "OutlineMan.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using kv_bench::BenchFont;

// An open outline in a shown, focused edit view with every item wrapped.
struct OpenView {
    OpenView(int64_t n, bool paint) : docs(kv_bench::ScratchFolder()), paint(paint) {
        doc = docs.OpenDocumentFile(kv_bench::GeneratedOutlineFile(n, "Edit"));
        view = std::make_unique<COutlineEditView>(*doc);
        view->resize(800, 600);
        view->show();
        view->SetOutlineFont(BenchFont(), qRgb(0, 0, 0));
        view->activateWindow();
        view->setFocus();
        if (!QTest::qWaitForWindowActive(view.get()))
            std::abort();
        view->FinishIdleLayout();
        Paint();
    }
    // Renders the viewport as a paint event would.
    void Paint() { view->viewport()->render(&canvas); }
    // One key as the platform delivers it: shortcut override, press, release;
    // then the paint when asked for.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = "") {
        const QString t = QString::fromLatin1(text);
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, t);
        QApplication::sendEvent(view.get(), &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, t);
        QApplication::sendEvent(view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, t);
        QApplication::sendEvent(view.get(), &release);
        if (paint)
            Paint();
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier, "\x1a"); }
    // The caret to the end of the item on the middle display line, scrolled
    // there as a click would leave it.
    void CaretToMiddle() {
        Key(Qt::Key_Home, Qt::ControlModifier);
        const int64_t middle = view->Layout().LineCount() / 2;
        view->ScrollToLine(middle);
        Key(Qt::Key_PageUp); // the caret to the new top line
        Key(Qt::Key_End);
    }

    COutlineDocTemplate docs;
    QPixmap canvas{800, 600};
    COutlineDoc* doc = nullptr;
    std::unique_ptr<COutlineEditView> view;
    bool paint = false;
};

void SetArgs(benchmark::internal::Benchmark* b) {
    b->Args({1000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMicrosecond);
}

// A character typed at the end of an item in the middle; the word is taken
// back now and then (not timed) so that the item stays short.
void BM_TypeCharacter(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    open.CaretToMiddle();
    int typed = 0;
    for (auto _ : state) {
        open.Key(Qt::Key_X, Qt::NoModifier, "x");
        if (++typed == 32) {
            state.PauseTiming();
            open.Undo();
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TypeCharacter)->Apply(SetArgs);

// Enter at the end of an item in the middle: a new item; undone untimed.
void BM_Enter(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    open.CaretToMiddle();
    for (auto _ : state) {
        open.Key(Qt::Key_Return, Qt::NoModifier, "\r");
        state.PauseTiming();
        open.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Enter)->Apply(SetArgs);

// Tab on an item in the middle that has an item before it to go under;
// undone untimed.
void BM_Tab(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    open.CaretToMiddle();
    // A new item after the caret item can always move right.
    open.Key(Qt::Key_Return, Qt::NoModifier, "\r");
    open.Key(Qt::Key_A, Qt::NoModifier, "a");
    for (auto _ : state) {
        open.Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        state.PauseTiming();
        open.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Tab)->Apply(SetArgs);

// Ctrl+Z of one typed word in an item in the middle; the word is typed
// again untimed.
void BM_Undo(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    open.CaretToMiddle();
    for (auto _ : state) {
        state.PauseTiming();
        open.Key(Qt::Key_Space, Qt::NoModifier, " ");
        open.Key(Qt::Key_X, Qt::NoModifier, "x");
        state.ResumeTiming();
        open.Undo();
    }
}
BENCHMARK(BM_Undo)->Apply(SetArgs);

// Down from the top; back to the top untimed at the end.
void BM_Down(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    const int64_t lines = open.view->Layout().LineCount();
    int64_t moved = 0;
    for (auto _ : state) {
        open.Key(Qt::Key_Down);
        if (++moved + 1 >= lines) {
            state.PauseTiming();
            open.Key(Qt::Key_Home, Qt::ControlModifier);
            moved = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Down)->Apply(SetArgs);

void BM_PageDown(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        open.Key(Qt::Key_PageDown);
        if (open.view->TopLine() + open.view->VisibleRows() >= open.view->Layout().LineCount()) {
            state.PauseTiming();
            open.Key(Qt::Key_Home, Qt::ControlModifier);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PageDown)->Apply(SetArgs);

// Ctrl+End from the top; Ctrl+Home untimed.
void BM_CtrlEnd(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        open.Key(Qt::Key_End, Qt::ControlModifier);
        state.PauseTiming();
        open.Key(Qt::Key_Home, Qt::ControlModifier);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CtrlEnd)->Apply(SetArgs);

// 1,000 x Shift+Down from an item in the middle: one iteration is the
// whole run of keys; the selection is dropped untimed.
void BM_ShiftDown1000(benchmark::State& state) {
    kv_bench::EnsureOffscreenApp<QApplication>("bench_edit_view");
    OpenView open(state.range(0), state.range(1) != 0);
    open.CaretToMiddle();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            open.Key(Qt::Key_Down, Qt::ShiftModifier);
        state.PauseTiming();
        open.Key(Qt::Key_Left); // collapses to the selection start
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShiftDown1000)->Apply(SetArgs);

} // namespace
