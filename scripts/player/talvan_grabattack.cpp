/*
 * Carries the player from a jump at a grab point through a finishing attack and back into the
 * fight. Starting the attack stores its kind and quarter, prepares the motion, lays two free zones
 * and only then switches to the behaviour. On entry the camera and the combat manager are told and
 * the zone masks changed. The frame procedure then follows the motion until its action ends,
 * starts the finishing attack, and enters the fight when that one ends too. The steps share
 * nothing but the player's instance variables, so the start has to run before the frames mean
 * anything.
 */
#include "scripts/player/talvan_grabattack.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan_fightvars.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto kGrabattackGrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");
constexpr auto mai_GrabAttackActions = RunOf<std::int32_t>(kVars, "mai_GrabAttackActions");
constexpr auto mai_GrabAttackActionsAlt = RunOf<std::int32_t>(kVars, "mai_GrabAttackActionsAlt");

// Indexed by the quarter, in radians: front 0, back minus a half turn, left minus a quarter turn,
// right plus a quarter turn. The range check in fn_StartGrabAttack is what keeps the index inside
// these four.
constexpr float kQuarterAngles[] = {0.0f, -3.141593f, -1.570796f, 1.570796f};
constexpr std::int32_t kAlternateKind = 2;
constexpr std::int32_t kHoldEdges = 0x2000020;
constexpr std::int32_t kGrabattackSlot = 0;
constexpr std::int32_t kGrabState = 31;
constexpr std::int32_t kGrabbing = 3001;
constexpr std::int32_t kFinishing = 3002;
constexpr std::int32_t kLeapZone = 8;
constexpr std::int32_t kHoldZone = 9;
constexpr std::uint32_t kGrabattackFallingFlag = 0x40000000;
constexpr std::int32_t kCameraGrabStart = 30;
constexpr std::int32_t kManagerGrabStart = 0x100136;

enum GrabattackKey
{
    kGrabattackGrabAttack,
    kGrabattackEnterHook,
    kGrabattackLeaveHook,
    kGrabattackFreeZones,
    kGrabattackCamera,
    kGrabattackManager,
};

// The entries stand in the order of GrabattackKey, which indexes them: kGrabattackCamera is 4, so
// the fifth entry must be the camera's. Adding or moving a key means changing both lists and the
// size together.
KeyCache<6>& GrabattackKeys()
{
    static KeyCache<6> cache({{type::Function, 0x3D00094E},
                              {type::Function, 0x3D00094F},
                              {type::Function, 0x3D000950},
                              {type::Object, Enemies_FightManager::kObjectKey},
                              {type::Object, Camera::kObjectKey},
                              {type::Object, Combat_Manager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// The finishing attack and the fight entry after it, by the grab's situation.
struct Finish
{
    std::int32_t attack;
    std::int32_t attackKind;
    std::int32_t fightAction;
    std::int32_t fightIndex;
};

// The alternate kind is tested first, so kind 2 gives 638 and 639 even with a second weapon in
// hand. The attack and the fight entry come from one row so that the second matches the first.
Finish FinishOf(const AI_Instance* instance)
{
    if (Get(instance, mi_GrabAttackKind) == kAlternateKind)
    {
        return {638, 73, 639, 74};
    }
    // Both the flag and a real object are needed; the flag with no object falls through to the 644
    // row.
    if (Get(instance, mb_HasSecondWeapon) && Get(instance, mo_SecondWeapon) != kNoObject)
    {
        return {645, 73, 647, 74};
    }
    return {644, 75, 646, 76};
}
} // namespace

void fn_StartGrabAttack(ObjRef actor, std::int32_t kind, std::int32_t quarter, ObjRef target, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    // Refused before the first variable is set, so a bad quarter leaves the player's state and
    // behaviour as they were.
    if (quarter < 0 || quarter > 3)
    {
        Diag_Hook(" Talvan : i_Quarter not valid for Grab", {static_cast<float>(quarter)});
        return;
    }
    Set(instance, mi_GrabAttackKind, kind);
    Set(instance, mf_GrabQuarterAngle, kQuarterAngles[quarter]);
    Set(instance, kGrabattackGrabQuarter, quarter);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    AI_Dyn_SetFlags(player, 0, kGrabattackFallingFlag);

    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    MATH_Vector grab{};
    AI_Col_QuerySphere(player, kGrabattackSlot, point, 0.5f);
    // The search covers a radius of 0.5 about the requested point, but the nearest hit is judged
    // from the player's position. A negative index means no edge was found, and the target's
    // position is used instead.
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kGrabattackSlot, position, 1, kHoldEdges);
    if (hit >= 0)
    {
        AI_Col_GetQueryHitClosestTo(kGrabattackSlot, hit, position, &grab);
    }
    else if (OBJ_GameObject* object = ObjectOf(target))
    {
        AI_Obj_GetPosition(object, &grab);
    }
    grab.z = position.z;
    fn_PrepareAnimMotion(actor, position, sight, grab, {});

    const MATH_Vector toGrab = COL_Sub(Get(instance, mv_ClimbFrameTarget), Get(instance, mv_GrabHoldPos));
    // The direction is flattened while the length keeps any height difference, then is stretched:
    // a distance of 4 gives (4 + 2) * 0.75 = 4.5. The first zone runs from the start position
    // along this vector.
    const MATH_Vector along = COL_Mul(FlatUnit(toGrab), (COL_Length(toGrab) + 2.0f) * 0.75f);
    const ObjRef zones = GrabattackKeys()[kGrabattackFreeZones];
    // The zone number 8 is what bhv_GrabAttack_OnLeave looks up to clear this zone, so the two
    // files must agree on it.
    Enemies_FightManager::fn_FreeZone_Insert(zones, actor, kNoObject, 2, kLeapZone, position, 1.5f, along, 0, 4.0f,
                                             0.0f);
    Enemies_FightManager::fn_FreeZone_Insert(zones, actor, kNoObject, 1, kHoldZone, Get(instance, mv_ClimbFrameTarget),
                                             0.7f, {0.0f, 1.0f, 0.0f}, 0, -1.0f, 0.0f);
    fn_SetAction(actor,
                 GetAt(instance, kind == kAlternateKind ? mai_GrabAttackActionsAlt : mai_GrabAttackActions, quarter));
    // The sub-state has to be 3001 by the behaviour's first run, since bhv_GrabAttack advances
    // nothing on a value other than 3001 or 3002.
    fn_SetState(actor, kGrabState);
    fn_SetPlayerState(actor, kGrabbing);
    fn_SwitchBehaviour(actor, GrabattackKeys().Function(kGrabattackGrabAttack));
}

// Either notice is skipped when its object can't be found, and neither reply is used, so the
// attack goes on whatever they answer.
int bhv_GrabAttack_OnEnter()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommPosition, 5);
    AI_Message request{};
    AI_Message answer{};
    request.sender = ADDR32_FromPtr(player);
    request.id = kCameraGrabStart;
    if (OBJ_GameObject* camera = GrabattackKeys().Object(kGrabattackCamera))
    {
        Camera::fnm_ProcessRequest(RefOf(camera), &answer, &request);
    }
    if (const ObjRef manager = GrabattackKeys()[kGrabattackManager])
    {
        AI_Message told{};
        told.sender = ADDR32_FromPtr(player);
        told.id = kManagerGrabStart;
        // Emptied so that the camera's reply is not handed on to the combat manager as its own.
        answer = {};
        Combat_Manager::fnm_ActorComm(&answer, manager, &told);
    }
    // The same bits as in bhv_GrabAttack_OnLeave, 32 and 19, with the two arguments swapped there;
    // a bit changed here must be changed there too.
    AI_Col_ChangeZoneMaskB(player, 32, 0);
    AI_Col_ChangeZoneMaskA(player, 0, 19);
    AI_Dyn_SetFlags(player, 0, kGrabattackFallingFlag);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    fn_ClearTarget(actor);
    return kGoOn;
}

// A two-step machine on the sub-state. It returns kGoOn on all paths, even when it starts the next
// action, and leaves the behaviour only through the fight entry.
int bhv_GrabAttack()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    ListenToTrackChange(player, GrabattackKeys().Function(kGrabattackEnterHook),
                        GrabattackKeys().Function(kGrabattackLeaveHook));
    const Finish finish = FinishOf(instance);
    const std::int32_t step = Get(instance, mi_SubState);
    if (step == kGrabbing)
    {
        // Runs before the end test, so the frame on which the action ends still gets its motion
        // step.
        fn_AnimMotionStep(actor, 17, Get(instance, mv_ClimbFrameTarget), Get(instance, mv_GrabHoldPos),
                          Get(instance, mv_ClimbFrameSight), Get(instance, mf_GrabQuarterAngle), 0.7f, {});
        if (AI_Act_IsActionEnded(player))
        {
            // Moving to 3002 first makes the next run wait for the finishing attack's end rather
            // than start the attack again.
            fn_SetPlayerState(actor, kFinishing);
            fn_StartAttackFromTable(actor, finish.attack, finish.attackKind);
        }
    }
    else if (step == kFinishing && AI_Act_IsActionEnded(player))
    {
        // The hits and the turn target of the finished attack are dropped before the fight is
        // entered, so the next action does not start with them.
        fn_ClearWeaponHitList(actor);
        Set(instance, mv_TurnTarget, MATH_Vector{});
        fn_EnterFightWithAction(actor, finish.fightAction, 1, finish.fightIndex);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
