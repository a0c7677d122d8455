// The Pouncer comes out of hiding next to its target only unseen, and fights from grid cells it reserves:
// its arrival, the free-line search, the fight's decisions and its dodges.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aicolzones.h"
#include "scripts/enemies/pouncer/pouncer_arrival.h"
#include "scripts/enemies/pouncer/pouncer_fight.h"
#include "scripts/enemies/pouncer/pouncer_grid.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

namespace pouncer_arrival_test
{
using namespace pouncer_scene;

constexpr std::int32_t kSeen = 0x10000000 | 4;
constexpr std::int32_t kReachable = 0x10000000 | 3;
constexpr std::int32_t kStriking = 0x10000000 | 1;

class PouncerArrivalTest : public PouncerScene
{
protected:
    void SetUp() override
    {
        PouncerScene::SetUp();
        g_puppet.answers[kSeen] = 0;
        g_puppet.answers[kReachable] = 1;
    }
    // A Pouncer set up by a spawner with allied type 1 and a weapon, lurking.
    OBJ_GameObject* Lurker(const MATH_Vector& at = {5.5f, 5.5f, 0.0f})
    {
        OBJ_GameObject* pouncer = MakePouncer(at);
        spawner = QuietActor(Enemies_Spawner::kModel);
        Set(Block(pouncer), P::mo_Spawner, RefOf(spawner));
        Set(Block(pouncer), P::mi_AlliedType, 1);
        Set(Block(pouncer), P::mo_Weapon, RefOf(MakeWeapon(12)));
        return pouncer;
    }
    // Frames until the Pouncer leaves its lurking, within the longest gap of its arrival check.
    bool CameOut(OBJ_GameObject* pouncer)
    {
        LurkUntilItLeaps(pouncer);
        return !Runs(pouncer, P::Behaviour::Lurk);
    }
    OBJ_GameObject* spawner = nullptr;
};

// The cell one step behind the puppet (whose sight is +y) is three free cells along minus its sight.
TEST_F(PouncerArrivalTest, ALurkerLeapsBehindItsUnseeingTargetAndFightsFromTheCell)
{
    OBJ_GameObject* pouncer = Lurker();
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Lurk));
    ASSERT_TRUE(CameOut(pouncer));
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Leap));
    EXPECT_EQ(Mode(pouncer), 1);
    MATH_Vector at{};
    AI_Obj_GetPosition(pouncer, &at);
    EXPECT_FLOAT_EQ(at.x, 0.5f);
    EXPECT_FLOAT_EQ(at.y, -0.5f);
    MATH_Vector sight{};
    AI_Obj_GetSight(pouncer, &sight);
    EXPECT_NEAR(sight.y, -1.0f, 1e-5f) << "its sight is taken from the target point as the search left it";
    EXPECT_EQ(Cell({0.5f, -0.5f, 0.0f}), 32) << "the destination is reserved";
    EXPECT_TRUE(Flags(pouncer) & 0x80);
    EXPECT_EQ(CameraRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{70, 75}}));
    EXPECT_EQ(var<std::int32_t>(spawner, "mi_Used"), 1);

    // The leap's show event makes it visible and turns it to face the puppet.
    AI_Message show{};
    show.id = 2;
    show.i1 = 400;
    AI_Msg_Send(pouncer, &show);
    Frame();
    AI_Obj_GetSight(pouncer, &sight);
    EXPECT_NEAR(sight.y, 1.0f, 1e-4f) << "it faces the puppet";
    EXPECT_EQ(Flags(pouncer) & 0x2, 0) << "it shows";

    EndAction(pouncer);
    Frame();
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fight));
    EXPECT_EQ(Flags(pouncer) & 0x81, 0x1) << "the destination became its cell";
    EXPECT_EQ(Cell({0.5f, -0.5f, 0.0f}), 32);
    Frames(30);
    EXPECT_EQ(CameraRequests().size(), 1u) << "the arrival is announced once";
}

// Once it fights from its cell beside the puppet and the combat manager grants it the attack, the end of
// its action starts a close attack; the strike that events 213 and 214 bracket hurts the puppet once with
// the weapon's damage.
TEST_F(PouncerArrivalTest, TheArrivedPouncerGrantedItsAttackStrikesThePuppetOnce)
{
    OBJ_GameObject* pouncer = Lurker();
    OBJ_GameObject* weapon = ObjectOf(Get(Block(pouncer), P::mo_Weapon));
    ASSERT_TRUE(CameOut(pouncer));
    EndAction(pouncer);
    Frame();
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Fight));
    PlayItem(pouncer, 0);
    Frame();

    // The weapon's zone 3 lies across the puppet, whose zone 2 may be hit.
    AddQueryableZones(weapon, World(), 0.1f, 4, 0);
    AI_Obj_SetPosition(weapon, {-0.5f, 0.5f, 0.0f});
    MakeZoneBox(weapon, 3, {0.0f, -0.05f, -0.05f}, {2.0f, 0.05f, 0.05f});
    AddQueryableZones(puppet, World(), 0.3f, 3, 1);
    AI_Col_SetZoneUserByte(puppet, 2, 0x1);

    Combat_Manager::fn_ActorInfo_ToggleAttack(manager, RefOf(pouncer), 1);
    EXPECT_TRUE(Flags(pouncer) & 0x10000) << "granted";
    EndAction(pouncer);
    Frame();
    EXPECT_TRUE(Mode(pouncer) == 13 || Mode(pouncer) == 14) << Mode(pouncer);
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::CloseAttack));

    // The strike's next item carries attack type 2.
    kits[pouncer]->Play({{0, 0}, {0, 0x2}}, 0);
    const auto event = [&](std::int32_t code)
    {
        AI_Message m{};
        m.id = 2;
        m.i1 = code;
        m.i2 = 2;
        AI_Msg_Send(pouncer, &m);
    };
    event(213);
    Frames(5);
    event(214);
    Frames(3);
    std::vector<AI_Message> hurts;
    for (const ReceivedMessage& received : Received())
    {
        if (received.receiver == puppet && received.message.id == 1 && received.message.sender == RefOf(pouncer))
        {
            hurts.push_back(received.message);
        }
    }
    ASSERT_EQ(hurts.size(), 1u) << "one hurt for the strike";
    EXPECT_EQ(hurts.front().i1, 0x8014 + 2 * 2048);
    EXPECT_EQ(hurts.front().f1, 12.0f) << "the weapon's damage word";
}

// Each test of the lurking stops the arrival; every eleventh frame it tries again.
TEST_F(PouncerArrivalTest, ALurkerStaysHiddenWhileAnyTestFails)
{
    struct Case
    {
        const char* what;
        std::function<void(OBJ_GameObject*)> arrange;
    };
    const Case cases[] = {
        {"the point above the target is on screen", [this](OBJ_GameObject*) { CameraSeesLookout(true); }},
        {"the target says it is seen", [](OBJ_GameObject*) { g_puppet.answers[kSeen] = 1; }},
        {"the target cannot be reached", [](OBJ_GameObject*) { g_puppet.answers[kReachable] = 0; }},
        {"the target is outside the location's volume",
         [this](OBJ_GameObject* p) { Set(Block(p), P::mo_Location, RefOf(Plain())); }},
        {"every cell around the target is marked",
         [](OBJ_GameObject*)
         {
             for (const MATH_Vector& at : {MATH_Vector{0.5f, -0.5f, 0.0f}, MATH_Vector{-0.5f, 0.5f, 0.0f},
                                           MATH_Vector{1.5f, 0.5f, 0.0f}, MATH_Vector{0.5f, 1.5f, 0.0f}})
             {
                 SetCell(at, 0x20);
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_puppet.answers[kSeen] = 0;
        g_puppet.answers[kReachable] = 1;
        CameraSeesLookout(false);
        OBJ_GameObject* pouncer = Lurker({7.5f + static_cast<float>(&c - cases), 7.5f, 0.0f});
        c.arrange(pouncer);
        EXPECT_FALSE(CameOut(pouncer));
        EXPECT_EQ(Flags(pouncer) & 0x2, 0x2) << "still hidden";
        AI_Obj_Destroy(pouncer);
        Frame();
        for (const MATH_Vector& at : {MATH_Vector{0.5f, -0.5f, 0.0f}, MATH_Vector{-0.5f, 0.5f, 0.0f},
                                      MATH_Vector{1.5f, 0.5f, 0.0f}, MATH_Vector{0.5f, 1.5f, 0.0f}})
        {
            SetCell(at, 0);
        }
    }
}

// The search moves its caller's point in place and stops on the blocked cell, so that a second search
// from the same variable starts there.
TEST_F(PouncerArrivalTest, TheFreeLineSearchAdvancesItsPointInPlace)
{
    OBJ_GameObject* pouncer = MakePouncer({0.5f, 0.5f, 0.0f}, false);
    const ObjRef me = RefOf(pouncer);
    MATH_Vector point{3.5f, 0.5f, 0.0f};
    std::int32_t free = -1;
    P::fni_Grid_FindFreeLine(me, &free, &point, {1.0f, 0.0f, 0.0f}, 3, 1);
    EXPECT_EQ(free, 1);
    EXPECT_FLOAT_EQ(point.x, 6.5f) << "three steps on";
    EXPECT_FLOAT_EQ(Get(Block(pouncer), P::mv_Destination).x, 4.5f) << "the start plus one step";

    SetCell({5.5f, 0.5f, 0.0f}, 0x20);
    point = {3.5f, 0.5f, 0.0f};
    P::fni_Grid_FindFreeLine(me, &free, &point, {1.0f, 0.0f, 0.0f}, 3, 1);
    EXPECT_EQ(free, 0);
    EXPECT_FLOAT_EQ(point.x, 5.5f) << "left on the blocked cell";
    EXPECT_FLOAT_EQ(Get(Block(pouncer), P::mv_Destination).x, 4.5f) << "the destination is not touched";

    // A dodge whose first sideways search stops one step aside on a blocked cell: the others start there.
    Set(Block(pouncer), P::mv_Pos, MATH_Vector{4.5f, 0.5f, 0.0f});
    Set(Block(pouncer), P::mf_TargetDistSq, 30.0f);
    MATH_Vector side{};
    AI_Obj_GetWorldAxisX(pouncer, &side);
    SetCell({4.5f + side.x, 0.5f + side.y, 0.0f}, 0x20);
    bool sawRight = false;
    for (int draw = 0; draw < 40 && !sawRight; ++draw)
    {
        Set(Block(pouncer), P::mv_Pos, MATH_Vector{4.5f, 0.5f, 0.0f});
        std::int32_t dodged = -1;
        P::fni_TryDodge(me, &dodged);
        const MATH_Vector after = Get(Block(pouncer), P::mv_Pos);
        if (after.x == 4.5f + side.x && after.y == 0.5f + side.y)
        {
            sawRight = true;
            EXPECT_EQ(dodged, 0) << "every later line starts on the blocked cell";
        }
    }
    EXPECT_TRUE(sawRight) << "the coin chose the right side at least once";
}

// The decisions of an ended action, in order, under the player's slow motion (so that distance alone
// does not make it leave).
TEST_F(PouncerArrivalTest, TheFightDecidesByDistanceWeaknessAndTheGrantedAttack)
{
    struct Case
    {
        const char* what;
        float distanceSq;
        std::int32_t flags;
        std::int32_t striking;
        std::vector<std::int32_t> modes;
        P::Behaviour behaviour;
    };
    const Case cases[] = {
        {"exactly 49 waits", 49.0f, 0x1, 1, {7}, P::Behaviour::Fight},
        {"48.9 may attack at its time", 48.9f, 0x1, 1, {6}, P::Behaviour::Fight},
        {"weak: no timed attack", 48.9f, 0x21, 1, {7, 9, 10, 11, 12}, P::Behaviour::Fight},
        {"close, granted, the target not striking", 4.0f, 0x10001, 0, {13, 14}, P::Behaviour::CloseAttack},
        {"close, granted, the target striking (weak)", 4.0f, 0x10021, 1, {18}, P::Behaviour::CloseAttack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_puppet.answers[kStriking] = c.striking;
        OBJ_GameObject* pouncer = MakePouncer({0.5f, -1.5f, 0.0f}, false);
        AI_Instance* self = Block(pouncer);
        RunBehaviour(pouncer, P::Behaviour::Fight);
        Set(self, P::mo_Target, RefOf(puppet));
        Set(self, P::mi_Sense, 0x100);
        Set(self, P::mi_Flags, c.flags);
        Set(self, P::mi_FlagsApplied, c.flags);
        Set(self, P::mf_AttackTime, -100.0f);
        Set(self, P::mf_DodgeTime, 1.0e9f);
        EndAction(pouncer);
        // The frame's perception runs first: the test's distance is put back before the behaviour.
        P::fn_Sense(RefOf(pouncer));
        Set(self, P::mf_TargetDistSq, c.distanceSq);
        Set(self, P::mi_Sense, (Get(self, P::mi_Sense) & 0xFF) | 0x100);
        RunTrack(pouncer, P::bhv_Fight);
        EXPECT_NE(std::find(c.modes.begin(), c.modes.end(), Mode(pouncer)), c.modes.end()) << Mode(pouncer);
        EXPECT_TRUE(Runs(pouncer, c.behaviour));
        AI_Obj_Destroy(pouncer);
        Frame();
    }
}

// A leap over the target ends on its landing in the frame that goes back to the fight.
TEST_F(PouncerArrivalTest, ALeapOverTheTargetLandsInTheFrameItEnds)
{
    OBJ_GameObject* pouncer = MakePouncer({0.5f, -1.5f, 0.0f}, false);
    AI_Instance* self = Block(pouncer);
    RunBehaviour(pouncer, P::Behaviour::Dodge);
    P::fn_SetMode(RefOf(pouncer), 22);
    Set(self, P::mi_Flags, 0x80);
    Set(self, P::mi_FlagsApplied, 0x80);
    EndAction(pouncer);
    Frame();
    EXPECT_EQ(Mode(pouncer), 23);
    EXPECT_EQ(AI_Act_GetAction(pouncer) & 0x7FFFFFFF, 23);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fight));
    EXPECT_EQ(Flags(pouncer) & 0x81, 0x1);
}

} // namespace pouncer_arrival_test
