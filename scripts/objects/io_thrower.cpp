/*
 * Runs a throw cycle as a chain of functions that replace one another on track 2: idle, wind-up,
 * throw, then taunt or idle again. The flight runs beside it on track 3, and the end of the
 * flight, not of the throw action, starts the next round. The polling bhv functions wait for a
 * condition and hand over to an fn procedure, which sets action, track and variables together.
 * Messages and the start state switch the cycle on and off. Both tracks share the projectile, the
 * mount index and the state flags, so each step must leave them fit for the other track.
 */
#include "scripts/objects/io_thrower.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scripts::IO_Thrower
{
namespace
{
// 0 from fn_StartThrow until fn_Launch sets 1, which keeps bhv_Throw from launching twice in one
// throw.
constexpr auto mi_Thrown = VarOf<std::int32_t>(kVars, "mi_Thrown");
// SetInFlight keeps this equal to mi_InFlightApplied; a difference tells bhv_Reconcile that track
// 3 may no longer fit the state.
constexpr auto mi_InFlight = VarOf<std::int32_t>(kVars, "mi_InFlight");
constexpr auto mf_IdleStart = VarOf<float>(kVars, "mf_IdleStart");
// Paired with mi_LoadedApplied in the same way, for whether the projectile is shown.
constexpr auto mi_Loaded = VarOf<std::int32_t>(kVars, "mi_Loaded");
constexpr auto mi_InFlightApplied = VarOf<std::int32_t>(kVars, "mi_InFlightApplied");
constexpr auto mo_Impact = VarOf<ObjRef>(kVars, "mo_Impact");
constexpr auto mv_FlightStart = VarOf<MATH_Vector>(kVars, "mv_FlightStart");
constexpr auto mv_FlightEnd = VarOf<MATH_Vector>(kVars, "mv_FlightEnd");
// Indexed by mi_Mount like mao_Mounts; an empty entry makes fn_LoadProjectile fall back on a
// channel of the thrower itself.
constexpr auto mao_LaunchPoints = RunOf<ObjRef>(kVars, "mao_LaunchPoints");
constexpr auto mi_Active = VarOf<std::int32_t>(kVars, "mi_Active");
constexpr auto mi_StartActive = VarOf<std::int32_t>(kVars, "mi_StartActive");
constexpr auto mo_Projectile = VarOf<ObjRef>(kVars, "mo_Projectile");
constexpr auto mo_ImpactTemplate = VarOf<ObjRef>(kVars, "mo_ImpactTemplate");
// Factor of u * u in the flight curve: start + 2u * mv_CurveB + u * u * mv_CurveA, with u running
// from 0 to 1.
constexpr auto mv_CurveA = VarOf<MATH_Vector>(kVars, "mv_CurveA");
constexpr auto mao_Mounts = RunOf<ObjRef>(kVars, "mao_Mounts");
constexpr auto mv_CurveB = VarOf<MATH_Vector>(kVars, "mv_CurveB");
constexpr auto mf_ProjectileSpeed = VarOf<float>(kVars, "mf_ProjectileSpeed");
constexpr auto mf_FlightStartTime = VarOf<float>(kVars, "mf_FlightStartTime");
constexpr auto mi_LoadedApplied = VarOf<std::int32_t>(kVars, "mi_LoadedApplied");
constexpr auto mi_Thrown2 = VarOf<std::int32_t>(kVars, "mi_Thrown2");
// Set by a switch-off that lets the cycle finish. bhv_Idle acts on it but leaves it at 1;
// fn_Activate clears it.
constexpr auto mi_StopPending = VarOf<std::int32_t>(kVars, "mi_StopPending");
constexpr auto mf_IdleTime = VarOf<float>(kVars, "mf_IdleTime");
constexpr auto mi_Mount = VarOf<std::int32_t>(kVars, "mi_Mount");
constexpr auto mf_FlightTime = VarOf<float>(kVars, "mf_FlightTime");
constexpr auto mf_IdleMin = VarOf<float>(kVars, "mf_IdleMin");
constexpr auto mv_Apex = VarOf<MATH_Vector>(kVars, "mv_Apex");
// Taken when the wind-up begins, so an actor who moves during wind-up or throw is no longer where
// the projectile comes down.
constexpr auto mv_AimPoint = VarOf<MATH_Vector>(kVars, "mv_AimPoint");
constexpr auto mf_IdleMax = VarOf<float>(kVars, "mf_IdleMax");

constexpr std::int32_t kIdleAction = 0;
constexpr std::int32_t kWindUpAction = 2;
constexpr std::int32_t kAimAction = 8;
// The same number as kFlyAction, but this one is set on the thrower and that one on the
// projectile.
constexpr std::int32_t kTauntAction = 10;
constexpr std::int32_t kFlyAction = 10;
constexpr std::int32_t kFallAction = 11;
// The cast is needed because 0x80000002 does not fit a positive std::int32_t; the result is
// -2147483646.
constexpr std::int32_t kLoadedAction = static_cast<std::int32_t>(0x80000002u);
constexpr std::int32_t kLaunchChannel = 71;
constexpr float kLaunchFrame = 8.5f;
constexpr float kApexRise = 10.0f;
constexpr float kQuarterTurn = 1.570796f;
constexpr float kEighthTurn = 0.785398f;
// The draw must exceed this for a taunt: 0.8 taunts, 0.5 goes straight back to idle.
constexpr float kTauntChance = 0.75f;

// The values are positions in the key list of Functions(), so a new entry needs the same place in
// both and a larger cache size.
enum Function : std::size_t
{
    kMessages,
    kIdle,
    kWindUp,
    kThrow,
    kFlight,
    kAfterThrow,
    kTaunt,
};

KeyCache<7>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kIdleKey},
                          KeySpec{type::Function, kWindUpKey}, KeySpec{type::Function, kThrowKey},
                          KeySpec{type::Function, kFlightKey}, KeySpec{type::Function, kAfterThrowKey},
                          KeySpec{type::Function, kTauntKey}});
    // The list is built on the first call only; the refresh runs on each call, before a caller
    // looks a function up.
    keys.Refresh();
    return keys;
}

MATH_Vector Add(const MATH_Vector& a, const MATH_Vector& b, float k = 1.0f)
{
    return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

// Gates the start of a wind-up and of a throw. A projectile already in the air flies on during a
// hold.
bool Held()
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    // Starts at 0, so a call that writes nothing counts as no hold.
    std::int32_t hold = 0;
    Cinematic::fni_GetHold(keys[0], &hold);
    return hold != 0;
}

// The engine call takes the opposite sense: 1 disables, so shown becomes 0. A null object is
// skipped, which lets callers pass an unset projectile.
void Show(OBJ_GameObject* object, bool shown)
{
    if (object)
    {
        AI_Obj_SetUpdateDisabled(object, shown ? 0 : 1);
    }
}

// Writes the flag and its applied copy together. The callers show or hide the projectile
// themselves, so bhv_Reconcile has nothing left to do.
void SetLoaded(AI_Instance* self, bool loaded)
{
    Set(self, mi_Loaded, loaded ? 1 : 0);
    Set(self, mi_LoadedApplied, loaded ? 1 : 0);
}

// Both copies again, because fn_Launch and fn_EndThrow switch track 3 themselves.
void SetInFlight(AI_Instance* self, bool flying)
{
    Set(self, mi_InFlight, flying ? 1 : 0);
    Set(self, mi_InFlightApplied, flying ? 1 : 0);
}

void SetLayers(OBJ_GameObject* object, float first, float second)
{
    if (object)
    {
        AI_Ani_SetLayerWeight(object, 1, first);
        AI_Ani_SetLayerWeight(object, 2, second);
    }
}

// Anything of the world within half a unit of the point.
bool Touches(OBJ_GameObject* thrower, const MATH_Vector& at)
{
    std::array<std::uint32_t, 2> found{};
    // Only the count is used; which object was found makes no difference to the flight.
    return AI_Col_CollectNearObjects(thrower, AI_ColObjects{found.data(), 1}, at, 0.5f, -1, 0, 0, 2, 1) > 0;
}
} // namespace

int bhv_Messages()
{
    const ObjRef thrower = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id != objects::kMsgEvent)
                       {
                           return;
                       }
                       if (message.i1 == objects::kMsgSwitchOn)
                       {
                           // On a thrower already running this does not restart the cycle, but the
                           // move to the mount below still takes place.
                           fn_Activate(thrower);
                           fn_GoToMount(thrower, message.i2);
                       }
                       else if (message.i1 == objects::kMsgSwitchOff)
                       {
                           if (message.i2 == 1)
                           {
                               // Only noted here: the current throw, flight and taunt run out, and
                               // the next bhv_Idle ends the cycle.
                               Set(self, mi_StopPending, 1);
                           }
                           else
                           {
                               fn_Deactivate(thrower);
                           }
                       }
                   });
    return kGoOn;
}

int bhv_StartState()
{
    const ObjRef thrower = RefOf(AI_CurObject);
    if (Get(AI_CurInstance, mi_StartActive))
    {
        fn_Activate(thrower);
    }
    else
    {
        fn_Deactivate(thrower);
    }
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Flow_SwitchTrack(0, Functions().Function(kMessages));
    Show(ObjectOf(Get(self, mo_Projectile)), false);
    // Matches the hidden projectile, so that the first bhv_Reconcile finds flag and applied copy
    // equal.
    SetLoaded(self, false);
    fn_GoToMount(RefOf(AI_CurObject), 0);
    return kGoOn;
}

int bhv_Idle()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef thrower = RefOf(AI_CurObject);
    if (Get(self, mi_StopPending) == 1)
    {
        // The stop holds: no new wind-up starts in the frame that ends the cycle.
        fn_StopIdle(thrower);
        return kGoOn;
    }
    // The hold is tested beside the time, so a wait that runs out during a hold leads to a wind-up
    // as soon as the hold ends.
    if (AI_Time_IsElapsed(Get(self, mf_IdleStart), Get(self, mf_IdleTime)) && !Held())
    {
        fn_StartWindUp(thrower);
    }
    return kGoOn;
}

int bhv_WindUp()
{
    if (AI_Act_IsActionEnded(AI_CurObject) && !Held())
    {
        fn_StartThrow(RefOf(AI_CurObject));
    }
    return kGoOn;
}

// Works in two phases told apart by mi_Thrown: first it waits for the launch frame, then for the
// end of the action.
int bhv_Throw()
{
    OBJ_GameObject* thrower = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_Thrown) == 0)
    {
        // Greater than rather than equal, since the frame may step past 8.5 between two runs. If
        // fn_Launch returns early for want of a main actor, mi_Thrown stays 0 and the launch is
        // tried again.
        if (AI_Ani_GetFrame(thrower, 0) > kLaunchFrame)
        {
            fn_Launch(RefOf(thrower));
        }
        return kGoOn;
    }
    if (AI_Act_IsActionEnded(thrower))
    {
        AI_Act_SetAction(thrower, kIdleAction);
        // Takes bhv_Throw off the track while the projectile may still be flying; fn_EndThrow
        // later puts idle or taunt there.
        AI_Flow_SwitchTrack(2, Functions().Function(kAfterThrow));
    }
    return kGoOn;
}

// Places the projectile by elapsed time, not by adding steps, so the path does not depend on the
// frame rate. The flight ends on contact or when its time is over, and it keeps running on time
// even without a projectile object.
int bhv_Flight()
{
    OBJ_GameObject* thrower = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* projectile = ObjectOf(Get(self, mo_Projectile));
    if (projectile && AI_Act_GetAction(projectile) == kFlyAction && AI_Act_IsActionEnded(projectile))
    {
        AI_Act_SetAction(projectile, kFallAction);
    }
    const float t = AI_Time_GetCurrent() - Get(self, mf_FlightStartTime);
    const float duration = Get(self, mf_FlightTime);
    bool touched = false;
    // Once the time is over the projectile is not moved again; fn_EndThrow makes the impact at its
    // last place on the curve.
    if (t <= duration)
    {
        // A duration of 0 would divide by zero, so it counts as the end of the curve.
        const float u = duration > 0.0f ? t / duration : 1.0f;
        const MATH_Vector at =
            Add(Add(Get(self, mv_FlightStart), Get(self, mv_CurveB), 2.0f * u), Get(self, mv_CurveA), u * u);
        if (projectile)
        {
            AI_Obj_SetPosition(projectile, at);
        }
        touched = Touches(thrower, at);
        if (!touched)
        {
            return kGoOn;
        }
    }
    fn_EndThrow(RefOf(thrower));
    return kGoOn;
}

int bhv_Taunt()
{
    if (AI_Act_IsActionEnded(AI_CurObject))
    {
        fn_StartIdle(RefOf(AI_CurObject));
    }
    return kGoOn;
}

// Compares each state flag with the copy last applied and acts only on a difference. A flight flag
// other than 1 stops track 3; a flag of 1 does not start a flight here.
int bhv_Reconcile()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_InFlight) != Get(self, mi_InFlightApplied))
    {
        if (Get(self, mi_InFlight) != 1)
        {
            AI_Flow_StopTrack(3);
        }
        Set(self, mi_InFlightApplied, Get(self, mi_InFlight));
    }
    if (Get(self, mi_Loaded) != Get(self, mi_LoadedApplied))
    {
        Show(ObjectOf(Get(self, mo_Projectile)), Get(self, mi_Loaded) == 1);
        Set(self, mi_LoadedApplied, Get(self, mi_Loaded));
    }
    return kGoOn;
}

// Restarts the cycle only from inactive or from a pending stop. The second case matters because
// fn_StopIdle leaves mi_Active at 1: without it, a thrower stopped after its cycle could not be
// started again.
void fn_Activate(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_Active) == 0 || Get(self, mi_StopPending) == 1)
    {
        Show(frame.object(), true);
        fn_StartIdle(thrower);
    }
    Set(self, mi_Active, 1);
    Set(self, mi_StopPending, 0);
}

// The immediate stop: it ends the cycle and the flight at whatever point they are, without impact
// or taunt.
void fn_Deactivate(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Flow_StopTrack(2);
    Show(frame.object(), false);
    Set(self, mi_Active, 0);
    AI_Flow_StopTrack(3);
    Show(ObjectOf(Get(self, mo_Projectile)), false);
    SetLoaded(self, false);
}

// An index outside 0 to 2 leaves place and mi_Mount as they were. A valid index is kept even if
// its mount is unset, since it also chooses the launch point.
void fn_GoToMount(ObjRef thrower, std::int32_t index)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self || index < 0 || index >= static_cast<std::int32_t>(kMountCount))
    {
        return;
    }
    Set(self, mi_Mount, index);
    if (OBJ_GameObject* mount = ObjectOf(GetAt(self, mao_Mounts, index)))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(mount, &sight);
        AI_Obj_SetPosition(frame.object(), PositionOf(RefOf(mount)));
        AI_Obj_SetSight(frame.object(), sight);
    }
}

void fn_StartIdle(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Act_SetAction(frame.object(), kIdleAction);
    AI_Flow_SwitchTrack(2, Functions().Function(kIdle));
    // A new wait is drawn for each round, between mf_IdleMin and mf_IdleMax.
    Set(self, mf_IdleTime, AI_Rand_Float(Get(self, mf_IdleMin), Get(self, mf_IdleMax)));
    Set(self, mf_IdleStart, AI_Time_GetCurrent());
}

// Stopping track 2 ends the polling, so nothing in the cycle moves on until fn_Activate starts
// idle again.
void fn_StopIdle(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    if (frame.instance())
    {
        AI_Act_SetAction(frame.object(), kIdleAction);
        AI_Flow_StopTrack(2);
    }
}

void fn_StartWindUp(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    if (frame.instance())
    {
        AI_Act_SetAction(frame.object(), kWindUpAction);
        AI_Flow_SwitchTrack(2, Functions().Function(kWindUp));
        fn_LoadProjectile(thrower);
    }
}

// Called as the wind-up starts, so the projectile is visible in place well before bhv_Throw lets
// it go.
void fn_LoadProjectile(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* projectile = ObjectOf(Get(self, mo_Projectile));
    if (projectile)
    {
        // Freed from any father first, as the place and axes set below are meant to be its own.
        AI_Obj_DetachFromFather(projectile);
    }
    Set(self, mv_AimPoint, PositionOf(kMainActor));
    OBJ_GameObject* launch = ObjectOf(GetAt(self, mao_LaunchPoints, Get(self, mi_Mount)));
    if (!launch)
    {
        launch = AI_Ani_GetChannelObject(frame.object(), kLaunchChannel);
    }
    if (!launch)
    {
        Diag_Hook("Shape Channel is not set");
    }
    if (!projectile)
    {
        return;
    }
    AI_Act_SetAction(projectile, kLoadedAction);
    // Without a launch frame the projectile is shown where it is.
    if (launch)
    {
        MATH_Vector sight{};
        MATH_Vector up{};
        AI_Obj_GetSight(launch, &sight);
        AI_Obj_GetWorldAxisZ(launch, &up);
        AI_Obj_SetSight(projectile, sight);
        AI_Obj_SetPosition(projectile, PositionOf(RefOf(launch)));
        AI_Obj_SetUp(projectile, up);
    }
    Show(projectile, true);
    SetLoaded(self, true);
}

void fn_StartThrow(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Flow_SwitchTrack(2, Functions().Function(kThrow));
    fn_Aim(thrower);
    // Without this reset the 1 of the previous throw would make bhv_Throw skip the launch.
    Set(self, mi_Thrown, 0);
    Set(self, mi_Thrown2, 0);
}

// Takes the angle between the sight and the main actor's present place, while the flight goes to
// the earlier mv_AimPoint. The angle gives the weight, the sign of the cross product the layer.
// Beyond 90 degrees it returns before setting the action, so bhv_Throw then watches whatever
// action was already running.
void fn_Aim(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* player = ObjectOf(kMainActor);
    if (!self || !player)
    {
        return;
    }
    OBJ_GameObject* me = frame.object();
    const MATH_Vector to = Add(PositionOf(kMainActor), PositionOf(frame.self()), -1.0f);
    MATH_Vector sight{};
    AI_Obj_GetSight(me, &sight);
    MATH_Vector d{};
    MATH_Vector s{};
    AI_Vec_Normalize(&to, &d);
    AI_Vec_Normalize(&sight, &s);
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
    const float dot = std::clamp(s.x * d.x + s.y * d.y + s.z * d.z, -1.0f, 1.0f);
    const float a = std::acos(dot);
    MATH_Vector cross{};
    AI_Vec_Cross(&s, &d, &cross);
    const float length = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
    // Only the sign matters below; it comes from the z part, which tells whether the actor lies to
    // one side or the other seen from above.
    const float side = cross.z < 0.0f ? -length : length;
    // Written as a negation so that a NaN angle is turned away as well.
    if (!(a <= kQuarterTurn))
    {
        return;
    }
    OBJ_GameObject* projectile = ObjectOf(Get(self, mo_Projectile));
    AI_Act_SetAction(me, kAimAction);
    if (projectile)
    {
        AI_Act_SetAction(projectile, kAimAction);
    }
    // Grows linearly and is full from 45 degrees: 22.5 degrees gives 0.3927 / 0.7854 = 0.5, 60
    // degrees gives 1.
    const float w = a > kEighthTurn ? 1.0f : a / kEighthTurn;
    // The projectile gets the same action and weights as the thrower, so the two stay in step;
    // SetLayers skips it if unset.
    for (OBJ_GameObject* object : {me, projectile})
    {
        if (side > 0.0f)
        {
            SetLayers(object, w, 0.0f);
        }
        else
        {
            SetLayers(object, 0.0f, w);
        }
    }
}

void fn_Launch(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* projectile = ObjectOf(Get(self, mo_Projectile));
    if (projectile)
    {
        AI_Obj_DetachFromFather(projectile);
    }
    if (!ObjectOf(kMainActor))
    {
        return;
    }
    const MATH_Vector end = Get(self, mv_AimPoint);
    const MATH_Vector start = PositionOf(Get(self, mo_Projectile));
    Set(self, mv_FlightEnd, end);
    Set(self, mv_FlightStart, start);
    MATH_Vector apex{};
    AI_Vec_Lerp(&start, &end, 0.5f, &apex);
    apex.z += kApexRise;
    Set(self, mv_Apex, apex);
    // The apex is the middle control point of a quadratic curve, which pulls the path up without
    // lying on it. From (0,0,0) to (20,0,0) the apex is (10,0,10), mv_CurveA (0,0,-20) and
    // mv_CurveB (10,0,10); at u = 0.5 the projectile is at (10,0,5), at u = 1 at the end.
    Set(self, mv_CurveA, Add(Add(start, end), apex, -2.0f));
    Set(self, mv_CurveB, Add(apex, start, -1.0f));
    const MATH_Vector path = Add(end, start, -1.0f);
    // The straight distance, not the length of the arc: 20 units at speed 10 take 2, so the real
    // speed along the curve is somewhat higher.
    const float distance = std::sqrt(path.x * path.x + path.y * path.y + path.z * path.z);
    const float speed = Get(self, mf_ProjectileSpeed);
    // A projectile without a speed arrives at once rather than never.
    Set(self, mf_FlightTime, speed > 0.0f ? distance / speed : 0.0f);
    Set(self, mf_FlightStartTime, AI_Time_GetCurrent());
    AI_Flow_SwitchTrack(3, Functions().Function(kFlight));
    Set(self, mi_Thrown, 1);
    Set(self, mi_Thrown2, 1);
    SetInFlight(self, true);
    if (projectile)
    {
        AI_Act_SetAction(projectile, kFlyAction);
    }
}

// Called by bhv_Flight. It may come before the throw action has ended; the switch of track 2 below
// then replaces bhv_Throw directly.
void fn_EndThrow(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Flow_StopTrack(3);
    SetInFlight(self, false);
    OBJ_GameObject* projectile = ObjectOf(Get(self, mo_Projectile));
    OBJ_GameObject* impact = ObjectOf(Get(self, mo_ImpactTemplate));
    if (impact && projectile)
    {
        // Must come before the projectile is moved back to the launch point, since its place is
        // where the impact appears.
        OBJ_GameObject* copy = AI_Obj_Duplicate(impact, PositionOf(RefOf(projectile)), projectile);
        Set(self, mo_Impact, RefOf(copy));
        if (copy)
        {
            AI_Obj_SetWorldToMain(copy);
            brute::fn_SetImpactFlag(RefOf(copy), 1);
        }
    }
    Show(projectile, false);
    SetLoaded(self, false);
    OBJ_GameObject* launch = ObjectOf(GetAt(self, mao_LaunchPoints, Get(self, mi_Mount)));
    if (projectile && launch)
    {
        AI_Obj_SetPosition(projectile, PositionOf(RefOf(launch)));
    }
    // With a stop pending mi_Active is still 1, so this goes on to idle or taunt, and bhv_Idle
    // then ends the cycle.
    if (Get(self, mi_Active) == 1)
    {
        if (AI_Rand_Float(0.0f, 1.0f) > kTauntChance)
        {
            fn_StartTaunt(thrower);
        }
        else
        {
            fn_StartIdle(thrower);
        }
    }
}

void fn_StartTaunt(ObjRef thrower)
{
    Procedure frame(thrower, kModel);
    if (frame.instance())
    {
        AI_Act_SetAction(frame.object(), kTauntAction);
        AI_Flow_SwitchTrack(2, Functions().Function(kTaunt));
    }
}

} // namespace scripts::IO_Thrower
