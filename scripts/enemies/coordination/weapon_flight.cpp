// The weapon's throw: its flight along the throw line and then under gravity, the hit test and the hurt it
// sends through the combat manager, its rest and its end; and the geometry other models ask of it.
#include "scripts/enemies/coordination/weapon.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Weapon
{
namespace
{
constexpr float kThrowReach = 15.0f;
// Progress is speed times time over this, so a speed of 10 covers the throw line in one second and
// a speed of 20 in half a second.
constexpr float kProgressScale = 10.0f;
constexpr float kEarlyTime = 0.5f;
constexpr float kEarlyRadius = 0.2f;
constexpr std::int32_t kNearCapacity = 10;
constexpr float kFallBelowTarget = 30.0f;
constexpr float kRestFor = 10.0f;
// In units of the throw line: 1 is its end, so at speed 10 this is reached 1.5 seconds into the
// flight.
constexpr float kFarProgress = 1.5f;
constexpr MATH_Vector kGravity = {0.0f, 0.0f, -10.0f};
constexpr float kHitReach = 13.0f;
constexpr std::int32_t kTakesDamageMisc = 0x83;
constexpr std::int32_t kMissileHitMisc = 2;
constexpr std::int32_t kAnswerNoFreeze = 7;
constexpr std::int32_t kDynamicsIdentity = 4;
constexpr std::uint32_t kFlightDynamics = 0x20004;
constexpr std::int32_t kBladeZone = 3;
constexpr std::int32_t kWeaponZoneUser = 16;
constexpr std::int32_t kBlockSoundGroup = 2;
// The camera's sound messages of a flight.
constexpr std::int32_t kSoundAnswered = 34;
constexpr std::int32_t kSoundHit = 35;
constexpr std::int32_t kSoundImpact = 36;
constexpr std::int32_t kSoundFar = 37;
constexpr std::int32_t kSoundFalling = 38;
// The free zone a throw opens ahead of it.
constexpr std::int32_t kFreeZoneKind = 2;
constexpr std::int32_t kFreeZoneParameter = 4;
constexpr float kFreeZoneRadius = 1.25f;
constexpr float kFreeZoneLength = 10.0f;
constexpr float kFreeZoneDelay = 1.5f;
constexpr float kFreeZoneValue = 1.0f;
// The hurt of a flight hit.
constexpr std::uint32_t kHurtKindBits = 0x16;
constexpr std::int32_t kHurtId = 1;

// The out values of fni_Throw_Damage. FlightStep switches on them, so a new value needs a case
// there or the flight simply goes on.
enum Hit : std::int32_t
{
    kNothing = 0,
    kDamaged = 1,
    kAnswered = 2,
    kNoDamage = 3,
};

// The callers index this cache by position: 0 combat manager, 1 fight manager, 2 camera, 3 Global,
// 4 game state. Reordering the keys would silently send calls to the wrong object.
KeyCache<5>& ObjectKeys()
{
    static KeyCache<5> keys({KeySpec{type::Object, Combat_Manager::kObjectKey},
                             KeySpec{type::Object, Enemies_FightManager::kObjectKey},
                             KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, Global::kObjectKey},
                             KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    return keys;
}

MATH_Vector Position(OBJ_GameObject* object)
{
    MATH_Vector p{};
    AI_Obj_GetPosition(object, &p);
    return p;
}

// The object the hit test takes: near the point ahead early in the flight, on the frame's path later.
OBJ_GameObject* TakeHitObject(OBJ_GameObject* weapon, AI_Instance* self, bool early)
{
    // The early test searches around mv_ImpactPoint, so the caller must have set that point for
    // this step first.
    if (early)
    {
        std::uint32_t found[kNearCapacity] = {};
        const std::int32_t count = AI_Col_CollectNearObjects(weapon, {found, kNearCapacity}, Get(self, mv_ImpactPoint),
                                                             kEarlyRadius, -1, 0, 0, 2, kNearCapacity);
        if (count > kNearCapacity)
        {
            Diag_Hook("Not Enough Place in the collision table");
        }
        // Only the first entry is used, whatever else the search found.
        return count > 0 ? ObjectOf(found[0]) : nullptr;
    }
    MATH_Vector from = Get(self, mv_ThrowStart);
    MATH_Vector along = COL_Sub(Get(self, mv_ThrowTarget), from);
    // Past the end of the throw line the ray follows the motion instead, from one speed vector
    // behind the weapon to one ahead. At x = 20 with a speed of 10 along x it runs from 10 to 30.
    if (Get(self, mf_FlightProgress) > 1.0f)
    {
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(weapon, &speed);
        from = COL_Sub(Position(weapon), speed);
        along = COL_Mul(speed, 2.0f);
    }
    return AI_Col_RayCastFiltered(weapon, from, along, -1, 0, 0, 1, AI_Col_GetZoneMaskB(weapon), weapon);
}

float ThrowDamage(AI_Instance* self)
{
    // The second test matters when there is no object 0: a weapon without a main holder would
    // otherwise compare equal to it and take the main actor's branch.
    if (ObjectOf(Get(self, mo_MainHolder)) != AI_Glob_GetObject(0) || !AI_Glob_GetObject(0))
    {
        return static_cast<float>(Get(self, mi_ThrowDamage));
    }
    float power = 0.0f;
    Talvan::fn_GetWeaponDamageFactor(kMainActor, &power, 0);
    // A strong throw doubles the base before the factor applies: base 10 and factor 1.5 give 30,
    // against 15 for a plain throw.
    const float base = Get(self, mf_ThrowDamageBase) * (Get(self, mi_StrongThrow) != 0 ? 2.0f : 1.0f);
    return base * power;
}

// False when a hit answered 7 stopped the flight, which ends the run.
bool FlightStep(OBJ_GameObject* weapon, AI_Instance* self)
{
    const ObjRef me = RefOf(weapon);
    const bool strong = Get(self, mi_StrongThrow) != 0;
    const float speed = Get(self, mf_ThrowSpeed) * (strong ? 2.0f : 1.0f);
    const float spin = Get(self, mf_SpinAngle) * (strong ? 2.0f : 1.0f);
    const float time = Get(self, mf_FlightTime) + AI_Time_GetFrameTime();
    Set(self, mf_FlightTime, time);
    std::int32_t hit = kNothing;
    // The test runs before the weapon moves, so it sees the position left by the previous step.
    fni_Throw_Damage(me, &hit, time < kEarlyTime ? 1 : 0);
    switch (hit)
    {
    case kDamaged:
        // The rest clock starts here because bhv_ThrownFlight goes on to its resting branch in
        // this same run. The step itself still finishes below, with its move and spin.
        Set(self, mf_RestTime, AI_Time_GetCurrent());
        Set(self, mi_State, kResting);
        fn_CameraMessage_Send(me, kSoundHit);
        break;
    case kAnswered:
        fn_CameraMessage_Send(me, kSoundAnswered);
        // This exit skips the move and leaves the state at kFlying; stopping the track is what
        // ends the flight.
        AI_Dyn_ClearHighFlag(weapon);
        AI_Flow_StopTrack(kTrackOfBehaviours);
        return false;
    case kNoDamage:
        fn_CameraMessage_Send(me, kSoundImpact);
        // No rest time is set here: the impact branch of bhv_ThrownFlight does that in the same
        // run.
        Set(self, mi_State, kImpact);
        break;
    default:
        break;
    }
    // Read before the new value is stored, so that the step which crosses 1 can be recognised
    // below.
    const float before = Get(self, mf_FlightProgress);
    // Computed from the total flight time rather than added up per step, so uneven frames leave no
    // error behind.
    const float progress = speed * time / kProgressScale;
    Set(self, mf_FlightProgress, progress);
    const MATH_Vector start = Get(self, mv_ThrowStart);
    const MATH_Vector target = Get(self, mv_ThrowTarget);
    if (progress <= 1.0f)
    {
        MATH_Vector q{};
        AI_Vec_Lerp(&start, &target, progress, &q);
        // The step is the gap between the point on the line and where the weapon really is, so any
        // drift is corrected. On a line from x = 0 to 15, progress 0.4 gives 6; a weapon at 5
        // moves by 1.
        const MATH_Vector step = COL_Sub(q, Position(weapon));
        Set(self, mv_FlightStep, step);
        AI_Obj_Translate(weapon, step);
    }
    else
    {
        // True just once per throw, on the first step past the end of the line. From here on
        // dynamics carry the weapon and no more translations are made.
        if (before <= 1.0f)
        {
            AI_Dyn_SetGravity(weapon, &kGravity);
            const MATH_Vector line = COL_Sub(target, start);
            const float length = COL_Length(line);
            // Keeps the line's direction and gives it the length of speed: a 15 unit line at speed
            // 10 is scaled by 2/3. A zero line gives no velocity instead of a division by zero.
            const MATH_Vector velocity = length > 0.0f ? COL_Mul(line, speed / length) : MATH_Vector{};
            AI_Dyn_SetSpeed(weapon, &velocity);
            fn_CameraMessage_Send(me, kSoundFalling);
        }
        // Ends a throw that hits nothing: a target at height 5 lets the weapon fall until it is
        // below -25.
        if (target.z - kFallBelowTarget > Position(weapon).z)
        {
            Set(self, mf_RestTime, AI_Time_GetCurrent());
            Set(self, mi_State, kResting);
        }
    }
    // Holds on each flying step from this point on, so the message is repeated until the state
    // changes.
    if (progress >= kFarProgress)
    {
        fn_CameraMessage_Send(me, kSoundFar);
    }
    AI_Obj_RotateLocalX(weapon, spin);
    return true;
}
} // namespace

// This accessor and the two after it give named access to the cache, so their indices must follow
// the key order in ObjectKeys.
ObjRef CombatManagerObject()
{
    return ObjectKeys()[0];
}

ObjRef GameStateObject()
{
    return ObjectKeys()[4];
}

ObjRef CinematicObject()
{
    return ObjectKeys()[3];
}

// One run can pass through several states, because the branches stand in the order flying, impact,
// resting, destroy and each rereads the state. Moving a branch up would delay its work to a later
// run.
int bhv_ThrownFlight()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* weapon = AI_CurObject;
    if (Get(self, mi_State) == kFlying && !FlightStep(weapon, self))
    {
        return kGoOn;
    }
    if (Get(self, mi_State) == kImpact)
    {
        Set(self, mf_RestTime, AI_Time_GetCurrent());
        // mv_ImpactPoint is the point the last hit test wrote, half the throw direction ahead of
        // the weapon, not a measured contact point.
        Global::fn_GenerateEnvironmentParticles(CinematicObject(), 0, 1, Get(self, mv_ImpactPoint), {0.0f, 0.0f, 1.0f});
        Set(self, mi_State, kResting);
    }
    if (Get(self, mi_State) == kResting)
    {
        static KeyCache keys({KeySpec{type::Object, VCR_Manager::kObjectKey}});
        keys.Refresh();
        std::int32_t special = 0;
        camera::fnb_IsNonPlayableWorld(keys[0], &special);
        // The weapon stays for the rest period counted from mf_RestTime, but a non-playable world
        // ends it at once.
        if (AI_Time_IsElapsed(Get(self, mf_RestTime), kRestFor) != 0 || special != 0)
        {
            Set(self, mi_State, kToDestroy);
        }
    }
    // While streaming is busy the state stays at kToDestroy, so each later run tries again.
    if (Get(self, mi_State) == kToDestroy && StreamingIdle())
    {
        // Sent before the destroy, while the weapon can still be named as sender.
        fn_CameraMessage_Send(RefOf(weapon), kSoundFar);
        return AI_Obj_Destroy(weapon);
    }
    return kGoOn;
}

// Starts a flight in three parts: dynamics are prepared, a free zone is opened ahead, and the
// variables that FlightStep reads are reset before the track switches. A weapon of another model
// is left untouched.
void fn_Action_Throw(ObjRef weapon, const MATH_Vector& direction, std::int32_t strong, ObjRef thrower)
{
    Procedure frame(weapon, kModel);
    OBJ_GameObject* object = frame.object();
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Diag_Hook("Weapon:: Action - Throw Weapon By Actor");
    AI_Mdf_EnableType9(object, 0, 1);
    if (AI_Obj_TestIdentityFlags(object, kDynamicsIdentity) != 0)
    {
        AI_Dyn_SetHighFlag(object);
        AI_Dyn_SetFlags(object, kFlightDynamics, 0);
        const MATH_Vector none{};
        // Gravity is zero while the weapon is moved along the line; FlightStep turns it on at the
        // end of that line.
        AI_Dyn_SetGravity(object, &none);
        AI_Col_SetZoneUserByte(object, kBladeZone, kWeaponZoneUser);
    }
    const MATH_Vector position = Position(object);
    const float length = COL_Length(direction);
    // The zone always gets the same length whatever the direction's: (0, 3, 4) has length 5 and
    // becomes (0, 6, 8). A zero direction stays zero.
    const MATH_Vector zoneDirection = length > 0.0f ? COL_Mul(direction, kFreeZoneLength / length) : MATH_Vector{};
    Enemies_FightManager::fn_FreeZone_Insert(ObjectKeys()[1], frame.self(), Get(self, mo_MainHolder), kFreeZoneKind,
                                             kFreeZoneParameter, position, kFreeZoneRadius, zoneDirection, 0,
                                             kFreeZoneDelay, kFreeZoneValue);
    Set(self, mi_StrongThrow, strong);
    Set(self, mi_Thrown, 1);
    // Stored without normalising, so its length scales the flight: a length of 2 puts the target
    // 30 units away and the impact point 1 unit ahead.
    Set(self, mv_ThrowDirection, direction);
    Set(self, mv_ThrowStart, position);
    Set(self, mv_ThrowTarget, COL_Add(position, COL_Mul(direction, kThrowReach)));
    Set(self, mf_FlightTime, 0.0f);
    // Must start at or below 1, or the switch to gravity in FlightStep would not fire for this
    // throw.
    Set(self, mf_FlightProgress, 0.0f);
    // The hit test skips this object, which keeps the thrower out of his own throw.
    Set(self, mo_Holder, thrower);
    AI_Obj_ChangeExtendedBits(object, 0, kParkedFlag);
    // Set before the track switch, so the behaviour finds kFlying on its first run.
    Set(self, mi_State, kFlying);
    AI_Flow_SwitchTrack(kTrackOfBehaviours, ThrownFlightFunction());
}

void fni_Throw_Damage(ObjRef weapon, std::int32_t* out, std::int32_t early)
{
    Procedure frame(weapon, kModel);
    OBJ_GameObject* object = frame.object();
    AI_Instance* self = frame.instance();
    *out = kNothing;
    if (!self)
    {
        return;
    }
    // Written before the hit object is looked for, because the early search is centred on it.
    Set(self, mv_ImpactPoint, COL_Add(Position(object), COL_Mul(Get(self, mv_ThrowDirection), 0.5f)));
    OBJ_GameObject* hit = TakeHitObject(object, self, early != 0);
    // A thrower is never hit by its own throw.
    if (!hit || hit == ObjectOf(Get(self, mo_SpareHolder)) || hit == ObjectOf(Get(self, mo_Holder)))
    {
        // The object in mo_SpareHolder is exempt too. The out value stays 0 here, so the flight
        // goes on.
        return;
    }
    // Any one of the mask's bits is enough for the object to count as taking damage.
    if ((AI_Obj_GetMiscFlags(hit) & kTakesDamageMisc) == 0)
    {
        AI_Obj_SetUpdateDisabled(object, 1);
        *out = kNoDamage;
        return;
    }
    const float damage = ThrowDamage(self);
    Diag_Hook("THROW weapon Damage ", {damage});
    std::int32_t answer = 0;
    // The throw direction goes in as w and so ends up in the message's vec1, while vec2 stays
    // zero.
    fn_Hurt(frame.self(), &answer, RefOf(hit), 0, 1, 2, 5, Get(self, mi_WeaponType), Get(self, mi_HoldMode),
            Get(self, mi_HurtParam), damage, {}, Get(self, mv_ThrowDirection));
    // Unlike the other hits, this one leaves the weapon's updates enabled.
    if (answer == kAnswerNoFreeze)
    {
        *out = kAnswered;
        return;
    }
    AI_Obj_SetUpdateDisabled(object, 1);
    *out = kDamaged;
}

void fn_Hurt(ObjRef weapon, std::int32_t* out, ObjRef target, std::int32_t a3, std::int32_t a4, std::int32_t a5,
             std::int32_t a6, std::int32_t a7, std::int32_t a8, std::int32_t a9, float damage, const MATH_Vector& v,
             const MATH_Vector& w)
{
    Procedure frame(weapon, kModel);
    AI_Instance* self = frame.instance();
    AI_Message hurt{};
    // The sender is the first holder that is set, in the order main, spare, worn. With none set,
    // the hurt goes out without a sender.
    for (const Var<std::uint32_t> holder : {mo_MainHolder, mo_SpareHolder, mo_WornHolder})
    {
        if (hurt.sender == kNoObject)
        {
            hurt.sender = Get(self, holder);
        }
    }
    hurt.object = frame.self();
    hurt.vec1 = w;
    hurt.vec2 = v;
    hurt.f1 = damage;
    // Codes come from data: the packing wraps rather than overflows.
    const auto u = [](std::int32_t x) { return static_cast<std::uint32_t>(x); };
    // Fields overlap unless a3 and a6 stay below 8 and a5 below 32. A throw with hold mode 1 gives
    // 0 + 40 + 128 + 2048 = 2216.
    const std::uint32_t code = u(a3) + 8u * u(a6) + 64u * u(a5) + 2048u * u(a8);
    // The shift frees the low byte for the kind bits and drops the code's top eight bits: 2216
    // becomes 567296, and with 0x16 added 567318.
    hurt.i1 = static_cast<std::int32_t>((code << 8) | kHurtKindBits);
    // a7 starts at bit 16 and a9 at bit 21, so an a7 of 32 or more would carry into a9.
    hurt.i2 = static_cast<std::int32_t>(u(a4) + (u(a7) << 16) + (u(a9) << 21));
    hurt.id = kHurtId;
    *out = 0;
    Combat_Manager::fni_ActorInteraction_Hurt(CombatManagerObject(), out, target, hurt);
}

void fn_CameraMessage_Send(ObjRef weapon, std::int32_t id)
{
    // No model is named, so this does not depend on the weapon's own variables. The camera's
    // answer is dropped.
    Procedure frame(weapon);
    AI_Message request{};
    request.id = id;
    request.sender = frame.self();
    request.object = frame.self();
    AI_Message answer{};
    Camera::fnm_ProcessRequest(ObjectKeys()[2], &answer, &request);
}

void fnf_GetThrowHitDistance(ObjRef weapon, float* out)
{
    Procedure frame(weapon, kModel);
    *out = -1.0f;
    if (!frame.instance())
    {
        return;
    }
    // A world ray along the whole line, the weapon itself left out: what lies 13 ahead is no neighbour of it.
    const MATH_Vector start = Get(frame.instance(), mv_ThrowStart);
    const MATH_Vector line = COL_Mul(Get(frame.instance(), mv_ThrowDirection), kHitReach);
    OBJ_GameObject* hit = AI_Col_RayCastVector(frame.object(), &start, &line, -1, 0, 0, frame.object());
    // The ray's hit counts only if the object carries this flag; otherwise the result stays -1,
    // the same as for no hit.
    if (hit && (AI_Obj_GetMiscFlags(hit) & kMissileHitMisc) != 0)
    {
        MATH_Vector point{};
        // Belongs to the cast just made, so another ray must not come between the two calls.
        AI_Col_GetLastHitPoint(frame.object(), &point);
        *out = COL_Length(COL_Sub(point, start));
    }
}

void fnv_GetClosestBladePoint(ObjRef weapon, MATH_Vector* out, const MATH_Vector& point)
{
    Procedure frame(weapon);
    OBJ_GameObject* object = frame.object();
    const MATH_Vector position = Position(object);
    *out = position;
    MATH_Vector corner{};
    AI_Col_GetZoneBoxMax(object, kBladeZone, &corner);
    // Without a zone box there is no blade to project on; the position already in out stands, and
    // the division below is avoided.
    if (COL_LengthSq(corner) == 0.0f)
    {
        return;
    }
    MATH_Vector blade{};
    // The corner is turned as a direction from the weapon's origin, which is why the position is
    // added back at the end.
    AI_Obj_DirToWorld(object, &corner, &blade);
    // Share of the blade at which the point projects, then clamped to its ends. For a blade (0, 0,
    // 2), an offset of (1, 0, 1) gives 0.5 and the point (0, 0, 1); an offset of (1, 0, 3) gives
    // 1.5 and is held at the tip.
    const float t = COL_Dot(COL_Sub(point, position), blade) / COL_LengthSq(blade);
    const float along = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    *out = COL_Add(position, COL_Mul(blade, along));
}

void fnv_GetTipPosition(ObjRef weapon, MATH_Vector* out)
{
    Procedure frame(weapon, kModel);
    // A weapon of another model reads a zero offset, so its tip is its own position.
    const MATH_Vector offset = Get(frame.instance(), mv_TipOffset);
    MATH_Vector tip{};
    AI_Obj_DirToWorld(frame.object(), &offset, &tip);
    *out = COL_Add(Position(frame.object()), tip);
}

void fn_BlockSound_Play(ObjRef weapon)
{
    Procedure frame(weapon, kModel);
    const std::uint32_t sound = Get(frame.instance(), ms_BlockSound);
    if (sound == 0)
    {
        Diag_Hook("Weapon Debug: No BlockSound to play");
        return;
    }
    AI_Snd_PlayEvent(frame.object(), kBlockSoundGroup, sound);
}

void fn_ProfileFlag_Set(ObjRef weapon, std::int32_t skip)
{
    Procedure frame(weapon, kModel);
    const std::int32_t id = Get(frame.instance(), mi_CinematicId);
    // Both 0 and -1 stand for no id, and nothing is recorded for them.
    if (id != 0 && id != -1)
    {
        Global::fn_RecordProfileFlag2(CinematicObject(), id, skip);
    }
}

} // namespace scripts::Weapon
