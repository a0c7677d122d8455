// The enter and leave hooks (events 10 and 11) of the walling, the hang, the beam walk, the fight, the
// object hang, the push and pull, the grab and the time power's start: what each behaviour sets up as it
// starts and takes back as track 2 leaves it.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_pushrelease.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Prepares the player as a behaviour starts and cleans up as track 2 moves on to the next. An
// enter hook mostly writes variables that other actors, the camera or the hang code read, and its
// leave hook takes back what must not outlive the behaviour, including the two event listeners.
// Some leave hooks look at track 2, which by then holds the next behaviour, to decide what to
// keep. Camera news goes through HooksTellCamera as numbered requests, paired for the start and
// end of a grab and of death.
constexpr std::int32_t kHooksEnterEvent = 10;
constexpr std::int32_t kHooksLeaveEvent = 11;
constexpr std::uint32_t kStrandAirCatchKey = 0x1E00000F;
constexpr std::uint32_t kStrandCatchKey = 0x1E000128;
constexpr std::int32_t kActorWallZoneBit = 32;
constexpr std::int32_t kWallingLayerAction = 372;
constexpr std::int32_t kWallingZone = 50;
constexpr std::int32_t kHangZone = 8;
constexpr std::int32_t kHooksHangTimer = 32;
constexpr std::int32_t kBeamTimer = 3;
constexpr std::int32_t kOnObjectFlag = 0x10000000;
constexpr auto mv_WallingAux = VarOf<MATH_Vector>(kVars, "mv_WallingAux");
constexpr auto mf_TimePowerStartTime = VarOf<float>(kVars, "mf_TimePowerStartTime");
constexpr auto mb_MessagesOff = VarOf<std::int32_t>(kVars, "mb_MessagesOff");
constexpr auto kHooksGrabTarget = VarOf<std::uint32_t>(kVars, "mo_GrabTarget");
constexpr std::int32_t kHooksGrabZone = 8;
constexpr std::int32_t kReleaseInteraction = 37;
constexpr std::int32_t kGrabOverRequest = 2;
constexpr std::int32_t kGrabStartRequest = 1;
constexpr std::int32_t kDeathOverRequest = 21;
constexpr std::int32_t kDeathStartRequest = 20;
constexpr std::int32_t kGrabCommPosition = 1;
constexpr std::uint32_t kHooksFallingFlag = 0x40000000;

void StopListening(OBJ_GameObject* player)
{
    // Both listeners are ones the player holds on himself. Once they are removed, these two events
    // no longer reach the hooks, so a later behaviour does not set off the hooks of this one. A
    // null player is passed over.
    if (player)
    {
        AI_Flow_RemoveEventListener(player, player, kHooksEnterEvent);
        AI_Flow_RemoveEventListener(player, player, kHooksLeaveEvent);
    }
}

// Whether track 2 now runs the behaviour of the key.
bool Track2Runs(const AI_Instance* instance, AI_Function* behaviour)
{
    // A null behaviour counts as not running. Without that test a key that resolves to nothing
    // would match an empty track, null being equal to null.
    return behaviour && instance && instance->tracks[2].function == behaviour;
}

// The hooks' common frame: the player's procedure frame for the current object.
struct Hook
{
    Hook() : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object()) {}
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

// A request of the camera's own vocabulary, from the player, handed straight to the camera.
void HooksTellCamera(OBJ_GameObject* player, OBJ_GameObject* camera, std::int32_t id, std::int32_t parameter = 0)
{
    if (!camera)
    {
        return;
    }
    // Both messages are zeroed so that fields not filled in here reach the camera as 0. The answer
    // is dropped: callers do not learn what the camera made of the request.
    AI_Message request{};
    AI_Message answer{};
    request.sender = ADDR32_FromPtr(player);
    request.id = id;
    request.i1 = parameter;
    Camera::fnm_ProcessRequest(RefOf(camera), &answer, &request);
}

OBJ_GameObject* TheCamera()
{
    // The cache is static but refreshed before each read, so the object is looked up through its
    // key and not held from an earlier call. It may be null, which HooksTellCamera accepts.
    static KeyCache<1> keys({{type::Object, Camera::kObjectKey}});
    keys.Refresh();
    return keys.Object(0);
}
} // namespace

int bhv_Walling_OnEnter()
{
    Hook h;
    if (!h.instance)
    {
        return kGoOn;
    }
    Set(h.instance, mi_WallingKind, 0);
    Set(h.instance, mi_CommPosition, 4);
    const bool front = Get(h.instance, mb_WallingFront) != 0;
    Set(h.instance, mi_CommPositionParam, front ? 1 : 2);
    std::int32_t inHand = 0;
    fn_IsMainWeaponInHandBase(h.actor, &inHand);
    // Kind 2 needs both his back to the wall and the main weapon in hand. Facing the wall, the
    // kind stays at the 0 set above whatever he holds, and the position parameter is 1 instead of
    // 2.
    if (!front && inHand)
    {
        Set(h.instance, mi_WallingKind, 2);
    }
    Set(h.instance, mi_WallingAttackKind, 0);
    Set(h.instance, mv_WallingAux, MATH_Vector{});
    return kGoOn;
}

int bhv_Walling_OnLeave()
{
    Hook h;
    if (!h.instance)
    {
        return kGoOn;
    }
    static KeyCache<2> catches({{type::Function, kStrandAirCatchKey}, {type::Function, kStrandCatchKey}});
    catches.Refresh();
    // A catch of a strand from the wall keeps the walling button for the hang that follows.
    if (!Track2Runs(h.instance, catches.Function(0)) && !Track2Runs(h.instance, catches.Function(1)))
    {
        Set(h.instance, mb_Button5Held, 0);
    }
    AI_Col_ChangeZoneMaskB(h.player, 0, kActorWallZoneBit);
    fn_SetLayerAction(h.actor, kWallingLayerAction);
    fn_StopLayerAction(h.actor, 0);
    StopListening(h.player);
    fn_SetWeaponActivation(h.actor, -1, 0, 1);
    fn_SetObjectTrailActivation(h.actor, -1, 0);
    ClearFreeZone(kWallingZone);
    return kGoOn;
}

int bhv_Hang_OnEnter()
{
    Hook h;
    if (!h.instance)
    {
        return kGoOn;
    }
    fn_SetHandPlacementMode(h.actor, 1, 10.0f);
    Set(h.instance, mi_CommPosition, 9);
    const std::int32_t kept = Get(h.instance, mi_CommPositionParam);
    // A parameter of 1, 2 or 6 was set before the hang began and is kept; anything else is left
    // over from another position and goes back to 0, so 5 becomes 0 while 6 stays.
    if (kept != 1 && kept != 2 && kept != 6)
    {
        Set(h.instance, mi_CommPositionParam, 0);
    }
    Set(h.instance, mi_CommAction, 4);
    Set(h.instance, mi_CommActionParam, 0);
    const std::int32_t ledge = Get(h.instance, mi_LedgeKind);
    // This split is not the one of the hang families: type 32 shares its actions with 1 and 4 in
    // fn_SetupHangType but gets mode 2 here, with 2, 8 and 16.
    SetupZde(h.actor, ledge == 1 || ledge == 4 ? 1 : 2);
    fn_StartRealTimer(h.actor, kHooksHangTimer, 1.0f);
    return kGoOn;
}

// Takes back the hand placement mode and the hang's zone. The position and action values the enter
// hook wrote stay as they are, for the next behaviour to overwrite.
int bhv_Hang_OnLeave()
{
    Hook h;
    StopListening(h.player);
    fn_SetHandPlacementMode(h.actor, 0, 10.0f);
    ClearFreeZone(kHangZone);
    return kGoOn;
}

int bhv_Grab_OnLeave()
{
    Hook h;
    if (!h.instance)
    {
        return kGoOn;
    }
    static KeyCache<3> keys(
        {{type::Function, 0x057CCB4D}, {type::Function, kLandingKey}, {type::Object, Camera::kObjectKey}});
    keys.Refresh();
    // Into the fight or a landing the player keeps falling as the grab left him.
    if (Track2Runs(h.instance, keys.Function(0)) || Track2Runs(h.instance, keys.Function(1)))
    {
        AI_Dyn_SetFlags(h.player, kHooksFallingFlag, 0);
    }
    StopListening(h.player);
    // Pairs with the 1 set by bhv_Grab_OnEnter; left at 1, the flag would outlast the grab.
    Set(h.instance, mb_MessagesOff, 0);
    ClearFreeZone(kHooksGrabZone);
    const ObjRef held = Get(h.instance, kHooksGrabTarget);
    // The release is sent while the reference still names the one held, and the reference is
    // cleared after it, so a second leave sends nothing. The camera hears that the grab is over
    // whether or not anyone was held.
    if (held != kNoObject)
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, RefOf(h.player), held, kReleaseInteraction);
        Set(h.instance, kHooksGrabTarget, kNoObject);
    }
    HooksTellCamera(h.player, keys.Object(2), kGrabOverRequest);
    return kGoOn;
}

int bhv_Grab_OnEnter()
{
    Hook h;
    Set(h.instance, mb_MessagesOff, 1);
    Set(h.instance, mi_CommPosition, kGrabCommPosition);
    HooksTellCamera(h.player, TheCamera(), kGrabStartRequest);
    return kGoOn;
}

int bhv_Death_OnLeave()
{
    Hook h;
    StopListening(h.player);
    HooksTellCamera(h.player, TheCamera(), kDeathOverRequest);
    return kGoOn;
}

int bhv_Death_OnEnter()
{
    Hook h;
    fn_EndDialogLine(h.actor);
    std::int32_t fatal = 0;
    fn_IsFatalFall(h.actor, &fatal);
    // The result of the fall test travels as the request's parameter, so the camera can tell a
    // fatal fall from another death. It starts at 0, which is also the parameter of requests that
    // give none.
    HooksTellCamera(h.player, TheCamera(), kDeathStartRequest, fatal);
    return kGoOn;
}

int bhv_PushBack_OnLeave()
{
    Hook h;
    StopListening(h.player);
    return kGoOn;
}

int bhv_PushPull_OnEnter()
{
    Hook h;
    // Used is raised and held is dropped together, so the press that began the push does not count
    // again as a button still held.
    Set(h.instance, mb_Button5Used, 1);
    Set(h.instance, mb_Button5Held, 0);
    return kGoOn;
}

int bhv_DoNothing()
{
    // The strings go out as separate calls in this order; nothing of the player is read or
    // changed.
    for (const char* trace : {"Talvan::bhv_DoNothing", " 1", " 2", " 3"})
    {
        Diag_Hook(trace);
    }
    return kGoOn;
}

int bhv_State15_OnLeave()
{
    Hook h;
    StopListening(h.player);
    fn_ClearFollowUpInput(h.actor);
    return kGoOn;
}

int bhv_SheatheSecondWeapon()
{
    Hook h;
    AI_Time_StopTimer(kBeamTimer);
    fn_SheatheSecondWeapon(h.actor, 1);
    return kGoOn;
}

int bhv_Fight_OnEnter()
{
    Hook h;
    // Follow-up input is also cleared as state 15 is left, so what was pressed before the fight
    // does not start an attack in it.
    fn_ClearFollowUpInput(h.actor);
    return kGoOn;
}

int bhv_ObjectHang_OnEnter()
{
    Hook h;
    // The flag stands in the first mask here and in the second in the leave hook. The two calls
    // form a pair and have to name the same flag.
    AI_Obj_ChangeControlFlags(h.player, kOnObjectFlag, 0);
    return kGoOn;
}

int bhv_ObjectHang_OnLeave()
{
    Hook h;
    StopListening(h.player);
    AI_Obj_ChangeControlFlags(h.player, 0, kOnObjectFlag);
    return kGoOn;
}

int bhv_PushPull_OnLeave()
{
    Hook h;
    StopListening(h.player);
    fn_ReleasePushPull(h.actor);
    fn_EndPushPull(h.actor);
    return kGoOn;
}

int bhv_TimePowerStart_OnLeave()
{
    Hook h;
    // A start time of exactly 0 picks out a start that has not written its time. mb_TimePowerOn is
    // raised just before fn_EndTimePower, so that call finds the power on; with any other time the
    // power is left running.
    if (h.instance && Get(h.instance, mf_TimePowerStartTime) == 0.0f)
    {
        Set(h.instance, mb_TimePowerOn, 1);
        fn_EndTimePower(h.actor, 0);
    }
    StopListening(h.player);
    return kGoOn;
}

} // namespace scripts::Talvan
