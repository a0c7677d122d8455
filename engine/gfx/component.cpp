/*
 * Implements the parts that make up a compound effect: a timed flash common to the components,
 * components that draw a game object, and components that draw screen quads. Restart begins a
 * flash and GFX_ComponentUpdate advances it each frame; the alpha and colour helpers combine its
 * level with the component's flags and the effect's opacity. An object component moves its object
 * for the length of one render and writes alpha into its materials. A quad component builds its
 * quads in the shared geometry and draws them up to four times.
 */
#include "engine/gfx/component.h"

#include "Extern/Base/common/src/base/clock.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/matrixrotation.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"

#include <bit>
#include <cstring>

namespace
{
// Seconds the flash rises; the fall afterwards uses the same rate.
constexpr float kFlashHalf = 0.5f;
// Bits 11-15 of a level's parameter word: its 5-bit alpha.
constexpr std::uint32_t kLevelAlphaShift = 11;
constexpr std::uint32_t kLevelAlphaMask = 0x1Fu << kLevelAlphaShift;
constexpr std::uint32_t kLevelBlendSet = MAT_LEVEL_SCROLL_U;
// Object bit 0x2 of the second flags word marks an object drawn by an effect.
constexpr std::uint32_t kDrawnByEffect = 0x2;
// Draw flags the quad components clear and set around their draws.
constexpr std::uint32_t kQuadDrawClear = 0x01004120;
constexpr std::uint32_t kQuadDrawSet = 0x800;
constexpr std::uint32_t kNoDeferral = 0x8 | 0x4;

float Clamp01(float value)
{
    // NaN gives 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Clamped before scaling, so the result always fits a byte; the fraction is cut, and an opacity of
// 0.5 gives 127.
std::uint32_t OpacityByte(const GFX_CompoundEffect* data)
{
    return static_cast<std::uint32_t>(Clamp01(data->opacity) * 255.0f);
}

// Both bits together give 4, which is not the product of the two single factors.
float DepthFactor(std::uint32_t flags)
{
    switch (flags & (GFX_CF_DEPTH_A | GFX_CF_DEPTH_B))
    {
    case GFX_CF_DEPTH_A:
        return 1.4142135f;
    case GFX_CF_DEPTH_B:
        return 2.0f;
    case GFX_CF_DEPTH_A | GFX_CF_DEPTH_B:
        return 4.0f;
    default:
        return 1.0f;
    }
}

void WriteLevelAlpha(MAT_Level* level, float a)
{
    // Five bits hold 0 to 31, and the fraction is cut: an alpha of 0.5 is stored as 15. The other
    // bits of the parameter word are kept.
    const auto bits = static_cast<std::uint32_t>(Clamp01(a) * 31.0f);
    level->parameter = (level->parameter & ~kLevelAlphaMask) | bits << kLevelAlphaShift;
}
} // namespace

// Components come from the default engine allocator, so the matching delete has to return them to
// that same one.
void* GFX_Component::operator new(std::size_t size)
{
    return MEM_GetDefaultAllocator()->MallocOrThrow(size);
}

void GFX_Component::operator delete(void* block)
{
    MEM_GetDefaultAllocator()->Free(block);
}

// The flash level is not reset, so a restart in the middle of a flash rises from where it stands.
void GFX_Component::Restart()
{
    flags |= GFX_CF_RESTART;
    m_stopwatch.Start();
    m_running = true;
}

// The flash rises while the stopwatch is below half a second, then falls by the same step per
// frame, and the component stops once what is left is no more than one step.
void GFX_ComponentUpdate(GFX_Component* component, float frameTime)
{
    if (!component->m_running)
    {
        component->flash = 0;
        component->flags &= ~GFX_CF_FLASH_BITS;
        return;
    }
    // A frame of half a second or more makes the whole rise in one step: the step never wraps its byte.
    const float raw = frameTime * 255.0f / kFlashHalf + 0.5f;
    // A frame of 0.02 s gives 10.2 + 0.5, cut to a step of 10. A NaN frame time fails the first
    // test and gives 0.
    const std::uint32_t step = raw > 0.0f ? (raw < 255.0f ? static_cast<std::uint32_t>(raw) : 255u) : 0u;
    const std::uint64_t half =
        static_cast<std::uint64_t>(static_cast<double>(cvn::Clock::GetInstance()->ticksPerSecond) * kFlashHalf);
    if (component->m_stopwatch.GetElapsedTicks() < half)
    {
        // Adds with saturation: at flash 250 and step 10 the limit is 245, so the level goes
        // straight to 255 instead of wrapping.
        component->flash = component->flash < 255 - step ? static_cast<std::uint8_t>(component->flash + step) : 255;
        return;
    }
    // Strictly greater, so the subtraction cannot pass below zero; a level equal to the step ends
    // the flash below.
    if (component->flash > step)
    {
        component->flash = static_cast<std::uint8_t>(component->flash - step);
        component->flags = (component->flags & ~GFX_CF_RESTART) | GFX_CF_FALLING;
        return;
    }
    component->m_running = false;
    component->flash = 0;
    component->flags &= ~GFX_CF_FLASH_BITS;
}

std::uint32_t GFX_ComponentAlpha(const GFX_CompoundEffect* data, const GFX_Component* component, std::uint8_t a,
                                 std::uint8_t b)
{
    const std::uint32_t o = OpacityByte(data);
    // 255 counts as 256, so a full factor loses nothing. With opacity byte 255, a 128 and b 255
    // the top byte ends up as 127. The largest product, 255 * 256 * 256 * 256, still fits in 32
    // bits.
    std::uint32_t d = a == 255 ? o * 256 : o * a;
    d = b == 255 ? d * 256 : d * b;
    // A flash-only component is invisible at level 0, shows at full alpha while the level rises
    // and fades with the level once it falls.
    if (component->flags & GFX_CF_FLASH_ONLY)
    {
        if (component->flags & GFX_CF_FALLING)
        {
            return (d * component->flash) & 0xFF000000u;
        }
        if (component->flash == 0)
        {
            return 0;
        }
    }
    return (d * 256) & 0xFF000000u;
}

std::uint32_t GFX_ComponentColour(const GFX_CompoundEffect* data, const GFX_Component* component, std::uint32_t rgb)
{
    // The colour is merged with a plain OR, so the top byte of rgb must be zero or it would mix
    // into the alpha.
    return GFX_ComponentAlpha(data, component, 255, 255) | rgb;
}

std::uint32_t GFX_ComponentFlashColour(const GFX_CompoundEffect* data, const GFX_Component* component)
{
    // The flash level and the component's alpha both scale the result here. Half of the resulting
    // alpha becomes the grey in all three colour channels: alpha 200 gives grey 100.
    const std::uint32_t colour = GFX_ComponentAlpha(data, component, component->flash, component->alpha);
    const std::uint32_t half = (colour >> 24) / 2;
    return colour | half << 16 | half << 8 | half;
}

// The component only refers to its object. Once the pointer is cleared, Draw does nothing; a
// different object leaves the component unchanged.
void GFX_ObjectComponent::Forget(const OBJ_GameObject* object)
{
    if (m_object == object)
    {
        m_object = nullptr;
    }
}

// Relies on the checks in Draw for the base, visual, material and geometry. What it writes stays
// in the materials: Draw puts back only the matrix and the second flags word.
void GFX_ObjectComponent::AlphaToMaterials(float opacity)
{
    OBJ_Visual* visual = m_object->base->visual;
    DISP_GraphicObject* material = visual->material;
    auto applyTo = [&](DISP_GraphicObject* object)
    {
        MAT_Material* single = MAT_AsMaterial(object);
        for (MAT_Level* level = single ? single->levels : nullptr; level; level = level->next)
        {
            float a = opacity;
            // Unless every level is asked for, only the last level of the chain gets the
            // component's own settings and alpha factor; the earlier ones take the plain opacity.
            if ((flags & GFX_CF_EVERY_LEVEL) || !level->next)
            {
                ApplyToLevel(level);
                // A script level outside 0..1 would spill out of the 5-bit field: WriteLevelAlpha clamps.
                a = opacity * AlphaFactor();
            }
            WriteLevelAlpha(level, a);
        }
    };
    const MAT_MaterialList* list = MAT_AsList(material);
    if (!list)
    {
        applyTo(material);
        return;
    }
    // A list without sub-materials has nothing an element could name.
    if (list->count <= 0)
    {
        return;
    }
    const DISP_Geometry* geometry = DISP_GeometryOf(visual->graphicObject);
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        // Only sub-materials that some element uses are touched. A material number beyond the list
        // wraps round: number 5 in a list of 3 means sub-material 2.
        applyTo(list->subMaterials[geometry->elements[e].materialNumber % static_cast<std::uint32_t>(list->count)]);
    }
}

void GFX_ObjectComponent::Draw(const GFX_ComponentDraw& draw)
{
    OBJ_GameObject* object = m_object;
    if (!object || !(object->identityFlags & OBJ_ID_VISUAL) || !object->base || !object->base->visual ||
        !object->matrices)
    {
        return;
    }
    OBJ_Visual* visual = object->base->visual;
    if (DISP_GraphicObjectTypeIndex(visual->graphicObject) != DISP_TYPE_GEOMETRY || !visual->material)
    {
        return;
    }
    const GFX_CompoundEffect* data = draw.data;
    // All early exits lie above this point, so the flags and matrix changed from here on are put
    // back in one place at the end.
    const std::uint32_t savedFlags = object->secondFlags;
    object->secondFlags |= kDrawnByEffect;
    MATH_Matrix* matrix = &object->matrices[0];
    const MATH_Matrix savedMatrix = *matrix;
    MATH_Vector offset = data->origin;
    if (draw.onScreen && DISP_CurrentContext)
    {
        // A place on the screen in the quads' units (fractions of the view from its top-left corner).
        const GFX_ViewRect view = GFX_GetViewRect();
        float sx = data->origin.x * view.width + view.left;
        const float sy = data->origin.y * view.height + view.top;
        // value2 has two uses: with the turn flag it is the angle of the rotation further down,
        // without it a sideways shift in view widths. The shift applies only to on-screen drawing.
        if (value2 != 0.0f && !(flags & GFX_CF_TURN))
        {
            sx += value2 * view.width;
        }
        offset = GFX_ViewToWorld(sx, sy, data->origin.z * DepthFactor(flags));
    }
    matrix->m[3][0] += offset.x;
    // As the element has always placed it: y is set, not moved.
    matrix->m[3][1] = offset.y;
    matrix->m[3][2] += offset.z;
    if (value2 != 0.0f && (flags & GFX_CF_TURN))
    {
        // The turn comes after the move and is undone together with it when the saved matrix is
        // restored.
        MATH_MatrixRotateLocalY(matrix, value2);
    }
    AlphaToMaterials(data->opacity);
    DISP_RenderObject(object);
    *matrix = savedMatrix;
    object->secondFlags = savedFlags;
}

void GFX_ObjectBlendComponent::ApplyToLevel(MAT_Level* target)
{
    target->flags &= ~kLevelBlendSet;
    // Blends linearly by the component's level: from 2 to 4 at level 0.25 the value is 2.5.
    const float value = m_start + (m_end - m_start) * level;
    // The float is handed over as its raw bit pattern, not converted to an integer.
    MAT_PackBitsLow15(&target->uWord, std::bit_cast<std::uint32_t>(value));
}

GFX_QuadComponent::GFX_QuadComponent(std::uint32_t initialFlags, float x0, float y0, float w, float h,
                                     std::uint8_t main, std::uint8_t fill, float initialParam)
    : GFX_Component(initialFlags), x(x0), y(y0), width(w), height(h), param(initialParam), mainMaterial(main),
      fillMaterial(fill)
{
}

// Replaces the place, size and both materials; param keeps its value.
void GFX_QuadComponent::SetParams6(float x0, float y0, float w, float h, std::uint8_t main, std::uint8_t fill)
{
    x = x0;
    y = y0;
    width = w;
    height = h;
    mainMaterial = main;
    fillMaterial = fill;
}

void GFX_QuadComponent::Draw(const GFX_ComponentDraw& draw)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context || !GFX_EnsureSharedGeometry())
    {
        return;
    }
    const GFX_CompoundEffect* data = draw.data;
    // The interface's units are fractions of the view from its top-left corner, as the other screen
    // widgets' are (the screen gauge's, the minimap's): read through the camera's focal lengths and centre,
    // the in-game interface's places, given in fractions, would gather about the middle of the view.
    const GFX_ViewRect view = GFX_GetViewRect();
    const Rect screen{(x + data->origin.x) * view.width + view.left, (y + data->origin.y) * view.height + view.top,
                      width * view.width, height * view.height};
    // Build works in view pixels, and a count of zero or less means there is nothing to draw.
    const int n = Build(data, screen);
    if (n <= 0)
    {
        return;
    }
    // The conversion to world space has to come after Build and before the first draw. It runs
    // once, and the later passes do not repeat it.
    GFX_SharedViewPixelsToWorld(n);
    context->renderStateFlags |= kNoDeferral;
    // Without a main material only this first draw is left out; the three passes still get their
    // turn.
    if (mainMaterial != GFX_NO_MATERIAL)
    {
        GFX_DrawSharedObject(kQuadDrawClear, kQuadDrawSet);
    }
    // The order of the table is the drawing order. Each pass decides by its return value whether
    // the shared geometry is drawn again.
    bool (GFX_QuadComponent::*const passes[])(const GFX_CompoundEffect*) = {
        &GFX_QuadComponent::Pass7, &GFX_QuadComponent::Pass8, &GFX_QuadComponent::Pass9};
    for (auto pass : passes)
    {
        if ((this->*pass)(data))
        {
            GFX_DrawSharedObject(kQuadDrawClear, kQuadDrawSet);
        }
    }
}
