/*
 * Keeps up to 64 polymorphic components in the data block of one effect and lets callers reach
 * them by effect id and slot index. The effect's life runs through create, render, free and forget
 * functions that take the raw data block, while the by-id calls go through one lookup that checks
 * the index, the effect and its kind before touching a slot. The creators build a component first
 * and hand it to GFX_SetComponent, which stores or destroys it, so a component has one owner at a
 * time. Rendering makes two passes, updating first and drawing second.
 */
#include "engine/gfx/compound.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/saturate.h"
#include "engine/gfx/component.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"
#include "engine/world/world.h"

#include <cstring>

namespace
{
// The compound effect that the id names in the current world, or null for a missing effect or another
// kind: another kind's record would be read as 64 component pointers.
GFX_CompoundEffect* FindCompound(std::int32_t id)
{
    // The low 16 bits of the id choose the list: 1500 lies in block 1 (1500 >> 10), the automatic
    // list. GFX_FindEffect also makes the node it finds current, or clears the current effect when
    // there is none, so even the getters below change that shared state. Repeated calls for one id
    // then skip the walk.
    GFX_Effect* effect = GFX_FindEffect(GFX_ListForId(WOR_CurrentWorld, id), id);
    return effect && effect->kind == GFX_KIND_COMPOUND ? static_cast<GFX_CompoundEffect*>(effect->data) : nullptr;
}

// Answers the address of the slot, not its content, so that GFX_SetComponent can replace the
// pointer. An empty slot therefore gives a non-null address holding null, and callers must test
// both.
GFX_Component** FindSlot(std::int32_t id, std::int32_t index)
{
    // Tested before the lookup, so a bad index leaves the current effect as it was.
    if (index < 0 || index >= GFX_COMPONENT_SLOTS)
    {
        return nullptr;
    }
    GFX_CompoundEffect* data = FindCompound(id);
    return data ? &data->components[index] : nullptr;
}

// Runs the action on the component in the slot; an empty slot is skipped just like a missing
// effect.
template <class Action> void WithComponent(std::int32_t id, std::int32_t index, Action action)
{
    if (GFX_Component** slot = FindSlot(id, index); slot && *slot)
    {
        action(**slot);
    }
}

// The value-initialised result stands for "nothing there", so a caller can't tell a missing
// component from one whose value is really 0.
template <class Result, class Read> Result ReadComponent(std::int32_t id, std::int32_t index, Read read)
{
    GFX_Component** slot = FindSlot(id, index);
    return slot && *slot ? read(**slot) : Result{};
}
} // namespace

void* GFX_CreateCompoundEffect(OBJ_GameObject*)
{
    void* data = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(GFX_CompoundEffect));
    // The zeroed block makes every slot null, which the render, free and forget loops and
    // GFX_SetComponent rely on.
    std::memset(data, 0, sizeof(GFX_CompoundEffect));
    return data;
}

int GFX_RenderCompoundEffect(GFX_Effect* effect, void* data)
{
    auto* compound = static_cast<GFX_CompoundEffect*>(data);
    // Components without GFX_CF_ACTIVE are updated too, so hiding one doesn't hold up its flash.
    for (GFX_Component* component : compound->components)
    {
        if (component)
        {
            GFX_ComponentUpdate(component, TIM_Clock.frameTime);
        }
    }
    // A null effect is accepted and counts as not on the screen.
    const GFX_ComponentDraw draw{compound, effect && (effect->flags & GFX_EF_COMPONENTS_ON_SCREEN) != 0};
    for (GFX_Component* component : compound->components)
    {
        if (component && (component->flags & GFX_CF_ACTIVE))
        {
            component->Draw(draw);
        }
    }
    // A kind's render answers 0 when its effect has finished, so a compound effect never ends by
    // itself.
    return 1;
}

void GFX_FreeCompoundEffect(GFX_Effect*, void* data)
{
    // Iterates by reference so that the null is written back to the slot. The block itself stays
    // allocated, as the manager frees it.
    for (GFX_Component*& component : static_cast<GFX_CompoundEffect*>(data)->components)
    {
        delete component;
        component = nullptr;
    }
}

void GFX_ForgetCompoundObject(void* data, const OBJ_GameObject* object)
{
    for (GFX_Component* component : static_cast<GFX_CompoundEffect*>(data)->components)
    {
        if (component)
        {
            component->Forget(object);
        }
    }
}

std::uint32_t GFX_GetComponentFlags(OBJ_GameObject*, std::int32_t id, std::int32_t index)
{
    return ReadComponent<std::uint32_t>(id, index, [](const GFX_Component& c) { return c.flags; });
}

void GFX_SetComponentFlags(OBJ_GameObject*, std::int32_t id, std::int32_t index, std::uint32_t set, std::uint32_t clear)
{
    // Clearing comes before setting, so a bit given in both masks ends up set: flags 0x5 with set
    // 0x2 and clear 0x6 become 0x1, then 0x3.
    WithComponent(id, index, [&](GFX_Component& c) { c.flags = set | (c.flags & ~clear); });
}

float GFX_GetComponentLevel(OBJ_GameObject*, std::int32_t id, std::int32_t index)
{
    return ReadComponent<float>(id, index, [](const GFX_Component& c) { return c.level; });
}

void GFX_SetComponentLevel(OBJ_GameObject*, std::int32_t id, std::int32_t index, float level)
{
    WithComponent(id, index, [&](GFX_Component& c) { c.level = level; });
}

float GFX_GetComponentValue2(OBJ_GameObject*, std::int32_t id, std::int32_t index)
{
    return ReadComponent<float>(id, index, [](const GFX_Component& c) { return c.value2; });
}

void GFX_SetComponentValue2(OBJ_GameObject*, std::int32_t id, std::int32_t index, float value)
{
    WithComponent(id, index, [&](GFX_Component& c) { c.value2 = value; });
}

void GFX_SetComponentBytes(OBJ_GameObject*, std::int32_t id, std::int32_t index, float flashMaterial, float alpha,
                           float mainOverlayMaterial)
{
    WithComponent(id, index,
                  [&](GFX_Component& c)
                  {
                      // Numbers of 255 and above saturate to 255, which is GFX_NO_MATERIAL for the
                      // two material bytes and full opacity for the alpha.
                      c.flashMaterial = MATH_SaturateToByte(flashMaterial);
                      c.alpha = MATH_SaturateToByte(alpha);
                      c.mainOverlayMaterial = MATH_SaturateToByte(mainOverlayMaterial);
                  });
}

void GFX_RestartComponent(OBJ_GameObject*, std::int32_t id, std::int32_t index)
{
    WithComponent(id, index, [](GFX_Component& c) { c.Restart(); });
}

float GFX_GetComponentParam(OBJ_GameObject*, std::int32_t id, std::int32_t index)
{
    // Component classes that don't override GetParam answer 0 here, and the setters below do
    // nothing on classes without an override.
    return ReadComponent<float>(id, index, [](const GFX_Component& c) { return c.GetParam(); });
}

void GFX_SetComponentParam(OBJ_GameObject*, std::int32_t id, std::int32_t index, float value)
{
    WithComponent(id, index, [&](GFX_Component& c) { c.SetParam(value); });
}

void GFX_SetComponentParams4(OBJ_GameObject*, std::int32_t id, std::int32_t index, const float* values)
{
    WithComponent(id, index, [&](GFX_Component& c) { c.SetParams4(values); });
}

void GFX_SetComponentParams6(OBJ_GameObject*, std::int32_t id, std::int32_t index, float x, float y, float width,
                             float height, float mainMaterial, float fillMaterial)
{
    WithComponent(
        id, index,
        [&](GFX_Component& c)
        { c.SetParams6(x, y, width, height, MATH_SaturateToByte(mainMaterial), MATH_SaturateToByte(fillMaterial)); });
}

// Passing null empties the slot, since deleting null has no effect.
void GFX_SetComponent(OBJ_GameObject*, std::int32_t id, std::int32_t index, GFX_Component* component)
{
    GFX_Component** slot = FindSlot(id, index);
    if (!slot)
    {
        delete component;
        return;
    }
    // The old component goes before the new one is stored, so the component passed in must not
    // already sit in a slot.
    delete *slot;
    *slot = component;
}

// The slot keeps ownership: the pointer is good only until the slot is replaced or the effect is
// freed.
GFX_Component* GFX_GetComponent(std::int32_t id, std::int32_t index)
{
    GFX_Component** slot = FindSlot(id, index);
    return slot ? *slot : nullptr;
}

// The component keeps the calling object as a plain pointer without owning it, which is why
// GFX_ForgetCompoundObject must reach every slot when an object is removed.
void GFX_AddObjectComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags)
{
    GFX_SetComponent(me, id, index, new GFX_ObjectComponent(flags, me));
}

void GFX_AddObjectLevelComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags)
{
    GFX_SetComponent(me, id, index, new GFX_ObjectLevelComponent(flags, me));
}

void GFX_AddObjectBlendComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags,
                                 float start, float end)
{
    GFX_SetComponent(me, id, index, new GFX_ObjectBlendComponent(flags, me, start, end));
}

void GFX_AddQuadComponent(GFX_QuadClass quadClass, OBJ_GameObject* me, std::int32_t id, std::int32_t index,
                          std::uint32_t flags, float x, float y, float width, float height, float mainMaterial,
                          float fillMaterial)
{
    GFX_SetComponent(me, id, index,
                     GFX_NewQuadComponent(quadClass, flags, x, y, width, height, MATH_SaturateToByte(mainMaterial),
                                          MATH_SaturateToByte(fillMaterial)));
}

// This creator and the four below share the GFX_QuadCreator signature and differ only in the class
// they pass on.
void GFX_AddRadialGaugeComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                                 float y, float width, float height, float mainMaterial, float fillMaterial)
{
    GFX_AddQuadComponent(GFX_QuadClass::Radial, me, id, index, flags, x, y, width, height, mainMaterial, fillMaterial);
}

void GFX_AddSignedRadialGaugeComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags,
                                       float x, float y, float width, float height, float mainMaterial,
                                       float fillMaterial)
{
    GFX_AddQuadComponent(GFX_QuadClass::SignedRadial, me, id, index, flags, x, y, width, height, mainMaterial,
                         fillMaterial);
}

void GFX_AddBarGaugeComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                              float y, float width, float height, float mainMaterial, float fillMaterial)
{
    GFX_AddQuadComponent(GFX_QuadClass::Bar, me, id, index, flags, x, y, width, height, mainMaterial, fillMaterial);
}

void GFX_AddStateIconComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                               float y, float width, float height, float mainMaterial, float fillMaterial)
{
    GFX_AddQuadComponent(GFX_QuadClass::StateIcon, me, id, index, flags, x, y, width, height, mainMaterial,
                         fillMaterial);
}

void GFX_AddImageComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                           float y, float width, float height, float mainMaterial, float fillMaterial)
{
    GFX_AddQuadComponent(GFX_QuadClass::Image, me, id, index, flags, x, y, width, height, mainMaterial, fillMaterial);
}
