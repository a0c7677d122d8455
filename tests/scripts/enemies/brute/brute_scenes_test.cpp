// The Brute in longer runs: its armed foot striking an actor through the world's zone collections, and its
// walk from afar round a wall to the main actor, with the actions moving and turning it as the demo's kit does.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "tests/support/collision_fixture.h"
#include "tools/collision/gridwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace brute_fixture;

namespace
{

class BruteZoneHitScene : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Start();
        Frames(2);
        b = Block();
        foot = ObjectOf(Get(b, B::mo_LeftFoot));
        // The left foot's zone 3 is a box round it that the world's collections test; the actor's zones
        // are found by the foot's (zone 2 against its zone 3, state bits within 3).
        AddQueryableZones(foot, World(), 0.1f, 4, 0);
        MakeZoneBox(foot, 3, {-0.4f, -0.4f, -0.4f}, {0.4f, 0.4f, 0.4f});
        actor = Receiver();
        AddQueryableZones(actor, World(), 0.3f, 3, 1);
        RunOnTrack2(B::mfn_Fight);
        Set(b, B::mo_Enemy, kMainActor);
        Playing(116, false);
    }
    // The actor at the foot's place (or the offset from it) once the foot has followed its bone.
    void ActorAtTheFoot(const MATH_Vector& offset = {})
    {
        const MATH_Vector at = PositionOf(RefOf(foot));
        AI_Obj_SetPosition(actor, {at.x + offset.x, at.y + offset.y, at.z + offset.z});
    }
    std::vector<AI_Message> Hurts()
    {
        std::vector<AI_Message> hurts;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == actor && r.message.id == 1)
            {
                hurts.push_back(r.message);
            }
        }
        return hurts;
    }

    AI_Instance* b = nullptr;
    OBJ_GameObject* foot = nullptr;
    OBJ_GameObject* actor = nullptr;
};

TEST_F(BruteZoneHitScene, AnArmedFootHitsWhatItTouchesOncePerAttack)
{
    ASSERT_NE(foot, nullptr);
    ActorAtTheFoot();
    Frames(5);
    EXPECT_TRUE(Hurts().empty()) << "the zone is not armed yet";

    Message(2, 213, 0);
    Frames(6);
    std::vector<AI_Message> hurts = Hurts();
    ASSERT_EQ(hurts.size(), 1u) << "six frames of one attack hurt once";
    EXPECT_EQ(hurts[0].sender, brute);
    EXPECT_EQ(hurts[0].i1 & 0x700, 5 << 8) << "kind 5 for action 116";
    EXPECT_FLOAT_EQ(hurts[0].f1, 15.0f);
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_Touched, 0), static_cast<std::int32_t>(RefOf(actor)));

    // The attack's end starts the zone's cooldown; the next attack arms it again and hits once more.
    Message(2, 572, 0);
    Frame();
    EXPECT_GT(GetAt(b, B::maf_AttackZone_Cooldown, 0), 0.9f);
    Message(2, 213, 0);
    Frames(3);
    EXPECT_EQ(Hurts().size(), 2u);

    // Disarmed, or out of the foot's reach, it hurts no more.
    Message(2, 214, 0);
    Frame();
    Message(2, 213, 0);
    ActorAtTheFoot({0.0f, 3.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(Hurts().size(), 2u) << "out of reach";
    Message(2, 214, 0);
    Frame();
    ActorAtTheFoot();
    Frames(3);
    EXPECT_EQ(Hurts().size(), 2u) << "disarmed";
}

TEST_F(BruteZoneHitScene, TheUserByteOfTheActorsZoneTwoSparesOrCrushesIt)
{
    ActorAtTheFoot();
    struct Case
    {
        std::int32_t kind;
        std::size_t least, most; // new hurts in three frames of one attack
        float damage;
    };
    // A crushed object is not remembered: it is crushed on every frame it touches the zone.
    const Case cases[] = {{4, 0, 0, 0.0f}, {8, 0, 0, 0.0f}, {64, 2, 3, 9999.0f}, {0, 1, 1, 15.0f}};
    std::size_t seen = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        AI_Col_SetZoneUserByte(actor, 2, c.kind);
        Message(2, 213, 0);
        Frames(3);
        const std::vector<AI_Message> hurts = Hurts();
        EXPECT_GE(hurts.size() - seen, c.least);
        EXPECT_LE(hurts.size() - seen, c.most);
        for (std::size_t i = seen; i < hurts.size(); ++i)
        {
            EXPECT_FLOAT_EQ(hurts[i].f1, c.damage);
        }
        seen = hurts.size();
    }
}

// A room of 64 by 64 cells; the main actor at its west, the Brute 40 units east looking west, and a wall 13
// cells long across its way a few units ahead of it (world x 15 to 16, y -6 to 7).
class BruteApproachScene : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        std::vector<std::string> picture(64, std::string(64, '.'));
        for (int y = 26; y < 39; ++y)
        {
            picture[y][47] = '#';
        }
        Room(picture);
    }
    // The room of the picture (cell (0, 0) at world (-32, -32)), the actor and the Brute in their places.
    void Room(const std::vector<std::string>& picture)
    {
        tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(picture, 64);
        desc.originX = -32.0f;
        desc.originY = -32.0f;
        grid = ReadGrid(desc);
        NAV_Active.slots[0] = grid.get();
        AI_Obj_SetPosition(Puppet(), {-19.5f, 0.5f, 0.0f});
        AI_Obj_SetPosition(bruteObject, {20.5f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Start();
        b = Block();
    }
    float DistanceToActor()
    {
        const MATH_Vector a = PositionOf(brute);
        const MATH_Vector p = PositionOf(kMainActor);
        return std::hypot(a.x - p.x, a.y - p.y);
    }
    float DistanceToActor(const MATH_Vector& a)
    {
        const MATH_Vector p = PositionOf(kMainActor);
        return std::hypot(a.x - p.x, a.y - p.y);
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteApproachScene, TheBruteWalksChargesAndFights)
{
    std::vector<std::string> behaviours;
    const auto note = [&](const char* name)
    {
        if (behaviours.empty() || behaviours.back() != name)
        {
            behaviours.push_back(name);
        }
    };
    std::set<std::int32_t> approachStates;
    bool pathChecked = false;
    std::int32_t lastIndex = -1;
    float chargeAt = -1.0f;
    std::int32_t chargeSector = 0;
    bool charged = false;
    float meleeAt = -1.0f;
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 40 && closest >= 4.0f; ++frame)
    {
        KitFrame();
        if (Runs(2, B::bhv_Approach))
        {
            note("approach");
            approachStates.insert(Get(b, B::mi_State));
        }
        else if (Runs(2, B::bhv_Navigation))
        {
            note("navigation");
        }
        else if (Runs(2, B::bhv_Melee))
        {
            note("melee");
            meleeAt = meleeAt < 0.0f ? DistanceToActor() : meleeAt;
            closest = std::min(closest, DistanceToActor());
        }
        // A path ends at the point nearest the actor: the search gives the destination first.
        const std::int32_t index = Get(b, B::mi_Path_Index);
        if (index > 0 && !pathChecked)
        {
            pathChecked = true;
            const float goal = DistanceToActor(GetAt(b, B::mav_Path, 0));
            for (std::int32_t i = 1; i <= index; ++i)
            {
                EXPECT_LT(goal, DistanceToActor(GetAt(b, B::mav_Path, i))) << "point " << i;
            }
        }
        // Every path planned keeps its points off the wall: none in a cell beside it.
        if (index > lastIndex)
        {
            for (std::int32_t i = 0; i <= index; ++i)
            {
                const MATH_Vector p = GetAt(b, B::mav_Path, i);
                const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
                EXPECT_FALSE(x >= 14 && x <= 16 && y >= -7 && y <= 7) << "point " << i << " at " << p.x << ", " << p.y;
            }
        }
        if (lastIndex >= 0 && index >= 0 && index < lastIndex)
        {
            EXPECT_EQ(index, lastIndex - 1) << "frame " << frame;
        }
        lastIndex = index;
        charged |= chargeAt >= 0.0f && Action() == 124;
        if (chargeAt < 0.0f && Runs(2, B::bhv_Navigation) && Get(b, B::mi_State) == 16)
        {
            chargeAt = DistanceToActor();
            B::fni_Direction_GetSector(brute, &chargeSector, PositionOf(kMainActor));
        }
        EXPECT_NEAR(PositionOf(brute).z, 0.0f, 1e-4f);
    }
    EXPECT_EQ(behaviours, (std::vector<std::string>{"approach", "navigation", "melee"}));
    EXPECT_TRUE(approachStates.count(7)) << "the approach hands over from state 7";
    EXPECT_TRUE(pathChecked) << "no grid path was planned";
    ASSERT_GE(chargeAt, 0.0f) << "no charge";
    EXPECT_GE(chargeAt, 8.0f);
    EXPECT_LE(chargeAt, 25.0f);
    EXPECT_EQ(chargeSector, 1);
    EXPECT_TRUE(charged) << "the charge's run (124) follows its start";
    ASSERT_GE(meleeAt, 0.0f) << "the melee never took over";
    EXPECT_LT(meleeAt * meleeAt, 80.0f) << "the melee takes over within squared distance 80";
    EXPECT_LT(closest, 4.0f) << "the melee steps within reach";
}

// An actor that marks the cell it stands on between the Brute and the main actor, as the fighters beside
// him do, two or three cells off him toward the Brute (and one row aside): the Brute comes round it within
// reach and strikes.
class BruteBehindAMarkerScene : public BruteApproachScene, public ::testing::WithParamInterface<std::pair<int, int>>
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        std::vector<std::string> picture(64, std::string(64, '.'));
        // The actor stands in column 12 of row 32; the marker toward the Brute.
        const auto [along, aside] = GetParam();
        picture[static_cast<std::size_t>(32 + aside)][static_cast<std::size_t>(12 + along)] = '#';
        Room(picture);
    }
};

TEST_P(BruteBehindAMarkerScene, TheBruteComesRoundAnActorsMarkedCellAndStrikes)
{
    bool struck = false;
    for (int frame = 0; frame < 60 * 40 && !struck; ++frame)
    {
        KitFrame();
        // The melee's attacking state (the charge's run lies in the attacks' range of actions too).
        struck = Runs(2, B::bhv_Melee) && Get(b, B::mi_State) == 61;
    }
    ASSERT_TRUE(struck) << "it stalled behind the marker at " << DistanceToActor();
    EXPECT_LE(DistanceToActor(), 4.25f) << "within its farthest attack's reach";
    EXPECT_GE(Action(), 101);
    EXPECT_LE(Action(), 131);
}

INSTANTIATE_TEST_SUITE_P(CellsOffTheActor, BruteBehindAMarkerScene,
                         ::testing::Values(std::pair{2, 0}, std::pair{3, 0}, std::pair{2, 1}));

} // namespace
