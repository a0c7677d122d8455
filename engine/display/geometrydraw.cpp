/*
 * Draws one object's geometry. DISP_Geometry_Render first sorts out objects that are not drawable,
 * deferred or too large, then applies modifiers, skins, recomputes normals, picks colours and
 * lights, sends fog, binds the streams and draws elements, sprites and overlay. The steps talk
 * through the display context: its render flags, its current vertices and the work area's current
 * colours. Modifiers, the colour pointer and the light mode are put back at the end, since the
 * next object uses the same context.
 */
#include "engine/display/geometrydraw.h"

#include "engine/base/d3dxmath.h"
#include "engine/collision/ripple.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/facenormals.h"
#include "engine/display/fogtable.h"
#include "engine/display/geometry.h"
#include "engine/display/geometrybones.h"
#include "engine/display/laterdraw.h"
#include "engine/display/light.h"
#include "engine/display/lightapply.h"
#include "engine/display/lightchoice.h"
#include "engine/display/lightowner.h"
#include "engine/display/material.h"
#include "engine/display/materialdraw.h"
#include "engine/display/sort.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <cstring>

namespace
{
// Render flags.
constexpr std::uint32_t kDrawable = 0x8;
constexpr std::uint32_t kLit = 0x20;
constexpr std::uint32_t kOwnColours = 0x40;
constexpr std::uint32_t kMirrored = 0x8000;
constexpr std::uint32_t kRecomputeNormals = 0x800000;
constexpr std::uint32_t kLayered = 0x1000000;
constexpr std::uint32_t kNeverDeferred = 0x10000000;
constexpr std::uint32_t kDeferredAsTransparent = 0x20000000;
// Render-state flags.
constexpr std::uint32_t kSuppressDeferral = 0xC;
// One of the two bits of kSuppressDeferral, so an object drawn in the transparent pass is not
// deferred again.
constexpr std::uint32_t kTransparentPass = 0x4;
constexpr std::uint32_t kAmbientFromLight = 0x100;
// Material element flags.
constexpr std::uint32_t kTransparent = 0xC0;
// One of the two kTransparent bits. Render clears it when kNotBlended is set, so 0x440 no longer
// counts as transparent.
constexpr std::uint32_t kBlended = 0x40;
constexpr std::uint32_t kNotBlended = 0x400;
// Includes both kNeedsLights bits, so a material that needs lights also passes through the colour
// step.
constexpr std::uint32_t kNeedsColours = 0x13;
constexpr std::uint32_t kNeedsLights = 0x3;
// Visual flag byte.
constexpr std::uint8_t kWater = 0x1;
constexpr std::uint8_t kKeepLayer = 0x2;
constexpr std::uint8_t kDropLayer = 0x4;
// Geometry flags.
constexpr std::uint32_t kSecondLightList = 0x40000;

std::uint32_t* ColoursOf(std::uint32_t* array)
{
    // Word 0 of a colour array is its count and the colours start at word 1; a missing array stays
    // null.
    return array ? array + 1 : nullptr;
}

bool HasModifiers(const OBJ_GameObject* object)
{
    return object->extended && object->extended->modifiers;
}

bool Deferred(DISP_DisplayContext* context, OBJ_GameObject* object, const OBJ_Visual* visual, std::uint32_t m)
{
    // Deferral needs a transparent bit plus either the blended bit or the visual's own request. An
    // element value of 0x80 alone is drawn at once unless the visual carries 0x20000000.
    if ((context->renderStateFlags & kSuppressDeferral) || !(m & kTransparent) ||
        !((m & kBlended) || (visual->flags & kDeferredAsTransparent)) || (visual->flags & kNeverDeferred) ||
        (visual->flagByte & (kKeepLayer | kDropLayer)) || g_PCWaterPass.IsWater(object))
    {
        return false;
    }
    // Water counts as handled even when its path is off, so the caller does not draw it. The
    // IsWater test above is what lets an object the water pass already holds be drawn here.
    if (visual->flagByte & kWater)
    {
        if (DISP_IsWaterPathOn())
        {
            g_PCWaterPass.Add(object, context->stack.top);
        }
        return true;
    }
    DISP_Sort_DeferObject(context, object);
    return true;
}

// Chooses and applies the object's lights (step b of the colour work).
void Light(DISP_DisplayContext* context, OBJ_GameObject* object, DISP_Geometry* geometry, std::uint32_t m,
           bool ownerRecord)
{
    const std::uint32_t flags = context->currentRenderFlags;
    const bool second = geometry->flags & kSecondLightList;
    // Objects with their own colours take no lights, unless the geometry uses the second light
    // list.
    if ((flags & kOwnColours) && !second)
    {
        return;
    }
    // Both selections are emptied first, since the apply calls below would otherwise work on those
    // of the previous object.
    context->selectionA.count = context->selectionA.chosen = 0;
    context->selectionC.count = context->selectionC.chosen = 0;
    OBJ_GameObject* owner = context->animatedOwner;
    if (m & kNeedsLights)
    {
        // The owner record's ambient wins over the object's own light, which is consulted just
        // under kAmbientFromLight. With neither, the light mode stays as it was.
        if (ownerRecord)
        {
            context->lightMode = DISP_Light_OwnerRecordOf(owner)->ambient;
        }
        else if (const DISP_Light* own =
                     (context->renderStateFlags & kAmbientFromLight) ? DISP_ObjectLight(object) : nullptr)
        {
            context->lightMode = own->colour;
        }
    }
    const ANI_AnimData* animation = ownerRecord ? ANI_Get(owner) : nullptr;
    // An owner whose stamp is not this frame's is updated instead of selecting lights for this
    // object.
    if (animation && animation->lightStamp != context->frameCounter)
    {
        DISP_Light_UpdateOwner(owner, nullptr);
    }
    else if (((flags & kLit) && !(flags & kOwnColours)) || second)
    {
        DISP_Light_Select(&context->lightsA, object, &context->selectionA, nullptr);
    }
    if (second)
    {
        DISP_Light_Select(&context->lightsC, object, &context->selectionC, nullptr);
    }
    if (!(flags & kLit) && !second)
    {
        return;
    }
    g_RenderStateCache.SetVertexLighting(!geometry->vertexBuffer || second, true);
    g_RenderStateCache.ClearLights();
    if (second)
    {
        // Set 1 is filled before set 0, so set 0 is the selected one when drawing starts.
        g_RenderStateCache.SelectLightSet(1);
        DISP_Light_Apply(&context->selectionC, object);
    }
    g_RenderStateCache.SelectLightSet(0);
    DISP_Light_Apply(&context->selectionA, object);
}

void DrawElement(DISP_DisplayContext* context, DISP_Geometry* geometry, DISP_GraphicObject* material,
                 DISP_Element* element)
{
    const std::uint32_t flags = context->currentRenderFlags;
    // The flags are put back afterwards, so changes made while drawing one element do not reach
    // the next.
    MAT_DrawElement(&geometry->header, material, element);
    context->currentRenderFlags = flags;
}

void DrawElements(DISP_DisplayContext* context, DISP_Geometry* geometry, DISP_GraphicObject* material, std::uint32_t m)
{
    // Opaque elements go first when the material has transparent ones. With elements opaque,
    // transparent, opaque the order is 0, 2, 1. In the transparent pass, or without transparency,
    // one pass keeps the stored order.
    const bool ordered = !(context->renderStateFlags & kTransparentPass) && (m & kTransparent);
    for (int pass = 0; pass < (ordered ? 2 : 1); ++pass)
    {
        for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
        {
            DISP_Element* element = &geometry->elements[i];
            const bool transparent =
                DISP_MaterialElementFlags(material, static_cast<std::int32_t>(element->materialNumber), nullptr) &
                kTransparent;
            if (!ordered || transparent == (pass == 1))
            {
                DrawElement(context, geometry, material, element);
            }
        }
    }
}

void DrawOverlay(DISP_DisplayContext* context, DISP_Geometry* geometry)
{
    DISP_GraphicObject* overlay = context->overlayMaterial;
    if (!overlay || !(context->currentRenderFlags & kLit))
    {
        return;
    }
    // The transparent-pass bit is set to match the overlay while it is drawn, then the object's
    // own state returns.
    const std::uint32_t renderState = context->renderStateFlags;
    if (DISP_MaterialIsTransparent(overlay, -1, geometry))
    {
        context->renderStateFlags |= kTransparentPass;
    }
    else
    {
        context->renderStateFlags &= ~kTransparentPass;
    }
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        DrawElement(context, geometry, overlay, &geometry->elements[i]);
    }
    context->renderStateFlags = renderState;
}

// A geometry beyond the work area takes no processor path; without hardware buffers it is not drawn.
bool FitsOrHasBuffers(DISP_Geometry* geometry)
{
    if (geometry->vertexCount <= static_cast<std::uint32_t>(DISP_WORK_VERTICES))
    {
        return true;
    }
    // Buffers count here just when noBufferFlag is clear as well, since Render would otherwise
    // turn to the processor.
    const bool buffers = geometry->vertexBuffer && !geometry->noBufferFlag;
    // The mark stays on the geometry, so the message appears once and not on each frame.
    if (!geometry->oversizeReported)
    {
        geometry->oversizeReported = 1;
        DISP_LogPrintf("DISP_Geometry_Render: geometry of %u vertices %s\n", geometry->vertexCount,
                       buffers ? "drawn from its buffers only" : "not drawn");
    }
    return buffers;
}
} // namespace

void DISP_Geometry_ChooseColours(DISP_DisplayContext* context, DISP_Geometry* geometry, OBJ_Visual* visual)
{
    DISP_FrameWorkArea* work = context->work;
    std::uint32_t* own = ColoursOf(visual->colourArray);
    context->vertexColourSource = ColoursOf(geometry->colours);
    work->workFlags &= ~0x4u;
    // Three outcomes: the visual's own flag uses its array in place, the context's flag alone
    // copies the array into the work area, and neither leaves the colours zero. Both uses of the
    // visual's colours clear kLit, which keeps lights off them.
    if ((visual->flags & kOwnColours) && own)
    {
        work->currentColours = own;
        context->currentRenderFlags &= ~kLit;
        context->colourArray = own;
        return;
    }
    const bool copy = own && (context->currentRenderFlags & kOwnColours);
    if (copy)
    {
        context->currentRenderFlags &= ~kLit;
    }
    context->colourArray = own;
    // With 500 vertices and 300 stored colours, 300 are copied and 200 zeroed. The work area's
    // size caps both.
    const std::uint32_t n = std::min<std::uint32_t>(geometry->vertexCount, DISP_WORK_VERTICES);
    // The visual's array may hold fewer colours than the geometry has vertices: the rest are zero.
    const std::uint32_t copied = copy ? std::min(n, visual->colourArray[0]) : 0;
    if (copied)
    {
        std::memcpy(work->currentColours, own, copied * sizeof(std::uint32_t));
    }
    std::memset(work->currentColours + copied, 0, (n - copied) * sizeof(std::uint32_t));
}

void DISP_Geometry_ComputeNormals(DISP_Geometry* geometry, const MATH_Vector* positions)
{
    if (geometry->header.type->index == DISP_TYPE_ELEMENT_SET || !geometry->normals || !positions)
    {
        return;
    }
    const bool mirrored = DISP_CurrentContext->currentRenderFlags & kMirrored;
    DISP_Geometry_SumFaceNormals(geometry, positions,
                                 [mirrored](const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& c)
                                 {
                                     // The result is the cross product of a-b and a-c. Mirroring
                                     // negates the x differences, which flips the normal's y and
                                     // z: for (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), or (0,0,-1)
                                     // when mirrored.
                                     const float e1x = mirrored ? b.x - a.x : a.x - b.x;
                                     const float e2x = mirrored ? c.x - a.x : a.x - c.x;
                                     return MATH_Vector{(a.z - c.z) * (a.y - b.y) - (a.y - c.y) * (a.z - b.z),
                                                        e2x * (a.z - b.z) - e1x * (a.z - c.z),
                                                        e1x * (a.y - c.y) - e2x * (a.y - b.y)};
                                 });
}

void DISP_SendObjectFog(DISP_DisplayContext* context, const OBJ_Visual* visual)
{
    const DISP_Light* volume = DISP_ObjectLight(visual->fogVolume);
    const int index = volume ? volume->fogIndex : DISP_ViewFogIndex();
    // The sign is tested before the lookup, so a negative index sends nothing and leaves the
    // driver's fog as it is.
    if (DISP_FogRecord* entry = index >= 0 ? DISP_ViewFogEntry(index) : nullptr)
    {
        context->driver.l_Request(DISP_REQUEST_FOG, reinterpret_cast<std::intptr_t>(entry));
    }
}

const MATH_Vector* DISP_CurrentNormals(const DISP_DisplayContext* context)
{
    const DISP_Geometry* geometry = context ? DISP_GeometryOf(context->currentGraphicObject) : nullptr;
    return geometry ? geometry->normals : nullptr;
}

void DISP_Geometry_Render(OBJ_GameObject* object)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    OBJ_Visual* visual = object->base->visual;
    auto* geometry = reinterpret_cast<DISP_Geometry*>(visual->graphicObject);
    context->renderStateFlags &= ~DISP_RS_DEFERRED;
    context->currentGraphicObject = &geometry->header;
    context->currentObject = object;
    // The drop bit alone always removes the layer flag; together with the keep bit it does so just
    // while viewPassFlag is off.
    if ((visual->flagByte & kDropLayer) && (!(visual->flagByte & kKeepLayer) || !context->viewPassFlag))
    {
        context->currentRenderFlags &= ~kLayered;
    }
    if (!(context->currentRenderFlags & kDrawable))
    {
        // Modifiers still run for an object that is not drawn, and are undone at once.
        if (HasModifiers(object))
        {
            MDF_ApplyAll(object);
            MDF_UnapplyAll(object);
        }
        return;
    }
    if (visual->textureUser)
    {
        DISP_LaterDraw_Add(object);
    }
    std::uint32_t m = DISP_MaterialElementFlags(visual->material, -1, geometry);
    if (m & kNotBlended)
    {
        m &= ~kBlended;
    }
    // This return and the one for missing positions come before the modifiers are applied, so
    // neither needs to undo them.
    if (Deferred(context, object, visual, m) || !FitsOrHasBuffers(geometry))
    {
        return;
    }
    const bool fits = geometry->vertexCount <= static_cast<std::uint32_t>(DISP_WORK_VERTICES);
    const bool ownerRecord = DISP_Light_OwnerRecordOf(context->animatedOwner) != nullptr;
    // Cleared before modifiers and skinning, because DISP_Geometry_Skin chooses its source array
    // by this flag.
    context->renderStateFlags &= ~DISP_RS_POSITIONS_REPLACED;
    context->currentVertices = geometry->positions;
    if (!geometry->positions)
    {
        return;
    }
    if (HasModifiers(object))
    {
        MDF_ApplyAll(object);
    }
    g_RenderStateCache.Reset();
    bool processorSkinned = false;
    if (geometry->skin)
    {
        // Skinning follows the modifiers, so it starts from positions they may have replaced.
        DISP_Geometry_Skin(object, geometry);
        processorSkinned =
            !DISP_SkinsOnRenderer(geometry->vertexFormat) && (context->renderStateFlags & DISP_RS_POSITIONS_REPLACED);
    }
    // Moved vertices make the stored normals stale. Skinning on the processor forces the sum,
    // other replaced positions need the render flag, and a geometry beyond the work area is left
    // alone.
    if (fits && (((context->currentRenderFlags & kRecomputeNormals) &&
                  (context->renderStateFlags & DISP_RS_POSITIONS_REPLACED)) ||
                 processorSkinned))
    {
        DISP_Geometry_ComputeNormals(geometry, context->currentVertices);
    }
    DISP_FrameWorkArea* work = context->work;
    work->coloursToDraw = nullptr;
    if (m & kNeedsColours)
    {
        if (fits)
        {
            DISP_Geometry_ChooseColours(context, geometry, visual);
        }
        Light(context, object, geometry, m, ownerRecord);
        // Colours are finished on the processor for geometries without buffers. Otherwise the
        // chosen ones are handed on, or none when the work area cannot hold them.
        if (geometry->noBufferFlag && fits)
        {
            DISP_FinishVertexColours(static_cast<std::int32_t>(geometry->vertexCount));
        }
        else
        {
            work->baseColour = 0;
            work->coloursToDraw = fits ? work->currentColours : nullptr;
        }
    }
    DISP_SendObjectFog(context, visual);
    // Converted before the streams are bound: the conversion replaces the device buffer.
    if (visual->conversionPending)
    {
        // The geometry's buffer was gathered in this order when its index lists were made, so the
        // visual's buffer has to follow it for the vertices to match.
        if (visual->vertexBuffer && geometry->indexAccumulation)
        {
            visual->vertexBuffer->ConvertOnce(geometry->indexAccumulation->order);
        }
        visual->conversionPending = 0;
    }
    g_RenderState.SetStreams(static_cast<int>(geometry->vertexFormat), geometry->vertexBuffer, visual->vertexBuffer,
                             false);
    // An animated owner stands in for the object here, so the objects it owns share one lighting
    // reference.
    context->lightingReference = context->animatedOwner ? context->animatedOwner : object;
    DrawElements(context, geometry, visual->material, m);
    for (std::uint32_t i = 0; i < geometry->spriteListCount; ++i)
    {
        const std::uint32_t flags = context->currentRenderFlags;
        MAT_DrawSprites(&geometry->header, visual->material, &geometry->spriteLists[i]);
        context->currentRenderFlags = flags;
    }
    DrawOverlay(context, geometry);
    // ChooseColours may have pointed this at the visual's own array; left so, the next object's
    // zeroing would wipe those colours.
    work->currentColours = &work->colours[DISP_WORK_OBJECT_COLOURS];
    if (COL_ActiveRippleSurfaces && fits)
    {
        COL_DisturbRippleSurfaces(object, geometry->vertexCount);
    }
    if (HasModifiers(object))
    {
        MDF_UnapplyAll(object);
    }
    // Light sets this in some cases only, so a leftover value would carry into the next object.
    context->lightMode = 0;
}
