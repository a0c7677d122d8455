// The Disciple on a four-node waypoint network: the first node along its sight, a step back at a two-link
// node turned into the other link, the first link from a goal, the lightest link with motion flag 0x10,
// each link taken two dearer, and the arrival limits; the same walk through the frames of its tracks.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "tests/support/link_network.h"

#include <gtest/gtest.h>

namespace disciple_network_test
{
using namespace disciple_fixture;

// A at the origin links to B (flags 0x21, user byte 3). B links back to A first, then to C (0x02, byte
// -1). C links to D first, then to B. D links to C (cost 6) and to B (cost 3). The holder's first link
// entry names the network.
class DiscipleNetworkTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        a = Node(0, 0);
        b = Node(4, 0);
        c = Node(4, 4);
        d = Node(8, 4);
        network = NetNewNetwork(a);
        NetSetLinks(a, {{network, {{b, 4.0f, 0x21, 0, 3}}}});
        NetSetLinks(b, {{network, {{a, 4.0f, 0x11}, {c, 4.0f, 0x02, 0, 0xFF}}}});
        NetSetLinks(c, {{network, {{d, 4.0f, 0x04}, {b, 4.0f}}}});
        NetSetLinks(d, {{network, {{c, 6.0f, 0x08}, {b, 3.0f, 0x10, 0, 7}}}});
        holder = Node(0, 0);
        NetSetLinks(holder, {{network, {}}});
        AI_Instance* s = Block();
        Set(s, D::o_Network, RefOf(holder));
        Set(s, D::mi_Airborne_Copy, 1);
        Set(s, D::mi_State, 20);
        Stand(0.0f, 0.0f);
        AI_Obj_SetSightAndUp(discipleObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        for (OBJ_GameObject* node : m_nodes)
        {
            OBJ_GameObject_Remove(node, 0);
        }
        MEM_Free(network);
        DiscipleTest::TearDown();
    }
    OBJ_GameObject* Node(float x, float y)
    {
        m_nodes.push_back(NetNode(x, y, 0.0f));
        return m_nodes.back();
    }
    void Stand(float x, float y) { AI_Obj_SetPosition(discipleObject, {x, y, 0.0f}); }
    // The link jump carried out, as the idle behaviour and the pursuit track do.
    void Jumped() { Set(Block(), D::mi_LinkPending, 0); }
    OBJ_GameObject* Goal() { return ObjectOf(Get(Block(), D::o_Network_Goal)); }
    OBJ_GameObject* Came() { return ObjectOf(Get(Block(), D::o_NetworkNode)); }
    float Cost(OBJ_GameObject* from, OBJ_GameObject* to) { return AI_Net_GetLinkDistance(network, from, to); }

    LST_Pair* network = nullptr;
    OBJ_GameObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *holder = nullptr;
    std::vector<OBJ_GameObject*> m_nodes;
};

TEST_F(DiscipleNetworkTest, TheDiscipleWalksTheNetworkByItsRulesAndEachLinkTakenCostsTwoMore)
{
    AI_Instance* s = Block();
    // No goal yet: from the node it came from, the link best along its sight.
    Set(s, D::o_NetworkNode, RefOf(a));
    D::fn_Net_ChooseNextNode(disciple);
    EXPECT_EQ(Goal(), b);
    EXPECT_EQ(Get(s, D::mi_LinkPending), 1);
    EXPECT_EQ(Get(s, D::mi_LinkFlags_Pending), 0x21);
    EXPECT_FLOAT_EQ(Get(s, D::f_LinkWait), 3.0f) << "the link's user byte";
    EXPECT_FLOAT_EQ(Cost(a, b), 6.0f);

    // While the jump waits, nothing, however close.
    Stand(4.0f, 0.0f);
    D::fn_Net_ChooseNextNode(disciple);
    EXPECT_EQ(Goal(), b);

    // At B the first link leads back to A: with two links, the other one.
    Jumped();
    D::fn_Net_ChooseNextNode(disciple);
    EXPECT_EQ(Goal(), c);
    EXPECT_EQ(Came(), b);
    EXPECT_EQ(ObjectOf(Get(s, D::o_NetworkNode_Before)), a);
    EXPECT_EQ(Get(s, D::mi_LinkFlags_Pending), 0x02);
    EXPECT_FLOAT_EQ(Get(s, D::f_LinkWait), -1.0f) << "the byte is signed";
    EXPECT_FLOAT_EQ(Cost(b, c), 6.0f);

    // At C its first link, to D.
    Jumped();
    Stand(4.0f, 4.0f);
    D::fn_Net_ChooseNextNode(disciple);
    EXPECT_EQ(Goal(), d);
    EXPECT_FLOAT_EQ(Cost(c, d), 6.0f);

    // At D, with motion flag 0x10, the lightest link: to B, twice, each time two dearer.
    Jumped();
    Stand(8.0f, 4.0f);
    Set(s, D::mi_Motion_Flags, 0x10);
    D::fn_Net_ChooseNextNode(disciple);
    EXPECT_EQ(Goal(), b);
    EXPECT_EQ(Get(s, D::mi_LinkFlags_Pending), 0x10);
    EXPECT_FLOAT_EQ(Cost(d, b), 5.0f);
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(DiscipleNetworkTest, AOneLinkNodeIsReachedWithinOneUnitOrFiveDuringTheLongJump)
{
    AI_Instance* s = Block();
    struct Case
    {
        const char* what;
        float x;
        std::int32_t action;
        bool arrived;
    };
    const Case cases[] = {
        {"1.5 units off", 1.5f, 26, false},
        {"0.9 units off", 0.9f, 26, true},
        {"4.9 units off during 139", 4.9f, 139, true},
        {"5.1 units off during 139", 5.1f, 139, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(s, D::o_NetworkNode, RefOf(b));
        Set(s, D::o_Network_Goal, RefOf(a));
        Set(s, D::mi_LinkPending, 0);
        Stand(c.x, 0.0f);
        AI_Act_SetAction(discipleObject, c.action);
        D::fn_Net_ChooseNextNode(disciple);
        EXPECT_EQ(Get(s, D::mi_LinkPending), c.arrived ? 1 : 0);
    }
}

TEST_F(DiscipleNetworkTest, WithoutAGoalAWayOnlyBackIsNowhereToGo)
{
    // A node whose only link leads to itself.
    OBJ_GameObject* e = Node(0, 8);
    NetSetLinks(e, {{network, {{e, 1.0f}}}});
    AI_Instance* s = Block();
    Set(s, D::o_NetworkNode, RefOf(e));
    D::fn_Net_ChooseNextNode(disciple);
    EXPECT_TRUE(Reported("DISCIPLE:: There is NOWHERE to go"));
    EXPECT_EQ(Get(s, D::mi_LinkPending), 0);
    EXPECT_EQ(Goal(), nullptr);
}

TEST_F(DiscipleNetworkTest, FramesOfItsTracksWalkTheNetworkNodeByNodeAndEachLinkTakenCostsTwoMore)
{
    // Airborne on the network, waiting in the idle behaviour: each frame the update track may choose the
    // next node, and the behaviour on track 2 (the idle, then the pursuit it hands over to) takes the link
    // once its wait, the link's user byte, is over. The test kit plays no root motion: the jump lands the
    // Disciple on its goal as the link is taken.
    AI_Instance* s = Block();
    Set(s, D::o_NetworkNode, RefOf(a));
    Set(s, D::mi_Airborne, 1);
    RunOnTrack2(D::af_Bhv_Idle);
    Set(s, D::mi_State, 3);
    std::vector<OBJ_GameObject*> taken;
    std::vector<std::int32_t> flags;
    for (int frame = 0; frame < 1200 && taken.size() < 5; ++frame)
    {
        Frame();
        OBJ_GameObject* goal = Goal();
        if (goal && Get(s, D::mi_LinkPending) == 0 && (taken.empty() || taken.back() != goal))
        {
            taken.push_back(goal);
            flags.push_back(Get(s, D::mi_Motion_Flags));
            MATH_Vector at{};
            AI_Obj_GetPosition(goal, &at);
            Stand(at.x, at.y);
        }
    }
    // A to B along its sight (rule 3); at B the first link leads back: the other one, to C; at C the first
    // link (rule 6); at D the first leads back: the other one, to B; the link D to B carries motion flag
    // 0x10, so at B the lightest link (rule 2): back to A, the link to C being two dearer.
    const std::vector<OBJ_GameObject*> walked = {b, c, d, b, a};
    EXPECT_EQ(taken, walked);
    EXPECT_EQ(flags, (std::vector<std::int32_t>{0x21, 0x02, 0x04, 0x10, 0x11})) << "each link's flags, once taken";
    EXPECT_FLOAT_EQ(Cost(a, b), 6.0f);
    EXPECT_FLOAT_EQ(Cost(b, c), 6.0f);
    EXPECT_FLOAT_EQ(Cost(c, d), 6.0f);
    EXPECT_FLOAT_EQ(Cost(d, b), 5.0f);
    EXPECT_FLOAT_EQ(Cost(b, a), 6.0f) << "the last link taken";
}

} // namespace disciple_network_test
