// The look-at of a body channel: each frame the channel turns toward the look target within yaw and pitch
// limits, blended over its animated direction by a weight that fades in while looking is allowed and out
// otherwise. One body over the copy: its handles (single variables, or AI arrays indexed by channel), the
// actions that stop looking, whether the distance and action-item tests apply and how the channel is set.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace scripts::common
{

struct LookAtCopy
{
    ModelKey model{0};
    Var<ObjRef> target = kNone<ObjRef>;
    Var<std::int32_t> waitFlags = kNone<std::int32_t>;
    // A one-channel copy: its channel and single variables.
    Var<ObjRef> channel = kNone<ObjRef>;
    Var<MATH_Vector> wanted = kNone<MATH_Vector>;
    Var<MATH_Vector> current = kNone<MATH_Vector>;
    Var<float> weight = kNone<float>;
    Var<std::int32_t> lastAction = kNone<std::int32_t>;
    // A copy of many channels: the element of the channel's index in each array.
    Array<MATH_Vector> wantedAt = kNoArray<MATH_Vector>;
    Array<MATH_Vector> currentAt = kNoArray<MATH_Vector>;
    Array<float> weightAt = kNoArray<float>;
    Array<std::int32_t> lastActionAt = kNoArray<std::int32_t>;
    std::int32_t quietFirst = 0;
    std::int32_t quietLast = -1;
    // The look target within 25 units on the ground and an action item with flag 0x40.
    bool testsDistanceAndItem = true;
    // The channel set raw, or with its hierarchy recomputed first.
    bool rawSetters = false;
};

// A one-channel copy whose handles are the rows of the procedures' own names.
consteval LookAtCopy LookAtCopyOf(ModelKey model, std::span<const VarRow> rows, std::string_view channel)
{
    LookAtCopy c;
    c.model = model;
    c.target = VarIfAny<ObjRef>(rows, "mo_LookAt_Target");
    c.waitFlags = VarIfAny<std::int32_t>(rows, "mi_WaitFlags");
    c.channel = VarIfAny<ObjRef>(rows, channel);
    c.wanted = VarIfAny<MATH_Vector>(rows, "mav_LookAt_Wanted");
    c.current = VarIfAny<MATH_Vector>(rows, "mav_LookAt_Current");
    c.weight = VarIfAny<float>(rows, "maf_LookAt_Weight");
    c.lastAction = VarIfAny<std::int32_t>(rows, "mai_LookAt_LastAction");
    return c;
}

struct LookAtLimits
{
    float yawMin;
    float yawMax;
    float pitchDown;
    float pitchUp;
};
inline constexpr LookAtLimits kLookAtFixedLimits{-1.0472f, 1.0472f, 0.872665f, 0.872665f};

// Channel 0 (none) is the copy's own channel variable.
void LookAt_Update(const LookAtCopy& copy, ObjRef actor, std::int32_t index, ObjRef channel,
                   const LookAtLimits& limits);

} // namespace scripts::common
