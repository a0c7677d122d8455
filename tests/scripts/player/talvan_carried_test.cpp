// What the player carries when he is removed, the grab's enter hook and the death's leave hook, and the two
// push-pull exits.
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_carried_test
{
class TalvanCarriedTest : public TalvanTest
{
protected:
    TalvanCarriedTest() { m_otherModels = {&Camera::kModel}; }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Camera::kObjectKey});
        MapObject(Camera::kObjectKey, QuietActor(Camera::kModel));
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        TalvanTest::TearDown();
    }
    int Run(int (*function)())
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return function();
    }
};

// The held object is only forgotten; a second weapon is destroyed, unless the destroy refuses (the player
// himself in the slot: the running object), whose answer ends the run with the weapon kept.
TEST_F(TalvanCarriedTest, TheRemovalForgetsTheHeldObjectAndDestroysTheSecondWeapon)
{
    OBJ_GameObject* held = Plain();
    OBJ_GameObject* weapon = Plain();
    const struct
    {
        const char* what;
        ObjRef second;
        int answer;
        ObjRef secondAfter;
    } cases[] = {
        {"nothing carried", kNoObject, kGoOn, kNoObject},
        {"a second weapon", RefOf(weapon), kGoOn, kNoObject},
        {"the player in the slot", m_ref, 6, m_ref},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mo_HangObject, RefOf(held));
        Set(m_instance, Talvan::mi_SlowMotionEffect, -1);
        Set(m_instance, Talvan::mo_SecondWeapon, c.second);
        EXPECT_EQ(Run(Talvan::bhv_DropCarriedItems), c.answer);
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
        EXPECT_FALSE(held->secondFlags & OBJ_SF_REMOVED) << "the held object itself is left alone";
        EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), c.secondAfter);
    }
}

// The hooks: the grab's enter switches the message loop off and tells the camera 1; the death's enter
// tells it 20 with 0 for a death no fall caused, its leave 21; the push and pull's enter uses up the press
// of button 5 even while it is held; the push-back's leave and the tracing function only answer 1000.
TEST_F(TalvanCarriedTest, TheHooksTellTheCameraAndSetTheirFlags)
{
    Set(m_instance, Talvan::mi_Int3124, 0);
    Set(m_instance, Talvan::mb_Button5Used, 0);
    Set(m_instance, Talvan::mb_Button5Held, 1);
    const struct
    {
        const char* what;
        int (*hook)();
        std::int32_t cameraId; // -1: the camera is not told
    } cases[] = {
        {"grab enter", Talvan::bhv_Grab_OnEnter, 1},           {"death enter", Talvan::bhv_Death_OnEnter, 20},
        {"death leave", Talvan::bhv_Death_OnLeave, 21},        {"push-pull enter", Talvan::bhv_PushPull_OnEnter, -1},
        {"push-back leave", Talvan::bhv_PushBack_OnLeave, -1}, {"nothing", Talvan::bhv_DoNothing, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t told = Camera::RequestLog().size();
        EXPECT_EQ(Run(c.hook), kGoOn);
        if (c.cameraId < 0)
        {
            EXPECT_EQ(Camera::RequestLog().size(), told);
            continue;
        }
        ASSERT_EQ(Camera::RequestLog().size(), told + 1);
        EXPECT_EQ(Camera::RequestLog().back().id, c.cameraId);
        EXPECT_EQ(Camera::RequestLog().back().i1, 0);
        EXPECT_EQ(Camera::RequestLog().back().sender, RefOf(m_player));
    }
    EXPECT_EQ(Get(m_instance, Talvan::mi_Int3124), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Used), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), 0);
}

// Given up without a held object, the push or pull only resets its move and goes back to movement.
TEST_F(TalvanCarriedTest, GivingUpAPushWithoutAnObjectOnlyResetsItsMove)
{
    Set(m_instance, Talvan::mi_PushCase, 4);
    Set(m_instance, Talvan::mo_HangObject, kNoObject);
    Talvan::fn_AbortPushPull(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PushCase), -1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Ground);
}

} // namespace talvan_carried_test
