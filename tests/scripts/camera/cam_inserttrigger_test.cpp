// The insert trigger: which messages trigger it, how an on and an off message meet, a zone insert by cut
// from the on message to the finish, the end blend's threshold, the start delay, the cinematic target's
// styles, and the uses left that a reload keeps.
#include "scripts/camera/cam_inserttrigger.h"

#include "engine/ai/airun.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cam_inserttrigger_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace cam_inserttrigger_test
{
namespace T = scripts::Cam_InsertTrigger;
constexpr std::uint32_t kTriggerKey = 0x5C0012A2;
constexpr std::uint32_t kCinematicKey = 0x5C0012A3;
constexpr std::uint32_t kCinematicTriggerKey = 0x5C0012A4;
constexpr std::int32_t kOn = 500;
constexpr std::int32_t kOff = 501;

class InsertTriggerTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(
            kAtA, {},
            {{.key = kTriggerKey,
              .model = &T::kModel,
              .overrides = {{"mi_UsesLeft", 1},
                            {"mo_Target", kZoneBKey},
                            {"mi_OnMessage", kOn},
                            {"mi_OffMessage", kOff},
                            {"mi_OwnerKey", kTriggerKey},
                            {"mi_IOValue", 0xFFFFFFFFu}},
              .messageQueue = true},
             {.key = kCinematicKey, .model = &Cinematic::kModel},
             {.key = kCinematicTriggerKey,
              .model = &T::kModel,
              .overrides = {
                  {"mi_UsesLeft", 1}, {"mo_Target", kCinematicKey}, {"mi_Flags", 2}, {"mi_IOValue", 0xFFFFFFFFu}}}});
        Frames(10);
        trigger = Placed(kTriggerKey);
        self = AI_InstanceOfObject(trigger);
        cam = AI_InstanceOfObject(camera);
    }
    void TearDown() override { CameraScene::TearDown(); }
    void Tell(std::int32_t id)
    {
        AI_Message message{};
        message.id = id;
        message.sender = Ref(actor);
        AI_Msg_Send(trigger, &message);
    }
    std::int32_t State() const { return Get(self, T::mi_State); }

    OBJ_GameObject* trigger = nullptr;
    AI_Instance* self = nullptr;
    AI_Instance* cam = nullptr;
};

// Message 2 matches by its parameter (integer B 1 asks for an end at once), 213 by its parameter and a
// float at least the threshold, any other by its id.
TEST_F(InsertTriggerTest, WhichMessagesMatch)
{
    Set(self, T::mf_MinTriggerValue, 0.5f);
    const struct
    {
        std::int32_t id, parameter, b;
        float value;
        std::int32_t wanted;
        bool matches, atOnce;
    } cases[] = {
        {2, 77, 1, 0.0f, 77, true, true},     {2, 77, 0, 0.0f, 77, true, false},    {2, 76, 1, 0.0f, 77, false, false},
        {213, 77, 0, 0.5f, 77, true, false},  {213, 77, 0, 0.4f, 77, false, false}, {500, 0, 0, 0.0f, 500, true, false},
        {501, 0, 0, 0.0f, 500, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.parameter << " value " << c.value);
        Set(self, T::mb_EndAtOnce, 0);
        Set(self, T::mo_LastTriggerer, kNoObject);
        AI_Message message{};
        message.id = c.id;
        message.i1 = c.parameter;
        message.i2 = c.b;
        message.f1 = c.value;
        message.sender = Ref(actor);
        std::int32_t out = -1;
        T::fnb_MatchMessage(Ref(trigger), &out, message, c.wanted);
        EXPECT_EQ(out, c.matches ? 1 : 0);
        EXPECT_EQ(Get(self, T::mo_LastTriggerer), c.matches ? Ref(actor) : kNoObject);
        EXPECT_EQ(Get(self, T::mb_EndAtOnce), c.atOnce ? 1 : 0);
    }
}

// Starting, an off flag cancels the start whatever the on flag; ending, an on flag cancels the end.
TEST_F(InsertTriggerTest, AnOffMessageCancelsAStartAndAnOnMessageAnEnd)
{
    const struct
    {
        std::int32_t starting, on, off, taken, onAfter, offAfter;
    } cases[] = {
        {1, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
        {0, 0, 1, 1, 0, 1}, {0, 1, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.starting << c.on << c.off);
        Set(self, T::mb_TriggerOn, c.on);
        Set(self, T::mb_TriggerOff, c.off);
        std::int32_t taken = -1;
        T::fnb_TakeTrigger(Ref(trigger), &taken, c.starting);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(Get(self, T::mb_TriggerOn), c.onAfter);
        EXPECT_EQ(Get(self, T::mb_TriggerOff), c.offAfter);
    }
}

// The on message starts a zone insert by cut: the camera plays it and holds still; the off message ends
// it by a cut and the trigger is spent.
TEST_F(InsertTriggerTest, AZoneInsertByCutRunsFromItsOnMessageToItsFinish)
{
    ASSERT_EQ(State(), 0);
    Tell(kOn);
    Frames(2);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 1);
    EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), Ref(trigger));
    EXPECT_EQ(Get(cam, Camera::mo_OverrideObject), Ref(zoneB));
    Tell(kOff);
    Frames(2);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Get(self, T::mi_UsesLeft), 0);
    EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 0);
    EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), kNoObject);
    Frames(2);
    Tell(kOn);
    Frames(3);
    EXPECT_EQ(State(), 0) << "a spent trigger no longer fires";
}

// A trigger removed while its insert plays ends the insert on its way out: the camera names it no more
// and no longer holds an insert.
TEST_F(InsertTriggerTest, ATriggerRemovedMidInsertGivesTheCameraBack)
{
    Tell(kOn);
    Frames(2);
    ASSERT_EQ(Get(cam, Camera::mo_InsertTrigger), Ref(trigger));
    // What a removal raises, then the object switched off.
    AI_RaiseEvent(trigger, 6);
    AI_Obj_Destroy(trigger);
    Frames(3);
    EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), kNoObject);
    EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 0);
}

// The on and the off message of one frame cancel the start: the trigger keeps its use.
TEST_F(InsertTriggerTest, OnAndOffTogetherStartNothing)
{
    Tell(kOn);
    Tell(kOff);
    Frames(3);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Get(self, T::mi_UsesLeft), 1);
    EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 0);
}

// An end blend of 0.001 ends at once; 0.002 goes through state 3 first.
TEST_F(InsertTriggerTest, TheEndBlendsThresholdDecidesTheCutEnd)
{
    for (const auto& [blend, through] : {std::pair{0.001f, false}, {0.002f, true}})
    {
        SCOPED_TRACE(blend);
        Set(self, T::mi_UsesLeft, 1);
        Set(self, T::mf_EndBlendTime, blend);
        Tell(kOn);
        Frames(2);
        ASSERT_EQ(State(), 1);
        Tell(kOff);
        Frame();
        EXPECT_EQ(State(), through ? 3 : 0);
        Frames(3);
        EXPECT_EQ(State(), 0);
        EXPECT_EQ(Get(self, T::mi_UsesLeft), 0);
        Frames(2);
    }
}

// A start delay holds the insert back from the on message for its seconds.
TEST_F(InsertTriggerTest, AStartDelayHoldsTheInsertBack)
{
    Set(self, T::mf_StartDelay, 0.5f);
    Tell(kOn);
    Frames(10);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Get(self, T::mi_StartDelayPhase), 1);
    Frames(30);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Get(self, T::mi_StartDelayPhase), 0);
}

// A cinematic target takes the fade styles and no pre-delay at init; flag 2 gives up the start fade.
TEST_F(InsertTriggerTest, ACinematicTargetTakesItsStylesAtInit)
{
    AI_Instance* other = AI_InstanceOfObject(Placed(kCinematicTriggerKey));
    EXPECT_EQ(Get(other, T::mi_StartStyle), 0) << "flag 2: no start fade";
    EXPECT_EQ(Get(other, T::mi_EndStyle), 2);
    EXPECT_EQ(Get(other, T::mf_EndBlendTime), 0.0f);
}

// The uses left go into the record under the owner key; a reload of a spent trigger keeps it spent.
TEST_F(InsertTriggerTest, TheUsesLeftSurviveAReload)
{
    AI_CurObject = AI_CallObject = trigger;
    AI_CurInstance = AI_CallInstance = self;
    Set(self, T::mi_UsesLeft, 0);
    T::fn_SaveRecord(Ref(trigger));
    Set(self, T::mi_UsesLeft, 3);
    T::fn_LoadRecord(Ref(trigger));
    EXPECT_EQ(Get(self, T::mi_UsesLeft), 0);
}

} // namespace cam_inserttrigger_test
