/*
 * Draws a gauge in the view with its owner's material. Each frame the two material numbers choose
 * a style, one build function fills the shared geometry in view pixels, and those vertices are
 * turned into world positions and drawn. For that draw the shared visual borrows the owner's
 * material, and the transparency stored in it is scaled by the gauge's alpha; both are put back
 * straight afterwards because the material belongs to the owner. Scale, draw and undo must keep
 * that order. A gauge doesn't end by itself: rendering reports 1 even when nothing could be drawn.
 */
#include "engine/gfx/screengauge.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kRgb = 0x00FFFFFF;
constexpr std::uint32_t kDrawClear = 0x20 | 0x100 | 0x4000 | 0x1000000;
constexpr std::uint32_t kDrawSet = 0x800;
constexpr std::uint32_t kNoDeferral = 0x8 | 0x4;
constexpr std::int32_t kDimMode = 1;
// A level whose blend bits are 0x4000 with 0x400 keeps a 5-bit transparency in bits 11-15 of its second word.
constexpr std::uint32_t kBlendBits = 0xE000;
constexpr std::uint32_t kBlendTransparent = 0x4000;
constexpr std::uint32_t kTransparencyMark = 0x400;
constexpr std::uint32_t kValueShift = 11;
constexpr std::uint32_t kValueMask = 0x1Fu << kValueShift;

float Clamp01(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Takes view pixels; the renderer converts the first n vertices to world positions afterwards. It
// also writes coordinate pair i, so the reservation needs as many coordinates as vertices.
void Vertex(int i, float x, float y, float u, float v)
{
    DISP_Geometry* geometry = GFX_SharedGeometry();
    geometry->positions[i] = {x, y, 1.0f};
    geometry->coordinates[2 * i] = u;
    geometry->coordinates[2 * i + 1] = v;
}

void Colours(int n, std::uint32_t colour)
{
    for (int i = 0; i < n; ++i)
    {
        GFX_SharedGeometry()->colours[1 + i] = colour;
    }
}

DISP_GraphicObject* OwnerMaterial(const OBJ_GameObject* owner)
{
    if (!owner || !(owner->identityFlags & OBJ_ID_VISUAL) || !owner->base || !owner->base->visual)
    {
        return nullptr;
    }
    return owner->base->visual->material;
}

} // namespace

void* GFX_CreateScreenGauge(OBJ_GameObject* owner)
{
    auto* gauge = static_cast<GFX_ScreenGauge*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(GFX_ScreenGauge)));
    std::memset(gauge, 0, sizeof *gauge);
    gauge->alpha = 1.0f;
    // With both numbers at -1 the style is None, so a new gauge stays invisible until one is set;
    // a cleared 0 would select Level.
    gauge->materialA = -1;
    gauge->materialB = -1;
    gauge->owner = owner;
    return gauge;
}

void GFX_ForgetScreenGaugeOwner(void* data, const OBJ_GameObject* object)
{
    auto* gauge = static_cast<GFX_ScreenGauge*>(data);
    // Compares addresses without reading the object. After a match the gauge has no material, so
    // it draws nothing but lives on.
    if (gauge->owner == object)
    {
        gauge->owner = nullptr;
    }
}

GFX_GaugePlace GFX_Gauge_Place(const GFX_ScreenGauge* gauge)
{
    const GFX_ViewRect view = GFX_GetViewRect();
    // Positions take the view's offset, sizes don't: in a view 640 wide starting at 10, x 0.25
    // becomes 170 and width 0.5 becomes 320.
    return {gauge->x * view.width + view.left,
            gauge->y * view.height + view.top,
            gauge->width * view.width,
            gauge->height * view.height,
            view.left,
            view.top,
            view.width,
            view.height};
}

GFX_GaugeStyle GFX_Gauge_Style(std::int32_t a, std::int32_t b)
{
    // Tested first, so the codes -2 to -5 in b count only when a is not -1: (2, -1) is Panel, (2,
    // -3) FrameCorner, (2, 3) Level and (-1, 3) FillBar.
    if (a == -1)
    {
        return b == -1 ? GFX_GaugeStyle::None : GFX_GaugeStyle::FillBar;
    }
    switch (b)
    {
    case -1:
        return GFX_GaugeStyle::Panel;
    case -2:
        return GFX_GaugeStyle::Tube;
    case -3:
        return GFX_GaugeStyle::FrameCorner;
    case -4:
        return GFX_GaugeStyle::FrameCentre;
    case -5:
        return GFX_GaugeStyle::FrameAt;
    default:
        return GFX_GaugeStyle::Level;
    }
}

int GFX_Gauge_BuildPanel(const GFX_GaugePlace& p, float fraction, std::int32_t subMaterial, std::uint32_t colour)
{
    if (!GFX_ReserveSharedGeometry1(4, 4, 2, true))
    {
        return 0;
    }
    // The panel is cut off, not squeezed: at fraction 0.25 a width of 200 ends after 50 pixels and
    // the texture stops at 0.25 too.
    const float f = Clamp01(fraction);
    Vertex(0, p.x, p.y, 0, 1);
    Vertex(1, p.x, p.y + p.h, 0, 0);
    Vertex(2, p.x + p.w * f, p.y, f, 1);
    Vertex(3, p.x + p.w * f, p.y + p.h, f, 0);
    static constexpr GFX_Triangle kQuad[] = {{0, 1, 2, 0, 1, 2}, {1, 2, 3, 1, 2, 3}};
    GFX_SetSharedTriangles(0, kQuad, 2, static_cast<std::uint32_t>(subMaterial));
    Colours(4, colour);
    return 4;
}

int GFX_Gauge_BuildLevel(const GFX_GaugePlace& p, float fill, std::int32_t background, std::int32_t fillMaterial,
                         std::uint32_t colour)
{
    if (!GFX_ReserveSharedGeometry(8, 8, 2, 2, true))
    {
        return 0;
    }
    // The fill needs four triangles, two for its solid part and two for the fading top. It is an
    // element apart from the background because each carries its own material number.
    GFX_ReserveElementTriangles(1, 4);
    const float f = Clamp01(fill);
    Vertex(0, p.x, p.y + p.h, 0, 1);
    Vertex(1, p.x + p.w, p.y + p.h, 0, 0);
    Vertex(2, p.x, p.y, 1, 1);
    Vertex(3, p.x + p.w, p.y, 1, 0);
    // The texture runs upwards, with the first coordinate 0 at the bottom and 1 at the top, so the
    // fill uncovers it. For fill 0.6 and height 100 the top edge is at 40 with coordinate 0.6, and
    // the fade starts at 50 with 0.5.
    Vertex(4, p.x, p.y + p.h * (1.0f - f), f, 1);
    Vertex(5, p.x + p.w, p.y + p.h * (1.0f - f), f, 0);
    Vertex(6, p.x, p.y + p.h * (1.1f - f), f - 0.1f, 1);
    Vertex(7, p.x + p.w, p.y + p.h * (1.1f - f), f - 0.1f, 0);
    static constexpr GFX_Triangle kBackground[] = {{0, 1, 2, 0, 1, 2}, {1, 2, 3, 1, 2, 3}};
    static constexpr GFX_Triangle kFill[] = {
        {0, 1, 6, 0, 1, 6}, {1, 6, 7, 1, 6, 7}, {6, 7, 4, 6, 7, 4}, {7, 4, 5, 7, 4, 5}};
    GFX_SetSharedTriangles(0, kBackground, 2, static_cast<std::uint32_t>(background));
    GFX_SetSharedTriangles(1, kFill, 4, static_cast<std::uint32_t>(fillMaterial));
    Colours(8, colour);
    // The fill fades out over its top tenth.
    GFX_SharedGeometry()->colours[1 + 4] = colour & kRgb;
    GFX_SharedGeometry()->colours[1 + 5] = colour & kRgb;
    return 8;
}

int GFX_Gauge_BuildTube(const GFX_GaugePlace& p, std::int32_t subMaterial, std::uint32_t alphaByte)
{
    if (!GFX_ReserveSharedGeometry1(12, 12, 10, true))
    {
        return 0;
    }
    static constexpr float kRows[6] = {0.0f, 0.05f, 0.3f, 0.7f, 0.95f, 1.0f};
    // Follows 0.8 - 0.6 * row, for example 0.62 at 0.3, so the uneven rows shape the shading
    // without distorting the texture. Change both tables together.
    static constexpr float kV[6] = {0.8f, 0.77f, 0.62f, 0.38f, 0.23f, 0.2f};
    // Dark at the ends, bright in the middle.
    static constexpr std::uint32_t kShade[6] = {0, 0x3E3E3E, 0xFFFFFF, 0xFFFFFF, 0x3E3E3E, 0};
    for (int r = 0; r < 6; ++r)
    {
        const float y = p.y + kRows[r] * p.h;
        Vertex(2 * r, p.x, y, 0.2f, kV[r]);
        Vertex(2 * r + 1, p.x + p.w, y, 0.8f, kV[r]);
        const std::uint32_t colour = alphaByte << 24 | kShade[r];
        GFX_SharedGeometry()->colours[1 + 2 * r] = colour;
        GFX_SharedGeometry()->colours[2 + 2 * r] = colour;
    }
    GFX_Triangle strip[10];
    for (int k = 0; k < 5; ++k)
    {
        const auto a = static_cast<std::uint16_t>(2 * k);
        // Each band between two rows gives two triangles: band 0 uses (1, 0, 3) and (0, 3, 2). The
        // same numbers serve as coordinate indices because each vertex here has its own pair.
        const std::uint16_t first[3] = {static_cast<std::uint16_t>(a + 1), a, static_cast<std::uint16_t>(a + 3)};
        const std::uint16_t second[3] = {a, static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 2)};
        for (int j = 0; j < 3; ++j)
        {
            strip[2 * k][j] = strip[2 * k][3 + j] = first[j];
            strip[2 * k + 1][j] = strip[2 * k + 1][3 + j] = second[j];
        }
    }
    GFX_SetSharedTriangles(0, strip, 10, static_cast<std::uint32_t>(subMaterial));
    return 12;
}

int GFX_Gauge_BuildFrame(float cx, float cy, float viewWidth, float viewHeight, float width, float height,
                         float borderX, float borderY, std::int32_t subMaterial, std::uint32_t colour)
{
    if (!GFX_ReserveSharedGeometry1(16, 4, 18, true))
    {
        return 0;
    }
    const float hx = viewWidth * width / 2;
    const float hy = viewHeight * height / 2;
    // Borders are a share of the view, not of the frame, so they keep their size when the frame
    // grows. With view width 640, width 0.5, borderX 0.05 and cx 320, the columns are 160, 192,
    // 448 and 480.
    const float xs[4] = {cx - hx, cx - hx + viewWidth * borderX, cx + hx - viewWidth * borderX, cx + hx};
    const float ys[4] = {cy - hy, cy - hy + viewHeight * borderY, cy + hy - viewHeight * borderY, cy + hy};
    DISP_Geometry* geometry = GFX_SharedGeometry();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            geometry->positions[4 * r + c] = {xs[c], ys[r], 1.0f};
        }
    }
    static constexpr float kCoordinates[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    std::memcpy(geometry->coordinates, kCoordinates, sizeof kCoordinates);
    // One texture image serves the whole frame: its (0, 1) corner goes to the four outer corners,
    // so the corner patches are mirrored copies. The edge patches hold one coordinate fixed and
    // stretch, and the centre uses (1, 0) at each vertex, which gives it one flat colour.
    static constexpr GFX_Triangle kNine[] = {
        {0, 4, 1, 0, 2, 1},    {4, 1, 5, 2, 1, 3},    {1, 5, 2, 1, 3, 1},   {5, 2, 6, 3, 1, 3},   {2, 6, 3, 1, 3, 0},
        {6, 3, 7, 3, 0, 2},    {4, 8, 5, 2, 2, 3},    {8, 5, 9, 2, 3, 3},   {5, 9, 6, 3, 3, 3},   {9, 6, 10, 3, 3, 3},
        {6, 10, 7, 3, 3, 2},   {10, 7, 11, 3, 2, 2},  {8, 12, 9, 2, 0, 3},  {12, 9, 13, 0, 3, 1}, {9, 13, 10, 3, 1, 3},
        {13, 10, 14, 1, 3, 1}, {10, 14, 11, 3, 1, 2}, {14, 11, 15, 1, 2, 0}};
    GFX_SetSharedTriangles(0, kNine, 18, static_cast<std::uint32_t>(subMaterial));
    Colours(16, colour);
    return 16;
}

void GFX_Gauge_ScaleLevels(MAT_Material* material, float alpha, GFX_GaugeAlphaUndo* undo)
{
    // Stops when the undo record is full, so no level is changed that couldn't be restored.
    for (MAT_Level* level = material->levels; level && undo->count < GFX_GaugeAlphaUndo::kCapacity; level = level->next)
    {
        if ((level->flags & kBlendBits) != kBlendTransparent || !(level->flags & kTransparencyMark))
        {
            continue;
        }
        const std::uint32_t value = (level->parameter & kValueMask) >> kValueShift;
        undo->levels[undo->count] = level;
        undo->values[undo->count] = value;
        ++undo->count;
        // Truncates: alpha 0.5 turns 31 into 15. The other bits of the word are kept.
        const auto scaled = static_cast<std::uint32_t>(alpha * static_cast<float>(value));
        level->parameter = (level->parameter & ~kValueMask) | (scaled << kValueShift & kValueMask);
    }
}

void GFX_Gauge_ScaleMaterialAlpha(const GFX_ScreenGauge* gauge, float alpha, GFX_GaugeAlphaUndo* undo)
{
    undo->count = 0;
    DISP_GraphicObject* material = OwnerMaterial(gauge->owner);
    if (!(alpha < 1.0f) || !material)
    {
        return;
    }
    if (MAT_Material* single = MAT_AsMaterial(material))
    {
        GFX_Gauge_ScaleLevels(single, alpha, undo);
        return;
    }
    // A selector without children names nothing.
    const MAT_MaterialList* list = MAT_AsList(material);
    if (!list || list->count <= 0)
    {
        return;
    }
    auto scaleChild = [&](std::int32_t n)
    {
        // The number wraps around the list: 5 with three children picks child 2.
        if (MAT_Material* child = MAT_AsMaterial(list->subMaterials[n % list->count]))
        {
            GFX_Gauge_ScaleLevels(child, alpha, undo);
        }
    };
    if (gauge->materialA > 0)
    {
        scaleChild(gauge->materialA);
    }
    // The same child scaled twice would end at alpha squared.
    if (gauge->materialB > 0 && gauge->materialB != gauge->materialA)
    {
        scaleChild(gauge->materialB);
    }
}

void GFX_Gauge_UndoMaterialAlpha(GFX_GaugeAlphaUndo* undo)
{
    // Backwards, because different numbers can wrap to the same child and record a level twice.
    // With 31 scaled to 15 and then 7, the entries are 31 and 15, and the original 31 has to be
    // written last.
    for (int k = undo->count - 1; k >= 0; --k)
    {
        MAT_Level* level = undo->levels[k];
        level->parameter = (level->parameter & ~kValueMask) | undo->values[k] << kValueShift;
    }
    undo->count = 0;
}

int GFX_RenderScreenGauge(GFX_Effect*, void* data)
{
    const auto* gauge = static_cast<const GFX_ScreenGauge*>(data);
    DISP_GraphicObject* material = OwnerMaterial(gauge->owner);
    DISP_DisplayContext* context = DISP_CurrentContext;
    const GFX_GaugeStyle style = GFX_Gauge_Style(gauge->materialA, gauge->materialB);
    if (!material || !context || style == GFX_GaugeStyle::None || !GFX_EnsureSharedGeometry())
    {
        return 1;
    }
    const float alpha = Clamp01(gauge->alpha);
    const auto alphaByte = static_cast<std::uint32_t>(alpha * 255.0f);
    const std::uint32_t colour = alphaByte << 24 | kGrey;
    const GFX_GaugePlace p = GFX_Gauge_Place(gauge);
    int n = 0;
    switch (style)
    {
    case GFX_GaugeStyle::Panel:
        n = GFX_Gauge_BuildPanel(p, 1.0f, gauge->materialA, colour);
        break;
    case GFX_GaugeStyle::FillBar:
        n = GFX_Gauge_BuildPanel(p, gauge->level, gauge->materialB, colour);
        break;
    case GFX_GaugeStyle::Level:
        n = GFX_Gauge_BuildLevel(p, gauge->level, gauge->materialA, gauge->materialB, colour);
        break;
    case GFX_GaugeStyle::Tube:
        n = GFX_Gauge_BuildTube(p, gauge->materialA, alphaByte);
        break;
    case GFX_GaugeStyle::FrameCorner:
        if (context->driver.v_DrawRect)
        {
            // Darkens the whole view at half the gauge's alpha, before the frame so that the frame
            // lies on top.
            context->driver.v_DrawRect(0.0f, 0.0f, 1.0f, 1.0f, (alphaByte / 2) << 24, kDimMode);
        }
        n = GFX_Gauge_BuildFrame(p.viewLeft + p.viewWidth, p.viewTop + p.viewHeight, p.viewWidth, p.viewHeight,
                                 gauge->width, gauge->height, 0.05f, 0.066667f, gauge->materialA, colour);
        break;
    case GFX_GaugeStyle::FrameCentre:
        n = GFX_Gauge_BuildFrame(p.viewLeft + p.viewWidth / 2, p.viewTop + p.viewHeight / 2, p.viewWidth, p.viewHeight,
                                 gauge->width, gauge->height, 0.05f, 0.066667f, gauge->materialA, colour);
        break;
    case GFX_GaugeStyle::FrameAt:
        // Here the gauge's position is the frame's centre, while the panel styles take it as their
        // top left corner.
        n = GFX_Gauge_BuildFrame(p.x, p.y, p.viewWidth, p.viewHeight, gauge->width, gauge->height, 0.015f, 0.03f,
                                 gauge->materialA, colour);
        break;
    case GFX_GaugeStyle::None:
        break;
    }
    if (n == 0)
    {
        return 1;
    }
    GFX_SharedViewPixelsToWorld(n);
    OBJ_Visual* shared = GFX_SharedObject()->base->visual;
    DISP_GraphicObject* savedMaterial = shared->material;
    shared->material = material;
    GFX_GaugeAlphaUndo undo{};
    GFX_Gauge_ScaleMaterialAlpha(gauge, alpha, &undo);
    // The draw must take effect within this call, since the material's values and the shared
    // visual are restored just below.
    context->renderStateFlags |= kNoDeferral;
    GFX_DrawSharedObject(kDrawClear, kDrawSet);
    GFX_Gauge_UndoMaterialAlpha(&undo);
    shared->material = savedMaterial;
    return 1;
}
