// The lever with step tables: its layout for the lever core, its movement start with the direction and
// quarter bookkeeping, the room scripts' angle, and its saved state with the storage objects.
#include "scripts/objects/rotatingleverex.h"

#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex_vars.h"
#include "scripts/objects/savedrecord.h"

#include <cmath>
#include <string>

namespace scripts::RotatingLeverEx
{
namespace
{
constexpr float kGrabDistance = 1.2f;
constexpr std::int32_t kTypeLever = 3;

// The layout holds a pointer to this function rather than the cache itself, because the layout is
// a compile-time constant and the cache is made at run time.
KeyCache<3>& Functions()
{
    // Made on the first call and then shared by all levers of this model.
    static KeyCache<3> keys({KeySpec{type::Function, kWatchKey}, KeySpec{type::Function, kActivationKey},
                             KeySpec{type::Function, kRemovalKey}});
    return keys;
}

// A movement starts: its direction, the quarter step and the step tables when the direction changed or a
// stop was passed.
void StartMovement(ObjRef lever, std::int32_t value)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    // Kept before the direction is overwritten, because fn_SendStepMessages compares the two to
    // decide whether the tables are due.
    Set(self, mi_PrevDirection, Get(self, mi_Direction));
    const bool forced = Get(self, mi_ForceStep) != 0;
    // The positive step event gives direction 0; every other value counts as direction 1.
    const std::int32_t direction = value == objects::kEventStepPositive ? 0 : 1;
    Set(self, mi_Direction, direction);
    if (forced || Get(self, mi_PrevDirection) != direction)
    {
        // Adding 3 and masking with 3 is one quarter back without a negative value: quarter 0 in
        // direction 0 becomes 3, and quarter 3 in direction 1 becomes 4 & 3 = 0. This comes before
        // the messages, which pick the table cells by the new quarter.
        Set(self, mi_Quarter, WrappingSum(Get(self, mi_Quarter), direction == 0 ? 3 : 1) & 3);
        fn_SendStepMessages(lever, value, 0);
    }
    // Cleared only after the messages went out, since fn_SendStepMessages reads the same variable;
    // clearing it earlier would drop the tables when the direction stayed the same.
    Set(self, mi_ForceStep, 0);
    const std::string text = "RotatingLeverEx - Angle " + std::to_string(Get(self, mi_Quarter)) + " Dir " +
                             std::to_string(Get(self, mi_Direction));
    Diag_Hook(text.c_str());
}

// The switch is stored first because fn_SendStepMessages skips the tables unless it reads exactly
// 1. Switching on then sends value 0 as a refresh, which leaves out the entries marked to be
// skipped on one.
void SwitchStepMessages(ObjRef lever, std::int32_t on)
{
    Procedure frame(lever, kModel);
    Set(frame.instance(), mi_StepMessagesOn, on);
    if (on)
    {
        fn_SendStepMessages(lever, 0, 1);
    }
}

// The saved value: the flags, the direction at bit 8 and the quarter from bit 9.
std::int32_t Packed(const AI_Instance* self)
{
    const auto word = [&](Var<std::int32_t> var) { return static_cast<std::uint32_t>(Get(self, var)); };
    // The fields are added, not masked, so flags above 255 or a direction above 1 would spill into
    // the next field. Flags 5, direction 1 and quarter 3 give 5 + 256 + 1536 = 1797.
    return static_cast<std::int32_t>(word(mi_Flags) + 512u * word(mi_Quarter) + 256u * word(mi_Direction));
}

// Reverses Packed: 1797 gives flags 1797 & 0xFF = 5, direction 7 & 1 = 1 and quarter 3. The two
// must change together, or states saved earlier read back wrongly.
void Unpack(AI_Instance* self, std::int32_t value)
{
    Set(self, mi_Flags, value & 0xFF);
    Set(self, mi_Direction, (value >> 8) & 1);
    Set(self, mi_Quarter, (value >> 9) & 0xF);
}

// Starts from the variables that LayoutOf takes from the model, then adds this lever's own
// choices. The function pointers are the way back from the shared lever core into this code.
consteval objects::lever::Layout MakeLayout()
{
    objects::lever::Layout l = objects::lever::LayoutOf(kVars, kModel);
    l.ioType = kTypeLever;
    l.functions = Functions;
    l.movementStart = StartMovement;
    l.save = fn_Mem_Save;
    l.pack = Packed;
    l.unpack = Unpack;
    l.stepMessages = SwitchStepMessages;
    l.forceStepAfterStop = true;
    l.limitValueIsKind = true;
    l.valuesCarryAngle = true;
    l.announceDelayed = true;
    l.reportsTurns = false;
    l.endRowOnlyWhenMoving = true;
    l.announceAfterVector = false;
    l.leaveText = "RotatingLeverEx: leaving";
    l.unknownFollowText = "RotatingLeverEx: unknown slave turn";
    l.forceStep = mi_ForceStep;
    return l;
}
} // namespace

// Outside the unnamed namespace because the message functions in rotatingleverex_messages.cpp pass
// the same layout to the core.
constexpr objects::lever::Layout kLever = MakeLayout();

void fn_GetGrabDistance(ObjRef, float* out)
{
    *out = kGrabDistance;
}

void fn_Activate(ObjRef lever, std::int32_t* out)
{
    objects::lever::Activate(kLever, lever, out);
}

// The unnamed float is accepted for the callers' sake but not handed on to the core.
void fn_GetTurnSpeed(ObjRef lever, float* out, ObjRef actor, float, std::int32_t push)
{
    objects::lever::GetTurnSpeed(kLever, lever, out, actor, push);
}

void fn_Rotate(ObjRef lever, float* out, float change, std::int32_t forward)
{
    objects::lever::Rotate(kLever, lever, out, change, forward);
}

void fn_IsAtStop(ObjRef lever, std::int32_t* out)
{
    objects::lever::IsAtStop(kLever, lever, out);
}

void fn_CanTurn(ObjRef lever, std::int32_t* out, const MATH_Vector& direction)
{
    objects::lever::CanTurn(kLever, lever, out, direction);
}

void fn_Release(ObjRef lever, std::int32_t* out)
{
    objects::lever::Release(kLever, lever, out);
}

// Sets angle, target and quarter directly, without going through StartMovement, so the direction
// and the force flag keep their values.
void fn_SetAngle(ObjRef lever, float angle)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    // A NaN or infinite angle is refused here, before it could reach the stored angles and from
    // there the saved vector.
    if (!self || !std::isfinite(angle))
    {
        return;
    }
    std::int32_t quarter = 0;
    const float a = objects::lever::NormalAngle(kLever, self, angle, &quarter);
    // The stored angle has the opposite sign to the normalised one, and the target lies a quarter
    // turn above it: a result of 0 stores 0 and kQuarterTurn.
    Set(self, mf_Angle, -a);
    Set(self, mf_TargetAngle, -a + kQuarterTurn);
    Set(self, mi_Quarter, quarter);
    // Comes last because it is handed the instance whose angles were just set.
    objects::lever::Orient(kLever, frame.object(), self);
}

void fn_HasSavedState(ObjRef lever, std::int32_t* out)
{
    objects::lever::HasSavedState(kLever, lever, out);
}

// The core saves first; the storage objects are written only when the lever has an owner key.
void fn_Mem_Save(ObjRef lever)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef memory = Get(self, mo_Memory);
    // The last argument is true only for a lever without a memory object, the same case in which
    // fn_Mem_Load turns to the core's LoadState.
    objects::lever::SaveState(kLever, lever, memory == kNoObject);
    if (Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    const std::int32_t value = Packed(self);
    // x is the angle and y the target angle, as fn_Mem_Load reads them back; z carries nothing.
    const MATH_Vector vector{Get(self, mf_Angle), Get(self, mf_TargetAngle), 0.0f};
    // Either object may be unset and is then skipped without affecting the other.
    for (const ObjRef storage : {memory, Get(self, mo_MemoryCopy)})
    {
        if (storage != kNoObject)
        {
            levels::fn_Memory_SetValue(storage, -1, value);
            levels::fn_Memory_SetVector(storage, 0, vector);
        }
    }
}

// With a memory object the state comes from there, and mo_MemoryCopy is not consulted; without one
// the core loads it.
void fn_Mem_Load(ObjRef lever)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef memory = Get(self, mo_Memory);
    if (memory == kNoObject)
    {
        objects::lever::LoadState(kLever, lever);
        return;
    }
    std::int32_t storageOwner = objects::kNone;
    objects::fni_GetFirstInt(memory, &storageOwner);
    // The storage object's first integer is tested as the owner of a record. Without a record the
    // lever keeps its present state instead of taking zeros.
    if (objects::HasRecord(storageOwner))
    {
        std::int32_t value = 0;
        MATH_Vector saved{};
        // The index comes last when reading but second when writing; -1 and 0 must match those
        // used in fn_Mem_Save.
        levels::fn_Memory_GetValue(memory, &value, -1);
        levels::fn_Memory_GetVector(memory, &saved, 0);
        Unpack(self, value);
        Set(self, mf_Angle, saved.x);
        Set(self, mf_TargetAngle, saved.y);
        objects::lever::Orient(kLever, frame.object(), self);
    }
}

} // namespace scripts::RotatingLeverEx
