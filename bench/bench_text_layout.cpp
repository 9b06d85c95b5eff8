// Laying out a 100,000-item generated outline: wrapping every item's text at
// a fixed width (fixed-width measurer and Qt's font metrics, offscreen), and
// walking the outline in display order.
#include "FixedTextMeasurer.h"
#include "OutlineDC.h"
#include "OutlineGenerator.h"
#include "OutlineWalker.h"
#include "QtTextMeasurer.h"
#include "TextFont.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr size_t kItems = 100000;
constexpr uint64_t kSeed = 2024;
constexpr int32_t kWidth = 300; // pixels: about 40 average characters

void BuildTree(COutlineTree& tree, const std::vector<kvtool::PlainItem>& items) {
    // stack holds the chain of nodes from the top level down to the last item placed.
    std::vector<CTreeNode*> stack;
    for (const kvtool::PlainItem& item : items) {
        // Cutting the chain to the item's level leaves its parent last, so levels 0, 1, 2, 1 get
        // the parents none, first, second, first. A level that jumps deeper, say 0 then 3, cannot
        // grow the chain, so that item hangs under the last node.
        stack.resize(std::min(stack.size(), static_cast<size_t>(item.level)));
        CTreeNode* node = tree.NewLastChild(stack.empty() ? nullptr : stack.back());
        COutlineItem& it = node->GetItem();
        // The stored level is the chain depth, not item.level, so in the jump case it becomes 1,
        // one below its parent.
        it.m_level = static_cast<uint8_t>(stack.size());
        it.m_checked = item.checked;
        it.m_expanded = item.expanded;
        it.Text().SetText(item.text);
        it.Note() = item.note;
        stack.push_back(node);
    }
}

// One outline for every benchmark, built on first use.
COutlineTree& Outline() {
    // Built once behind a function-local static and never freed, so every benchmark that calls
    // Outline shares the same items.
    static COutlineTree* tree = [] {
        auto* t = new COutlineTree;
        BuildTree(*t, kvtool::GenerateOutline(kItems, kSeed));
        return t;
    }();
    return *tree;
}

void EnsureGuiApp() {
    // argc and argv are static because QGuiApplication keeps references to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "bench_text_layout";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        // The last argument 0 keeps any platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv); // lives until the process ends
    }
}

int64_t WrapAll(COutlineTree& tree, COutlineDC& dc, const CTextFont& font) {
    COutlineWalker walker(tree);
    int64_t lines = 0;
    // Every node after the root is rewrapped in preorder, and the values RewrapAll returns are
    // summed into the count.
    for (CTreeNode* n = walker.NextPreorder(tree.GetRoot()); n != nullptr;
         n = walker.NextPreorder(n))
        lines += n->GetItem().Text().RewrapAll(dc, font, kWidth);
    return lines;
}

void BM_BuildTree(benchmark::State& state) {
    const auto items = kvtool::GenerateOutline(kItems, kSeed);
    // The items are generated before the loop, so a round times building the tree and, at the end
    // of the body, destroying it.
    for (auto _ : state) {
        COutlineTree tree;
        BuildTree(tree, items);
        benchmark::DoNotOptimize(tree.GetNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kItems));
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_WrapFixedWidth(benchmark::State& state) {
    COutlineTree& tree = Outline();
    CFixedTextMeasurer device(7, 15);
    CTextFont font;
    COutlineDC dc(device, font);
    font.Measure(dc);
    int64_t lines = 0;
    for (auto _ : state)
        lines = WrapAll(tree, dc, font);
    // lines is overwritten each round, so the counter shows the count from the last pass.
    state.counters["display_lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kItems));
}
BENCHMARK(BM_WrapFixedWidth)->Unit(benchmark::kMillisecond);

void BM_WrapQtFontMetrics(benchmark::State& state) {
    // Must come before the QFont and the Qt measurer are made, since Qt font use needs a
    // QGuiApplication.
    EnsureGuiApp();
    COutlineTree& tree = Outline();
    QFont qfont("DejaVu Sans");
    qfont.setPixelSize(13);
    CQtTextMeasurer device;
    CTextFont font(qfont);
    COutlineDC dc(device, font);
    font.Measure(dc);
    int64_t lines = 0;
    for (auto _ : state)
        lines = WrapAll(tree, dc, font);
    state.counters["display_lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kItems));
}
BENCHMARK(BM_WrapQtFontMetrics)->Unit(benchmark::kMillisecond);

// Arg 1: checked items shown; 0: hidden.
void BM_WalkVisible(benchmark::State& state) {
    COutlineTree& tree = Outline();
    COutlineWalker walker(tree, state.range(0) != 0);
    int64_t visible = 0;
    for (auto _ : state) {
        visible = 0;
        for (CTreeNode* n = walker.FirstVisible(); n != nullptr; n = walker.NextVisible(n))
            ++visible;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
    // The rate uses the count of visible nodes from the last round rather than kItems.
    state.SetItemsProcessed(state.iterations() * visible);
}
BENCHMARK(BM_WalkVisible)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
