/*
 * Turns a material into driver draw calls, one pass per enabled level, with merged and repeated
 * passes for elements. MAT_DrawElement resolves the material and hands it to DrawLevels, which for
 * each level fills the context's work area with colours and coordinates and sets the render mode
 * before it issues the draw. The pass counter selects the per-level alpha and offset overrides, so
 * it has to advance for skipped and merged levels too. Scroll and rotation state lives in the
 * level itself and moves on in MAT_LevelTransform. MAT_DrawSprites is a simpler loop over the same
 * levels and shares the colour choice.
 */
#include "engine/display/materialdraw.h"

#include "engine/base/engclock.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/matcoordmodes.h"
#include "engine/display/matscatter.h"
#include "engine/display/mattransform.h"
#include "engine/display/partgensim.h"
#include "engine/display/texture.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kRenderLevels = 0x1;
constexpr std::uint32_t kRenderNoVertexLighting = 0x40;
constexpr std::uint32_t kRenderNoMaterials = 0x2000000;
constexpr std::uint32_t kStateIndexedCoordinates = 0x2;
constexpr std::uint32_t kStateQuadCoordinates = 0x10;
constexpr std::uint32_t kLevelFlagsSecondPass = 0x40;
// Bits taken out of the render flags for a level's repeated pass: 0x40, which DrawLevels added for
// the first pass, and 0x10.
constexpr std::uint32_t kSecondPassCleared = 0x50;
constexpr float kDecalBias = -0.000002f;
// Marks a per-level transparency entry as unset; in other entries the low byte is the alpha.
constexpr std::uint16_t kNoAlpha = 0xFFFF;
// Pi / 1800, which turns tenths of a degree into radians: 900 tenths become about 1.571.
constexpr float kDegreeTenths = 0.0017453333f;
constexpr float kTwoPi = 6.2831855f;
constexpr std::uint16_t kKindDescriptor = 0x20;
constexpr std::uint32_t kModeChromeGenerated = 10;
constexpr std::uint8_t kObjectPerPixel = 0x2;

// sin(k x 22.5 degrees); the cosine is entry (k + 4) & 15.
constexpr float kSine[16] = {0.0f, 0.3826834f,  0.7071067f,  0.9238795f,  1.0f,  0.9238795f,  0.7071067f,  0.3826834f,
                             0.0f, -0.3826834f, -0.7071067f, -0.9238795f, -1.0f, -0.9238795f, -0.7071067f, -0.3826834f};

// The cast is unchecked, so the object given to MAT_DrawElement must really be a geometry.
DISP_Geometry* GeometryOf(DISP_GraphicObject* object)
{
    return reinterpret_cast<DISP_Geometry*>(object);
}

// Read as signed because DrawLevels starts the counter at 0xFFFF: that becomes -1 and fails the
// counter >= 0 tests instead of indexing the per-level arrays.
std::int16_t LevelCounter(const DISP_DisplayContext* context)
{
    return static_cast<std::int16_t>(context->materialPassCounter);
}

// A level whose texture lookup yields null counts as an ordinary one.
bool IsDescriptor(const MAT_Level* level)
{
    const TEX_Texture* texture = TEX_GetTexture(level->texture);
    return texture && (texture->kindFlags & kKindDescriptor);
}

// Colours to draw, base colour and coordinate colour of the level's colour source, then its alpha. Sprite
// lists take sources 0 and 6 from the per-object colour array, 3 and 5 from the context's colour array, and
// no override alphas.
void ChooseColours(DISP_DisplayContext* context, const MAT_Material* material, const MAT_Level* level,
                   bool sprites = false)
{
    DISP_FrameWorkArea* work = context->work;
    // What the previous level chose is cleared first, so a source that sets just one of these
    // leaves the others at null or zero.
    work->coordinateColour = 0;
    work->coordinatePointer = nullptr;
    work->coloursToDraw = nullptr;
    work->baseColour = 0;
    std::uint32_t* vertexColours =
        sprites ? context->colourArray
                : const_cast<std::uint32_t*>(static_cast<const std::uint32_t*>(context->vertexColourSource));
    switch (MAT_ColourSource(level->flags))
    {
    case 0:
    case 6:
        work->coloursToDraw = sprites ? &work->colours[DISP_WORK_OBJECT_COLOURS] : work->currentColours;
        break;
    case 1:
        // Without lit colours this source ends up with no colour array and a black base colour.
        work->coloursToDraw = (work->workFlags & DISP_WORK_LIT_COLOURS) ? work->colours : nullptr;
        break;
    case 2:
        // Takes the RGB part alone; the alpha byte is settled below by the parameter-alpha flag.
        work->baseColour = material->colour & 0xFFFFFF;
        break;
    case 3:
        work->coloursToDraw = vertexColours;
        break;
    case 4:
        work->baseColour = 0x808080;
        break;
    case 5:
        work->coloursToDraw = vertexColours;
        work->coordinateColour = 0x808080;
        break;
    default:
        break;
    }
    if (!(level->flags & MAT_LEVEL_PARAMETER_ALPHA))
    {
        work->baseColour |= 0xFF000000;
        return;
    }
    std::uint32_t alpha = level->parameter >> 8 & 0xFF;
    const std::int16_t counter = LevelCounter(context);
    // The context may replace the level's alpha with the entry for the current pass. The range
    // test covers materials with more levels than the array has entries, and 0xFFFF leaves the
    // level's own alpha in place.
    if (!sprites && (context->levelFlags & DISP_LEVEL_TRANSPARENCIES) && counter >= 0 &&
        counter < DISP_MATERIAL_LEVELS && context->levelTransparencies[counter] != kNoAlpha)
    {
        alpha = context->levelTransparencies[counter] & 0xFF;
    }
    // The alpha is stored inverted, so that XOR with a colour whose alpha byte is 0xFF gives it
    // back: 0x40 is stored as 0xBF, and 0xFF ^ 0xBF is 0x40. The scatter code's MakeCorner applies
    // it in this way.
    work->coordinateColour = ((work->coordinateColour & 0x00FFFFFF) | alpha << 24) ^ 0xFF000000;
}

// Ordinary textures use the element's own coordinates with the level transform in the renderer; descriptor
// textures and mode 10 take theirs from the coordinate-mode table, transformed here.
void SetupCoordinates(DISP_DisplayContext* context, DISP_Geometry* geometry, MAT_Level* level)
{
    context->renderStateFlags &= ~kStateQuadCoordinates;
    const std::uint32_t mode = MAT_CoordinateMode(level->flags);
    if (IsDescriptor(level) || mode == kModeChromeGenerated)
    {
        // The transform runs only after the mode routine reports success, since otherwise there
        // are no fresh coordinates to work on.
        if (MAT_RunCoordinateMode(mode, context, geometry, level->parameter) && MAT_LevelHasTransform(level))
        {
            MAT_Transform t;
            MAT_LevelTransform(level, &t);
            // With state bit 0x2 there is one pair per vertex, otherwise one per geometry
            // coordinate. A wrong count would leave pairs untransformed or run past them.
            const bool indexed = context->renderStateFlags & kStateIndexedCoordinates;
            MAT_TransformCoordinates(context, &t.m00, indexed ? geometry->vertexCount : geometry->coordinateCount);
        }
        return;
    }
    if (MAT_LevelHasTransform(level))
    {
        MAT_Transform t;
        MAT_LevelTransform(level, &t);
        g_RenderStateCache.SetTexTransform2D(&t.m00);
    }
    else
    {
        // Null takes the place of the matrix an earlier level may have handed to the cache.
        g_RenderStateCache.SetTexTransform2D(nullptr);
    }
    // These coordinates are looked up by the element's own coordinate indices, so a per-vertex bit
    // left by a generated mode has to go.
    context->renderStateFlags &= ~kStateIndexedCoordinates;
    context->work->coordinatePointer = geometry->coordinates;
}

void VertexLightingUnlessOff(const DISP_DisplayContext* context)
{
    g_RenderStateCache.SetVertexLighting(!(context->currentRenderFlags & kRenderNoVertexLighting), false);
}

// The settings let optional levels be drawn per pixel for the object being drawn (its flag byte's bit 0x2).
bool PerPixelAllowed(const DISP_DisplayContext* context)
{
    // Either the diffuse or the specular option is enough; the other conditions must all hold, and
    // a null current object refuses.
    const std::uint32_t features = PC_Settings().features;
    const OBJ_GameObject* object = context->currentObject;
    return DISP_IsOptionalLevelSwitchOn() && object && (object->thirdFlags & kObjectPerPixel) &&
           (features & (PC_FEATURE_PER_PIXEL_DIFFUSE | PC_FEATURE_PER_PIXEL_SPECULAR));
}

// Passes on the coordinate pointer as it stands in the work area, so the caller must have set it
// for this element or nulled it.
void Draw(DISP_DisplayContext* context, DISP_Geometry* geometry, DISP_Element* element)
{
    context->driver.v_DrawElement(element, context->currentVertices, context->work->coordinatePointer,
                                  static_cast<std::int32_t>(geometry->vertexCount));
}

void DrawWithoutLevels(DISP_DisplayContext* context, DISP_Geometry* geometry, const MAT_Material* material,
                       DISP_Element* element)
{
    DISP_FrameWorkArea* work = context->work;
    work->coloursToDraw = &work->colours[DISP_WORK_OBJECT_COLOURS];
    // No texture is drawn without levels; a pointer left by the previous object's levels would be read with
    // this element's coordinate indices, past that object's array.
    work->coordinatePointer = nullptr;
    // The flat material is recognised by address, not by content. It draws in its single colour
    // with its own flags, while other materials use the per-object colours.
    if (material == &MAT_FlatMaterial)
    {
        work->coloursToDraw = nullptr;
        work->baseColour = material->colour;
        context->driver.v_SetRenderMode(-1, material->materialFlags, 0);
    }
    else
    {
        context->driver.v_SetRenderMode(-1, 7, 0);
    }
    Draw(context, geometry, element);
}

void DrawLevels(DISP_DisplayContext* context, DISP_Geometry* geometry, MAT_Material* material, DISP_Element* element)
{
    context->currentMaterial = material;
    if (!material->levels || !(context->currentRenderFlags & kRenderLevels))
    {
        DrawWithoutLevels(context, geometry, material, element);
        context->materialPassCounter = 0;
        context->renderStateFlags &= ~(kStateIndexedCoordinates | kStateQuadCoordinates);
        return;
    }
    const bool decal = material->materialFlags & MAT_FLAG_DECAL;
    // 0xFFFF wraps to 0 at the first increment. This lets the increment stand at the top of the
    // loop, ahead of each continue, so a skipped level still takes up its index.
    context->materialPassCounter = static_cast<std::uint16_t>(-1);
    for (MAT_Level* level = material->levels; level; level = level->next)
    {
        ++context->materialPassCounter;
        // The per-pixel pass of an earlier level can leave light set 1 selected.
        g_RenderStateCache.SelectLightSet(0);
        // An optional level reached here was not taken along by the level before it, so it is left
        // out instead of being drawn as an ordinary pass.
        if ((level->flags & MAT_LEVEL_DISABLED) || (level->parameter & MAT_PARAMETER_OPTIONAL))
        {
            continue;
        }
        ChooseColours(context, material, level);
        std::uint32_t flags = level->flags | (decal ? MAT_LEVEL_DECAL : 0);
        flags |= level->flags & MAT_LEVEL_SECOND_PASS ? kLevelFlagsSecondPass : 0;
        g_RenderState.SetDepthBias(0.0f, decal ? kDecalBias : 0.0f);
        context->driver.v_SetRenderMode(level->texture, flags, level->colourWord);
        SetupCoordinates(context, geometry, level);
        // A descriptor texture is covered with scattered sprites instead.
        if (IsDescriptor(level))
        {
            // The scatter reads the coordinates that SetupCoordinates has just left in the work
            // area. Continuing here also means that a descriptor level does not merge with its
            // successor.
            MAT_DrawScatter(context, geometry, level, element);
            continue;
        }
        MAT_Level* drawn = level;
        MAT_Level* next = level->next;
        if (next && (next->flags & MAT_LEVEL_TWO_TEXTURE))
        {
            VertexLightingUnlessOff(context);
            // The two-texture pass uses the material colour as its base, whatever the level's
            // colour source chose.
            context->work->baseColour = material->colour & 0xFFFFFF;
            g_RenderState.SetSecondTexture(next->texture, next->flags, level->flags, level->colourWord >> 24,
                                           level->texture, material->colour);
            Draw(context, geometry, element);
            g_RenderState.EndSecondTexture();
            // Counts the partner, and moving level on to it makes the loop resume after the pair:
            // with levels 0 and 1 merged, the following level is counted as 2.
            ++context->materialPassCounter;
            drawn = level = next;
        }
        else if (next && (next->parameter & MAT_PARAMETER_OPTIONAL) && PerPixelAllowed(context))
        {
            // The renderer lights the element per pixel with light set 1; when it cannot, the element is
            // drawn plainly. Either way the optional partner counts as drawn.
            g_RenderStateCache.SetVertexLighting(true, false);
            g_RenderStateCache.SelectLightSet(1);
            if (!g_PCRender.DrawPerPixelLit(context, geometry, element, level))
            {
                VertexLightingUnlessOff(context);
                g_RenderStateCache.SelectLightSet(0);
                Draw(context, geometry, element);
            }
            ++context->materialPassCounter;
            drawn = level = next;
        }
        else
        {
            VertexLightingUnlessOff(context);
            Draw(context, geometry, element);
        }
        // After a merge both variables name the partner, so the partner's flag decides on the
        // repeat, which uses its texture and colour word with the flags built from the first
        // level.
        if (drawn->flags & MAT_LEVEL_SECOND_PASS)
        {
            context->driver.v_SetRenderMode(level->texture, (flags & ~kSecondPassCleared) | MAT_LEVEL_DECAL,
                                            level->colourWord);
            Draw(context, geometry, element);
        }
    }
    context->materialPassCounter = 0;
    context->renderStateFlags &= ~(kStateIndexedCoordinates | kStateQuadCoordinates);
}

// A list's sub-material min(count - 1, number); the default material when there is none.
DISP_GraphicObject* MaterialOf(DISP_GraphicObject* material, std::uint32_t number)
{
    if (MAT_MaterialList* list = MAT_AsList(material))
    {
        // With three sub-materials, number 5 gives min(5, 2) = 2, so a number that is too large
        // picks the last one.
        material = list->count > 0 ? list->subMaterials[std::min(number, static_cast<std::uint32_t>(list->count - 1))]
                                   : nullptr;
    }
    // One fallback serves a null material, an empty list and a null list entry.
    return material ? material : &MAT_DefaultMaterial.header;
}

// accumulator += step, then only its fraction kept (toward zero).
float Scroll(float accumulator, float step)
{
    // Keeps the accumulator between -1 and 1 however long the scroll runs: 0.9 + 0.25 leaves 0.15,
    // and -0.9 - 0.25 leaves -0.15.
    const float sum = accumulator + step;
    return sum - std::trunc(sum);
}
} // namespace

void MAT_LevelTransform(MAT_Level* level, MAT_Transform* out)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    const float su = MAT_GetScale(level->uWord);
    const float sv = MAT_GetScale(level->vWord);
    // For a scrolling axis this product is a speed, not an offset: 0.5 with scale 2 gives 1, so a
    // frame time of 0.02 moves the scroll by 0.02.
    float tu = MAT_GetOffset(level->uWord) * su;
    float tv = MAT_GetOffset(level->vWord) * sv;
    // The low four bits of the frame counter are remembered in the level's colour word, so frame
    // 35 is stamped 3. Several elements drawn with one level in the same frame then advance it
    // once, not once each.
    const std::uint32_t stamp = context->frameCounter & 0xF;
    const bool newFrame = (level->colourWord >> 16 & 0xF) != stamp;
    // Scrolls and turns run backwards while time does.
    const float frameTime = DISP_PlayingBack() ? -TIM_Clock.frameTime : TIM_Clock.frameTime;
    if (level->flags & MAT_LEVEL_SCROLL_U)
    {
        if (newFrame)
        {
            level->uScroll = Scroll(level->uScroll, frameTime * tu);
        }
        // The accumulated scroll replaces the static offset, also on calls that did not advance
        // it.
        tu = level->uScroll;
    }
    if (level->flags & MAT_LEVEL_SCROLL_V)
    {
        if (newFrame)
        {
            level->vScroll = Scroll(level->vScroll, frameTime * tv);
        }
        tv = level->vScroll;
    }
    float s;
    float c;
    // Bit 0x8000 selects continuous rotation, with the low 15 bits as the speed in tenths of a
    // degree: 900 at a frame time of 0.1 adds 9 degrees, about 0.157 radians.
    if (level->colourWord & 0x8000)
    {
        if (newFrame)
        {
            level->angle += static_cast<float>(level->colourWord & 0x7FFF) * frameTime * kDegreeTenths;
            // At most one turn is taken off or added, which is enough as long as a single step
            // stays within a full turn.
            level->angle = level->angle > kTwoPi    ? level->angle - kTwoPi
                           : level->angle < -kTwoPi ? level->angle + kTwoPi
                                                    : level->angle;
        }
        s = std::sin(level->angle);
        c = std::cos(level->angle);
    }
    else
    {
        // The fixed rotation counts sixteenths of a turn: index 4 gives sine 1 and, through entry
        // 8, cosine 0.
        const std::uint32_t k = MAT_GetRotationIndex(level->uWord, level->vWord);
        s = kSine[k];
        c = kSine[(k + 4) & 15];
    }
    const float m00 = su;
    const float m01 = 0.0f;
    const float m10 = 0.0f;
    const float m11 = sv;
    // Rotates the incoming pair, then scales each axis. With su = 2, sv = 1 and index 4 this gives
    // m00 = 0, m01 = -1, m10 = 2 and m11 = 0, so (0, 1) becomes (2, 0) before the offset.
    out->m00 = m00 * c - m10 * s;
    out->m01 = m01 * c - m11 * s;
    out->m10 = m10 * c + m00 * s;
    out->m11 = m11 * c + m01 * s;
    const std::int16_t counter = LevelCounter(context);
    if ((context->levelFlags & DISP_LEVEL_OFFSETS) && counter >= 0 && counter < DISP_MATERIAL_LEVELS)
    {
        // The context's offset for this pass is added after scrolling and is not stored in the
        // level, so it does not build up from frame to frame.
        tu += context->levelOffsets[counter][0];
        tv += context->levelOffsets[counter][1];
    }
    out->tu = tu;
    out->tv = tv;
    // Changes bits 16 to 19 alone; the rotation setting below them and the top byte must survive.
    level->colourWord = (level->colourWord & ~0xF0000u) | stamp << 16;
}

void MAT_DrawElement(DISP_GraphicObject* object, DISP_GraphicObject* material, DISP_Element* element)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (context->currentRenderFlags & kRenderNoMaterials)
    {
        return;
    }
    // A resolved object that is not a plain material draws nothing, yet the state below is still
    // reset.
    if (MAT_Material* single = MAT_AsMaterial(MaterialOf(material, element->materialNumber)))
    {
        DrawLevels(context, GeometryOf(object), single, element);
    }
    // Undoes the bias of a decal material, which would otherwise carry over to whatever is drawn
    // next.
    g_RenderState.SetDepthBias(0.0f, 0.0f);
    context->work->coordinateColour = 0;
}

void MAT_DrawSprites(DISP_GraphicObject*, DISP_GraphicObject* material, DISP_SpriteList* sprites)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!sprites || sprites->pairCount == 0 || (context->currentRenderFlags & kRenderNoMaterials))
    {
        return;
    }
    MAT_Material* single = MAT_AsMaterial(MaterialOf(material, sprites->materialNumber));
    if (!single)
    {
        return;
    }
    DISP_FrameWorkArea* work = context->work;
    work->coloursToDraw = &work->colours[DISP_WORK_OBJECT_COLOURS];
    context->currentMaterial = single;
    work->baseColour = single->colour;
    // Unlike an element, a sprite list gets one separate pass per enabled level: this loop does
    // not test the optional, two-texture and second-pass marks and leaves the pass counter alone.
    for (MAT_Level* level = single->levels; level; level = level->next)
    {
        if (level->flags & MAT_LEVEL_DISABLED)
        {
            continue;
        }
        ChooseColours(context, single, level, true);
        // Drops a coordinate array left behind by an earlier element.
        work->coordinatePointer = nullptr;
        g_RenderStateCache.Reset();
        context->driver.v_SetRenderMode(level->texture, level->flags, level->colourWord);
        context->driver.v_DrawSprites(sprites, context->currentVertices);
    }
    context->renderStateFlags &= ~(kStateIndexedCoordinates | kStateQuadCoordinates);
    work->coordinateColour = 0;
}
