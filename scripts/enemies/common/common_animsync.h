// The synchronised hand-over from a double that plays the actor's animation: the actor jumps to the
// double's action and frame and, a few steps later, takes its place. One body over the copy's handles, its
// actions and model hooks.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

struct AnimSyncCopy
{
    ModelKey model{0};
    const ModelDescription* described = nullptr;
    Var<std::int32_t> countdown{};
    Var<std::int32_t> action{};
    Var<ObjRef> me{};
    // The action played while synchronised, by bit 0x1 of the options (which also hands over at once).
    std::int32_t actionAtOnce = 0;
    std::int32_t actionCountedDown = 0;
    void (*actionChange)(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                         std::int32_t b) = nullptr;
    void (*copyShapes)(ObjRef actor, ObjRef partner, ObjRef object, std::int32_t options) = nullptr;
    // The model's flag test that allows the hand-over (its bit 0x1).
    void (*allows)(ObjRef actor, std::int32_t* out, std::int32_t bits) = nullptr;
};

// Refused, reported, while one runs; the countdown is armed even for a partner that is not animated.
void AnimSync_Setup(const AnimSyncCopy& copy, ObjRef actor, ObjRef partner, std::int32_t options);
// With an animated partner and the model's leave: the countdown runs down, then the actor takes the
// partner's place and the partner leaves the update lists.
void AnimSync_Step(const AnimSyncCopy& copy, ObjRef actor, ObjRef partner);

} // namespace scripts::common
