// Item operations on generated outlines of 1,000, 10,000 and 100,000 items,
// each run as the views run it: an undo group, the operation, the end of the
// group and the step after the change (renumbering). Every benchmark does an
// operation and its inverse, so the outline stays the same size; the figure
// is for the pair. The whole-outline operations (renumber all, sort) show
// what grows with the outline.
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

// One opened outline per size, made once per run in a private folder.
COutlineMan& Outline(int64_t items) {
    static std::map<int64_t, std::unique_ptr<COutlineMan>> outlines;
    auto& slot = outlines[items];
    if (!slot) {
        static const std::string folder = [] {
            std::string pattern =
                std::filesystem::temp_directory_path().string() + "/kv_bench_ops.XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr)
                std::abort();
            kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
            return pattern;
        }();
        const std::string file = folder + "/outline" + std::to_string(items) + ".kvo";
        kvtool::WriteNewOutline(file, "Bench",
                                kvtool::GenerateOutline(static_cast<size_t>(items), 1));
        slot = std::make_unique<COutlineMan>();
        if (!slot->Open(file.c_str()))
            std::abort();
        slot->RenumberAll();
    }
    return *slot;
}

// An item from the middle of the outline on that can move up and down and be
// indented (and so outdented back): a nested one at level 2 or deeper, or
// one at the top level, whose siblings are the whole top level.
CTreeNode* MiddleItem(COutlineMan& man, bool topLevel) {
    const int middle = man.GetTree().GetNodeCount() / 2;
    CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild();
    for (int i = 0; i < middle; ++i)
        n = man.GetWalker().NextPreorder(n);
    auto fits = [&](CTreeNode* c) {
        const int level = c->GetItem().m_level;
        return (topLevel ? level == 0 : level >= 2) && man.CanIndent(c) && man.CanMoveDown(c) &&
               man.CanMoveUp(c);
    };
    while (n != nullptr && !fits(n))
        n = man.GetWalker().NextPreorder(n);
    return n;
}

// One user operation as the views run it.
template <class Fn> void AsUserOperation(COutlineMan& man, int type, bool merge, Fn fn) {
    man.GetUndo()->BeginGroup(type, merge);
    fn();
    man.GetUndo()->EndGroup();
    man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
}

void BM_CreateThenDelete(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    for (auto _ : state) {
        CTreeNode* made = nullptr;
        AsUserOperation(man, kOpCreateNode, false, [&] { made = man.CreateItem(item); });
        AsUserOperation(man, kOpDeleteNode, false, [&] { man.DeleteItem(made); });
    }
}

// As above, and after each of the two operations the numbers of a screenful
// of items from the changed place on are read, as a view paints them: the
// ordinals that the step after a change left to be brought up to date.
void BM_CreateThenDeleteShowingNumbers(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    auto paint = [&](CTreeNode* from) {
        int64_t sum = 0;
        int lines = 0;
        for (CTreeNode* n = from; n != nullptr && lines < 40; n = man.GetWalker().NextVisible(n), ++lines)
            for (int32_t ordinal : man.OrdinalPath(n))
                sum += ordinal;
        benchmark::DoNotOptimize(sum);
    };
    for (auto _ : state) {
        CTreeNode* made = nullptr;
        AsUserOperation(man, kOpCreateNode, false, [&] { made = man.CreateItem(item); });
        paint(made);
        AsUserOperation(man, kOpDeleteNode, false, [&] { man.DeleteItem(made); });
        paint(item);
    }
}

void BM_IndentThenOutdent(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    for (auto _ : state) {
        AsUserOperation(man, kOpIndent, false, [&] { man.Indent(item); });
        AsUserOperation(man, kOpOutdent, false, [&] { man.Outdent(item); });
    }
}

void BM_MoveDownThenUp(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    for (auto _ : state) {
        AsUserOperation(man, kOpMoveDown, false, [&] { man.MoveDown(item); });
        AsUserOperation(man, kOpMoveUp, false, [&] { man.MoveUp(item); });
    }
}

void BM_CheckTwice(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    for (auto _ : state) {
        AsUserOperation(man, kOpCheck, false, [&] { man.ToggleCheck(item); });
        AsUserOperation(man, kOpCheck, false, [&] { man.ToggleCheck(item); });
    }
}

// Checking an item while checked items are hidden hides it: its later
// siblings move up a place.
void BM_CheckTwiceHidingChecked(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    man.SetShowChecked(0);
    man.RenumberAll();
    for (auto _ : state) {
        AsUserOperation(man, kOpCheck, false, [&] { man.ToggleCheck(item); });
        AsUserOperation(man, kOpCheck, false, [&] { man.ToggleCheck(item); });
    }
    man.SetShowChecked(1);
    man.RenumberAll();
}

void BM_TypeThenBackspace(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    for (auto _ : state) {
        bool ok = false;
        TextPos after;
        AsUserOperation(man, kOpTyping, true, [&] {
            after = man.InsertText(item, TextPos{0, 0}, "x", ok);
        });
        AsUserOperation(man, kOpBackspace, false, [&] {
            man.DeleteText(item, TextPos{0, 0}, after);
        });
    }
}

void BM_DuplicateThenDelete(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    CTreeNode* item = MiddleItem(man, state.range(1) != 0);
    for (auto _ : state) {
        CTreeNode* copy = nullptr;
        AsUserOperation(man, kOpDuplicate, false, [&] { copy = man.Duplicate(item); });
        AsUserOperation(man, kOpDeleteNode, false, [&] { man.DeleteItem(copy); });
    }
}

void BM_RenumberAll(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    for (auto _ : state)
        man.RenumberAll();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortAllAscendingThenDescending(benchmark::State& state) {
    COutlineMan& man = Outline(state.range(0));
    for (auto _ : state) {
        man.Sort(nullptr, true, true);
        man.Sort(nullptr, false, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Second argument: 0 a nested item, 1 a top-level item.
#define KV_ITEMS ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})
BENCHMARK(BM_CreateThenDelete)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateThenDeleteShowingNumbers)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndentThenOutdent)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveDownThenUp)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckTwice)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckTwiceHidingChecked)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeThenBackspace)->KV_ITEMS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuplicateThenDelete)->KV_ITEMS->Unit(benchmark::kMicrosecond);
#define KV_SIZES Arg(1'000)->Arg(10'000)->Arg(100'000)
BENCHMARK(BM_RenumberAll)->KV_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAllAscendingThenDescending)->KV_SIZES->Unit(benchmark::kMillisecond);

} // namespace
