/*
 * Copies the letters of one text string into stored quads and shows them for five seconds, fading
 * in at the start. Setting integer 19100 takes the copy: corners are kept as fractions of the
 * view, next to the glyphs' texture coordinates. From then on rendering needs only those arrays,
 * so later changes to the text do not show. Each frame it counts the time down, places the corners
 * in the world through the current view rectangle and draws them with the shared geometry. A
 * return of 0 from rendering means the time has run out.
 */
#include "engine/gfx/textsnapshot.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/display/colour.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/textlayout.h"
#include "engine/display/textvisual.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"
#include "engine/gfx/sharedgeometry.h"

namespace
{
constexpr std::int32_t kTake = 19100;
constexpr float kShowTime = 5.0f;
// Measured in time left, like kShowTime, so the fade-in covers the first 0.2 seconds.
constexpr float kFadeEnd = 4.8f;
constexpr float kDepth = 0.06f;

// The zero letter count is what keeps rendering away from the null arrays.
void FreeArrays(GFX_TextSnapshot* snapshot)
{
    MEM_GetDefaultAllocator()->Free(snapshot->corners);
    MEM_GetDefaultAllocator()->Free(snapshot->coordinates);
    snapshot->corners = nullptr;
    snapshot->coordinates = nullptr;
    snapshot->letterCount = 0;
}

// Start of the string in view fractions, moved by its alignment over its extent.
void Origin(DISP_TextVisual* visual, std::int32_t n, const DISP_TextString& string, float ux, float uy, float* x0,
            float* y0)
{
    *x0 = string.position.x;
    *y0 = string.position.y;
    // Without an alignment flag the position already is the start, and the text need not be
    // measured.
    if (!(string.sflags & (DISP_TS_ALIGN_H | DISP_TS_ALIGN_V)))
    {
        return;
    }
    MATH_Vector min;
    MATH_Vector max;
    DISP_Text_BoundingBox(visual, n, 0, -1, &min, &max);
    // The box is in text units, so shifts are divided by the view size. With x from 0 to 200 and a
    // view width of 400, centring moves the start left by 0.25 and right alignment by 0.5.
    const std::uint32_t h = string.sflags & DISP_TS_ALIGN_H;
    const std::uint32_t v = string.sflags & DISP_TS_ALIGN_V;
    *x0 -= h == DISP_TS_CENTRE ? (min.x + max.x) / 2.0f / ux : h == DISP_TS_RIGHT ? (max.x - min.x) / ux : 0.0f;
    *y0 -= v == DISP_TS_MIDDLE ? (min.y + max.y) / 2.0f / uy : v == DISP_TS_BOTTOM ? (max.y - min.y) / uy : 0.0f;
}

// An owner without a text visual leaves the previous copy in place; past that point the old
// letters are gone even if the string turns out empty. The time left is not restarted by a new
// take.
void Take(GFX_TextSnapshot* snapshot, std::int32_t n)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(snapshot->owner);
    if (!visual)
    {
        return;
    }
    FreeArrays(snapshot);
    const std::int32_t count = DISP_Text_GetLetterCount(visual, n);
    const float ux = visual->viewWidth;
    const float uy = visual->viewHeight;
    // Without units there is no place to put the letters.
    if (count <= 0 || ux == 0.0f || uy == 0.0f)
    {
        return;
    }
    const DISP_TextString& string = visual->strings[n];
    float x0;
    float y0;
    Origin(visual, n, string, ux, uy, &x0, &y0);
    Allocator* engine = MEM_GetDefaultAllocator();
    // Each letter has four corners of three floats, and four texture coordinates of two.
    snapshot->corners = static_cast<float*>(engine->MallocOrThrow(sizeof(float) * 12 * count));
    snapshot->coordinates = static_cast<float*>(engine->MallocOrThrow(sizeof(float) * 8 * count));
    // Set after both allocations, which may throw, so the count never promises letters that the
    // arrays lack.
    snapshot->letterCount = count;
    DISP_Text_PrepareFonts(snapshot->owner, visual);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DISP_TextLetter& letter = visual->letters[string.firstLetter + i];
        const TEX_Font* font = DISP_Text_GetFont(visual, static_cast<std::int32_t>((letter.code & DISP_TL_FONT) >> 8));
        // Glyphs are stored from TEX_FONT_FIRST_CODE on; lower codes use entry 0 instead of
        // indexing before the table.
        const std::uint32_t c = letter.code & DISP_TL_CHAR;
        // A letter whose font has no glyphs gets an empty quad.
        const TEX_Glyph g = font ? font->glyphs[c < TEX_FONT_FIRST_CODE ? 0 : c - TEX_FONT_FIRST_CODE] : TEX_Glyph{};
        // With a view width of 200, a start of 0.1, a letter at 20 and a width of 10, the quad
        // runs from 0.2 to 0.25.
        const float x = letter.x / ux + x0;
        const float y = letter.y / uy + y0;
        const float x1 = font ? x + letter.width / ux : x;
        const float y1 = font ? y + letter.height / uy : y;
        // Corners go round the quad, so 0 and 3 share the edge at y, and 1 and 2 the edge at y1.
        // Rendering relies on this order for colours and faces.
        const float corners[12] = {x, y, kDepth, x, y1, kDepth, x1, y1, kDepth, x1, y, kDepth};
        const float uv[8] = {g.uLeft, g.vBottom, g.uLeft, g.vTop, g.uRight, g.vTop, g.uRight, g.vBottom};
        std::copy(corners, corners + 12, snapshot->corners + 12 * i);
        std::copy(uv, uv + 8, snapshot->coordinates + 8 * i);
    }
}
} // namespace

// Returns null, with no record made, when the owner has no text visual.
void* GFX_CreateTextSnapshot(OBJ_GameObject* owner)
{
    if (!DISP_ObjGetTextVisual(owner))
    {
        return nullptr;
    }
    auto* snapshot = GFX_NewKindRecord<GFX_TextSnapshot>();
    snapshot->topColour = 0xFFFFFFFF;
    snapshot->bottomColour = 0xFFFFFF00;
    snapshot->timeLeft = kShowTime;
    snapshot->owner = owner;
    return snapshot;
}

// The value is the index of the string to copy; other numbers are ignored.
void GFX_TextSnapshot_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    if (number == kTake)
    {
        Take(static_cast<GFX_TextSnapshot*>(data), value);
    }
}

int GFX_RenderTextSnapshot(GFX_Effect*, void* data)
{
    auto* snapshot = static_cast<GFX_TextSnapshot*>(data);
    const std::int32_t n = snapshot->letterCount;
    // Returns before the countdown, so time starts running only once there are letters.
    if (n <= 0)
    {
        return 1;
    }
    snapshot->timeLeft -= TIM_Clock.frameTime;
    // Rises from 0 to 1: at 4.9 seconds left it is 0.1 x 5 = 0.5, and from 4.8 on it stays 1.
    const float k = snapshot->timeLeft > kFadeEnd ? (kShowTime - snapshot->timeLeft) * 5.0f : 1.0f;
    // Time is tested first, so an expired snapshot reserves nothing. A refused reservation, as for
    // more than 3750 letters, skips the drawing while the time still runs.
    if (snapshot->timeLeft < 0.0f || !GFX_ReserveSharedGeometry1(4 * n, 4 * n, 2 * n, true))
    {
        return snapshot->timeLeft < 0.0f ? 0 : 1;
    }
    const std::uint32_t top = DISP_ColorLerp(0, snapshot->topColour, k);
    const std::uint32_t bottom = DISP_ColorLerp(0, snapshot->bottomColour, k);
    DISP_Geometry* geometry = GFX_SharedGeometry();
    std::copy(snapshot->coordinates, snapshot->coordinates + 8 * n, geometry->coordinates);
    const GFX_ViewRect view = GFX_GetViewRect();
    DISP_Element& element = geometry->elements[0];
    element.materialNumber = 0;
    // Worked out again each frame from the view fractions, which keeps the letters in place on the
    // view as it moves.
    for (std::int32_t v = 0; v < 4 * n; ++v)
    {
        const float* corner = snapshot->corners + 3 * v;
        geometry->positions[v] =
            GFX_ViewToWorld(view.left + view.width * corner[0], view.top + view.height * corner[1], corner[2]);
        const int c = v % 4;
        // Entry 0 of the colours is the count word, hence the 1.
        geometry->colours[1 + v] = c == 0 || c == 3 ? top : bottom;
    }
    // Two triangles share the diagonal from corner 0 to corner 2: letter 1 gives 4, 5, 6 and 6, 7,
    // 4. The vertex limit keeps the indices below 15000, within 16 bits.
    for (std::int32_t i = 0; i < n; ++i)
    {
        const auto f = static_cast<std::uint16_t>(4 * i);
        const auto f1 = static_cast<std::uint16_t>(f + 1);
        const auto f2 = static_cast<std::uint16_t>(f + 2);
        const auto f3 = static_cast<std::uint16_t>(f + 3);
        element.faces[2 * i] = {{f, f1, f2}, {f, f1, f2}, 0};
        element.faces[2 * i + 1] = {{f2, f3, f}, {f2, f3, f}, 0};
    }
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    return 1;
}

// Releases only the arrays; the record itself is not freed here.
void GFX_FreeTextSnapshot(GFX_Effect*, void* data)
{
    FreeArrays(static_cast<GFX_TextSnapshot*>(data));
}

// Drops the plain pointer to the owner when it is the given object. Letters already copied can
// still be drawn, since rendering does not use the owner.
void GFX_ForgetTextSnapshot(void* data, const OBJ_GameObject* object)
{
    auto* snapshot = static_cast<GFX_TextSnapshot*>(data);
    if (snapshot->owner == object)
    {
        snapshot->owner = nullptr;
    }
}
