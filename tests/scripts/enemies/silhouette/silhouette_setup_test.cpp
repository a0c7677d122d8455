// The Silhouette's set-up, start and removal, its actor modes and its restore after a rewind.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "tests/support/recorder_scope.h"

#include <gtest/gtest.h>

namespace silhouette_setup_test
{
using namespace silhouette_fixture;

// Puts the Silhouette into a chosen condition by writing its script variables, sets one change
// going, then reads back its variables, its tracks and the objects it refers to. The change comes
// from the start, from fn_SetActorMode, from a direct call of one script function or from a rewind
// event. The mode tests share one path: leaving for the removed mode passes through the offline
// set-up and then the release. Tests that loop over cases reuse one actor, so each pass first
// writes back whatever the pass before it changed.
constexpr int kRewindFinishing = 5;

TEST_F(SilhouetteTest, TheStartRunsItsTracksOnItsChannelsAndWatchesTheMainActor)
{
    // A non-zero value is planted before the start, so the later check for 0 proves that the start
    // wrote it.
    Set(Block(), S::mi_Action20State, 5);
    Start();
    AI_Instance* s = Block();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeOnline);
    EXPECT_EQ(Get(s, S::mi_ActorModeCopy), S::kModeOnline);
    EXPECT_EQ(Get(s, S::mo_Now_Me), me);
    EXPECT_TRUE(Runs(0, S::bhv_Update));
    EXPECT_TRUE(Runs(4, S::bhv_Movement));
    EXPECT_TRUE(Runs(2, S::bhv_Watch));
    EXPECT_EQ(Get(s, S::mo_Bone_Pelvis), RefOf(channelObjects->Of(3)));
    EXPECT_EQ(Get(s, S::mo_Weapon_Hand), RefOf(channelObjects->Of(2)));
    EXPECT_EQ(Get(s, S::mo_Channel99), RefOf(channelObjects->Of(99)));
    EXPECT_EQ(Get(s, S::mo_Engaged), kMainActor);
    EXPECT_EQ(Get(s, S::mb_EngagedSet), 1);
    EXPECT_EQ(Get(s, S::mo_LookAt_Target), kMainActor);
    EXPECT_EQ(Get(s, S::mi_Init596), 1);
    EXPECT_EQ(Get(s, S::mi_Init3052), 255);
    // The timer has no single expected value, so only its range is checked, with both ends
    // allowed.
    EXPECT_GE(Get(s, S::mf_Timer292), 2.0f);
    EXPECT_LE(Get(s, S::mf_Timer292), 5.0f);
    // The reset action leaves the state at 0 and the watch on track 2.
    EXPECT_EQ(Get(s, S::mi_State), 0);
    EXPECT_EQ(Get(s, S::mi_Action20State), 0);
    EXPECT_EQ(Get(s, S::mi_AnimFreq_LastAction), -1);
}

// The turn table: the start, loop and end actions of each turn kind, and the fourth column filled too.
TEST_F(SilhouetteTest, TheTurnTableHoldsEachKindsThreeActions)
{
    Start();
    // Row j belongs to turn kind j + 1: kinds 1, 2 and 3 begin with actions 11, 8 and 17.
    const std::int32_t expected[3][4] = {{11, 12, 13, 14}, {8, 9, 10, 15}, {17, 18, 19, 16}};
    for (std::int32_t j = 0; j < 3; ++j)
    {
        for (std::int32_t i = 0; i < 4; ++i)
        {
            // The script array takes the action's place first and the kind second, the reverse of
            // the local table: expected[1][2], which is 10, is read at {2, 1}.
            EXPECT_EQ(GetAt(Block(), S::mai_TurnActions, {i, j}), expected[j][i]) << i << ',' << j;
        }
    }
}

// With five empty slots the choice stays -1 and nothing is hidden. Channel 77 has no object, so it
// is reported, yet the function still makes a choice.
TEST_F(SilhouetteTest, TheShapeChoiceShowsOneSlotAndSkipsAMissingChannel)
{
    struct Case
    {
        std::vector<std::int32_t> ids;
        bool chooses;
        bool reported;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, false, false},
        {{11, 0, 0, 0, 0}, true, false},
        {{11, 12, 77, 0, 0}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ids[0] + c.ids[1] + c.ids[2]);
        for (std::int32_t i = 0; i < 5; ++i)
        {
            SetAt(Block(), S::mai_ShapeChannels, i, c.ids[i]);
        }
        // Both shape objects outlive a pass, so they are put back to the same condition before
        // each choice.
        AI_Obj_SetUpdateDisabled(channelObjects->Of(11), 0);
        AI_Obj_SetUpdateDisabled(channelObjects->Of(12), 0);
        // -1 stands for no choice, which lets the check below tell an untouched variable from slot
        // 0.
        Set(Block(), S::mi_ShapeChoice, -1);
        m_diagnostics.clear();
        S::fn_Shape_ChooseRandom(me);
        const std::int32_t choice = Get(Block(), S::mi_ShapeChoice);
        EXPECT_EQ(choice != -1, c.chooses);
        EXPECT_EQ(Reported("Shape Channel requested is Invalid"), c.reported);
        if (c.chooses)
        {
            // The chosen slot is shown and the other filled slot hidden.
            const bool hidden11 = (channelObjects->Of(11)->secondFlags & OBJ_SF_HIDDEN) != 0;
            // The check follows whichever slot was picked: channel 11 sits in slot 0, so it is
            // hidden exactly when another slot won.
            EXPECT_EQ(hidden11, choice != 0);
        }
        else
        {
            EXPECT_EQ(channelObjects->Of(11)->secondFlags & OBJ_SF_HIDDEN, 0u);
        }
    }
}

// The held flag records whether this actor placed the mark itself. On a free cell (0) going online
// writes the mark and sets the flag to 1; on a cell already marked the mark stays and the flag
// remains 0.
TEST_F(SilhouetteTest, OnlineOnACellAlreadyHeldLeavesTheHoldAsItWas)
{
    const MATH_Vector at{10.0f, 0.5f, 0.0f};
    for (const std::int32_t cell : {0, S::kActorMark})
    {
        SCOPED_TRACE(cell);
        AI_Grid_SetCellAtPoint(&at, cell);
        Set(Block(), S::mv_Nav_Position, at);
        // The first pass leaves the flag at 1, which would spoil the second pass's check for 0.
        Set(Block(), S::mb_Grid_CellHeld, 0);
        Set(Block(), S::mi_ActorMode, 0);
        S::fn_SetActorMode(me, S::kModeOnline);
        EXPECT_EQ(Get(Block(), S::mb_Grid_CellHeld), cell == 0 ? 1 : 0);
        EXPECT_EQ(AI_Grid_GetCellAtPoint(&at), S::kActorMark);
    }
}

// Mode 5 runs the offline set-up first unless the actor is offline already: then only the release.
TEST_F(SilhouetteTest, RemovalFromOfflineRunsOnlyTheRelease)
{
    OBJ_GameObject* spawner = QuietActor(Enemies_Spawner::kModel);
    for (const std::int32_t from : {S::kModeFighting, S::kModeOffline})
    {
        SCOPED_TRACE(from);
        // The mode is written directly, because going through fn_SetActorMode would already run
        // the offline set-up that the test wants to see run or not run.
        Set(Block(), S::mi_ActorMode, from);
        Set(Block(), S::mi_State, 0);
        // The release clears this reference, so each pass has to set it again.
        Set(Block(), S::mo_Spawner, RefOf(spawner));
        const MATH_Vector down{0.0f, 0.0f, -25.0f};
        AI_Dyn_SetGravity(object, &down);
        MATH_Vector before{};
        // The gravity is read back after being set, so the exact comparison below is made with the
        // value the engine really reports.
        AI_Dyn_GetGravity(object, &before);
        m_diagnostics.clear();
        S::fn_SetActorMode(me, S::kModeRemoved);
        EXPECT_EQ(Reported("Silhouette:: Setup Offline: State Set"), from != S::kModeOffline);
        EXPECT_EQ(Get(Block(), S::mo_Spawner), kNoObject) << "the release lets the spawner go";
        MATH_Vector gravity{};
        AI_Dyn_GetGravity(object, &gravity);
        EXPECT_EQ(gravity.z, from != S::kModeOffline ? 0.0f : before.z) << "only the offline set-up turns gravity off";
        EXPECT_EQ(Get(Block(), S::mi_ActorMode), S::kModeRemoved);
        EXPECT_EQ(Get(Block(), S::mi_ActorModeCopy), S::kModeRemoved);
    }
}

// Going offline empties tracks 0 and 4, which the start filled with the update and the movement,
// and leaves track 2 running the reaction while the death timer is set to its full delay.
TEST_F(SilhouetteTest, TheOfflineSetUpStartsTheDeathWaitOnTheReaction)
{
    Start();
    S::fn_SetActorMode(me, S::kModeOffline);
    AI_Instance* s = Block();
    EXPECT_EQ(Get(s, S::mi_State), S::kStateDead);
    EXPECT_FLOAT_EQ(Get(s, S::mf_DeathTimer), S::kDeathDelay);
    EXPECT_TRUE(Runs(2, S::bhv_Reaction));
    EXPECT_EQ(s->tracks[0].function, nullptr);
    EXPECT_EQ(s->tracks[4].function, nullptr);
}

// The release destroys what the actor made, and stops at a destruction that does not answer 1000.
TEST_F(SilhouetteTest, TheReleaseDestroysTheDuplicateTheMarkerTheHeldWeaponAndTheDouble)
{
    Start();
    AI_Instance* s = Block();
    OBJ_GameObject* duplicate = Plain();
    OBJ_GameObject* marker = Plain();
    OBJ_GameObject* weapon = QuietActor(scripts::Weapon::kModel);
    // The weapon must know its holder too; otherwise the last check could pass without the release
    // having cleared anything.
    scripts::Weapon::fn_MainHold_Set(RefOf(weapon), me);
    OBJ_GameObject* bodyDouble = Plain();
    Set(s, S::mo_Duplicate, RefOf(duplicate));
    Set(s, S::mo_DuplicateBody, RefOf(Plain()));
    Set(s, S::mo_FX_Impact, RefOf(marker));
    Set(s, S::mo_Weapon_Held, RefOf(weapon));
    Set(s, S::mo_FX_BloodlessDouble, RefOf(bodyDouble));
    // The start left the actor online, so this removal runs the offline set-up before the release.
    S::fn_SetActorMode(me, S::kModeRemoved);
    EXPECT_EQ(Get(s, S::mo_Duplicate), kNoObject);
    EXPECT_EQ(Get(s, S::mo_DuplicateBody), kNoObject);
    EXPECT_EQ(Get(s, S::mo_FX_Impact), kNoObject);
    EXPECT_EQ(Get(s, S::mo_Weapon_Held), kNoObject);
    EXPECT_EQ(Get(s, S::mo_FX_BloodlessDouble), kNoObject);
    EXPECT_EQ(Get(AI_InstanceOfObject(weapon), scripts::Weapon::mo_MainHolder), kNoObject) << "the weapon forgot it";
}

// A weapon the Silhouette lets go of has no main holder any more; the detach also forgets who held it.
TEST_F(SilhouetteTest, AWeaponItLetsGoOfIsFreeOfItsHolder)
{
    Start();
    struct Case
    {
        const char* name;
        void (*letGo)(ObjRef);
        // What the weapon's own holder variable still contains afterwards: nothing after a detach,
        // but still the Silhouette after a release.
        ObjRef keptHolder;
    };
    for (const Case& c :
         {Case{"detach", S::fn_HeldWeapon_Detach, kNoObject}, Case{"release", S::fn_HeldWeapon_Release, me}})
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* weapon = QuietActor(scripts::Weapon::kModel);
        scripts::Weapon::fn_MainHold_Set(RefOf(weapon), me);
        Set(Block(), S::mo_Weapon_Held, RefOf(weapon));
        c.letGo(me);
        EXPECT_EQ(Get(Block(), S::mo_Weapon_Held), kNoObject);
        // Starting from the Silhouette means that the getter has to write kNoObject itself for the
        // next check to pass.
        ObjRef holder = me;
        scripts::Weapon::fni_GetMainHolder(RefOf(weapon), &holder);
        EXPECT_EQ(holder, kNoObject);
        // After a release the raw variable and the getter disagree, so code asking who holds a
        // weapon must use the getter.
        EXPECT_EQ(Get(AI_InstanceOfObject(weapon), scripts::Weapon::mo_MainHolder), c.keptHolder);
    }
}

TEST_F(SilhouetteTest, ARewindEndingInTheFightRejoinsTheManagersAndTheSpawner)
{
    Start();
    AI_Instance* s = Block();
    // The mode and its copy are made to differ, so finding the fighting mode after the event shows
    // that the copy decides what is restored.
    Set(s, S::mi_ActorMode, S::kModeOffline);
    Set(s, S::mi_ActorModeCopy, S::kModeFighting);
    OBJ_GameObject* spawner = QuietActor(Enemies_Spawner::kModel);
    Set(s, S::mo_Spawner, RefOf(spawner));
    AI_RaiseEvent(object, kEventRewind);
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);
    EXPECT_TRUE(InCombat());
}

// A finishing rewind puts back only the stray time factor of an armed slow motion; a running step keeps
// the factor it eases.
TEST_F(SilhouetteTest, AFinishingRewindResetsOnlyAnIdleSlowMotionsTimeFactor)
{
    Start();
    AI_Instance* s = Block();
    // The recorder stays in this state until the test ends, so both rewind events below are raised
    // while it is finishing.
    RecorderScope finishing(kRewindFinishing);
    struct Case
    {
        std::int32_t steps;
        float factor;
    };
    // A step count of -2 is the idle case, where the object's factor goes from 0.5 back to 1; with
    // a count of 1 it stays at 0.5.
    for (const Case c : {Case{-2, 1.0f}, Case{1, 0.5f}})
    {
        SCOPED_TRACE(c.steps);
        Set(s, S::mi_SlowMo_StepCount, c.steps);
        Set(s, S::mf_SlowMo_Factor, 0.5f);
        AI_Obj_SetTimeFactor(object, 0.5f);
        AI_RaiseEvent(object, kEventRewind);
        EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), c.factor);
        // The script's own factor is left alone in both cases; only the object's time factor may
        // change.
        EXPECT_FLOAT_EQ(Get(s, S::mf_SlowMo_Factor), 0.5f);
    }
}

} // namespace silhouette_setup_test
