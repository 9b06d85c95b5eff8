// The editing commands on a generated outline of 100,000 items, laid out
// with Qt's metrics of DejaVu Sans 13 px (offscreen) for an 800-pixel view:
// one typed character, Enter, Tab (indent), undo of a typed character and
// of an indent, and a paste of 10,000 lines of plain text. Each includes the layout upkeep a view does: the
// manager's notifications reach the layout, unannounced changes go through
// the host to the layout index, and afterwards the caret's item is wrapped
// and its status line computed.
#include "OutlineEditor.h"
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

constexpr size_t kItems = 100000;

void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "bench_edit";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv); // lives until the process ends
    }
}

// What the view does for the editor: unannounced changes to the index.
class CLayoutHost final : public IEditHost {
public:
    explicit CLayoutHost(COutlineLayout& layout) : m_layout(layout) {}
    bool CanEdit() override { return true; }
    bool ConfirmDeleteSelectedItems() override { return true; }
    void ReportCannotJoin() override {}
    void ReportError(const char*) override {}
    void Refused() override {}
    bool ReadFormattedText(std::vector<TPasteParagraph>&) override { return false; }
    void ItemChanged(CTreeNode* item) override { m_layout.Resync(item); }
    void OutlineChanged() override { m_layout.Rebuild(); }
    void MarkModified() override {}

private:
    COutlineLayout& m_layout;
};

// An opened outline with its layout, caret and editor; the caret on an
// item in the middle that has a previous sibling.
struct OpenOutline {
    OpenOutline() {
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/kv_bench_edit.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        const std::string path = folder + "/Edit.kvo";
        kvtool::WriteNewOutline(path, "Edit", kvtool::GenerateOutline(kItems, 7));
        if (!outline.Open(path.c_str()))
            std::abort();
        QFont font("DejaVu Sans");
        font.setPixelSize(13);
        layout = std::make_unique<COutlineLayout>(outline, device);
        layout->SetFont(font);
        layout->SetClientWidth(800);
        layout->Rebuild();
        caret = std::make_unique<CCaretModel>(*layout);
        host = std::make_unique<CLayoutHost>(*layout);
        editor = std::make_unique<COutlineEditor>(outline, *caret, *host);
        editor->SetClipboard(&clipboard);
        outline.SetNotify(&OpenOutline::Forward, this);
        outline.EnableNotify(true);
        COutlineWalker& walker = outline.GetWalker();
        CTreeNode* item = layout->LineToPos(layout->LineCount() / 2).item;
        while (item != nullptr && (walker.PrevVisibleSibling(item) == nullptr ||
                                   item->GetFirstChild() != nullptr))
            item = walker.NextVisible(item);
        if (item == nullptr)
            std::abort();
        start = item;
        PlaceAtEnd(item);
    }
    ~OpenOutline() {
        outline.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void PlaceAtEnd(CTreeNode* item) {
        caret->SetCaret(caret->ItemEnd(item));
        caret->CollapseToCaret();
    }
    // What the view does after a command before it paints: the caret's
    // item wrapped, the status line.
    void Upkeep() {
        layout->EnsureWrapped(caret->Caret().item);
        benchmark::DoNotOptimize(caret->StatusLine());
        benchmark::DoNotOptimize(layout->LineCount());
    }

    static void Forward(void* context, int code, uintptr_t argument) {
        auto* self = static_cast<OpenOutline*>(context);
        auto* node = reinterpret_cast<CTreeNode*>(argument);
        switch (code) {
        case kNotifyRemoving:
            self->caret->OnItemRemoving(node);
            self->layout->OnRemoving(node);
            break;
        case kNotifyTextDeleted:
        case kNotifyTextInserted:
            self->layout->OnTextChanged(node, false);
            break;
        case kNotifyInserted:
            self->layout->OnInserted(node);
            break;
        case kNotifyLevelMarkGrew:
            self->layout->Numbering().MarkDirty(static_cast<int>(argument));
            break;
        default:
            break;
        }
    }

    // Before the measurer, which needs the application.
    bool app = (EnsureGuiApp(), true);
    std::string folder;
    COutlineMan outline;
    CQtTextMeasurer device;
    std::unique_ptr<COutlineLayout> layout;
    std::unique_ptr<CCaretModel> caret;
    std::unique_ptr<CLayoutHost> host;
    CMemoryClipboard clipboard;
    std::unique_ptr<COutlineEditor> editor;
    CTreeNode* start = nullptr;
};

void BM_TypeCharacter(benchmark::State& state) {
    OpenOutline open;
    const std::string text = "lorem ipsum dolor sit amet ";
    size_t next = 0;
    for (auto _ : state) {
        open.editor->Type(std::string_view(&text[next % text.size()], 1));
        open.Upkeep();
        if (++next % 200 == 0) {
            // The item back to its old length, out of the timing.
            state.PauseTiming();
            for (int i = 0; i < 200; ++i)
                open.editor->OnCommand(kv_edit::kBackspace);
            open.outline.GetUndo()->Clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond);

void BM_Enter(benchmark::State& state) {
    OpenOutline open;
    for (auto _ : state) {
        // Splits the caret's item in the middle of its text.
        state.PauseTiming();
        CTreeNode* item = open.caret->Caret().item;
        open.caret->SetCaret(TEditPos{item, DisplayPos{1, 0}});
        open.caret->CollapseToCaret();
        state.ResumeTiming();
        open.editor->Enter();
        open.Upkeep();
    }
}
BENCHMARK(BM_Enter)->Unit(benchmark::kMicrosecond);

void BM_TabIndent(benchmark::State& state) {
    OpenOutline open;
    for (auto _ : state) {
        open.editor->OnCommand(kv_edit::kTabIndent);
        open.Upkeep();
        state.PauseTiming();
        open.editor->OnCommand(kv_edit::kMoveLeft);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TabIndent)->Unit(benchmark::kMicrosecond);

void BM_UndoTyping(benchmark::State& state) {
    OpenOutline open;
    for (auto _ : state) {
        state.PauseTiming();
        open.editor->Type("x");
        state.ResumeTiming();
        open.editor->OnCommand(kv_edit::kUndo);
        open.Upkeep();
    }
}
BENCHMARK(BM_UndoTyping)->Unit(benchmark::kMicrosecond);

void BM_UndoIndent(benchmark::State& state) {
    OpenOutline open;
    for (auto _ : state) {
        state.PauseTiming();
        open.editor->OnCommand(kv_edit::kTabIndent);
        state.ResumeTiming();
        open.editor->OnCommand(kv_edit::kUndo);
        open.Upkeep();
    }
}
BENCHMARK(BM_UndoIndent)->Unit(benchmark::kMicrosecond);

// 10,000 lines pasted at the caret: one undo group, each new item put into
// the index as the manager announces it.
void BM_Paste10000Lines(benchmark::State& state) {
    OpenOutline open;
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "pasted line " + std::to_string(i) + "\r\n";
    open.clipboard.Empty();
    open.clipboard.SetData(CKVClipboard::kText, TextBlock(text));
    open.clipboard.Close();
    for (auto _ : state) {
        open.editor->OnCommand(kv_edit::kPaste);
        open.Upkeep();
        state.PauseTiming();
        open.editor->OnCommand(kv_edit::kUndo);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste10000Lines)->Unit(benchmark::kMillisecond);

} // namespace
