// The minimap panel's drawing: the quad, its opening scale, the map palette's colour blocks and the icon
// levels placed by texture offset.
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/texpalette.h"
#include "engine/display/texture.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/minimap.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
constexpr float kFlashTime = 2.0f;
constexpr std::uint8_t kNoBlock = 255;
// Block 0 comes before these 31 and is never rewritten, so a full palette is 32 x 8 = 256 colours.
constexpr int kBlocks = 31;
constexpr int kBlockColours = 8;
// Three sets of eight: the first is the base with the variant flag, the second the base without
// it, the third marks blocks whose mask bit is set.
constexpr int kCapturedColours = 24;
constexpr float kPulse = 12.566371f; // four pulses a second

// Level flag bits this kind writes.
constexpr std::uint32_t kColourSourceBits = 0xE000;
// Clearing these two bits and setting the next leaves 0x8000 alone of the three in
// kColourSourceBits.
constexpr std::uint32_t kColourSourceClear = 0x6000;
constexpr std::uint32_t kColourSourceSet = 0x8000;
constexpr std::uint32_t kFixedSet = 0x40000;
constexpr std::uint32_t kFixedClear = 0xB0000;

// Null when there is no material, or when it has no second level.
MAT_Level* MapLevel(DISP_GraphicObject* material)
{
    const MAT_Material* m = MAT_AsMaterial(material);
    return m && m->levels ? m->levels->next : nullptr;
}

// The palette of a palettised texture with colour data, and how many colours it holds; null otherwise.
TEX_Palette* TexturePalette(std::int32_t textureIndex, std::uint32_t* count)
{
    const TEX_Texture* texture = TEX_GetTexture(textureIndex);
    TEX_Palette* palette =
        texture && (texture->kindFlags & TEX_KIND_PALETTISED) ? TEX_GetPalette(texture->wordA) : nullptr;
    if (!palette || !palette->colours)
    {
        return nullptr;
    }
    *count = TEX_PaletteDataSize(palette) / 4;
    return palette;
}

// Has to run before the first palette update and icon placement. Those overwrite colours 8 and up
// and the icon levels' textures, and these copies are both the source for every later rewrite and
// what GFX_FreeMinimapPanel gives back.
void Capture(GFX_MinimapPanel* panel, const MAT_Level* map)
{
    std::uint32_t count = 0;
    if (const TEX_Palette* palette = TexturePalette(map->texture, &count))
    {
        std::memcpy(panel->palette, palette->colours,
                    std::min<std::uint32_t>(count, kCapturedColours) * sizeof(std::uint32_t));
    }
    // Icon numbers past the captured levels name no texture.
    std::fill(std::begin(panel->iconTextures), std::end(panel->iconTextures), -1);
    const MAT_Level* level = map->next;
    for (int i = 0; i < GFX_MINIMAP_TRACKED && level; ++i, level = level->next)
    {
        panel->iconTextures[i] = level->texture;
    }
    panel->panelFlags |= GFX_MINIMAP_CAPTURED;
}

// A zero extent, zoom or opening time gives 0 instead of a division by zero.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

// A neutral word reads as scale 1; it keeps that scale when an offset is written into it.
void SetOffset(std::uint32_t* word, float offset)
{
    if (*word == 0 || *word == MAT_NEUTRAL_WORD)
    {
        *word = 0;
        MAT_SetScaleBits(word, std::bit_cast<std::uint32_t>(1.0f));
    }
    // Both packing helpers take the raw bits of a float, hence the bit_cast and not a numeric
    // conversion.
    MAT_PackBitsLow15(word, std::bit_cast<std::uint32_t>(offset));
}

// The low four bits of the icon number choose one of the 16 captured textures, and bit 0x10 marks
// a blinking icon: 0x13 is texture 3, blinking. The texture is set on each call because a level
// serves whichever object currently holds that entry.
void ShowIcon(MAT_Level* level, const GFX_MinimapPanel* panel, std::int32_t tracked, float u, float v)
{
    level->flags &= ~MAT_LEVEL_DISABLED;
    level->texture = static_cast<std::int16_t>(panel->iconTextures[panel->trackedIcons[tracked] & 0xF]);
    SetOffset(&level->uWord, u);
    SetOffset(&level->vWord, v);
}

void HideFrom(MAT_Level* level)
{
    for (; level; level = level->next)
    {
        level->flags |= MAT_LEVEL_DISABLED;
    }
}

// The main object's place on the map, 0 to 1 across its extent.
MATH_Vector MapPlace(const GFX_MinimapPanel* panel, const OBJ_GameObject* object)
{
    // Row 3 of the matrix holds the position. With an origin of 100 and an extent of 400, x = 200
    // gives 0.25. Nothing is clamped, so an object off the map lands outside 0 to 1.
    const MATH_Matrix& m = object->matrices[0];
    return {Ratio(m.m[3][0] - panel->mapOrigin.x, panel->mapExtent.x),
            Ratio(m.m[3][1] - panel->mapOrigin.y, panel->mapExtent.y), 0.0f};
}

void PlaceIcons(const GFX_MinimapPanel* panel, MAT_Level* map)
{
    const MATH_Vector place = MapPlace(panel, panel->tracked[0]);
    MAT_Level* level = map->next;
    // Fixed mode leaves the map unshifted and moves the main object's icon across it; the other
    // tracked objects are hidden.
    if (panel->panelFlags & GFX_MINIMAP_FIXED)
    {
        SetOffset(&map->uWord, 0.0f);
        SetOffset(&map->vWord, 0.0f);
        if (level)
        {
            ShowIcon(level, panel, 0, -(1.0f - place.x) + panel->iconOffset.x, -(1.0f - place.y) + panel->iconOffset.y);
            HideFrom(level->next);
        }
        return;
    }
    // Otherwise the map slides under a main icon that stays put. Places are taken as 1 - place
    // because the quad's u runs against x. With place.x = 0.75 and zoom = 0.5, w is 0.25 / 0.5 -
    // 0.5 = 0.
    const float w = Ratio(1.0f - place.x, panel->zoom) - 0.5f;
    const float e = Ratio(1.0f - place.y, panel->zoom) - 0.5f;
    SetOffset(&map->uWord, w);
    SetOffset(&map->vWord, e);
    if (!level)
    {
        return;
    }
    ShowIcon(level, panel, 0, panel->iconOffset.x - 0.5f, panel->iconOffset.y - 0.5f);
    level = level->next;
    for (std::int32_t i = 1; i < panel->trackedCount; ++i, level = level->next)
    {
        const OBJ_GameObject* object = panel->tracked[i];
        if (!object || !level)
        {
            return;
        }
        if ((panel->panelFlags & GFX_MINIMAP_BLINK_PHASE) || !(panel->trackedIcons[i] & 0x10))
        {
            // Measured against the map's own shift: an object standing on the main one gets
            // iconOffset - 0.5, exactly the main icon's offset, and distance from it moves the
            // icon away.
            const MATH_Vector at = MapPlace(panel, object);
            ShowIcon(level, panel, i, w - Ratio(1.0f - at.x, panel->zoom) + panel->iconOffset.x,
                     e - Ratio(1.0f - at.y, panel->zoom) + panel->iconOffset.y);
        }
        else
        {
            level->flags |= MAT_LEVEL_DISABLED;
        }
    }
    // Levels beyond the last tracked object may still show an icon from an earlier frame.
    HideFrom(level);
}

// The heading the turning panel follows: minus the main actor's second row, else the camera's sight.
bool Heading(float* hx, float* hy)
{
    // The main actor counts only while it has matrices and is in the current world.
    const OBJ_GameObject* main = AI_GetMainActor();
    if (main && main->matrices && main->world == WOR_CurrentWorld)
    {
        *hx = -main->matrices[0].m[1][0];
        *hy = -main->matrices[0].m[1][1];
    }
    else
    {
        const MATH_Matrix& camera = DISP_CurrentContext->camera.placement;
        *hx = camera.m[2][0];
        *hy = camera.m[2][1];
    }
    const float length = std::sqrt(*hx * *hx + *hy * *hy);
    // A direction straight up or down has no x or y part to turn the panel by.
    if (length == 0.0f)
    {
        return false;
    }
    *hx /= length;
    *hy /= length;
    return true;
}

// The four corners in view pixels and their centre; false when the turning panel has no heading.
bool Corners(const GFX_MinimapPanel* panel, MATH_Vector* v, MATH_Vector* centre)
{
    const GFX_ViewRect view = GFX_GetViewRect();
    // Panel corners are stored as fractions of the view, which keeps the panel in proportion at
    // any view size.
    const auto pixel = [&](float x, float y, float z) {
        return MATH_Vector{view.left + x * view.width, view.top + y * view.height, z};
    };
    if (panel->panelFlags & GFX_MINIMAP_FIXED)
    {
        const MATH_Vector& a = panel->fixedFirst;
        const MATH_Vector& b = panel->fixedSecond;
        const MATH_Vector corners[4] = {pixel(a.x, a.y, a.z), pixel(b.x, a.y, a.z), pixel(b.x, b.y, a.z),
                                        pixel(a.x, b.y, a.z)};
        for (int i = 0; i < 4; ++i)
        {
            // Texture coordinates belong to the slot in v, so shifting the corners by one slot
            // turns the picture by a quarter. The mask wraps the index: with a rotation of 1,
            // corner 3 goes to slot 0.
            v[(panel->cornerRotation + i) & 3] = corners[i];
        }
        *centre = pixel((a.x + b.x) / 2, (a.y + b.y) / 2, a.z);
        return true;
    }
    float hx = 0.0f;
    float hy = 0.0f;
    if (!Heading(&hx, &hy))
    {
        return false;
    }
    const MATH_Vector& a = panel->turningFirst;
    const MATH_Vector& b = panel->turningSecond;
    *centre = pixel((a.x + b.x) / 2, (a.y + b.y) / 2, a.z);
    const MATH_Vector points[4] = {pixel(a.x, a.y, a.z), pixel(b.x, a.y, a.z), pixel(b.x, b.y, a.z),
                                   pixel(a.x, b.y, a.z)};
    for (int i = 0; i < 4; ++i)
    {
        // Turned about the centre in pixels, after the view's width and height are applied, so a
        // view that is not square does not skew the panel. A heading of (0, 1) leaves the corners
        // as they are, and (1, 0) maps (dx, dy) to (dy, -dx).
        const float dx = points[i].x - centre->x;
        const float dy = points[i].y - centre->y;
        v[i] = {centre->x + dy * hx + dx * hy, centre->y + dy * hy - hx * dx, a.z};
    }
    return true;
}

// The opening or closing scale about the centre: 1 when neither.
float OpenScale(GFX_MinimapPanel* panel)
{
    if (!(panel->panelFlags & (GFX_MINIMAP_OPENING | GFX_MINIMAP_CLOSING)))
    {
        return 1.0f;
    }
    // Time passes only on frames that get this far. With 0.15 of 0.2 seconds left the ratio is
    // 0.75, so an opening panel is drawn at 0.25 and a closing one at 0.75.
    panel->openTimeLeft -= TIM_Clock.frameTime;
    float u = Ratio(panel->openTimeLeft, panel->openTime);
    if (panel->panelFlags & GFX_MINIMAP_OPENING)
    {
        if (panel->openTimeLeft < 0.0f)
        {
            panel->panelFlags &= ~GFX_MINIMAP_OPENING;
            return 1.0f;
        }
        return 1.0f - u;
    }
    if (u < 0.0f)
    {
        // The frame that ends the closing still draws, shrunk to a point at the centre; from the
        // next one on GFX_RenderMinimapPanel stops at the closed flag.
        panel->panelFlags = (panel->panelFlags & ~GFX_MINIMAP_CLOSING) | GFX_MINIMAP_CLOSED;
        u = 0.0f;
    }
    return u;
}

void BuildQuad(const MATH_Vector* v, const MATH_Vector& centre, float scale)
{
    // u falls from 1 to 0 between the first and second corner while v grows from the first edge to
    // the opposite one.
    static constexpr float kCoordinates[8] = {1, 0, 0, 0, 0, 1, 1, 1};
    DISP_Geometry* geometry = GFX_SharedGeometry();
    std::memcpy(geometry->coordinates, kCoordinates, sizeof kCoordinates);
    // Through the camera as it is (perspective included): the corners keep their depth on screen.
    for (int i = 0; i < 4; ++i)
    {
        geometry->positions[i] =
            GFX_ViewToWorld(centre.x + (v[i].x - centre.x) * scale, centre.y + (v[i].y - centre.y) * scale, v[i].z);
    }
    static constexpr GFX_Triangle kQuad[] = {{0, 1, 2, 0, 1, 2}, {2, 3, 0, 2, 3, 0}};
    GFX_SetSharedTriangles(0, kQuad, 2, 0);
}

void Blink(GFX_MinimapPanel* panel)
{
    panel->blinkTimer -= TIM_Clock.frameTime;
    if (panel->blinkTimer < 0.0f)
    {
        // Reloaded in full, so the phase flips at most once a frame however long the frame was.
        panel->blinkTimer = panel->blinkPeriod;
        panel->panelFlags ^= GFX_MINIMAP_BLINK_PHASE;
    }
}

void UpdateMapLevel(GFX_MinimapPanel* panel, MAT_Level* map)
{
    if (panel->appliedMask == panel->blockMask && panel->flashingBlock == kNoBlock)
    {
        // Kept full while nothing flashes, so the next flash starts with its whole two seconds.
        panel->flashTimer = kFlashTime;
    }
    else
    {
        GFX_MinimapPanel_UpdatePalette(panel, map);
        // A successful palette update has just copied blockMask into appliedMask, so the two still
        // differ only when the palette could not be rewritten. The update is then tried again on
        // the next drawn frame.
        if (panel->blockMask != panel->appliedMask && (panel->panelFlags & GFX_MINIMAP_VARIANT))
        {
            map->flags |= kColourSourceBits;
        }
        else
        {
            map->flags = (map->flags & ~kColourSourceClear) | kColourSourceSet;
        }
    }
    if (panel->panelFlags & GFX_MINIMAP_FIXED)
    {
        map->flags = (map->flags | kFixedSet) & ~kFixedClear;
        MAT_SetScaleBits(&map->uWord, std::bit_cast<std::uint32_t>(1.0f));
        MAT_SetScaleBits(&map->vWord, std::bit_cast<std::uint32_t>(1.0f));
    }
}
} // namespace

void GFX_MinimapPanel_UpdatePalette(GFX_MinimapPanel* panel, const MAT_Level* mapLevel)
{
    std::uint32_t count = 0;
    TEX_Palette* palette = TexturePalette(mapLevel->texture, &count);
    // The loop below writes up to colour 255, so a palette that is not loaded, is of the 16 kind
    // or holds fewer than 256 colours is left alone, and appliedMask with it.
    if (!palette || !(palette->flags & TEX_PALETTE_LOADED) || (palette->flags & TEX_PALETTE_16) ||
        count < (kBlocks + 1) * kBlockColours)
    {
        return;
    }
    panel->appliedMask = panel->blockMask;
    // Both sources point into the captured copy and not the live palette, whose colours 8 to 23
    // are overwritten by blocks 1 and 2.
    const std::uint32_t* base = panel->palette + ((panel->panelFlags & GFX_MINIMAP_VARIANT) ? 0 : kBlockColours);
    const std::uint32_t* third = panel->palette + 2 * kBlockColours;
    for (int k = 1; k <= kBlocks; ++k)
    {
        // Bit k - 1 belongs to block k: a mask of 5 gives blocks 1 and 3 the third set and the
        // others the base. The cast makes the shift of a negative mask an unsigned one.
        const bool second = static_cast<std::uint32_t>(panel->blockMask) >> (k - 1) & 1;
        std::memcpy(palette->colours + kBlockColours * k, second ? third : base, kBlockColours * sizeof(std::uint32_t));
    }
    // Only blocks 1 to 31 exist: a larger flashing byte flashes nothing.
    if (panel->flashingBlock < kBlocks)
    {
        panel->flashTimer -= TIM_Clock.frameTime;
        if (panel->flashTimer < 0.0f)
        {
            // The loop above has already given the block its plain colours, so ending the flash
            // needs no repair.
            panel->flashTimer = kFlashTime;
            panel->flashingBlock = kNoBlock;
        }
        else
        {
            const float s = std::fabs(MATH_FastSin(kPulse * panel->flashTimer));
            // The threshold climbs from 0 to 1 as time runs out, so each pulse is shorter than the
            // one before. With 1.05 seconds left it is 0.475 against a sine of about 0.59, and the
            // block is lit; at the same point of the wave with 0.05 left it is 0.975, and the
            // block stays dark.
            const float lit = 1.0f - panel->flashTimer / kFlashTime < s ? 1.0f : 0.0f;
            std::uint32_t* block = palette->colours + kBlockColours * (panel->flashingBlock + 1);
            for (int c = 0; c < kBlockColours; ++c)
            {
                block[c] = DISP_ColorLerp(block[c], base[c], lit);
            }
        }
    }
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (context && context->driver.l_Request)
    {
        context->driver.l_Request(DISP_REQUEST_PALETTE_REFRESH, palette->index);
    }
}

int GFX_RenderMinimapPanel(GFX_Effect* effect, void* data)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(data);
    MAT_Level* map = MapLevel(effect->material);
    if (!map || !effect->owner || panel->trackedCount <= 0 || !panel->tracked[0] || !DISP_CurrentContext)
    {
        return 1;
    }
    if (!(panel->panelFlags & GFX_MINIMAP_CAPTURED))
    {
        // Done even while the panel is closed, before anything here changes the material.
        Capture(panel, map);
    }
    if ((panel->panelFlags & GFX_MINIMAP_CLOSED) || !GFX_ReserveSharedGeometry1(4, 4, 2, false))
    {
        return 1;
    }
    MATH_Vector corners[4];
    MATH_Vector centre{};
    if (!Corners(panel, corners, &centre))
    {
        return 1;
    }
    // Blink comes before PlaceIcons, which reads the phase, and the level changes all come before
    // the draw that uses them. Corners fails earlier, so a panel without a heading does not use up
    // opening time.
    BuildQuad(corners, centre, OpenScale(panel));
    Blink(panel);
    UpdateMapLevel(panel, map);
    PlaceIcons(panel, map);
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    return 1;
}

void GFX_FreeMinimapPanel(GFX_Effect* effect, void* data)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(data);
    MAT_Level* map = effect ? MapLevel(effect->material) : nullptr;
    // Without a capture there is nothing to give back.
    if (!map || !(panel->panelFlags & GFX_MINIMAP_CAPTURED))
    {
        return;
    }
    std::uint32_t count = 0;
    if (TEX_Palette* palette = TexturePalette(map->texture, &count))
    {
        std::memcpy(palette->colours, panel->palette,
                    std::min<std::uint32_t>(count, kCapturedColours) * sizeof(std::uint32_t));
    }
    MAT_Level* level = map->next;
    // Walks the levels in the same order as Capture, so each texture returns to the level it came
    // from.
    for (int i = 0; i < GFX_MINIMAP_TRACKED && level; ++i, level = level->next)
    {
        level->texture = static_cast<std::int16_t>(panel->iconTextures[i]);
    }
    // Drops the captured flag too, so a second call restores nothing. The panel's memory is not
    // released here.
    panel->panelFlags = 0;
}
