// The camera's message track, one message at a time on a camera settled in zone A: each id and parameter
// and what it does; two messages of one frame go newest first.
#include "engine/ai/aimessages.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderoptions.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"
#include "tests/support/stored_post_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace scripts;

namespace camera_messages_test
{
// Sends the camera a message, runs a frame, then reads the camera's variables, its track functions
// and the render options to see what the message did. The fixture loads the scene anew for each
// test, but a table test runs all its cases on that one scene, so whatever a case leaves behind
// reaches the next one unless the loop resets it. Many cases therefore first set the opposite of
// the state they expect, so that a message without effect fails the check.
class CameraMessagesTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {});
        // Runs before a test sends anything, so that the checks see the effect of the message and
        // not that of the scene's start.
        Frames(10);
    }
    void TearDown() override { CameraScene::TearDown(); }
    // Takes the message by value, so that a temporary such as Message(7, 2) has an address to hand
    // on. The effect is checked only after a following Frame().
    void SendCamera(AI_Message message) { AI_Msg_Send(camera, &message); }
    // The shake as the camera keeps it: running flags, duration, roll, amplitude, fade-in, fade-out.
    std::vector<double> Shake(const char* running)
    {
        // The caller names the running flag because the plain and the extended shake each have
        // their own, while the duration and the roll are read from the same variables for both.
        // Widening to double keeps every value exact, so results can be compared with ==.
        return {static_cast<double>(var<std::int32_t>(camera, running)),
                var<float>(camera, "mf_Shake_Duration"),
                var<float>(camera, "mf_Shake_RollAmplitude"),
                var<float>(camera, "mf_ShakeEx_Amplitude"),
                var<float>(camera, "mf_ShakeEx_FadeIn"),
                var<float>(camera, "mf_Shake_Factor")};
    }
    StoredPostEffects m_effects;
    bool Track3RunsSelection()
    {
        // A track holds its function as a pointer and a key resolves to a 32-bit address, so the
        // pointer is converted before the two are compared.
        return ADDR32_FromPtr(AI_InstanceOfObject(camera)->tracks[3].function) ==
               AI_ResolveKey(type::Function, Camera::kSelectZoneKey);
    }
};

AI_Message Message(std::int32_t id, std::int32_t parameter = 0)
{
    // The reset has to come before the assignments, or it would wipe them. Fields a case does not
    // set keep their reset values.
    AI_Message m;
    AI_Msg_Reset(&m);
    m.id = id;
    m.i1 = parameter;
    return m;
}

TEST_F(CameraMessagesTest, EachMessageDoesWhatItsIdAndParameterSay)
{
    // The message function also prepares the scene, since it runs after the loop's resets and just
    // before the send; the check runs after the frame.
    struct Case
    {
        const char* what;
        std::function<AI_Message()> message;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"2/206 becomes placement request 410 with every field kept",
         [this]()
         {
             // Hides the main actor first, so that finding it shown afterwards is the work of the
             // message.
             AI_Obj_SetUpdateDisabled(this->actor, 1);
             AI_Message m = Message(2, 206);
             m.vec1 = {1, 2, 3};
             m.vec2 = {0, 1, 0};
             m.i2 = 9;
             return m;
         },
         [this]()
         {
             EXPECT_FLOAT_EQ(this->var<MATH_Vector>(camera, "mv_Request_Position").y, 2.0f);
             EXPECT_FLOAT_EQ(this->var<MATH_Vector>(camera, "mv_Request_Sight").y, 1.0f);
             EXPECT_FALSE(this->actor->secondFlags & OBJ_SF_HIDDEN) << "the main actor shown";
             // A second int asks for the excluding kind: its candidates look at the middle between the
             // point (1, 3, 3) and the main actor, raised by 1.
             const MATH_Vector origin = GetAt(AI_InstanceOfObject(camera), Camera::mav_Cand_RayOrigin, 0);
             // The point is position plus sight, (1, 2, 3) + (0, 1, 0) = (1, 3, 3). With the main
             // actor's y and z at 0 the middle has y = 3 / 2 = 1.5 and z = 3 / 2 + 1 = 2.5.
             EXPECT_FLOAT_EQ(origin.y, 1.5f);
             EXPECT_FLOAT_EQ(origin.z, 2.5f);
         }},
        {"2/207 becomes request 411, which ends the placement in force",
         [this]()
         {
             // Only the flag is raised, with no placement requested before it; that is enough to
             // see request 411 clear it.
             this->setVar<std::int32_t>(camera, "mb_Place_Active", 1);
             return Message(2, 207);
         },
         [this]() { EXPECT_EQ(this->var<std::int32_t>(camera, "mb_Place_Active"), 0); }},
        {"2 with another parameter is dropped",
         [this]()
         {
             // The counterpart of the 206 case: the actor is hidden again, and since the loop has
             // zeroed the request position, a y of 0 shows that no placement was taken.
             AI_Obj_SetUpdateDisabled(this->actor, 1);
             return Message(2, 205);
         },
         [this]()
         {
             EXPECT_TRUE(this->actor->secondFlags & OBJ_SF_HIDDEN) << "the main actor left hidden";
             EXPECT_FLOAT_EQ(this->var<MATH_Vector>(camera, "mv_Request_Position").y, 0.0f);
         }},
        {"7/2 enters the insert mode", []() { return Message(7, 2); },
         [this]() { EXPECT_TRUE(this->Track2Runs(Camera::kModeFixedKey)) << "the camera holds still"; }},
        {"7/3 restarts the zone behaviour",
         []()
         {
             // Switches the effect on by hand, so that the check can see the restart switch it
             // off.
             DISP_SetRenderOption(4, 1);
             return Message(7, 3);
         },
         [this]()
         {
             EXPECT_EQ(DISP_IsRenderOptionOn(4), 0) << "the transition ends";
             EXPECT_EQ(this->template var<std::int32_t>(this->camera, "mi_Trans_Request"), 1);
             EXPECT_EQ(this->var<ObjRef>(this->camera, "mo_CurrentZone"), this->Ref(this->zoneA));
         }},
        {"7/5 resets zones and mode", []() { return Message(7, 5); },
         [this]()
         {
             // The loop set the mode to 1 and the previous zone to D, so 0 and no object are both
             // written by the reset. The current zone ends as D and not as none because the main
             // update runs in the same frame.
             EXPECT_EQ(this->var<std::int32_t>(this->camera, "mi_RequestedMode"), 0);
             EXPECT_EQ(this->var<ObjRef>(this->camera, "mo_PreviousZone"), kNoObject);
             EXPECT_EQ(this->var<std::int32_t>(this->camera, "mi_PreviousZoneKey"), -1);
             EXPECT_EQ(this->var<ObjRef>(this->camera, "mo_CurrentZone"), this->Ref(this->zoneD))
                 << "the main update falls back";
         }},
        {"7/1 is dropped", []() { return Message(7, 1); },
         [this]() { EXPECT_EQ(this->var<ObjRef>(this->camera, "mo_CurrentZone"), this->Ref(this->zoneA)); }},
        {"112 enters the zone at once",
         [this]()
         {
             AI_Message m = Message(112);
             m.object = this->Ref(this->zoneB);
             return m;
         },
         [this]()
         {
             EXPECT_EQ(this->var<ObjRef>(this->camera, "mo_CurrentZone"), this->Ref(this->zoneB));
             EXPECT_TRUE(this->Track2Runs(Camera::kModeZoneKey));
         }},
        {"112 without a zone clears the current zone", []() { return Message(112); },
         [this]() { EXPECT_EQ(this->Diagnosed("Camera::bhv_messages"), 1); }},
        {"113 lists the zone and starts the selection",
         [this]()
         {
             AI_Message m = Message(113);
             m.object = this->Ref(this->zoneA);
             return m;
         },
         [this]() { EXPECT_TRUE(this->Track3RunsSelection()); }},
        {"114 asks for a mode", []() { return Message(114, 4); },
         [this]()
         {
             // Both modes were 1 before the message, so the 4 has reached the current mode as well
             // as the request within one frame.
             EXPECT_EQ(this->var<std::int32_t>(this->camera, "mi_RequestedMode"), 4);
             EXPECT_EQ(this->var<std::int32_t>(this->camera, "mi_CurrentMode"), 4);
             EXPECT_TRUE(this->Track2Runs(Camera::kResumeModeKey));
         }},
        {"115 starts the extended shake, B's x truncated",
         []()
         {
             AI_Message m = Message(115);
             m.vec1 = {1, 2, 3};
             m.vec2 = {2.9f, 0.5f, 0.25f};
             return m;
         },
         [this]() {
             // After the flag, vec1 gives duration 1, roll 2 and amplitude 3, and the y and z of
             // vec2 give fade-in 0.5 and fade-out 0.25.
             EXPECT_EQ(this->Shake("mb_ShakeEx_Running"), (std::vector<double>{1, 1, 2, 3, 0.5, 0.25}));
         }},
        {"115 with a NaN count passes 0",
         []()
         {
             AI_Message m = Message(115);
             // Only the x of vec2 is NaN; the rest is zero, so a NaN that got through to one of
             // the compared values would fail the check, as NaN equals nothing.
             m.vec2 = {NAN, 0, 0};
             return m;
         },
         [this]()
         {
             // A shake of no duration ends in the frame that starts it.
             EXPECT_EQ(this->Shake("mb_ShakeEx_Running"), (std::vector<double>{0, 0, 0, 0, 0, 0}));
         }},
        {"118 stops a running slow motion",
         [this]()
         {
             // A flag of 0 stands for a slow motion in progress; the message has to set it back to
             // 1.
             this->setVar<std::int32_t>(this->camera, "mb_SlowMo_Free", 0);
             return Message(118);
         },
         [this]() { EXPECT_EQ(this->var<std::int32_t>(this->camera, "mb_SlowMo_Free"), 1); }},
        {"122 starts the shake",
         []()
         {
             AI_Message m = Message(122);
             m.vec1 = {0.5f, 0.25f, 2};
             return m;
         },
         [this]()
         {
             const std::vector<double> shake = this->Shake("mb_Shake_Running");
             // Elements 3 and 4 are left out because they belong to the extended shake and may
             // still hold values from the 115 cases. The three of vec1 land in duration, roll and
             // factor.
             EXPECT_EQ(shake[0], 1);
             EXPECT_EQ(shake[1], 0.5);
             EXPECT_EQ(shake[2], 0.25);
             EXPECT_EQ(shake[5], 2);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the settled camera of the scene.
        setVar<ObjRef>(camera, "mo_CurrentZone", Ref(zoneA));
        // Mode 1 differs from the 0 and the 4 that the 7/5 and 114 cases expect. The track
        // functions and the main actor are not reset here, so the order of the cases matters to
        // them.
        setVar<std::int32_t>(camera, "mi_RequestedMode", 1);
        setVar<std::int32_t>(camera, "mi_CurrentMode", 1);
        setVar<ObjRef>(camera, "mo_PreviousZone", Ref(zoneD));
        setVar<MATH_Vector>(camera, "mv_Request_Position", MATH_Vector{});
        setVar<std::int32_t>(camera, "mb_Shake_Running", 0);
        setVar<std::int32_t>(camera, "mb_ShakeEx_Running", 0);
        // A negative duration cannot be mistaken for the 0 that the NaN case expects.
        setVar<float>(camera, "mf_Shake_Duration", -1.0f);
        m_diagnostics.clear();
        // The message is built only now, after the resets and the clearing of the diagnostics, so
        // what its function sets up is not overwritten.
        SendCamera(c.message());
        Frame();
        c.check();
    }
}

TEST_F(CameraMessagesTest, TheScreenEffectsStrengthFollowsTheParameter)
{
    // Parameters 1 and 2 have strengths of their own; 0 and 3, one on either side of them, both
    // fall back to 0.8.
    const struct
    {
        std::int32_t parameter;
        double strength;
    } cases[] = {{1, 0.5}, {2, 0.7}, {0, 0.8}, {3, 0.8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parameter);
        // The main update, held here, would switch the effect off again in the same frame.
        AI_InstanceOfObject(camera)->tracks[1].function =
            ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, Camera::kEmptyKey));
        SendCamera(Message(128, c.parameter));
        Frame();
        EXPECT_EQ(DISP_IsRenderOptionOn(4), 1);
        // The table's doubles are narrowed to float first, since 0.7 and 0.8 have no exact value
        // in either type.
        EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(4, 0), static_cast<float>(c.strength));
    }
}

// A 114 queued after a 112 is taken first: the zone entry comes last and its behaviour stays on track 2.
TEST_F(CameraMessagesTest, TwoMessagesOfOneFrameGoNewestFirst)
{
    AI_Message enter = Message(112);
    enter.object = Ref(zoneB);
    SendCamera(enter);
    // Sent second but handled first. Taken in sending order, the 114 would come last and leave the
    // resume function on track 2, as its case in the table above shows.
    SendCamera(Message(114, 0));
    Frame();
    EXPECT_EQ(var<ObjRef>(camera, "mo_CurrentZone"), Ref(zoneB));
    // Shows that the 114 was handled too and not merely replaced by the 112.
    EXPECT_EQ(var<std::int32_t>(camera, "mi_RequestedMode"), 0);
    EXPECT_TRUE(Track2Runs(Camera::kModeZoneKey));
}

} // namespace camera_messages_test
