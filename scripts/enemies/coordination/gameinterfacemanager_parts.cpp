/*
 * Wraps the GFX component calls so that a caller names just the component and the values. PartsOf
 * reads mi_EffectId once and the returned Parts keeps that number, so a Parts made before the
 * variable changes goes on addressing the earlier effect.
 */
#include "scripts/enemies/coordination/gameinterfacemanager_parts.h"

#include "engine/gfx/component.h"
#include "engine/gfx/compound.h"
#include "scripts/kit/vars.h"

namespace scripts::GameInterfaceManager
{

Parts PartsOf(OBJ_GameObject* me, AI_Instance* self)
{
    return {me, self, Get(self, mi_EffectId)};
}

// The comparison is exact: -1 becomes GFX_NO_MATERIAL, and any other frame passes through
// unchanged, so 12 stays 12.
float FrameByte(float frame)
{
    return frame == -1.0f ? static_cast<float>(GFX_NO_MATERIAL) : frame;
}

// Show and Hide put kShown in the set or the clear mask and leave the other mask 0, so they name
// no other flag.
void Parts::Show(std::int32_t c) const
{
    GFX_SetComponentFlags(me, effect, c, kShown, 0);
}

void Parts::Hide(std::int32_t c) const
{
    GFX_SetComponentFlags(me, effect, c, 0, kShown);
}

void Parts::Restart(std::int32_t c) const
{
    GFX_RestartComponent(me, effect, c);
}

std::uint32_t Parts::Flags(std::int32_t c) const
{
    return GFX_GetComponentFlags(me, effect, c);
}

void Parts::ChangeFlags(std::int32_t c, std::uint32_t set, std::uint32_t clear) const
{
    GFX_SetComponentFlags(me, effect, c, set, clear);
}

float Parts::Value(std::int32_t c) const
{
    return GFX_GetComponentLevel(me, effect, c);
}

void Parts::SetValue(std::int32_t c, float value) const
{
    GFX_SetComponentLevel(me, effect, c, value);
}

void Parts::SetBytes(std::int32_t c, float first, float second, float third) const
{
    GFX_SetComponentBytes(me, effect, c, first, second, third);
}

// Only the two frames go through FrameByte; a position of -1 stays -1.
void Parts::SetRect(std::int32_t c, float x, float y, float width, float height, float frame1, float frame2) const
{
    GFX_SetComponentParams6(me, effect, c, x, y, width, height, FrameByte(frame1), FrameByte(frame2));
}

void Parts::SetTexture(std::int32_t c, float a, float b, float d, float e) const
{
    const float values[4] = {a, b, d, e};
    GFX_SetComponentParams4(me, effect, c, values);
}

} // namespace scripts::GameInterfaceManager
