// The final fight's phase 3, the kills that the pursuit also hands a caught player to: the grab or the far
// kill told to the player, the camera's inserts along the action, the rewind blocked once, and the player
// carried in the far kill.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_targettests.h"

namespace scripts::Morvek
{
namespace
{
// Number of the last camera insert reached along the action, so that each is requested once per
// kill: Enter sets 0, the close kill goes up to 1 and the far kill up to 3.
constexpr auto mi_KillCamera_Step = V<std::int32_t>("mi_KillCamera_Step");
// Latch set by BlockRewind and cleared by Enter; without it the hold would be raised again on each
// frame past its ratio.
constexpr auto mb_Kill_RewindBlocked = V<std::int32_t>("mb_Kill_RewindBlocked");
constexpr auto kKillDialogCooldown = V<float>("mf_Dialog_Cooldown");
constexpr auto kKillSightTurnHold = V<float>("mf_Sight_TurnHold");
constexpr auto kKillSightTurnRate = V<float>("mf_Sight_TurnRate");
constexpr auto kKillNavSight = V<MATH_Vector>("mv_Nav_Sight");
constexpr Var<std::int32_t> kBodyExtended[] = {
    V<std::int32_t>("mb_TentOnBody_Extended_01"), V<std::int32_t>("mb_TentOnBody_Extended_02"),
    V<std::int32_t>("mb_TentOnBody_Extended_03"), V<std::int32_t>("mb_TentOnBody_Extended_04")};
constexpr Var<ObjRef> kBodyTentacles[] = {mo_TentaculeOnBody_Ref_01, mo_TentaculeOnBody_Ref_02,
                                          mo_TentaculeOnBody_Ref_03, mo_TentaculeOnBody_Ref_04};
// Added to the Morvek's position when the player is placed beside it. With the Morvek at the exact
// origin the player still lands at x 0.00001, not on the zero point that fn_Kill_CarryPlayer reads
// as parked.
constexpr MATH_Vector kNudge{0.00001f, 0.0f, 0.0f};
constexpr MATH_Vector kKillStill{};
// Flag joined to the kill's id in the message to the player: 181 is sent as 0x1000B5.
constexpr std::int32_t kKillRequest = 0x100000;
// Last state of a kill; nothing in FightKill leaves it.
constexpr std::int32_t kKillDone = 100;
constexpr float kRewindHold = 7.0f;

// The values are used as indexes into the anchors array of RequestInsert, so the order here and
// the order there must change together.
enum class Anchor
{
    Pelvis,
    Spine,
    MainActor,
    None,
};
// One row of the table below. The offset is used only with an anchor; f1 and f2 are passed on to
// the camera unchanged.
struct Insert
{
    std::int32_t id;
    MATH_Vector offset;
    Anchor anchor;
    float f1;
    float f2;
};
// The camera's inserts of the kills: an offset in the Morvek's frame and the object the camera follows.
constexpr Insert kInserts[] = {
    {91, {-0.08176f, -4.99468f, 0.21554f}, Anchor::Pelvis, 1.6f, 0.0f},
    {92, {-0.81288f, -3.73111f, 2.14386f}, Anchor::Pelvis, 1.6f, 0.3f},
    {93, {-1.02534f, -2.96642f, 0.73421f}, Anchor::Spine, 1.6f, -0.175f},
    {94, {-2.65782f, -6.11585f, 0.60008f}, Anchor::MainActor, 1.6f, 0.0f},
    {95, {-0.13823f, -9.80362f, 0.26729f}, Anchor::Pelvis, 1.6f, 0.0f},
    {96, {-1.32575f, -3.51156f, 1.98031f}, Anchor::Spine, 1.6f, -0.262f},
    {97, {}, Anchor::None, -1.0f, -1.0f},
};

// Looks the id up in kInserts and sends that row to the camera; an id that is not in the table
// does nothing.
void RequestInsert(ObjRef actor, const AI_Instance* self, OBJ_GameObject* object, std::int32_t id)
{
    for (const Insert& insert : kInserts)
    {
        if (insert.id != id)
        {
            continue;
        }
        const ObjRef anchors[] = {Get(self, mo_Bone_Pelvis), Get(self, mo_Bone_Spine), kMainActor, kNoObject};
        MATH_Vector at{};
        // The offset is turned into world axes and added to the Morvek's position, not to the
        // anchor's. A row without an anchor, such as 97, sends a zero position and no object.
        if (insert.anchor != Anchor::None)
        {
            MATH_Vector world{};
            AI_Obj_DirToWorld(object, &insert.offset, &world);
            at = COL_Add(Get(self, mv_Nav_Position), world);
        }
        std::int32_t accepted = 0;
        fni_Camera_RequestInsert(actor, &accepted, id, at, anchors[static_cast<int>(insert.anchor)], insert.f1,
                                 insert.f2);
        // A refusal is only reported. FightKill advances its step either way, so a refused insert
        // is not asked for again.
        if (accepted == 0)
        {
            Diag_Hook("Morvek::bhv_FinalFight: the camera refused its insert");
        }
    }
}

void Taunt(ObjRef actor, AI_Instance* self)
{
    // The cooldown must have come down to 5 or less. Setting it to 7 makes the next frames of the
    // same window fail this test, so a caller may ask on every frame and still get one taunt.
    if (Get(self, kKillDialogCooldown) <= 5.0f)
    {
        fn_Dialog_Taunt(actor, 0);
        Set(self, kKillDialogCooldown, 7.0f);
    }
}

void BlockRewind(AI_Instance* self)
{
    static KeyCache<1> keys({KeySpec{type::Object, VCR_Manager::kObjectKey}});
    keys.Refresh();
    VCR_Manager::fn_RaiseRewindHold(keys[0], kRewindHold);
    Set(self, mb_Kill_RewindBlocked, 1);
}

// The kill's start: the Morvek stops, its body tentacles stay out of the update lists, and the action of
// the kill by mode and state.
void Enter(ObjRef actor, AI_Instance* self, OBJ_GameObject* object, std::int32_t state)
{
    Set(self, kKillSightTurnHold, 0.0f);
    Set(self, kKillSightTurnRate, 0.0f);
    AI_Dyn_SetGravity(object, &kKillStill);
    AI_Dyn_SetSpeed(object, &kKillStill);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    Set(self, mi_KillCamera_Step, 0);
    Set(self, mb_Kill_RewindBlocked, 0);
    for (Var<std::int32_t> extended : kBodyExtended)
    {
        // The extended flags are cleared together with the camera step and the rewind latch, so
        // nothing of an earlier attack carries over into this kill.
        Set(self, extended, 0);
    }
    for (Var<ObjRef> tentacle : kBodyTentacles)
    {
        if (OBJ_GameObject* t = ObjectOf(Get(self, tentacle)))
        {
            AI_Obj_SetUpdateDisabled(t, 1);
        }
    }
    const bool finalBoss = InFinalBossMode(self);
    // The close kill is state 92 in final boss mode and state 36 otherwise; the other start states
    // taken by FightKill count as the far kill.
    const bool close = finalBoss ? state == 92 : state == 36;
    // In final boss mode only 92 and 95 start an action. States 36 and 39 leave here with the
    // resets above done and mi_State unchanged.
    if (finalBoss && state != 92 && state != 95)
    {
        return;
    }
    fn_Action_Change(actor, finalBoss ? (close ? 108 : 109) : (close ? 19 : 20), -1, 1, 1);
    if (!close)
    {
        // Only the far kill uses the body tentacles to attack; each one that still resolves to an
        // object is switched on by the call that fits the mode.
        for (Var<ObjRef> tentacle : kBodyTentacles)
        {
            if (const ObjRef t = Get(self, tentacle); ObjectOf(t))
            {
                finalBoss ? Morvek_Tentacule::fn_ToggleBossFightFarKillAttack(t, 1)
                          : Morvek_Tentacule::fn_ToggleFarKillAttack(t, 1);
            }
        }
    }
    Set(self, mi_State, close ? 93 : 96);
}

// The player is told of the kill; a pursuer first turns towards the node it heads for.
void TellPlayer(ObjRef actor, AI_Instance* self, OBJ_GameObject* object, std::int32_t kill)
{
    if (InPursuitMode(self))
    {
        MATH_Vector to = COL_Sub(PositionOf(Get(self, V<ObjRef>("mo_Node_Next"))), PositionOf(actor));
        // The height is dropped so that the turn stays level and the up vector can remain the z
        // axis.
        to.z = 0.0f;
        const float length = COL_Length(to);
        // With the node straight above or below, the flat length is 0; the old sight is then kept
        // instead of dividing by zero.
        if (length > 0.0f)
        {
            to = COL_Mul(to, 1.0f / length);
            AI_Obj_SetSightAndUp(object, to, {0.0f, 0.0f, 1.0f});
            // The stored sight must be set before the request is built, because vec2 below is read
            // from it.
            Set(self, kKillNavSight, to);
        }
    }
    AI_Message request{};
    request.sender = actor;
    request.object = Get(self, mo_Target);
    request.id = kill | kKillRequest;
    request.vec1 = COL_Add(Get(self, mv_Nav_Position), kNudge);
    request.vec2 = Get(self, kKillNavSight);
    // The answer is not read: the kill runs on along its action whatever the player replies.
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, Get(self, mo_Target), &request);
}

// Both kills end here: the row without an anchor goes to the camera, the look-at is switched off
// and FightKill stays in its last state.
void Finish(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    RequestInsert(actor, self, object, 97);
    Set(self, mb_LookAt_Enabled, 0);
    Set(self, mi_State, kKillDone);
}
} // namespace

void fni_Camera_RequestInsert(ObjRef actor, std::int32_t* out, std::int32_t id, const MATH_Vector& position,
                              ObjRef object, float f1, float f2)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (!frame.instance())
    {
        return;
    }
    AI_Message request{};
    request.sender = RefOf(frame.object());
    request.object = object;
    request.vec1 = position;
    // Without an object vec2 stays zero from the initialisation, as there is no position to read.
    if (object != kNoObject)
    {
        request.vec2 = PositionOf(object);
    }
    request.f1 = f1;
    request.f2 = f2;
    request.id = id;
    AI_Message answer{};
    // The answer starts out as the unhandled id, so an id that is still the same after the call
    // means the camera did not take the request, and out stays 0.
    answer.id = Camera::kUnhandledAnswer;
    Camera::fnm_ProcessRequest(Keys()[kCamera], &answer, &request);
    *out = answer.id != Camera::kUnhandledAnswer ? 1 : 0;
}

// Called on each frame of the far kill. Up to ratio 0.09 the player is parked at the world's
// origin, and from then on it is put beside the Morvek. The position itself records which half is
// done, so each move happens once.
void fn_Kill_CarryPlayer(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    OBJ_GameObject* player = AI_Glob_GetObject(0);
    if (!self || !player)
    {
        return;
    }
    const MATH_Vector at = PositionOf(RefOf(player));
    // Exactly zero on all three axes means parked; there is no separate flag.
    const bool parked = at.x == 0.0f && at.y == 0.0f && at.z == 0.0f;
    if (ActionRatio(object) < 0.09f)
    {
        if (!parked)
        {
            // The entry disabled here is enabled again when the player is brought back, so the two
            // calls must keep the same arguments.
            AI_Mdf_SetDisabled(object, 41, -1, 1);
            AI_Obj_SetPosition(player, kKillStill);
            // The collision zone's matrix is moved by its own call, here and on the way back, so
            // that it goes with the object.
            AI_Col_SetZoneMatrixPosition(player, kKillStill);
            AI_Vcr_MarkObject(player);
        }
        return;
    }
    if (parked)
    {
        AI_Mdf_SetDisabled(object, 41, -1, 0);
        const MATH_Vector beside = COL_Add(Get(self, mv_Nav_Position), kNudge);
        AI_Obj_SetPosition(player, beside);
        AI_Col_SetZoneMatrixPosition(player, beside);
        AI_Vcr_MarkObject(player);
    }
}

// Runs one frame of a kill. A start state goes through Enter, which leads to 93 for the close kill
// or 96 for the far one; each of these tells the player and the camera once, then 94 or 99 follows
// the action's ratio until it ends and Finish sets the last state.
void FightKill(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    std::int32_t state = Get(self, mi_State);
    if (state == 36 || state == 39 || state == 92 || state == 95)
    {
        Enter(actor, self, object, state);
        // Enter may have moved mi_State to 93 or 96; reading it again lets the switch begin the
        // kill in the same frame.
        state = Get(self, mi_State);
    }
    // Read after Enter, since that may have changed the action.
    const float ratio = ActionRatio(object);
    const bool ended = AI_Act_IsActionEnded(object) != 0;
    const std::int32_t step = Get(self, mi_KillCamera_Step);
    switch (state)
    {
    case 93:
        TellPlayer(actor, self, object, 181);
        RequestInsert(actor, self, object, 91);
        Set(self, mi_State, 94);
        break;
    case 94:
        // The window spans several frames; the cooldown in Taunt keeps it to one line.
        if (ratio >= 0.1f && ratio <= 0.15f)
        {
            Taunt(actor, self);
        }
        if (ratio > 0.51f && Get(self, mb_Kill_RewindBlocked) == 0)
        {
            BlockRewind(self);
        }
        if (ratio > 0.63f && step < 1)
        {
            RequestInsert(actor, self, object, 92);
            Set(self, mi_KillCamera_Step, 1);
        }
        if (ended)
        {
            Finish(actor, self, object);
        }
        break;
    case 96:
        TellPlayer(actor, self, object, 180);
        RequestInsert(actor, self, object, 93);
        Set(self, mi_State, 99);
        break;
    case 99:
        if (ended)
        {
            Finish(actor, self, object);
            break;
        }
        // Comes after the check for the end, so the player is no longer moved on the frame that
        // finishes the kill.
        fn_Kill_CarryPlayer(actor);
        // One branch runs per frame, earliest ratio first, so a jump in the ratio skips nothing.
        // At 0.6 with step 0, four frames in a row ask for insert 94, then 95, block the rewind,
        // and ask for 96.
        if (ratio > 0.09f && step < 1)
        {
            RequestInsert(actor, self, object, 94);
            Taunt(actor, self);
            Set(self, mi_KillCamera_Step, 1);
        }
        else if (ratio > 0.26f && step < 2)
        {
            RequestInsert(actor, self, object, 95);
            Set(self, mi_KillCamera_Step, 2);
        }
        else if (ratio > 0.54f && Get(self, mb_Kill_RewindBlocked) == 0)
        {
            BlockRewind(self);
        }
        else if (ratio > 0.59f && step < 3)
        {
            RequestInsert(actor, self, object, 96);
            Set(self, mi_KillCamera_Step, 3);
        }
        break;
    case kKillDone:
        // Repeated on each frame for as long as the state stays here.
        Talvan::fn_SetSavedWord(Get(self, mo_Target), 0);
        break;
    default:
        break;
    }
}

} // namespace scripts::Morvek
