// The player's fight target: a crow's reach of 2 m, a choice that keeps a target unless forced, an update
// that finds nothing keeping the old target, the lock dropping a target that no longer answers, and no
// close move while a second weapon is carried.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_standins.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_targettests.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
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

} // namespace
