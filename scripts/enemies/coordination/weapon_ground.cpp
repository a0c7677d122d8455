// The weapon at rest: its start, its registration, its drop on the ground and the ground timers, the
// floating pick-up and the fall from its anchor.
#include "scripts/enemies/coordination/weapon.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"

namespace scripts::Weapon
{
namespace
{
// Compared with a squared length, which saves a square root: 100 stands for a distance of 10.
constexpr float kNearSquared = 100.0f;
// Both limits are measured from mf_DropTime, so a weapon left alone is unregistered at 19.4 and
// becomes due for destruction at 30, 10.6 later. The second must stay the larger, because
// bhv_OnGround tests it after passing the first.
constexpr float kUnregisterAfter = 19.4f;
constexpr float kDestroyAfter = 30.0f;
constexpr float kAboveFloor = 0.05f;
// The floor ray starts this far above the weapon, so that a weapon lying level with the floor or
// slightly sunk in it still has the floor below the start.
constexpr MATH_Vector kRayLift = {0.0f, 0.0f, 1.0f};
constexpr MATH_Vector kFloorRay = {0.0f, 0.0f, -10.0f};
constexpr std::int32_t kFloorRayInclude = 256;
constexpr std::int32_t kFloorRayType = 1;
constexpr std::int32_t kNoRegistrationIdentity = 0x20000;
constexpr std::int32_t kNoRegistrationControl = 0x400000;
constexpr std::int32_t kMayFloatIdentity = 0x2000000;
constexpr std::int32_t kFallDebugKey = 0x30;
constexpr float kFallTilt = -0.575949f;
constexpr std::int32_t kGlowFlag = 0x40000;
constexpr float kGlowAhead = 1.2f;
constexpr MATH_Vector kUp = {0.0f, 0.0f, 1.0f};

using Functions = KeyCache<3>;
// The cache is built on the first call and refreshed on each later one before it is handed out.
// The order of the keys is a contract: the three accessors below pick their function by index 0, 1
// and 2.
Functions& FunctionKeys()
{
    static Functions keys({KeySpec{type::Function, kOnGroundKey}, KeySpec{type::Function, kFloatAndFallKey},
                           KeySpec{type::Function, kThrownFlightKey}});
    keys.Refresh();
    return keys;
}

// Orients the weapon upright along its flattened sight; a vertical sight leaves it as it is.
void StandUpright(OBJ_GameObject* weapon)
{
    MATH_Vector sight{};
    if (FlatSight(weapon, &sight))
    {
        AI_Obj_SetSightAndUp(weapon, sight, kUp);
    }
}

// The glow is on while the blink timer runs, off for the threshold's magnitude below 0.
bool BlinkStep(AI_Instance* self)
{
    // The timer counts down from the period to the threshold, and the sign of what is left decides
    // the glow. With a period of 1, a threshold of -0.5 and frames of 0.25, it yields on at 0.75,
    // 0.5, 0.25 and 0, off at -0.25 and -0.5, and then the next call starts again at 1 with the
    // glow on. The restarting frame takes no time off.
    const float timer = Get(self, mf_BlinkTimer);
    if (timer > Get(self, mf_BlinkThreshold))
    {
        const float left = timer - AI_Time_GetFrameTime();
        Set(self, mf_BlinkTimer, left);
        return left >= 0.0f;
    }
    Set(self, mf_BlinkTimer, Get(self, mf_BlinkPeriod));
    return true;
}

// Spins the floating weapon about its own x axis and carries the glow objects along. The spin is
// scaled by the frame time, so its speed doesn't depend on the frame rate.
void Float(OBJ_GameObject* weapon, AI_Instance* self)
{
    AI_Obj_RotateLocalX(weapon, AI_Time_GetFrameTime() * Get(self, mf_FloatSpin));
    // Stepped once, ahead of the loop: a call per light would run the timer down several times a
    // frame and could leave the lights out of step with one another.
    const bool glow = BlinkStep(self);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kGlowObjects); ++i)
    {
        OBJ_GameObject* light = ObjectOf(GetAt(self, mao_GlowObjects, i));
        if (!light)
        {
            // An empty or stale entry is passed over, so a weapon may have fewer lights than the
            // array has places.
            continue;
        }
        // The tip offset is in the weapon's own axes. Stretching it by 1.2 puts the light a fifth
        // beyond the tip, and the turn into world axes below makes it follow the spin.
        const MATH_Vector offset = COL_Mul(Get(self, mv_TipOffset), kGlowAhead);
        MATH_Vector ahead{};
        AI_Obj_DirToWorld(weapon, &offset, &ahead);
        MATH_Vector position{};
        AI_Obj_GetPosition(weapon, &position);
        AI_Obj_SetPosition(light, COL_Add(position, ahead));
        MATH_Vector z{};
        MATH_Vector x{};
        AI_Obj_GetWorldAxisZ(weapon, &z);
        AI_Obj_GetWorldAxisX(weapon, &x);
        AI_Obj_SetSightAndUp(light, z, x);
        // The flag goes into one of the two masks and 0 into the other, so the state is restated
        // each frame and doesn't depend on what the light had before.
        AI_PartGen_ChangeFlags(light, glow ? kGlowFlag : 0, glow ? 0 : kGlowFlag);
    }
}

// Takes the weapon from a requested fall through falling and settling to idle, with the anchor's
// event tracks deciding when to move on. The debug key can start the fall from whatever state the
// weapon is in.
void Fall(OBJ_GameObject* weapon, AI_Instance* self)
{
    // Each state entered here is handled by the next step in the same run.
    if (Get(self, mi_State) == kFallRequested || AI_Inp_EqualsSelected(kFallDebugKey) != 0)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(weapon, &sight);
        // A tilted sight is flattened first, while a level one is used as it stands. A zero sight
        // gives no direction, so the orientation is then left alone before the tilt.
        if (sight.z != 0.0f)
        {
            StandUpright(weapon);
        }
        else if (COL_LengthSq(sight) != 0.0f)
        {
            AI_Obj_SetSightAndUp(weapon, sight, kUp);
        }
        AI_Obj_RotateLocalX(weapon, kFallTilt);
        Set(self, mi_State, kFalling);
        Set(self, mi_FallStarted, 1);
    }
    OBJ_GameObject* anchor = ObjectOf(Get(self, mo_Anchor));
    // The end of the anchor's track 0 ends the fall, and the weapon loses its tilt. The end of
    // track 4, tested next, ends the settling.
    if (Get(self, mi_State) == kFalling && AI_Eve_IsTrackStopped(anchor, 0) != 0)
    {
        StandUpright(weapon);
        Set(self, mi_State, kSettling);
    }
    if (Get(self, mi_State) == kSettling && AI_Eve_IsTrackStopped(anchor, 4) != 0)
    {
        AI_Obj_SetTimeFactor(weapon, 1.0f);
        Set(self, mi_State, kIdle);
        // The ground timers start from the landing, not from an earlier drop time, which could
        // make the weapon due for removal at once.
        Set(self, mf_DropTime, AI_Time_GetCurrent());
        AI_Flow_SwitchTrack(kTrackOfBehaviours, OnGroundFunction());
    }
}
} // namespace

AI_Function* OnGroundFunction()
{
    return FunctionKeys().Function(0);
}

AI_Function* FloatAndFallFunction()
{
    return FunctionKeys().Function(1);
}

AI_Function* ThrownFlightFunction()
{
    return FunctionKeys().Function(2);
}

bool StreamingIdle()
{
    return AI_Wor_IsLoadingWorldList() == 0;
}

// Returns false and leaves the output untouched when the sight has no horizontal part, so callers
// must test the answer before using the vector.
bool FlatSight(OBJ_GameObject* weapon, MATH_Vector* out)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(weapon, &sight);
    if (sight.x == 0.0f && sight.y == 0.0f)
    {
        return false;
    }
    AI_Vec_NormalizeXY(&sight);
    *out = sight;
    return true;
}

int bhv_Prepare()
{
    AI_Mdf_EnableType9(AI_CurObject, 0, 0);
    // fn_Fall_Start refuses while mi_CanFall is 0. The anchor's tracks are what move a fall
    // forward, so a weapon without an anchor must not begin one.
    if (Get(AI_CurInstance, mo_Anchor) == kNoObject)
    {
        Set(AI_CurInstance, mi_CanFall, 0);
    }
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* weapon = AI_CurObject;
    Set(self, mi_Durability, Get(self, mi_DurabilityMax));
    // A floating weapon is made active on the float track and returns before the registration, so
    // it isn't listed with the IO manager here.
    if (Get(self, mi_Floating) != 0)
    {
        AI_Flow_SwitchTrack(kTrackOfBehaviours, FloatAndFallFunction());
        AI_Obj_SetDeactivated(weapon, 0);
        AI_Obj_SetUpdateDisabled(weapon, 0);
        AI_Obj_ChangeExtendedBits(weapon, 0, kParkedFlag);
        AI_Mdf_EnableType9(weapon, 0, 1);
        return kGoOn;
    }
    AI_Obj_ChangeExtendedBits(weapon, kParkedFlag, 0);
    // Either flag alone keeps the weapon unregistered at its start. fn_Action_DropOnGround doesn't
    // test them and registers the weapon regardless.
    if (AI_Obj_TestIdentityFlags(weapon, kNoRegistrationIdentity) == 0 &&
        (AI_Obj_GetControlFlags(weapon) & kNoRegistrationControl) == 0)
    {
        fn_Register(RefOf(weapon));
    }
    return kGoOn;
}

// Runs the two ground timers: first the weapon is unregistered and its updates disabled, later it
// is destroyed.
int bhv_OnGround()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* weapon = AI_CurObject;
    if (OBJ_GameObject* mainActor = AI_Glob_GetObject(0))
    {
        MATH_Vector a{};
        MATH_Vector b{};
        AI_Obj_GetPosition(mainActor, &a);
        AI_Obj_GetPosition(weapon, &b);
        if (COL_LengthSq(COL_Sub(a, b)) < kNearSquared)
        {
            // Moving the drop time along with the clock holds the elapsed time still while the
            // main actor is near. Dropped at 100 and seen at 110, the weapon has aged 10; after a
            // near frame of 0.1 it is 110.1 against 100.1, still 10. Without a main actor the
            // timers simply run.
            Set(self, mf_DropTime, Get(self, mf_DropTime) + AI_Time_GetFrameTime());
        }
    }
    if (AI_Time_IsElapsed(Get(self, mf_DropTime), kUnregisterAfter) == 0)
    {
        return kGoOn;
    }
    // fn_UnRegister clears this flag, so later runs skip the block and don't remove the weapon
    // from the IO manager twice.
    if (Get(self, mi_RegisteredApplied) != 0)
    {
        fn_UnRegister(RefOf(weapon));
        AI_Obj_SetUpdateDisabled(weapon, 1);
    }
    // When the time is up but a world is still loading, nothing is lost: the test is repeated on
    // the next run until loading is over.
    if (AI_Time_IsElapsed(Get(self, mf_DropTime), kDestroyAfter) != 0 && StreamingIdle())
    {
        Diag_Hook("Weapon:: Ground - Destroy Weapon");
        return AI_Obj_Destroy(weapon);
    }
    return kGoOn;
}

int bhv_FloatAndFall()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* weapon = AI_CurObject;
    if (Get(self, mi_Floating) != 0)
    {
        Float(weapon, self);
        return kGoOn;
    }
    // Reached when the weapon no longer floats. Without this identity flag it has no fall to play,
    // so the track stops itself.
    if (AI_Obj_TestIdentityFlags(weapon, kMayFloatIdentity) == 0)
    {
        AI_Obj_ChangeExtendedBits(weapon, kParkedFlag, 0);
        AI_Flow_StopTrack(kTrackOfBehaviours);
        return kGoOn;
    }
    Fall(weapon, self);
    return kGoOn;
}

// Lists the weapon with the IO manager and raises both the current flag and the applied one. The
// two must change together here, because after a rewind a difference between them is read as work
// to be done.
void fn_Register(ObjRef weapon)
{
    Procedure frame(weapon, kModel);
    IO_Manager::fn_AddTypedIO(IO_Manager::Object(), kTypedIOWeapon, frame.self());
    Set(frame.instance(), mi_RegisteredApplied, 1);
    Set(frame.instance(), mi_Registered, 1);
    AI_Obj_DetachFromFather(frame.object());
    Diag_Hook("Weapon:: Register - Register Weapon");
}

void fn_UnRegister(ObjRef weapon)
{
    Procedure frame(weapon, kModel);
    IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), kTypedIOWeapon, frame.self());
    Set(frame.instance(), mi_RegisteredApplied, 0);
    Set(frame.instance(), mi_Registered, 0);
    Diag_Hook("Weapon:: Register - UnRegister Weapon");
}

// Starts the ground timers where the weapon is, with its updates disabled; unlike the drop below,
// it neither looks for a floor nor registers the weapon.
void fn_Action_Activate(ObjRef weapon)
{
    Procedure frame(weapon, kModel);
    Set(frame.instance(), mf_DropTime, AI_Time_GetCurrent());
    AI_Obj_DetachFromFather(frame.object());
    AI_Obj_SetUpdateDisabled(frame.object(), 1);
    AI_Flow_SwitchTrack(kTrackOfBehaviours, OnGroundFunction());
}

void fn_Action_DropOnGround(ObjRef weapon)
{
    Procedure frame(weapon, kModel);
    OBJ_GameObject* object = frame.object();
    AI_Instance* self = frame.instance();
    // An object without a weapon instance is left alone before anything is detached or moved.
    if (!self)
    {
        return;
    }
    Diag_Hook("Weapon:: Action - Weapon is Drop on Ground");
    AI_Obj_DetachFromFather(object);
    MATH_Vector position{};
    AI_Obj_GetPosition(object, &position);
    // Above no floor the weapon stays where it is, rather than going to the world's origin.
    if (AI_Col_RayCast(object, COL_Add(position, kRayLift), kFloorRay, kFloorRayInclude, 0, 0, kFloorRayType))
    {
        MATH_Vector hit{};
        MATH_Vector normal{};
        // The hit point and normal belong to the object's last ray, so they are read before
        // anything else could cast another.
        AI_Col_GetLastHitPoint(object, &hit);
        AI_Col_GetLastHitNormal(object, &normal);
        // Raised slightly off the surface: a hit at height 2 puts the weapon at 2.05.
        AI_Obj_SetPosition(object, {hit.x, hit.y, hit.z + kAboveFloor});
        MATH_Vector flat{};
        if (FlatSight(object, &flat))
        {
            // The first call aims the sight along the floor's normal just to obtain an x axis at
            // right angles to it. That axis runs along the floor, and the second call makes it the
            // sight, so the weapon lies flat even on a slope.
            AI_Obj_SetSightAndUp(object, normal, flat);
            MATH_Vector x{};
            AI_Obj_GetWorldAxisX(object, &x);
            AI_Obj_SetSightAndUp(object, x, flat);
        }
    }
    fn_Register(frame.self());
    Set(self, mi_State, kOnGround);
    AI_Mdf_EnableType9(object, 0, 0);
    AI_Obj_SetAnimTarget(object, ObjectOf(Get(self, mo_RestTarget)));
    AI_Obj_ChangeExtendedBits(object, 0, kParkedFlag);
    Set(self, mf_DropTime, AI_Time_GetCurrent());
    AI_Flow_SwitchTrack(kTrackOfBehaviours, OnGroundFunction());
}

// Answers 1 when the fall was requested and 0 when the weapon may not fall. The movement itself is
// left to bhv_FloatAndFall.
void fn_Fall_Start(ObjRef weapon, std::int32_t* out)
{
    Procedure frame(weapon, kModel);
    *out = 0;
    if (Get(frame.instance(), mi_CanFall) == 0)
    {
        return;
    }
    if (AI_Obj_GetFather(frame.object()))
    {
        AI_Obj_DetachFromFather(frame.object());
    }
    // Set before the track is switched, so that the first run of the behaviour already finds the
    // request.
    Set(frame.instance(), mi_State, kFallRequested);
    AI_Obj_ChangeExtendedBits(frame.object(), 0, kParkedFlag);
    AI_Flow_SwitchTrack(kTrackOfBehaviours, FloatAndFallFunction());
    *out = 1;
}

} // namespace scripts::Weapon
