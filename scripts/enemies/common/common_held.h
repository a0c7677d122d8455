// What an enemy carries: a weapon hung on its first holder and moved to its second, attachment slots whose
// copies are made from templates on channels of its skeleton and let go or destroyed, and its remains made
// once at its place. Each is one body over a copy: the model, the handles of the variables it uses and its
// differences.
#pragma once

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_navigation.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::common
{

// Destroys the object the variable holds, first released by the step, and clears the variable; false when
// the destruction did not answer 1000 (the variable then keeps it), which ends the caller's release. An empty
// variable is left alone.
template <class Release> bool DestroyHeld(AI_Instance* self, Var<ObjRef> variable, Release release)
{
    const ObjRef held = Get(self, variable);
    if (held == kNoObject)
    {
        return true;
    }
    release(held);
    if (AI_Obj_Destroy(ObjectOf(held)) != kGoOn)
    {
        return false;
    }
    Set(self, variable, kNoObject);
    return true;
}
inline bool DestroyHeld(AI_Instance* self, Var<ObjRef> variable)
{
    return DestroyHeld(self, variable, [](ObjRef) {});
}

struct HeldCopy
{
    ModelKey model{0};
    Var<ObjRef> held = kNone<ObjRef>;
    Var<ObjRef> hand = kNone<ObjRef>;
    Var<ObjRef> secondHolder = kNone<ObjRef>;
    Var<ObjRef> me = kNone<ObjRef>;
    void (*drop)(ObjRef actor) = nullptr;
    // The copy detaches by attaching to no father (the same in the engine), kept for the copy's order.
    bool detachByNoFather = false;
    bool type9Off = false;
    // Where the copy first triggers particle entry 1 (none: not at all).
    Var<ObjRef> pelvis = kNone<ObjRef>;
};
// The carried weapon is dropped first; a new one hangs on the first holder at the hand's placement and
// learns its holder; without a first holder it is only kept as carried.
void Weapon_AttachToHand(const HeldCopy& copy, ObjRef actor, ObjRef weapon);
// The carried weapon moves to the second holder's placement (only when asked and there is one).
void Hold_Attach(const HeldCopy& copy, ObjRef actor, std::int32_t doIt);

struct AttachmentCopy
{
    ModelKey model{0};
    Run<ObjRef> slots{};
    Run<std::int32_t> states{};
    Run<ObjRef> weapons{};
    // The glow state a destroy sets to 2 (a run of 0 elements: none).
    Run<std::int32_t> glow{};
    Var<ObjRef> me = kNone<ObjRef>;
    // The boss kind whose value 0x40000 makes new copies' type-9 modifiers active (none: never).
    Var<std::int32_t> bossKind = kNone<std::int32_t>;
    bool keptOutOfUpdate = false;
};
// A copy of the template on the channel, once per slot; a missing channel is reported and leaves it empty.
void Attachment_Create(const AttachmentCopy& copy, ObjRef actor, std::int32_t slot, std::int32_t channel,
                       ObjRef templateObject);
// The slot's copy destroyed (the slot emptied only when the destroy answers 1000) or kept hidden.
void Attachment_Release(const AttachmentCopy& copy, ObjRef actor, std::int32_t slot, std::int32_t destroy);

struct RemainsCopy
{
    ModelKey model{0};
    Var<ObjRef> templateObject = kNone<ObjRef>;
    Var<ObjRef> worldHolder = kNone<ObjRef>;
    Var<MATH_Vector> position = kNone<MATH_Vector>;
    Var<std::int32_t> flag = kNone<std::int32_t>;
    void (*releaseCell)(ObjRef actor) = nullptr;
    // The ground below the position (a zero hit point: none); without one the copy needs the world holder.
    void (*groundRay)(ObjRef actor, MATH_Vector* out, const MATH_Vector& from, const MATH_Vector& ray) = nullptr;
};
// One copy of the remains template half a unit above the actor's place, then never again.
void Template_SpawnAtActor(const RemainsCopy& copy, ObjRef actor);

} // namespace scripts::common
