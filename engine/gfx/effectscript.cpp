/*
 * Carries out the script calls that are not inline: creating effects with a given or a high id,
 * reading and writing parameters by id, and effects on the whole screen. Parameter calls turn the
 * id into a list with GFX_ScriptList and pass the work to that list's functions. The two clean-up
 * calls walk the current world's lists through RemoveWhere, then switch off two render options
 * that are held outside those lists. The shade makes no effect at all: it draws one quad straight
 * through the driver of ENG_DisplayContext.
 */
#include "engine/gfx/effectscript.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/particleemitter.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/renderoptions.h"

namespace
{
// The last id below 1024, so a lookup by id still selects the fixed list.
constexpr std::int32_t kFadeId = 1023;
constexpr int kKindFade = 25;
constexpr int kKindScreenEffect = 26;
constexpr int kOptionWarp = 17;
constexpr int kOptionFour = 4;
constexpr std::uint32_t kShadeMode = 0x400000;
// Effects from this id on are the passing ones that scripts create (the fixed ids lie below).
constexpr std::int32_t kFirstTransientId = 1024;

// Tests the whole chain down to base->visual, so callers may follow it without further checks. The
// visual's material may still be null.
bool HasVisual(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base && object->base->visual;
}

GFX_EffectList* WorldList(int which)
{
    return WOR_CurrentWorld ? &WOR_CurrentWorld->effectLists[which] : nullptr;
}

// The predicate sees the node, but the removal goes by id, so ids have to be unique within a list.
template <class Pred> void RemoveWhere(GFX_EffectList* list, Pred remove)
{
    if (!list)
    {
        return;
    }
    GFX_Effect* node = list->head;
    while (node)
    {
        // Read before the removal, because the node may no longer be valid after it.
        GFX_Effect* next = node->next;
        if (remove(*node))
        {
            GFX_RemoveEffectById(list, node->id);
        }
        node = next;
    }
}

void RemoveKind(GFX_EffectList* list, int kind)
{
    RemoveWhere(list, [kind](const GFX_Effect& effect) { return effect.kind == kind; });
}
} // namespace

// The id should be below 1024. The effect goes into the fixed list whatever the id, while later
// calls choose the list from the id: 1500 would be looked for in the automatic list.
std::int32_t GFX_CreateEffectForObjectWithId(OBJ_GameObject* me, std::int32_t kind, std::int32_t id)
{
    return GFX_CreateEffectWithId(WorldList(GFX_LIST_FIXED), kind, id, me);
}

std::int32_t GFX_CreateEffectHighIdForObject(OBJ_GameObject* me, std::int32_t kind)
{
    return GFX_CreateEffectHighId(WorldList(GFX_LIST_HIGH), kind, me);
}

float GFX_GetEffectFloat(OBJ_GameObject*, std::int32_t id, std::int32_t number)
{
    return GFX_GetEffectFloatParam(GFX_ScriptList(id), id, number);
}

std::int32_t GFX_GetEffectInt(OBJ_GameObject*, std::int32_t id, std::int32_t number)
{
    return GFX_GetEffectIntParam(GFX_ScriptList(id), id, number);
}

MATH_Vector GFX_GetEffectVector(OBJ_GameObject*, std::int32_t id, std::int32_t number)
{
    const float* value = GFX_GetEffectVectorParam(GFX_ScriptList(id), id, number);
    return value ? MATH_Vector{value[0], value[1], value[2]} : MATH_Vector{0, 0, 0};
}

void GFX_SetEffectVector(OBJ_GameObject*, std::int32_t id, std::int32_t number, const MATH_Vector& value)
{
    const float floats[3] = {value.x, value.y, value.z};
    GFX_SetEffectVectorParam(GFX_ScriptList(id), id, number, floats);
}

void GFX_SetEffectObject(OBJ_GameObject*, std::int32_t id, std::int32_t number, OBJ_GameObject* object)
{
    GFX_SetEffectObjectParam(GFX_ScriptList(id), id, number, object);
}

void GFX_SetEffectMaterialFromObject(OBJ_GameObject*, std::int32_t id, OBJ_GameObject* object, std::int32_t n)
{
    // An object without a visual leaves the effect's material as it was.
    if (!HasVisual(object))
    {
        return;
    }
    DISP_GraphicObject* material = object->base->visual->material;
    // A multi-material without sub-materials is used as it is, as for a negative n.
    const MAT_MaterialList* list = MAT_AsList(material);
    // Testing n first keeps a negative remainder from becoming an index, and a count above 0
    // avoids a division by zero. With 3 sub-materials, n = 5 picks number 2.
    if (list && n >= 0 && list->count > 0)
    {
        material = list->subMaterials[n % list->count];
    }
    GFX_SetEffectMaterial(GFX_ScriptList(id), id, material);
}

void GFX_CreateExplosionForObject(OBJ_GameObject* me, float size, float duration, MATH_Vector position,
                                  OBJ_GameObject* object)
{
    // HasVisual does not cover the material, so it is tested here as well.
    if (HasVisual(object) && object->base->visual->material)
    {
        GFX_CreateExplosion(size, duration, &position, me, object->base->visual->material);
    }
}

void GFX_StartScreenFade(std::uint32_t colour, float fadeIn, float hold, float fadeOut)
{
    GFX_EffectList* list = WorldList(GFX_LIST_FIXED);
    if (!list)
    {
        return;
    }
    // Removed outright: a glow with a deletion fade-out at 1023 would otherwise keep the id and the new
    // fade would never be made.
    GFX_RemoveEffectById(list, kFadeId);
    // Made without an owning object. A negative result means that no effect exists to take the
    // parameters.
    if (GFX_CreateEffectWithId(list, kKindFade, kFadeId, nullptr) < 0)
    {
        return;
    }
    // The colour travels as an int parameter with its bits unchanged. The times are floats: 25000
    // fade-in, 25001 hold, 25002 fade-out.
    GFX_SetEffectIntParam(list, kFadeId, 25100, static_cast<std::int32_t>(colour));
    GFX_SetEffectFloatParam(list, kFadeId, 25000, fadeIn);
    GFX_SetEffectFloatParam(list, kFadeId, 25002, fadeOut);
    GFX_SetEffectFloatParam(list, kFadeId, 25001, hold);
}

// The parameter is written even when the option is being switched off.
void GFX_SetPostEffect(std::int32_t option, std::int32_t on, std::int32_t parameter, float value)
{
    DISP_SetRenderOption(option, on);
    DISP_SetRenderOptionParam(option, parameter, value);
}

void GFX_RemoveScreenEffects()
{
    if (!WOR_CurrentWorld)
    {
        return;
    }
    // The fixed list is left out, so a kind-26 effect created there under a fixed id stays.
    RemoveKind(WorldList(GFX_LIST_AUTOMATIC), kKindScreenEffect);
    RemoveKind(WorldList(GFX_LIST_HIGH), kKindScreenEffect);
    DISP_SetRenderOption(kOptionWarp, 0);
    DISP_SetRenderOption(kOptionFour, 0);
}

void GFX_ClearTransientEffects()
{
    if (!WOR_CurrentWorld)
    {
        return;
    }
    // The fixed list is walked too, since a create with a given id can name one of 1024 or more. A
    // screen fade at 1023 survives.
    for (int which : {GFX_LIST_AUTOMATIC, GFX_LIST_FIXED, GFX_LIST_HIGH})
    {
        RemoveWhere(WorldList(which), [](const GFX_Effect& effect) { return effect.id >= kFirstTransientId; });
    }
    DISP_SetRenderOption(kOptionWarp, 0);
    DISP_SetRenderOption(kOptionFour, 0);
}

void GFX_SetGlobalSwitch(std::int32_t option, std::int32_t hold)
{
    MDF_LockRenderOptionBlend(option, hold);
}

std::int32_t GFX_DrawScreenShade(std::int32_t, std::int32_t alpha)
{
    DISP_DisplayContext* context = ENG_DisplayContext;
    if (!context)
    {
        return -1;
    }
    // The engine's context is current only for the driver calls below; the caller's is put back
    // before returning.
    DISP_DisplayContext* previous = DISP_CurrentContext;
    DISP_CurrentContext = context;
    // Clamped before the shift, which would drop the higher bits: 300 would otherwise end up as
    // alpha 44.
    const std::uint32_t a = static_cast<std::uint32_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    // Driver entries can be null, so each one is tested before its call.
    if (context->driver.v_SetObjectMatrix)
    {
        context->driver.v_SetObjectMatrix(&MATH_IdentityMatrix);
    }
    if (context->driver.v_SetRenderMode)
    {
        // Only the top byte is set, which gives black at that alpha: 128 becomes 0x80000000.
        context->driver.v_SetRenderMode(-1, 0, a << 24);
    }
    if (context->driver.v_DrawElement)
    {
        // With the identity matrix set above, the corners at -1 and 1 are used untransformed. The
        // first two faces share the edge from corner 0 to corner 2 and together cover the square.
        const MATH_Vector corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        DISP_Face faces[3] = {{{0, 1, 2}, {0, 0, 0}, 0}, {{2, 3, 0}, {0, 0, 0}, 0}, {{0, 0, 0}, {0, 0, 0}, 0xFFFFFFFF}};
        DISP_Element element{2, 0, faces, nullptr, nullptr};
        const float coordinates[2] = {0, 0};
        context->driver.v_DrawElement(&element, corners, coordinates, 4);
    }
    context->displayModes |= kShadeMode;
    DISP_CurrentContext = previous;
    return -1;
}
