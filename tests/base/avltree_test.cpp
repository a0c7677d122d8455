/*
 * Checks the AVL tree, in the first two tests by comparing it with a plain sorted vector that
 * receives the same changes. CheckTree walks the whole tree through CheckSubtree after a change
 * and verifies links, balances, order, count, neighbours and both ends. The nodes live in
 * LowMemory because their links are stored as 32-bit addresses, and their storage belongs to the
 * test: the tree only links them.
 */
#include "Extern/Base/common/src/base/memory/avltree.h"

#include "tests/base/low_memory.h"

#include "platform/addr32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace avltree_test
{
// node has to stay the first member: Owner turns an AvlNode pointer back into its TestNode by a
// plain cast.
struct TestNode
{
    AvlNode node;
    int serial; // insertion order
};

const TestNode* Owner(const AvlNode* node)
{
    return reinterpret_cast<const TestNode*>(node);
}

// Side 0 comes before the node in order and side 1 after it; a zero link comes back as null, which
// ends the walk in CheckSubtree.
const AvlNode* ChildOf(const AvlNode* node, int side)
{
    return ADDR32_ToPtrAs<AvlNode>(node->child[side]);
}

// Checks links and balances below node; returns the height and appends the nodes in order.
int CheckSubtree(const AvlNode* node, std::vector<const AvlNode*>& order)
{
    if (!node)
    {
        return 0;
    }
    for (int side = 0; side < 2; ++side)
    {
        if (const AvlNode* child = ChildOf(node, side))
        {
            EXPECT_EQ(ADDR32_ToPtr(child->parent), node);
        }
    }
    const int left = CheckSubtree(ChildOf(node, 0), order);
    order.push_back(node);
    const int right = CheckSubtree(ChildOf(node, 1), order);
    // balance is right height minus left: with 2 levels on the right and 1 on the left it must be
    // 1. EXPECT is used since ASSERT needs a void function.
    EXPECT_EQ(node->balance, right - left);
    EXPECT_LE(std::abs(right - left), 1);
    return 1 + std::max(left, right);
}

// The tree against its model: the live nodes, kept sorted by key and, among equal keys, newest first.
void CheckTree(const AvlTree& tree, const std::vector<const TestNode*>& model)
{
    std::vector<const AvlNode*> order;
    const AvlNode* root = tree.Root();
    if (root)
    {
        EXPECT_EQ(root->parent, 0u);
    }
    CheckSubtree(root, order);
    ASSERT_EQ(order.size(), model.size());
    ASSERT_EQ(tree.count, model.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        ASSERT_EQ(Owner(order[i]), model[i]) << "position " << i;
        EXPECT_EQ(AvlTree::Next(order[i]), i + 1 < order.size() ? order[i + 1] : nullptr);
        EXPECT_EQ(AvlTree::Prev(order[i]), i > 0 ? order[i - 1] : nullptr);
    }
    EXPECT_EQ(tree.First(), order.empty() ? nullptr : order.front());
    EXPECT_EQ(tree.Last(), order.empty() ? nullptr : order.back());
}

bool ModelOrder(const TestNode* a, const TestNode* b)
{
    // A higher serial sorts first among equal keys: with key 7 already there as serial 3, a new 7
    // with serial 9 goes in front of it.
    return a->node.item != b->node.item ? a->node.item < b->node.item : a->serial > b->serial;
}

TEST(AvlTree, RandomOperationsAgreeWithASortedModel)
{
    constexpr int kNodes = 600;
    LowMemory memory(kNodes * sizeof(TestNode));
    TestNode* nodes = memory.As<TestNode>();
    std::vector<int> freeSlots(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        freeSlots[i] = i;
    }
    AvlTree tree;
    tree.Init();
    std::vector<const TestNode*> model;
    std::mt19937 random(1234);
    int serial = 0;
    for (int step = 0; step < 4000; ++step)
    {
        // Inserting 60 times in 100 grows the tree for 2000 steps, then 40 in 100 shrinks it. An
        // empty model forces an insert and a lack of free slots an erase, so neither modulus below
        // is zero.
        const bool insert = model.empty() || (!freeSlots.empty() && random() % 100 < (step < 2000 ? 60 : 40));
        if (insert)
        {
            const std::size_t pick = random() % freeSlots.size();
            TestNode* n = &nodes[freeSlots[pick]];
            freeSlots.erase(freeSlots.begin() + pick);
            n->serial = serial++;
            // Heavy duplicates, plus the extremes of the unsigned range.
            const std::uint32_t keys[] = {static_cast<std::uint32_t>(random() % 40), 0u, 0xFFFFFFFFu, 0x80000000u};
            // Insert comes first because it stores the key in node.item, which ModelOrder then
            // reads to place the node in the model.
            tree.Insert(&n->node, keys[random() % 8 < 5 ? 0 : random() % 4]);
            model.insert(std::upper_bound(model.begin(), model.end(), n, ModelOrder), n);
        }
        else
        {
            const std::size_t pick = random() % model.size();
            const TestNode* n = model[pick];
            tree.Erase(const_cast<AvlNode*>(&n->node));
            model.erase(model.begin() + pick);
            freeSlots.push_back(static_cast<int>(n - nodes));
        }
        CheckTree(tree, model);
        // A failed ASSERT leaves only CheckTree, so the test has to stop itself.
        if (HasFatalFailure())
        {
            return;
        }
        // 40 and 41 lie just above the small keys, so a bound can fall in the gap; no key is above
        // 0xFFFFFFFF, so its UpperBound is null.
        for (std::uint32_t key : {static_cast<std::uint32_t>(random() % 42), 0u, 0xFFFFFFFFu})
        {
            const auto lower =
                std::find_if(model.begin(), model.end(), [key](const TestNode* n) { return n->node.item >= key; });
            const auto upper =
                std::find_if(model.begin(), model.end(), [key](const TestNode* n) { return n->node.item > key; });
            EXPECT_EQ(tree.LowerBound(key), lower == model.end() ? nullptr : &(*lower)->node);
            EXPECT_EQ(tree.UpperBound(key), upper == model.end() ? nullptr : &(*upper)->node);
        }
    }
}

TEST(AvlTree, ReplaceTakesTheOldNodesPlace)
{
    LowMemory memory(8 * sizeof(TestNode));
    TestNode* nodes = memory.As<TestNode>();
    AvlTree tree;
    tree.Init();
    std::vector<const TestNode*> model;
    for (int i = 0; i < 7; ++i)
    {
        nodes[i].serial = i;
        tree.Insert(&nodes[i].node, static_cast<std::uint32_t>(i * 10));
        model.push_back(&nodes[i]);
    }
    // The replacement keeps its own item: here one that still sorts in the same place.
    for (int replaced : {3, 0, 6})
    {
        // Inserted in rising order, seven nodes balance with node 3 at the root and nodes 0 and 6
        // as first and last leaf, so the rounds cover the root and both ends. For node 3 the item
        // is 31, still between 20 and 40.
        nodes[7].node.item = static_cast<std::uint32_t>(replaced * 10 + 1);
        nodes[7].serial = 100;
        tree.Replace(&nodes[replaced].node, &nodes[7].node);
        model[replaced] = &nodes[7];
        CheckTree(tree, model);
        // Put the original back for the next round.
        tree.Replace(&nodes[7].node, &nodes[replaced].node);
        model[replaced] = &nodes[replaced];
        CheckTree(tree, model);
    }
}

TEST(AvlTree, ErasingTheEndsMovesFirstAndLast)
{
    LowMemory memory(3 * sizeof(TestNode));
    TestNode* n = memory.As<TestNode>();
    AvlTree tree;
    tree.Init();
    tree.Insert(&n[0].node, 5);
    tree.Insert(&n[1].node, 1);
    tree.Insert(&n[2].node, 9);
    // 5 is the root and 1 and 9 its leaves, so each end must fall back to 5 in turn.
    tree.Erase(&n[1].node);
    EXPECT_EQ(tree.First(), &n[0].node);
    tree.Erase(&n[2].node);
    EXPECT_EQ(tree.Last(), &n[0].node);
    tree.Erase(&n[0].node);
    EXPECT_EQ(tree.First(), nullptr);
    EXPECT_EQ(tree.Last(), nullptr);
    EXPECT_EQ(tree.count, 0u);
    EXPECT_EQ(tree.Root(), nullptr);
}

} // namespace avltree_test
