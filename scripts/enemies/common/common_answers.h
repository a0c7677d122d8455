// The small answers and tests that several enemy models carry each in its own copy: the interaction
// acceptance, the running-behaviour test, the range codes of a distance band, the two alerts, the end of a
// slide, the reset of an attack's victims, the hit slots' zone and geometry switches, the expiry of the
// guard word and the blocked-way test. Each is one body over a copy: the model, the handles of the
// variables it uses and its differences.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_navigation.h"
#include "scripts/kit/keycache.h"

#include <cstdint>
#include <span>

struct AI_Message;

namespace scripts::common
{

// An AI function by its archive key, resolved once per world generation (one cache per key).
template <std::uint32_t Key> AI_Function* FunctionOfKey()
{
    static const KeySpec spec[] = {{39, Key}};
    static KeyCache<1> cache(spec);
    cache.Refresh();
    return cache.Function(0);
}
// Whether track 2 of the current instance runs the function; no function runs nowhere.
bool RunsOnBehaviourTrack(AI_Function* function);
// The same for a function held in a variable of the block.
bool RunsOnBehaviourTrack(const AI_Instance* self, Var<std::uint32_t> function);

// A request is taken by an online actor (mode 4 or above) that is not in its blocking behaviour, for an
// interaction number other than 0, as the copy's last condition says; the sender is always remembered.
struct InteractCopy
{
    ModelKey model{0};
    Var<ObjRef> lastRequester = kNone<ObjRef>;
    AI_Function* (*blocking)() = nullptr;
    void (*info)(ObjRef actor, std::int32_t* out, std::int32_t flag) = nullptr;
    bool (*accepts)(const AI_Instance* self, std::int32_t id) = nullptr;
    // The bits of the request's id that hold its interaction number, for a copy whose handler has not cut
    // the id down already.
    std::int32_t idBits = -1;
};
void ActorComm_InteractCheck(const InteractCopy& copy, ObjRef actor, std::int32_t* out, const AI_Message& request);

// A set-up object stored in the copy's variable; 0 keeps the one stored.
void Setup_StoreObject(ModelKey model, Var<ObjRef> variable, ObjRef actor, ObjRef object);

// A weapon given to the actor goes to the slot its offered index names while that slot resolves to no
// object; an index of -1 goes to the copy's unslotted variable where it has one (else nowhere), an index
// above 1 to slot 0 where the copy says so.
struct WeaponGiftCopy
{
    ModelKey model{0};
    Run<ObjRef> slots{};
    void (*offered)(ObjRef weapon, std::int32_t* out) = nullptr;
    Var<ObjRef> unslotted = kNone<ObjRef>;
    bool highToFirst = false;
};
void Reference_Add(const WeaponGiftCopy& copy, ObjRef actor, ObjRef object);

// The aim: the sight times the copy's length.
void AimVector(ModelKey model, Var<MATH_Vector> sight, Var<float> length, ObjRef actor, MATH_Vector* out);

// The combat manager's best actor in the cone of the two angles along the copy's aim.
struct TargetCopy
{
    ModelKey model{0};
    Var<std::int32_t> alliedType = kNone<std::int32_t>;
    Var<ObjRef> me = kNone<ObjRef>;
    Var<MATH_Vector> position = kNone<MATH_Vector>;
    void (*aim)(ObjRef actor, MATH_Vector* out) = nullptr;
};
void FindTarget(const TargetCopy& copy, ObjRef actor, ObjRef* out, float firstAngle, std::int32_t filter);

// A range code's squared limits over X and Y; a code the table lacks limits to 0.
struct RangeCode
{
    std::int32_t code;
    float lower;
    float upper;
};
inline constexpr RangeCode kDistanceCodes[] = {{1, 0.1f, 0.1f},       {2, 1.25f, 1.25f},     {5, 25.0f, 225.0f},
                                               {6, 25.0f, 225.0f},    {8, 8.0f, 8.0f},       {9, 16.0f, 16.0f},
                                               {12, 81.0f, 99999.0f}, {13, 25.0f, 99999.0f}, {15, 400.0f, 400.0f},
                                               {21, 9.0f, 36.0f},     {22, 9.0f, 36.0f},     {80, 1e10f, 1e10f}};
// At least the lower code's lower limit and at most the upper code's upper limit; a family that reports an
// unknown code gives its text.
bool Distance_InBand(std::span<const RangeCode> codes, float distanceSq, std::int32_t lower, std::int32_t upper,
                     const char* unknown = nullptr);

// An alert is kept unless the one before is being handled (state 2): its point, state 1 and, where the
// copy has one, its timer.
struct AlertCopy
{
    ModelKey model{0};
    Var<std::int32_t> state = kNone<std::int32_t>;
    Var<MATH_Vector> point = kNone<MATH_Vector>;
    Var<float> timer = kNone<float>;
    float time = 0.0f;
};
void Alert_Set(const AlertCopy& copy, ObjRef actor, const MATH_Vector& point);

// The slide reaction's variables, all set to 0 when it ends.
struct SlideStopCopy
{
    ModelKey model{0};
    Var<std::int32_t> on = kNone<std::int32_t>;
    Var<std::int32_t> type = kNone<std::int32_t>;
    Var<float> strength = kNone<float>;
    Var<MATH_Vector> direction = kNone<MATH_Vector>;
    Var<ObjRef> toward = kNone<ObjRef>;
    Var<float> speed = kNone<float>;
    Var<float> limit = kNone<float>;
};
void Reaction_Slide_Stop(const SlideStopCopy& copy, ObjRef actor);

// The victims of the running attack, all forgotten.
void Attack_ClearHits(ModelKey model, Run<ObjRef> hits, ObjRef actor);

// The guard word's expiry: with a timer running and a target that resolves, the word is kept unless the
// target reports a hit (mask 0x40) while the word holds 0x40000000 but not 0x800000; otherwise the
// timer restarts at 3 s and the word is cleared.
struct GuardCopy
{
    ModelKey model{0};
    Var<float> timer = kNone<float>;
    Var<std::int32_t> flags = kNone<std::int32_t>;
    Var<ObjRef> target = kNone<ObjRef>;
    void (*hasAll)(ObjRef actor, std::int32_t* out, std::int32_t mask) = nullptr;
};
void Reactions_Expire(const GuardCopy& copy, ObjRef actor);
// Whether every bit of the mask is set in the word.
inline bool HasAll(std::int32_t word, std::int32_t mask)
{
    return (word & mask) == mask;
}

// Asks for a new path (state 2) when the cell ahead is not enterable or a blocking report names an object
// that is neither of the two kinds that step aside; only with no check delay and a path under way.
struct BlockedCopy
{
    ModelKey model{0};
    Var<float> checkDelay = kNone<float>;
    Var<std::int32_t> pathIndex = kNone<std::int32_t>;
    Var<std::int32_t> cellFront = kNone<std::int32_t>;
    Var<std::int32_t> state = kNone<std::int32_t>;
};
void Navigation_CheckBlocked(const BlockedCopy& copy, ObjRef actor);

} // namespace scripts::common
