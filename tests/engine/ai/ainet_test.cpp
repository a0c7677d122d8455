// The object-link walks: the simple reads, the distance in either direction, the seven rules of the next
// member with their guards, and the collection of a network with a cycle and with a capacity.
#include "engine/ai/natives/ainet.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/worldload.h"
#include "platform/addr32.h"
#include "platform/crtrand.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/link_network.h"

#include <gtest/gtest.h>

#include <vector>

namespace ainet_test
{
using Link = NetLink;
using Entry = NetEntry;

// Every node a test creates goes into m_objects, so TearDown can remove it. The visited table is
// set up after the base fixture and freed before the base tears down, and the objects are removed
// while both still exist.
class AiNetTest : public AiTest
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
        WOR_FreeVisitedTable();
        AiTest::TearDown();
    }
    // Creates a node at the given position and records it for removal. Tests keep the returned
    // pointer, which stays valid when the vector grows because only the pointers are moved.
    OBJ_GameObject* At(float x, float y, float z)
    {
        m_objects.push_back(NetNode(x, y, z));
        return m_objects.back();
    }
    static void SetLinks(OBJ_GameObject* owner, const std::vector<Entry>& entries) { NetSetLinks(owner, entries); }
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(AiNetTest, SimpleReads)
{
    OBJ_GameObject* root = At(0, 0, 0);
    OBJ_GameObject* a = At(1, 0, 0);
    OBJ_GameObject* b = At(2, 0, 0);
    LST_Pair network = {root, 0};
    LST_Pair other = {b, 0};
    // The object a belongs to two networks. The one listed first has no links, so it answers
    // GetFirstNode yet gives no link from a to b. The second holds three links in the order b, a,
    // root, which the previous-link checks depend on.
    SetLinks(a, {{&other, {}}, {&network, {{b, 0, 0x12, 0x34, 0x5, 0x6}, {a}, {root}}}});
    EXPECT_EQ(AI_Net_DerefNode(&network), root);
    EXPECT_EQ(AI_Net_DerefNode(nullptr), nullptr);
    EXPECT_EQ(AI_Net_GetFirstNode(a), &other);
    EXPECT_EQ(AI_Net_GetFirstNode(b), nullptr);
    EXPECT_EQ(AI_Net_GetLinkData(&network, a), 3);
    EXPECT_EQ(AI_Net_GetLinkData(&network, b), 0);
    // The link's third value, 0x12, fills the low half and its fourth, 0x34, the high half, giving
    // 0x00340012. Word 3 packs the last two as bytes in the same way: 0x5 low and 0x6 high give
    // 0x0605.
    EXPECT_EQ(AI_Net_GetLinkWord(&network, a, b), 0x00340012u);
    EXPECT_EQ(AI_Net_GetLinkWord3(&network, a, b), 0x0605u);
    EXPECT_EQ(AI_Net_GetLinkWord(&network, b, a), 0u);
    EXPECT_EQ(AI_Net_IsLinked(&network, a, root), 1);
    // Links are one-way here: a lists root, but root has no links of its own.
    EXPECT_EQ(AI_Net_IsLinked(&network, root, a), 0);
    EXPECT_EQ(AI_Net_IsLinked(&other, a, b), 0);

    // The target listed before the link to the object itself; none before the first.
    EXPECT_EQ(AI_Net_GetPrevLinked(nullptr, &network, nullptr), root);
    EXPECT_EQ(AI_Net_GetPrevLinked(nullptr, &network, a), b);
    EXPECT_EQ(AI_Net_GetPrevLinked(nullptr, &network, b), nullptr);
    // With the link to itself in first place, b has nothing listed before it, so the answer stays
    // null even though it now has links.
    SetLinks(b, {{&network, {{b}, {a}}}});
    EXPECT_EQ(AI_Net_GetPrevLinked(nullptr, &network, b), nullptr);
}

TEST_F(AiNetTest, TheLinkByteIsTheCurrentFlagByteSigned)
{
    OBJ_GameObject* root = At(0, 0, 0);
    OBJ_GameObject* a = At(1, 0, 0);
    OBJ_GameObject* b = At(2, 0, 0);
    LST_Pair network = {root, 0};
    // The fifth value of each link is the one read back, as a signed byte: 0xFE becomes -2 and
    // 0x7F becomes 127. The sixth values, 0x07 and 0x80, differ so that reading the wrong byte
    // would show.
    SetLinks(a, {{&network, {{b, 0, 0, 0, 0xFE, 0x07}, {root, 0, 0, 0, 0x7F, 0x80}}}});
    EXPECT_EQ(AI_Net_GetLinkByte(&network, a, b), -2) << "the initial byte is not read";
    EXPECT_EQ(AI_Net_GetLinkByte(&network, a, root), 127);
    EXPECT_EQ(AI_Net_GetLinkByte(&network, b, a), 0) << "no link";
}

TEST_F(AiNetTest, DistanceFallsBackToTheOtherDirection)
{
    OBJ_GameObject* a = At(0, 0, 0);
    OBJ_GameObject* b = At(1, 0, 0);
    OBJ_GameObject* c = At(2, 0, 0);
    LST_Pair network = {a, 0};
    // Only b holds a link, so asking from a to b must find the 4.0 stored on the link from b to a.
    SetLinks(b, {{&network, {{a, 4.0f}}}});
    EXPECT_EQ(AI_Net_GetLinkDistance(&network, a, b), 4.0f);
    AI_Net_SetLinkDistance(&network, a, b, 9.0f); // a has no link table: b's link to a
    EXPECT_EQ(b->extended->linkTable->entries[0].subEntries[0].distance, 9.0f);
    EXPECT_EQ(AI_Net_GetLinkDistance(&network, b, a), 9.0f);
    // With no link between a and c in either direction, the write has nowhere to go and the later
    // read gives 0.
    AI_Net_SetLinkDistance(&network, a, c, 1.0f); // no link either way
    EXPECT_EQ(AI_Net_GetLinkDistance(&network, a, c), 0.0f);
}

TEST_F(AiNetTest, NextNodeByRule)
{
    OBJ_GameObject* root = At(0, 0, 0);
    OBJ_GameObject* owner = At(0, 0, 0);
    OBJ_GameObject* first = At(1, 0, 0);
    OBJ_GameObject* second = At(2, 0, 0);
    OBJ_GameObject* third = At(3, 0, 0);
    LST_Pair network = {root, 0};
    // The distances 3, 1, 1 make the nearest link differ from the first one and leave a tie
    // between second and third.
    SetLinks(owner, {{&network, {{first, 3.0f}, {second, 1.0f}, {third, 1.0f}}}});
    struct Case
    {
        std::int32_t rule, index;
        OBJ_GameObject* expected;
    };
    // Rule 0 takes the first link. Rule 2 takes the nearest, and the earlier link wins the tie at
    // 1.0. Rule 6 uses the last argument as a link index, so 2 gives third, while 3 and -1 fall
    // outside the list. Rules 7 and -1 do not exist and give null.
    const Case cases[] = {
        {0, 0, first},    {2, 0, second},  {6, 2, third},    {6, 3, nullptr},
        {6, -1, nullptr}, {7, 0, nullptr}, {-1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rule << ", " << c.index);
        EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, owner, c.rule, c.index), c.expected);
    }
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, nullptr, owner, 0, 0), nullptr);
    // Without an owner the walk starts at the network's root.
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, nullptr, 0, 0), root);
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, first, 0, 0), nullptr); // no link table

    // Rule 1 draws once: from seed 1 the draw 41 picks link 0 of 3.
    crt_srand(1);
    // The pick is not a remainder: 41 modulo 3 is 2, which would give third. The next value,
    // 18467, is the second from seed 1, which proves that exactly one draw was made.
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, owner, 1, 0), first);
    EXPECT_EQ(crt_rand(), 18467);
}

TEST_F(AiNetTest, RandomRuleOverNoLinksDrawsAndAnswersNull)
{
    OBJ_GameObject* owner = At(0, 0, 0);
    OBJ_GameObject* root = At(1, 0, 0);
    LST_Pair network = {root, 0};
    // The network is listed on the owner but has no links, a different case from an object without
    // a link table.
    SetLinks(owner, {{&network, {}}});
    crt_srand(1);
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, owner, 1, 0), nullptr);
    EXPECT_EQ(crt_rand(), 18467); // the draw was made, and its -1 never read a link
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, owner, 2, 0), nullptr);
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, owner, 0, 0), nullptr);
}

TEST_F(AiNetTest, DirectionRules)
{
    OBJ_GameObject* root = At(0, 0, 0);
    OBJ_GameObject* current = At(0, 0, 0); // an unturned object looks along -y
    OBJ_GameObject* south = At(0, -5, 0);
    OBJ_GameObject* east = At(5, 0, 0);
    OBJ_GameObject* north = At(0, 5, 0);
    LST_Pair network = {root, 0};
    // Each link's third value is its own bit, 1, 2 or 4, for the mask in the cases below to select
    // by.
    SetLinks(current, {{&network, {{south, 0, 1}, {east, 0, 2}, {north, 0, 4}}}});
    // The root looks along +x.
    const MATH_Vector rows[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    // An object looks along its negative y axis. The second row points the y axis at -x, so the
    // root looks along +x.
    MATH_MatrixSet(root->matrices, &rows[0], &rows[1], &rows[2], &MATH_ZeroVector, &MATH_UnitScale, MATH_MF_ROTATION);
    struct Case
    {
        std::int32_t rule, mask;
        OBJ_GameObject* expected;
    };
    // Mask 0 admits every link; otherwise a link must share a bit with it. Rule 3 follows the
    // object's own facing, -y: mask 6 leaves east and north, and east wins because north lies
    // directly behind. Rule 4 follows the root's facing, +x: mask 5 leaves south and north, both
    // at right angles, and the earlier one wins. Rule 5 finds no movement to follow.
    const Case cases[] = {
        {3, 0, south}, {3, 2, east}, {3, 6, east}, {3, 8, nullptr}, {4, 0, east}, {4, 5, south}, {5, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rule << ", " << c.mask);
        EXPECT_EQ(AI_Net_GetNextNode(current, &network, current, c.rule, c.mask), c.expected);
    }
    // Rule 3 takes its facing from the first argument, so a null there gives no answer even though
    // the owner has links.
    EXPECT_EQ(AI_Net_GetNextNode(nullptr, &network, current, 3, 0), nullptr);

    // Rule 5 follows the speed; the walk ends at the first link without a target.
    OBJ_GameObject* mover = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
    // This object does not come from At, so it must be recorded here for TearDown to remove it.
    m_objects.push_back(mover);
    mover->base->dynamics->momentum = {0, 3, 0};
    SetLinks(mover, {{&network, {{south}, {north}, {nullptr}, {east}}}});
    // Momentum along +y favours north over south, although south is listed first. Mask 2 then
    // matches none of these links, which carry no bits.
    EXPECT_EQ(AI_Net_GetNextNode(mover, &network, mover, 5, 0), north);
    EXPECT_EQ(AI_Net_GetNextNode(mover, &network, mover, 5, 2), nullptr);
}

TEST_F(AiNetTest, CollectionVisitsACycleOnceAndStopsAtItsEnd)
{
    OBJ_GameObject* a = At(0, 0, 0);
    OBJ_GameObject* b = At(1, 0, 0);
    OBJ_GameObject* c = At(2, 0, 0);
    OBJ_GameObject* elsewhere = At(3, 0, 0);
    LST_Pair network = {a, 0};
    LST_Pair other = {elsewhere, 0};
    // The node elsewhere can be reached only through the other network, so its absence from the
    // output shows that the collection follows one network.
    SetLinks(a, {{&other, {{elsewhere}}}, {&network, {{b}, {c}}}});
    SetLinks(b, {{&network, {{c}, {a}}}});
    SetLinks(c, {{&network, {{a}, {nullptr}}}});

    std::uint32_t out[6] = {};
    // Visited marks outlast a call, so the table must be cleared before each fresh collection.
    WOR_ClearVisitedTable();
    // The result points one past the last entry written, so out + 3 means three objects, although
    // the links lead back to a from both b and c.
    EXPECT_EQ(AI_Net_CollectLinked(&network, a, out, out + 6), out + 3);
    EXPECT_EQ(out[0], ADDR32_FromPtr(a));
    EXPECT_EQ(out[1], ADDR32_FromPtr(b));
    EXPECT_EQ(out[2], ADDR32_FromPtr(c));
    EXPECT_EQ(out[3], 0u);
    EXPECT_EQ(WOR_VisitedCount(), 3u);

    // The third slot lies beyond the end passed in, and its marker value must survive. The table
    // is not cleared after this collection, so a is still marked when it is tried again below.
    std::uint32_t small[3] = {0, 0, 0xAAAAAAAAu};
    WOR_ClearVisitedTable();
    EXPECT_EQ(AI_Net_CollectLinked(&network, a, small, small + 2), small + 2);
    EXPECT_EQ(small[1], ADDR32_FromPtr(b));
    EXPECT_EQ(small[2], 0xAAAAAAAAu);

    // Already visited, a null object or a null output: nothing written.
    EXPECT_EQ(AI_Net_CollectLinked(&network, a, out, out + 6), out);
    EXPECT_EQ(AI_Net_CollectLinked(&network, nullptr, out, out + 6), out);
    EXPECT_EQ(AI_Net_CollectLinked(&network, c, nullptr, nullptr), nullptr);
}

} // namespace ainet_test
