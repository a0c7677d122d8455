// The player's fight target: a crow's reach of 2 m, a choice that keeps a target unless forced, an update
// that finds nothing keeping the old target, the lock dropping a target that no longer answers, that stands
// beyond the reach or behind a wall (seen on the player's fifth frames only; a pane of the see-through
// material that answers becomes the target), and no close move while a second weapon is carried.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/worldtables.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_targettests.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_targets_test
{
class TalvanTargetsTest : public TalvanTest
{
protected:
    TalvanTargetsTest() { m_otherModels = {&Crow::kModel}; }
    ObjRef Target() const { return Get(m_instance, Talvan::mo_Target); }
};

TEST_F(TalvanTargetsTest, ACrowIsReachedAtTwoMetresAnyOtherActorAtSix)
{
    float reach = 0.0f;
    Talvan::fn_GetTargetReach(m_ref, &reach);
    EXPECT_EQ(reach, 6.0f) << "no target";
    const ObjRef crow = RefOf(Actor(Crow::kModel, false));
    Talvan::fn_GetTargetReachOf(m_ref, &reach, crow);
    EXPECT_EQ(reach, 2.0f);
    Set(m_instance, Talvan::mo_Target, RefOf(Plain()));
    Talvan::fn_GetTargetReach(m_ref, &reach);
    EXPECT_EQ(reach, 6.0f);
}

TEST_F(TalvanTargetsTest, AChoiceKeepsTheTargetUnlessForcedAndAnEmptyUpdateKeepsIt)
{
    const ObjRef first = RefOf(Plain());
    const ObjRef second = RefOf(Plain());
    std::int32_t found = -1;
    Talvan::fn_SelectTarget(m_ref, &found, first, 0, 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Target(), first);
    Talvan::fn_SelectTarget(m_ref, &found, second, 0, 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Target(), first);
    Talvan::fn_SelectTarget(m_ref, &found, second, 1, 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Target(), second);
    Talvan::fn_UpdateTarget(m_ref, &found); // no actor around
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Target(), second);
    std::int32_t has = 0;
    Talvan::fn_HasTarget(m_ref, &has);
    EXPECT_EQ(has, 1);
    Talvan::fn_ClearTarget(m_ref);
    Talvan::fn_HasTarget(m_ref, &has);
    EXPECT_EQ(has, 0);
}

TEST_F(TalvanTargetsTest, TheLockDropsATargetThatNoLongerAnswers)
{
    Set(m_instance, Talvan::mo_Target, RefOf(Plain())); // an object without a communication of its own
    setVar<std::int32_t>(m_player, "mb_InFight", 0);
    std::int32_t has = -1;
    Talvan::fn_UpdateTargetLock(m_ref, &has);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(Target(), kNoObject);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_InFight"), 1) << "the target changed";
}

TEST_F(TalvanTargetsTest, AnActorLeavingTheFightIsNoLongerTheTarget)
{
    OBJ_GameObject* enemy = Plain();
    Set(m_instance, Talvan::mo_Target, RefOf(enemy));
    Talvan::fn_ForgetTarget(m_ref, RefOf(Plain()));
    EXPECT_EQ(Target(), RefOf(enemy)) << "another actor";
    Talvan::fn_ForgetTarget(m_ref, RefOf(enemy));
    EXPECT_EQ(Target(), kNoObject);
}

TEST_F(TalvanTargetsTest, NoCloseMoveWhileASecondWeaponIsCarried)
{
    OBJ_GameObject* enemy = Plain();
    AI_Obj_SetPosition(enemy, {0.5f, 0.0f, 0.0f});
    Set(m_instance, Talvan::mo_Target, RefOf(enemy));
    Set(m_instance, Talvan::mo_SecondWeapon, RefOf(Plain()));
    std::int32_t ok = -1;
    Talvan::fn_FindCloseTarget(m_ref, &ok, 0);
    EXPECT_EQ(ok, 0) << "before the need for a target is asked";
    Set(m_instance, Talvan::mo_SecondWeapon, kNoObject);
    Talvan::fn_FindCloseTarget(m_ref, &ok, 0);
    EXPECT_EQ(ok, 1);
}

TEST_F(TalvanTargetsTest, WithoutGroundBelowOrAnythingToCarryNothingChanges)
{
    const ObjRef target = RefOf(Plain());
    Set(m_instance, Talvan::mo_Target, target);
    std::int32_t out = -1;
    Talvan::fn_FindTargetBelow(m_ref, &out, {0.0f, 0.0f, 5.0f}, 3.0f);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Target(), target) << "no ground: the target is kept";

    const ObjRef carried = RefOf(Plain());
    setVar<std::uint32_t>(m_player, "mo_CarryObject", carried);
    for (const std::int32_t off : {1, 0})
    {
        setVar<std::int32_t>(m_player, "mb_NoCarrySearch", off);
        Talvan::fn_FindCarryObject(m_ref, &out);
        EXPECT_EQ(out, 0) << off;
        ObjRef ahead = 7;
        Talvan::fn_FindCarryObjectAhead(m_ref, &ahead, {}, {0.0f, 1.0f, 0.0f}, 0.5f, 2.0f);
        EXPECT_EQ(ahead, kNoObject) << off;
    }
    ObjRef held = kNoObject;
    Talvan::fn_GetCarryObject(m_ref, &held);
    EXPECT_EQ(held, carried) << "nothing found keeps the carried object";
    Talvan::fn_HasCarryObject(m_ref, &out);
    EXPECT_EQ(out, 1);
}

// A fighter that still takes part in the fight: it answers the lock's question.
void AnswersStillTarget(ObjRef, AI_Message* answer, AI_Message* request)
{
    answer->id = request->id == 0x1000202 ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kFighterAnswers[] = {
    {fighter_models::kTestFighter.key, AnswersStillTarget}};

// The player at the origin facing +y in a room of its own, an answering fighter ahead of it as its target.
class TalvanTargetLockTest : public TalvanProbeTest
{
protected:
    TalvanTargetLockTest() { m_otherModels = {&fighter_models::kTestFighter}; }
    ObjRef Target() const { return Get(m_instance, Talvan::mo_Target); }
    OBJ_GameObject* Fighter(float distance)
    {
        OBJ_GameObject* fighter = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(fighter, {0.0f, distance, 0.0f});
        return fighter;
    }
    // A fighter with a pane of the material between it and the player, across the line of sight.
    OBJ_GameObject* Pane(std::uint32_t material)
    {
        COL_Element* element = MakeBoxElement({-2.0f, 1.9f, 0.0f}, {2.0f, 2.1f, 3.0f}, material);
        AttachTable(element, {material});
        OBJ_GameObject* pane = Actor(fighter_models::kTestFighter, false, OBJ_ID_COLLISION_MAP);
        pane->secondFlags |= 0x40000 | 0x1;
        pane->volume->min = {-50.0f, -50.0f, -50.0f};
        pane->volume->max = {50.0f, 50.0f, 50.0f};
        FillCollisionSet(pane, {element});
        WOR_Table_Push(&m_room->world->active, pane);
        return pane;
    }
    // The lock run on five frames in a row, one of them the player's fifth frame: the target after each.
    std::vector<std::pair<bool, ObjRef>> LockOverFiveFrames()
    {
        std::vector<std::pair<bool, ObjRef>> seen;
        for (std::uint8_t n = 0; n < 5; ++n)
        {
            AI_FrameCounter = n;
            std::int32_t has = -1;
            Talvan::fn_UpdateTargetLock(m_ref, &has);
            EXPECT_EQ(has, Target() != kNoObject ? 1 : 0);
            seen.emplace_back(AI_Flow_EveryFifthFrame(m_player) != 0, Target());
        }
        return seen;
    }

    TestRows<DispatchTable<Combat_Manager::CommFn>> m_answers{Combat_Manager::CommunicationTable(), kFighterAnswers};
};

TEST_F(TalvanTargetLockTest, AnAnsweringFighterInReachAndInSightIsKeptOnEveryFrame)
{
    const ObjRef fighter = RefOf(Fighter(4.0f));
    Set(m_instance, Talvan::mo_Target, fighter);
    setVar<std::int32_t>(m_player, "mb_InFight", 0);
    for (const auto& [fifth, target] : LockOverFiveFrames())
    {
        EXPECT_EQ(target, fighter) << "fifth frame " << fifth;
    }
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_InFight"), 0) << "the target never changed";
}

TEST_F(TalvanTargetLockTest, AFighterBeyondTheReachIsDroppedAtOnce)
{
    Set(m_instance, Talvan::mo_Target, RefOf(Fighter(7.0f)));
    setVar<std::int32_t>(m_player, "mb_InFight", 0);
    AI_FrameCounter = 0;
    if (AI_Flow_EveryFifthFrame(m_player))
    {
        AI_FrameCounter = 1; // not a line-of-sight frame: the reach alone drops it
    }
    std::int32_t has = -1;
    Talvan::fn_UpdateTargetLock(m_ref, &has);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(Target(), kNoObject);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_InFight"), 1);
}

TEST_F(TalvanTargetLockTest, AFighterBehindAWallIsDroppedOnThePlayersFifthFrame)
{
    const ObjRef fighter = RefOf(Fighter(4.0f));
    AddFloor({-2.0f, 1.9f, 0.0f}, {2.0f, 2.1f, 3.0f});
    Set(m_instance, Talvan::mo_Target, fighter);
    bool dropped = false;
    for (const auto& [fifth, target] : LockOverFiveFrames())
    {
        dropped = dropped || fifth;
        EXPECT_EQ(target, dropped ? kNoObject : fighter) << "fifth frame " << fifth;
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_InFight"), 1);
}

// Behind a pane of the see-through material the pane itself becomes the target when it answers; a pane
// of another material is only a wall.
TEST_F(TalvanTargetLockTest, BehindAnAnsweringSeeThroughPaneThePaneBecomesTheTarget)
{
    for (const std::uint32_t material : {54u, 4u})
    {
        NewRoom();
        const ObjRef fighter = RefOf(Fighter(4.0f));
        const ObjRef pane = RefOf(Pane(material));
        Set(m_instance, Talvan::mo_Target, fighter);
        bool seen = false;
        for (const auto& [fifth, target] : LockOverFiveFrames())
        {
            seen = seen || fifth;
            EXPECT_EQ(target, !seen             ? fighter
                              : material == 54u ? pane
                                                : kNoObject)
                << material << " fifth frame " << fifth;
        }
    }
}

} // namespace talvan_targets_test
