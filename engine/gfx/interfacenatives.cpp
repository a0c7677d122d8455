/*
 * Adapts script calls to the compound-effect and minimap functions. Each handler takes its
 * arguments off the value stack in the reverse of the order they were pushed, calls one engine
 * function, pushes a result if it is a getter, and returns the step to the next node. The
 * component handlers act on the current object, with the component's id and index lying deepest on
 * the stack, so the slot is taken after everything else.
 */
#include "engine/gfx/interfacenatives.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/minimap.h"
#include "engine/world/world.h"

namespace
{
// The id and the index, taken after the arguments that follow them.
struct Slot
{
    std::int32_t id;
    std::int32_t index;
};

Slot TakeSlot()
{
    // The index lies above the id, so it needs its own statement: the braces below evaluate left
    // to right, and taking both there would swap the two.
    const std::int32_t index = AI_Stack_TakeInt();
    return {AI_Stack_TakeInt(), index};
}

std::uint32_t TakeFlags()
{
    return static_cast<std::uint32_t>(AI_Stack_TakeInt());
}

AI_Word GetFlags(AI_Node* node)
{
    const Slot s = TakeSlot();
    AI_Stack_PushInt(static_cast<std::int32_t>(GFX_GetComponentFlags(AI_CurObject, s.id, s.index)));
    return AI_Next(node);
}

AI_Word SetFlags(AI_Node* node)
{
    // The script pushes id, index, set, clear, so the clear mask comes off first; the engine call
    // takes set before clear.
    const std::uint32_t clear = TakeFlags();
    const std::uint32_t set = TakeFlags();
    const Slot s = TakeSlot();
    GFX_SetComponentFlags(AI_CurObject, s.id, s.index, set, clear);
    return AI_Next(node);
}

// The engine function is a template argument, so each table row gets its own plain handler of the
// native signature without any lookup at run time.
template <float (*Get)(OBJ_GameObject*, std::int32_t, std::int32_t)> AI_Word GetFloat(AI_Node* node)
{
    const Slot s = TakeSlot();
    AI_Stack_PushFloat(Get(AI_CurObject, s.id, s.index));
    return AI_Next(node);
}

template <void (*Set)(OBJ_GameObject*, std::int32_t, std::int32_t, float)> AI_Word SetFloat(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    const Slot s = TakeSlot();
    Set(AI_CurObject, s.id, s.index, value);
    return AI_Next(node);
}

template <void (*Add)(OBJ_GameObject*, std::int32_t, std::int32_t, std::uint32_t)> AI_Word AddObject(AI_Node* node)
{
    const std::uint32_t flags = TakeFlags();
    const Slot s = TakeSlot();
    Add(AI_CurObject, s.id, s.index, flags);
    return AI_Next(node);
}

AI_Word AddObjectBlend(AI_Node* node)
{
    const float end = AI_Stack_TakeFloat();
    const float start = AI_Stack_TakeFloat();
    const std::uint32_t flags = TakeFlags();
    const Slot s = TakeSlot();
    GFX_AddObjectBlendComponent(AI_CurObject, s.id, s.index, flags, start, end);
    return AI_Next(node);
}

// x, y, width, height and the two material bytes, in that order.
struct Placement
{
    float values[4];
    float mainMaterial;
    float fillMaterial;
};

Placement TakePlacement()
{
    Placement p{};
    // Both materials are integers on the stack but are kept as floats, the form in which they are
    // handed on; the four values below them are floats already.
    p.fillMaterial = static_cast<float>(AI_Stack_TakeInt());
    p.mainMaterial = static_cast<float>(AI_Stack_TakeInt());
    // Runs downwards because the height is on top and x is deepest, leaving values[0] as x.
    for (int k = 3; k >= 0; --k)
    {
        p.values[k] = AI_Stack_TakeFloat();
    }
    return p;
}

template <GFX_QuadCreator Add> AI_Word AddQuad(AI_Node* node)
{
    // Placement, flags and slot must be taken in this order; swapping two of these lines would
    // shift every argument after them.
    const Placement p = TakePlacement();
    const std::uint32_t flags = TakeFlags();
    const Slot s = TakeSlot();
    Add(AI_CurObject, s.id, s.index, flags, p.values[0], p.values[1], p.values[2], p.values[3], p.mainMaterial,
        p.fillMaterial);
    return AI_Next(node);
}

AI_Word SetBytes(AI_Node* node)
{
    const float mainOverlay = AI_Stack_TakeFloat();
    const float alpha = AI_Stack_TakeFloat();
    const float flashMaterial = AI_Stack_TakeFloat();
    const Slot s = TakeSlot();
    GFX_SetComponentBytes(AI_CurObject, s.id, s.index, flashMaterial, alpha, mainOverlay);
    return AI_Next(node);
}

AI_Word Restart(AI_Node* node)
{
    const Slot s = TakeSlot();
    GFX_RestartComponent(AI_CurObject, s.id, s.index);
    return AI_Next(node);
}

AI_Word SetParams4(AI_Node* node)
{
    float values[4];
    for (int k = 3; k >= 0; --k)
    {
        values[k] = AI_Stack_TakeFloat();
    }
    const Slot s = TakeSlot();
    GFX_SetComponentParams4(AI_CurObject, s.id, s.index, values);
    return AI_Next(node);
}

AI_Word SetParams6(AI_Node* node)
{
    // Same stack layout as AddQuad but with no flags word between the placement and the slot.
    const Placement p = TakePlacement();
    const Slot s = TakeSlot();
    GFX_SetComponentParams6(AI_CurObject, s.id, s.index, p.values[0], p.values[1], p.values[2], p.values[3],
                            p.mainMaterial, p.fillMaterial);
    return AI_Next(node);
}

AI_Word SetMinimapObject(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    const std::int32_t mode = AI_Stack_TakeInt();
    OBJ_GameObject* object = AI_Stack_TakeObject();
    const std::int32_t id = AI_Stack_TakeInt();
    // No index is involved here, and the effect is looked up by id in the current world's list;
    // the tracked object comes from the stack, not from the current object.
    GFX_SetMinimapObject(GFX_ListForId(WOR_CurrentWorld, id), id, object, mode, value);
    return AI_Next(node);
}
} // namespace

// Numbers ascend with gaps: 15457, 15458 and 15460 have no row here.
const AI_NativeRow AI_InterfaceEffectRows[] = {
    {15444, GetFlags},
    {15445, SetFlags},
    {15446, GetFloat<GFX_GetComponentLevel>},
    {15447, SetFloat<GFX_SetComponentLevel>},
    {15448, GetFloat<GFX_GetComponentValue2>},
    {15449, SetFloat<GFX_SetComponentValue2>},
    {15450, AddObject<GFX_AddObjectComponent>},
    {15451, AddObject<GFX_AddObjectLevelComponent>},
    {15452, AddObjectBlend},
    {15453, AddQuad<GFX_AddRadialGaugeComponent>},
    {15454, AddQuad<GFX_AddBarGaugeComponent>},
    {15455, AddQuad<GFX_AddStateIconComponent>},
    {15456, AddQuad<GFX_AddImageComponent>},
    {15459, SetBytes},
    {15461, Restart},
    {15462, GetFloat<GFX_GetComponentParam>},
    {15463, SetFloat<GFX_SetComponentParam>},
    {15464, SetParams4},
    {15465, SetParams6},
    {15466, AddQuad<GFX_AddSignedRadialGaugeComponent>},
    {15515, SetMinimapObject},
};
// Counted here because the header declares the array without a size, so sizeof cannot be applied
// to it elsewhere.
const std::size_t AI_InterfaceEffectRowCount = sizeof AI_InterfaceEffectRows / sizeof AI_InterfaceEffectRows[0];
