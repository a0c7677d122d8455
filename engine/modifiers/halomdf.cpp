/*
 * Draws a halo as a sprite with a single vertex, placed by its owner's matrix. While the halo pass
 * is on, Apply registers the halo with it; while it is off, Unapply draws the halo directly.
 * MDF_Halo_DrawScaled serves callers that bring their own factor. Both drawing routes end in Draw,
 * which builds the sprite on first use, alters the material for that one draw and then restores
 * it. The brightness is picked anew between minimum and maximum at each draw, so unequal limits
 * make the halo flicker.
 */
#include "engine/modifiers/halomdf.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/display/materialdraw.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcocclusion.h"
#include "platform/crtrand.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// The sprite list's pair holds vertex 0 and, read as one float, the size 1.0.
constexpr std::uint16_t kUnitSizeHigh = 0x3F80;
constexpr float kHaloPassBoost = 1.5f;

MDF_HaloData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_HaloData*>(modifier->data);
}

void Create(OBJ_GameObject* owner, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_HaloData*>(MDF_AllocData(sizeof(MDF_HaloData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_HaloData*>(templateData))
    {
        // The copy shares the template's material without a reference of its own.
        *data = *from;
    }
    else
    {
        data->haloSize = 0.3f;
        data->size = 4.0f;
        // The limits are on a scale where 255 leaves the material's colour unchanged; equal limits
        // give a steady halo.
        data->minimum = data->maximum = 255.0f;
        data->cameraOffset = 1.0f;
        data->materialKey = 0xFFFFFFFF;
    }
    modifier->flags = MDF_FLAG_DISPLAY;
    data->registered = 1;
    // A copied sprite would still point at the template's vertex and into the template's own pair
    // and list, and both Destroy calls would free the same vertex. Cleared, it is built afresh by
    // EnsureSprite.
    data->sprite = {};
    data->owner = owner;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_HaloData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    // The halo pass may still hold this pointer from Apply, so it has to forget the halo before
    // the memory goes.
    DISP_HaloPass_Forget(data);
    MEM_Free(data->sprite.points);
    MDF_DestroyDataClear(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_HaloData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->haloSize = LOA_ReadFloat(cursor, 0);
    // Files before version 3 have one more word here and another after size; both are read and
    // dropped to keep the following fields in step.
    if (version < 3)
    {
        LOA_ReadInt(cursor, 0);
    }
    data->size = LOA_ReadFloat(cursor, 0);
    if (version < 3)
    {
        LOA_ReadInt(cursor, 0);
    }
    data->cameraOffset = LOA_ReadFloat(cursor, 0);
    LOA_ReadVector(cursor, &data->point, 0);
    data->minimum = LOA_ReadFloat(cursor, 0);
    data->maximum = LOA_ReadFloat(cursor, 0);
    data->materialKey = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        return 0;
    }
    // Requested only after the overrun check, so a key from truncated data is not looked up.
    MDF_RequestGraphicObject(data->materialKey, &data->material);
    return static_cast<std::uint32_t>(cursor->at - start);
}

void MarkTextures(MDF_Modifier* modifier, std::uint8_t* usage)
{
    if (DISP_GraphicObject* material = DataOf(modifier)->material)
    {
        DISP_MaterialCollectTextures(material, usage);
    }
}

// Built at the first draw (or the first size the halo pass sets).
void EnsureSprite(MDF_HaloSprite* sprite)
{
    if (sprite->points)
    {
        return;
    }
    sprite->points = static_cast<MATH_Vector*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Vector)));
    *sprite->points = MATH_ZeroVector;
    // In little-endian order the halves 0x0000 and 0x3F80 form 0x3F800000, the bits of 1.0f, while
    // the first half alone is vertex index 0.
    sprite->pair[0] = 0;
    sprite->pair[1] = kUnitSizeHigh;
    sprite->list = {};
    sprite->list.pairCount = 1;
    // The list points into the sprite itself, as the geometry does below, so a built sprite must
    // not be copied or moved.
    sprite->list.pairs = sprite->pair;
    sprite->list.wordA = std::bit_cast<std::uint32_t>(1.0f);
    sprite->geometry = {};
    sprite->geometry.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY];
    sprite->geometry.vertexCount = 1;
    sprite->geometry.positions = sprite->points;
    sprite->geometry.spriteListCount = 1;
    sprite->geometry.spriteLists = &sprite->list;
}

// u in [0, 1] from the game's generator.
float RandomUnit()
{
    return static_cast<float>(crt_rand()) / static_cast<float>(CRT_RAND_MAX);
}

// Each of the three low colour bytes times f, at most 255; the top byte 0.
std::uint32_t Brightened(std::uint32_t colour, float f)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        // With f = 1.5, 0x00804020 becomes 0x00C06030. A byte of 200 would give 300 and is held at
        // 255; without the limit it would spill into the next colour byte.
        const float b = static_cast<float>((colour >> shift) & 0xFF) * f;
        out |= static_cast<std::uint32_t>(std::clamp(b, 0.0f, 255.0f)) << shift;
    }
    return out;
}

// Draws the sprite under the owner's matrix with the colour scaled by f; toward moves it toward the camera.
void Draw(MDF_HaloData* data, float f, bool toward)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    OBJ_GameObject* owner = data->owner;
    if (!context || !owner)
    {
        return;
    }
    // With a full stack the push adds nothing while the drop would remove the caller's level: no draw.
    if (DISP_MatrixStack_Push(&context->stack, &owner->matrices[0]) == 0)
    {
        return;
    }
    context->camera.currentMatrix = context->stack.top;
    context->driver.v_SetObjectMatrix(context->stack.top);
    EnsureSprite(&data->sprite);
    MATH_Vector point = data->point;
    if (toward)
    {
        const MATH_Matrix& camera = context->camera.placement;
        MATH_Vector d{camera.m[3][0] - owner->matrices[0].m[3][0], camera.m[3][1] - owner->matrices[0].m[3][1],
                      camera.m[3][2] - owner->matrices[0].m[3][2]};
        // Normalised so that cameraOffset alone sets how far the point moves, whatever the
        // distance to the camera.
        MATH_Vec3Normalize(&d);
        MATH_Vec3AddScaled(&point, &point, &d, data->cameraOffset);
    }
    *data->sprite.points = point;
    MAT_Material* material = MAT_AsMaterial(data->material);
    std::uint32_t savedColour = 0;
    MAT_Level* savedNext = nullptr;
    if (material)
    {
        // Other halos may share this material, so its colour and level link are changed only
        // around the draw. The saved colour also brings back the top byte, which Brightened sets
        // to 0.
        savedColour = material->colour;
        if (material->levels)
        {
            // Only the first level draws the halo.
            savedNext = material->levels->next;
            material->levels->next = nullptr;
        }
        material->colour = Brightened(savedColour, f);
    }
    // The sprite drawing is given the halo's own vertex through the context; the caller's array is
    // put back straight after.
    MATH_Vector* savedVertices = context->currentVertices;
    context->currentVertices = data->sprite.points;
    MAT_DrawSprites(&data->sprite.geometry.header, data->material ? data->material : &MAT_DefaultMaterial.header,
                    &data->sprite.list);
    context->currentVertices = savedVertices;
    if (material)
    {
        material->colour = savedColour;
        // Null means there was no second level to cut off, so there is nothing to link again.
        if (savedNext)
        {
            material->levels->next = savedNext;
        }
    }
    // Pairs with the successful push above; the returns before it leave the stack as they found
    // it.
    DISP_MatrixStack_Drop(&context->stack);
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_HaloData* data = DataOf(modifier);
    if (data->registered && DISP_IsHaloPassOn())
    {
        DISP_HaloPass_Register(data);
    }
}

// The direct draw, when the halo pass is off.
void Unapply(MDF_Modifier* modifier, void*)
{
    MDF_HaloData* data = DataOf(modifier);
    if (DISP_IsHaloPassOn())
    {
        return;
    }
    // This also builds the sprite on first use, so the size is in place before Draw.
    MDF_Halo_SetPointSize(data, data->size * 0.5f);
    const float u = RandomUnit();
    // With minimum 100, maximum 200 and u = 0.5 the factor is 150 / 255, about 0.59.
    Draw(data, (data->minimum + u * (data->maximum - data->minimum)) / 255.0f, true);
}
} // namespace

// Draws without the move toward the camera and at the size last set. With the pass on, limits of
// 100 and 200 become 150 and 255, the upper one capped from 300; u = 0.5 then gives 202.5 / 255,
// about 0.79, times factor.
void MDF_Halo_DrawScaled(MDF_HaloData* halo, float factor)
{
    if (!halo)
    {
        return;
    }
    const float c = DISP_IsHaloPassOn() ? kHaloPassBoost : 1.0f;
    const float lo = std::min(c * halo->minimum, 255.0f);
    const float hi = std::min(c * halo->maximum, 255.0f);
    const float u = RandomUnit();
    Draw(halo, factor * (lo + u * (hi - lo)) / 255.0f, false);
}

// Before the sprite exists the answer is 1.0, the size EnsureSprite starts with.
float MDF_Halo_PointSize(const MDF_HaloData* halo)
{
    return halo->sprite.points ? std::bit_cast<float>(halo->sprite.list.wordA) : 1.0f;
}

// The sprite is built first because EnsureSprite writes size 1.0 when it builds; a size stored
// earlier would be lost at the first draw.
void MDF_Halo_SetPointSize(MDF_HaloData* halo, float size)
{
    EnsureSprite(&halo->sprite);
    halo->sprite.list.wordA = std::bit_cast<std::uint32_t>(size);
}

void MDF_Halo_Register()
{
    MDF_RegisterType({MDF_TYPE_HALO, Create, Destroy, Apply, Unapply, Load, nullptr, MarkTextures});
}
