/*
 * Frames the behaviour of each actor. bhv_TimeFactor refreshes the senses and sets how fast the
 * actor's time runs, and bhv_Physics then turns what the behaviour decided into facing, gravity,
 * grid marks and collision masks. bhv_Restore lifts the grid marks and notes in mi_Sense that it
 * ran. The three share mi_Sense: its low byte is replaced by fn_Sense, while the higher bits last
 * until something clears them.
 */
#include "scripts/enemies/pouncer/pouncer_frame.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_grid.h"
#include "scripts/enemies/pouncer/pouncer_status.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Pouncer
{
namespace
{

constexpr std::uint32_t kDynFallHit = 0x40000;
constexpr std::uint32_t kDynNoGravity = 0x40000000;
constexpr std::uint32_t kDynFrameSet = 0x800000;
constexpr std::uint32_t kDynFrameClear = 0x20000000;
constexpr float kGravity = -25.0f;
constexpr float kFallHitSpeed = -10.0f;
constexpr float kSightTurnRate = 2.0f;
constexpr float kPhaseRate = 20.0f;
constexpr float kHoldOffSeconds = 2.5f;
constexpr std::int32_t kZoneTypeNear = -2;
constexpr std::int32_t kZoneTypeFar = -3;
constexpr std::int32_t kAllBits = -1;
constexpr std::int32_t kMaskSolid = 1;
constexpr std::int32_t kMaskInFight = 4;
constexpr std::int32_t kMaskCarried = 32;

// The order has to match the list of specs in Keys(), since these values index it; kKeyCount stays
// last because it gives the cache its size.
enum KeyIndex
{
    kCombatManager,
    kFightManager,
    kGlobal,
    kKeyCount,
};

// One cache serves all actors: it is built on the first call and refreshed on each one, before a
// key is taken from it.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys({KeySpec{type::Object, Combat_Manager::kObjectKey},
                                     KeySpec{type::Object, Enemies_FightManager::kObjectKey},
                                     KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys;
}

std::int32_t ItemFlags(const AI_Instance* self)
{
    return Get(self, mi_Sense) & kItemFlagsMask;
}

// The slow-motion factor: 1.02 at rest (phase 2π); the phase a hurt sets (π/2) gives 3.752. The factor is
// taken from the phase as it stands, then the phase runs back to rest, so that a hurt's factor lasts one
// frame.
float SlowMotionFactor(AI_Instance* self)
{
    const float phase = Get(self, mf_SlowPhase);
    // The shift is 30 degrees: a phase of π/2 gives sin 60° = 0.866, and (0.866 + 0.51) * 2 + 1 =
    // 3.752; at 2π, sin -30° = -0.5 leaves 0.01 * 2 + 1 = 1.02.
    const float factor = (std::sin(phase - 0.523599f) + 0.51f) * 2.0f + 1.0f;
    if (phase < kFullTurn)
    {
        // With a frame of 0.016 s a hurt's phase becomes (0.016 + 1.5708) * 20 = 31.7, cut to 2π.
        // The cut also keeps the phase from running past rest.
        Set(self, mf_SlowPhase, std::min((AI_Time_GetFrameTime() + phase) * kPhaseRate, kFullTurn));
    }
    return factor;
}
} // namespace

int bhv_TimeFactor()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Comes first because it rewrites the low byte of mi_Sense, which is read and stored again
    // below.
    fn_Sense(RefOf(actor));
    AI_Obj_SetUp(actor, MATH_Vector{0.0f, 0.0f, 1.0f});
    std::int32_t sense = Get(self, mi_Sense);
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &owned);
    if (owned != 0)
    {
        // fnm_Hurt sets the phase outside slow motion too, where nothing runs it back. Resetting
        // it on entry keeps such an old hurt from speeding up the first slow frame.
        if (!(sense & kSenseSlowMotion))
        {
            Set(self, mf_SlowPhase, kFullTurn);
        }
        sense |= kSenseSlowMotion;
    }
    else
    {
        sense &= ~kSenseSlowMotion;
    }
    sense &= ~kSenseRestored;
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &cinematic);
    if (cinematic != 0)
    {
        sense |= kSenseCinematic;
    }
    Set(self, mi_Sense, sense);
    float factor = 1.0f;
    // An item bound to the target's time overrides slow motion, and the phase then stands still.
    // Without a target the actor runs at normal speed.
    if (ItemFlags(self) & kItemTargetTime)
    {
        OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
        factor = target ? AI_Obj_GetTimeFactor(target) : 1.0f;
    }
    else if (sense & kSenseSlowMotion)
    {
        factor = SlowMotionFactor(self);
    }
    AI_Obj_SetTimeFactor(actor, factor);
    return kGoOn;
}

int bhv_Physics()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    if (ItemFlags(self) & kItemFaceTarget)
    {
        const MATH_Vector target = Get(self, mv_TargetPos);
        const MATH_Vector here = Get(self, mv_Pos);
        // Flattened so that the actor turns without tilting, but not normalised: a farther target
        // turns it faster. With a frame of 0.016 s the share is 0.032, so sight (1, 0, 0) and a
        // target 5 units to the side give (0.968, 0.16), about 9 degrees, against about 2 at 1
        // unit.
        const MATH_Vector toward{target.x - here.x, target.y - here.y, 0.0f};
        const MATH_Vector sight = Get(self, mv_Sight);
        MATH_Vector turned{};
        AI_Vec_Lerp(&sight, &toward, AI_Time_GetFrameTime() * kSightTurnRate, &turned);
        AI_Obj_SetSight(actor, turned);
    }
    fn_Flags_Apply(me);
    // Read after fn_Flags_Apply, so that gravity, masks and collision below follow the word as
    // that call leaves it.
    const std::int32_t flags = Get(self, mi_Flags);
    const bool killed = (flags & kFlagKilled) != 0;
    // Setting nothing answers the flags as they stand.
    const bool fallHit = (static_cast<std::uint32_t>(AI_Dyn_SetFlags(actor, 0, 0)) & kDynFallHit) != 0;
    const MATH_Vector gravity{0.0f, 0.0f, fallHit || killed ? 0.0f : kGravity};
    if (fallHit || killed)
    {
        AI_Dyn_SetFlags(actor, kDynNoGravity, 0);
    }
    else
    {
        AI_Dyn_SetFlags(actor, 0, kDynNoGravity);
    }
    AI_Dyn_SetGravity(actor, &gravity);
    // Sets the marks that fn_Sense lifted. It has to follow the behaviour, whose changes to the
    // cell and destination flags decide what is marked.
    fn_Grid_Occupy(me);
    AI_Dyn_SetFlags(actor, kDynFrameSet, kDynFrameClear);
    // fnm_Hurt sets this bit for a body with the fall-hit flag, for which gravity is off above;
    // the fixed downward speed brings it down instead.
    if (Get(self, mi_Sense) & kSenseFallHit)
    {
        const MATH_Vector down{0.0f, 0.0f, kFallHitSpeed};
        AI_Dyn_SetSpeed(actor, &down);
    }
    const bool notSolid = (ItemFlags(self) & kItemNotSolid) != 0;
    // A clinging actor loses its geometry collision but, unlike a killed one, keeps the solid zone
    // bit below and gains the carried bit in the second mask.
    const bool solid = !notSolid && !(flags & (kFlagKilled | kFlagClinging));
    AI_Col_ChangeGeometryFlags(actor, solid ? kAllBits : 0, solid ? 0 : kAllBits);
    if (notSolid || killed)
    {
        AI_Col_ChangeZoneMaskA(actor, 0, kMaskSolid);
    }
    else
    {
        AI_Col_ChangeZoneMaskA(actor, kMaskSolid, 0);
        const bool carried = (flags & kFlagClinging) != 0;
        AI_Col_ChangeZoneMaskB(actor, carried ? kMaskCarried : 0, carried ? 0 : kMaskCarried);
    }
    // bhv_Dodge switches the fight bit itself by slow motion, and setting it here would undo that.
    if (!RunsBehaviour(Behaviour::Dodge))
    {
        const bool inFight = (flags & kFlagInFight) && !RunsBehaviour(Behaviour::Death);
        AI_Col_ChangeZoneMaskA(actor, inFight ? kMaskInFight : 0, inFight ? 0 : kMaskInFight);
    }
    // Runs before the expiry test: inside a zone the end is pushed to 2.5 seconds from now each
    // frame, so the bit cannot lapse there. If the last frame inside is at 10.0, the hold-off ends
    // after 12.5.
    fn_HoldOff_Check(me);
    const std::int32_t sense = Get(self, mi_Sense);
    if ((sense & kSenseHoldOff) && Get(self, mf_Now) > Get(self, mf_HoldOffTime))
    {
        Set(self, mi_Sense, sense & ~kSenseHoldOff);
    }
    return kGoOn;
}

int bhv_Restore()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Stays set until the next bhv_TimeFactor clears it.
    Set(self, mi_Sense, Get(self, mi_Sense) | kSenseRestored);
    fn_Flags_Apply(RefOf(actor));
    const std::int32_t flags = Get(self, mi_Flags);
    // The marks are lifted but the flags stay, so the next fn_Grid_Occupy sets the same marks
    // again.
    if (flags & kFlagDestination)
    {
        const MATH_Vector destination = Get(self, mv_Destination);
        AI_Grid_SetCellAtPoint(&destination, 0);
    }
    if (flags & kFlagOnCell)
    {
        const MATH_Vector cell = Get(self, mv_Cell);
        AI_Grid_SetCellAtPoint(&cell, 0);
    }
    return kGoOn;
}

void fn_HoldOff_Check(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // -1 stands for no zone; the second type is looked up only when the first gave none, and
    // either one starts the hold-off.
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_IsIn(Keys()[kFightManager], &zone, kZoneTypeNear, pouncer, 0.0f, 0);
    if (zone == -1)
    {
        Enemies_FightManager::fni_FreeZone_IsIn(Keys()[kFightManager], &zone, kZoneTypeFar, pouncer, 0.0f, 0);
    }
    if (zone != -1)
    {
        Set(self, mi_Sense, Get(self, mi_Sense) | kSenseHoldOff);
        Set(self, mf_HoldOffTime, Get(self, mf_Now) + kHoldOffSeconds);
    }
}

} // namespace scripts::Pouncer
