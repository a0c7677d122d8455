/*
 * Measures and draws menu text from a texture font, one quad for each character that has a glyph.
 * The font description is fetched from the menu system on each use, and without it widths are 0
 * and nothing is drawn. Draw turns the position into page fractions, expands action glyphs and
 * passes the result to DrawStraight, or to DrawCurved for text that begins with "#". Both size
 * glyphs with MeasureGlyph and step on by GetCharAdvance, whose page units they divide by the page
 * width.
 */
#include "menu/game/gamefont.h"

#include "engine/display/font.h"
#include "engine/display/texture.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/menuquad.h"
#include "menu/menudrawcontext.h"
#include "menu/menuvisitor.h"
#include "pc/app/actionglyphs.h"
#include "pc/render/renderstate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int GameFont::live = 0;

namespace
{
// Not owned. The font's destructor resets it, so the getter does not return a font that is gone.
GameFont* g_defaultFont = nullptr;

// Glyph sizes scale by nativeHeight over this value, so a native height of 12 draws at half size.
constexpr float kDesignSize = 24.0f;
constexpr std::size_t kExpandedSize = 1024;
constexpr float kCellMargin = 0.0025f;

GameMenuSystem* GameSystem()
{
    // Gives null both when there is no menu system and when it is of another class, so callers
    // test the result.
    return dynamic_cast<GameMenuSystem*>(MENU_GetSystem());
}

const TEX_Font* Description()
{
    GameMenuSystem* system = GameSystem();
    return system ? system->fontDescription : nullptr;
}

int32_t FontTexture()
{
    GameMenuSystem* system = GameSystem();
    return system && system->images[0] ? system->images[0]->index : -1;
}

// The glyph table covers 32..255 only; any other code has no glyph.
const TEX_Glyph* GlyphOf(const TEX_Font& font, char16_t c)
{
    if (c < TEX_FONT_FIRST_CODE || c >= TEX_FONT_FIRST_CODE + TEX_FONT_GLYPHS)
        return nullptr;
    return &font.glyphs[c - TEX_FONT_FIRST_CODE];
}

bool IsButtonGlyph(char16_t c)
{
    return c == 181 || c == 182 || (c >= 185 && c <= 190);
}

float PageWidth()
{
    return static_cast<float>(MENU_GetDrawContext()->pageWidth);
}

float PageHeight()
{
    return static_cast<float>(MENU_GetDrawContext()->pageHeight);
}

// A glyph's cell, its size on the page (fractions) and the extra size its stretch gives it.
struct GlyphBox
{
    float u0, u1, v0, v1;
    float width, height;
    float extraX, extraY;
    uint32_t colour;
};

GlyphBox MeasureGlyph(const TEX_Glyph& glyph, char16_t c, float k, float h, uint32_t colour, float xStretch,
                      float yStretch)
{
    GlyphBox box{};
    box.u0 = glyph.uLeft;
    box.u1 = glyph.uRight;
    // The cell is widened a little above and below but kept inside the texture. The height below
    // is taken from the widened cell, so the margin adds to the drawn size too.
    box.v0 = std::clamp(glyph.vTop - kCellMargin, 0.0f, 1.0f);
    box.v1 = std::clamp(glyph.vBottom + kCellMargin, 0.0f, 1.0f);
    box.width = (box.u1 - box.u0) * k;
    box.height = (box.v1 - box.v0) * h;
    // The extra is the growth beyond the normal size, and the straight layout puts half on each
    // side. A width of 0.02 stretched by 1.5 gains 0.01, or 0.005 at either edge.
    box.extraX = (xStretch - 1.0f) * box.width;
    box.extraY = (yStretch - 1.0f) * box.height;
    const float cellHeight = box.v1 - box.v0;
    // Wide glyphs grow sideways by a tenth at most once the stretch passes 1.1. A cell 0.03 wide
    // and 0.1 high has a ratio of 0.3, so a stretch of 1.5 adds 10 percent to its width, not 50.
    if (cellHeight != 0.0f && (box.u1 - box.u0) / cellHeight > 0.28f && xStretch > 1.1f)
        box.extraX = 0.1f * box.width;
    // These two codes are brought up to a height of 0.05 of the page, replacing any stretch. A
    // height of 0.04 gives a factor of 1.25, so both directions gain a quarter.
    if ((c == 189 || c == 190) && box.height > 0.0f && box.height < 0.05f)
    {
        const float f = 0.05f / box.height;
        box.extraY = box.height * (f - 1.0f);
        box.extraX = box.width * (f - 1.0f);
    }
    // Button glyphs take only the alpha of the text colour, so they fade with the text but are not
    // tinted by it.
    box.colour = IsButtonGlyph(c) ? (colour & 0xFF000000u) | 0x808080u : colour;
    return box;
}

MenuQuad GlyphQuad(const GlyphBox& box, int32_t blend)
{
    MenuQuad quad;
    quad.bottomUp = true;
    quad.uLeft = box.u0;
    quad.uRight = box.u1;
    quad.vTop = box.v0;
    quad.vBottom = box.v1;
    std::fill(std::begin(quad.colours), std::end(quad.colours), box.colour);
    quad.blend = blend;
    quad.texture = FontTexture();
    return quad;
}

std::size_t LineLength(const char16_t* text)
{
    std::size_t length = 0;
    // Stops at a line break as well as at the terminator, so only the first line of a text is
    // drawn.
    while (text[length] && text[length] != u'\n')
        ++length;
    return length;
}
} // namespace

GameFont* MENU_GetDefaultGameFont()
{
    return g_defaultFont;
}

void MENU_SetDefaultGameFont(GameFont* font)
{
    g_defaultFont = font;
}

GameFont::~GameFont()
{
    --live;
    if (g_defaultFont == this)
        g_defaultFont = nullptr;
}

bool GameFont::Load(const std::string&, const std::string& fontName, MenuPackage*)
{
    // Nothing to read, but the name is what the packages and the font manager find the font by.
    SetName(fontName);
    return true;
}

void GameFont::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitExternalFont(*this);
}

float GameFont::GetCharAdvance(char16_t character)
{
    const TEX_Font* font = Description();
    const TEX_Glyph* glyph = font ? GlyphOf(*font, character) : nullptr;
    if (!glyph)
        return 0.0f;
    const float units = glyph->uRight - glyph->uLeft + glyph->extraA + glyph->extraB;
    // The advance is cut to whole page units. With 0.0123 units, a native height of 24 and a page
    // 640 wide, 7.872 becomes 7. Scale is not included; the drawing code multiplies it in.
    return static_cast<float>(static_cast<int32_t>(units * nativeHeight / kDesignSize * PageWidth()));
}

float GameFont::GetStringWidth(const MenuWideString& text)
{
    float width = 0.0f;
    for (char16_t c : text)
    {
        if (c == u'\n')
            break;
        width += GetCharAdvance(c);
    }
    return width;
}

void GameFont::DrawString(const MenuTextRun& run)
{
    Draw(run.text, static_cast<float>(run.x), static_cast<float>(run.y), run.scale, run.colour, 0.0f, 0.0f,
         run.stretchX, run.stretchY, false);
}

void GameFont::Draw(const MenuWideString& text, float x, float y, float scale, uint32_t colour, float xOffset,
                    float yOffset, float xStretch, float yStretch, bool additive)
{
    const TEX_Font* font = Description();
    if (!font || text.empty())
        return;
    const float w = PageWidth();
    const float h = PageHeight();
    const bool curved = text[0] == u'#';
    const MenuWideString shown = curved ? text.substr(1) : text;
    const float k = nativeHeight / kDesignSize * scale;
    // A negative x centres the text and its size then shifts it to the right. On a page 640 wide,
    // a text 200 wide with x at -10 starts at 220 + 10 = 230, which is the fraction 0.359375.
    const float x0 = x < 0.0f ? (1.0f - GetStringWidth(shown) / w) / 2.0f - x / w : x / w;
    // The layout hands y up from the page's bottom edge: the baseline is a fraction of the page upwards.
    const float baseline = (k * static_cast<float>(offsetY) + y) / h;
    WCHAR expanded[kExpandedSize] = {};
    // A text that does not fit is drawn as far as it was expanded.
    TXT_ExpandActionGlyphs(shown.c_str(), expanded, kExpandedSize, false);
    // LineLength runs until it meets a zero, so the last cell is forced to one.
    expanded[kExpandedSize - 1] = 0;
    g_RenderState.Invalidate();
    const int32_t blend = additive ? 4 : 1;
    if (curved)
        DrawCurved(*font, expanded, x0, baseline, scale, colour, xOffset, yOffset, xStretch, yStretch, blend);
    else
        DrawStraight(*font, expanded, x0, baseline, scale, colour, xOffset, yOffset, xStretch, yStretch, blend);
}

void GameFont::DrawStraight(const TEX_Font& font, const char16_t* text, float x0, float baseline, float scale,
                            uint32_t colour, float xOffset, float yOffset, float xStretch, float yStretch,
                            int32_t blend)
{
    const float w = PageWidth();
    const float h = PageHeight();
    const float k = nativeHeight / kDesignSize * scale;
    const float lineHeight = 0.32f * k;
    const float shiftX = xOffset / w;
    // Quads count upwards from the bottom of the page, so the sign is turned and a positive offset
    // moves the text down.
    const float shiftY = -yOffset / h;
    float pen = x0;
    const std::size_t length = LineLength(text);
    for (std::size_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        const TEX_Glyph* glyph = GlyphOf(font, c);
        if (!glyph)
            continue;
        const GlyphBox box = MeasureGlyph(*glyph, c, k, lineHeight, colour, xStretch, yStretch);
        const float left = pen + glyph->extraA;
        MenuQuad quad = GlyphQuad(box, blend);
        quad.left = left - box.extraX / 2.0f + shiftX;
        quad.right = left + box.width + box.extraX / 2.0f + shiftX;
        quad.bottom = baseline - box.extraY / 2.0f + shiftY;
        quad.top = baseline + box.height + box.extraY / 2.0f + shiftY;
        MENU_DrawQuad(quad);
        // The pen moves by the unstretched advance, so a stretched glyph grows around its place
        // without pushing its neighbours. Characters without a glyph were skipped above and take
        // no room.
        pen += scale * GetCharAdvance(c) / w;
    }
}

void GameFont::DrawCurved(const TEX_Font& font, const char16_t* text, float x0, float baseline, float scale,
                          uint32_t colour, float xOffset, float yOffset, float xStretch, float yStretch, int32_t blend)
{
    const float w = PageWidth();
    const float h = PageHeight();
    const float a = h / w;
    const float k = nativeHeight / kDesignSize * scale;
    const float lineHeight = 0.32f * k;
    // The text runs around a circle centred on the page, with a radius equal to the baseline's
    // distance from the centre. Lengths here are fractions of the page height, and multiplying by
    // a turns them into fractions of the width.
    const float r = std::fabs(baseline - 0.5f);
    const float f = (x0 - 0.5f) / a;
    const float pi = std::numbers::pi_v<float>;
    float angle;
    // Angle 0 points up. With a baseline of 0.9 and x0 of 0.5, r is 0.4 and the text starts at 0,
    // the top; with a baseline of 0.1 it starts at minus pi, the bottom. When x0 lies on or
    // outside the circle the arcsine has no usable value, so the text starts at the left or right
    // side. The strict test also keeps a radius of 0 out of the division.
    if (r > std::fabs(f))
        angle = baseline < 0.5f ? -pi - std::asin(f / r) : std::asin(f / r);
    else
        angle = x0 < 0.5f ? -pi / 2.0f : pi / 2.0f;
    const std::size_t length = LineLength(text);
    for (std::size_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        const TEX_Glyph* glyph = GlyphOf(font, c);
        if (!glyph)
            continue;
        const GlyphBox box = MeasureGlyph(*glyph, c, k, lineHeight, colour, xStretch, yStretch);
        const float radius = r + box.height / 2.0f;
        if (radius <= 0.0f)
            continue;
        // Turns to the middle of the glyph, where the quad is centred; the rest of the advance
        // follows after drawing.
        angle += std::atan((box.width / 2.0f + glyph->extraA) / a / radius);
        const float s = std::sin(angle);
        const float co = std::cos(angle);
        // The offsets turn with the glyph: across the circle and along its radius.
        const float dx = xOffset / w;
        const float dy = -yOffset / h;
        const float cx = 0.5f + a * radius * s + dx * co + dy * s;
        const float cy = 0.5f + radius * co - dx * s + dy * co;
        const float halfWidth = (box.width + box.extraX) / 2.0f;
        const float halfHeight = (box.height + box.extraY) / 2.0f;
        MenuQuad quad = GlyphQuad(box, blend);
        quad.left = cx - halfWidth;
        quad.right = cx + halfWidth;
        quad.bottom = cy - halfHeight;
        quad.top = cy + halfHeight;
        // Turned back by the angle in the page's upward axis, which is clockwise on the slot's page.
        quad.angle = angle;
        MENU_DrawQuad(quad);
        // What is left of the advance after the turn to the glyph's middle: together the two
        // lengths make up one full advance. If nothing is left the angle stays, so the text does
        // not turn back.
        const float d = (scale * GetCharAdvance(c) / w - glyph->extraA) / a - box.width / (2.0f * a);
        if (d > 0.0f)
            angle += std::atan(d / radius);
    }
}
