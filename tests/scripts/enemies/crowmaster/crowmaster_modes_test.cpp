// The CrowMaster going online, offline and away: its copies made once, the nearest teleport point of each
// level, its flock woken each time, the removal wait, and the copies destroyed at the release.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_teleportpoint_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace crowmaster_modes_test
{
using namespace crowmaster_fixture;

// Checks what the CrowMaster's online, offline and release set-ups leave in its variable block.
// The fixture supplies what they work on: templates to copy, an object manager that lists teleport
// points, and a flock that only collects messages. A test calls Init first, adds its points or
// changes variables, then runs a set-up directly and reads the block, the tracks and the flock's
// queue. The mode watch is instead run as a behaviour, which reaches the online set-up through a
// requested mode. The order matters, because points and templates have to be in place before the
// online set-up looks for them.
constexpr auto kLevel = scripts::VarOf<std::int32_t>(scripts::IO_TeleportPoint::kVars, "mi_Level");

class CrowMasterModesTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        // The models and the key are added before the base set-up runs, so that they are already
        // in its lists when it reads them.
        extraModels.push_back(&scripts::IO_Manager::kModel);
        extraModels.push_back(&scripts::Weapon::kModel);
        extraModels.push_back(&scripts::IO_TeleportPoint::kModel);
        extraKeys.push_back(scripts::IO_Manager::kObjectKey);
        CrowMasterTest::SetUp();
        UseTestWorld();
        io = Actor(scripts::IO_Manager::kModel, false);
        // The manager is mapped under the same key that was added to extraKeys above, so a lookup
        // by that key gives this actor.
        MapObject(scripts::IO_Manager::kObjectKey, io);
        flock = Receiver();
        Set(Block(), C::mo_CrowManager, RefOf(flock));
        Set(Block(), C::mo_Clothing_Skirt_Template, RefOf(Plain()));
        Set(Block(), C::mo_FX_Template_Robe_Smoke, RefOf(Plain()));
        Set(Block(), C::mo_FX_Template_RobeSmokeTrail, RefOf(Plain()));
        // Each soft body template gets an object of its own, so a cloth slot left empty after
        // going online is not due to a missing template.
        for (const auto& t : C::kSoftBodyTemplates)
        {
            Set(Block(), t, RefOf(Plain()));
        }
    }
    // A teleport point of the level at the distance east of the CrowMaster.
    OBJ_GameObject* Point(std::int32_t level, float distance)
    {
        // The offset is along x alone, so the distance given is the real distance to the
        // CrowMaster at the time of the call. The point is listed under type 17 and has to be
        // added before the online set-up that should find it.
        OBJ_GameObject* point = Actor(scripts::IO_TeleportPoint::kModel, false);
        Set(AI_InstanceOfObject(point), kLevel, level);
        const MATH_Vector at = PositionOf(me);
        AI_Obj_SetPosition(point, {at.x + distance, at.y, at.z});
        scripts::IO_Manager::fn_AddTypedIO(RefOf(io), 17, RefOf(point));
        return point;
    }
    // The wake-ups waiting in the flock's queue (no frame runs: the fixture's behaviours are stand-ins).
    std::int32_t FlockWakes() const
    {
        std::int32_t wakes = 0;
        for (std::uint32_t i = 0; i < AI_Msg_GetCount(flock); ++i)
        {
            const AI_Message* m = AI_Msg_GetAt(flock, static_cast<int>(i));
            // Messages are counted by id and stay in the queue, so the count adds up over a test:
            // two online set-ups give 2, not 1.
            wakes += m && m->id == 110 ? 1 : 0;
        }
        return wakes;
    }
    // Counts the cloth slots that name some object. It doesn't check what the object is, so a slot
    // overwritten with another reference still counts.
    std::int32_t Cloth() const
    {
        std::int32_t made = 0;
        for (std::int64_t i = 0; i < C::kClothPieces; ++i)
        {
            made += GetAt(Block(), C::mao_Cloth, i) != kNoObject ? 1 : 0;
        }
        return made;
    }
    OBJ_GameObject* io = nullptr;
    OBJ_GameObject* flock = nullptr;
};

TEST_F(CrowMasterModesTest, GoingOnlineMakesEachCopyOnceFindsTheNearestPointOfEachLevelAndWakesTheFlock)
{
    Init();
    // Level 0 at 5 units and level 1 at 3 units compete for the same variable, and the nearer one
    // wins. The two points of level 2 are both at 10 units, so only the order of adding decides.
    // Level 7 falls into the variable for level 3.
    OBJ_GameObject* far1 = Point(0, 5.0f);
    OBJ_GameObject* near1 = Point(1, 3.0f);
    OBJ_GameObject* first2 = Point(2, 10.0f);
    Point(2, 10.0f);
    OBJ_GameObject* high3 = Point(7, 4.0f);
    C::fn_Setup_Online(me);
    EXPECT_EQ(Get(Block(), C::mo_Teleport_Level1), RefOf(near1)) << "a level of 0 or less is level 1";
    // Makes sure the two candidates are different references, without which the check for the
    // nearest point would prove nothing.
    EXPECT_NE(RefOf(far1), RefOf(near1));
    EXPECT_EQ(Get(Block(), C::mo_Teleport_Level2), RefOf(first2)) << "of two equal, the first";
    EXPECT_EQ(Get(Block(), C::mo_Teleport_Level3), RefOf(high3)) << "a level of 3 or more is level 3";
    EXPECT_EQ(FlockWakes(), 1);
    EXPECT_EQ(Cloth(), 12);
    // The references are kept to compare after the second set-up: a copy made anew would be a
    // different object.
    const ObjRef skirt = Get(Block(), C::mo_Clothing_Skirt);
    const ObjRef smoke = Get(Block(), C::mo_FX_RobeSmoke);
    EXPECT_NE(skirt, kNoObject);
    EXPECT_NE(smoke, kNoObject);
    EXPECT_EQ(Get(Block(), C::mi_State), 1) << "the start's steps: waiting for the target";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));

    C::fn_Setup_Online(me);
    EXPECT_EQ(Get(Block(), C::mo_Clothing_Skirt), skirt) << "an existing copy is kept";
    EXPECT_EQ(Get(Block(), C::mo_FX_RobeSmoke), smoke);
    EXPECT_EQ(FlockWakes(), 2) << "the flock is woken at every online set-up";
}

TEST_F(CrowMasterModesTest, TheSingleLevelFightMakesFourSoftBodiesAndLooksForNoTeleportPoint)
{
    Init(C::kFightSingleLevel);
    C::fn_Setup_Online(me);
    EXPECT_EQ(Cloth(), 4);
    // No point was added, so a search would have failed and been reported. The missing report
    // shows that no search was made.
    EXPECT_FALSE(Reported("CrowMaster::fn_Setup_Online : Could not find any Level 1 teleport in level"));
    EXPECT_EQ(FlockWakes(), 0);
    EXPECT_EQ(Get(Block(), C::mi_State), 5) << "the main actor targeted at once";
}

TEST_F(CrowMasterModesTest, MissingTemplatesAndPointsAreReportedAndSkipped)
{
    Init();
    // Cleared after the fixture has filled it and before the set-up reads it, so just this one
    // template is missing.
    Set(Block(), C::mo_Clothing_Skirt_Template, kNoObject);
    C::fn_Setup_Online(me);
    EXPECT_TRUE(Reported("Enemies::CrowMaster : Cloting (skirt) template not set"));
    EXPECT_EQ(Get(Block(), C::mo_Clothing_Skirt), kNoObject);
    // No point exists in this test, and each level has a report of its own: a failed search for
    // level 1 doesn't end the search for the other two.
    for (const char* level : {"CrowMaster::fn_Setup_Online : Could not find any Level 1 teleport in level",
                              "CrowMaster::fn_Setup_Online : Could not find any Level 2 teleport in level",
                              "CrowMaster::fn_Setup_Online : Could not find any Level 3 teleport in level"})
    {
        EXPECT_TRUE(Reported(level));
    }
}

TEST_F(CrowMasterModesTest, GoingOfflineEndsInTheRemovalWaitAndKeepsARunningWait)
{
    Init();
    Point(2, 6.0f);
    C::fn_Setup_Online(me);
    // Without a point found here, the later check that the variable is empty would pass even if
    // going offline cleared nothing.
    ASSERT_NE(Get(Block(), C::mo_Teleport_Level2), kNoObject);
    C::fn_Setup_Offline(me);
    EXPECT_EQ(Get(Block(), C::mi_State), 176);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Remove_Timer), 10.6f);
    EXPECT_EQ(Get(Block(), C::mo_Teleport_Level2), kNoObject);
    EXPECT_EQ(Get(Block(), C::mo_Target), kNoObject);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    // Track 2 is left out because it now runs the death behaviour; the other four have to be
    // stopped.
    for (int track : {0, 1, 3, 4})
    {
        EXPECT_EQ(Block()->tracks[track].function, nullptr) << "track " << track;
    }
    // A value other than the starting 10.6 tells the two outcomes apart: a restarted wait would
    // read 10.6 again, a running one keeps 2.5.
    Set(Block(), C::mf_Remove_Timer, 2.5f);
    C::fn_Setup_Offline(me);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Remove_Timer), 2.5f) << "already waiting: the wait goes on";
}

TEST_F(CrowMasterModesTest, TheReleaseDestroysTheCopiesAndLetsTheFlockForgetItsMaster)
{
    Init();
    C::fn_Setup_Online(me);
    ASSERT_EQ(Cloth(), 12);
    OBJ_GameObject* held = QuietActor(scripts::Weapon::kModel);
    // The link is set on both sides, the weapon naming its holder and the CrowMaster naming the
    // weapon, so the test can see that the release undoes both.
    scripts::Weapon::fn_MainHold_Set(RefOf(held), me);
    Set(Block(), C::mo_Weapon_Held, RefOf(held));
    C::fn_Setup_Release(me);
    for (auto v :
         {C::mo_Clothing_Skirt, C::mo_Cloth_Root, C::mo_FX_RobeSmoke, C::mo_FX_RobeSmokeTrail, C::mo_Weapon_Held})
    {
        EXPECT_EQ(Get(Block(), v), kNoObject);
    }
    EXPECT_EQ(Cloth(), 0);
    EXPECT_EQ(Get(AI_InstanceOfObject(held), scripts::Weapon::mo_MainHolder), kNoObject) << "the weapon forgot it";
}

// A destruction that ends the CrowMaster's own run (a copy's variable naming the CrowMaster itself) stops the
// release there: what comes after it stays as it was.
TEST_F(CrowMasterModesTest, TheReleaseStopsAtTheFirstDestructionThatEndsTheRun)
{
    Init();
    C::fn_Setup_Online(me);
    ASSERT_EQ(Cloth(), 12);
    const ObjRef fifth = GetAt(Block(), C::mao_Cloth, 5);
    // Slot 4 now names the CrowMaster, so destroying that slot's object destroys the CrowMaster
    // itself. Slots 3 and 5 show the state just before and just after this point.
    SetAt(Block(), C::mao_Cloth, 4, me);
    OBJ_GameObject* held = Plain();
    Set(Block(), C::mo_Weapon_Held, RefOf(held));
    {
        // The release runs inside a procedure of the CrowMaster, the run that its own destruction
        // ends. The braces close it before the results are read.
        scripts::Procedure frame(me);
        C::fn_Setup_Release(me);
    }
    EXPECT_EQ(Get(Block(), C::mo_FX_RobeSmoke), kNoObject) << "before it: destroyed";
    EXPECT_EQ(GetAt(Block(), C::mao_Cloth, 3), kNoObject);
    // The slot still holds its reference because the run ended before the slot could be emptied.
    EXPECT_EQ(GetAt(Block(), C::mao_Cloth, 4), me) << "the stop";
    EXPECT_EQ(GetAt(Block(), C::mao_Cloth, 5), fifth) << "after it: kept";
    EXPECT_EQ(Get(Block(), C::mo_Weapon_Held), RefOf(held));
    EXPECT_FALSE(AI_Obj_WasDestroyed(held));
}

TEST_F(CrowMasterModesTest, TheModeWatchTakesARequestedOnlineModeAndSetsAChangedTargetAgain)
{
    Init();
    // The mode is requested in the copy; the watch takes it over into mi_ActorMode, which the
    // check below reads.
    Set(Block(), C::mi_ActorModeCopy, 4);
    Set(Block(), C::mo_Target, RefOf(Puppet()));
    {
        scripts::Procedure frame(me);
        C::bhv_ModeWatch();
    }
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 4);
    EXPECT_NE(Get(Block(), C::mo_Clothing_Skirt), kNoObject) << "the online set-up ran";
    EXPECT_EQ(Get(Block(), C::mo_LastTarget), RefOf(Puppet()));
    EXPECT_EQ(FlockWakes(), 1);
    {
        // On this second pass the copy and the mode are both 4 and the target equals the last
        // target, so neither change is seen and the wake count stays at 1.
        scripts::Procedure frame(me);
        C::bhv_ModeWatch();
    }
    EXPECT_EQ(FlockWakes(), 1) << "online already: nothing is taken again";
}

} // namespace crowmaster_modes_test
