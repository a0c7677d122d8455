/*
 * Edits, lays out and measures the strings of a text visual, which lie end to end in one shared
 * letter array. An edit finds its string, prepares the object's fonts, resizes the string so that
 * those after it close up or move on, writes the letters through the parser and places them in
 * pixels. Resizing moves the later strings, so a pointer into one of them goes stale. Fonts must
 * be prepared before any layout or sizing that looks them up. The measuring functions read the
 * pixel positions the letters have at that moment and divide by the view size where fractions are
 * wanted.
 */
#include "engine/display/textlayout.h"

#include "engine/display/displaycontext.h"
#include "engine/display/font.h"
#include "engine/display/textparse.h"
#include "engine/display/textvisual.h"
#include "engine/world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Width and height of newly parsed letters as a fraction of the view, until a \w or \h escape in
// the text changes them.
constexpr float kLetterSize = 0.05f;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Pixels between a hanging letter and the start of its line.
constexpr std::int32_t kHangGap = 4;

// Hands back the visual along with string n. The visual goes to DISP_Text_GetString unchecked, and
// callers test only the returned string before they use either, so a null string has to cover an
// object without a text visual too.
DISP_TextString* StringOf(OBJ_GameObject* object, std::int32_t n, DISP_TextVisual** visual)
{
    *visual = DISP_ObjGetTextVisual(object);
    return DISP_Text_GetString(*visual, n);
}

// The object's string n when the range (a, b) resolves to letters; null otherwise.
DISP_TextString* RangeOf(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                         DISP_TextVisual** visual, std::int32_t* start, std::int32_t* count)
{
    DISP_TextString* string = StringOf(object, n, visual);
    return string && DISP_Text_ResolveRange(*visual, string, a, b, start, count) ? string : nullptr;
}

// Lays out from the given letter to the string's end. A string with DISP_TS_NO_LAYOUT keeps the
// positions its letters have; straight from the parser these are the x and y set by the escapes,
// or 0, 0 without any.
void LayOutUnlessFrozen(DISP_TextVisual* visual, DISP_TextString* string, std::int32_t from)
{
    if (!(string->sflags & DISP_TS_NO_LAYOUT))
    {
        DISP_Text_Layout(visual, string, from, 0);
    }
}

// The end of the used letters: strings are packed from letter 0 on.
std::int32_t UsedEnd(const DISP_TextVisual* visual)
{
    std::int32_t end = 0;
    for (int i = 0; i < DISP_TEXT_STRINGS; ++i)
    {
        end = std::max(end, visual->strings[i].firstLetter + visual->strings[i].letterCount);
    }
    // Cut to the array, since the result bounds a memmove and a memset.
    return std::min(end, static_cast<std::int32_t>(visual->letterCapacity));
}

// A line end is a bit on the line's last letter, so it takes up a letter of its own only when the
// line is empty.
bool EndsLine(const DISP_TextLetter& letter)
{
    return (letter.code & DISP_TL_LINE_END) != 0;
}

// The tag is a small number held from bit 16 up, where the \m escape puts it.
bool IsField(const DISP_TextLetter& letter)
{
    return ((letter.code & DISP_TL_TAG) >> 16) == DISP_TEXT_FIELD_TAG;
}

// Selects `count` runs after the `first`-th separator; a separator ends a run (kept in it for lines).
template <class Separator>
void SelectRuns(OBJ_GameObject* object, std::int32_t n, std::int32_t first, std::int32_t count, bool keepSeparator,
                Separator separator)
{
    DISP_TextVisual* visual;
    DISP_TextString* string = StringOf(object, n, &visual);
    if (!string)
    {
        return;
    }
    const DISP_TextLetter* letters = visual->letters + string->firstLetter;
    std::int32_t i = 0;
    // Skips past the first separators; if the letters run out before that, the old selection
    // stays. With line ends on b and d in abcdef, first 1 stops at i = 2.
    for (std::int32_t seen = 0; seen < first; ++i)
    {
        if (i >= string->letterCount)
        {
            return;
        }
        seen += separator(letters[i]) ? 1 : 0;
    }
    const std::int32_t start = i;
    std::int32_t end = string->letterCount;
    // Ends on the count-th separator met from here. In abcdef with count 1 that is d at 3, so a
    // line selection covers 2 and 3, while a selection without its separator would hold only c. A
    // count of 0 or less never matches and a large one runs out, so both select to the end of the
    // string.
    for (std::int32_t seen = 0; i < string->letterCount; ++i)
    {
        if (separator(letters[i]) && ++seen == count)
        {
            end = keepSeparator ? i + 1 : i;
            break;
        }
    }
    string->selStart = static_cast<std::int16_t>(start);
    string->selLength = static_cast<std::int16_t>(end - start);
}

// Gives the matches plus one, which is the number of pieces when the range is cut at each matching
// letter: two line ends make 3. An existing string with no letters in the range gives 1; only a
// missing string gives 0.
template <class Predicate>
std::int32_t CountInRange(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, Predicate predicate)
{
    DISP_TextVisual* visual;
    DISP_TextString* string = StringOf(object, n, &visual);
    std::int32_t start = 0;
    std::int32_t count = 0;
    if (!string)
    {
        return 0;
    }
    DISP_Text_ResolveRange(visual, string, a, b, &start, &count);
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        found += predicate(visual->letters[string->firstLetter + start + i]) ? 1 : 0;
    }
    return found + 1;
}

// The camera of the first view of the current world, whose size scales font units.
const DISP_Camera* FirstViewCamera()
{
    // A null result makes SizeLetter leave a letter alone when the size is in font units.
    if (!WOR_CurrentWorld || !WOR_CurrentWorld->views || !WOR_CurrentWorld->views[0].context)
    {
        return nullptr;
    }
    return &WOR_CurrentWorld->views[0].context->camera;
}

// The table starts at TEX_FONT_FIRST_CODE, so lower codes fall back to glyph 0 instead of indexing
// before it.
const TEX_Glyph* GlyphOf(const TEX_Font* font, std::uint32_t code)
{
    const std::uint32_t c = code & DISP_TL_CHAR;
    return &font->glyphs[c < TEX_FONT_FIRST_CODE ? 0 : c - TEX_FONT_FIRST_CODE];
}

// Reads the size in one of three ways. With x not negative and y above 0, both are fractions of
// the view. A negative x is a scale on the glyph's own texels, and y is ignored. Otherwise x is
// the width as a fraction and the height follows from the shape of the glyph.
void SizeLetter(DISP_TextVisual* visual, DISP_TextLetter& letter, const MATH_Vector& size, const DISP_Camera* camera)
{
    if (size.x >= 0.0f && size.y > 0.0f)
    {
        letter.width = DISP_Text_ToPixels(size.x, visual->viewWidth);
        letter.height = DISP_Text_ToPixels(size.y, visual->viewHeight);
        return;
    }
    const TEX_Font* font = DISP_Text_GetFont(visual, static_cast<std::int32_t>((letter.code & DISP_TL_FONT) >> 8));
    if (size.x < 0.0f)
    {
        // Font units need the glyph and the view size; without either one the letter keeps its old
        // size.
        if (!font || !camera)
        {
            return;
        }
        const TEX_Glyph* g = GlyphOf(font, letter.code);
        const float gw = g->uRight - g->uLeft + g->extraA + g->extraB;
        const float gh = g->vBottom - g->vTop;
        // 0.0015625 is 1/640 and 0.0020833334 about 1/480, so a scale of -1 gives one pixel per
        // texel in a view of 640 by 480. A glyph 16 texels wide, extras included, at scale -2 in a
        // view 1280 wide becomes 2 * 16 * 1280 / 640 = 64 pixels.
        const double w = -size.x * gw * font->textureWidth * camera->viewWidth * 0.0015625;
        const double h = -size.x * gh * font->textureHeight * camera->viewHeight * 0.0020833334;
        // The value is already in pixels, so it is passed with a view size of 1.
        letter.width = DISP_Text_ToPixels(static_cast<float>(std::nearbyint(w)), 1);
        letter.height = DISP_Text_ToPixels(static_cast<float>(std::nearbyint(h)), 1);
        return;
    }
    letter.width = DISP_Text_ToPixels(size.x, visual->viewWidth);
    float ratio = 1.0f;
    if (font)
    {
        const TEX_Glyph* g = GlyphOf(font, letter.code);
        const float gw = g->uRight - g->uLeft + g->extraA + g->extraB;
        // A glyph box 0.02 wide and 0.04 high gives a ratio of 2, so a width of 0.05 of the view
        // goes with a height of 0.1 of it. A glyph without width counts as square.
        ratio = gw != 0.0f ? (g->vBottom - g->vTop) / gw : 1.0f;
    }
    // Without a font the height is taken from the view's width, just like the width, which makes
    // the letter square in pixels.
    letter.height =
        font ? DISP_Text_ToPixels(size.x * ratio, visual->viewHeight) : DISP_Text_ToPixels(size.x, visual->viewWidth);
}

// Needed after a new text, because DISP_Text_ResizeString sets the length of the selection but
// leaves its start.
void ShowWhole(DISP_TextString* string)
{
    string->selStart = 0;
    string->selLength = static_cast<std::int16_t>(string->letterCount);
}
} // namespace

// Moves the letters behind string n in one block, then rebases the later strings in index order.
// With strings of 10, 5 and 3 letters, growing the first to 12 moves letters 10 to 17 to places 12
// to 19, and the others start at 12 and 17. The letters gained hold whatever lay there before, so
// the caller must write them.
void DISP_Text_ResizeString(DISP_TextVisual* visual, std::int32_t n, std::int32_t count)
{
    DISP_TextString* string = DISP_Text_GetString(visual, n);
    if (!string)
    {
        return;
    }
    const std::int32_t capacity = static_cast<std::int32_t>(visual->letterCapacity);
    const std::int32_t first = std::min<std::int32_t>(string->firstLetter, capacity);
    count = std::clamp(count, 0, capacity - first);
    const std::int32_t oldEnd = std::min(first + string->letterCount, capacity);
    const std::int32_t usedEnd = std::max(UsedEnd(visual), oldEnd);
    const std::int32_t newEnd = first + count;
    // When the array is full, only as many letters move as still fit behind the new end; the rest
    // of the tail is lost.
    const std::int32_t moved = std::max(0, std::min(usedEnd - oldEnd, capacity - newEnd));
    std::memmove(visual->letters + newEnd, visual->letters + oldEnd, sizeof(DISP_TextLetter) * moved);
    // Clears the places a shrink gives up. Cutting the first of 10, 5 and 3 letters to 4 moves the
    // tail of 8 to places 4 to 11 and zeroes 12 to 17.
    if (newEnd + moved < usedEnd)
    {
        std::memset(static_cast<void*>(visual->letters + newEnd + moved), 0,
                    sizeof(DISP_TextLetter) * (usedEnd - newEnd - moved));
    }
    string->letterCount = static_cast<std::uint16_t>(count);
    string->selLength = static_cast<std::int16_t>(count);
    std::int32_t position = newEnd;
    for (int i = n + 1; i < DISP_TEXT_STRINGS; ++i)
    {
        DISP_TextString& next = visual->strings[i];
        next.firstLetter = static_cast<std::uint16_t>(position);
        // Strings pushed against the end of the array lose their last letters; one that finds no
        // room becomes empty and starts at the capacity.
        const std::int32_t kept = std::min<std::int32_t>(next.letterCount, capacity - position);
        next.letterCount = static_cast<std::uint16_t>(kept);
        position += kept;
    }
}

// Takes the position of the first letter laid out as the start of each line and the top of the
// first, so callers that want the text elsewhere set that letter before the call. A count of 0 or
// less, or one that is too large, means up to the end of the string.
void DISP_Text_Layout(DISP_TextVisual* visual, DISP_TextString* string, std::int32_t from, std::int32_t count)
{
    if (from < 0 || from >= string->letterCount)
    {
        return;
    }
    if (count <= 0 || count > string->letterCount - from)
    {
        count = string->letterCount - from;
    }
    DISP_TextLetter* letters = visual->letters + string->firstLetter + from;
    const bool metrics = (string->sflags & DISP_TS_FONT_METRICS) != 0;
    const std::int32_t lineStart = letters[0].x;
    std::int32_t lineY = letters[0].y;
    std::int32_t lineBottom = lineY;
    std::int32_t runningX = lineStart;
    bool absoluteRun = false;
    std::int32_t absoluteX = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        DISP_TextLetter& letter = letters[i];
        // With font metrics, a letter whose font is missing is passed over whole: it takes no
        // width and its line end goes unseen.
        if (metrics && !DISP_Text_GetFont(visual, static_cast<std::int32_t>((letter.code & DISP_TL_FONT) >> 8)))
        {
            continue;
        }
        // Absolute letters keep their own y, but only the first keeps its x; the later ones follow
        // on from it without moving runningX. With x 100 and widths of 10 they land on 100, 110
        // and 120. Under font metrics the bit is ignored.
        if (!metrics && (letter.code & DISP_TL_ABSOLUTE))
        {
            absoluteX = absoluteRun ? absoluteX : letter.x;
            absoluteRun = true;
            letter.x = static_cast<std::int16_t>(std::clamp(absoluteX, -32768, 32767));
            absoluteX += letter.width;
        }
        else if (letter.code & DISP_TL_HANGING)
        {
            // Placed left of the line without moving runningX: a line start of 100 and a width of
            // 10 give 100 - 10 - 4 = 86. The clamp keeps the sum within the 16 bits of a
            // coordinate.
            letter.x = static_cast<std::int16_t>(std::clamp(lineStart - letter.width - kHangGap, -32768, 32767));
            letter.y = static_cast<std::int16_t>(std::clamp(lineY, -32768, 32767));
        }
        else
        {
            letter.x = static_cast<std::int16_t>(std::clamp(runningX, -32768, 32767));
            letter.y = static_cast<std::int16_t>(std::clamp(lineY, -32768, 32767));
            runningX += letter.width;
        }
        // The next line starts at the lowest bottom reached so far, so a single tall letter pushes
        // down everything after its line.
        lineBottom = std::max(lineBottom, letter.y + letter.height);
        if (EndsLine(letter))
        {
            runningX = lineStart;
            lineY = lineBottom;
        }
    }
}

// Counts the letters first, so that the string has its new size before the parser writes into it.
// A null text counts as 0 letters and empties the string.
void DISP_Text_SetString(OBJ_GameObject* object, std::int32_t n, const char* text)
{
    DISP_TextVisual* visual;
    DISP_TextString* string = StringOf(object, n, &visual);
    if (!string)
    {
        return;
    }
    const std::int32_t count = DISP_Text_CountLetters(text);
    DISP_Text_PrepareFonts(object, visual);
    DISP_Text_ResizeString(visual, n, count);
    // The maximum is the string's letterCount and not the count asked for, as the resize may have
    // cut it; parsing more would write over the next string.
    DISP_Text_Parse(visual, string->firstLetter, text, string->letterCount, kLetterSize, kLetterSize, kWhite);
    ShowWhole(string);
    LayOutUnlessFrozen(visual, string, 0);
}

void DISP_Text_InsertString(OBJ_GameObject* object, std::int32_t n, std::int32_t a, const char* text)
{
    DISP_TextVisual* visual;
    DISP_TextString* string = StringOf(object, n, &visual);
    // A text of nothing but escapes that write no letters counts 0 and changes nothing.
    const std::int32_t added = DISP_Text_CountLetters(text);
    if (!string || added == 0)
    {
        return;
    }
    DISP_Text_PrepareFonts(object, visual);
    const std::int32_t at = DISP_Text_ResolveStart(visual, string, a);
    const std::int32_t old = string->letterCount;
    const DISP_TextLetter* letters = visual->letters + string->firstLetter;
    // Read before any letter moves. Inserted text takes the colour of the letter it pushes along,
    // or that of the last letter when it is appended.
    const std::uint32_t colour = at < old ? letters[at].colour : old > 0 ? letters[old - 1].colour : kWhite;
    DISP_Text_ResizeString(visual, n, old + added);
    // Cut at the capacity, the inserted text comes first; the letters it pushes out are dropped.
    const std::int32_t room = std::min(added, string->letterCount - at);
    // Take 8 letters and room for 10. Adding 5 at 6 leaves space for 4 of them and none of the old
    // tail; adding 3 at 2 fits them all and keeps 5 of the 6 letters behind.
    const std::int32_t kept = string->letterCount - at - room;
    DISP_TextLetter* base = visual->letters + string->firstLetter;
    std::memmove(base + at + room, base + at, sizeof(DISP_TextLetter) * kept);
    DISP_Text_Parse(visual, string->firstLetter + at, text, room, kLetterSize, kLetterSize, colour);
    LayOutUnlessFrozen(visual, string, 0);
}

void DISP_Text_SetNumber(OBJ_GameObject* object, std::int32_t n, float value, std::int32_t decimals)
{
    // The largest float has 39 digits before the point; with a sign, the point and 9 decimals that
    // makes 50 characters, so 64 are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), static_cast<double>(value));
    DISP_Text_SetString(object, n, text);
}

void DISP_Text_InsertNumber(OBJ_GameObject* object, std::int32_t n, std::int32_t a, float value, std::int32_t decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), static_cast<double>(value));
    DISP_Text_InsertString(object, n, a, text);
}

void DISP_Text_InsertInt(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DISP_Text_InsertString(object, n, a, text);
}

void DISP_Text_DeleteLetters(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b)
{
    DISP_TextVisual* visual;
    std::int32_t start = 0;
    std::int32_t count = 0;
    DISP_TextString* string = RangeOf(object, n, a, b, &visual, &start, &count);
    if (!string)
    {
        return;
    }
    // The layout's fonts are this object's, not those of the text prepared last (perhaps gone since).
    DISP_Text_PrepareFonts(object, visual);
    DISP_TextLetter* base = visual->letters + string->firstLetter;
    const std::int32_t old = string->letterCount;
    // Closes the gap within the string first, because the resize keeps the front letters and cuts
    // the end. Taking 3 letters at 2 out of 10 moves letters 5 to 9 down to 2 to 6, and the resize
    // keeps 7.
    std::memmove(base + start, base + start + count, sizeof(DISP_TextLetter) * (old - start - count));
    DISP_Text_ResizeString(visual, n, old - count);
    DISP_Text_Layout(visual, string, 0, 0);
}

void DISP_Text_SetSelection(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b)
{
    DISP_TextVisual* visual;
    DISP_TextString* string = StringOf(object, n, &visual);
    std::int32_t start = 0;
    std::int32_t count = 0;
    if (!string)
    {
        return;
    }
    DISP_Text_ResolveRange(visual, string, a, b, &start, &count);
    // A start at or past the end leaves the old selection in place.
    if (start < string->letterCount)
    {
        string->selStart = static_cast<std::int16_t>(start);
        string->selLength = static_cast<std::int16_t>(count);
    }
}

// Lines count from 0, and a selected line includes the letter that ends it.
void DISP_Text_SelectLines(OBJ_GameObject* object, std::int32_t n, std::int32_t first, std::int32_t count)
{
    SelectRuns(object, n, first, count, true, EndsLine);
}

// Fields lie between letters tagged DISP_TEXT_FIELD_TAG. The tagged letter before the run and the
// one that closes it are both left out.
void DISP_Text_SelectFields(OBJ_GameObject* object, std::int32_t n, std::int32_t first, std::int32_t count)
{
    SelectRuns(object, n, first, count, false, IsField);
}

std::int32_t DISP_Text_CountLines(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b)
{
    return CountInRange(object, n, a, b, EndsLine);
}

std::int32_t DISP_Text_CountTagged(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                   std::int32_t tag)
{
    return CountInRange(object, n, a, b,
                        [tag](const DISP_TextLetter& letter)
                        { return static_cast<std::int32_t>((letter.code & DISP_TL_TAG) >> 16) == tag; });
}

std::int32_t DISP_Text_LineLength(DISP_TextVisual* visual, std::int32_t n, std::int32_t line)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    if (!string)
    {
        return 0;
    }
    std::int32_t current = 0;
    std::int32_t length = 0;
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < string->letterCount; ++i)
    {
        ++length;
        const bool end = EndsLine(visual->letters[string->firstLetter + i]) || i == string->letterCount - 1;
        if (end)
        {
            if (current == line)
            {
                return length;
            }
            longest = std::max(longest, length);
            length = 0;
            ++current;
        }
    }
    return line < 0 ? longest : 0;
}

// Moves only the first letter of the range; the layout then starts from that position and brings
// the rest of the range along. Under DISP_TS_NO_LAYOUT the others stay where they are. Letters
// behind the range are not placed again.
void DISP_Text_SetLetterScreenPos(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                  const MATH_Vector* position)
{
    DISP_TextVisual* visual;
    std::int32_t start = 0;
    std::int32_t count = 0;
    DISP_TextString* string = RangeOf(object, n, a, b, &visual, &start, &count);
    if (!string)
    {
        return;
    }
    DISP_TextLetter& letter = visual->letters[string->firstLetter + start];
    letter.x = DISP_Text_ToPixels(position->x, visual->viewWidth);
    letter.y = DISP_Text_ToPixels(position->y, visual->viewHeight);
    if (!(string->sflags & DISP_TS_NO_LAYOUT))
    {
        DISP_Text_PrepareFonts(object, visual);
        DISP_Text_Layout(visual, string, start, count);
    }
}

void DISP_Text_SetLettersSize(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                              const MATH_Vector* size)
{
    DISP_TextVisual* visual;
    std::int32_t start = 0;
    std::int32_t count = 0;
    DISP_TextString* string = RangeOf(object, n, a, b, &visual, &start, &count);
    if (!string)
    {
        return;
    }
    // Sizing looks up glyphs, so the fonts are needed even when no layout follows.
    DISP_Text_PrepareFonts(object, visual);
    const DISP_Camera* camera = FirstViewCamera();
    for (std::int32_t i = 0; i < count; ++i)
    {
        SizeLetter(visual, visual->letters[string->firstLetter + start + i], *size, camera);
    }
    if (!(string->sflags & DISP_TS_NO_LAYOUT))
    {
        // Runs to the end of the string and not just of the range, since the letters behind must
        // shift with the new widths.
        DISP_Text_Layout(visual, string, start, 0);
    }
}

std::int32_t DISP_Text_LineExtent(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                                  std::int32_t* minOut, std::int32_t* maxOut, std::int32_t from)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    std::int32_t start = 0;
    std::int32_t count = 0;
    *minOut = 0;
    *maxOut = 0;
    // The index from counts from the start of the string, yet it has to lie inside the resolved
    // range.
    if (!string || !DISP_Text_ResolveRange(visual, string, a, b, &start, &count) || from < start ||
        from >= start + count)
    {
        return 0;
    }
    const DISP_TextLetter* letters = visual->letters + string->firstLetter;
    std::int32_t low = letters[from].x;
    std::int32_t high = letters[from].x + letters[from].width;
    // A letter at x 0 is taken as the start of the next line; the line end bits are not looked at.
    // The first letter is exempt, as it may stand at 0 itself.
    for (std::int32_t i = from + 1; i < start + count && letters[i].x != 0; ++i)
    {
        low = std::min<std::int32_t>(low, letters[i].x);
        high = std::max(high, letters[i].x + letters[i].width);
    }
    *minOut = low;
    *maxOut = high;
    return high;
}

void DISP_Text_BoundingBox(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b, MATH_Vector* minOut,
                           MATH_Vector* maxOut)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    std::int32_t start = 0;
    std::int32_t count = 0;
    *minOut = {0.0f, 0.0f, 0.0f};
    *maxOut = {0.0f, 0.0f, 0.0f};
    if (!string || !DISP_Text_ResolveRange(visual, string, a, b, &start, &count))
    {
        return;
    }
    const DISP_TextLetter* letters = visual->letters + string->firstLetter + start;
    // Starts from the first letter instead of 0, so a box away from the origin is not stretched to
    // it. This relies on a resolved range holding at least one letter.
    std::int32_t x0 = letters[0].x, y0 = letters[0].y;
    std::int32_t x1 = x0 + letters[0].width, y1 = y0 + letters[0].height;
    for (std::int32_t i = 1; i < count; ++i)
    {
        x0 = std::min<std::int32_t>(x0, letters[i].x);
        y0 = std::min<std::int32_t>(y0, letters[i].y);
        x1 = std::max(x1, letters[i].x + letters[i].width);
        y1 = std::max(y1, letters[i].y + letters[i].height);
    }
    *minOut = {static_cast<float>(x0), static_cast<float>(y0), 0.0f};
    *maxOut = {static_cast<float>(x1), static_cast<float>(y1), 0.0f};
}

namespace
{
// The range's box in fractions of the view; false without a text visual.
bool FractionBox(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, MATH_Vector* min,
                 MATH_Vector* max)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    if (!DISP_Text_GetString(visual, n))
    {
        return false;
    }
    DISP_Text_BoundingBox(visual, n, a, b, min, max);
    // A view size of 0 is replaced by 1, which leaves the values in pixels instead of dividing by
    // zero.
    const float w = visual->viewWidth ? static_cast<float>(visual->viewWidth) : 1.0f;
    const float h = visual->viewHeight ? static_cast<float>(visual->viewHeight) : 1.0f;
    *min = {min->x / w, min->y / h, 0.0f};
    *max = {max->x / w, max->y / h, 0.0f};
    return true;
}
} // namespace

MATH_Vector* DISP_Text_GetMinCorner(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                    MATH_Vector* out)
{
    MATH_Vector max;
    if (!FractionBox(object, n, a, b, out, &max))
    {
        *out = {0.0f, 0.0f, 0.0f};
    }
    return out;
}

MATH_Vector* DISP_Text_GetMaxCorner(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                    MATH_Vector* out)
{
    MATH_Vector min;
    if (!FractionBox(object, n, a, b, &min, out))
    {
        *out = {0.0f, 0.0f, 0.0f};
    }
    return out;
}

MATH_Vector* DISP_Text_GetSize(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, MATH_Vector* out)
{
    MATH_Vector min;
    MATH_Vector max;
    *out = {0.0f, 0.0f, 0.0f};
    if (FractionBox(object, n, a, b, &min, &max))
    {
        *out = {std::fabs(max.x - min.x), std::fabs(max.y - min.y), 0.0f};
    }
    return out;
}

// Indices count within the string, so the first is 0 whenever there are letters.
std::int32_t DISP_Text_GetFirstLetter(DISP_TextVisual* visual, std::int32_t n)
{
    return DISP_Text_GetLetterCount(visual, n) > 0 ? 0 : -1;
}

std::int32_t DISP_Text_GetLastLetter(DISP_TextVisual* visual, std::int32_t n)
{
    const std::int32_t count = DISP_Text_GetLetterCount(visual, n);
    return count > 0 ? count - 1 : -1;
}

bool DISP_Text_GetScreenBox(DISP_TextVisual* visual, std::int32_t n, float* box)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    if (!string || string->letterCount == 0)
    {
        return false;
    }
    MATH_Vector min;
    MATH_Vector max;
    DISP_Text_BoundingBox(visual, n, 0, -1, &min, &max);
    float dx = 0.0f;
    float dy = 0.0f;
    const std::uint32_t h = string->sflags & DISP_TS_ALIGN_H;
    const std::uint32_t v = string->sflags & DISP_TS_ALIGN_V;
    // Centring puts the middle of the box on the position, right alignment shifts the box by its
    // width. For a box from 0 to 128 pixels at x 0.5 in a view 640 wide, centring gives 0.4 to 0.6
    // and right alignment 0.3 to 0.5.
    dx = h == DISP_TS_CENTRE ? -(min.x + max.x) / 2.0f : h == DISP_TS_RIGHT ? -(max.x - min.x) : 0.0f;
    dy = v == DISP_TS_MIDDLE ? -(min.y + max.y) / 2.0f : v == DISP_TS_BOTTOM ? -(max.y - min.y) : 0.0f;
    const float w = visual->viewWidth ? static_cast<float>(visual->viewWidth) : 1.0f;
    const float hh = visual->viewHeight ? static_cast<float>(visual->viewHeight) : 1.0f;
    // The shift is in pixels like the corners, so it is added before the division; the position is
    // a fraction already.
    box[0] = string->position.x + (min.x + dx) / w;
    box[1] = string->position.y + (min.y + dy) / hh;
    box[2] = string->position.x + (max.x + dx) / w;
    box[3] = string->position.y + (max.y + dy) / hh;
    return true;
}
