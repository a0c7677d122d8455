// The camera's manual control: the request each start or end hands the transition behaviour in each
// sub-mode and zone, the player's acting that ends a free look, the free-look and re-centre tests, and
// the groups the free camera sorts the requests into.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_manual_test
{
// A value none of the expected requests uses. Prepare writes it first, so finding it afterwards
// means that no request was made.
constexpr std::int32_t kNoRequest = -7;

// A model under the key the free camera looks for in global slot 1.
constexpr VarRow kSlotOneVars[] = {{"unused", type::Int, 0}};
// The smallest model that serves: one int in a 4-byte block, with no tracks or events, so an
// object of it has no behaviour of its own.
constexpr ModelDescription kSlotOneModel = {
    .name = "SlotOne",
    .key = 0x1301916D,
    .variablesKey = 0x5C00C001,
    .blockSize = 4,
    .vars = kSlotOneVars,
    .keys = {},
    .data = {.tracks = {}, .events = {}},
};
// These keys name the placed objects, for Placed(), and are separate from the keys of their
// models.
constexpr std::uint32_t kSlotOneKey = 0x5C00C010;
constexpr std::uint32_t kPlayerKey = 0x5C00C011;

// The button that the replaced shell hooks report as pressed or held. They are globals because the
// hooks are plain function pointers, whose lambdas cannot capture the fixture. -1 matches no
// button.
std::int32_t g_pressed = -1;
std::int32_t g_held = -1;

// Tests the manual-control procedures one call at a time: Prepare puts the camera in a known
// state, the test calls a procedure, and Requested or Ask reads the outcome.
class CameraManualTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {},
                        {{.key = kSlotOneKey, .model = &kSlotOneModel}, {.key = kPlayerKey, .model = &Talvan::kModel}});
        self = AI_InstanceOfObject(camera);
        // The globals outlive a test, so a button left by the previous one has to be released
        // here.
        g_pressed = -1;
        g_held = -1;
        // The current hooks are copied and only the two button queries replaced, so the others
        // stay as the scene set them.
        AI_ShellHooks hooks = AI_GetShellHooks();
        hooks.isButtonPressed = +[](int, int button) { return button == g_pressed ? 1 : 0; };
        hooks.isButtonDown = +[](int, int button) { return button == g_held ? 1 : 0; };
        AI_SetShellHooks(hooks);
    }
    void TearDown() override { CameraScene::TearDown(); }
    // The camera in the sub-mode with zone A current as a zone of the type (none for type 0), no request
    // pending and track 2 stopped.
    void Prepare(std::int32_t subMode, std::int32_t zoneType)
    {
        Set(self, Camera::mi_SubMode, subMode);
        // Type 0 removes the current zone from the camera; zone A still gets the type, but nothing
        // points the camera to it.
        Set(self, Camera::mo_CurrentZone, zoneType == 0 ? kNoObject : Ref(zoneA));
        Set(AI_InstanceOfObject(zoneA), Cam_Zone::mi_ZoneType, zoneType);
        Set(self, Camera::mi_Trans_Request, kNoRequest);
        Set(self, Camera::mb_Trans_RequestPending, 0);
        // Starts away from 0 so that a test can see it being cleared.
        Set(self, Camera::mf_AltIdleTime, 3.0f);
        // AI_Flow_StopTrack names only a track, so this Procedure makes the camera the object
        // whose track is stopped. Track 2 must be idle here, or Requested could mistake an old
        // transition for a new one.
        Procedure frame(Ref(camera));
        AI_Flow_StopTrack(2);
    }
    // The player's block as the main actor, his behaviours stopped: standing, facing +x, free to look around.
    OBJ_GameObject* Player()
    {
        OBJ_GameObject* player = Placed(kPlayerKey);
        {
            // The inner block limits how long the player is the current object; the calls after it
            // name their object themselves.
            Procedure frame(Ref(player));
            for (int track = 0; track < 5; ++track)
            {
                AI_Flow_StopTrack(track);
            }
        }
        // The main actor is set in two places, global slot 0 and the camera's own variable, so
        // that both point to the same player.
        AI_Glob_SetObject(player, 0);
        Set(self, Camera::mo_MainActor, Ref(player));
        setVar<std::int32_t>(player, "mb_InputOn", 1);
        // State 3 with the input on lets him look around; the free-look test changes this to 4 to
        // forbid it.
        setVar<std::int32_t>(player, "mi_State", 3);
        // Facing +x keeps his sight apart from the camera's, which the hand-over tests turn to +y.
        AI_Obj_SetSight(player, MATH_Vector{1.0f, 0.0f, 0.0f});
        return player;
    }
    MATH_Vector SightOf(OBJ_GameObject* object)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(object, &sight);
        return sight;
    }
    // The request handed over (kNoRequest when none), checking that a request starts the transition.
    std::int32_t Requested()
    {
        const std::int32_t request = Get(self, Camera::mi_Trans_Request);
        const bool pending = Get(self, Camera::mb_Trans_RequestPending) != 0;
        // The pending flag, the request number and the transition running on track 2 have to
        // agree, so a request that is only half made fails here in whichever test asks.
        EXPECT_EQ(pending, request != kNoRequest);
        EXPECT_EQ(Track2Runs(Camera::kModeTransitionKey), pending);
        return request;
    }
    std::int32_t Ask(void (*question)(ObjRef, std::int32_t*))
    {
        // The questions answer 0 or 1, so -1 shows one that wrote no answer.
        std::int32_t answer = -1;
        question(Ref(camera), &answer);
        return answer;
    }

    AI_Instance* self = nullptr;
};

// The same action asks for different transitions: entering the free look gives 20 from sub-mode 0
// but 4 from sub-mode 2. Leaving it gives 31 in a zone of type 2 and 3 in one of type 4, and a
// re-centre made during the free look also gives 3.
TEST_F(CameraManualTest, EachRequestDependsOnTheSubModeAndTheZone)
{
    struct Case
    {
        const char* what;
        void (*procedure)(ObjRef);
        std::int32_t subMode, zoneType;
        std::int32_t request, subModeAfter;
    };
    const Case cases[] = {
        {"free look from the zone", Camera::fn_FreeLook_RequestEnter, 0, 4, 20, 1},
        {"free look from the linked camera", Camera::fn_FreeLook_RequestEnter, 2, 4, 4, 1},
        {"no free look while held", Camera::fn_FreeLook_RequestEnter, 3, 4, kNoRequest, 3},
        {"leave free look in a fixed zone", Camera::fn_FreeLook_RequestExit, 1, 2, 31, 0},
        {"leave free look elsewhere", Camera::fn_FreeLook_RequestExit, 1, 4, 3, 0},
        {"nothing to leave", Camera::fn_FreeLook_RequestExit, 0, 2, kNoRequest, 0},
        {"re-centre", Camera::fn_Recentre_Request, 0, 4, 16, 0},
        {"re-centre from the linked camera", Camera::fn_Recentre_Request, 2, 4, 102, 0},
        {"re-centre leaves free look", Camera::fn_Recentre_Request, 1, 4, 3, 0},
        {"no re-centre while held", Camera::fn_Recentre_Request, 3, 4, kNoRequest, 3},
        {"leave the linked camera into a fixed zone", Camera::fn_LeaveAlternate, 2, 2, 13, 0},
        {"leave the linked camera", Camera::fn_LeaveAlternate, 2, 4, 22, 0},
        {"leave the linked camera without a zone", Camera::fn_LeaveAlternate, 2, 0, 22, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Run for each row because the procedures change the sub-mode and leave a request behind.
        Prepare(c.subMode, c.zoneType);
        c.procedure(Ref(camera));
        EXPECT_EQ(Requested(), c.request);
        EXPECT_EQ(Get(self, Camera::mi_SubMode), c.subModeAfter);
        // Leaving the linked camera clears its idle time.
        if (c.subMode == 2 && c.subModeAfter == 0)
        {
            // Prepare set 3, so 0 can only come from the procedure.
            EXPECT_EQ(Get(self, Camera::mf_AltIdleTime), 0.0f);
        }
    }
}

TEST_F(CameraManualTest, AFreeLookStartsFromTheCameraWithItsAnglesCleared)
{
    Prepare(0, 4);
    // Leftovers of an earlier look, which must not carry over into the new one.
    Set(self, Camera::mf_FreeLook_Yaw, 0.4f);
    Set(self, Camera::mf_FreeLook_Pitch, -0.2f);
    Set(self, Camera::mv_FreeLook_Offset, MATH_Vector{1.0f, 2.0f, 3.0f});
    Set(self, Camera::mf_FreeLook_Level, 2.0f);
    // Read before the request, to compare with the placement point it stores.
    MATH_Vector position{};
    AI_Obj_GetPosition(camera, &position);
    Camera::fn_FreeLook_RequestEnter(Ref(camera));
    EXPECT_EQ(Get(self, Camera::mf_FreeLook_Yaw), 0.0f);
    EXPECT_EQ(Get(self, Camera::mf_FreeLook_Pitch), 0.0f);
    EXPECT_EQ(Get(self, Camera::mv_FreeLook_Offset).z, 0.0f);
    EXPECT_EQ(Get(self, Camera::mf_FreeLook_Level), 0.0f);
    EXPECT_EQ(Get(self, Camera::mv_PlacementPoint).x, position.x);
    EXPECT_EQ(Get(self, Camera::mv_PlacementPoint).y, position.y);
}

// Leaving the free look hands the player the camera's sight and keeps the actor's sight it then has;
// outside the free look nothing is handed over.
TEST_F(CameraManualTest, LeavingTheFreeLookHandsThePlayerTheCamerasSight)
{
    OBJ_GameObject* player = Player();
    AI_Obj_SetSight(camera, MATH_Vector{0.0f, 1.0f, 0.0f});
    // The sub-modes outside the free look come first, while the player still faces +x, so a wrong
    // hand-over in one of them would show in his sight after the loop.
    for (const std::int32_t subMode : {0, 2, 3})
    {
        Prepare(subMode, 4);
        Camera::fn_LeaveFreeLook(Ref(camera));
        EXPECT_EQ(Get(self, Camera::mi_SubMode), subMode);
    }
    EXPECT_NEAR(SightOf(player).x, 1.0f, 1e-5f) << "nothing handed over";
    EXPECT_EQ(Get(self, Camera::mb_FreeLook_RestoreActor), 0);

    Prepare(1, 4);
    Camera::fn_LeaveFreeLook(Ref(camera));
    EXPECT_NEAR(SightOf(player).y, 1.0f, 1e-5f) << "the player turned to the camera's sight";
    // The stored sight is +y and not +x, so it was read after the player had been turned.
    EXPECT_NEAR(Get(self, Camera::mv_MainActorSight).y, 1.0f, 1e-5f) << "the actor's sight after it took the camera's";
    EXPECT_EQ(Get(self, Camera::mb_FreeLook_RestoreActor), 1);
    EXPECT_EQ(Get(self, Camera::mi_SubMode), 0);
    // fn_LeaveFreeLook only ends the look and restores the sight; asking for a transition is left
    // to procedures such as fn_FreeLook_RequestExit.
    EXPECT_EQ(Requested(), kNoRequest) << "leaving is not a request";
}

// The linked zone must be a camera zone for a request and for the alternate sub-mode, which the forced
// waypoint keeps out.
TEST_F(CameraManualTest, TheLinkedZoneIsRequestedFromTheZoneOrTheFreeLook)
{
    struct Case
    {
        std::int32_t subMode;
        OBJ_GameObject* linked;
        // The request depends on where the camera comes from: 5 from sub-mode 0 and 21 from the
        // free look. In sub-mode 2 it is already there, so nothing is requested.
        std::int32_t request;
        bool entered;
    };
    // The actor stands for a linked object that is not a camera zone, and nullptr for no link;
    // both leave the sub-mode and the alternate zone alone.
    const Case cases[] = {
        {0, zoneC, 5, true},           {1, zoneC, 21, true},          {2, zoneC, kNoRequest, true},
        {3, zoneC, kNoRequest, false}, {0, actor, kNoRequest, false}, {0, nullptr, kNoRequest, false},
    };
    OBJ_GameObject* player = Player();
    AI_Obj_SetSight(camera, MATH_Vector{0.0f, 1.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.subMode);
        // The free-look row turns the player, so his sight is put back before each row.
        AI_Obj_SetSight(player, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(AI_InstanceOfObject(zoneA), Cam_Zone::mo_AlternateCamera, c.linked ? Ref(c.linked) : kNoObject);
        // Cleared before the call, so zone C can only come from it. That holds for the row that
        // starts in sub-mode 2 too: it makes no request but still records the zone.
        Set(self, Camera::mo_CurrentAltZone, kNoObject);
        Prepare(c.subMode, 4);
        Camera::fn_LookAtLinkedZone(Ref(camera));
        EXPECT_EQ(Requested(), c.request);
        EXPECT_EQ(Get(self, Camera::mi_SubMode) == Camera::kSubAlternate, c.entered);
        EXPECT_EQ(Get(self, Camera::mo_CurrentAltZone), c.entered ? Ref(zoneC) : kNoObject);
        EXPECT_EQ(SightOf(player).y > 0.5f, c.subMode == 1)
            << "the free look ends, handing the player the camera's sight";
    }
}

TEST_F(CameraManualTest, ThePlayerActsWithTheMovementStickOrAnActionButton)
{
    struct Case
    {
        const char* what;
        std::int32_t moveX, moveY;
        // The limit is strict: 1.01 counts as acting and exactly 1 does not.
        float level;
        // Which query counts depends on the button: 0 counts when pressed but not when only held,
        // while 5 counts when held. Buttons 4 and 7 are reported by both queries and still do not
        // count.
        std::int32_t pressed, held;
        std::int32_t active;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0.0f, -1, -1, 0},
        {"moving sideways", 1, 0, 0.0f, -1, -1, 1},
        {"moving forward", 0, 1, 0.0f, -1, -1, 1},
        {"a level above 1", 0, 0, 1.01f, -1, -1, 1},
        {"a level of 1", 0, 0, 1.0f, -1, -1, 0},
        {"button 0 pressed", 0, 0, 0.0f, 0, -1, 1},
        {"button 3 pressed", 0, 0, 0.0f, 3, -1, 1},
        {"button 0 only held", 0, 0, 0.0f, -1, 0, 0},
        {"button 5 held", 0, 0, 0.0f, -1, 5, 1},
        {"button 4 pressed", 0, 0, 0.0f, 4, 4, 0},
        {"the free-look button", 0, 0, 0.0f, 7, 7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(self, Camera::mb_MoveStickXActive, c.moveX);
        Set(self, Camera::mb_MoveStickYActive, c.moveY);
        Set(self, Camera::mf_FreeLook_Level, c.level);
        g_pressed = c.pressed;
        g_held = c.held;
        EXPECT_EQ(Ask(Camera::fnb_Input_IsManualActive), c.active);
    }
}

TEST_F(CameraManualTest, AFreeLookNeedsTheZoneThePlayerAndAStillStick)
{
    struct Case
    {
        const char* what;
        // The refused rows each change one condition of the first, so a failure points to that
        // condition. The last row shows that sub-mode 2 does not block a free look, while sub-mode
        // 1 does.
        std::int32_t noManualLook, canLook, moveX, subMode;
        std::int32_t allowed;
    };
    const Case cases[] = {
        {"allowed", 0, 1, 0, 0, 1},
        {"the zone forbids it", 1, 1, 0, 0, 0},
        {"the player cannot look around", 0, 0, 0, 0, 0},
        {"the player moves", 0, 1, 1, 0, 0},
        {"already looking", 0, 1, 0, 1, 0},
        {"from the linked camera", 0, 1, 0, 2, 1},
    };
    OBJ_GameObject* player = Player();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Prepare comes first because it sets zone A as the current zone, whose mb_NoManualLook is
        // written next.
        Prepare(c.subMode, 4);
        Set(AI_InstanceOfObject(zoneA), Cam_Zone::mb_NoManualLook, c.noManualLook);
        setVar<std::int32_t>(player, "mi_State", c.canLook ? 3 : 4); // in the air he cannot look around
        Set(self, Camera::mb_MoveStickXActive, c.moveX);
        EXPECT_EQ(Ask(Camera::fnb_FreeLook_IsAllowed), c.allowed);
    }
}

TEST_F(CameraManualTest, ARecentreNeedsAManualZoneAndNoFocus)
{
    struct Case
    {
        std::int32_t allowManual;
        bool focus;
        std::int32_t allowed;
    };
    for (const Case& c : {Case{1, false, 1}, Case{1, true, 0}, Case{0, false, 0}})
    {
        // Folds the two inputs into one number: 10 is allowed without a focus, 11 is allowed with
        // one, and 0 is neither.
        SCOPED_TRACE(c.allowManual * 10 + c.focus);
        Prepare(0, 4);
        Set(AI_InstanceOfObject(zoneA), Cam_Zone::mb_AllowManual, c.allowManual);
        // The actor serves as the focus; having one is enough to refuse the re-centre.
        Set(self, Camera::mo_Focus_Object, c.focus ? Ref(actor) : kNoObject);
        EXPECT_EQ(Ask(Camera::fnb_Recentre_IsAllowed), c.allowed);
    }
}

TEST_F(CameraManualTest, EachRequestBelongsToItsPlacementGroups)
{
    const struct
    {
        std::int32_t request;
        // The groups overlap: 4, 13, 22 and 102 are in both A and C, 21 is in A and B, 5 is in A
        // alone, and 3 and 31 are in B alone. 16 and 1 belong to none.
        std::int32_t a, b, c;
    } cases[] = {
        {3, 0, 1, 0},  {4, 1, 0, 1},  {5, 1, 0, 0},  {13, 1, 0, 1},  {16, 0, 0, 0},
        {21, 1, 1, 0}, {22, 1, 0, 1}, {31, 0, 1, 0}, {102, 1, 0, 1}, {1, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        // The request number is all that changes between rows, so the answers have to follow from
        // it.
        Set(self, Camera::mi_Trans_Request, c.request);
        EXPECT_EQ(Ask(Camera::fnb_IsPlacementKindGroupA), c.a);
        EXPECT_EQ(Ask(Camera::fnb_IsPlacementKindGroupB), c.b);
        EXPECT_EQ(Ask(Camera::fnb_IsPlacementKindGroupC), c.c);
    }
}

// Focus state 4 is reached only by a fight target's focus: another kind there is reported, still true.
TEST_F(CameraManualTest, TheFocusBMModeNeedsAFocusInState4)
{
    const struct
    {
        bool focus;
        std::int32_t state, kind;
        // The kind matters only once there is a focus in state 4. Kind 1 is then reported once,
        // but the same kind in state 2, or without a focus, is not.
        std::int32_t answer, reported;
    } cases[] = {{true, 4, 3, 1, 0}, {true, 4, 1, 1, 1}, {true, 2, 1, 0, 0}, {false, 4, 1, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state * 10 + c.kind);
        // The count is taken before the call and subtracted after it, so reports from earlier rows
        // are not counted again.
        const int before = Diagnosed("Inconsistency in BM Mode");
        Set(self, Camera::mo_Focus_Object, c.focus ? Ref(actor) : kNoObject);
        Set(self, Camera::mi_Focus_State, c.state);
        Set(self, Camera::mi_Focus_Kind, c.kind);
        EXPECT_EQ(Ask(Camera::fnb_IsFocusBMMode), c.answer);
        EXPECT_EQ(Diagnosed("Inconsistency in BM Mode") - before, c.reported);
    }
}
// Tries the slot empty, then with an object of another model, then with the expected one; only the
// last is handed back.
TEST_F(CameraManualTest, GlobalSlot1CountsOnlyWithItsModel)
{
    ObjRef found = kNoObject;
    AI_Glob_ClearObject(1);
    Camera::fno_GetGlobalSlot1Object(Ref(camera), &found);
    EXPECT_EQ(found, kNoObject);
    AI_Glob_SetObject(actor, 1);
    Camera::fno_GetGlobalSlot1Object(Ref(camera), &found);
    EXPECT_EQ(found, kNoObject);
    AI_Glob_SetObject(Placed(kSlotOneKey), 1);
    Camera::fno_GetGlobalSlot1Object(Ref(camera), &found);
    EXPECT_EQ(found, Ref(Placed(kSlotOneKey)));
    // The slot belongs to the engine's globals and not to the camera, so the test empties it when
    // done.
    AI_Glob_ClearObject(1);
}

} // namespace camera_manual_test
