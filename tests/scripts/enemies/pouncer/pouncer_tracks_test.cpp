/*
 * Drives a Pouncer through raised events, sent messages and whole frames, then reads the outcome
 * from its instance variables, the grid and its time factor. A Pouncer comes out of the fixture
 * without its init event, so a test can place values for that event to work on, and has to raise
 * it before running frames. Grid marks are cells holding 32: a frame leaves them standing, and
 * some tests call the sense and occupy steps by hand to see the state in between. The time-factor
 * tests build on the same fixture with the player started and one Pouncer already initialised.
 */
#include "scripts/enemies/pouncer/pouncer_grid.h"
#include "scripts/enemies/pouncer/pouncer_removal.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"
#include "tests/scripts/player/talvan_actionkit.h"

#include <gtest/gtest.h>

namespace pouncer_tracks_test
{
using namespace combat_manager_fixture;
namespace P = scripts::Pouncer;

class PouncerTracksTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        // The model is handed to the base fixture before its set-up runs.
        pouncerModel = &P::kModel;
        CombatManagerTest::SetUp();
        // The current world is a global, set before the floor is laid and before a test touches
        // the grid; the grid calls below take a point and no world.
        WOR_CurrentWorld = World();
        Floor();
    }
    // A Pouncer at the point, its set-up and start not run yet.
    OBJ_GameObject* MakePouncer(const MATH_Vector& at)
    {
        OBJ_GameObject* object = Actor(P::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
        AI_Obj_SetPosition(object, at);
        return object;
    }
    static AI_Instance* Block(OBJ_GameObject* pouncer) { return AI_InstanceOfObject(pouncer); }
    static std::int32_t Cell(const MATH_Vector& at) { return AI_Grid_GetCellAtPoint(&at); }
    static void SetCell(const MATH_Vector& at, std::int32_t value) { AI_Grid_SetCellAtPoint(&at, value); }
    // Sends message 7, the life message: i1 is the word that decides what happens, while i2 and
    // the object carry the action and its source, which are kept for word 9 only.
    void SendLife(OBJ_GameObject* pouncer, std::int32_t word, std::int32_t action, ObjRef source)
    {
        AI_Message message{};
        message.id = 7;
        message.i1 = word;
        message.i2 = action;
        message.object = source;
        AI_Msg_Send(pouncer, &message);
    }
};

// Life and weak floor by the difficulty, rounded half to even by the machine's conversion.
TEST_F(PouncerTracksTest, TheSetUpScalesLifeByTheDifficultyAndRestoresIt)
{
    struct Case
    {
        std::int32_t level;
        std::int32_t maxHP;
        std::int32_t weakHP;
        std::int32_t scaledMax;
        std::int32_t scaledWeak;
    };
    // The rows work out to factors of 0.75, 1, 1.5 and 1.75 for levels 0 to 3: level 2 turns 10
    // into 15 and 41 into 61.5, level 3 turns 40 into 70. Levels outside that range, -1 and 4
    // here, leave both values as they are.
    const Case cases[] = {
        {0, 10, 40, 8, 30},                        // 7.5 to the even 8
        {1, 10, 40, 10, 40},  {2, 10, 41, 15, 62}, // 61.5 to the even 62
        {3, 10, 40, 18, 70},                       // 17.5 to the even 18
        {4, 10, 40, 10, 40},                       // no factor above level 3
        {-1, 10, 40, 10, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // The difficulty has to stand before the init event is raised, since that is when the life
        // is scaled.
        Global::fn_SetDifficulty(RefOf(global), c.level);
        OBJ_GameObject* pouncer = MakePouncer({2.5f, 3.5f, 0.0f});
        // Init scales these variables in place, so they are written first. Mode 9 is there only to
        // show that init puts the mode back to 0.
        Set(Block(pouncer), P::mi_MaxHP, c.maxHP);
        Set(Block(pouncer), P::mi_WeakHP, c.weakHP);
        Set(Block(pouncer), P::mi_Mode, 9);
        AI_RaiseEvent(pouncer, kEventInit);
        EXPECT_EQ(Get(Block(pouncer), P::mi_MaxHP), c.scaledMax);
        EXPECT_EQ(Get(Block(pouncer), P::mi_WeakHP), c.scaledWeak);
        EXPECT_EQ(Get(Block(pouncer), P::mi_HP), c.scaledMax);
        EXPECT_EQ(Get(Block(pouncer), P::mi_Mode), 0);
        const MATH_Vector home = Get(Block(pouncer), P::mv_GroundPoint);
        EXPECT_EQ(home.x, 2.5f);
        EXPECT_EQ(home.y, 3.5f);
        EXPECT_EQ(Get(Block(pouncer), P::mo_Channel3), kNoObject) << "no shape, no channel objects";
    }
}

TEST_F(PouncerTracksTest, TheStartTakesTheMainActorOfTheMomentAsTarget)
{
    // The puppet has to exist before the start event, which looks up the main actor once and
    // stores that object's own reference.
    OBJ_GameObject* puppet = Puppet();
    OBJ_GameObject* pouncer = MakePouncer({});
    AI_RaiseEvent(pouncer, kEventInit);
    AI_RaiseEvent(pouncer, kEventStart);
    EXPECT_EQ(Get(Block(pouncer), P::mo_Target), RefOf(puppet)) << "the object itself, not the slot";
    // The whole word is compared, so a further bit set at the start would fail here as well.
    const std::int32_t flags = Get(Block(pouncer), P::mi_Flags);
    EXPECT_EQ(flags, 0x2) << "it starts hidden";
}

// The message track: 111 replaces the whole word, 110 clears one bit, a life message of another word does
// nothing, 9 keeps the linked action and its source, 10 shows the actor.
TEST_F(PouncerTracksTest, TheMessageTrackSetsItsWordsByTheMessage)
{
    OBJ_GameObject* pouncer = MakePouncer({});
    AI_RaiseEvent(pouncer, kEventInit);
    // None of these three bits is part of 0x40042, so the check after message 111 proves a
    // replacement; a mere OR would leave them standing.
    Set(Block(pouncer), P::mi_Flags, 0x10000 | 0x4 | 0x1000);
    Send(pouncer, Plain(), 111);
    Frame();
    EXPECT_EQ(Get(Block(pouncer), P::mi_Flags), 0x40042) << "every other bit cleared, the killed bit too";
    // The attack bit 0x10000 is added so that 110 has something to spare: only 0x40000 goes, and
    // 0x10042 is left.
    Set(Block(pouncer), P::mi_Flags, 0x40042 | 0x10000);
    Send(pouncer, Plain(), 110);
    Frame();
    EXPECT_EQ(Get(Block(pouncer), P::mi_Flags), 0x42 | 0x10000);

    OBJ_GameObject* source = Plain();
    // Word 5 carries the same action and source as word 9 further down, so the word alone makes
    // the difference.
    SendLife(pouncer, 5, 33, RefOf(source));
    Frame();
    EXPECT_EQ(Get(Block(pouncer), P::mi_LinkAction), 0);
    EXPECT_EQ(Get(Block(pouncer), P::mo_LinkSource), kNoObject);
    SendLife(pouncer, 9, 33, RefOf(source));
    Frame();
    EXPECT_EQ(Get(Block(pouncer), P::mi_LinkAction), 33);
    EXPECT_EQ(Get(Block(pouncer), P::mo_LinkSource), RefOf(source));
    EXPECT_EQ(Get(Block(pouncer), P::mi_Flags), 0x42 | 0x10000);
    // Word 10 clears 0x2, the bit the start event sets to hide the actor. Its own action is 0, yet
    // the stored 33 is not overwritten.
    SendLife(pouncer, 10, 0, kNoObject);
    Frame();
    EXPECT_EQ(Get(Block(pouncer), P::mi_Flags), 0x40 | 0x10000) << "the actor shows";
    EXPECT_EQ(Get(Block(pouncer), P::mi_LinkAction), 33) << "the play keeps what the link gave";
}

// Each Pouncer lifts its own marks when its frame starts and sets them again when it ends.
TEST_F(PouncerTracksTest, ItsCellAndDestinationAreMarkedOnlyBetweenItsFrames)
{
    OBJ_GameObject* pouncer = MakePouncer({0.5f, 0.5f, 0.0f});
    AI_RaiseEvent(pouncer, kEventInit);
    const MATH_Vector destination{3.5f, 0.5f, 0.0f};
    Set(Block(pouncer), P::mv_Destination, destination);
    // Bit 0x1 claims the Pouncer's own cell, and other tests here set it alone for that; 0x80 is
    // added for the destination.
    Set(Block(pouncer), P::mi_Flags, 0x1 | 0x80);
    Frame();
    const MATH_Vector cell = Get(Block(pouncer), P::mv_Cell);
    EXPECT_EQ(cell.x, 0.5f);
    EXPECT_EQ(cell.y, 0.5f);
    EXPECT_EQ(Cell(cell), 32);
    EXPECT_EQ(Cell(destination), 32);
    // Sense and occupy are called by hand because a whole frame runs both, and the lifted state
    // between them could not be seen from outside.
    P::fn_Sense(RefOf(pouncer));
    EXPECT_EQ(Cell(cell), 0);
    EXPECT_EQ(Cell(destination), 0);
    P::fn_Grid_Occupy(RefOf(pouncer));
    EXPECT_EQ(Cell(cell), 32);
    EXPECT_EQ(Cell(destination), 32);
    // The claim bits are gone while the marks still stand. The lifting goes by the flags of the
    // moment, so code that drops a claim without lifting its mark first leaves the cell at 32.
    Set(Block(pouncer), P::mi_Flags, 0x2);
    P::fn_Sense(RefOf(pouncer));
    EXPECT_EQ(Cell(cell), 32) << "marks it no longer claims are not its to lift";
}

// A second Pouncer whose move meets the first's cell is held back.
TEST_F(PouncerTracksTest, AMoveIntoAnotherPouncersCellIsHeldBack)
{
    OBJ_GameObject* first = MakePouncer({0.5f, 0.5f, 0.0f});
    OBJ_GameObject* second = MakePouncer({2.5f, 0.5f, 0.0f});
    for (OBJ_GameObject* pouncer : {first, second})
    {
        AI_RaiseEvent(pouncer, kEventInit);
        Set(Block(pouncer), P::mi_Flags, 0x1);
    }
    // The first frame marks both cells and gives each Pouncer a previous point to fall back to.
    Frame();
    // x = 0.7 lies in the cell marked through 0.5, while y is unchanged. Only x is therefore taken
    // back, to 2.5.
    AI_Obj_SetPosition(second, {0.7f, 0.5f, 0.0f});
    Frame();
    MATH_Vector at{};
    AI_Obj_GetPosition(second, &at);
    EXPECT_EQ(at.x, 2.5f) << "back along x, the axis that met the cell";
    EXPECT_EQ(Cell({0.5f, 0.5f, 0.0f}), 32);
    EXPECT_EQ(Cell({2.5f, 0.5f, 0.0f}), 32);
}

// The slide axis by axis against the previous point; with neither axis test blocked the whole previous
// point comes back, and with both blocked each axis does (the height stays the point's).
TEST_F(PouncerTracksTest, TheGridSlideFallsBackAxisByAxis)
{
    struct Case
    {
        const char* what;
        std::vector<MATH_Vector> blocked;
        MATH_Vector point;
        MATH_Vector previous;
        MATH_Vector expected;
    };
    // Each axis is tested with the other one taken from the previous point. In "only x blocked"
    // the x test looks at (0.6, 1.5), which is marked, so x returns to 1.5; the y test looks at
    // (1.5, 0.6), which is free, so y stays 0.6. In "neither blocked" only the diagonal cell is
    // marked, and the previous point comes back whole, its height 0 included.
    const Case cases[] = {
        {"free cell", {}, {0.6f, 0.6f, 1.0f}, {1.5f, 1.5f, 0.0f}, {0.6f, 0.6f, 1.0f}},
        {"only x blocked",
         {{0.5f, 0.5f, 0.0f}, {0.5f, 1.5f, 0.0f}},
         {0.6f, 0.6f, 1.0f},
         {1.5f, 1.5f, 0.0f},
         {1.5f, 0.6f, 1.0f}},
        {"only y blocked",
         {{0.5f, 0.5f, 0.0f}, {1.5f, 0.5f, 0.0f}},
         {0.6f, 0.6f, 1.0f},
         {1.5f, 1.5f, 0.0f},
         {0.6f, 1.5f, 1.0f}},
        {"both blocked",
         {{0.5f, 0.5f, 0.0f}, {0.5f, 1.5f, 0.0f}, {1.5f, 0.5f, 0.0f}},
         {0.6f, 0.6f, 1.0f},
         {1.5f, 1.5f, 0.0f},
         {1.5f, 1.5f, 1.0f}},
        {"neither blocked", {{0.5f, 0.5f, 0.0f}}, {0.6f, 0.6f, 1.0f}, {1.5f, 1.5f, 0.0f}, {1.5f, 1.5f, 0.0f}},
        {"tests hit, nothing moved", {{0.5f, 0.5f, 0.0f}}, {0.5f, 0.5f, 2.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const MATH_Vector& at : c.blocked)
        {
            SetCell(at, 32);
        }
        MATH_Vector out{};
        // No object is passed as the Pouncer: the result follows from the two points, the grid and
        // the value 32 that counts as blocked.
        P::fnv_Grid_SlidePoint(kNoObject, &out, c.point, c.previous, 32);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.z, c.expected.z);
        for (const MATH_Vector& at : c.blocked)
        {
            // The grid outlives the case, so its marks are taken off again before the next one.
            SetCell(at, 0);
        }
    }
}

// The removal lets go of what it holds: the weapon and the shield go with it, a held weapon of another
// model too, and a missing one is skipped.
TEST_F(PouncerTracksTest, TheRemovalLetsGoOfItsWeaponShieldAndDoubles)
{
    OBJ_GameObject* pouncer = MakePouncer({});
    AI_RaiseEvent(pouncer, kEventInit);
    Set(Block(pouncer), P::mo_Weapon, RefOf(Plain()));
    Set(Block(pouncer), P::mo_Shield, RefOf(Plain()));
    OBJ_GameObject* remains = Plain();
    Set(Block(pouncer), P::mo_RemainsDouble, RefOf(remains));
    AI_RaiseEvent(pouncer, kEventRemoval);
    EXPECT_EQ(Get(Block(pouncer), P::mo_Weapon), kNoObject);
    EXPECT_EQ(Get(Block(pouncer), P::mo_Shield), kNoObject);
    EXPECT_EQ(Get(Block(pouncer), P::mo_RemainsDouble), kNoObject);
    EXPECT_TRUE(AI_Obj_WasDestroyed(remains)) << "its doubles go with it";
    // Both calls now meet references that are already empty, which has to be harmless because the
    // removal has let go of everything before.
    P::fn_Weapon_Release(RefOf(pouncer), 0);
    P::fn_Shield_Destroy(RefOf(pouncer));
    EXPECT_EQ(Get(Block(pouncer), P::mo_Weapon), kNoObject) << "nothing held, nothing done";
}

class PouncerTimeFactorTest : public PouncerTracksTest
{
protected:
    void SetUp() override
    {
        PouncerTracksTest::SetUp();
        // The player is started before the Pouncer is made, since the tests switch slow motion
        // through the player's own variables.
        Start();
        pouncer = MakePouncer({});
        AI_RaiseEvent(pouncer, kEventInit);
    }
    void PlayerSlowMotion(bool on)
    {
        // Only the flag follows the argument. The owner is the puppet in both cases, so switching
        // off is seen through the flag alone.
        Set(Self(), mi_SlowMotionActive, on ? 1 : 0);
        Set(Self(), mo_SlowMotionOwner, RefOf(Puppet()));
    }
    OBJ_GameObject* pouncer = nullptr;
};

// Outside the player's slow motion the factor is 1; inside it rests at 1.02, and the phase a hurt sets
// gives 3.752 for exactly one frame.
TEST_F(PouncerTimeFactorTest, AHurtInThePlayersSlowMotionSpeedsItUpForOneFrame)
{
    Frame();
    EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(pouncer), 1.0f);
    PlayerSlowMotion(true);
    Frame();
    EXPECT_NEAR(AI_Obj_GetTimeFactor(pouncer), 1.02f, 1e-4f);
    // The phase is written directly in place of a real hurt. 1.5707964 is half pi, and it lifts
    // the factor by 2.732 above its rest of 1.02.
    scripts::Set(AI_InstanceOfObject(pouncer), P::mf_SlowPhase, 1.5707964f);
    Frame();
    EXPECT_NEAR(AI_Obj_GetTimeFactor(pouncer), 3.752f, 1e-3f);
    // Nothing is reset by the test in between, so the Pouncer's own frame has to use the phase up.
    Frame();
    EXPECT_NEAR(AI_Obj_GetTimeFactor(pouncer), 1.02f, 1e-4f) << "back at rest the next frame";
    PlayerSlowMotion(false);
    Frame();
    EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(pouncer), 1.0f);
    // Bit 0x100 of the sense word must not outlast the slow motion.
    EXPECT_EQ(scripts::Get(AI_InstanceOfObject(pouncer), P::mi_Sense) & 0x100, 0);
}

// An action item with flag 0x2 makes it share its target's time factor, in or out of slow motion.
TEST_F(PouncerTimeFactorTest, AnItemWithFlag2TakesTheTargetsTimeFactor)
{
    // Made by hand because MakePouncer leaves out OBJ_ID_ANIMATED, and this object is to play
    // action items through the kit.
    OBJ_GameObject* animated = Actor(P::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
    AI_RaiseEvent(animated, kEventInit);
    scripts::Set(AI_InstanceOfObject(animated), P::mo_Target, scripts::RefOf(Puppet()));
    TestActionKit kit(animated);
    kit.Play({{0x2, 0}}, 0);
    // 0.4 is neither the normal 1 nor the slow-motion rest of 1.02, so a match can only come from
    // the target.
    AI_Obj_SetTimeFactor(Puppet(), 0.4f);
    for (const bool slowMotion : {false, true})
    {
        SCOPED_TRACE(slowMotion);
        PlayerSlowMotion(slowMotion);
        Frame();
        EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(animated), 0.4f);
    }
}

// A restore marks the frame restored and lifts the marks; the next time-factor run clears the mark.
TEST_F(PouncerTimeFactorTest, ARestoreLiftsTheGridMarksAndIsSeenForOneFrame)
{
    AI_Obj_SetPosition(pouncer, {0.5f, 0.5f, 0.0f});
    // The ground point is set to the same place as the object, so the position and the point the
    // Pouncer keeps agree before the frame runs.
    scripts::Set(AI_InstanceOfObject(pouncer), P::mv_GroundPoint, MATH_Vector{0.5f, 0.5f, 0.0f});
    scripts::Set(AI_InstanceOfObject(pouncer), P::mi_Flags, 0x1);
    Frame();
    const MATH_Vector cell{0.5f, 0.5f, 0.0f};
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&cell), 32);
    // Raised between two frames, while the mark stands. The claim bit 0x1 is left in the flags,
    // which is why the next frame marks the cell again.
    AI_RaiseEvent(pouncer, kEventRewind);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&cell), 0);
    EXPECT_NE(scripts::Get(AI_InstanceOfObject(pouncer), P::mi_Sense) & 0x1000, 0);
    Frame();
    EXPECT_EQ(scripts::Get(AI_InstanceOfObject(pouncer), P::mi_Sense) & 0x1000, 0);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&cell), 32) << "marked again by the frame";
}

} // namespace pouncer_tracks_test
