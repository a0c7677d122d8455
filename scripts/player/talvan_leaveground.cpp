// The entry every jump, drop and release goes through: the ground variables reset, the camera told of the
// air, the leaving position recorded and track 2 handed to the take-off or the fall; and the shorter entry
// straight into a fall behaviour.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Moves the player from any footing into the air state. The full entry tells the camera, resets
// the ground variables, optionally records where he left from, then picks the take-off or the fall
// behaviour and last of all starts the action or attack. The short entry sets only the fall time,
// camera, action and states before it switches behaviour. Both reach the camera through the same
// helper, and the fall start time they write is the shared mark of when a fall began.
constexpr std::uint32_t kLeavegroundCameraObjectKey = 0xCC000403;
constexpr std::int32_t kAirMessage = 50;
constexpr std::int32_t kLeavegroundRollAction = 27;
constexpr std::uint32_t kLeavegroundAirDynamicsFlag = 0x40000000;

// The slots are read by bare number, so their order matters: 0 ground move, 1 take-off, 2 air, 3
// the camera object.
KeyCache<4>& LeavegroundKeys()
{
    static KeyCache<4> cache({{type::Function, kGroundMoveKey},
                              {type::Function, kJumpTakeOffKey},
                              {type::Function, kAirKey},
                              {type::Object, kLeavegroundCameraObjectKey}});
    cache.Refresh();
    return cache;
}

} // namespace

// Without notify the camera gets no message and the mode is 2. With it, message 50 is sent if the
// camera exists, and the mode becomes 3 when either flag is set, otherwise 1; a missing camera
// skips the message but not the mode.
void fn_SetCameraAirMode(ObjRef actor, std::int32_t notify)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mi_CommAction, 2);
    if (!notify)
    {
        Set(instance, mi_CameraMode, 2);
        return;
    }
    AI_Message request{};
    AI_Message answer{};
    request.id = kAirMessage;
    request.sender = ADDR32_FromPtr(frame.object());
    if (OBJ_GameObject* camera = LeavegroundKeys().Object(3))
    {
        Camera::fnm_ProcessRequest(RefOf(camera), &answer, &request);
    }
    const bool flagged = Get(instance, mb_HangTargetSet) != 0 || Get(instance, mb_CameraFlagB) != 0;
    Set(instance, mi_CameraMode, flagged ? 3 : 1);
}

void fn_LeaveGround(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump, std::int32_t transition,
                    std::int32_t transitionFlags, std::int32_t blend, std::int32_t options, std::int32_t notifyCamera,
                    std::int32_t attackKind)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    fn_SetCameraAirMode(actor, notifyCamera);
    SetupZde(actor, 0);
    AI_Col_ChangeZoneMaskA(player, 19, 0);
    AI_Col_ChangeZoneMaskB(player, 0, 32);
    Set(instance, mb_WallReach, 0);
    // Bit 0 of options keeps the earlier take-off record; otherwise bit 1 becomes mb_TakeOffFlag.
    // So 0 records with the flag off, 2 records with it on, and 1 or 3 leaves position, height and
    // flag as they were.
    if ((options & 1) == 0)
    {
        MATH_Vector position{};
        AI_Obj_GetPosition(player, &position);
        Set(instance, mv_TakeOffPos, position);
        Set(instance, mf_TakeOffHeight, position.z);
        Set(instance, mb_TakeOffFlag, (options >> 1) & 1);
    }
    Set(instance, mb_ScreamDone, 0);
    Set(instance, mb_JumpHasTarget, jump);
    Set(instance, mi_StillFrames, 0);
    fn_SetState(actor, state::Air);
    KeyCache<4>& keys = LeavegroundKeys();
    if (takeOff)
    {
        const MATH_Vector zero{};
        // Three cases for the turn in the air. From ground move with no turn target, one is made
        // here; from ground move with a target already set, that target stays; from any other
        // behaviour it is zeroed. The test reads the track's current function, so it has to come
        // before the switch to the take-off.
        if (AI_Flow_IsTrackFunction(kBehaviourTrack, keys.Function(0)) && IsZero(Get(instance, mv_TurnTarget)))
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(player, &sight);
            Set(instance, mv_TurnStart, sight);
            MATH_Vector z{0.0f, 0.0f, 1.0f};
            MATH_Vector turned{};
            // The sight is turned about the vertical by the negated stick angle, so a stick angle
            // of 0 keeps the direction he already faces.
            AI_Vec_RotateAroundAxis(&sight, &z, -Get(instance, mf_StickAngle), &turned);
            Set(instance, mv_TurnTarget, turned);
            float now = 0.0f;
            fn_GetRealTime(actor, &now);
            Set(instance, mf_TurnStartTime, now);
            MATH_Vector found{};
            fn_vScanForNearbyAutoOrientObject(actor, &found, turned, 3.0f, 8.0f, 0.52359f, 0x800230);
            // An object found by the scan takes precedence over the stick direction; a zero result
            // leaves the stick's choice in place.
            if (!IsZero(found))
            {
                Set(instance, mv_TurnTarget, found);
            }
        }
        else if (!AI_Flow_IsTrackFunction(kBehaviourTrack, keys.Function(0)))
        {
            Set(instance, mv_TurnTarget, zero);
        }
        fn_SetPlayerState(actor, substate::TakeOffAndFall.first);
        fn_SwitchBehaviour(actor, keys.Function(1));
    }
    else
    {
        // A plain drop has no take-off phase, so its fall time starts now, and he is detached from
        // whatever carries him before the air behaviour takes over.
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_FallStartTime, now);
        AI_Obj_DetachFromFather(player);
        AI_Dyn_SetFlags(player, 0, kLeavegroundAirDynamicsFlag);
        fn_SetPlayerState(actor, substate::TakeOffAndFall.first + 1);
        fn_SwitchBehaviour(actor, keys.Function(2));
    }
    // A roll that is already playing is not replaced, though the states and behaviour above have
    // changed. An attack kind of 0 or more starts an attack with its looked-up damage, so 0 counts
    // as an attack. The lunge landing, for example, passes action 631 and kind 66.
    if (action != kNoAction && Get(instance, mi_CurrentAction) != kLeavegroundRollAction)
    {
        if (attackKind >= 0)
        {
            float base = 0.0f;
            fn_GetDamageValue(actor, &base, attackKind);
            fn_StartAttack(actor, action, 0, 0, attackKind, base, transition, blend);
        }
        else if (transition == kNoAction)
        {
            fn_SetAction(actor, action);
        }
        else
        {
            fn_SetActionWithParams(actor, action, transition, transitionFlags, blend);
        }
    }
    // Checked after the action has been started, so that a transition it has just begun is seen
    // too.
    if (AI_Act_IsInTransition(player))
    {
        SetAt(instance, maf_JumpParams, 0, 0.1f);
    }
}

void fn_LeaveGroundNoAttack(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                            std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                            std::int32_t options, std::int32_t notifyCamera)
{
    // The -1 fails the attackKind >= 0 test, so the action is played as a plain one.
    fn_LeaveGround(actor, action, takeOff, jump, transition, transitionFlags, blend, options, notifyCamera, -1);
}

// Leaves the take-off record, turn target, zone masks and jump flag untouched, so values from an
// earlier leap survive. The camera is always notified, and the sub-state is the last of the
// take-off and fall range, not the one fn_LeaveGround uses for a drop.
void fn_EnterFall(ObjRef actor, std::int32_t action, AI_Function* behaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_FallStartTime, now);
    fn_SetCameraAirMode(actor, 1);
    if (action != kNoAction)
    {
        fn_SetAction(actor, action);
    }
    fn_SetState(actor, state::Air);
    fn_SetPlayerState(actor, substate::TakeOffAndFall.last);
    fn_SwitchBehaviour(actor, behaviour);
}

void fn_EnterFallWithAction(ObjRef actor, std::int32_t action)
{
    fn_EnterFall(actor, action, LeavegroundKeys().Function(2));
}

} // namespace scripts::Talvan
