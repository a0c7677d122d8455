// Short movements of an enemy's body outside its path: the parameters of a slide reaction and the choice of
// its direction and strength, a timed push, the start of a fall, a randomised due time and the end of a
// reaction state. One body each over the copy's handles, differences and model hooks.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>
#include <span>

namespace scripts::common
{

struct SlideCopy
{
    ModelKey model{0};
    Var<std::int32_t> type = kNone<std::int32_t>;
    Var<ObjRef> toward = kNone<ObjRef>;
    Var<MATH_Vector> dir = kNone<MATH_Vector>;
    Var<std::int32_t> on = kNone<std::int32_t>;
    Var<float> strength = kNone<float>;
    Var<float> speedA = kNone<float>;
    Var<float> speedB = kNone<float>;
    Var<float> limit = kNone<float>;
    // Whether the limit passed is stored when the slide is on (else always 20).
    bool keepsLimit = true;
    Var<ObjRef> target = kNone<ObjRef>;
    Var<MATH_Vector> sight = kNone<MATH_Vector>;
    Var<MATH_Vector> targetDirXY = kNone<MATH_Vector>;
    // The copy's attacks, and the model's squared reach of one.
    std::int32_t attackFirst = 0;
    std::int32_t attackLast = -1;
    void (*attackRange)(ObjRef actor, float* out, std::int32_t action) = nullptr;
    void (*targetDistanceSq)(ObjRef actor, float* out, ObjRef target, std::int32_t noOwnSpeed) = nullptr;
};

// A copy whose handles are the rows of the procedures' own names; the model sets its options and hooks.
consteval SlideCopy SlideCopyOf(ModelKey model, std::span<const VarRow> rows)
{
    SlideCopy c;
    c.model = model;
    c.type = VarIfAny<std::int32_t>(rows, "mi_Slide_Type");
    c.toward = VarIfAny<ObjRef>(rows, "mo_Slide_Toward");
    c.dir = VarIfAny<MATH_Vector>(rows, "mv_Slide_Dir");
    c.on = VarIfAny<std::int32_t>(rows, "mb_Slide_On");
    c.strength = VarIfAny<float>(rows, "mf_Slide_Strength");
    c.speedA = VarIfAny<float>(rows, "mf_Slide_SpeedA");
    c.speedB = VarIfAny<float>(rows, "mf_Slide_SpeedB");
    c.limit = VarIfAny<float>(rows, "mf_Slide_Limit");
    c.target = VarIfAny<ObjRef>(rows, "mo_Target");
    c.sight = VarIfAny<MATH_Vector>(rows, "mv_Nav_Sight");
    c.targetDirXY = VarIfAny<MATH_Vector>(rows, "mv_Target_DirXY");
    return c;
}

// Type 1 slides toward the target, type 2 along the direction made horizontal (a vertical one is reported
// and stays zero); the speeds are kept to at most 20.
void Slide_Set(const SlideCopy& copy, ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& dir,
               float strength, float speedA, float speedB, float limit);
// Along the sight, or toward the target during one of the copy's attacks (half as strong again, when on,
// for a target beyond the attack's reach); nothing for a strength of 0.
void Slide_Start(const SlideCopy& copy, ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                 float speedB);

struct PushCopy
{
    ModelKey model{0};
    Var<std::int32_t> active{};
    Var<float> time{};
    Var<MATH_Vector> dir{};
    Var<float> speed{};
    Var<float> ramp{};
};
// One frame of a timed push along its direction, its speed ramping in over 0.1 s; it ends when its time
// runs out, without moving the actor that frame.
void Push_Update(const PushCopy& copy, ObjRef actor);

struct FallCopy
{
    ModelKey model{0};
    void (*prepare)(ObjRef actor) = nullptr;
    Var<std::int32_t> phase = kNone<std::int32_t>;
    float gravity = 0.0f;
    // The model's own first zone-mask change; none: the native.
    void (*zoneMaskA)(ObjRef actor, std::int32_t set, std::int32_t clear) = nullptr;
};
// The model's preparation, the entry phase 5 when asked, the gravity straight down, no speed, bits 0x5 of the
// first zone mask set.
void Fall_Start(const FallCopy& copy, ObjRef actor, std::int32_t setMode);

// A random share of the delay (between low and high times it) after the model's clock.
void RandomDueTime(ModelKey model, Var<float> now, float low, float high, ObjRef actor, float* out, float delay);

// A reaction state of 2 goes back to 0 once the action has ended.
void Reaction_EndWhenActionDone(ModelKey model, Var<std::int32_t> state, ObjRef actor);

} // namespace scripts::common
