// Copying and pasting subtrees of 10,000 and 100,000 items as outline blocks,
// beside opening an outline of the same number of items: writing the block
// (copy), inserting it into another outline (paste, one undo group), and
// moving the subtree inside its outline as its own nodes.
#include "OutlineFile.h"
#include "OutlineGenerator.h"
#include "OutlineMan.h"

#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// An outline whose first top-level item holds `items` items with itself,
// then one more top-level item; one file per size, made once per run.
const std::string& OutlineFile(int64_t items) {
    // One file per size. A size that is already cached returns its path at once; each new size
    // gets its own mkdtemp folder.
    static std::map<int64_t, std::string> files;
    auto found = files.find(items);
    if (found != files.end())
        return found->second;
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/kv_bench_block.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    // items - 1 generated items plus the "Subtree" item make the first top-level item hold items
    // items. For example, 10,000 gives 9,999 generated items + 1 = 10,000, and "After" brings the
    // file to 10,001 items.
    std::vector<kvtool::PlainItem> generated =
        kvtool::GenerateOutline(static_cast<size_t>(items - 1), 1);
    std::vector<kvtool::PlainItem> outline(1);
    outline[0].text = "Subtree";
    for (kvtool::PlainItem& item : generated) {
        // Each generated item moves one level deeper, so all of them sit under "Subtree". The
        // level is capped at 9, so an item already at level 9 stays at 9.
        item.level = std::min(item.level + 1, 9);
        outline.push_back(std::move(item));
    }
    // "After" becomes the last top-level item; BM_CopyAndPasteSubtree pastes after it through
    // GetLastChild.
    outline.emplace_back();
    outline.back().text = "After";
    const std::string file = pattern + "/outline.kvo";
    kvtool::WriteNewOutline(file, "Bench", outline);
    return files.emplace(items, file).first->second;
}

// On failure, SkipWithError marks the benchmark as failed, but the manager is still returned to
// the caller.
std::unique_ptr<COutlineMan> Open(int64_t items, benchmark::State& state) {
    auto man = std::make_unique<COutlineMan>();
    if (!man->Open(OutlineFile(items).c_str()))
        state.SkipWithError("open failed");
    return man;
}

// Collects the first top-level item, "Subtree", with its descendants. BM_CopySubtree checks that
// the list holds exactly items nodes.
COutlineMan::NodeList Subtree(COutlineMan& man) {
    COutlineMan::NodeList list;
    man.CollectSubtree(man.GetTree().GetRoot()->GetFirstChild(), list);
    return list;
}

void BM_Open(benchmark::State& state) {
    const int64_t items = state.range(0);
    // Generates the file before the loop, so the file's creation is not timed.
    OutlineFile(items);
    for (auto _ : state) {
        auto man = Open(items, state);
        benchmark::DoNotOptimize(man->GetTree().GetNodeCount());
        // Freeing the manager is closing, not opening, so it runs with the timer paused.
        state.PauseTiming();
        man.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_CopySubtree(benchmark::State& state) {
    const int64_t items = state.range(0);
    auto man = Open(items, state);
    const COutlineMan::NodeList list = Subtree(*man);
    if (static_cast<int64_t>(list.size()) != items)
        state.SkipWithError("wrong subtree size");
    size_t bytes = 0;
    for (auto _ : state) {
        // Only WriteBlock is timed; freeing the block with Reset is paused. block_bytes reports
        // the size from the last iteration.
        kv_gen::CMemBlock block = man->WriteBlock(list);
        bytes = block.Size();
        benchmark::DoNotOptimize(block.Data());
        state.PauseTiming();
        block.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["block_bytes"] = static_cast<double>(bytes);
}

void BM_PasteSubtree(benchmark::State& state) {
    const int64_t items = state.range(0);
    auto source = Open(items, state);
    // The block is written once from a source outline. The source is then freed, so only the block
    // remains for the pastes.
    const kv_gen::CMemBlock block = source->WriteBlock(Subtree(*source));
    source.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto man = std::make_unique<COutlineMan>();
        // A fresh outline for every paste, with its setup untimed. The check below expects exactly
        // one node besides the pasted items: the one after points to.
        man->Create(true);
        CTreeNode* after = man->GetTree().GetRoot()->GetFirstChild();
        state.ResumeTiming();
        man->GetUndo()->BeginGroup(kOpPasteNodes, false);
        CTreeNode* first = man->InsertBlock(block.Data(), block.Size(), nullptr, after);
        man->GetUndo()->EndGroup();
        // Inside the timing, so the figure includes the update after the change as well as the
        // insert.
        man->UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
        if (first == nullptr || man->GetTree().GetNodeCount() != items + 1)
            state.SkipWithError("paste failed");
        state.PauseTiming();
        man.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_CopyAndPasteSubtree(benchmark::State& state) {
    const int64_t items = state.range(0);
    auto man = Open(items, state);
    const COutlineMan::NodeList list = Subtree(*man);
    // Pastes after "After", the last top-level item, in the same outline as the subtree that was
    // copied.
    CTreeNode* after = man->GetTree().GetRoot()->GetLastChild();
    for (auto _ : state) {
        kv_gen::CMemBlock block = man->WriteBlock(list);
        man->GetUndo()->BeginGroup(kOpPasteNodes, false);
        man->InsertBlock(block.Data(), block.Size(), nullptr, after);
        man->GetUndo()->EndGroup();
        man->UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
        state.PauseTiming();
        CTreeNode* caret = nullptr;
        TextPos pos;
        // The undo removes the pasted copy, so every iteration starts from the same outline.
        // Clearing the undo history keeps it from growing from one iteration to the next.
        man->Undo(caret, pos);
        man->GetUndo()->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_MoveSubtreeAsNodes(benchmark::State& state) {
    const int64_t items = state.range(0);
    auto man = Open(items, state);
    CTreeNode* subtree = man->GetTree().GetRoot()->GetFirstChild();
    for (auto _ : state) {
        man->GetUndo()->BeginGroup(kOpDragDrop, false);
        // To the end, then back to the top: two moves of the whole subtree.
        man->MoveOrCopyItems(COutlineMan::kPlaceEnd, 0, nullptr, subtree, false);
        man->MoveOrCopyItems(COutlineMan::kPlaceTop, 0, nullptr, subtree, false);
        man->GetUndo()->EndGroup();
        state.PauseTiming();
        // Untimed: clears the history recorded by the group, so it does not build up over the
        // iterations.
        man->GetUndo()->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

} // namespace

// Each benchmark runs at 10,000 and 100,000 items, with times reported in milliseconds.
BENCHMARK(BM_Open)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySubtree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteSubtree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndPasteSubtree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSubtreeAsNodes)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
