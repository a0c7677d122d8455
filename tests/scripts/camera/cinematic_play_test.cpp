// A cinematic played in a camera scene: started by its message, the camera attached and the actors taken
// over, played out or skipped, stopped, or removed while it plays; and its saved record read back.
#include "scripts/camera/cinematic.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/camera/cam_inserttrigger_vars.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/cinematic_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace cinematic_play_test
{
namespace C = scripts::Cinematic;
constexpr std::uint32_t kCinematicKey = 0x5C0013A0;
constexpr std::uint32_t kActorKeys[2] = {0x5C0013A1, 0x5C0013A2};
constexpr std::uint32_t kEndKeys[2] = {0x5C0013A3, 0x5C0013A4};
constexpr std::uint32_t kTriggerKey = 0x5C0013A5;
constexpr std::int32_t kOn = 500;
constexpr std::int32_t kOff = 501;
// The player's head object, which a player made of parts keeps out of every cinematic.
constexpr std::uint32_t kHeadKey = 0x330005EC;
constexpr std::uint32_t kHairKey = 0x130033FD;
constexpr std::int32_t kBroadcast = 7;

// One position track of three keys a second apart that stops on its last (the hold flag): 2 s of play.
tvm_tools::EveListDesc TwoSeconds()
{
    tvm_tools::EveTrackDesc track;
    track.flags = tvm_tools::kEveNoTarget | EVE_TF_HOLD;
    for (const float x : {0.0f, 1.0f, 2.0f})
    {
        tvm_tools::EveEventDesc key;
        key.duration = x < 2.0f ? 60 : 0;
        key.flags = 0x0080;
        key.payload = tvm_tools::EvePayload::Key;
        key.key.format = 0x0001;
        key.key.vectors = {{x, 0.0f, 1.0f}};
        track.events.push_back(key);
    }
    tvm_tools::EveListDesc list;
    list.tracks = {track};
    return list;
}

class CinematicPlayTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(
            kAtA, {},
            {{.key = Global::kObjectKey, .model = &Global::kModel},
             {.key = kCinematicKey,
              .model = &C::kModel,
              .overrides = {{"mi_PlayMode", 3}, {"mi_OwnerKey", kCinematicKey}, {"mi_IOValue", 0xFFFFFFFFu}},
              .at = {3.0f, 0.0f, 1.0f},
              .messageQueue = true,
              .tracks = TwoSeconds()},
             {.key = kActorKeys[0], .model = &scene_models::kReceiver, .at = {1, 1, 0}, .messageQueue = true},
             {.key = kActorKeys[1], .model = &scene_models::kReceiver, .at = {1, 2, 0}, .messageQueue = true},
             {.key = kTriggerKey,
              .model = &Cam_InsertTrigger::kModel,
              .overrides = {{"mi_UsesLeft", 1},
                            {"mo_Target", kCinematicKey},
                            {"mi_OnMessage", kOn},
                            {"mi_OffMessage", kOff},
                            {"mi_OwnerKey", kTriggerKey},
                            {"mi_IOValue", 0xFFFFFFFFu}},
              .messageQueue = true},
             {.key = kHeadKey, .model = &scene_models::kReceiver, .messageQueue = true},
             {.key = kHairKey},
             {.key = kEndKeys[0], .at = {-2.0f, 6.0f, 0.0f}},
             {.key = kEndKeys[1], .at = {2.0f, 6.0f, 0.0f}}});
        Frames(10);
        cinematic = Placed(kCinematicKey);
        self = AI_InstanceOfObject(cinematic);
        global = AI_InstanceOfObject(Placed(Global::kObjectKey));
        for (int i = 0; i < 2; ++i)
        {
            actors[i] = Placed(kActorKeys[i]);
            ends[i] = Placed(kEndKeys[i]);
            C::fn_SetActor(Ref(cinematic), RefOf(actors[i]), i);
            SetAt(self, C::mao_EndPlace, i, RefOf(ends[i]));
            SetAt(self, C::mab_EndActive, i, 1);
            SetAt(self, C::mai_EndUpdate, i, -1);
        }
    }
    void TearDown() override { CameraScene::TearDown(); }
    // A frame of the scene with its event tracks played first, as the engine's update plays them.
    void Play(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            EVE_UpdateWorldTracks(WOR_CurrentWorld ? WOR_CurrentWorld : SceneWorld());
            Frame();
        }
    }
    void Start()
    {
        Send(cinematic, actor, 110);
        Play(2);
    }
    // Frames until the cinematic has ended, at most the seconds.
    void PlayOut(float seconds = 3.0f)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && Get(self, C::mb_Ended) == 0; ++i)
        {
            Play();
        }
    }
    std::int32_t Running() const { return Get(global, Global::mi_RunningCinematics); }
    std::int32_t ManagerMode() const { return Get(AI_InstanceOfObject(manager), CAM_Manager::mi_Mode); }
    // The broadcasts of the cinematic that the actor received, by their parameter.
    std::vector<AI_Message> Broadcasts(OBJ_GameObject* receiver, std::int32_t parameter) const
    {
        std::vector<AI_Message> found;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == receiver && r.message.id == kBroadcast && r.message.i1 == parameter &&
                r.message.sender == RefOf(cinematic))
            {
                found.push_back(r.message);
            }
        }
        return found;
    }
    bool WasSent(OBJ_GameObject* receiver, std::int32_t id, std::int32_t parameter) const
    {
        return std::any_of(Received().begin(), Received().end(),
                           [&](const ReceivedMessage& r)
                           { return r.receiver == receiver && r.message.id == id && r.message.i1 == parameter; });
    }
    static bool At(OBJ_GameObject* object, OBJ_GameObject* place)
    {
        MATH_Vector a{};
        MATH_Vector b{};
        AI_Obj_GetPosition(object, &a);
        AI_Obj_GetPosition(place, &b);
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    }

    OBJ_GameObject* cinematic = nullptr;
    AI_Instance* self = nullptr;
    AI_Instance* global = nullptr;
    OBJ_GameObject* actors[2] = {};
    OBJ_GameObject* ends[2] = {};
};

// Message 110 hands the camera to the cinematic and takes the actors over; when its tracks stop the
// actors stand at their end placements, the count is back to 0, the record says played and asked, and
// the manager is back in its zone mode.
TEST_F(CinematicPlayTest, PlayedOutItGivesTheCameraBackAndRemembersItPlayed)
{
    ASSERT_GT(AI_Eve_GetLength(cinematic), 1.9f);
    Start();
    EXPECT_EQ(ManagerMode(), Camera::kModeResume);
    EXPECT_EQ(Get(self, C::mb_CameraAttached), 1);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(camera), cinematic);
    EXPECT_EQ(Running(), 1);
    for (OBJ_GameObject* a : actors)
    {
        EXPECT_TRUE(WasSent(a, 7, 8)) << "told that a cinematic owns it";
        EXPECT_EQ(Broadcasts(a, 2).size(), 1u);
    }

    PlayOut();
    EXPECT_EQ(Get(self, C::mb_Ended), 1);
    EXPECT_EQ(Get(self, C::mb_CameraAttached), 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(camera), nullptr);
    EXPECT_EQ(Running(), 0);
    EXPECT_TRUE(At(actors[0], ends[0]));
    EXPECT_TRUE(At(actors[1], ends[1]));
    const auto ended = Broadcasts(actors[0], 3);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].vec1.x, 0.0f) << "not aborted";
    const std::int32_t record = Get(self, C::mi_RecordValue);
    EXPECT_EQ(record & 6, 6);
    Play(5);
    EXPECT_EQ(ManagerMode(), Camera::kModeZone);
    EXPECT_EQ(Get(AI_InstanceOfObject(manager), CAM_Manager::mo_Cinematic), kNoObject);
    EXPECT_EQ(AI_Time_GetTimeScale(), 1.0f);

    // The record read back as a reload reads it: the cinematic counts as ended, the actors are put at
    // their end, and a new 110 plays nothing.
    Set(self, C::mb_Ended, 0);
    Set(self, C::mi_RecordValue, 0);
    for (OBJ_GameObject* a : actors)
    {
        AI_Obj_SetPosition(a, {9.0f, 9.0f, 9.0f});
    }
    SetAt(self, C::mai_EndUpdate, 0, 1);
    AI_Instance* played = self;
    Set(played, C::mi_PlayMode, 3);
    C::fn_LoadRecord(Ref(cinematic));
    EXPECT_EQ(Get(self, C::mi_RecordValue), record);
    EXPECT_EQ(Get(self, C::mb_Skippable), 1) << "mode 3 is skippable once played";
    // Mode 3 restores the end state only with flag 0x200: the played flag alone ends modes 0 and 1.
    Set(self, C::mi_PlayMode, 1);
    C::fn_LoadRecord(Ref(cinematic));
    EXPECT_EQ(Get(self, C::mb_Ended), 1);
    EXPECT_TRUE(At(actors[0], ends[0]));
    EXPECT_TRUE(At(actors[1], ends[1]));
    std::int32_t ready = 1;
    C::fnb_IsReadyToStart(Ref(cinematic), &ready);
    EXPECT_EQ(ready, 0);
    Start();
    EXPECT_EQ(Get(self, C::mb_CameraAttached), 0);
    EXPECT_EQ(Running(), 0);
}

// Each save of an ended cinematic toggles flag 1; a save asked while attached counts it as played with
// its end to restore; without an owner key nothing is saved.
TEST_F(CinematicPlayTest, TheRecordTogglesItsFirstFlagOnEverySave)
{
    Set(self, C::mi_OwnerKey, -1);
    m_diagnostics.clear();
    C::fn_SaveRecord(Ref(cinematic), 0);
    EXPECT_EQ(Diagnosed("Scripted Path: The Owner's Key is not set. The cinematic will act as if it was the first "
                        "time"),
              1);
    EXPECT_EQ(Get(self, C::mi_RecordValue), 0);
    Set(self, C::mi_OwnerKey, static_cast<std::int32_t>(kCinematicKey));
    Set(self, C::mb_Ended, 1);
    Set(self, C::mb_Play, 1);
    C::fn_SaveRecord(Ref(cinematic), 0);
    EXPECT_EQ(Get(self, C::mi_RecordValue), 1 | 2 | 4);
    C::fn_SaveRecord(Ref(cinematic), 0);
    EXPECT_EQ(Get(self, C::mi_RecordValue), 2 | 4);
    Set(self, C::mb_Ended, 0);
    Set(self, C::mb_CameraAttached, 1);
    Set(self, C::mb_CountEndAsPlayed, 1);
    C::fn_SaveRecord(Ref(cinematic), 1);
    EXPECT_EQ(Get(self, C::mi_RecordValue), 1 | 2 | 4 | 0x200);
    C::fn_SaveRecord(Ref(cinematic), 0);
    EXPECT_EQ(Get(self, C::mi_RecordValue), 4 | 0x200) << "the restore flag stays once earned";
    Set(self, C::mb_CameraAttached, 0);
}

// Button 0 in the first half second does nothing; afterwards it sets fast-forward 6 and the time scale
// follows the time left: 6 with 2 s or more left, down towards 1 at the end.
TEST_F(CinematicPlayTest, ASkipIsTakenAfterHalfASecondAndSpeedsThePlay)
{
    C::fn_SetSkippable(Ref(cinematic), 1);
    Start();
    ASSERT_EQ(Get(self, C::mb_Skippable), 1) << "play mode 3 is mapped at init; the test sets it";
    PlayInput({InputFrame{.buttons = 1}, InputFrame{}});
    Play(2);
    EXPECT_LT(Get(self, C::mf_FastForward), 0.0f);
    Play(30);
    PlayInput({InputFrame{.buttons = 1}, InputFrame{}});
    Play(2);
    EXPECT_EQ(Get(self, C::mf_FastForward), 6.0f);
    const float left = AI_Eve_GetLength(cinematic) - AI_Eve_GetTime(cinematic);
    EXPECT_NEAR(AI_Time_GetTimeScale(), std::clamp(std::min(left * 0.5f, 1.0f) * 6.0f, 1.0f, 99.0f), 0.35f);
    PlayOut();
    EXPECT_EQ(Get(self, C::mb_Ended), 1);
    EXPECT_EQ(AI_Time_GetTimeScale(), 1.0f);
    EXPECT_LT(Get(self, C::mf_FastForward), 0.0f);
    EXPECT_EQ(Running(), 0);
}

// Message 111 stops a playing cinematic: it ends once, the manager leaves its cinematic mode, and a new
// 110 starts nothing.
TEST_F(CinematicPlayTest, AStopEndsItAndKeepsItFromStartingAgain)
{
    Start();
    ASSERT_EQ(Running(), 1);
    Send(cinematic, actor, 111);
    Play(2);
    EXPECT_EQ(Get(self, C::mb_Stopping), 1);
    EXPECT_EQ(Get(self, C::mb_Ended), 1);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(camera), nullptr);
    EXPECT_EQ(Broadcasts(actors[0], 3).size(), 1u);
    Start();
    EXPECT_EQ(Get(self, C::mb_CameraAttached), 0);
    EXPECT_EQ(Running(), 0);
    Play(5);
    EXPECT_EQ(ManagerMode(), Camera::kModeZone);
}

// The cinematic's object goes while it plays: the camera is let go and back with the manager, the count
// raised by its begin is lowered, and nothing keeps the removed object; the actors stay where they are.
TEST_F(CinematicPlayTest, RemovedWhilePlayingItLeavesNoReferenceBehind)
{
    Start();
    Play(20);
    ASSERT_EQ(AI_Obj_GetFatherOrNull(camera), cinematic);
    // What a removal raises, then the object switched off.
    AI_RaiseEvent(cinematic, 6);
    AI_Obj_Destroy(cinematic);
    Play(5);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(camera), nullptr);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(Get(AI_InstanceOfObject(manager), CAM_Manager::mo_Cinematic), kNoObject);
    EXPECT_NE(Get(AI_InstanceOfObject(camera), Camera::mo_OverrideObject), RefOf(cinematic));
    EXPECT_EQ(ManagerMode(), Camera::kModeZone);
    EXPECT_EQ(AI_Time_GetTimeScale(), 1.0f);
    EXPECT_FALSE(At(actors[0], ends[0]));
}

// Init maps play modes 2-4 to 3 and 5-7 to 6; only 1 (and what maps to 4 or 7, nothing) is skippable
// from the start.
TEST_F(CinematicPlayTest, InitMapsThePlayModes)
{
    const struct
    {
        std::int32_t mode, mapped, skippable;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 0}, {4, 3, 0}, {5, 6, 0}, {7, 6, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Set(self, C::mi_PlayMode, c.mode);
        {
            AI_ProcedureScope scope(cinematic, self);
            C::bhv_Init();
        }
        EXPECT_EQ(Get(self, C::mi_PlayMode), c.mapped);
        EXPECT_EQ(Get(self, C::mb_Skippable), c.skippable);
    }
}

// A player made of parts (his head and hair are loaded objects of their own) keeps its head out: the slot is
// reported and left alone, the others are taken.
TEST_F(CinematicPlayTest, ThePlayersHeadIsSkippedWhenItUsesParts)
{
    OBJ_GameObject* head = Placed(kHeadKey);
    C::fn_SetActor(Ref(cinematic), RefOf(head), 2);
    Start();
    EXPECT_EQ(Diagnosed("fn_SetupCinematic :: Skipping Talvan Head Gao"), 1);
    EXPECT_FALSE(WasSent(head, 7, 8));
    EXPECT_TRUE(WasSent(actors[0], 7, 8));
}

// An insert trigger whose target is the cinematic: its on message plays the cinematic through the
// insert, the cinematic's end ends the insert, and each raised the running count once and lowered it
// once; the trigger is spent and the camera holds no insert.
TEST_F(CinematicPlayTest, AnInsertTriggerPlaysItAndTheInsertEndsWithIt)
{
    OBJ_GameObject* trigger = Placed(kTriggerKey);
    AI_Instance* t = AI_InstanceOfObject(trigger);
    AI_Instance* cam = AI_InstanceOfObject(camera);
    Send(trigger, actor, kOn);
    Play(3);
    EXPECT_EQ(Get(t, Cam_InsertTrigger::mi_State), 1);
    EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), RefOf(trigger));
    EXPECT_EQ(Get(self, C::mo_Requester), RefOf(trigger));
    EXPECT_EQ(Get(self, C::mb_CameraAttached), 1);
    EXPECT_EQ(Running(), 2) << "the insert and the cinematic count one each";
    PlayOut();
    Play(3);
    EXPECT_EQ(Get(self, C::mb_Ended), 1);
    EXPECT_EQ(Get(t, Cam_InsertTrigger::mi_State), 0);
    EXPECT_EQ(Get(t, Cam_InsertTrigger::mi_UsesLeft), 0);
    EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), kNoObject);
    EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 0);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(camera), nullptr);
    Play(5);
    EXPECT_EQ(ManagerMode(), Camera::kModeZone);
}

// While fast-forwarding the time scale is the factor times half the time left (at most 1), within 1..99.
TEST_F(CinematicPlayTest, TheFastForwardScaleFollowsTheTimeLeft)
{
    Start();
    const struct
    {
        float factor, left, scale;
    } cases[] = {{40.0f, 1.0f, 20.0f}, {6.0f, 1.8f, 5.4f}, {6.0f, 0.1f, 1.0f}, {500.0f, 1.5f, 99.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.factor);
        C::fn_SetFastForward(Ref(cinematic), c.factor);
        EVE_SetAllTracksTime(AI_Eve_TrackSetOf(cinematic), AI_Eve_GetLength(cinematic) - c.left);
        Frame();
        EXPECT_NEAR(AI_Time_GetTimeScale(), c.scale, 1e-3f);
    }
    C::fn_SetFastForward(Ref(cinematic), -1.0f);
    EXPECT_EQ(AI_Time_GetTimeScale(), 1.0f);
    EXPECT_LT(Get(self, C::mf_FastForward), 0.0f);
}

// At the end a notification of delay 0.0 goes at once; any other delay posts it for later.
TEST_F(CinematicPlayTest, TheEndNotificationsGoAtOnceOrAfterTheirDelay)
{
    for (int i = 0; i < 2; ++i)
    {
        SetAt(self, C::mao_NotifyObjects, i, RefOf(actors[i]));
        SetAt(self, C::mai_NotifyIds, i, 900 + i);
        SetAt(self, C::maf_NotifyDelay, i, i == 0 ? 0.0f : 0.5f);
    }
    Start();
    PlayOut();
    ASSERT_EQ(Get(self, C::mb_Ended), 1);
    const int ended = m_frame;
    const auto frameOf = [&](OBJ_GameObject* receiver, std::int32_t id)
    {
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == receiver && r.message.id == id)
            {
                return r.frame;
            }
        }
        return -1;
    };
    Play(45);
    EXPECT_GE(frameOf(actors[0], 900), ended - 1);
    EXPECT_LE(frameOf(actors[0], 900), ended + 1);
    EXPECT_GE(frameOf(actors[1], 901), ended + 25) << "half a second later";
}

// A cinematic of mode 6 stopped and re-armed after its insert plays again on the next start.
TEST_F(CinematicPlayTest, AReArmedCinematicPlaysAgain)
{
    Set(self, C::mi_PlayMode, 6);
    Start();
    Send(cinematic, actor, 111);
    Play(2);
    ASSERT_EQ(Get(self, C::mb_Stopping), 1);
    C::fn_Rearm(Ref(cinematic));
    Play(5);
    Start();
    EXPECT_EQ(Get(self, C::mb_CameraAttached), 1);
    EXPECT_EQ(Running(), 1);
    EXPECT_EQ(Broadcasts(actors[0], 2).size(), 2u);
}

} // namespace cinematic_play_test
