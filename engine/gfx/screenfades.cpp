/*
 * Draws timed covers over the view: a flat fade, a blend between two colours, a border around a
 * window and an iris of eight blades. A create function returns a cleared record, and the matching
 * render function takes that record as its data, works out the state from its clock and adds the
 * frame time, so a second call in one frame makes the effect run faster. Fade and blend go
 * straight to the driver's rectangle call; window mask and iris fill the shared geometry and draw
 * it before it is filled again.
 */
#include "engine/gfx/screenfades.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/saturate.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kBlendStored = 0.055f;
constexpr float kMaskDepth = 0.1f;
constexpr float kIrisDepth = 0.055f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.7853982f;
constexpr std::int32_t kBlendModeFade = 1;
constexpr std::int32_t kBlendModeBlend = 0;
// The four texture coordinates every screen quad uses.
constexpr float kQuadCoordinates[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void* Zeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

// The whole view through the screen-rectangle slot; a driver without one draws nothing.
void DrawFullScreen(std::uint32_t colour, std::int32_t mode)
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    if (context && context->driver.v_DrawRect)
    {
        context->driver.v_DrawRect(0.0f, 0.0f, 1.0f, 1.0f, colour, mode);
    }
}

// The phase a clock lies in among consecutive durations, and the time inside it: a phase lasts while the
// time is not above its duration, so the last phase ends only past the total; count when past all.
int Phase(const float* durations, int count, float* t)
{
    for (int k = 0; k < count; ++k)
    {
        // Durations 1, 2 and 0.5 with time 2.5 give phase 1 and leave 1.5 in *t. Time 0 stays in
        // phase 0 even when its duration is 0.
        if (!(*t > durations[k]))
        {
            return k;
        }
        *t -= durations[k];
    }
    return count;
}

// A fraction that never divides by a zero duration.
float Ratio(float t, float duration)
{
    return duration > 0.0f ? t / duration : 1.0f;
}

// Fills the shared geometry's vertices from view pixels at a depth, with one colour, and its quads.
void FillScreenQuads(const float (*pixels)[2], int vertices, float depth, std::uint32_t colour,
                     const std::uint16_t (*quads)[4], int quadCount)
{
    DISP_Geometry* geometry = GFX_SharedGeometry();
    for (int i = 0; i < vertices; ++i)
    {
        geometry->positions[i] = GFX_ViewToWorld(pixels[i][0], pixels[i][1], depth);
        geometry->colours[1 + i] = colour;
    }
    std::memcpy(geometry->coordinates, kQuadCoordinates, sizeof kQuadCoordinates);
    DISP_Element& element = geometry->elements[0];
    element.materialNumber = 0;
    for (int q = 0; q < quadCount; ++q)
    {
        const std::uint16_t* v = quads[q];
        // Both triangles share the diagonal from corner 0 to corner 2, so the caller must have
        // reserved 2 * quadCount faces.
        element.faces[2 * q] = {{v[0], v[1], v[2]}, {0, 1, 2}, 0};
        element.faces[2 * q + 1] = {{v[2], v[3], v[0]}, {2, 3, 0}, 0};
    }
}

// Turns the mask's bounds into view pixels in place. With the centred flag, left and top hold a
// width and a height on entry: in a view 640 wide starting at 0, left 0.5 with both flags becomes
// a width of 320, then left 160 and right 480.
void WindowToPixels(GFX_WindowMask* mask, const GFX_ViewRect& view)
{
    const float right = view.left + view.width;
    const float bottom = view.top + view.height;
    if (mask->maskFlags & GFX_MASK_FRACTIONS)
    {
        if (mask->maskFlags & GFX_MASK_CENTRED)
        {
            // Width and height are sizes: they scale without the view's offset.
            mask->left *= view.width;
            mask->top *= view.height;
        }
        else
        {
            mask->left = view.left + mask->left * view.width;
            mask->top = view.top + mask->top * view.height;
        }
        mask->right = view.left + mask->right * view.width;
        mask->bottom = view.top + mask->bottom * view.height;
    }
    if (mask->maskFlags & GFX_MASK_CENTRED)
    {
        const float w = mask->left;
        const float h = mask->top;
        mask->left = (view.left + right - w) / 2;
        mask->right = (view.left + right + w) / 2;
        mask->top = (view.top + bottom - h) / 2;
        mask->bottom = (view.top + bottom + h) / 2;
    }
    // The bounds are pixels from here on; with the flags still set, the next frame would scale
    // them a second time.
    mask->maskFlags &= ~(GFX_MASK_CENTRED | GFX_MASK_FRACTIONS);
}

// Draws the border with the window's edges moved in from the view's by e: at 0 they lie on the
// view's edges and nothing is covered, at 1 they are the mask's own. With a view edge R of 640 and
// right at 480, e 0.5 puts the edge at 560.
void DrawMask(const GFX_WindowMask& mask, const GFX_ViewRect& view, float e)
{
    const float L = view.left, T = view.top, R = view.left + view.width, B = view.top + view.height;
    float left = mask.left, top = mask.top, right = mask.right, bottom = mask.bottom;
    if (e != 1.0f)
    {
        right = R + e * (right - R);
        left = L + e * (left - L);
        top = T + e * (top - T);
        bottom = B + e * (bottom - B);
    }
    if (!GFX_ReserveSharedGeometry1(12, 4, 8, true))
    {
        return;
    }
    const float pixels[12][2] = {{L, T},          {R, T},         {R, B},    {L, B},     {left, top}, {right, top},
                                 {right, bottom}, {left, bottom}, {left, T}, {right, T}, {right, B},  {left, B}};
    // Points 8 to 11 extend the window's sides to the view's top and bottom. The left and right
    // strips run the full height and the other two fill the gaps above and below the window, so
    // with the window inside the view they don't overlap and a translucent colour is laid down
    // once.
    static constexpr std::uint16_t kStrips[4][4] = {{0, 8, 11, 3}, {8, 9, 5, 4}, {9, 1, 2, 10}, {7, 6, 10, 11}};
    FillScreenQuads(pixels, 12, kMaskDepth, mask.colour, kStrips, 4);
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    // The border has to be drawn before this second reservation, since the marks are written over
    // the same geometry. If it fails, the border stays without marks.
    if (!(mask.maskFlags & GFX_MASK_CORNER_MARKS) || !GFX_ReserveSharedGeometry1(24, 4, 16, true))
    {
        return;
    }
    const float ix = mask.markInsetX, iy = mask.markInsetY, ax = mask.markArmX, ay = mask.markArmY;
    const float s = mask.markThickness;
    // Per side: the mark's outer edge, the end of its arm and the inner edge of its stroke,
    // measured into the window. With left 100, inset 10, arm 20 and thickness 2 they are 110, 130
    // and 112.
    const float xs[2][3] = {{left + ix, left + ix + ax, left + ix + s}, {right - ix, right - ix - ax, right - ix - s}};
    const float ys[2][3] = {{top + iy, top + iy + ay, top + iy + s}, {bottom - iy, bottom - iy - ay, bottom - iy - s}};
    // Top-left, top-right, bottom-right, bottom-left: which of the primed x and y each mark uses.
    static constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float marks[24][2];
    for (int m = 0; m < 4; ++m)
    {
        const float* x = xs[kCorners[m][0]];
        const float* y = ys[kCorners[m][1]];
        const float corner[6][2] = {{x[0], y[0]}, {x[1], y[0]}, {x[1], y[2]}, {x[2], y[2]}, {x[2], y[1]}, {x[0], y[1]}};
        std::memcpy(marks[6 * m], corner, sizeof corner);
    }
    DISP_Geometry* geometry = GFX_SharedGeometry();
    for (int i = 0; i < 24; ++i)
    {
        geometry->positions[i] = GFX_ViewToWorld(marks[i][0], marks[i][1], kMaskDepth);
        geometry->colours[1 + i] = mask.markColour;
    }
    std::memcpy(geometry->coordinates, kQuadCoordinates, sizeof kQuadCoordinates);
    static constexpr std::uint16_t kMarkTriangles[4][3] = {{0, 1, 3}, {1, 2, 3}, {0, 3, 5}, {3, 4, 5}};
    DISP_Element& element = geometry->elements[0];
    element.materialNumber = 0;
    for (int m = 0; m < 4; ++m)
    {
        for (int k = 0; k < 4; ++k)
        {
            const auto base = static_cast<std::uint16_t>(6 * m);
            element.faces[4 * m + k] = {{static_cast<std::uint16_t>(base + kMarkTriangles[k][0]),
                                         static_cast<std::uint16_t>(base + kMarkTriangles[k][1]),
                                         static_cast<std::uint16_t>(base + kMarkTriangles[k][2])},
                                        {0, 1, 2},
                                        0};
        }
    }
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
}
} // namespace

void* GFX_CreateScreenFade(OBJ_GameObject*)
{
    return Zeroed(sizeof(GFX_ScreenFade));
}

void* GFX_CreateScreenBlend(OBJ_GameObject*)
{
    auto* blend = static_cast<GFX_ScreenBlend*>(Zeroed(sizeof(GFX_ScreenBlend)));
    blend->stored = kBlendStored;
    return blend;
}

void* GFX_CreateWindowMask(OBJ_GameObject*)
{
    return Zeroed(sizeof(GFX_WindowMask));
}

void* GFX_CreateIris(OBJ_GameObject*)
{
    return Zeroed(sizeof(GFX_Iris));
}

int GFX_RenderScreenFade(GFX_Effect*, void* data)
{
    auto* fade = static_cast<GFX_ScreenFade*>(data);
    const float t = fade->clock, i = fade->fadeIn, h = fade->hold, o = fade->fadeOut;
    std::uint8_t alpha;
    // The strict comparisons keep zero durations out of both divisions: a fadeIn of 0 skips this
    // branch, and the fade-out branch needs fadeOut above 0. With 0, 0.001 and 0.3, a clock of 0
    // gives full alpha and 0.151 gives half.
    if (t < i)
    {
        alpha = MATH_SaturateToByte(t / i * 255.0f);
    }
    else if (t <= i + h)
    {
        alpha = 255;
    }
    else if (t < i + h + o)
    {
        alpha = MATH_SaturateToByte((1.0f - (t - i - h) / o) * 255.0f);
    }
    else
    {
        return 0;
    }
    fade->colour = (fade->colour & 0x00FFFFFF) | std::uint32_t{alpha} << 24;
    DrawFullScreen(fade->colour, kBlendModeFade);
    fade->clock += TIM_Clock.frameTime;
    return 1;
}

int GFX_RenderScreenBlend(GFX_Effect*, void* data)
{
    auto* blend = static_cast<GFX_ScreenBlend*>(data);
    const float durations[5] = {blend->delay, blend->rise, blend->hold, blend->fall, blend->finalHold};
    float t = blend->clock;
    const int phase = Phase(durations, 5, &t);
    float factor;
    switch (phase)
    {
    case 1:
        factor = Ratio(t, blend->rise);
        break;
    case 2:
        factor = 1.0f;
        break;
    case 3:
        factor = 1.0f - Ratio(t, blend->fall);
        break;
    case 5:
        return 0;
    // The delay and the final hold, phases 0 and 4, both use factor 0, so the blend ends on the
    // colour it began with.
    default:
        factor = 0.0f;
        break;
    }
    const std::uint32_t colour = DISP_ColorLerp(blend->colourA, blend->colourB, MATH_SafeFactor(factor));
    blend->clock += TIM_Clock.frameTime;
    DrawFullScreen(colour, kBlendModeBlend);
    return 1;
}

int GFX_RenderWindowMask(GFX_Effect*, void* data)
{
    auto* mask = static_cast<GFX_WindowMask*>(data);
    const GFX_ViewRect view = GFX_GetViewRect();
    if (mask->maskFlags & (GFX_MASK_CENTRED | GFX_MASK_FRACTIONS))
    {
        WindowToPixels(mask, view);
    }
    float e = 1.0f;
    if (!(mask->maskFlags & GFX_MASK_CLOSING))
    {
        if (mask->maskFlags & GFX_MASK_OPENING)
        {
            mask->clock += TIM_Clock.frameTime;
            if (mask->clock < mask->openingDelay)
            {
                return 1;
            }
            if (mask->clock < mask->openingDelay + mask->openingTime)
            {
                DrawMask(*mask, view, Ratio(mask->clock - mask->openingDelay, mask->openingTime));
                return 1;
            }
            mask->maskFlags &= ~GFX_MASK_OPENING;
        }
        // Held at 0 while the window stands open, so a closing flag set later starts its time from
        // the beginning. Without that flag the mask goes on being drawn.
        mask->clock = 0.0f;
    }
    else
    {
        mask->clock += TIM_Clock.frameTime;
        if (mask->clock >= mask->closingTime)
        {
            return 0;
        }
        // Opening in reverse: with closingTime 0.5 and clock 0.125, e is 0.75 and the edges have
        // gone a quarter of the way back to the view's.
        e = 1.0f - Ratio(mask->clock, mask->closingTime);
    }
    DrawMask(*mask, view, e);
    return 1;
}

int GFX_RenderIris(GFX_Effect*, void* data)
{
    auto* iris = static_cast<GFX_Iris*>(data);
    iris->clock += TIM_Clock.frameTime;
    const float durations[4] = {iris->delay, iris->close, iris->hold, iris->open};
    float t = iris->clock;
    float factor;
    switch (Phase(durations, 4, &t))
    {
    case 1:
        factor = Ratio(t, iris->close);
        break;
    case 2:
        factor = 1.0f;
        break;
    case 3:
        factor = 1.0f - Ratio(t, iris->open);
        break;
    case 4:
        return 0;
    default:
        factor = 0.0f;
        break;
    }
    const GFX_ViewRect view = GFX_GetViewRect();
    const float cx = view.left + view.width / 2, cy = view.top + view.height / 2;
    const float r = MATH_FastSqrt(view.width * view.width + view.height * view.height) / 2;
    const float q = MATH_SafeFactor(factor) * kHalfPi;
    // On failure the frame is skipped, yet the clock has already moved, so the iris still ends on
    // time.
    if (!GFX_ReserveSharedGeometry1(32, 4, 16, true))
    {
        return 1;
    }
    float pixels[32][2];
    std::uint16_t quads[8][4];
    for (int j = 0; j < 8; ++j)
    {
        // Each blade is a square of side r hinged at a point on the circle through the view's
        // corners, 45 degrees from the next. At q 0 it lies outside that circle; after a quarter
        // turn its fourth corner reaches the centre, and the eight squares together cover the
        // view. For angle 0 the corners go from (r, 0), (2r, 0), (2r, -r), (r, -r) to (r, 0), (r,
        // -r), (0, -r), (0, 0), relative to the centre.
        const float a = static_cast<float>(j) * kQuarterPi;
        const float ax = r * MATH_FastCos(a), ay = r * MATH_FastSin(a);
        const float bx = r * MATH_FastCos(a - q), by = r * MATH_FastSin(a - q);
        const float px = r * MATH_FastSin(a - q), py = -r * MATH_FastCos(a - q);
        const float blade[4][2] = {{cx + ax, cy + ay},
                                   {cx + ax + bx, cy + ay + by},
                                   {cx + ax + bx + px, cy + ay + by + py},
                                   {cx + ax + px, cy + ay + py}};
        std::memcpy(pixels[4 * j], blade, sizeof blade);
        for (int k = 0; k < 4; ++k)
        {
            quads[j][k] = static_cast<std::uint16_t>(4 * j + k);
        }
    }
    FillScreenQuads(pixels, 32, kIrisDepth, iris->colour, quads, 8);
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    return 1;
}
