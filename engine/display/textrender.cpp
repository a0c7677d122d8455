/*
 * Draws a text visual by turning the shown letters and boxes of its strings into quads of one
 * shared geometry, which the text host object then renders in a single call. DISP_Text_Render
 * works in two passes: the first counts quads by font and numbers the geometry elements, the
 * second aligns the strings and writes their quads. Both passes must pick the same letters and
 * fold font numbers in the same way, because the space reserved after the first is what the second
 * fills. The draw state carries the alignment offsets to the quad writers and the saved flags to
 * the final restore.
 */
#include "engine/display/textrender.h"

#include "engine/base/saturate.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/effecthooks.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/texteffects.h"
#include "engine/display/textlayout.h"
#include "engine/display/textvisual.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "engine/world/shellhooks.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr std::uint32_t kStateText = 0x8;
constexpr std::uint32_t kStateNoBlendSwitch = 0x800;
constexpr std::uint32_t kStateBlend = 0x200;
constexpr std::uint32_t kRenderCleared = 0x10000 | 0x100 | 0x20 | 0x1000000 | 0x4000;
constexpr std::uint32_t kRenderSet = 0x800;
// Scales a letter's distance from the middle of the view. It equals kScale / 2, and letter widths
// are halved before kScale is applied, so positions and widths shrink alike; change the two
// together.
constexpr float kSpread = 0.325f;
constexpr float kScale = 0.65f;
// Sizes the FontSlots arrays, so SubMaterialCount must not return more than this.
constexpr std::int32_t kMaxFonts = 64;

// The shown letters of a string: selLength letters from selStart, within the string.
bool ShownRange(const DISP_TextString& string, std::int32_t* start, std::int32_t* count)
{
    *start = std::clamp<std::int32_t>(string.selStart, 0, string.letterCount);
    *count = std::clamp<std::int32_t>(string.selLength, 0, string.letterCount - *start);
    // With 10 letters, selStart 8 and selLength 5 give start 8 and count 2. A negative selLength
    // becomes 0 and shows nothing.
    return !(string.sflags & DISP_TS_HIDDEN) && *count > 0;
}

// The glyph array begins at TEX_FONT_FIRST_CODE, so that code is subtracted; codes below it fall
// back to glyph 0 instead of indexing before the array.
const TEX_Glyph* GlyphOf(const TEX_Font* font, std::uint32_t code)
{
    const std::uint32_t c = code & DISP_TL_CHAR;
    return &font->glyphs[c < TEX_FONT_FIRST_CODE ? 0 : c - TEX_FONT_FIRST_CODE];
}

// A material that is not a list counts as one font. A list gives 0 to 64, and the caller must not
// go on with 0 because the result is used as a divisor.
std::int32_t SubMaterialCount(DISP_GraphicObject* material)
{
    const MAT_MaterialList* list = MAT_AsList(material);
    if (!list)
    {
        return 1;
    }
    return std::min<std::int32_t>(std::max(list->count, 0), kMaxFonts);
}

// Counterpart of DISP_Text_BeginDraw for the two flag words and of the DISP_MatrixStack_Save in
// DISP_Text_Render.
void Restore(DISP_DisplayContext* context, const DISP_TextDrawState& state)
{
    context->renderStateFlags = state.savedStateFlags;
    context->currentRenderFlags = state.savedRenderFlags;
    DISP_MatrixStack_Restore(&context->stack);
}

// Fills the four vertices that belong to the quad number: quad 3 owns vertices 12 to 15 and
// coordinates 24 to 31. The corners must come in the order of the uv rows, starting at left and
// bottom. The highest vertex number, 14999 at DISP_TEXT_MAX_QUADS, fits the 16-bit indexes.
void EmitCameraQuad(DISP_TextDrawState* state, std::int32_t quad, const MATH_Vector* corners, std::uint32_t colour,
                    const TEX_Glyph* glyph, std::int32_t element)
{
    DISP_Geometry* g = state->geometry;
    const std::int32_t base = 4 * quad;
    const float uv[4][2] = {{glyph->uLeft, glyph->vBottom},
                            {glyph->uLeft, glyph->vTop},
                            {glyph->uRight, glyph->vTop},
                            {glyph->uRight, glyph->vBottom}};
    for (int i = 0; i < 4; ++i)
    {
        g->positions[base + i] = corners[i];
        g->coordinates[2 * (base + i)] = uv[i][0];
        g->coordinates[2 * (base + i) + 1] = uv[i][1];
        if (g->colours)
        {
            // Colours are stored one entry later than positions: vertex 12 uses colours[13].
            g->colours[1 + base + i] = colour;
        }
    }
    DISP_Element& e = g->elements[element];
    const auto v = static_cast<std::uint16_t>(base);
    const auto v1 = static_cast<std::uint16_t>(base + 1);
    const auto v2 = static_cast<std::uint16_t>(base + 2);
    const auto v3 = static_cast<std::uint16_t>(base + 3);
    // The two triangles share the diagonal from v to v2. Faces are appended, so faceCount must
    // have been reset by PrepareGeometry, which also reserves the two triangles per quad used
    // here.
    e.faces[e.faceCount++] = {{v, v1, v2}, {v, v1, v2}, 0};
    e.faces[e.faceCount++] = {{v, v2, v3}, {v, v2, v3}, 0};
}

// Passes the corners through the given converter, which decides whether x and y are fractions or
// pixels. The order below must match the uv rows in EmitCameraQuad: (x0, y0) receives uLeft and
// vBottom.
void EmitWith(void (*convert)(MATH_Vector*, float, float, float), DISP_TextDrawState* state, std::int32_t quad,
              float x0, float y0, float x1, float y1, float depth, std::uint32_t colour, const TEX_Glyph* glyph,
              std::int32_t element)
{
    MATH_Vector corners[4];
    convert(&corners[0], x0, y0, depth);
    convert(&corners[1], x0, y1, depth);
    convert(&corners[2], x1, y1, depth);
    convert(&corners[3], x1, y0, depth);
    EmitCameraQuad(state, quad, corners, colour, glyph, element);
}

// Result of the counting pass, indexed by font number. A font that has no quads or cannot be found
// has a null font and element -1, and only the first `fonts` entries of those two arrays are
// filled.
struct FontSlots
{
    std::int32_t quads[kMaxFonts];
    std::int32_t element[kMaxFonts];
    TEX_Font* font[kMaxFonts];
};
} // namespace

// Needs a current context. The matrix is set to identity because the quads are written in camera
// space already.
void DISP_Text_BeginDraw(DISP_TextDrawState* state)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    context->camera.currentMatrix = &MATH_IdentityMatrix;
    if (context->driver.v_SetObjectMatrix)
    {
        context->driver.v_SetObjectMatrix(&MATH_IdentityMatrix);
    }
    // The flags must be saved before the two changes below, or Restore would put the changed ones
    // back.
    state->savedStateFlags = context->renderStateFlags;
    state->savedRenderFlags = context->currentRenderFlags;
    context->renderStateFlags |= kStateText;
    context->currentRenderFlags = (context->currentRenderFlags & ~kRenderCleared) | kRenderSet;
}

// Adds the string's alignment to offsets the caller has already set. Horizontal alignment moves
// only the box here, since letters are aligned line by line in DISP_Text_AlignLine. With
// DISP_TS_FIT_BOX the string's own box is overwritten by the measured one, so this must run before
// the box is drawn.
void DISP_Text_AlignString(DISP_TextDrawState* state, DISP_TextVisual* visual, std::int32_t n, DISP_TextString* string)
{
    MATH_Vector min;
    MATH_Vector max;
    DISP_Text_BoundingBox(visual, n, 0, -1, &min, &max);
    const std::uint32_t h = string->sflags & DISP_TS_ALIGN_H;
    const std::uint32_t v = string->sflags & DISP_TS_ALIGN_V;
    if (string->sflags & DISP_TS_FIT_BOX)
    {
        // A view size of 0 is replaced by 1 to avoid dividing by zero.
        const float w = visual->viewWidth ? visual->viewWidth : 1.0f;
        const float hh = visual->viewHeight ? visual->viewHeight : 1.0f;
        string->boxMinX = min.x / w;
        string->boxMaxX = max.x / w;
        string->boxMinY = min.y / hh;
        string->boxMaxY = max.y / hh;
    }
    if (string->sflags & DISP_TS_BOX)
    {
        if (h == DISP_TS_CENTRE || h == DISP_TS_RIGHT)
        {
            // For a box from 0 to 0.4, centring moves it by 0.2 and right alignment by its full
            // width of 0.4.
            state->boxOffsetX -=
                h == DISP_TS_CENTRE ? (string->boxMinX + string->boxMaxX) / 2.0f : string->boxMaxX - string->boxMinX;
        }
        if (v == DISP_TS_MIDDLE || v == DISP_TS_BOTTOM)
        {
            state->boxOffsetY -=
                v == DISP_TS_MIDDLE ? (string->boxMinY + string->boxMaxY) / 2.0f : string->boxMaxY - string->boxMinY;
        }
    }
    if (v != 0)
    {
        // Text measured from 0 to 40 pixels moves by 20 for the middle and by 40 for any other
        // vertical alignment.
        const float move = v == DISP_TS_MIDDLE ? (min.y + max.y) / 2.0f : max.y - min.y;
        state->offsetY -= MATH_SaturateToInt(move);
    }
}

// Measures the line that holds `letter` and adds the shift to offsetX, so the caller must set
// offsetX back to the string's position before aligning another line.
void DISP_Text_AlignLine(DISP_TextDrawState* state, DISP_TextVisual* visual, std::int32_t n, std::int32_t letter)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    if (!string)
    {
        return;
    }
    std::int32_t left = 0;
    std::int32_t right = 0;
    DISP_Text_LineExtent(visual, n, 0, -1, &left, &right, letter);
    const std::uint32_t h = string->sflags & DISP_TS_ALIGN_H;
    if (h == DISP_TS_CENTRE)
    {
        // A line from 10 to 110 moves by -60 when centred and by -100 when right-aligned.
        state->offsetX -= (left + right) / 2;
    }
    else if (h == DISP_TS_RIGHT)
    {
        state->offsetX += left - right;
    }
}

void DISP_Text_ScreenToCameraPixels(MATH_Vector* out, float x, float y, float depth)
{
    // Text depth 0 becomes 0.06 and depth 1 becomes 0.07, so depths from 0 up stay in front of a
    // zero distance.
    const MATH_Vector screen{x, y, depth * 0.01f + 0.06f};
    DISP_Camera_ScreenToCamera(&DISP_CurrentContext->camera, out, &screen);
}

void DISP_Text_ScreenToCamera(MATH_Vector* out, float x, float y, float depth)
{
    const DISP_Camera& camera = DISP_CurrentContext->camera;
    // Fractions become pixels first: x 0.5 in a view 640 wide is 320.
    DISP_Text_ScreenToCameraPixels(out, x * camera.viewWidth, y * camera.viewHeight, depth);
}

void DISP_Text_EmitQuad(DISP_TextDrawState* state, std::int32_t quad, float x0, float y0, float x1, float y1,
                        float depth, std::uint32_t colour, const TEX_Glyph* glyph, std::int32_t element)
{
    // Used for boxes, whose edges are kept as fractions of the view.
    EmitWith(DISP_Text_ScreenToCamera, state, quad, x0, y0, x1, y1, depth, colour, glyph, element);
}

void DISP_Text_EmitQuadPixels(DISP_TextDrawState* state, std::int32_t quad, float x0, float y0, float x1, float y1,
                              float depth, std::uint32_t colour, const TEX_Glyph* glyph, std::int32_t element)
{
    // Used for letters, which are laid out in pixels.
    EmitWith(DISP_Text_ScreenToCameraPixels, state, quad, x0, y0, x1, y1, depth, colour, glyph, element);
}

namespace
{
// The menu hook is optional, and without it no menu counts as shown. Either a shown menu page or a
// playing video suppresses the whole draw.
bool TextHidden()
{
    const auto menuShown = DISP_GetShellHooks().menuPageShown;
    return (menuShown && menuShown()) || ENG_CallShell(ENG_GetShellHooks().videoPlaying);
}

// Steps 4 and 5: quads per font, fonts looked up, elements numbered; the quads that will be drawn.
std::int32_t CountQuads(DISP_TextVisual* visual, std::int32_t fonts, FontSlots* slots, std::int32_t* elements)
{
    std::fill(std::begin(slots->quads), std::end(slots->quads), 0);
    for (int s = 0; s < DISP_TEXT_STRINGS; ++s)
    {
        const DISP_TextString& string = visual->strings[s];
        std::int32_t start = 0;
        std::int32_t count = 0;
        if (!ShownRange(string, &start, &count))
        {
            continue;
        }
        if (string.sflags & DISP_TS_BOX)
        {
            // The font number sits above the low 8 bits and is folded into the available fonts:
            // 0x0241 names font 2, which stays 2 with three fonts but becomes 0 with two.
            ++slots->quads[(string.boxGlyph >> 8) % fonts];
        }
        for (std::int32_t i = 0; i < count; ++i)
        {
            ++slots->quads[((visual->letters[string.firstLetter + start + i].code & DISP_TL_FONT) >> 8) % fonts];
        }
    }
    std::int32_t total = 0;
    *elements = 0;
    for (std::int32_t f = 0; f < fonts; ++f)
    {
        slots->font[f] = nullptr;
        slots->element[f] = -1;
        if (slots->quads[f] == 0)
        {
            continue;
        }
        slots->font[f] = DISP_Text_GetFont(visual, f);
        // Elements are numbered without gaps: if only fonts 0 and 2 are found, they get elements 0
        // and 1. Quads of a font that is not found stay out of the total, and DrawString skips
        // them too.
        if (slots->font[f])
        {
            slots->element[f] = (*elements)++;
            total += slots->quads[f];
        }
    }
    // The cap keeps the vertices within the work area. DrawString stops at this total, so letters
    // beyond it are not drawn.
    return std::min(total, DISP_TEXT_MAX_QUADS);
}

bool PrepareGeometry(DISP_TextDrawState* state, std::int32_t total, std::int32_t fonts, const FontSlots& slots,
                     std::int32_t elements)
{
    const DISP_EffectHooks& hooks = DISP_GetEffectHooks();
    // All three hooks are needed, and the reservation is tried last, once they are known to exist.
    // A false result means that nothing is drawn for this text.
    if (!hooks.reserveShared || !hooks.sharedGeometry || !hooks.reserveElementTriangles ||
        !hooks.reserveShared(4 * total, 4 * total, elements, 0, true))
    {
        return false;
    }
    state->geometry = hooks.sharedGeometry();
    if (!state->geometry)
    {
        return false;
    }
    for (std::int32_t f = 0; f < fonts; ++f)
    {
        const std::int32_t e = slots.element[f];
        if (e >= 0)
        {
            hooks.reserveElementTriangles(e, 2 * slots.quads[f]);
            // The geometry is shared between draws, and EmitCameraQuad appends to this count, so
            // it has to start at zero.
            state->geometry->elements[e].faceCount = 0;
            state->geometry->elements[e].materialNumber = static_cast<std::uint32_t>(f);
        }
    }
    return true;
}

// Step 7 for one string; q counts the quads written.
void DrawString(DISP_TextDrawState* state, DISP_TextVisual* visual, std::int32_t s, std::int32_t fonts,
                const FontSlots& slots, std::int32_t total, std::int32_t* q)
{
    DISP_TextString& string = visual->strings[s];
    std::int32_t start = 0;
    std::int32_t count = 0;
    if (!ShownRange(string, &start, &count))
    {
        return;
    }
    const float vw = visual->viewWidth;
    const float vh = visual->viewHeight;
    // Both offsets start afresh for this string because the align calls only add to them.
    state->offsetX = DISP_Text_ToPixels(string.position.x, visual->viewWidth);
    state->offsetY = DISP_Text_ToPixels(string.position.y, visual->viewHeight);
    state->boxOffsetX = 0.0f;
    state->boxOffsetY = 0.0f;
    const float depth = string.position.z;
    DISP_Text_AlignString(state, visual, s, &string);
    const DISP_TextLetter* letters = visual->letters + string.firstLetter;
    if (string.sflags & DISP_TS_ALIGN_H)
    {
        DISP_Text_AlignLine(state, visual, s, start);
    }
    if (string.sflags & DISP_TS_BOX)
    {
        const std::int32_t f = (string.boxGlyph >> 8) % fonts;
        if (!slots.font[f])
        {
            // Without a font for its box the string is left out entirely, letters included.
            return;
        }
        if (*q < total)
        {
            const float px = string.position.x + state->boxOffsetX;
            const float py = string.position.y + state->boxOffsetY;
            // Subtracting from 1 flips the vertical axis: an edge at 0.2 is passed on as 0.8. The
            // margin widens the box on all four sides.
            DISP_Text_EmitQuad(state, *q, px + string.boxMinX - string.boxMargin,
                               1.0f - (py + string.boxMinY - string.boxMargin), px + string.boxMaxX + string.boxMargin,
                               1.0f - (py + string.boxMaxY + string.boxMargin), depth, string.boxColours[0],
                               GlyphOf(slots.font[f], string.boxGlyph), slots.element[f]);
            ++*q;
        }
    }
    // Moves a partly shown string so that its first shown letter takes the place of letter 0: if
    // that letter lies at x 48 and letter 0 at x 0, the correction is -48.
    const std::int32_t correctX = letters[0].x - letters[start].x;
    const std::int32_t correctY = letters[0].y - letters[start].y;
    if (start != 0)
    {
        state->offsetX += correctX;
        state->offsetY += correctY;
    }
    for (std::int32_t i = start; i < start + count && *q < total; ++i)
    {
        const DISP_TextLetter& letter = letters[i];
        const std::int32_t f = static_cast<std::int32_t>((letter.code & DISP_TL_FONT) >> 8) % fonts;
        if (!slots.font[f])
        {
            // No quad number is used up, so the written quads stay consecutive.
            continue;
        }
        // A letter at x 0 begins a new line with its own extent. The first line was aligned before
        // the loop. offsetX is rebuilt from the string's position because DISP_Text_AlignLine adds
        // to it.
        if (letter.x == 0 && i != start && (string.sflags & DISP_TS_ALIGN_H))
        {
            state->offsetX = DISP_Text_ToPixels(string.position.x, visual->viewWidth);
            DISP_Text_AlignLine(state, visual, s, i);
            if (start != 0)
            {
                state->offsetX += correctX;
            }
        }
        const std::uint32_t a = letter.code;
        // The quarter shift wins if both bits are set: a letter 20 wide moves by 5, not by 10.
        const std::int32_t sx = a & DISP_TL_SHIFT_X4 ? letter.width / 4 : a & DISP_TL_SHIFT_X2 ? letter.width / 2 : 0;
        const std::int32_t sy = a & DISP_TL_SHIFT_Y4 ? letter.height / 4 : a & DISP_TL_SHIFT_Y2 ? letter.height / 2 : 0;
        const float ax = static_cast<float>(state->offsetX + letter.x - sx);
        // Flips y and halves the laid-out height: in a view 480 high, offsetY 100 and letter.y 40
        // without a shift give 480 - 120 = 360. A letter 32 high then ends at 360 - 16 * 0.65 =
        // 349.6.
        const float b = vh - static_cast<float>(state->offsetY + letter.y / 2 - sy);
        // In a view 640 wide, a letter at 100 starts at 320 - 220 * 0.325 = 248.5, and a width of
        // 20 ends it at 255. The next letter at 120 starts at 255 as well, so neighbours still
        // meet.
        float left = vw / 2.0f - (vw / 2.0f - ax) * kSpread;
        float right = left + (letter.width / 2.0f) * kScale;
        const float top = b - (letter.height / 2.0f) * kScale;
        const TEX_Glyph* glyph = GlyphOf(slots.font[f], letter.code);
        if (glyph->extraA != 0.0f || glyph->extraB != 0.0f)
        {
            const float span = glyph->uRight + glyph->extraB + glyph->extraA - glyph->uLeft;
            // An empty glyph has no width to correct.
            if (span != 0.0f)
            {
                const float k = 1.0f / span;
                // With uLeft 0, uRight 0.375, extraA 0.125 and extraB 0 the span is 0.5, so a
                // letter 32 wide has its left edge moved in by 2 * 0.125 * 32 / 4 = 2 pixels.
                left += static_cast<float>(MATH_SaturateToInt(k * glyph->extraA * letter.width / 4.0f));
                right -= static_cast<float>(MATH_SaturateToInt(k * glyph->extraB * letter.width / 4.0f));
            }
        }
        DISP_Text_EmitQuadPixels(state, *q, left, b, right, top, depth, letter.colour, glyph, slots.element[f]);
        // Links the letter to its quad, indexed over all letters of the visual. Letters without a
        // quad keep the -1 set in DISP_Text_Render.
        visual->quadNumbers[string.firstLetter + i] = *q;
        ++*q;
    }
}
} // namespace

// Draws a text at most once for a frame counter value; further calls in that frame return early.
// Past that check, all paths end in Restore.
void DISP_Text_Render(OBJ_GameObject* object)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    OBJ_GameObject* host = DISP_Text_HostObject();
    if (!context || !visual || !host || TextHidden() || visual->frameStamp == context->frameCounter)
    {
        return;
    }
    // Stamped before any drawing, so a text that turns out to have no quads is also finished for
    // this frame.
    visual->frameStamp = context->frameCounter;
    // The view size is stored in 16 bits, so it is clamped rather than allowed to wrap.
    visual->viewWidth = static_cast<std::uint16_t>(std::clamp(MATH_SaturateToInt(context->camera.viewWidth), 0, 65535));
    visual->viewHeight =
        static_cast<std::uint16_t>(std::clamp(MATH_SaturateToInt(context->camera.viewHeight), 0, 65535));
    visual->quadCount = 0;
    std::fill(visual->quadNumbers, visual->quadNumbers + visual->letterCapacity, -1);
    DISP_TextDrawState state{};
    DISP_Text_BeginDraw(&state);
    DISP_Text_PrepareFonts(object, visual);
    DISP_MatrixStack_Save(&context->stack);
    if (!(context->renderStateFlags & kStateNoBlendSwitch))
    {
        context->renderStateFlags |= kStateBlend;
    }
    DISP_GraphicObject* material = object->base->visual->material;
    // An empty material list has no font to draw with.
    const std::int32_t fonts = material ? SubMaterialCount(material) : 0;
    FontSlots slots;
    std::int32_t elements = 0;
    // With no font the counting is skipped, as it would divide by zero. The slots are
    // uninitialised until CountQuads fills them and are read only when the total is positive.
    const std::int32_t total = fonts > 0 && visual->letters ? CountQuads(visual, fonts, &slots, &elements) : 0;
    if (total > 0 && PrepareGeometry(&state, total, fonts, slots, elements))
    {
        std::int32_t q = 0;
        for (int s = 0; s < DISP_TEXT_STRINGS; ++s)
        {
            DrawString(&state, visual, s, fonts, slots, total, &q);
        }
        // The count and the quad numbers are complete before the effects are updated.
        visual->quadCount = q;
        DISP_Text_UpdateEffects(visual);
        OBJ_Visual* hostVisual = host->base->visual;
        DISP_GraphicObject* saved = hostVisual->graphicObject;
        // The geometry type's Render takes an object, so the host lends its visual for the call
        // and gets its own graphic object back straight afterwards.
        hostVisual->graphicObject = &state.geometry->header;
        if (DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render)
        {
            DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render(host);
        }
        hostVisual->graphicObject = saved;
    }
    Restore(context, state);
}

void DISP_FlushTextLayer() {}
