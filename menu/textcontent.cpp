/*
 * Measures, breaks and draws a wide string with a font. Drawing composes the frame state with the
 * draw context, breaks a copy of the shown text into lines by the style bits, then walks the line
 * feeds and hands the font one run per visible line, preceded by a shadow run if there is one. The
 * measuring helpers combine scaled glyph widths with spacing and fall back to neutral values
 * without a font. Automatically sized text gets its bounds by measuring the shown string, while
 * other text has the box of its state.
 */
#include "menu/textcontent.h"

#include "menu/menudrawcontext.h"
#include "menu/menufont.h"
#include "menu/menupage.h"
#include "menu/menutext.h"
#include "menu/menuvisitor.h"

#include <algorithm>
#include <cmath>

namespace
{
const MenuWideString kEllipsis = u"...";

// The document colour 0 255 0 255 stands for grey.
constexpr uint32_t kGreyMarker = 0xFF00FF00u;
constexpr uint32_t kGrey = 0xFF7F7F7Fu;

int32_t CountBlanks(const MenuWideString& line)
{
    return static_cast<int32_t>(std::count(line.begin(), line.end(), u' '));
}
} // namespace

TextContent::TextContent() : LayerContent(std::make_unique<TextFrameState>()), string(u"New text") {}

void TextContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitTextContent(*this);
}

const MenuWideString& TextContent::ShownText() const
{
    // The test is on the pointer, so an empty string handed down still replaces the content's own.
    const MenuWideString* handedDown = MENU_GetDrawContext()->currentString;
    return handedDown ? *handedDown : string;
}

float TextContent::Scale() const
{
    return font ? font->Scale(Text().height) : 1.0f;
}

float TextContent::Spacing() const
{
    if (!font)
        return 0.0f;
    // Tracking counts thousandths of the font's native height: scale 0.5, tracking 20 and native
    // height 40 give 0.5 * 20 * 40 * 0.001 = 0.4.
    return Scale() * static_cast<float>(Text().tracking) * static_cast<float>(font->nativeHeight) * 0.001f;
}

float TextContent::GlyphWidth(char16_t c) const
{
    return font ? font->GetCharAdvance(c) : 0.0f;
}

float TextContent::RunWidth(const MenuWideString& run) const
{
    if (!font)
        return 0.0f;
    // The size is made signed before the subtraction, so an empty run gives minus one spacing and
    // not a huge unsigned number.
    return Spacing() * static_cast<float>(static_cast<int64_t>(run.size()) - 1) + Scale() * font->GetStringWidth(run);
}

int32_t TextContent::AlignmentOffset(const MenuWideString& text) const
{
    const MenuBox& box = Text().box;
    const int32_t boxWidth = box.right - box.left;
    const int32_t runWidth = MENU_TruncToInt32(RunWidth(text.substr(0, MENU_FirstLineLength(text))));
    // A box 200 wide and a first line of 150 give 25 for centre and 50 for right.
    switch (alignment)
    {
    case MENU_ALIGN_CENTER:
        return (boxWidth - runWidth) / 2;
    case MENU_ALIGN_RIGHT:
        return boxWidth - runWidth;
    default:
        return 0;
    }
}

void TextContent::GetBounds(MenuBox& box)
{
    const TextFrameState& state = Text();
    if (!(style & MENU_TEXT_AUTOSIZED))
    {
        box = state.box;
        return;
    }
    // Starts as a point at the top left; automatic size ignores the right and bottom edges of the
    // state.
    box = MenuBox{state.box.left, state.box.left, state.box.top, state.box.top};
    if (!font)
        return;
    const MenuWideString& text = ShownText();
    const float scale = Scale();
    const float spacing = Spacing();
    int32_t lines = 0;
    std::size_t start = 0;
    // Every line after the first counts one more character than it has (kept as the layouts expect).
    while (start <= text.size())
    {
        // Since start may equal the size, empty text counts as one line, and a feed at the very
        // end adds an empty line.
        std::size_t end = text.find(u'\n', start);
        if (end == MenuWideString::npos)
            end = text.size();
        float glyphs = 0.0f;
        for (std::size_t i = start; i < end; ++i)
            glyphs += GlyphWidth(text[i]);
        // Two lines of 2 characters count 2 and then 3 spacings, while RunWidth counts 1 for such
        // a line.
        const int64_t counted = static_cast<int64_t>(end - start) + (lines > 0 ? 1 : 0);
        const float width = spacing * static_cast<float>(counted) + scale * glyphs;
        box.right = std::max<int16_t>(box.right, MENU_TruncToInt16(box.left + static_cast<double>(width)));
        ++lines;
        start = end + 1;
    }
    // Leading 12 and 2 lines put the bottom 24 below the top.
    box.bottom = MENU_ClampToInt16(static_cast<int64_t>(box.top) + static_cast<int64_t>(state.leading) * lines);
    const int32_t width = box.right - box.left;
    // With automatic size the left edge is the anchor: centred text moves back by half its width
    // and right-aligned text by the whole, in line with the negative offsets in Draw.
    if (alignment == MENU_ALIGN_CENTER)
        box.Offset(-(width / 2), 0);
    else if (alignment == MENU_ALIGN_RIGHT)
        box.Offset(-width, 0);
}

// Edits the text in place. Ellipsis is tested first and so wins over wrapping; automatic size
// turns both off and leaves just the text's own feeds to count.
int32_t TextContent::BreakLines(MenuWideString& text, const MenuBox& box) const
{
    const float scale = Scale();
    const float spacing = Spacing();
    const bool autosized = style & MENU_TEXT_AUTOSIZED;
    if ((style & MENU_TEXT_ELLIPSIS) && !autosized)
    {
        const float boxWidth = static_cast<float>(box.right - box.left);
        const float dots = font ? scale * font->GetStringWidth(kEllipsis) : 0.0f;
        float sum = 0.0f;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            sum += GlyphWidth(text[i]);
            // i + 1 characters and 3 dots have i + 3 gaps. With box 100, dots 9, glyphs of 10 and
            // no spacing, 91 < 100 first holds at i = 9, so 9 characters stay before the dots. A
            // feed cuts the text too, as this mode shows a single line.
            if (text[i] == u'\n' || boxWidth - dots < spacing * static_cast<float>(i + 3) + scale * sum)
            {
                text = text.substr(0, i) + kEllipsis;
                break;
            }
        }
        return 1;
    }
    if (!(style & MENU_TEXT_WRAPPING) || autosized)
        return 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));

    const float width = static_cast<float>(box.right - box.left);
    int32_t lines = 1;
    std::size_t lineStart = 0;
    std::size_t lastBlank = MenuWideString::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\n')
        {
            ++lines;
            lineStart = i + 1;
            // A blank from the finished line must not serve as a break for the next one.
            lastBlank = MenuWideString::npos;
            continue;
        }
        float glyphs = 0.0f;
        // Measured afresh from lineStart, because a break at an earlier blank carries the
        // characters after it to the new line.
        for (std::size_t k = lineStart; k <= i; ++k)
            glyphs += GlyphWidth(text[k]);
        const bool overflows = spacing * static_cast<float>(i - lineStart) + scale * glyphs > width;
        if (!overflows)
        {
            if (text[i] == u' ')
                lastBlank = i;
            continue;
        }
        if (text[i] == u' ')
        {
            // The overflowing blank turns into the feed itself and takes no room on either line.
            text[i] = u'\n';
            lineStart = i + 1;
        }
        else if (lastBlank != MenuWideString::npos && lastBlank > lineStart)
        {
            // With width 40, glyphs of 10 and no spacing, "ab cd" overflows at i = 4; the blank at
            // 2 becomes a feed and the new line starts at 3 with "cd".
            text[lastBlank] = u'\n';
            lineStart = lastBlank + 1;
        }
        else if (i != lineStart)
        {
            // Without a usable blank the word is split before this character. The insertion moves
            // the character to i + 1, so i steps on to it, and the next pass measures it as part
            // of the new line.
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i), u'\n');
            lineStart = i + 1;
            ++i;
        }
        else
        {
            // A line keeps at least one character even if that is too wide; a break here would
            // just add an empty line.
            continue;
        }
        lastBlank = MenuWideString::npos;
        ++lines;
    }
    return lines;
}

uint32_t TextContent::PackedColour(uint32_t colour, float rotation) const
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    // The colour is on the context's stack just long enough to be read back packed; the pop keeps
    // the stack balanced.
    context.PushColour(colour);
    uint32_t packed = context.TopColourPacked();
    context.PopColour();
    // A rotation above 9000 acts as the switch for the pulse, which scales alpha alone: alpha 200
    // with a pulse of 0.5 becomes 100.
    if (rotation > 9000.0f)
    {
        const uint32_t alpha = MENU_TruncToByte((packed >> 24) * static_cast<double>(MENU_HighlightPulse));
        packed = (packed & 0x00FFFFFFu) | (alpha << 24);
    }
    return packed;
}

void TextContent::Draw()
{
    if (!font)
        return;
    MenuDrawContext& context = *MENU_GetDrawContext();
    TextFrameState state;
    context.ComposeState(state, *m_state);
    if (state.textColour == kGreyMarker)
        state.textColour = kGrey;

    // A copy, because BreakLines writes feeds or dots into it and the source string has to stay
    // whole.
    MenuWideString text = ShownText();
    const int32_t lineCount = BreakLines(text, state.box);
    if (lineObserver)
        lineObserver->Start(*this, state);

    const uint32_t colour = PackedColour(state.textColour, state.rotation);
    const bool shadow = state.shadowOffsetX != 0 || state.shadowOffsetY != 0;
    const uint32_t shadowColour = shadow ? PackedColour(state.shadowColour, state.rotation) : 0;

    const float scale = Scale();
    const float spacing = Spacing();
    const bool autosized = style & MENU_TEXT_AUTOSIZED;
    const bool clipping = (style & MENU_TEXT_CLIPPING) && !autosized;
    const int32_t boxWidth = state.box.right - state.box.left;
    const int32_t pageHeight = context.pageHeight;
    const int32_t fontStyle = ((style & MENU_TEXT_BOLD) ? 1 : 0) | ((style & MENU_TEXT_ITALICS) ? 2 : 0) |
                              ((style & MENU_TEXT_UNDERLINED) ? 4 : 0);

    int32_t lineNumber = 1;
    int32_t lastY = 0;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        int32_t feeds = 0;
        // Feeds in a row are taken together: empty lines draw nothing but still raise lineNumber,
        // so the next line lands at its proper height.
        while (pos < text.size() && text[pos] == u'\n')
        {
            ++feeds;
            ++pos;
        }
        if (pos >= text.size())
            break;
        lineNumber += feeds;
        std::size_t end = text.find(u'\n', pos);
        if (end == MenuWideString::npos)
            end = text.size();
        const MenuWideString line = text.substr(pos, end - pos);
        const bool lastLine = end == text.size();
        pos = end;

        const float runWidth = RunWidth(line);
        int32_t offset = 0;
        // With automatic size the offset is negative and counts from the anchor; otherwise it
        // places the line within the box.
        if (alignment == MENU_ALIGN_CENTER)
            offset = autosized ? -MENU_TruncToInt32(runWidth / 2.0f) : MENU_TruncToInt32(boxWidth - runWidth) / 2;
        else if (alignment == MENU_ALIGN_RIGHT)
            offset = autosized ? -MENU_TruncToInt32(runWidth) : MENU_TruncToInt32(boxWidth - runWidth);
        float blankExtra = 0.0f;
        // Spare width is shared among the blanks: box 200, run 180 and 4 blanks give 5 for a
        // blank. The last line keeps its natural width.
        if (alignment == MENU_ALIGN_JUSTIFY && !lastLine)
        {
            const int32_t blanks = CountBlanks(line);
            if (blanks > 0)
                blankExtra = (static_cast<float>(boxWidth) - runWidth) / static_cast<float>(blanks);
        }
        const int32_t x = state.box.left + offset;
        const int32_t y =
            MENU_TruncToInt32(static_cast<double>(pageHeight - state.box.top) - state.height -
                              static_cast<double>(lineNumber - 1) * state.leading +
                              static_cast<double>(state.leading) * lineCount * state.offsetY + state.extraOffsetY);
        if (clipping)
        {
            // With a positive leading later lines lie lower still, so the first one below the box
            // ends the drawing. A line above the box is just skipped, as later ones may be inside.
            if (y < pageHeight - state.box.bottom)
                break;
            if (y > pageHeight - state.box.top || y == pageHeight - state.box.bottom)
                continue;
        }
        if (lineObserver)
        {
            if (feeds > 1)
                lineObserver->LineAfterEmpty(*this, lineNumber);
            else
                lineObserver->Line(*this, lineNumber);
        }
        style = lastLine ? static_cast<uint8_t>(style | MENU_TEXT_LAST_LINE)
                         : static_cast<uint8_t>(style & ~MENU_TEXT_LAST_LINE);
        MenuTextRun run;
        run.text = line;
        run.scale = scale;
        run.spacing = spacing;
        run.style = fontStyle;
        if (shadow)
        {
            run.colour = shadowColour;
            const int sx = std::abs(state.shadowOffsetX);
            // Small offsets move the shadow. Beyond 5 across it stays in place and is stretched
            // instead: 15 gives (15 - 5) * 0.1 + 1 = 2.
            if (sx <= 5)
            {
                run.x = x + state.shadowOffsetX;
                run.y = y + state.shadowOffsetY;
            }
            else
            {
                run.x = x;
                run.y = y;
                run.stretchX = static_cast<float>(sx - 5) * 0.1f + 1.0f;
                run.stretchY = static_cast<float>(std::abs(state.shadowOffsetY) - 5) * 0.1f + 1.0f;
            }
            font->DrawString(run);
        }
        // The shadow went first so that the text covers it. The run still holds the shadow's
        // position, colour and stretch, so they are set again here.
        run.x = x;
        run.y = y;
        run.colour = colour;
        run.stretchX = 1.0f;
        run.stretchY = 1.0f;
        run.blankExtra = blankExtra;
        font->DrawString(run);
        lastY = y;
    }
    // Set when the last line drawn lies less than one font height above the bottom of the box:
    // page 600, bottom 300 and height 20 put the mark at 320.
    overflow =
        static_cast<float>(pageHeight - state.box.bottom) + font->nativeHeight * scale > static_cast<float>(lastY);
}
