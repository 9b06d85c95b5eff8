#include "TreeMan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

std::vector<std::string>* g_destroyed = nullptr;

// An item that names itself and reports its destruction.
struct Named {
    std::string name;
    ~Named() {
        if (g_destroyed != nullptr && !name.empty())
            g_destroyed->push_back(name);
    }
    void Reset(const Named&) { name.clear(); }
};

using Tree = kv_gen::CTreeMan<Named>;
using Node = Tree::CTreeNode;

Node* Add(Tree& tree, Node* parent, const char* name) {
    Node* node = tree.NewLastChild(parent);
    node->GetItem().name = name;
    return node;
}

std::vector<std::string> Children(const Tree& tree, const Node* parent) {
    std::vector<std::string> names;
    const Node* p = parent != nullptr ? parent : tree.GetRoot();
    for (const Node* c = p->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        names.push_back(c->GetItem().name);
    std::vector<std::string> backwards;
    for (const Node* c = p->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
        backwards.insert(backwards.begin(), c->GetItem().name);
    EXPECT_EQ(names, backwards);
    EXPECT_EQ(static_cast<int>(names.size()), p->GetChildCount());
    return names;
}

int ByName(const void* a, const void* b) {
    const auto& x = (*static_cast<Node* const*>(a))->GetItem().name;
    const auto& y = (*static_cast<Node* const*>(b))->GetItem().name;
    return x.compare(y);
}

TEST(TreeManTest, LinkAfterOnlyBehindAChildOfTheParent) {
    Tree tree;
    Node* a = Add(tree, nullptr, "a");
    Node* b = Add(tree, nullptr, "b");
    Node* a1 = Add(tree, a, "a1");
    Node* x = tree.NewAfter(b, a1); // a1 is not b's child
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 3);
    tree.NewAfter(nullptr, a)->GetItem().name = "ab";
    tree.NewAfter(nullptr, b)->GetItem().name = "c"; // behind the last child: appended
    tree.NewAfter(a, nullptr)->GetItem().name = "a2";
    tree.NewFirstChild(a)->GetItem().name = "a0";
    EXPECT_THAT(Children(tree, nullptr), ElementsAre("a", "ab", "b", "c"));
    EXPECT_THAT(Children(tree, a), ElementsAre("a0", "a1", "a2"));
    EXPECT_EQ(tree.GetNodeCount(), 7);
    EXPECT_EQ(tree.GetParent(a1), a);
    EXPECT_EQ(tree.GetParent(a), nullptr);
    EXPECT_EQ(tree.TopLevelAncestor(a1), a);
    EXPECT_EQ(tree.TopLevelAncestor(a), a);
}

TEST(TreeManTest, UnlinkKeepsTheSubtreeAliveAndCountsExact) {
    Tree tree;
    Node* a = Add(tree, nullptr, "a");
    Node* a1 = Add(tree, a, "a1");
    Add(tree, a1, "a11");
    Add(tree, a1, "a12");
    Node* b = Add(tree, nullptr, "b");
    tree.Unlink(a1);
    EXPECT_EQ(tree.GetNodeCount(), 2);
    EXPECT_EQ(a->GetChildCount(), 0);
    EXPECT_EQ(a1->GetChildCount(), 2);
    // A linked node, the root, or a parent outside the tree is refused.
    EXPECT_EQ(tree.LinkLastChild(b, a), nullptr);
    EXPECT_EQ(tree.LinkLastChild(tree.GetRoot(), a), nullptr);
    EXPECT_EQ(tree.LinkLastChild(a1, a1->GetFirstChild()), nullptr);
    EXPECT_EQ(tree.LinkAfter(a1, nullptr, a), a1);
    EXPECT_THAT(Children(tree, nullptr), ElementsAre("a", "a1", "b"));
    EXPECT_EQ(tree.GetNodeCount(), 5);
}

TEST(TreeManTest, RemovingDestroysTheSubtreeChildrenFirstInSiblingOrder) {
    std::vector<std::string> destroyed;
    g_destroyed = &destroyed;
    {
        Tree tree;
        Node* a = Add(tree, nullptr, "a");
        Node* a1 = Add(tree, a, "a1");
        Add(tree, a1, "a11");
        Add(tree, a1, "a12");
        Add(tree, a, "a2");
        Node* b = Add(tree, nullptr, "b");
        Add(tree, b, "b1");
        tree.RemoveNode(a);
        EXPECT_THAT(destroyed, ElementsAre("a11", "a12", "a1", "a2", "a"));
        EXPECT_EQ(tree.GetNodeCount(), 2);
        EXPECT_THAT(Children(tree, nullptr), ElementsAre("b"));
        destroyed.clear();
        tree.RemoveChildren(b);
        EXPECT_THAT(destroyed, ElementsAre("b1"));
        EXPECT_EQ(tree.GetNodeCount(), 1);
        // An unlinked node is destroyed without touching the tree's count.
        Node* c = Add(tree, b, "c");
        tree.Unlink(c);
        destroyed.clear();
        tree.RemoveNode(c);
        EXPECT_THAT(destroyed, ElementsAre("c"));
        EXPECT_EQ(tree.GetNodeCount(), 1);
        destroyed.clear();
    }
    EXPECT_THAT(destroyed, ElementsAre("b")); // the destructor removes the rest
    g_destroyed = nullptr;
}

TEST(TreeManTest, SortChildren) {
    Tree tree;
    Node* p = Add(tree, nullptr, "p");
    EXPECT_FALSE(tree.SortChildren(p, true)); // no comparison
    for (const char* name : {"d", "b", "e", "a", "c"})
        Add(tree, p, name);
    EXPECT_FALSE(tree.SortChildren(p, true));
    EXPECT_THAT(Children(tree, p), ElementsAre("d", "b", "e", "a", "c"));
    tree.SetCompare(ByName);
    EXPECT_FALSE(tree.SortChildren(p->GetFirstChild(), true)); // childless
    EXPECT_TRUE(tree.SortChildren(p, true));
    EXPECT_THAT(Children(tree, p), ElementsAre("a", "b", "c", "d", "e"));
    EXPECT_TRUE(tree.SortChildren(p, false));
    EXPECT_THAT(Children(tree, p), ElementsAre("e", "d", "c", "b", "a"));
    EXPECT_TRUE(tree.SortChildren(nullptr, true)); // the root's children
    EXPECT_EQ(tree.GetNodeCount(), 6);
}

} // namespace

namespace {

// The place of the list's stale child, -1 for none, -2 for a node that is
// not among the children.
int StalePlace(const Tree& tree) {
    const Node* stale = tree.GetRoot()->GetStaleChild();
    int place = 0;
    for (const Node* c = tree.GetRoot()->GetFirstChild(); c != nullptr; c = c->GetNextSibling(), ++place)
        if (c == stale)
            return place;
    return stale == nullptr ? -1 : -2;
}

// In a list too long to tell which of two children comes first, the whole
// list goes stale; after an unlink that must start at a child still there.
TEST(TreeManTest, AListTooLongToOrderGoesStaleFromAChildStillInIt) {
    struct Case {
        int change;    // the child unlinked, or linked before (negative: -1 - place)
        int stale;     // where the stale child was
        int expected;  // where it is afterwards
    };
    const Case cases[] = {
        {0, 400, 0},    // the first child goes: the new first is stale
        {1, 400, 0},    // too far apart both ways: all of the list
        {390, 400, 390}, // close: from the child after the one that went
        {500, 400, 400}, // after the stale child: nothing changes
        {-1 - 100, 400, 0}, // a new child far from the stale one
        {-1 - 300, 700, 300}, // far, but the stale child is near the end
        {-1 - 650, 700, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("change " + std::to_string(c.change) + " stale " + std::to_string(c.stale));
        Tree tree;
        std::vector<Node*> children;
        for (int i = 0; i < 800; ++i)
            children.push_back(Add(tree, nullptr, "n"));
        tree.SetStaleChild(nullptr, children[static_cast<size_t>(c.stale)]);
        Node* unlinked = nullptr;
        if (c.change >= 0) {
            unlinked = children[static_cast<size_t>(c.change)];
            tree.Unlink(unlinked);
        } else {
            Node* before = children[static_cast<size_t>(-1 - c.change)];
            EXPECT_NE(tree.NewAfter(nullptr, before->GetPrevSibling()), nullptr);
        }
        EXPECT_EQ(StalePlace(tree), c.expected);
        tree.RemoveNode(unlinked); // the node's memory is the tree's
    }
}

} // namespace

namespace {

// Whether `nodes` lie one after another in memory, in the order made.
bool Contiguous(const std::vector<Node*>& nodes) {
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (reinterpret_cast<uintptr_t>(nodes[i]) - reinterpret_cast<uintptr_t>(nodes[i - 1]) !=
            sizeof(Node))
            return false;
    }
    return true;
}

} // namespace

TEST(TreeManTest, ReservedNodesLieInOneRunInTheOrderMade) {
    if (kv_gen::kPoolObjectsOnHeap)
        GTEST_SKIP() << "nodes are heap objects of their own here";
    // Made before the reservation: none, part of the first block (64
    // nodes), all of it, and past it.
    const size_t madeBefore[] = {0, 1, 40, 63, 64, 100};
    // Within what the present block has left, just past it, and more than
    // the largest block of the doubling run (2 MiB).
    const size_t reserved[] = {1, 23, 24, 25, 64, 1000, (size_t{5} << 20) / sizeof(Node)};
    for (size_t before : madeBefore) {
        for (size_t count : reserved) {
            Tree tree;
            for (size_t i = 0; i < before; ++i)
                tree.NewLastChild(nullptr);
            tree.Reserve(count);
            std::vector<Node*> nodes;
            Node* parent = nullptr;
            for (size_t i = 0; i < count; ++i) {
                // A mix of depths: the order made is what counts.
                nodes.push_back(tree.NewLastChild(i % 3 == 0 ? nullptr : parent));
                parent = nodes.back();
            }
            EXPECT_TRUE(Contiguous(nodes)) << before << " made before, " << count << " reserved";
            EXPECT_EQ(tree.GetNodeCount(), static_cast<int>(before + count));
            // Growing on past the reservation still works.
            for (int i = 0; i < 100; ++i)
                ASSERT_NE(tree.NewLastChild(nullptr), nullptr);
        }
    }
}
