// The handlers of the dynamics natives. Each acts on the target object of the script context (10027 and
// 10030 on the current object), pushes at most one result and resets the target pair. A setter whose
// record is absent changes nothing; a getter answers 0 or the zero vector.
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/base/vec3.h"
#include "engine/collision/dynamics.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <cmath>

namespace
{
// The last step of a handler. It resets the target pair, so whatever depends on AI_CallObject has
// to be read or written before it runs.
AI_Word Done(AI_Node* node)
{
    AI_ResetTarget();
    return AI_Next(node);
}

// Null when AI_Dyn_Record yields no record for the target; callers test the result before they
// touch a field.
DYN_DynamicsData* Target()
{
    return AI_Dyn_Record(AI_CallObject);
}

// The force part is a separate pointer in the record, so null can mean either that the record is
// absent or that it has no force part. Callers treat both alike.
DYN_ForceRecord* TargetForce()
{
    const DYN_DynamicsData* record = Target();
    return record ? record->force : nullptr;
}

// Takes the object as an argument, unlike the Target helpers, because 10027 and 10030 look up
// AI_CurObject instead of the target.
DYN_RotationRecord* RotationOf(const OBJ_GameObject* object)
{
    const DYN_DynamicsData* record = AI_Dyn_Record(object);
    return record ? record->rotation : nullptr;
}

DYN_FactorRecord* TargetFactor()
{
    const DYN_DynamicsData* record = Target();
    return record ? record->factor : nullptr;
}

// The value is computed by the caller before this runs, so an expression that reads the target is
// finished when Done resets the pair. PushFloat and PushVector rely on the same order.
AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return Done(node);
}

AI_Word PushFloat(AI_Node* node, float value)
{
    AI_Stack_PushFloat(value);
    return Done(node);
}

AI_Word PushVector(AI_Node* node, const MATH_Vector& value)
{
    AI_Stack_PushVector(value);
    return Done(node);
}

// Wraps a function of the dynamics layer as a native. The function is a template argument, so each
// instance keeps the plain node-to-word signature that the table stores.
template <void (*fn)(OBJ_GameObject*, const MATH_Vector*)> AI_Word SetVector(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    fn(AI_CallObject, &v);
    return Done(node);
}

// The reverse of SetVector: fn fills a local vector, which is then pushed without a test. A
// function used here therefore has to write its output for an object without a record too.
template <void (*fn)(const OBJ_GameObject*, MATH_Vector*)> AI_Word GetVector(AI_Node* node)
{
    MATH_Vector out;
    fn(AI_CallObject, &out);
    return PushVector(node, out);
}

template <void (*fn)(OBJ_GameObject*, float)> AI_Word SetFloat(AI_Node* node)
{
    fn(AI_CallObject, AI_Stack_TakeFloat());
    return Done(node);
}

// Arguments come off the stack in reverse, so the script pushes the speed first and the time last.
// factor and drive only give DYN_SetDriveTowards somewhere to write; the script receives the
// integer result alone, or 0 without a record.
AI_Word ReachSpeed(AI_Node* node)
{
    const float time = AI_Stack_TakeFloat();
    const MATH_Vector speed = AI_Stack_TakeVector();
    DYN_DynamicsData* record = Target();
    float factor;
    MATH_Vector drive;
    return PushInt(node, record ? DYN_SetDriveTowards(record, &factor, &drive, &speed, time) : 0);
}

// Pushes 1 in every case, so the result does not tell the script whether the target has a record.
AI_Word SetSpeed(AI_Node* node)
{
    const MATH_Vector speed = AI_Stack_TakeVector();
    AI_Dyn_SetSpeed(AI_CallObject, &speed);
    return PushInt(node, 1);
}

AI_Word GetSpeedNorm(AI_Node* node)
{
    return PushFloat(node, AI_Dyn_GetSpeedNorm(AI_CallObject));
}

AI_Word TurnSpeedToSight(AI_Node* node)
{
    AI_Dyn_TurnSpeedToSight(AI_CallObject);
    return Done(node);
}

// The height lies on top of the stack, above the target position, and so has to be taken first.
AI_Word JumpTo(AI_Node* node)
{
    const float height = AI_Stack_TakeFloat();
    const MATH_Vector target = AI_Stack_TakeVector();
    AI_Dyn_JumpTo(AI_CallObject, &target, height);
    return Done(node);
}

AI_Word SetMass(AI_Node* node)
{
    return PushInt(node, AI_Dyn_SetMass(AI_CallObject, AI_Stack_TakeFloat()));
}

// The record keeps the inverse of the mass, so the getter turns it round: a stored 0.25 is
// answered as 4.
AI_Word GetMass(AI_Node* node)
{
    const DYN_DynamicsData* record = Target();
    return PushFloat(node, record ? 1.0f / record->inverseMass : 0.0f);
}

AI_Word GetFlags(AI_Node* node)
{
    const DYN_DynamicsData* record = Target();
    return PushInt(node, record ? static_cast<std::int32_t>(record->flags) : 0);
}

AI_Word SetFlags(AI_Node* node)
{
    // The two masks are taken in separate statements because C++ does not fix the order in which
    // call arguments are evaluated. The script pushes the bits to set first and the bits to clear
    // last.
    const auto clear = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const auto set = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    return PushInt(node, AI_Dyn_SetFlags(AI_CallObject, set, clear));
}

AI_Word SetHighFlag(AI_Node* node)
{
    return PushInt(node, AI_Dyn_SetHighFlag(AI_CallObject));
}

AI_Word ClearHighFlag(AI_Node* node)
{
    return PushInt(node, AI_Dyn_ClearHighFlag(AI_CallObject));
}

// Masks bits 10 and 11 without shifting them down, so the answer is 0, 0x400, 0x800 or 0xC00.
AI_Word GetModeBits(AI_Node* node)
{
    const DYN_DynamicsData* record = Target();
    return PushInt(node, record ? static_cast<std::int32_t>(record->flags & 0xC00u) : 0);
}

// Expects the bits in the positions that GetModeBits returns, and leaves the other flags as they
// are. With flags 0x1401 and value 0x800, clearing the pair gives 0x1001 and the result is 0x1801.
// A value of 1 has neither bit and clears both.
AI_Word SetModeBits(AI_Node* node)
{
    const auto value = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    if (DYN_DynamicsData* record = Target())
    {
        record->flags = (record->flags & ~0xC00u) | (value & 0xC00u);
    }
    return Done(node);
}

// One of the force record's three vectors: gravity, drive, third force.
template <int index> AI_Word SetForceVector(AI_Node* node)
{
    // Taken before the record is looked up, so that the argument leaves the stack even when there
    // is no force part to write. The other setters keep this order too.
    const MATH_Vector v = AI_Stack_TakeVector();
    if (DYN_ForceRecord* force = TargetForce())
    {
        force->vectors[index] = v;
    }
    return Done(node);
}

template <int index> AI_Word GetForceVector(AI_Node* node)
{
    const DYN_ForceRecord* force = TargetForce();
    return PushVector(node, force ? force->vectors[index] : MATH_ZeroVector);
}

AI_Word SetFriction(AI_Node* node)
{
    const MATH_Vector friction = AI_Stack_TakeVector();
    return PushInt(node, AI_Dyn_SetFriction(AI_CallObject, &friction));
}

AI_Word SetFrictionFactor(AI_Node* node)
{
    return PushInt(node, AI_Dyn_SetFrictionFactor(AI_CallObject, AI_Stack_TakeFloat()));
}

// The factor is the x component of the friction vector, the same one that SetFrictionForSpeed
// writes.
AI_Word GetFrictionFactor(AI_Node* node)
{
    const DYN_ForceRecord* force = TargetForce();
    return PushFloat(node, force ? force->friction.x : 0.0f);
}

// A speed of 0 (or a drive that gives no finite factor) leaves the factor as it is.
AI_Word SetFrictionForSpeed(AI_Node* node)
{
    const float speed = AI_Stack_TakeFloat();
    const DYN_DynamicsData* record = Target();
    // A speed of 0 has no ratio: the friction stays.
    if (!record || !record->force || speed == 0.0f)
    {
        return PushInt(node, 0);
    }
    // The ratio is checked before it is stored, so that an infinity or a NaN never reaches the
    // force record from here.
    const float factor = DYN_GetForceRatio(record, speed);
    if (!std::isfinite(factor))
    {
        return PushInt(node, 0);
    }
    // Replaces x alone; the other components of the friction vector keep their values. The 1
    // pushed next tells the script that the friction was written.
    record->force->friction.x = factor;
    return PushInt(node, 1);
}

// The template flag picks the field: false reads limit1, true reads limit2.
template <bool second> AI_Word GetLimit(AI_Node* node)
{
    const DYN_DynamicsData* record = Target();
    return PushFloat(node, record ? (second ? record->limit2 : record->limit1) : 0.0f);
}

// Gives both limits the same value; 10040 and 10042 set them one at a time.
AI_Word SetLimits(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    AI_Dyn_SetFirstLimit(AI_CallObject, value);
    AI_Dyn_SetSecondLimit(AI_CallObject, value);
    return Done(node);
}

// A vector of the rotation record: of the current object for 10027, else of the target.
template <MATH_Vector DYN_RotationRecord::*field, bool current> AI_Word SetRotationVector(AI_Node* node)
{
    // The field is a pointer to member, so one body serves both angular and angular2.
    const MATH_Vector v = AI_Stack_TakeVector();
    if (DYN_RotationRecord* rotation = RotationOf(current ? AI_CurObject : AI_CallObject))
    {
        rotation->*field = v;
    }
    return Done(node);
}

AI_Word SetAngularLimit(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    if (DYN_RotationRecord* rotation = RotationOf(AI_CallObject))
    {
        rotation->limit = value;
    }
    return Done(node);
}

// Reads the current object while SetAngularLimit writes the target, so a script gets back the
// limit it set only when the two are the same object.
AI_Word GetCurrentAngularLimit(AI_Node* node)
{
    const DYN_RotationRecord* rotation = RotationOf(AI_CurObject);
    return PushFloat(node, rotation ? rotation->limit : 0.0f);
}

// Same argument order as SetFlags: the clear mask is on top, the set mask below it.
AI_Word SetRotationFlags(AI_Node* node)
{
    const auto clear = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const auto set = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    AI_Dyn_SetRotationFlags(AI_CallObject, set, clear);
    return Done(node);
}

// The force is pushed last and taken first, but the call wants the point before the force.
AI_Word AddTorqueAtPoint(AI_Node* node)
{
    const MATH_Vector force = AI_Stack_TakeVector();
    const MATH_Vector point = AI_Stack_TakeVector();
    AI_Dyn_AddTorqueAtPoint(AI_CallObject, &point, &force);
    return Done(node);
}

// The index is fixed by the table row, not by the script, so it needs no range check here. The
// rows use 0 to 4.
template <int index> AI_Word SetFactor(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    if (DYN_FactorRecord* factor = TargetFactor())
    {
        factor->f[index] = value;
    }
    return Done(node);
}

template <int index> AI_Word GetFactor(AI_Node* node)
{
    const DYN_FactorRecord* factor = TargetFactor();
    return PushFloat(node, factor ? factor->f[index] : 0.0f);
}

// Works only on a constraint part that the record already has; it does not create one. The vectors
// are passed by address for the length of the call.
void SetConstraint(std::uint32_t mode, const MATH_Vector& first, const MATH_Vector& second, const MATH_Vector& third,
                   float value)
{
    const DYN_DynamicsData* record = Target();
    if (record && record->constraint)
    {
        DYN_SetRail(record->constraint, mode, &first, &second, &third, value);
    }
}

AI_Word SetConstraintMode1(AI_Node* node)
{
    const MATH_Vector second = AI_Stack_TakeVector();
    const MATH_Vector first = AI_Stack_TakeVector();
    // Mode 1 takes two vectors from the script; the third vector and the value are filled with
    // zeros.
    SetConstraint(1, first, second, MATH_ZeroVector, 0.0f);
    return Done(node);
}

// The script pushes first, second, third and then the value, so they are taken in the opposite
// order and handed on in the original one.
AI_Word SetConstraintMode2(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    const MATH_Vector third = AI_Stack_TakeVector();
    const MATH_Vector second = AI_Stack_TakeVector();
    const MATH_Vector first = AI_Stack_TakeVector();
    SetConstraint(2, first, second, third, value);
    return Done(node);
}

// Answers the vector that the constraint part holds in last, not one of the vectors passed to the
// two mode natives.
AI_Word GetConstraintVector(AI_Node* node)
{
    const DYN_DynamicsData* record = Target();
    return PushVector(node, record && record->constraint ? record->constraint->last : MATH_ZeroVector);
}

template <bool second> AI_Word SetAuxValue(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    // The choice between the two fields yields the field itself, not a copy, so the assignment
    // below writes into the record. Native 10053 reads the second one back.
    if (DYN_DynamicsData* record = Target())
    {
        (second ? record->auxValue2 : record->auxValue1) = value;
    }
    return Done(node);
}

AI_Word SetAuxVector1(AI_Node* node)
{
    const MATH_Vector v = AI_Stack_TakeVector();
    if (DYN_DynamicsData* record = Target())
    {
        record->auxVector1 = v;
    }
    return Done(node);
}

AI_Word GetAuxValue2(AI_Node* node)
{
    const DYN_DynamicsData* record = Target();
    return PushFloat(node, record ? record->auxValue2 : 0.0f);
}
} // namespace

// Pairs each native number with its handler; the template arguments choose the field. The factor
// rows do not follow index order: 10031 and 10032 use index 1, 10033 and 10034 index 0, 10035 and
// 10036 index 3, 10037 and 10038 index 2. Index 4 has a setter row only, and 10013 and 10039 share
// one handler.
const AI_NativeRow AI_DynRows[] = {
    {10000, ReachSpeed},
    {10001, SetSpeed},
    {10002, GetVector<AI_Dyn_GetSpeed>},
    {10003, SetFlags},
    {10004, SetHighFlag},
    {10005, ClearHighFlag},
    {10006, SetForceVector<0>},
    {10007, SetForceVector<1>},
    {10008, SetForceVector<2>},
    {10009, SetFrictionForSpeed},
    {10010, SetFrictionFactor},
    {10011, GetSpeedNorm},
    {10012, SetFloat<AI_Dyn_SetObjectSpeedMagnitude>},
    {10013, GetLimit<false>},
    {10014, SetLimits},
    {10015, GetModeBits},
    {10016, SetModeBits},
    {10017, SetConstraintMode1},
    {10018, SetConstraintMode2},
    {10019, SetFriction},
    {10020, GetVector<AI_Dyn_GetFriction>},
    {10021, GetFrictionFactor},
    {10022, SetMass},
    {10023, GetMass},
    {10024, JumpTo},
    {10025, SetRotationVector<&DYN_RotationRecord::angular2, false>},
    {10026, GetVector<AI_Dyn_GetAngularVector2>},
    {10027, SetRotationVector<&DYN_RotationRecord::angular, true>},
    {10028, GetVector<AI_Dyn_GetAngularVector>},
    {10029, SetAngularLimit},
    {10030, GetCurrentAngularLimit},
    {10031, SetFactor<1>},
    {10032, GetFactor<1>},
    {10033, SetFactor<0>},
    {10034, GetFactor<0>},
    {10035, SetFactor<3>},
    {10036, GetFactor<3>},
    {10037, SetFactor<2>},
    {10038, GetFactor<2>},
    {10039, GetLimit<false>},
    {10040, SetFloat<AI_Dyn_SetFirstLimit>},
    {10041, GetLimit<true>},
    {10042, SetFloat<AI_Dyn_SetSecondLimit>},
    {10043, SetVector<AI_Dyn_SetSpeedAcrossGravity>},
    {10045, GetConstraintVector},
    {10046, SetFactor<4>},
    {10047, SetAuxValue<false>},
    {10048, SetAuxVector1},
    {10049, TurnSpeedToSight},
    {10050, GetForceVector<2>},
    {10051, SetAuxValue<true>},
    {10052, SetVector<AI_Dyn_SetAuxVector2>},
    {10053, GetAuxValue2},
    {10054, GetVector<AI_Dyn_GetAuxVector2>},
    {10055, GetFlags},
    {10056, AddTorqueAtPoint},
    {10057, GetForceVector<0>},
    {10058, SetRotationFlags},
    {11189, GetVector<AI_Dyn_GetUprightPosition>},
};

// Counted from the array itself, so a row added above is included without a second edit.
const std::size_t AI_DynRowCount = sizeof AI_DynRows / sizeof AI_DynRows[0];
