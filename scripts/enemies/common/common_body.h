// An enemy's body set-up: its own visual made from the pelvis and shared with the listed channels, the
// optional extra channels and shape selections switched off, the two shape modifiers of the head and the
// cloth that follows the body. One body each over the copy's handles.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace scripts::common
{

struct BodyCopy
{
    ModelKey model{0};
    Var<ObjRef> pelvis = kNone<ObjRef>;
    Run<std::int32_t> shared{};
    Run<std::int32_t> extra{};
    Array2<std::int32_t> selections{kNoVar, {}}; // (row, selection)
    Var<ObjRef> channel30 = kNone<ObjRef>;
    Var<ObjRef> duplicate30 = kNone<ObjRef>;
    Run<ObjRef> cloth{};
    // The model's step after the pelvis (the head set-up); none for a copy without one.
    void (*afterPelvis)(ObjRef actor) = nullptr;
};

template <class T> consteval Run<T> RunIfAny(std::span<const VarRow> rows, std::string_view name)
{
    for (const VarRow& v : rows)
    {
        if (name == v.name)
        {
            return RunOf<T>(rows, name);
        }
    }
    return {kNoVar, 0};
}

// A copy whose handles are the rows of the procedures' own names (the selection table when it has one).
consteval BodyCopy BodyCopyOf(ModelKey model, std::span<const VarRow> rows)
{
    BodyCopy c;
    c.model = model;
    c.pelvis = VarIfAny<ObjRef>(rows, "mo_Bone_Pelvis");
    c.shared = RunIfAny<std::int32_t>(rows, "mai_Visual_SharedChannels");
    c.extra = RunIfAny<std::int32_t>(rows, "mai_Visual_ExtraChannels");
    c.channel30 = VarIfAny<ObjRef>(rows, "mo_Channel30");
    c.duplicate30 = VarIfAny<ObjRef>(rows, "mo_DuplicateChannel30");
    c.cloth = RunIfAny<ObjRef>(rows, "mao_Cloth");
    return c;
}

// The pelvis's visual made the actor's own and shared with the listed channels (reported without a pelvis).
void Setup_Pelvis(const BodyCopy& copy, ObjRef actor);
// Each listed channel of the source takes the visual of the visual object.
void Visual_ShareChannels(const BodyCopy& copy, ObjRef actor, ObjRef source, ObjRef visual);
// Each listed extra channel is switched off with probability one half.
void ExtraVisualChannels_RandomHide(const BodyCopy& copy, ObjRef actor);
// The extra channels already out of the update lists are put out again.
void ShapeChannels_Hide(const BodyCopy& copy, ObjRef actor);
// The channels of the selection (0 to 5; -1 none) switched off in the source.
void ShapeSelection_Apply(const BodyCopy& copy, ObjRef actor, std::int32_t selection, ObjRef source);
// Shape modifiers 0 and 1 of the object's holder on or off.
void Shape_Mdf46_Toggle(const BodyCopy& copy, ObjRef actor, ObjRef object, std::int32_t firstOn, std::int32_t secondOn);
// The cloth stopped: no target, its modifiers off, out of the update lists.
void Cloth_Reset(const BodyCopy& copy, ObjRef actor);
// The cloth off, or on again with its particle entry 40 started.
void Cloth_Toggle(const BodyCopy& copy, ObjRef actor, std::int32_t off);

} // namespace scripts::common
