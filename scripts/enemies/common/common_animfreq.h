// An enemy's animation frequency: the wanted speed of animation player 0 kept as a factor times the
// authored speed of the item that plays, recomputed when the action or its item changes, the relative speed
// carried from item to item. One body each over the copy's handles.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>
#include <span>

namespace scripts::common
{

struct AnimFreqCopy
{
    ModelKey model{0};
    Var<float> current{};
    Var<float> base{};
    Var<float> factor{};
    Var<std::int32_t> on{};
    Var<float> target{};
    Var<float> rampMax{};
    Var<float> rampWeight{};
    Var<float> rate{};
    Var<float> rampState{};
    Var<std::int32_t> lastAction{};
    Var<std::int32_t> lastItem{};
    // A described model is checked by its description, else by its key.
    const ModelDescription* described = nullptr;
};

consteval AnimFreqCopy AnimFreqCopyOf(ModelKey model, std::span<const VarRow> rows)
{
    return {model,
            VarOf<float>(rows, "mf_AnimSpeed_Current"),
            VarOf<float>(rows, "mf_AnimSpeed_Base"),
            VarOf<float>(rows, "mf_AnimFreq_Factor"),
            VarOf<std::int32_t>(rows, "mi_AnimFreq_On"),
            VarOf<float>(rows, "mf_AnimSpeed_Target"),
            VarOf<float>(rows, "mf_AnimFreq_RampMax"),
            VarOf<float>(rows, "mf_AnimFreq_RampWeight"),
            VarOf<float>(rows, "mf_AnimFreq_Rate"),
            VarOf<float>(rows, "mf_AnimFreq_RampState"),
            VarOf<std::int32_t>(rows, "mi_AnimFreq_LastAction"),
            VarOf<std::int32_t>(rows, "mi_AnimFreq_LastItem")};
}

// Off: the target is the base and the factor 1. On: the factor (reported when not above 0, used all the
// same) times the base. A target other than the current speed starts a new ramp (limit 5, weight 1).
void AnimFrequency_SetTarget(const AnimFreqCopy& copy, ObjRef actor, std::int32_t on, float factor);
// At the first call, and when the action or its item changed, the base is read again from player 0.
void AnimFrequency_Update(const AnimFreqCopy& copy, ObjRef actor);
// Off, the ramp stopped; with applyNow the player plays at the base at once.
void AnimFrequency_Reset(const AnimFreqCopy& copy, ObjRef actor, std::int32_t applyNow);

} // namespace scripts::common
