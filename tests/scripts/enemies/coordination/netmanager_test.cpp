/*
 * Runs the net manager's node queries against a small hand-built network and checks both the
 * answers and the diagnostics they leave. The fixture makes the nodes and a holder object that
 * refers to the network. Start writes the holder's mode and raises its init and start events, and
 * in mode 0 that stores the network in the holder's variables. The queries then take the holder's
 * reference and answer through an out parameter, and the mode decides which of them still answer.
 */
#include "scripts/enemies/coordination/netmanager.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/kit/vars.h"
#include "tests/support/link_network.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace netmanager_test
{
using namespace scripts::NetManager;

// A network rooted at A: A links to B, C and D (C and D both 3 from the origin), B back to A; E belongs
// to no network. The holder's object refers to the network.
class NetManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel});
        a = Node(0, 0);
        b = Node(1, 0);
        c = Node(0, 3);
        d = Node(-3, 0);
        e = Node(9, 9);
        network = NetNewNetwork(a);
        // Link order matters here: B is link 0, C link 1, D link 2. The 5 and 2 on the link to B
        // are the two halves of the value read back by the link value test.
        NetSetLinks(a, {{network, {{b, 1.0f, 5, 2}, {c}, {d}}}});
        NetSetLinks(b, {{network, {{a}}}});
        holderObject = Actor(kModel, false);
        NetSetLinks(holderObject, {{network, {}}});
        holder = RefOf(holderObject);
    }
    // The nodes go first because their links name the network, which must still be allocated while
    // they are removed.
    void TearDown() override
    {
        for (OBJ_GameObject* node : m_nodes)
        {
            OBJ_GameObject_Remove(node, 0);
        }
        MEM_Free(network);
        ScriptTest::TearDown();
    }
    OBJ_GameObject* Node(float x, float y)
    {
        m_nodes.push_back(NetNode(x, y, 0.0f));
        return m_nodes.back();
    }
    // The mode is written before the events because the start acts on it: mode 0 takes the network
    // and mode 2 does not.
    void Start(std::int32_t mode)
    {
        Set(AI_InstanceOfObject(holderObject), mi_NetMode, mode);
        AI_RaiseEvent(holderObject, kEventInit);
        AI_RaiseEvent(holderObject, kEventStart);
    }
    ObjRef Next(ObjRef node, std::int32_t link)
    {
        ObjRef out = 99;
        fno_GetNextNode(holder, &out, node, link);
        return out;
    }

    OBJ_GameObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
    LST_Pair* network = nullptr;
    OBJ_GameObject* holderObject = nullptr;
    ObjRef holder = kNoObject;

private:
    std::vector<OBJ_GameObject*> m_nodes;
};

TEST_F(NetManagerTest, TheStartTakesTheNetworkAndParksTheHolder)
{
    // Set beforehand, so the cleared flag read below is the work of the start.
    AI_Obj_ChangeIdentityFlags(holderObject, 0x8000, 0);
    Start(0);
    EXPECT_EQ(Get(AI_InstanceOfObject(holderObject), mn_Network).network, ADDR32_FromPtr(network));
    EXPECT_EQ(AI_Obj_TestIdentityFlags(holderObject, 0x8000), 0);
    EXPECT_NE(AI_Obj_TestExtendedBits(holderObject, 0x4000), 0);
}

TEST_F(NetManagerTest, TheNodeQueriesOfAUsableHolder)
{
    Start(0);
    struct Case
    {
        const char* what;
        ObjRef node;
        std::int32_t link;
        ObjRef next;
        bool reported;
    };
    const Case cases[] = {
        {"the first link", RefOf(a), 0, RefOf(b), false},
        {"the last link", RefOf(a), 2, RefOf(d), false},
        {"past the links", RefOf(a), 3, kNoObject, false},
        {"a negative link, silently", RefOf(a), -1, kNoObject, false},
        {"a node of no network", RefOf(e), 0, kNoObject, false},
        {"a null node answers the first node", kNoObject, 0, RefOf(a), true},
    };
    // Here c is the case and hides the fixture's node c; the table has already taken the node
    // references it needs.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_diagnostics.clear();
        EXPECT_EQ(Next(c.node, c.link), c.next);
        EXPECT_EQ(!m_diagnostics.empty(), c.reported);
    }
    std::int32_t count = -1;
    fni_Network_GetLinkCount(holder, &count, RefOf(a));
    EXPECT_EQ(count, 3);
    fni_Network_GetLinkCount(holder, &count, RefOf(e));
    EXPECT_EQ(count, 0);
    ObjRef previous = 99;
    fno_GetPreviousNode(holder, &previous, kNoObject);
    EXPECT_EQ(previous, RefOf(a));
}

TEST_F(NetManagerTest, TheFarthestLinkedNodeKeepsTheFirstOfEquals)
{
    Start(0);
    ObjRef out = 99;
    fno_GetFarthestLinkedNode(holder, &out, RefOf(a), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(out, RefOf(c));
    // From (1, 1) the distances are 1 to B, about 2.24 to C and about 4.12 to D, so D wins
    // outright, although it is linked last.
    fno_GetFarthestLinkedNode(holder, &out, RefOf(a), {1.0f, 1.0f, 0.0f});
    EXPECT_EQ(out, RefOf(d));
    m_diagnostics.clear();
    fno_GetFarthestLinkedNode(holder, &out, RefOf(e), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(out, kNoObject);
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"AI Error."}));
}

TEST_F(NetManagerTest, TheLinkValueNeedsModeZeroAndALink)
{
    Start(0);
    std::int32_t value = -1;
    fni_Network_GetLinkValue(holder, &value, RefOf(a), RefOf(b));
    // The first number fills the low 16 bits and the second the bits above: 5 + 2 * 65536 =
    // 131077.
    EXPECT_EQ(value, 5 | (2 << 16));
    fni_Network_GetLinkValue(holder, &value, RefOf(b), RefOf(c));
    EXPECT_EQ(value, 0);
    fni_Network_GetLinkValue(holder, &value, kNoObject, RefOf(b));
    EXPECT_EQ(value, 0);
    // Changed after the start, so the query must read the mode at each call.
    Set(AI_InstanceOfObject(holderObject), mi_NetMode, 1);
    fni_Network_GetLinkValue(holder, &value, RefOf(a), RefOf(b));
    EXPECT_EQ(value, 0) << "mode 1 answers no value";
    EXPECT_EQ(Next(RefOf(a), 0), RefOf(b)) << "while the node queries work";
}

TEST_F(NetManagerTest, AnUnusableHolderRefusesTheQueries)
{
    Start(kUnusable);
    EXPECT_EQ(Get(AI_InstanceOfObject(holderObject), mn_Network).network, 0u) << "mode 2 takes no network";
    // The network is put in by hand, so the refusals below come from the mode and not from a
    // missing network.
    Set(AI_InstanceOfObject(holderObject), mn_Network, NetworkHandle{ADDR32_FromPtr(network), {}});
    m_diagnostics.clear();
    EXPECT_EQ(Next(RefOf(a), 0), kNoObject);
    ObjRef out = 99;
    fno_GetPreviousNode(holder, &out, RefOf(b));
    EXPECT_EQ(out, kNoObject);
    fno_GetFarthestLinkedNode(holder, &out, RefOf(a), {});
    // The farthest-node query falls back to the node it was asked about and adds no diagnostic, so
    // the list below holds just two.
    EXPECT_EQ(out, RefOf(a));
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"fno_GetNextNode:: AI Error: Invalid Navigation query",
                                                       "fno_GetPreviousNode:: AI Error: Invalid Navigation query"}));
}

} // namespace netmanager_test
