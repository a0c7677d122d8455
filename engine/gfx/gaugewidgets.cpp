/*
 * Builds and recolours the geometry of bar, state icon, radial and image gauges. Build reserves
 * the one shared geometry and fills in vertices, texture coordinates, triangles and colours for
 * the main image, returning the vertex count or 0 when there is nothing to draw. Pass7, Pass8 and
 * Pass9 then change materials, triangles or colours in that same geometry for flash, fill and
 * overlay, and return false when they have nothing to draw. They must follow their own component's
 * Build before anything else reserves the geometry, and in rising order, because a later pass may
 * replace triangles that an earlier one takes over from Build.
 */
#include "engine/gfx/gaugewidgets.h"

#include "engine/base/saturate.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kRadialTint = 0x608000;
constexpr std::uint32_t kImageTint = 0x47575F;
constexpr std::uint32_t kImageFillTint = 0x000080;
constexpr std::uint32_t kRgb = 0x00FFFFFF;
// The width of the fading front of a bar's fill, as a fraction of the bar's width.
constexpr float kSoftEdge = 0.03f;
// The glow is absent up to level 0.35, grows in a straight line and is complete from 0.4.
constexpr float kGlowStart = 0.35f;
constexpr float kGlowFull = 0.4f;
constexpr std::uint32_t kGlowMaterial = 31;
constexpr float kTwoPi = 6.2831855f;

DISP_Geometry* Shared()
{
    return GFX_SharedGeometry();
}

void Vertex(int i, float x, float y)
{
    Shared()->positions[i] = {x, y, 1.0f};
}

// Coordinates lie flat, two floats to a vertex, so vertex 3 has its pair at 6 and 7.
void Coordinate(int i, float u, float v)
{
    Shared()->coordinates[2 * i] = u;
    Shared()->coordinates[2 * i + 1] = v;
}

// The colour of vertex i is at slot 1 + i; slot 0 is left untouched. The loop covers vertexCount,
// so that must be right before this is called.
void Colours(std::uint32_t colour)
{
    DISP_Geometry* geometry = Shared();
    for (std::uint32_t i = 0; i < geometry->vertexCount; ++i)
    {
        geometry->colours[1 + i] = colour;
    }
}

// Clears the alpha byte and keeps the colour, so a blend towards this vertex fades without
// changing hue: 0xFF808080 becomes 0x00808080. Call it after Colours, which overwrites it.
void Transparent(int i)
{
    Shared()->colours[1 + i] &= kRgb;
}

// The element count drawn; the reservation made room for all.
void DrawnElements(std::uint32_t count)
{
    Shared()->elementCount = count;
}

bool Reserve(int vertices, int coordinates, int elements, int triangles)
{
    return GFX_ReserveSharedGeometry(vertices, coordinates, elements, triangles, true);
}

// A level as an alpha rule factor: 255 from 1 up, 0 for none or NaN.
std::uint8_t LevelByte(float level)
{
    // Testing against 1 first keeps the cast within a byte. The cast truncates, so 0.5 gives 127.
    return level >= 1.0f ? 255 : level > 0.0f ? static_cast<std::uint8_t>(level * 255.0f) : 0;
}

float Finite(float value, float otherwise)
{
    return std::isfinite(value) ? value : otherwise;
}

// NaN comes out as low, because the first comparison fails.
float Clamp(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}
} // namespace

// The caller receives a newly allocated component and has to delete it. Both radial classes share
// one type and differ in the last argument; a value outside the enum gives null.
GFX_QuadComponent* GFX_NewQuadComponent(GFX_QuadClass quadClass, std::uint32_t flags, float x, float y, float width,
                                        float height, std::uint8_t mainMaterial, std::uint8_t fillMaterial)
{
    switch (quadClass)
    {
    case GFX_QuadClass::Radial:
    case GFX_QuadClass::SignedRadial:
        return new GFX_RadialComponent(flags, x, y, width, height, mainMaterial, fillMaterial,
                                       quadClass == GFX_QuadClass::SignedRadial);
    case GFX_QuadClass::Bar:
        return new GFX_BarComponent(flags, x, y, width, height, mainMaterial, fillMaterial, GFX_BAR_GAUGE_SHAPE);
    case GFX_QuadClass::StateIcon:
        return new GFX_StateIconComponent(flags, x, y, width, height, mainMaterial, fillMaterial, 0.0f);
    case GFX_QuadClass::Image:
        return new GFX_ImageComponent(flags, x, y, width, height, mainMaterial, fillMaterial, 0.0f);
    }
    return nullptr;
}

GFX_BarComponent::GFX_BarComponent(std::uint32_t flags, float x, float y, float w, float h, std::uint8_t main,
                                   std::uint8_t fill, const GFX_BarShape& shape)
    : GFX_QuadComponent(flags, x, y, w, h, main, fill, 1.0f), m_shape(shape)
{
}

// Places vertices in pairs, one at s.y and one at s.y + s.h. From left to right, 0, 8, 10 and 2
// start the pairs of the frame: left edge, end of the left cap, start of the right cap, right
// edge. Pairs 6 and 4 are the solid end and the faded end of the fill, used by FillTriangles. With
// the glow flag, 12 to 15 form a quad of their own.
int GFX_BarComponent::Build(const GFX_CompoundEffect* data, const Rect& s)
{
    const bool glow = (flags & GFX_CF_GLOW) != 0;
    const int n = glow ? 16 : 12;
    // Six triangles serve the frame or the fill in element 0, and the glow needs two more in
    // element 1.
    if (!Reserve(n, n, glow ? 2 : 1, glow ? 8 : 6))
    {
        return 0;
    }
    if (glow)
    {
        GFX_ReserveElementTriangles(1, 2);
    }
    const auto [l, r, stretch, o] = m_shape;
    const float L = Finite(level, 0.0f);
    // The level at which the solid end of the fill reaches the end of the left cap; both formulas
    // below give l there, so the fill does not jump. With l = r = 0.2, stretch 1 and o = 1, T is
    // 0.43: the first gives 0.2, and the second -0.57 + 1 - 0.2 - 0.03 = 0.2.
    const float T = (r + l + kSoftEdge - 1.0f) / stretch + o;
    // Kept so that FillTriangles picks the triangles for the same case that placed the vertices
    // here.
    m_level = L;
    m_threshold = T;
    // How far the frame grows beyond s.w, all of it between the caps. A param of o, or one that is
    // not finite, adds nothing; with stretch 1, o = 1 and a width of 100, param 1.5 adds 50.
    const float G = stretch * (Finite(param, o) - o) * s.w;
    auto pair = [&](int i, float x, float u)
    {
        Vertex(i, x, s.y);
        Vertex(i + 1, x, s.y + s.h);
        Coordinate(i, u, 1.0f);
        Coordinate(i + 1, u, 0.0f);
    };
    pair(0, s.x, 0.0f);
    pair(8, s.x + s.w * l, l);
    pair(10, s.x + G + s.w * (1.0f - r), 1.0f - r);
    pair(2, s.x + s.w + G, 1.0f);
    if (L <= T)
    {
        // Inside the left cap the front moves in proportion to the level, and the texture
        // coordinate equals the position, so the cap image is uncovered rather than stretched.
        const float f = L / T * l;
        pair(6, s.x + s.w * f, f);
        pair(4, s.x + s.w * (f + kSoftEdge), f + kSoftEdge);
    }
    else
    {
        // Past the cap the front moves but its texture coordinates stay put, so only the middle
        // stretches. At a level equal to param the faded end meets the start of the right cap.
        const float f = stretch * (L - o);
        pair(6, s.x + s.w * (f + 1.0f - r - kSoftEdge), 1.0f - r - kSoftEdge);
        pair(4, s.x + s.w * (1.0f - r + f), 1.0f - r);
    }
    static constexpr GFX_Triangle kBar[] = {{0, 1, 8, 0, 1, 8},     {1, 8, 9, 1, 8, 9},     {8, 9, 10, 8, 9, 10},
                                            {9, 10, 11, 9, 10, 11}, {10, 11, 2, 10, 11, 2}, {11, 2, 3, 11, 2, 3}};
    GFX_SetSharedTriangles(0, kBar, 6, mainMaterial);
    DrawnElements(1);
    Colours(GFX_ComponentColour(data, this, kGrey));
    Transparent(4);
    Transparent(5);
    if (glow)
    {
        // Scales the glow by flash, opacity and the ramp. With flash 255, opacity 1 and level
        // 0.375, k is about 0.5. Up to level 0.35 it is 0 and the quad shrinks to a point.
        float k = 0.0f;
        if (L > kGlowStart)
        {
            k = flash / 255.0f * Clamp(data->opacity, 0.0f, 1.0f);
            if (L < kGlowFull)
            {
                k *= (L - kGlowStart) / (kGlowFull - kGlowStart);
            }
        }
        // The glow is centred on the solid end of the fill. Both its sides are measured from the
        // bar's height, so its proportions do not depend on the bar's length.
        const float x = Shared()->positions[6].x;
        const float halfWidth = k * 0.4f * s.h;
        const float centreY = s.y + 0.453125f * s.h;
        const float halfHeight = k * 0.453125f * s.h;
        Vertex(12, x - halfWidth, centreY - halfHeight);
        Vertex(13, x - halfWidth, centreY + halfHeight);
        Vertex(14, x + halfWidth, centreY - halfHeight);
        Vertex(15, x + halfWidth, centreY + halfHeight);
        Coordinate(12, 0.0f, 1.0f);
        Coordinate(13, 0.0f, 0.0f);
        Coordinate(14, 1.0f, 1.0f);
        Coordinate(15, 1.0f, 0.0f);
    }
    return n;
}

void GFX_BarComponent::FillTriangles(std::uint8_t material, std::uint32_t colour)
{
    // Both tables run from the left edge to the faded end. Past the cap, the pair at 8 has to come
    // in between, or the cap's part of the texture would stretch along with the middle.
    static constexpr GFX_Triangle kInCap[] = {
        {6, 7, 4, 6, 7, 4}, {7, 4, 5, 7, 4, 5}, {0, 1, 6, 0, 1, 6}, {6, 1, 7, 6, 1, 7}};
    static constexpr GFX_Triangle kPastCap[] = {{6, 7, 4, 6, 7, 4}, {7, 4, 5, 7, 4, 5}, {8, 9, 6, 8, 9, 6},
                                                {9, 6, 7, 9, 6, 7}, {0, 1, 8, 0, 1, 8}, {1, 8, 9, 1, 8, 9}};
    if (m_level <= m_threshold)
    {
        GFX_SetSharedTriangles(0, kInCap, 4, material);
    }
    else
    {
        GFX_SetSharedTriangles(0, kPastCap, 6, material);
    }
    DrawnElements(1);
    Colours(colour);
    // The front pair has no alpha, so the fill fades out across the soft edge.
    Transparent(4);
    Transparent(5);
}

bool GFX_BarComponent::Pass7(const GFX_CompoundEffect* data)
{
    if (!(flags & GFX_CF_FLASH_WHOLE) || flashMaterial == GFX_NO_MATERIAL || flash == 0)
    {
        return false;
    }
    // Swaps only the material and colours, relying on the frame triangles that Build left in
    // element 0. It therefore has to run before Pass8 puts the fill there.
    Shared()->elements[0].materialNumber = flashMaterial;
    Colours(GFX_ComponentFlashColour(data, this));
    Transparent(4);
    Transparent(5);
    return true;
}

bool GFX_BarComponent::Pass8(const GFX_CompoundEffect* data)
{
    FillTriangles(fillMaterial, GFX_ComponentColour(data, this, kGrey));
    return true;
}

bool GFX_BarComponent::Pass9(const GFX_CompoundEffect* data)
{
    if (mainOverlayMaterial == GFX_NO_MATERIAL || flash == 0)
    {
        return false;
    }
    const std::uint32_t colour = GFX_ComponentFlashColour(data, this);
    FillTriangles(mainOverlayMaterial, colour);
    if ((flags & GFX_CF_GLOW) && m_level > kGlowStart)
    {
        static constexpr GFX_Triangle kGlow[] = {{12, 13, 14, 12, 13, 14}, {13, 14, 15, 13, 14, 15}};
        // Element 1 has room only because Build saw the same glow flag, so the flag must not
        // change between the two.
        GFX_SetSharedTriangles(1, kGlow, 2, kGlowMaterial);
        // Raises the count again, since FillTriangles has just set it to 1.
        DrawnElements(2);
        const std::uint32_t a = colour >> 24;
        // The glow is grey, as bright as the flash alpha but at most 128. An alpha of 200 gives
        // 200 with 128 in each colour byte, and about half of both at level 0.375.
        const std::uint32_t c = a < 128 ? a : 128;
        float scale = 1.0f;
        if (m_level < kGlowFull)
        {
            scale = (m_level - kGlowStart) / (kGlowFull - kGlowStart);
        }
        auto scaled = [scale](std::uint32_t v) { return static_cast<std::uint32_t>(static_cast<float>(v) * scale); };
        const std::uint32_t glow = scaled(a) << 24 | scaled(c) << 16 | scaled(c) << 8 | scaled(c);
        for (int i = 12; i < 16; ++i)
        {
            Shared()->colours[1 + i] = glow;
        }
    }
    return true;
}

int GFX_StateIconComponent::State() const
{
    const std::int32_t e = MATH_SaturateToInt(param + 0.3f);
    // A state outside 0 to 15 falls back to 0, so the offset added to mainMaterial never exceeds
    // 15.
    return e >= 0 && e <= 15 ? e : 0;
}

// The icon is two halves that meet at the middle line. State 0 shows the main image and its mirror
// image. For other states element 0 has the upper half only, and a state above 8 without a fill
// material adds a lower half with a material of its own.
int GFX_StateIconComponent::Build(const GFX_CompoundEffect* data, const Rect& s)
{
    const int e = State();
    // The extra vertices are made only when Pass9 will need them for its overlay, which reaches to
    // twice the icon's width.
    const bool column = flash > 0 && mainOverlayMaterial != GFX_NO_MATERIAL && !(flags & GFX_CF_FLASH_WHOLE);
    const bool lowerElement = e > 8 && fillMaterial == GFX_NO_MATERIAL;
    const int n = column ? 9 : 6;
    // Four coordinates are enough for up to nine vertices, because the last three indices of a
    // triangle choose coordinates separately from its vertices.
    if (!Reserve(n, 4, lowerElement ? 2 : 1, 4))
    {
        return 0;
    }
    m_state = e;
    const float middle = s.y + s.h / 2;
    Vertex(0, s.x, middle);
    Vertex(1, s.x, s.y);
    Vertex(2, s.x + s.w, s.y);
    Vertex(3, s.x + s.w, middle);
    Vertex(4, s.x + s.w, s.y + s.h);
    Vertex(5, s.x, s.y + s.h);
    if (column)
    {
        Vertex(6, s.x + 2 * s.w, s.y);
        Vertex(7, s.x + 2 * s.w, middle);
        Vertex(8, s.x + 2 * s.w, s.y + s.h);
    }
    Coordinate(0, 0.0f, 0.0f);
    Coordinate(1, 0.0f, 1.0f);
    Coordinate(2, 1.0f, 1.0f);
    Coordinate(3, 1.0f, 0.0f);
    // The lower half shows the upper image mirrored at state 0.
    static constexpr GFX_Triangle kMirrored[] = {
        {2, 1, 3, 2, 1, 3}, {1, 3, 0, 1, 3, 0}, {3, 0, 4, 3, 0, 2}, {0, 4, 5, 0, 2, 1}};
    // Gives the lower half the whole image upright, where kMirrored would flip it.
    static constexpr GFX_Triangle kLower[] = {{3, 0, 4, 2, 1, 3}, {0, 4, 5, 1, 3, 0}};
    const std::uint32_t main = mainMaterial;
    if (e == 0)
    {
        GFX_SetSharedTriangles(0, kMirrored, 4, main);
    }
    else
    {
        // Without a fill material, states 1 to 8 pick the upper image: state 3 uses main + 3.
        // State 12 keeps main here and uses main + 12 for the lower half.
        GFX_SetSharedTriangles(0, kMirrored, 2, main + (fillMaterial == GFX_NO_MATERIAL && e <= 8 ? e : 0));
    }
    m_widgetElements = 1;
    if (lowerElement)
    {
        GFX_ReserveElementTriangles(1, 2);
        GFX_SetSharedTriangles(1, kLower, 2, main + static_cast<std::uint32_t>(e));
        m_widgetElements = 2;
    }
    m_widgetTriangles = static_cast<int>(Shared()->elements[0].faceCount);
    DrawnElements(static_cast<std::uint32_t>(m_widgetElements));
    Colours(GFX_ComponentColour(data, this, kGrey));
    return n;
}

bool GFX_StateIconComponent::Pass7(const GFX_CompoundEffect* data)
{
    if (!(flags & GFX_CF_FLASH_WHOLE) || flashMaterial == GFX_NO_MATERIAL || flash == 0)
    {
        return false;
    }
    // Covers the second element too, so the whole icon flashes when the lower half has its own
    // material.
    for (int e = 0; e < m_widgetElements; ++e)
    {
        Shared()->elements[e].materialNumber = flashMaterial;
    }
    Colours(GFX_ComponentFlashColour(data, this));
    return true;
}

bool GFX_StateIconComponent::Pass8(const GFX_CompoundEffect* data)
{
    // Written as a negated comparison so that a NaN level is refused as well. Only state 0 takes a
    // fill, and its element 0 still holds both halves from Build.
    if (!(level > 0.0f) || fillMaterial == GFX_NO_MATERIAL || m_state != 0)
    {
        return false;
    }
    Shared()->elements[0].materialNumber = fillMaterial;
    DrawnElements(1);
    Colours(GFX_ComponentAlpha(data, this, LevelByte(level), 255) | kGrey);
    return true;
}

bool GFX_StateIconComponent::Pass9(const GFX_CompoundEffect* data)
{
    // Vertices 6 to 8 exist only if Build found the overlay due. The count test stops this pass
    // from using them when flash or the materials have changed since.
    if ((flags & GFX_CF_FLASH_WHOLE) || mainOverlayMaterial == GFX_NO_MATERIAL || flash == 0 ||
        Shared()->vertexCount < 9)
    {
        return false;
    }
    static constexpr GFX_Triangle kColumn[] = {
        {6, 1, 7, 2, 1, 3}, {1, 7, 0, 1, 3, 0}, {7, 0, 8, 3, 0, 2}, {0, 8, 5, 0, 2, 1}};
    // The first two triangles are the upper half and the last two its mirror image below, so state
    // 8 gets the upper half alone.
    GFX_SetSharedTriangles(0, kColumn, m_state == 8 ? 2 : 4, mainOverlayMaterial);
    DrawnElements(1);
    Colours(GFX_ComponentFlashColour(data, this));
    return true;
}

GFX_RadialComponent::GFX_RadialComponent(std::uint32_t flags, float x, float y, float w, float h, std::uint8_t main,
                                         std::uint8_t fill, bool isSigned)
    : GFX_QuadComponent(flags, x, y, w, h, main, fill, 0.0f), m_signed(isSigned)
{
}

int GFX_RadialComponent::Build(const GFX_CompoundEffect* data, const Rect& s)
{
    // NaN passes every clamp: it counts as 0.
    const float L = Clamp(Finite(level, 0.0f), m_signed ? -1.0f : 0.0f, 1.0f);
    if (L == 0.0f || !Reserve(12, 12, 1, 11))
    {
        return 0;
    }
    const float magnitude = std::fabs(L);
    // A negative level mirrors x, so the sweep runs anticlockwise from the top.
    const float side = L < 0.0f ? -1.0f : 1.0f;
    const float edge = m_signed ? 0.01f : 0.025f;
    // Close to a full turn the sweep becomes a closed square without faded edges.
    m_whole = magnitude >= (m_signed ? 0.999f : 0.975f);
    // Boundary angles in turns, clockwise from the top centre.
    float turns[11];
    int count = 0;
    if (m_whole)
    {
        for (int k = 0; k <= 8; ++k)
        {
            turns[count++] = 0.125f * static_cast<float>(k);
        }
    }
    else
    {
        // The sweep gets a faded wedge before its start and another after its end. Corners inside
        // it are added so that the outline follows the square instead of cutting across. Level 0.5
        // unsigned gives -0.025, 0, 0.125, 0.375, 0.5 and 0.525: five triangles.
        turns[count++] = -edge;
        turns[count++] = 0.0f;
        for (const float corner : {0.125f, 0.375f, 0.625f, 0.875f})
        {
            if (corner < magnitude)
            {
                turns[count++] = corner;
            }
        }
        turns[count++] = magnitude;
        turns[count++] = magnitude + edge;
    }
    Vertex(0, s.x, s.y);
    Coordinate(0, 0.5f, 0.5f);
    GFX_Triangle fan[10];
    for (int k = 0; k < count; ++k)
    {
        const float dx = std::sin(turns[k] * kTwoPi);
        const float dy = -std::cos(turns[k] * kTwoPi);
        // Dividing by the larger component moves the point from the circle out to the square: at
        // 0.125 turns (0.707, -0.707) becomes (1, -1), the top right corner.
        const float m = std::fmax(std::fabs(dx), std::fabs(dy));
        const float px = side * dx / m;
        const float py = dy / m;
        Vertex(k + 1, s.x + px * s.w / 2, s.y + py * s.h / 2);
        Coordinate(k + 1, 0.5f + px / 2, 0.5f - py / 2);
        if (k > 0)
        {
            const auto a = static_cast<std::uint16_t>(k);
            const auto b = static_cast<std::uint16_t>(k + 1);
            fan[k - 1][0] = 0;
            fan[k - 1][1] = a;
            fan[k - 1][2] = b;
            fan[k - 1][3] = 0;
            fan[k - 1][4] = a;
            fan[k - 1][5] = b;
        }
    }
    m_vertices = count + 1;
    // Cut down to the vertices in use before colouring, because Colours goes by this count and the
    // reservation was for 12.
    Shared()->vertexCount = static_cast<std::uint32_t>(m_vertices);
    GFX_SetSharedTriangles(0, fan, count - 1, mainMaterial);
    Colour(GFX_ComponentColour(data, this, (flags & GFX_CF_DEPTH_A) ? kRadialTint : kGrey));
    return m_vertices;
}

void GFX_RadialComponent::Colour(std::uint32_t colour)
{
    Colours(colour);
    // Vertex 1 and the last one are the outer ends of the two wedges. A whole turn has no wedges,
    // so fading them would leave a gap.
    if (!m_whole)
    {
        Transparent(1);
        Transparent(m_vertices - 1);
    }
}

bool GFX_RadialComponent::Pass9(const GFX_CompoundEffect* data)
{
    if ((flags & GFX_CF_DEPTH_A) || mainOverlayMaterial == GFX_NO_MATERIAL || flash == 0)
    {
        return false;
    }
    // The sweep keeps its shape from Build; only material and colours change.
    Shared()->elements[0].materialNumber = mainOverlayMaterial;
    Colour(GFX_ComponentFlashColour(data, this));
    return true;
}

// The order is left, bottom, right, top, as Build unpacks it.
void GFX_ImageComponent::SetParams4(const float* values)
{
    for (int k = 0; k < 4; ++k)
    {
        m_texture[k] = values[k];
    }
}

int GFX_ImageComponent::Build(const GFX_CompoundEffect* data, const Rect& s)
{
    if (!Reserve(4, 4, 1, 2))
    {
        return 0;
    }
    const auto [left, bottom, right, top] = m_texture;
    Vertex(0, s.x, s.y);
    Vertex(1, s.x, s.y + s.h);
    Vertex(2, s.x + s.w, s.y + s.h);
    Vertex(3, s.x + s.w, s.y);
    Coordinate(0, left, top);
    Coordinate(1, left, bottom);
    Coordinate(2, right, bottom);
    Coordinate(3, right, top);
    // With 0x10 each corner takes the next corner's coordinates: the texture turns a quarter turn.
    const std::uint16_t k = (flags & GFX_CF_TURN) ? 1 : 0;
    // The remainder wraps the last corner round to the first: with the turn, corner 3 takes the
    // coordinates of corner 0.
    auto t = [k](int i) { return static_cast<std::uint16_t>((i + k) % 4); };
    const GFX_Triangle quad[] = {{0, 1, 2, t(0), t(1), t(2)}, {0, 2, 3, t(0), t(2), t(3)}};
    GFX_SetSharedTriangles(0, quad, 2, mainMaterial);
    Colours(GFX_ComponentColour(data, this, (flags & GFX_CF_TINT) ? kImageTint : kGrey));
    return 4;
}

bool GFX_ImageComponent::Pass8(const GFX_CompoundEffect* data)
{
    if (!(level > 0.0f) || fillMaterial == GFX_NO_MATERIAL)
    {
        return false;
    }
    Shared()->elements[0].materialNumber = fillMaterial;
    // The tint is dropped for the fill when the flash-only flag is set, though Build still tints
    // the main image. The level sets the fill's alpha.
    const bool tinted = (flags & GFX_CF_TINT) && !(flags & GFX_CF_FLASH_ONLY);
    Colours(GFX_ComponentAlpha(data, this, LevelByte(level), 255) | (tinted ? kImageFillTint : kGrey));
    return true;
}

bool GFX_ImageComponent::Pass9(const GFX_CompoundEffect* data)
{
    if (mainOverlayMaterial == GFX_NO_MATERIAL || flash == 0)
    {
        return false;
    }
    Shared()->elements[0].materialNumber = mainOverlayMaterial;
    Colours(GFX_ComponentFlashColour(data, this));
    return true;
}
