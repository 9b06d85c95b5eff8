// Reads arbitrary bytes as an outline block, as the clipboard or a drop from
// any program would offer them: reads them into an empty outline, pastes and
// drops them into a small outline, undoes and redoes the paste, and copies
// everything back into a block, which must read back as the same items.
#include "IReporter.h"
#include "OutlineMan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
class QuietReporter : public IReporter {
public:
    void ShowMessage(const char*) override {}
};

// Every level is its parent's plus one and at most 9.
void CheckTree(COutlineMan& man) {
    int count = 0;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n)) {
        ++count;
        CTreeNode* parent = man.GetTree().GetParent(n);
        const int expected = parent != nullptr ? parent->GetItem().m_level + 1 : 0;
        if (n->GetItem().m_level != expected || expected > COutlineItem::kMaxLevel)
            std::abort();
    }
    if (count != man.GetTree().GetNodeCount())
        std::abort();
}

// Levels and texts in pre-order.
std::vector<std::pair<int, std::string>> Shape(COutlineMan& man) {
    std::vector<std::pair<int, std::string>> out;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n))
        out.emplace_back(n->GetItem().m_level, n->GetItem().Text().GetText());
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    static QuietReporter quiet;
    IReporter::SetDefault(&quiet);

    COutlineMan scratch;
    scratch.Create(false);
    if (scratch.ReadBlock(data, size, scratch, true))
        CheckTree(scratch);

    COutlineMan man;
    man.Create(true);
    CTreeNode* a = man.GetTree().GetRoot()->GetFirstChild();
    bool ok = false;
    man.InsertText(a, TextPos{}, "a", ok);
    CTreeNode* b = man.CreateItem(a);
    man.Indent(b);
    man.CreateItem(b);
    const auto before = Shape(man);
    const int groups = man.GetUndo()->GroupCount();

    man.GetUndo()->BeginGroup(kOpPasteNodes, false);
    CTreeNode* first = man.InsertBlock(data, size, nullptr, a);
    man.GetUndo()->EndGroup();
    man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    CheckTree(man);
    if (first == nullptr) {
        if (man.GetUndo()->GroupCount() != groups || Shape(man) != before)
            std::abort();
        return 0;
    }
    const auto pasted = Shape(man);
    CTreeNode* caret = nullptr;
    TextPos pos;
    if (!man.Undo(caret, pos) || Shape(man) != before)
        std::abort();
    if (!man.Redo(caret, pos) || Shape(man) != pasted)
        std::abort();

    // Dropped deep, where the block closes up at level 9.
    const int placement = size > 0 ? data[0] % 3 : 0;
    const int level = size > 1 ? data[1] % 12 : 0;
    man.DropBlock(placement, level, b, data, size, size % 2 == 0);
    CheckTree(man);

    // What we write reads back as the same items.
    COutlineMan::NodeList all;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n))
        all.push_back(n);
    const kv_gen::CMemBlock block = man.WriteBlock(all);
    if (block.IsNull())
        std::abort();
    COutlineMan copy;
    copy.Create(false);
    if (!copy.ReadBlock(block.Data(), block.Size(), copy, false) || Shape(copy) != Shape(man))
        std::abort();
    return 0;
}
