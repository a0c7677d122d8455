// The simpler lever: its layout for the lever core, its registered functions, the room scripts' angle with
// the limit flags, the grab distance by lever type and the actor's place at a lever.
#include "scripts/objects/io_rotatinglever.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/lever.h"

#include <cmath>

namespace scripts::IO_RotatingLever
{
namespace
{
namespace lever = objects::lever;

constexpr auto mi_LeverType = VarOf<std::int32_t>(kVars, "mi_LeverType");
constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
constexpr float kGrabDistance = 1.2f;
constexpr float kOddGrabDistance = 1.0f;
// In the same unit as the lever's angles and limits.
constexpr float kNearLimit = 0.1f;
constexpr std::int32_t kTypeLever = 2;

// Given to the lever core through the layout; index 0 is the watch, 1 the delayed activation and 2
// the removal.
KeyCache<3>& Functions()
{
    static KeyCache<3> keys({KeySpec{type::Function, kWatchKey}, KeySpec{type::Function, kActivationKey},
                             KeySpec{type::Function, kRemovalKey}});
    return keys;
}

// Packed and Unpack are a pair for the saved state: the flag word goes out and comes back
// unchanged, so renumbering a flag changes the meaning of existing records.
std::int32_t Packed(const AI_Instance* self)
{
    return Get(self, mi_Flags);
}

void Unpack(AI_Instance* self, std::int32_t value)
{
    Set(self, mi_Flags, value);
}

// Evaluated while compiling. It ties the shared lever core to this model: the variable places come
// from kVars, the callbacks from this namespace, and the switches select how the core behaves for
// this lever. The forwarding functions below all pass the resulting kLever.
consteval lever::Layout MakeLayout()
{
    lever::Layout l = lever::LayoutOf(kVars, kModel);
    l.ioType = kTypeLever;
    l.functions = Functions;
    l.movementStart = fn_SendStepValue;
    l.save = fn_Mem_Save;
    l.pack = Packed;
    l.unpack = Unpack;
    l.stepMessages = nullptr;
    l.forceStepAfterStop = false;
    l.limitValueIsKind = false;
    l.valuesCarryAngle = false;
    l.announceDelayed = false;
    l.reportsTurns = true;
    l.endRowOnlyWhenMoving = false;
    l.announceAfterVector = true;
    l.leaveText = "IO_RotatingLever: leaving";
    l.unknownFollowText = "IO_RotatingLever: unknown slave turn";
    return l;
}
constexpr lever::Layout kLever = MakeLayout();

// The limit flag (and its lock) when the angle lies within 0.1 of the limit, also a full turn away.
void MarkNear(AI_Instance* self, float limit, std::int32_t flag, std::int32_t lockMode)
{
    // Angles a full turn apart are the same position. With the limit at a quarter turn and the
    // angle at minus three quarters, d is minus one full turn, and the second test finds it near.
    const float d = Get(self, kLever.angle) - limit;
    const bool near = AI_Math_IsNear(d, 0.0f, kNearLimit) || AI_Math_IsNear(d, -lever::kFullTurn, kNearLimit) ||
                      AI_Math_IsNear(d, lever::kFullTurn, kNearLimit);
    if (!near)
    {
        // Only this limit's flag is cleared. kLocked stays, so the call for the lower limit does
        // not undo a lock just set by the call for the upper one.
        lever::Clear(kLever, self, flag);
        return;
    }
    lever::Raise(kLever, self, flag);
    // lockMode is the value of the lock setting that belongs to this limit: fn_SetAngle passes 1
    // for the upper and 2 for the lower.
    if (Get(self, kLever.lockAtLimit) == lockMode)
    {
        lever::Raise(kLever, self, lever::kLocked);
    }
}
} // namespace

// The core's Init comes first because it converts the limits that MarkLimits then works with.
int bhv_Init()
{
    lever::Init(kLever);
    lever::MarkLimits(kLever, AI_CurInstance);
    lever::Orient(kLever, AI_CurObject, AI_CurInstance);
    return kGoOn;
}

// The lever is registered before its saved state is restored, and the removal listener is set up
// last.
int bhv_Start()
{
    lever::Register(kLever);
    fn_Mem_Load(RefOf(AI_CurObject));
    lever::ListenForRemoval(kLever);
    return kGoOn;
}

int bhv_Messages()
{
    return lever::Messages(kLever);
}

int bhv_Watch()
{
    return lever::Watch(kLever);
}

int bhv_ActivationTimer()
{
    return lever::ActivationTimer(kLever);
}

int bhv_Removal()
{
    return lever::Removal(kLever);
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_GetGrabDistance(ObjRef lever, float* out)
{
    Procedure frame(lever, kModel);
    const std::int32_t type = Get(frame.instance(), mi_LeverType);
    if (type >= 0 && type <= 2)
    {
        *out = kGrabDistance;
        return;
    }
    // The diagnostic does not end the call; the caller still gets a usable distance.
    Diag_Hook("Invalid lever type");
    *out = kOddGrabDistance;
}

void fn_Activate(ObjRef lever, std::int32_t* out)
{
    lever::Activate(kLever, lever, out);
}

// The unnamed float is accepted for the callers' sake and not passed on to the core.
void fn_GetTurnSpeed(ObjRef lever, float* out, ObjRef actor, float, std::int32_t push)
{
    lever::GetTurnSpeed(kLever, lever, out, actor, push);
}

void fn_Rotate(ObjRef lever, float* out, float change, std::int32_t forward)
{
    lever::Rotate(kLever, lever, out, change, forward);
}

void fn_IsAtStop(ObjRef lever, std::int32_t* out)
{
    lever::IsAtStop(kLever, lever, out);
}

void fn_CanTurn(ObjRef lever, std::int32_t* out, const MATH_Vector& direction)
{
    lever::CanTurn(kLever, lever, out, direction);
}

// Works from the foot of the perpendicular from the actor to the sight line. With the lever at the
// origin looking along y, the actor at (2, 3, 0), along 1 and back 0.5, the foot is (0, 3, 0), u
// becomes (0, 1, 0), w becomes (-0.5, 0, 0), and the actor ends at (0.5, 1, 0) looking along -x.
void fn_PlaceActor(ObjRef lever, ObjRef actor, float along, float back)
{
    // No model is asked for here, since levers of both models are placed by this function.
    Procedure frame(lever);
    OBJ_GameObject* placed = ObjectOf(actor);
    if (!frame.object() || !placed)
    {
        return;
    }
    const MATH_Vector at = PositionOf(actor);
    MATH_Vector p = PositionOf(lever);
    // Taking the actor's height for the line's start keeps the height difference between the two
    // out of u and w.
    p.z = at.z;
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    const MATH_Vector ahead{p.x + sight.x, p.y + sight.y, p.z + sight.z};
    MATH_Vector c{};
    AI_Vec_ClosestPointOnLine(&at, &p, &ahead, &c);
    // u points from the lever to the foot, so the actor stays on the side of the lever where it
    // already stood; w points from the actor to the line and later serves as its sight.
    MATH_Vector u{c.x - p.x, c.y - p.y, c.z - p.z};
    AI_Vec_SetLength(&u, along);
    MATH_Vector w{c.x - at.x, c.y - at.y, c.z - at.z};
    AI_Vec_SetLength(&w, back);
    AI_Obj_SetPosition(placed, {p.x + u.x - w.x, p.y + u.y - w.y, p.z + u.z - w.z});
    // An actor standing on the line has no direction to face: it keeps its own.
    if (w.x != 0.0f || w.y != 0.0f || w.z != 0.0f)
    {
        AI_Obj_SetSightAndUp(placed, w, {0, 0, 1});
    }
}

void fn_Release(ObjRef lever, std::int32_t* out)
{
    lever::Release(kLever, lever, out);
}

void fn_SetAngle(ObjRef lever, float angle)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    // A NaN or infinite angle is refused before anything is written, as it would otherwise spread
    // to the stored angle, the target and the orientation.
    if (!self || !std::isfinite(angle))
    {
        return;
    }
    std::int32_t quarter = 0;
    // The quarter number is required by the call but not used here.
    const float a = lever::NormalAngle(kLever, self, angle, &quarter);
    // The lever was put here rather than turned here, so the last stop is forgotten.
    Set(self, kLever.lastStopAngle, lever::kStopUnknown);
    Set(self, kLever.targetAngle, -a + lever::kQuarterTurn);
    // The stored angle has the opposite sign to the one the caller gives, and MarkNear compares
    // this stored value with the limits. Orient follows the write because it works from the
    // instance.
    Set(self, kLever.angle, -a);
    lever::Orient(kLever, frame.object(), self);
    const float max = Get(self, kLever.maxAngle);
    const float min = Get(self, kLever.minAngle);
    // With max at 0 or below and min at 0 or above there is no range to turn in, and the limit
    // flags are left as they are.
    if (max > 0.0f || min < 0.0f)
    {
        MarkNear(self, max, lever::kAtMax, 1);
        MarkNear(self, min, lever::kAtMin, 2);
    }
}

void fn_HasSavedState(ObjRef lever, std::int32_t* out)
{
    lever::HasSavedState(kLever, lever, out);
}

void fn_Mem_Save(ObjRef lever)
{
    lever::SaveState(kLever, lever, true);
}

void fn_Mem_Load(ObjRef lever)
{
    lever::LoadState(kLever, lever);
}

void fn_Announce(ObjRef lever)
{
    lever::Announce(kLever, lever);
}

void fn_SendStepValue(ObjRef lever, std::int32_t value)
{
    lever::SendStepValue(kLever, lever, value);
}

void fn_SendLimitMessages(ObjRef lever, std::int32_t kind)
{
    lever::SendLimitMessages(kLever, lever, kind, 0);
}

void fn_SendEventValue(ObjRef lever, std::int32_t value)
{
    lever::SendEventValue(kLever, lever, value);
}

} // namespace scripts::IO_RotatingLever
