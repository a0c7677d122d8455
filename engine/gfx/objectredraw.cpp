/*
 * Draws an object again from its effect by changing the object itself for the length of one draw
 * call. Creation refuses an owner with nothing to draw; each render checks the owner again, saves
 * its flags, fade level and first matrix, moves the matrix to the place the effect asks for, draws
 * and puts all three back. The record holds a bare pointer to the owner, so GFX_ForgetObjectRedraw
 * has to clear it when that object goes away.
 */
#include "engine/gfx/objectredraw.h"

#include "engine/display/renderobject.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"
#include "engine/world/animation.h"
#include "engine/world/anipasses.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include <cstring>

namespace
{
constexpr std::uint16_t kNodeOffset = 0x0100;
constexpr std::uint16_t kNodeScreenPoint = 0x0200;
constexpr std::uint32_t kDrawnByEffect = 0x2;

bool Animated(const OBJ_GameObject* owner)
{
    return (owner->identityFlags & OBJ_ID_ANIMATED) && owner->base && owner->base->animation;
}

bool Drawable(const OBJ_GameObject* owner)
{
    return owner && owner->matrices && (OBJ_GetGraphicObject(owner) || Animated(owner));
}

MATH_Vector Placement(const GFX_Effect* effect, const GFX_ObjectRedraw* redraw, const MATH_Vector& own)
{
    const MATH_Vector& p = redraw->position;
    // The offset flag wins when both are set; with neither, the position is a world point.
    if (effect->flags & kNodeOffset)
    {
        return {own.x + p.x, own.y + p.y, own.z + p.z};
    }
    if (effect->flags & kNodeScreenPoint)
    {
        const GFX_ViewRect view = GFX_GetViewRect();
        // x and y are fractions of the view: with left 0 and width 640, an x of 0.5 gives 320.
        return GFX_ViewToWorld(view.left + view.width * p.x, view.top + view.height * p.y, p.z);
    }
    return p;
}
} // namespace

void* GFX_CreateObjectRedraw(OBJ_GameObject* owner)
{
    if (!Drawable(owner))
    {
        return nullptr;
    }
    auto* redraw = GFX_NewKindRecord<GFX_ObjectRedraw>();
    redraw->owner = owner;
    redraw->position = MATH_UnitScale;
    return redraw;
}

int GFX_RenderObjectRedraw(GFX_Effect* effect, void* data)
{
    const auto* redraw = static_cast<const GFX_ObjectRedraw*>(data);
    OBJ_GameObject* owner = redraw->owner;
    if (!Drawable(owner))
    {
        return 1;
    }
    const std::uint32_t savedFlags = owner->secondFlags;
    const std::uint8_t savedDisplay = owner->fadeLevel;
    const MATH_Matrix savedMatrix = owner->matrices[0];
    const MATH_Vector own{savedMatrix.m[3][0], savedMatrix.m[3][1], savedMatrix.m[3][2]};
    owner->secondFlags |= kDrawnByEffect;
    if (owner->fadeLevel == 0)
    {
        // A level of 0 is raised to 1 for this draw only.
        owner->fadeLevel = 1;
    }
    const MATH_Vector place = Placement(effect, redraw, own);
    OBJ_SetMatrixTranslation(owner, &place);
    // The plain draws: the object pass's AI events around them could run scripts that delete effects
    // under this pass.
    if (Animated(owner))
    {
        ANI_DisplaySkeletonRaising(owner, false);
    }
    else
    {
        DISP_RenderObjectRaising(owner, false);
    }
    owner->matrices[0] = savedMatrix;
    owner->fadeLevel = savedDisplay;
    owner->secondFlags = savedFlags;
    return 1;
}

void GFX_ForgetObjectRedraw(void* data, const OBJ_GameObject* object)
{
    auto* redraw = static_cast<GFX_ObjectRedraw*>(data);
    if (redraw->owner == object)
    {
        // A null owner fails Drawable, so later renders draw nothing yet still return 1.
        redraw->owner = nullptr;
    }
}
