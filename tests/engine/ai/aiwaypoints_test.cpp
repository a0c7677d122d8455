// The waypoint network natives: the cheapest path (its choice among equal costs, usable links, the cut of
// a long path), the nearest node in walk order, the collection of a network, the link natives and long
// chains walked without recursion.
#include "engine/ai/natives/aiwaypoints.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/worldload.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/link_network.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace aiwaypoints_test
{
class AiWaypointsTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        WOR_InitVisitedTable();
    }
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        for (LST_Pair* network : m_networks)
        {
            MEM_Free(network);
        }
        WOR_FreeVisitedTable();
        AiTest::TearDown();
    }
    OBJ_GameObject* Node(float x = 0.0f, float y = 0.0f)
    {
        m_objects.push_back(NetNode(x, y, 0.0f));
        return m_objects.back();
    }
    LST_Pair* Network(OBJ_GameObject* root)
    {
        m_networks.push_back(NetNewNetwork(root));
        return m_networks.back();
    }
    // The path as node indices of m_objects, goal first.
    std::vector<int> Path(const OBJ_GameObject* object, const LST_Pair* network, OBJ_GameObject* start,
                          OBJ_GameObject* goal, int capacity, int* result)
    {
        std::vector<std::uint32_t> words(static_cast<std::size_t>(capacity), 0);
        *result = AI_Net_FindPath(object, network, words.data(), capacity, start, goal);
        std::vector<int> indices;
        for (int i = 0; i < *result; ++i)
        {
            const auto* node = ADDR32_ToPtrAs<OBJ_GameObject>(words[static_cast<std::size_t>(i)]);
            indices.push_back(
                static_cast<int>(std::find(m_objects.begin(), m_objects.end(), node) - m_objects.begin()));
        }
        return indices;
    }
    std::vector<OBJ_GameObject*> m_objects;
    std::vector<LST_Pair*> m_networks;
};

TEST_F(AiWaypointsTest, PathsTakeTheCheapestRouteGoalFirst)
{
    // 0 -> 3 directly for 3.0, or through 1 and 2 for 1.0 each... and 0 -> 4 only over a flagged link.
    OBJ_GameObject* n0 = Node();
    OBJ_GameObject* n1 = Node();
    OBJ_GameObject* n2 = Node();
    OBJ_GameObject* n3 = Node();
    OBJ_GameObject* n4 = Node();
    LST_Pair* net = Network(n0);
    NetSetLinks(n0, {{net, {{n3, 3.0f}, {n1, 1.0f}, {n4, 1.0f, 0x0004}}}});
    NetSetLinks(n1, {{net, {{n2, 1.0f}}}});
    NetSetLinks(n2, {{net, {{n3, 0.5f}}}});
    OBJ_GameObject* walker = Node();
    OBJ_GameObject* flagged = Node();
    flagged->extended->extendedBits = 0x0006;

    struct Case
    {
        const OBJ_GameObject* object;
        OBJ_GameObject* start;
        OBJ_GameObject* goal;
        int capacity;
        int result;
        std::vector<int> path;
    };
    const Case cases[] = {
        {walker, n0, n0, 8, 1, {0}},          // a path to itself
        {walker, n0, n3, 8, 4, {3, 2, 1, 0}}, // 2.5 over three links beats 3.0 over one
        {walker, n0, n3, 2, 2, {1, 0}},       // cut to the room: the start-side part stays
        {walker, n0, n4, 8, 0, {}},           // the flagged link is the only way and walker lacks bit 2
        {flagged, n0, n4, 8, 2, {4, 0}},      // shares bit 2 with the link
        {walker, n3, n0, 8, 0, {}},           // links lead one way only
        {walker, n0, n3, 0, 0, {}},           // no room at all
    };
    for (const Case& c : cases)
    {
        int result = -1;
        const std::vector<int> path = Path(c.object, net, c.start, c.goal, c.capacity, &result);
        SCOPED_TRACE(std::to_string(c.capacity) + " " + std::to_string(c.result));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(path, c.path);
    }
}

// After the first entry is taken the last open entry moves into its place, so of two open entries of
// equal cost the one added later is taken first and relaxes the goal first.
TEST_F(AiWaypointsTest, EqualCostsFollowTheOpenListOrderAfterASwap)
{
    OBJ_GameObject* s = Node();
    OBJ_GameObject* x = Node();
    OBJ_GameObject* y = Node();
    OBJ_GameObject* z = Node();
    OBJ_GameObject* g = Node();
    LST_Pair* net = Network(s);
    NetSetLinks(s, {{net, {{x, 1.0f}, {y, 2.0f}, {z, 2.0f}}}});
    NetSetLinks(y, {{net, {{g, 1.0f}}}});
    NetSetLinks(z, {{net, {{g, 1.0f}}}});
    int result = 0;
    EXPECT_EQ(Path(nullptr, net, s, g, 8, &result), (std::vector<int>{4, 3, 0}));
    EXPECT_EQ(result, 3);
}

// The literal search's path as node indices, goal first.
std::vector<int> LiteralPath(const std::vector<OBJ_GameObject*>& objects, const LST_Pair* network, int start, int goal)
{
    std::vector<int> path;
    for (const OBJ_GameObject* node :
         NetLiteralPath(network, objects[static_cast<std::size_t>(start)], objects[static_cast<std::size_t>(goal)]))
    {
        path.push_back(static_cast<int>(std::find(objects.begin(), objects.end(), node) - objects.begin()));
    }
    return path;
}

// Grids with small whole costs, where equal costs abound, one way or both, some with zero and negative
// costs: every path is the literal form's, node for node. The largest grid outgrows the first work arrays
// while many entries are open.
TEST_F(AiWaypointsTest, PathsMatchTheLiteralSearchOnGridsFullOfTies)
{
    struct Grid
    {
        int side;
        int minCost;
        int maxCost;
        bool bothWays;
        unsigned seed;
        int pairs;
    };
    const Grid grids[] = {{4, 1, 1, true, 1, 40}, {7, 1, 2, true, 2, 40},  {9, 1, 3, false, 3, 40},
                          {40, 1, 2, true, 4, 6}, {8, -3, 3, true, 5, 40}, {8, -2, 6, false, 6, 40},
                          {46, 1, 2, true, 7, 2}};
    for (const Grid& grid : grids)
    {
        SCOPED_TRACE(grid.side);
        const std::size_t first = m_objects.size();
        for (int i = 0; i < grid.side * grid.side; ++i)
        {
            Node(static_cast<float>(i % grid.side), static_cast<float>(i / grid.side));
        }
        const std::vector<OBJ_GameObject*> nodes(m_objects.begin() + static_cast<std::ptrdiff_t>(first),
                                                 m_objects.end());
        LST_Pair* net = Network(nodes[0]);
        std::mt19937 random(grid.seed);
        std::uniform_int_distribution<int> cost(grid.minCost, grid.maxCost);
        for (int i = 0; i < grid.side * grid.side; ++i)
        {
            const int x = i % grid.side;
            const int y = i / grid.side;
            std::vector<NetLink> links;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}})
            {
                const bool back = dx < 0 || dy < 0;
                if (x + dx < 0 || y + dy < 0 || x + dx >= grid.side || y + dy >= grid.side || (back && !grid.bothWays))
                {
                    continue;
                }
                links.push_back(
                    {nodes[static_cast<std::size_t>((y + dy) * grid.side + x + dx)], static_cast<float>(cost(random))});
            }
            NetSetLinks(nodes[static_cast<std::size_t>(i)], {{net, links}});
        }
        std::uniform_int_distribution<int> pick(0, grid.side * grid.side - 1);
        for (int pair = 0; pair < grid.pairs; ++pair)
        {
            const int start = pair == 0 ? 0 : pick(random);
            const int goal = pair == 0 ? grid.side * grid.side - 1 : pick(random);
            const std::vector<int> expected = LiteralPath(nodes, net, start, goal);
            std::vector<std::uint32_t> words(nodes.size());
            const std::int32_t count =
                AI_Net_FindPath(nullptr, net, words.data(), static_cast<std::int32_t>(words.size()),
                                nodes[static_cast<std::size_t>(start)], nodes[static_cast<std::size_t>(goal)]);
            std::vector<int> found;
            for (std::int32_t i = 0; i < count; ++i)
            {
                const auto* node = ADDR32_ToPtrAs<OBJ_GameObject>(words[static_cast<std::size_t>(i)]);
                found.push_back(static_cast<int>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin()));
            }
            ASSERT_EQ(found, expected) << "from " << start << " to " << goal;
        }
    }
}

TEST_F(AiWaypointsTest, LongChainsAreSearchedAndWalkedWithoutRecursion)
{
    constexpr int kNodes = 5000;
    for (int i = 0; i < kNodes; ++i)
    {
        Node(static_cast<float>(i), 0.0f);
    }
    LST_Pair* net = Network(m_objects[0]);
    for (int i = 0; i + 1 < kNodes; ++i)
    {
        NetSetLinks(m_objects[static_cast<std::size_t>(i)],
                    {{net, {{m_objects[static_cast<std::size_t>(i) + 1], 1.0f}}}});
    }
    std::vector<std::uint32_t> words(kNodes);
    EXPECT_EQ(AI_Net_FindPath(nullptr, net, words.data(), kNodes, m_objects.front(), m_objects.back()), kNodes);
    EXPECT_EQ(ADDR32_ToPtrAs<OBJ_GameObject>(words.front()), m_objects.back());
    EXPECT_EQ(AI_Net_CollectNodes(net, nullptr, words.data(), kNodes), kNodes);
    WOR_ClearVisitedTable();
    const MATH_Vector far{4999.0f, 0.0f, 0.0f};
    EXPECT_EQ(AI_Net_SearchNearest(net, m_objects.front(), &far, 0, 0, 10, nullptr, 0), m_objects.back());
}

TEST_F(AiWaypointsTest, CollectingACycleWritesEachNodeOnceInWalkOrder)
{
    OBJ_GameObject* a = Node();
    OBJ_GameObject* b = Node();
    OBJ_GameObject* c = Node();
    OBJ_GameObject* d = Node();
    LST_Pair* net = Network(a);
    NetSetLinks(a, {{net, {{b}, {d}}}});
    NetSetLinks(b, {{net, {{c}}}});
    NetSetLinks(c, {{net, {{a}, {d}}}});
    std::vector<std::uint32_t> words(8, 0);
    ASSERT_EQ(AI_Net_CollectNodes(net, nullptr, words.data(), 8), 4);
    const std::vector<std::uint32_t> expected = {ADDR32_FromPtr(a), ADDR32_FromPtr(b), ADDR32_FromPtr(c),
                                                 ADDR32_FromPtr(d)};
    EXPECT_EQ(std::vector<std::uint32_t>(words.begin(), words.begin() + 4), expected);
    // The room bounds what is written.
    EXPECT_EQ(AI_Net_CollectNodes(net, c, words.data(), 2), 2);
    EXPECT_EQ(words[0], ADDR32_FromPtr(c));
    EXPECT_EQ(words[1], ADDR32_FromPtr(a));
}

// Of two nodes at the same smallest distance the one the walk reaches first wins; an excluded node and a
// node failing the flag filter never do.
TEST_F(AiWaypointsTest, NearestIsTheFirstInWalkOrder)
{
    OBJ_GameObject* root = Node(10.0f, 0.0f);
    OBJ_GameObject* left = Node(-1.0f, 0.0f);
    OBJ_GameObject* right = Node(1.0f, 0.0f);
    LST_Pair* leftFirst = Network(root);
    LST_Pair* rightFirst = Network(root);
    NetSetLinks(root, {{leftFirst, {{left}, {right}}}, {rightFirst, {{right}, {left}}}});
    const MATH_Vector origin{0.0f, 0.0f, 0.0f};
    WOR_ClearVisitedTable();
    EXPECT_EQ(AI_Net_SearchNearest(leftFirst, root, &origin, 0, 0, 10, nullptr, 0), left);
    WOR_ClearVisitedTable();
    EXPECT_EQ(AI_Net_SearchNearest(rightFirst, root, &origin, 0, 0, 10, nullptr, 0), right);
    WOR_ClearVisitedTable();
    EXPECT_EQ(AI_Net_SearchNearest(leftFirst, root, &origin, 0, 0, 10, &left, 1), right);
    WOR_ClearVisitedTable();
    // Selector 0 needs a bit of the required set: none passes an empty one.
    EXPECT_EQ(AI_Net_SearchNearest(leftFirst, root, &origin, 0, 0, 0, nullptr, 0), nullptr);
}

TEST_F(AiWaypointsTest, LinkNativesReadAndChangeTheLinkAndLeaveMissingOnesAlone)
{
    OBJ_GameObject* a = Node();
    OBJ_GameObject* b = Node();
    OBJ_GameObject* c = Node();
    LST_Pair* net = Network(a);
    NetSetLinks(a, {{net, {{b, 2.0f, 0x0001, 0, 0xF0}}}});
    const std::uint32_t word = ADDR32_FromPtr(net);
    const auto call = [&](std::uint32_t id, OBJ_GameObject* from, OBJ_GameObject* to, std::vector<std::int32_t> ints)
    {
        AI_ClearStacks();
        AI_Stack_PushInt(static_cast<std::int32_t>(word));
        AI_Stack_PushObject(from);
        AI_Stack_PushObject(to);
        for (std::int32_t value : ints)
        {
            AI_Stack_PushInt(value);
        }
        CallNative(id);
        return AI_StackCount ? TopInt() : 0x7FFFFFFF;
    };
    const LST_LinkSubEntry& link = a->extended->linkTable->entries[0].subEntries[0];
    EXPECT_EQ(call(9509, a, b, {}), -16);
    EXPECT_EQ(call(9505, a, b, {}), 1);
    call(9504, a, b, {0x0001, 0x0001}); // the set bits win over the cleared ones
    EXPECT_EQ(link.current, 0x0001);
    call(9504, a, b, {0x0100, 0x0001});
    EXPECT_EQ(link.current, 0x0100);
    call(9508, a, b, {0x0F, 0xF0});
    EXPECT_EQ(link.currentFlags, 0x0F);
    EXPECT_EQ(call(9515, a, b, {}), 1);
    EXPECT_EQ(call(9515, b, a, {}), 0);
    // No link from a to c, and none from b at all.
    for (std::uint32_t id : {9505u, 9509u, 9515u})
    {
        EXPECT_EQ(call(id, a, c, {}), 0) << id;
        EXPECT_EQ(call(id, b, c, {}), 0) << id;
    }
    call(9504, b, c, {0xFFFF, 0});
    call(9508, a, c, {0xFF, 0});
    EXPECT_EQ(link.current, 0x0100);
    EXPECT_EQ(link.currentFlags, 0x0F);
}

// The exclusion count of 9506 counts as 1 above 1 and as 0 below 0.
TEST_F(AiWaypointsTest, NearestExceptClampsItsCount)
{
    OBJ_GameObject* root = Node(5.0f, 0.0f);
    OBJ_GameObject* near = Node(1.0f, 0.0f);
    LST_Pair* net = Network(root);
    NetSetLinks(root, {{net, {{near}}}});
    OBJ_GameObject* me = Node(0.0f, 0.0f);
    for (const auto& [count, expected] :
         std::vector<std::pair<std::int32_t, OBJ_GameObject*>>{{0, near}, {1, root}, {7, root}, {-3, near}})
    {
        AI_ClearStacks();
        AI_CallObject = me;
        AI_Stack_PushInt(static_cast<std::int32_t>(ADDR32_FromPtr(net)));
        // Selector 10 with nothing required: every node passes the filter.
        for (std::int32_t value : {0, 0, 10})
        {
            AI_Stack_PushInt(value);
        }
        AI_Stack_PushObject(near);
        AI_Stack_PushInt(count);
        CallNative(9506);
        std::uint32_t result;
        std::memcpy(&result, AI_StackTags[AI_StackCount - 1].address, 4);
        EXPECT_EQ(ADDR32_ToPtrAs<OBJ_GameObject>(result), expected) << count;
    }
}

} // namespace aiwaypoints_test
