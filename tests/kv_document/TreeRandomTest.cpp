// Seeded random sequences of tree operations, each step checked against a
// plain model: the tree in pre-order as a vector of {key, level}. Set
// KV_TREE_SEED to replay one seed.
#include "OutlineWalker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// One row of the model. `key` is the item's `m_id`, and `level` is the depth below the root, with
// 0 for the root's own children. The defaulted `==` lets a whole `Flat` be compared with the
// tree's flattening in a single `ASSERT_EQ`.
struct Entry {
    uint32_t key;
    int level;
    bool operator==(const Entry&) const = default;
};
using Flat = std::vector<Entry>;

// With `KV_TREE_SEED` set, only that seed runs, parsed as decimal. Otherwise 40 seeds run, each a
// multiple of 7919: 7919, 15838, up to 316760.
std::vector<uint64_t> Seeds() {
    if (const char* seed = std::getenv("KV_TREE_SEED"))
        return {std::strtoull(seed, nullptr, 10)};
    std::vector<uint64_t> seeds;
    for (uint64_t s = 1; s <= 40; ++s)
        seeds.push_back(s * 7919);
    return seeds;
}

// In pre-order, a node's descendants are the run of deeper entries right after it. The scan stops
// where the level falls back to `i`'s level or lower. Example: levels {0,1,2,1,0} with i=1 stop at
// j=3, so the subtree is [1,3). For the last top-level subtree the result is `flat.size()`.
size_t SubtreeEnd(const Flat& flat, size_t i) {
    size_t j = i + 1;
    while (j < flat.size() && flat[j].level > flat[i].level)
        ++j;
    return j;
}

size_t IndexOf(const Flat& flat, uint32_t key) {
    for (size_t i = 0; i < flat.size(); ++i)
        if (flat[i].key == key)
            return i;
    // A missing key adds a nonfatal failure and returns 0, so the run goes on and the mismatch
    // shows up in the next comparison.
    ADD_FAILURE() << "key " << key << " not in the model";
    return 0;
}

// Cuts [i, end of its subtree) out of `flat`, levels made relative.
Flat Cut(Flat& flat, size_t i) {
    const size_t end = SubtreeEnd(flat, i);
    Flat sub(flat.begin() + static_cast<long>(i), flat.begin() + static_cast<long>(end));
    flat.erase(flat.begin() + static_cast<long>(i), flat.begin() + static_cast<long>(end));
    // Rebasing on the subtree root's level makes the root level 0. Example: levels {2,3,3} become
    // {0,1,1}, ready for `Paste` at any depth.
    const int base = sub.front().level;
    for (Entry& e : sub)
        e.level -= base;
    return sub;
}

// The caller must choose `at` as the spot where the subtree belongs in pre-order. `level` is the
// depth its root takes there.
void Paste(Flat& flat, size_t at, int level, Flat sub) {
    for (Entry& e : sub)
        e.level += level;
    flat.insert(flat.begin() + static_cast<long>(at), sub.begin(), sub.end());
}

// A qsort-style comparator that receives pointers to `CTreeNode*` elements. It compares three-way
// rather than subtracting, because unsigned keys would wrap.
int ByKey(const void* x, const void* y) {
    const uint32_t a = (*static_cast<CTreeNode* const*>(x))->GetItem().m_id;
    const uint32_t b = (*static_cast<CTreeNode* const*>(y))->GetItem().m_id;
    return a < b ? -1 : a > b ? 1 : 0;
}

class TreeRandomTest : public ::testing::Test {
protected:
    // Pooled nodes are unlinked, so clearing the tree would not reach them. Each one is handed to
    // `RemoveNode`, which the first test file shows destroys an unlinked node without touching the
    // count.
    ~TreeRandomTest() override {
        for (auto& [key, node] : m_detached)
            m_tree.RemoveNode(node);
    }

    int Level(const CTreeNode* n) const {
        int level = 0;
        // Parent links run up to the root itself, so a child of the root gets level 0, the same as
        // in the model.
        for (n = n->GetParentLink(); n != m_tree.GetRoot(); n = n->GetParentLink())
            ++level;
        return level;
    }

    // The tree's own pre-order, with every link and count checked.
    Flat Flatten() {
        Flat flat;
        std::vector<CTreeNode*> order;
        // Takes the tree's own pre-order, recording each node's key and level.
        for (CTreeNode* n = m_walker.NextPreorder(m_tree.GetRoot()); n != nullptr;
             n = m_walker.NextPreorder(n)) {
            flat.push_back({n->GetItem().m_id, Level(n)});
            order.push_back(n);
        }
        for (CTreeNode* n : order) {
            CheckLinks(n);
            // New nodes only enter `m_nodes` here, since `LinkSomewhere` does not record them.
            // `Flatten` must therefore run after every step, before the next one looks nodes up by
            // key.
            m_nodes[n->GetItem().m_id] = n;
        }
        CheckLinks(m_tree.GetRoot());
        // Walking back gives the same order.
        std::vector<CTreeNode*> back;
        // Walking back with `PrevPreorder` from the last node must rebuild the same sequence.
        // Inserting at the front turns the backward walk into forward order.
        for (CTreeNode* n = order.empty() ? nullptr : order.back(); n != nullptr;
             n = m_walker.PrevPreorder(n))
            back.insert(back.begin(), n);
        EXPECT_EQ(back, order);
        // Only linked nodes count. Pooled subtrees are outside the tree's count.
        EXPECT_EQ(m_tree.GetNodeCount(), static_cast<int>(flat.size()));
        return flat;
    }

    // Walks the children forward and checks each parent link and back link, then the last-child
    // pointer and the stored count. A fatal assert here only leaves this helper, and the test
    // loop's failure check stops the run.
    void CheckLinks(CTreeNode* n) {
        int count = 0;
        CTreeNode* prev = nullptr;
        for (CTreeNode* c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
            ASSERT_EQ(c->GetParentLink(), n);
            ASSERT_EQ(c->GetPrevSibling(), prev);
            prev = c;
            ++count;
        }
        ASSERT_EQ(n->GetLastChild(), prev);
        ASSERT_EQ(n->GetChildCount(), count);
    }

    // A random linked node, or null (the root) now and then.
    CTreeNode* AnyParent(const Flat& flat) {
        // Null stands for the root. It comes back about one call in five, and always for an empty
        // model.
        if (flat.empty() || m_rng() % 5 == 0)
            return nullptr;
        return m_nodes[flat[m_rng() % flat.size()].key];
    }

    CTreeNode* AnyChildOf(CTreeNode* parent) {
        CTreeNode* p = parent != nullptr ? parent : m_tree.GetRoot();
        if (p->GetChildCount() == 0 || m_rng() % 4 == 0)
            return nullptr;
        CTreeNode* c = p->GetFirstChild();
        // `k` is drawn from 0 to the child count minus 1, so the walk never passes the last child.
        for (uint32_t k = m_rng() % static_cast<uint32_t>(p->GetChildCount()); k > 0; --k)
            c = c->GetNextSibling();
        return c;
    }

    // Links `node` (a new one when null) as the step says and mirrors it in
    // the model.
    void LinkSomewhere(Flat& model, CTreeNode* node, Flat sub) {
        CTreeNode* parent = AnyParent(model);
        // For the root, `pi` is 0 but never used: every use of it is guarded by `parent !=
        // nullptr`.
        const size_t pi = parent != nullptr ? IndexOf(model, parent->GetItem().m_id) : 0;
        const int level = parent != nullptr ? model[pi].level + 1 : 0;
        const uint32_t how = m_rng() % 3;
        CTreeNode* linked = nullptr;
        size_t at = 0;
        // The three cases are first child, last child, and after a random child. Each sets `at` to
        // the matching pre-order spot: right behind the parent's entry, at the end of the parent's
        // subtree, or at the end of `after`'s subtree.
        if (how == 0) {
            linked = node != nullptr ? m_tree.LinkFirstChild(node, parent)
                                     : m_tree.NewFirstChild(parent);
            at = parent != nullptr ? pi + 1 : 0;
        } else if (how == 1) {
            linked =
                node != nullptr ? m_tree.LinkLastChild(node, parent) : m_tree.NewLastChild(parent);
            at = parent != nullptr ? SubtreeEnd(model, pi) : model.size();
        } else {
            CTreeNode* after = AnyChildOf(parent);
            // In about one of six "after" cases where `after` has children, its first child (a
            // grandchild of `parent`) is passed instead. The tree must refuse it. The model is
            // left as it is, and the early return keeps a pooled node in the pool.
            if (after != nullptr && m_rng() % 6 == 0 && after->GetFirstChild() != nullptr) {
                // `after` from another parent: nothing is linked.
                CTreeNode* wrong = after->GetFirstChild();
                EXPECT_EQ(node != nullptr ? m_tree.LinkAfter(node, parent, wrong)
                                          : m_tree.NewAfter(parent, wrong),
                          nullptr);
                return;
            }
            linked = node != nullptr ? m_tree.LinkAfter(node, parent, after)
                                     : m_tree.NewAfter(parent, after);
            at = after != nullptr    ? SubtreeEnd(model, IndexOf(model, after->GetItem().m_id))
                 : parent != nullptr ? SubtreeEnd(model, pi)
                                     : model.size();
        }
        ASSERT_NE(linked, nullptr);
        // A new node takes the next key. Keys start at 1 and are never reset, so they stay unique
        // across seeds. A relinked node instead brings its saved cut subtree.
        if (node == nullptr) {
            linked->GetItem().m_id = ++m_nextKey;
            sub = {{m_nextKey, 0}};
        }
        Paste(model, at, level, sub);
    }

    void Step(Flat& model) {
        const uint32_t op = m_rng() % 100;
        // An empty model always takes this branch, so every later `% model.size()` has a nonzero
        // divisor. Opcode bands: 0–34 create, 35–49 unlink, 50–64 relink, 65–74 remove, 75–79
        // destroy a pooled node, 80–84 remove children, 85–93 sort, 94–99 toggle. An empty pool
        // makes 50–64 fall through to remove, and 75–79 fall through to remove children.
        if (op < 35 || model.empty()) {
            LinkSomewhere(model, nullptr, {});
        } else if (op < 50) { // unlink into the pool
            const size_t i = m_rng() % model.size();
            const uint32_t key = model[i].key;
            CTreeNode* n = m_nodes[key];
            m_tree.Unlink(n);
            // The cut keeps the subtree's shape under the node's key, so a later relink can paste
            // it back unchanged.
            m_detachedModel[key] = Cut(model, i);
            m_detached[key] = n;
        } else if (op < 65 && !m_detached.empty()) { // link from the pool
            auto it = m_detached.begin();
            std::advance(it, m_rng() % m_detached.size());
            const uint32_t key = it->first;
            CTreeNode* n = it->second;
            // Never below its own subtree, never while linked.
            if (n->GetFirstChild() != nullptr) {
                EXPECT_EQ(m_tree.LinkLastChild(n, n->GetFirstChild()), nullptr);
            }
            if (!model.empty()) {
                EXPECT_EQ(m_tree.LinkLastChild(m_nodes[model[0].key], nullptr), nullptr);
            }
            const size_t before = model.size();
            LinkSomewhere(model, n, m_detachedModel[key]);
            // `LinkSomewhere` can decline without changing the model. Only a longer model means
            // the node went back into the tree, and only then does it leave the pool.
            if (model.size() != before) {
                m_detached.erase(key);
                m_detachedModel.erase(key);
            }
        } else if (op < 75) { // remove a linked node
            const size_t i = m_rng() % model.size();
            CTreeNode* n = m_nodes[model[i].key];
            // `RemoveNode` destroys the whole subtree, so the model loses the same range.
            Cut(model, i);
            m_tree.RemoveNode(n);
        } else if (op < 80 && !m_detached.empty()) { // destroy a pooled node
            auto it = m_detached.begin();
            m_tree.RemoveNode(it->second);
            m_detachedModel.erase(it->first);
            m_detached.erase(it);
        } else if (op < 85) { // remove children
            const size_t i = m_rng() % model.size();
            const size_t end = SubtreeEnd(model, i);
            m_tree.RemoveChildren(m_nodes[model[i].key]);
            // The node stays in place. Only the range after it up to its subtree end goes away.
            model.erase(model.begin() + static_cast<long>(i) + 1,
                        model.begin() + static_cast<long>(end));
        } else if (op >= 94) { // check or uncheck a linked node
            CTreeNode* n = m_nodes[model[m_rng() % model.size()].key];
            // Toggling through `UpdateItem` lets the tree see the change. The marked-child count
            // checked later must follow it.
            m_tree.UpdateItem(n, [](COutlineItem& item) { item.m_checked = !item.m_checked; });
        } else { // sort the children of a node or of the root
            CTreeNode* parent = AnyParent(model);
            const bool ascending = m_rng() % 2 == 0;
            const bool withCompare = m_rng() % 8 != 0;
            m_tree.SetCompare(withCompare ? ByKey : nullptr);
            const size_t begin = parent != nullptr ? IndexOf(model, parent->GetItem().m_id) + 1 : 0;
            // `begin - 1` is the parent's index.
            const size_t end = parent != nullptr ? SubtreeEnd(model, begin - 1) : model.size();
            std::vector<Flat> children;
            // Children are gathered as whole subtrees, so sorting moves each child's descendants
            // with it. Keys are unique, so `std::sort` gives one definite order.
            for (size_t j = begin; j < end; j = SubtreeEnd(model, j))
                children.emplace_back(model.begin() + static_cast<long>(j),
                                      model.begin() + static_cast<long>(SubtreeEnd(model, j)));
            EXPECT_EQ(m_tree.SortChildren(parent, ascending), withCompare && !children.empty());
            if (!withCompare)
                return;
            std::sort(children.begin(), children.end(),
                      [](const Flat& x, const Flat& y) { return x[0].key < y[0].key; });
            if (!ascending)
                std::reverse(children.begin(), children.end());
            Flat sorted;
            for (const Flat& child : children)
                sorted.insert(sorted.end(), child.begin(), child.end());
            // Sorting only reorders the children, so the length is unchanged and the result can be
            // written back over the same range.
            std::copy(sorted.begin(), sorted.end(), model.begin() + static_cast<long>(begin));
        }
    }

    // What an owner keeps per child with the tree's help: the place among
    // unchecked siblings (-1 for a checked child). Every child before a
    // list's stale child must still have the value it was given, and every
    // list must count its checked children.
    void CheckCountsAndStaleChildren(CTreeNode* list) {
        int checked = 0;
        int unchecked = 0;
        // With no stale child, every child's ordinal is checked. Otherwise the check covers only
        // the children before the stale one; `metStale` turns true on the stale child itself.
        // Example: unchecked, checked, unchecked must hold 0, -1, 1.
        bool upToDate = list->GetStaleChild() == nullptr;
        bool metStale = false;
        for (CTreeNode* c = list->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
            metStale = metStale || c == list->GetStaleChild();
            const int expected = c->GetItem().m_checked ? -1 : unchecked;
            if (upToDate || !metStale) {
                ASSERT_EQ(c->GetItem().m_ordinal, expected) << "child of " << list->GetItem().m_id;
            }
            (c->GetItem().m_checked ? checked : unchecked) += 1;
        }
        // A stale child that is not one of the list's children is an error.
        ASSERT_TRUE(upToDate || metStale) << "stale child not among the children";
        ASSERT_EQ(list->GetMarkedChildCount(), checked);
        // Which of two children comes first, with and without a step limit.
        std::vector<CTreeNode*> children;
        for (CTreeNode* c = list->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
            children.push_back(c);
        for (int k = 0; k < 4 && !children.empty(); ++k) {
            const size_t i = m_rng() % children.size();
            const size_t j = m_rng() % children.size();
            // A negative value means `i` comes first, positive means `j` comes first, and 0 means
            // the same child.
            const int order = i < j ? -1 : i > j ? 1 : 0;
            ASSERT_EQ(COutlineTree::OrderOfSiblings(children[i], children[j]), order);
            const size_t apart = i < j ? j - i : i - j;
            const size_t fromEnd = children.size() - 1 - std::max(i, j);
            const int limited = COutlineTree::OrderOfSiblings(children[i], children[j], 2);
            // With a limit of 2, an answer is expected only when the pair is at most 2 apart, or
            // when the later child is the last or second-to-last. Otherwise 0 is expected.
            // Example: with 10 children, the pair (1, 8) gives -1 because 8 is second-to-last. The
            // pair (1, 5) gives 0.
            ASSERT_EQ(limited, std::min(apart, fromEnd + 1) <= 2 ? order : 0);
        }
    }
    // Brings some lists up to date, whole or for a first part only.
    void BringSomeUpToDate(const Flat& model) {
        for (int k = 0; k < 3 && !model.empty(); ++k) {
            // The first pick is always the root, then two random linked nodes.
            CTreeNode* list = k == 0 ? m_tree.GetRoot() : m_nodes[model[m_rng() % model.size()].key];
            // `upTo` ranges over [0, child count].
            const int upTo = static_cast<int>(m_rng() % (list->GetChildCount() + 1));
            CTreeNode* c = list->GetFirstChild();
            for (int unchecked = 0, i = 0; i < upTo; ++i, c = c->GetNextSibling())
                c->GetItem().m_ordinal = c->GetItem().m_checked ? -1 : unchecked++;
            // The child at `upTo` becomes stale. When `upTo` equals the count, `c` is null and the
            // whole list counts as up to date. Example: upTo=2 of 5 sets children 0 and 1 and
            // marks child 2 stale. The root is passed as null.
            m_tree.SetStaleChild(list == m_tree.GetRoot() ? nullptr : list, c);
        }
    }

    COutlineTree m_tree;
    // `m_walker` is built from `m_tree`, so `m_tree` has to be declared first.
    COutlineWalker m_walker{m_tree};
    std::mt19937_64 m_rng;
    uint32_t m_nextKey = 0;
    // Entries for removed nodes stay behind, but they are never looked up, because keys are only
    // taken from the model.
    std::map<uint32_t, CTreeNode*> m_nodes;
    std::map<uint32_t, CTreeNode*> m_detached;
    std::map<uint32_t, Flat> m_detachedModel;
};

TEST_F(TreeRandomTest, OperationsMatchAPlainModel) {
    // One fixture serves every seed, so each seed starts by freeing the pooled nodes and emptying
    // the tree.
    for (uint64_t seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with KV_TREE_SEED)");
        for (auto& [key, node] : m_detached)
            m_tree.RemoveNode(node);
        m_detached.clear();
        m_detachedModel.clear();
        m_tree.RemoveChildren(nullptr);
        m_rng.seed(seed);
        Flat model;
        for (int step = 0; step < 400; ++step) {
            Step(model);
            const Flat flat = Flatten();
            ASSERT_EQ(flat, model) << "after step " << step;
            // Every list is checked: the root and each linked node.
            ASSERT_NO_FATAL_FAILURE(CheckCountsAndStaleChildren(m_tree.GetRoot()));
            for (const Entry& e : model)
                ASSERT_NO_FATAL_FAILURE(CheckCountsAndStaleChildren(m_nodes[e.key]));
            // Refreshing after the checks means later steps meet lists that are partly up to date.
            BringSomeUpToDate(model);
            // `SubtreeSize` counts the node itself, just as the saved cut includes its root entry.
            for (auto& [key, node] : m_detached)
                ASSERT_EQ(COutlineTree::SubtreeSize(node),
                          static_cast<int>(m_detachedModel[key].size()));
            // Failures inside the helpers only return from the helpers. This check ends the whole
            // run at the first one.
            if (HasFatalFailure() || HasFailure())
                return;
        }
    }
}

// Random outlines with random flags: every walk against the display order
// computed from the model.
TEST_F(TreeRandomTest, WalksMatchTheDisplayOrderOfTheModel) {
    for (uint64_t seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with KV_TREE_SEED)");
        m_tree.RemoveChildren(nullptr);
        m_rng.seed(seed);
        // Build an outline of closed-up levels.
        std::vector<CTreeNode*> nodes;
        std::vector<int> parentOf;
        std::vector<CTreeNode*> stack;
        // An outline of 1 to 60 nodes.
        const int count = 1 + static_cast<int>(m_rng() % 60);
        for (int i = 0; i < count; ++i) {
            // `stack` holds the path to the last node made. The new level is from 0 up to one
            // deeper than that node, so `nodes` comes out in pre-order. Example: with a stack of
            // 2, level 2 makes a child of `stack[1]`, and level 0 makes a new top-level node.
            const int level = stack.empty() ? 0 : static_cast<int>(m_rng() % (stack.size() + 1));
            stack.resize(static_cast<size_t>(level));
            CTreeNode* parent = stack.empty() ? nullptr : stack.back();
            CTreeNode* n = m_tree.NewLastChild(parent);
            // About one node in four is checked, and about two in three are expanded.
            n->GetItem().m_checked = m_rng() % 4 == 0;
            n->GetItem().m_expanded = m_rng() % 3 != 0;
            parentOf.push_back(
                parent == nullptr ? -1
                                  : static_cast<int>(std::find(nodes.begin(), nodes.end(), parent) -
                                                     nodes.begin()));
            nodes.push_back(n);
            stack.push_back(n);
        }
        for (bool showChecked : {true, false}) {
            m_walker.SetShowChecked(showChecked);
            std::vector<bool> visible(nodes.size()), printable(nodes.size());
            std::vector<CTreeNode*> display, print;
            std::map<CTreeNode*, int> rank;
            // Pre-order means each parent is handled before its children, so one pass can derive
            // `visible` and `printable` from results already computed.
            for (size_t i = 0; i < nodes.size(); ++i) {
                const COutlineItem& item = nodes[i]->GetItem();
                const bool hidden = !showChecked && item.m_checked;
                const int p = parentOf[i];
                // A node is visible when it is not hidden and its parent is both visible and
                // expanded.
                visible[i] =
                    !hidden && (p < 0 || (visible[static_cast<size_t>(p)] &&
                                          nodes[static_cast<size_t>(p)]->GetItem().m_expanded));
                // Print order ignores expansion and only carries hiding down from ancestors.
                printable[i] = !hidden && (p < 0 || printable[static_cast<size_t>(p)]);
                if (visible[i]) {
                    rank[nodes[i]] = static_cast<int>(display.size());
                    display.push_back(nodes[i]);
                }
                if (printable[i])
                    print.push_back(nodes[i]);
            }
            std::vector<CTreeNode*> walked, printed;
            for (CTreeNode* n = m_walker.FirstVisible(); n != nullptr; n = m_walker.NextVisible(n))
                walked.push_back(n);
            for (CTreeNode* n = m_walker.FirstVisible(); n != nullptr;
                 n = m_walker.NextInPrintOrder(n))
                printed.push_back(n);
            ASSERT_EQ(walked, display);
            ASSERT_EQ(printed, print);
            ASSERT_EQ(m_walker.LastVisible(), display.empty() ? nullptr : display.back());
            for (size_t i = 0; i < nodes.size(); ++i) {
                SCOPED_TRACE("item " + std::to_string(i));
                CTreeNode* n = nodes[i];
                ASSERT_EQ(m_walker.IsVisible(n), visible[i]);
                CTreeNode* before = nullptr;
                CTreeNode* after = nullptr;
                // `before` is the last visible node earlier in pre-order, and `after` the first
                // visible node later. The node itself is left out of both.
                for (size_t j = 0; j < nodes.size(); ++j) {
                    if (visible[j] && j < i)
                        before = nodes[j];
                    if (visible[j] && j > i && after == nullptr)
                        after = nodes[j];
                }
                ASSERT_EQ(m_walker.NearestVisibleBefore(n), before);
                ASSERT_EQ(m_walker.NearestVisibleAfter(n), after);
                if (visible[i]) {
                    ASSERT_EQ(m_walker.PrevVisible(n), before);
                }
                // Shown children depend only on the check filter, not on whether `n` is expanded.
                bool anyShown = false;
                for (CTreeNode* c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
                    anyShown = anyShown || showChecked || !c->GetItem().m_checked;
                ASSERT_EQ(m_walker.HasVisibleChildren(n), anyShown);
            }
            // These are random pairs of visible nodes. When x equals y, both `IsBefore` and
            // `IsAfter` must be false.
            for (int k = 0; k < 50 && !display.empty(); ++k) {
                CTreeNode* x = display[m_rng() % display.size()];
                CTreeNode* y = display[m_rng() % display.size()];
                ASSERT_EQ(m_walker.IsBefore(x, y), rank[x] < rank[y]);
                ASSERT_EQ(m_walker.IsAfter(x, y), rank[x] > rank[y]);
            }
        }
    }
}

} // namespace
