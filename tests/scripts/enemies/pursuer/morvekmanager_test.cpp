// The pursuit manager: its messages, the node tracking that advances the Morvek, and its path queries
// over networks in a line, with a jump, with a destructible wall, and with a cycle.
#include "scripts/enemies/pursuer/morvekmanager.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aicustomdata.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/worldload.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "tests/support/link_network.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace scripts;

namespace morvekmanager_test
{
using namespace scripts::MorvekManager;
// One entry of the table Network() turns into links: from and to are indices into its positions,
// so {1, 2, 2} leads from the second node to the third with value 2. A way back needs an entry of
// its own, and a short entry such as {0, 1} keeps value and initial at 0.
struct Link
{
    int from;
    int to;
    std::uint16_t value = 0;
    std::uint16_t initial = 0; // the loader sets it to the value
};

// A manager driving a Morvek over a network whose first node is the network holder; the pursued
// target is a plain object. Nodes are given by their positions, links one way.
class MorvekManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        WOR_InitVisitedTable();
        OpenScene({&kModel, &NetManager::kModel, &Morvek::kModel});
        managerObject = Actor(kModel, false);
        manager = RefOf(managerObject);
        morvekObject = Actor(Morvek::kModel, false);
        // Inside this class the bare name Morvek is the method below, yet Morvek:: still finds the
        // namespace, because a name before :: is looked up among namespaces and types only.
        Set(Morvek(), Morvek::mo_Now_Me, RefOf(morvekObject));
        Set(Morvek(), Morvek::mi_Info_ActorMode, Morvek::kPursuitMode);
        targetObject = Plain();
        // Off the links of the networks the tests build, so a test that needs the target on a link
        // has to move it there.
        AI_Obj_SetPosition(targetObject, {100.0f, 100.0f, 0.0f});
    }
    void TearDown() override
    {
        // Only the nodes made by NetNode are removed here; the holder, nodes[0], is not in
        // m_nodes. They go before the network that their link sets name.
        for (OBJ_GameObject* node : m_nodes)
        {
            OBJ_GameObject_Remove(node, 0);
        }
        // Null in a test that never called Network(), which then has nothing to free.
        if (network)
        {
            MEM_Free(network);
        }
        WOR_FreeVisitedTable();
        ScriptTest::TearDown();
    }
    AI_Instance* Self() { return AI_InstanceOfObject(managerObject); }
    AI_Instance* Morvek() { return AI_InstanceOfObject(morvekObject); }
    static constexpr auto kRunning = scripts::Morvek::V<std::int32_t>("mb_Pursuit_Running");
    static constexpr auto kCurrentNode = scripts::Morvek::V<ObjRef>("mo_Node_Current");
    // The nodes at the positions with the links; node 0 holds the network. The manager's root and current
    // node become node 0, its target and Morvek those of the fixture.
    void Network(const std::vector<MATH_Vector>& positions, const std::vector<Link>& links)
    {
        OBJ_GameObject* holder = Actor(NetManager::kModel, false);
        AI_Obj_SetPosition(holder, positions[0]);
        // The holder takes index 0 and the loop starts at 1, so an index into positions is the
        // same index into nodes. The list of positions must therefore not be empty.
        nodes = {holder};
        for (std::size_t i = 1; i < positions.size(); ++i)
        {
            m_nodes.push_back(NetNode(positions[i].x, positions[i].y, positions[i].z));
            nodes.push_back(m_nodes.back());
        }
        network = NetNewNetwork(holder);
        // Links are set in a second pass, once every node exists, since an entry may point forward
        // or back, as 2 to 0 does in a cycle. A node's links keep the order of the table, and
        // tests rely on it: link 0 of a node is its first entry. A node that no entry leaves gets
        // an empty set.
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            std::vector<NetLink> out;
            for (const Link& l : links)
            {
                if (l.from == static_cast<int>(i))
                {
                    out.push_back({nodes[l.to], 0.0f, l.value, l.initial});
                }
            }
            NetSetLinks(nodes[i], {{network, out}});
        }
        // Raised after the links are in place, so the holder's set-up meets the finished network.
        AI_RaiseEvent(holder, kEventInit);
        // Written straight into the manager's block, so the path queries can be tested without an
        // activation. The next node is not set here; a test that reads it or tracks with it sets
        // it or activates the manager first.
        Set(Self(), mo_Network_Root, Node(0));
        Set(Self(), mo_Network_CurrentNode, Node(0));
        Set(Self(), mo_ACT_Morvek_Target, RefOf(targetObject));
        Set(Self(), mo_ACT_Morvek, RefOf(morvekObject));
    }
    // A..F in a line along x, 10 apart, walk links A-B .. E-F.
    void Line()
    {
        Network({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}},
                {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    }
    ObjRef Node(int i) const { return RefOf(nodes[static_cast<std::size_t>(i)]); }
    // Compares whole texts, so a report with anything before or after the given words does not
    // count.
    bool Reported(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    // Sends the message and handles it at once: the behaviour is called by hand, so the current
    // object and instance must first be made the manager's, as they would be while its own track
    // runs.
    void Message(std::int32_t id, ObjRef object, std::int32_t parameter = 0)
    {
        AI_Message m{};
        m.id = id;
        m.object = object;
        m.i1 = parameter;
        AI_Msg_Send(managerObject, &m);
        AI_CurObject = managerObject;
        AI_CurInstance = Self();
        bhv_Messages();
    }
    bool Active() { return (Get(Self(), mi_Manager_Flags) & 2) != 0; }
    // One pass of the node tracking, run by hand like the message handler. A test moves the Morvek
    // and calls this once for each step it wants seen.
    void Track()
    {
        AI_CurObject = managerObject;
        AI_CurInstance = Self();
        bhv_TrackTarget();
    }

    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
    OBJ_GameObject* morvekObject = nullptr;
    OBJ_GameObject* targetObject = nullptr;
    // All nodes by index, the holder included; m_nodes holds only those TearDown removes.
    std::vector<OBJ_GameObject*> nodes;
    LST_Pair* network = nullptr;

private:
    std::vector<OBJ_GameObject*> m_nodes;
};

TEST(MorvekManagerLinkTest, APointLiesOnALinkNearItsLineAndNotFarBeyondItsEnds)
{
    struct Case
    {
        MATH_Vector point;
        bool on;
    };
    // The cases bracket the tolerance without naming it: sideways 3.9 is on and 4.5 is off, past
    // an end 3 is on and 5 is off. The last point is both beyond the end and beside the line,
    // about 3.6 from the end node, and still counts.
    const Case cases[] = {
        {{5, 3, 0}, true},  {{5, 4.5f, 0}, false}, {{5, -3.9f, 0}, true}, {{12, 0, 0}, true}, {{15, 0, 0}, false},
        {{-3, 0, 0}, true}, {{-5, 0, 0}, false},   {{10, 0, 0}, true},    {{0, 0, 0}, true},  {{13, 2, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(OnLink({0, 0, 0}, {10, 0, 0}, c.point), c.on);
    }
}

TEST_F(MorvekManagerTest, ThePathQueriesOfALine)
{
    Line();
    AI_Obj_SetPosition(morvekObject, {6, 0, 0});
    float distance = -1.0f;
    AI_Obj_SetPosition(targetObject, {10, 0, 0});
    // The distance runs from the Morvek and not from the current node: 10 - 6 = 4, and below 35 -
    // 6 = 29 across several links.
    fnf_GetTargetPathDistance(manager, &distance, {10, 0, 0});
    EXPECT_FLOAT_EQ(distance, 4.0f) << "6 past the current node, the target 10 along its link";
    fnf_GetTargetPathDistance(manager, &distance, {35, 0, 0});
    EXPECT_FLOAT_EQ(distance, 29.0f);

    // Starts at a value no answer should have, so a query that leaves its output untouched fails
    // the check.
    ObjRef segment = 99;
    fno_FindSegmentNode(manager, &segment, {25, 2, 0}, 0);
    EXPECT_EQ(segment, Node(2));
    Set(Self(), mo_Network_CurrentNode, Node(3));
    // The last argument picks where the search starts: 1 from the root, 0 from the current node.
    // The point at 15 lies on the link from 10 to 20, which a search starting at node 3 has
    // already passed.
    fno_FindSegmentNode(manager, &segment, {15, 0, 0}, 1);
    EXPECT_EQ(segment, Node(1)) << "from the root";
    fno_FindSegmentNode(manager, &segment, {15, 0, 0}, 0);
    EXPECT_EQ(segment, kNoObject) << "behind the current node";
    std::int32_t on = -1;
    fnb_IsOnCurrentSegment(manager, &on, {33, 0, 0}, 0);
    EXPECT_EQ(on, 1);
    // 45 is 5 past the end of the link from 30 to 40, so it is off. With the last argument 1 the
    // link that leaves the next node, 40 to 50, is tried too.
    fnb_IsOnCurrentSegment(manager, &on, {45, 0, 0}, 0);
    EXPECT_EQ(on, 0);
    Set(Self(), mo_Network_NextNode, Node(4));
    fnb_IsOnCurrentSegment(manager, &on, {45, 0, 0}, 1);
    EXPECT_EQ(on, 1) << "on the next link";

    Set(Self(), mo_Network_CurrentNode, Node(2));
    MATH_Vector ahead{-1, -1, -1};
    // The last argument is a squared distance: 25 means 5. The point at 32 is 12 along the link
    // that starts at 20, and 12 - 5 = 7 gives 27. From 23 the same step ends 2 before the link's
    // start, which needs a previous node; without one the answer is the zero vector.
    fnv_GetPathPointAhead(manager, &ahead, {32, 0, 0}, 25.0f);
    EXPECT_NEAR(ahead.x, 27.0f, 1e-4f) << "7 along the current node's link";
    fnv_GetPathPointAhead(manager, &ahead, {23, 0, 0}, 25.0f);
    EXPECT_EQ(ahead.x, 0.0f) << "C names no previous node";
    EXPECT_TRUE(std::none_of(m_diagnostics.begin(), m_diagnostics.end(),
                             [](const std::string& d) { return d.find("node count") != std::string::npos; }));
}

// The network's previous node of a node is the link listed just before a link to the node itself.
TEST_F(MorvekManagerTest, ThePointAheadStepsBackOverThePreviousLinkWhereItFits)
{
    // The self link of node 2 is its third entry and the one before it leads to node 1, which
    // makes node 1 the previous node. Swapping these entries changes the answer.
    Network({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {2, 1}, {2, 2}});
    Set(Self(), mo_Network_CurrentNode, Node(2));
    MATH_Vector ahead{-1, -1, -1};
    // 3 along the link less 5 leaves -2, which is taken off the end of the previous link: 20 - 2 =
    // 18.
    fnv_GetPathPointAhead(manager, &ahead, {23, 0, 0}, 25.0f);
    EXPECT_NEAR(ahead.x, 18.0f, 1e-4f) << "on the previous link, 2 before its end";
    // 900 means 30: 3 - 30 leaves 27 to go back, more than the 10 of the previous link.
    fnv_GetPathPointAhead(manager, &ahead, {23, 0, 0}, 900.0f);
    EXPECT_EQ(ahead.x, 0.0f) << "no link back far enough";
}

TEST_F(MorvekManagerTest, TwoNodesAtOnePlaceMakeNoLinkToMeasureAlong)
{
    // The link from node 1 to node 2 has no length, so normalising its direction would divide by
    // zero. The query has to answer the zero vector instead of passing on a NaN.
    Network({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, {{0, 1}, {1, 2}});
    Set(Self(), mo_Network_CurrentNode, Node(1));
    MATH_Vector ahead{-1, -1, -1};
    fnv_GetPathPointAhead(manager, &ahead, {11, 0, 0}, 1.0f);
    EXPECT_EQ(ahead.x, 0.0f);
    EXPECT_EQ(ahead.y, 0.0f);
    EXPECT_TRUE(std::isfinite(ahead.x));
}

TEST_F(MorvekManagerTest, TheDestructibleWallAheadIsTheFirstNodeWhoseRecordSaysSo)
{
    Line();
    OBJ_GameObject* wall = nodes[3];
    // The custom data record has to exist before it is written; the flag change is expected to
    // provide it, and the assertion stops the test before a null record is used.
    OBJ_ChangeIdentityFlags(wall, wall->identityFlags | OBJ_ID_CUSTOM_DATA, OBJ_CURRENT_FLAGS);
    ASSERT_NE(wall->extended->customData, nullptr);
    // Bit 16 of the second integer is the low bit of byte 6 of the record. The target at 45 lies
    // beyond node 3, so the wall is between the current node and the target.
    wall->extended->customData->integers[1] = 1 << 16;
    AI_Obj_SetPosition(targetObject, {45, 0, 0});
    ObjRef found = 99;
    fno_GetNextNodeWithDestructibleWall(manager, &found);
    EXPECT_EQ(found, Node(3));
    // Every byte of that integer but byte 6 is now set, which shows that the query tests this byte
    // alone and not the whole integer.
    wall->extended->customData->integers[1] = static_cast<std::int32_t>(0xFF00FFFFu);
    fno_GetNextNodeWithDestructibleWall(manager, &found);
    EXPECT_EQ(found, kNoObject) << "bytes 4, 5 and 7 only: none ahead";
    Set(Self(), mo_ACT_Morvek_Target, kNoObject);
    fno_GetNextNodeWithDestructibleWall(manager, &found);
    EXPECT_EQ(found, Node(0)) << "without a target, the current node";
    EXPECT_TRUE(Reported("Morvek manager:: fno_GetNextNodeWithDestructibleWall : mo_ACT_Morvek_Target is not set."));
}

// A cycle A-B-C-A with a branch at B into another cycle B-D-B, and a target on no link: each reset of the
// link search's counter would let it run ten nodes deeper without end.
TEST_F(MorvekManagerTest, WalksOverACyclicNetworkEndWithNoneAndOneReport)
{
    Network({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 0, 0}}, {{0, 1}, {1, 2}, {1, 3}, {2, 0}, {3, 1}});
    // A current node of one link would end the search where it meets it.
    Set(Self(), mo_Network_CurrentNode, Node(1));
    Set(Self(), mv_Search_Target, MATH_Vector{100, 100, 0});
    std::int32_t link = 5;
    fni_GetLinkTowardsTarget(manager, &link, Node(1));
    EXPECT_EQ(link, -1);
    // Exactly one report: the walk must stop as a whole when it passes the bound, not once for
    // each branch it gives up.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("MorvekManager: a network walk passed the network's node count")),
              1);
    float distance = 5.0f;
    fnf_GetTargetPathDistance(manager, &distance, {100, 100, 0});
    EXPECT_EQ(distance, 0.0f);
    ObjRef node = 99;
    fno_FindSegmentNode(manager, &node, {100, 100, 0}, 1);
    EXPECT_EQ(node, kNoObject);
    MATH_Vector ahead{1, 1, 1};
    fnv_GetPathPointAhead(manager, &ahead, {100, 100, 0}, 4.0f);
    EXPECT_EQ(ahead.x, 0.0f);
    fno_GetNextNodeWithDestructibleWall(manager, &node);
    EXPECT_EQ(node, kNoObject);

    // A target on the branch is found within the bound: the search runs round the cycle back to B before
    // it tries B's second link, so the first link is the answer, as the unbounded search gives it.
    m_diagnostics.clear();
    Set(Self(), mv_Search_Target, MATH_Vector{15, 0, 0});
    fni_GetLinkTowardsTarget(manager, &link, Node(1));
    EXPECT_EQ(link, 0);
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(MorvekManagerTest, TheActivationMessageNamesItsIdAndItsParameter)
{
    Line();
    struct Case
    {
        std::int32_t word;
        std::int32_t id;
        std::int32_t parameter;
        bool object;
        bool activates;
    };
    // The low half of the word is the id, 0x64 being 100, and the high half the parameter. A high
    // half of 0 accepts any parameter, so 7 passes, while 3 refuses 2. A message without an object
    // is refused, and the top byte of the message's own id is ignored.
    const Case cases[] = {
        {0x00030064, 100, 3, true, true},   {0x00030064, 100, 2, true, false},       {0x00000064, 100, 7, true, true},
        {0x00000064, 100, 0, false, false}, {0x00000064, 0x7F000064, 0, true, true}, {0x00000064, 101, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " id " << c.id << " parameter " << c.parameter);
        // Clears the active bit, 2, left by the case before, so each case shows its own effect.
        Set(Self(), mi_Manager_Flags, 1);
        Set(Self(), mi_Msg_Activate, c.word);
        Set(Morvek(), kRunning, 0);
        Message(c.id, c.object ? Node(0) : kNoObject, c.parameter);
        EXPECT_EQ(Active(), c.activates);
        EXPECT_EQ(Get(Morvek(), kRunning), c.activates ? 1 : 0) << "the pursuit starts";
    }
    EXPECT_EQ(Get(Self(), mo_Network_NextNode), Node(1));
    EXPECT_EQ(Self()->tracks[2].function->compiled, &bhv_TrackTarget);
    EXPECT_EQ(Get(AI_InstanceOfObject(morvekObject), Morvek::mo_NetManager), manager) << "the Morvek knows its manager";

    EXPECT_EQ(Get(Morvek(), kCurrentNode), Node(0)) << "the Morvek starts on the root";
    AI_Obj_SetPosition(morvekObject, {3, 3, 3});
    // Under id 2 the parameter selects the command: 8 starts the pursuit and puts the Morvek back
    // on the root, 9 stores the object as the jump manager, 11 ends the pursuit.
    Message(2, Node(0), 8);
    EXPECT_EQ(PositionOf(RefOf(morvekObject)).x, 0.0f) << "a start while active starts the pursuit again";
    Message(2, Node(3), 9);
    EXPECT_EQ(Get(Self(), mo_Network_JumpManager), Node(3));
    Message(2, kNoObject, 11);
    EXPECT_EQ(Get(Morvek(), kRunning), 0) << "the pursuit ends";
    EXPECT_FALSE(Active());
    m_diagnostics.clear();
    // The manager is already inactive here, so a further deactivation is answered with a report.
    fn_Msg_DeActivate(manager);
    EXPECT_TRUE(Reported("MorvekManager::fn_Msg_DeActivate: Manager is not activated yet!"));
}

TEST_F(MorvekManagerTest, TheCurrentNodeAdvancesWithinTwoOfTheNextAndAJumpLandsStraightOnItsLandingNode)
{
    Network({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {{0, 1}, {1, 2, 2}, {2, 3}});
    AI_Obj_SetPosition(targetObject, {35, 0, 0});
    Set(Self(), mo_Network_NextNode, Node(1));
    AI_Obj_SetPosition(morvekObject, {7.5f, 0, 0});
    Track();
    EXPECT_EQ(Get(Self(), mo_Network_CurrentNode), Node(0)) << "2.5 from the next node";
    // 10 - 8.1 leaves 1.9, just inside the limit of 2, where 7.5 left 2.5. One pass moves both the
    // current and the next node on.
    AI_Obj_SetPosition(morvekObject, {8.1f, 0, 0});
    Track();
    EXPECT_EQ(Get(Self(), mo_Network_CurrentNode), Node(1));
    EXPECT_EQ(Get(Self(), mo_Network_NextNode), Node(2));
    EXPECT_EQ(Get(Morvek(), kCurrentNode), Node(1)) << "the Morvek is told";

    std::int32_t type = 0;
    fni_GetCurrentLinkType(manager, &type);
    EXPECT_EQ(type, 2) << "B-C is a jump";
    // The Morvek stands exactly on the next node, which would advance a walk link. On a jump the
    // node after it counts, so only 29, 1 short of node 3, moves the current node, and node 2 is
    // never current.
    AI_Obj_SetPosition(morvekObject, {20, 0, 0});
    Track();
    EXPECT_EQ(Get(Self(), mo_Network_CurrentNode), Node(1)) << "a jump waits for its landing node";
    AI_Obj_SetPosition(morvekObject, {29, 0, 0});
    Track();
    EXPECT_EQ(Get(Self(), mo_Network_CurrentNode), Node(3)) << "straight to the landing node";
}

TEST_F(MorvekManagerTest, ALinkAsTheLevelLoadsItWithItsValueAlsoInitialIsOfItsKind)
{
    // Value and initial are equal here, while the jump in the test above leaves initial at 0. The
    // type must be the value in both, so an answer that combined the two, such as a sum of 14 for
    // the last link, would fail.
    Network({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {{0, 1, 1, 1}, {1, 2, 2, 2}, {2, 3, 7, 7}});
    const std::int32_t kinds[] = {1, 2, 7};
    for (int from = 0; from < 3; ++from)
    {
        SCOPED_TRACE(from);
        Set(Self(), mo_Network_CurrentNode, Node(from));
        Set(Self(), mo_Network_NextNode, Node(from + 1));
        std::int32_t type = 0;
        fni_GetCurrentLinkType(manager, &type);
        EXPECT_EQ(type, kinds[from]);
    }
}

} // namespace morvekmanager_test
