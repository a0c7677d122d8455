/*
 * Turns text with backslash escapes into letters that carry a character, font, tag, colour,
 * position and size. One walker does both the counting and the parsing, so a string can be sized
 * by DISP_Text_CountLetters and then filled by DISP_Text_Parse. Some escapes hold for the letters
 * that follow, others only for the next one. Key names and text slots are looked up during the
 * walk, so they must stay the same between the two calls.
 */
#include "engine/display/textparse.h"

#include "engine/display/displayhooks.h"
#include "engine/display/textvisual.h"

#include <climits>

namespace
{
constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kUnderlineGlyph = 0xF7;

// The argument of an escape runs to the next backslash or to the end of the text.
struct Argument
{
    const char* begin;
    const char* end;
};

// Leaves p behind the closing backslash, which belongs to the argument. In \cFF0000\Hi the
// argument is FF0000 and reading goes on at H, so an escape that follows directly needs a
// backslash of its own.
Argument TakeArgument(const char*& p)
{
    Argument argument{p, p};
    while (*argument.end && *argument.end != '\\')
    {
        ++argument.end;
    }
    p = *argument.end ? argument.end + 1 : argument.end;
    return argument;
}

// Decimal digits up to the first other character, saturated.
std::uint32_t IntegerOf(Argument argument)
{
    std::uint64_t value = 0;
    for (const char* c = argument.begin; c < argument.end && *c >= '0' && *c <= '9'; ++c)
    {
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
        if (value > INT_MAX)
        {
            return INT_MAX;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// Stops at the first character that is no hex digit: FF gives 255, an empty argument 0. Anything
// beyond 32 bits gives 0xFFFFFFFF.
std::uint32_t HexOf(Argument argument)
{
    std::uint64_t value = 0;
    for (const char* c = argument.begin; c < argument.end; ++c)
    {
        const char d = *c;
        const int digit = d >= '0' && d <= '9'   ? d - '0'
                          : d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                 : -1;
        if (digit < 0)
        {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu)
        {
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// Digits and one point.
float FloatOf(Argument argument)
{
    double value = 0.0;
    // Stays 0 until the point is seen. For 1.25 the value goes from 1 to 1 + 2 * 0.1 and then to
    // 1.2 + 5 * 0.01. A second point or a sign ends the number.
    double scale = 0.0;
    for (const char* c = argument.begin; c < argument.end; ++c)
    {
        if (*c == '.' && scale == 0.0)
        {
            scale = 1.0;
        }
        else if (*c >= '0' && *c <= '9')
        {
            if (scale != 0.0)
            {
                scale *= 0.1;
                value += (*c - '0') * scale;
            }
            else
            {
                value = value * 10.0 + (*c - '0');
            }
        }
        else
        {
            break;
        }
    }
    return static_cast<float>(value);
}

// Walks a text as the parse does; without a visual it only counts.
class TextWalker
{
public:
    TextWalker(DISP_TextVisual* visual, std::int32_t first, std::int32_t maximum, float width, float height,
               std::uint32_t colour)
        : m_visual(visual), m_first(first), m_maximum(maximum), m_width(width), m_height(height), m_colour(colour)
    {
    }

    std::int32_t Walk(const char* text)
    {
        const char* p = text;
        while (*p && m_written < m_maximum)
        {
            const auto c = static_cast<std::uint8_t>(*p++);
            if (c == '\r')
            {
                continue;
            }
            if (c == '\n')
            {
                LineBreak();
            }
            else if (c == '\\')
            {
                ParseEscape(p);
            }
            else if (const char* name = DISP_Text_ActionGlyphText(c))
            {
                Letters(name);
            }
            else
            {
                Letter(c);
            }
        }
        return m_written;
    }

private:
    void ParseEscape(const char*& p)
    {
        const char e = *p;
        if (!e)
        {
            return;
        }
        ++p;
        switch (e)
        {
        case 'n':
            LineBreak();
            break;
        case 'm':
            m_nextBits = (m_nextBits & ~DISP_TL_TAG) | (IntegerOf(TakeArgument(p)) & 15) << 16;
            break;
        case 'c':
            m_colour = HexOf(TakeArgument(p));
            break;
        case 'x':
            m_x = FloatOf(TakeArgument(p));
            // Stays set for the rest of the text, unlike the one-letter bits.
            m_absolute = true;
            break;
        case 'y':
            m_y = FloatOf(TakeArgument(p));
            break;
        case 'w':
            m_width = FloatOf(TakeArgument(p));
            break;
        case 'h':
            m_height = FloatOf(TakeArgument(p));
            break;
        case 'p':
            // Lower case p picks the font of one letter, capital P the font until the next change.
            m_nextFont = static_cast<std::int32_t>(IntegerOf(TakeArgument(p)) & 0xFF);
            break;
        case 'P':
            m_font = IntegerOf(TakeArgument(p)) & 0xFF;
            break;
        case 'a':
            Letter(static_cast<std::uint8_t>(IntegerOf(TakeArgument(p)) & 0xFF));
            break;
        case '-':
            m_nextBits |= DISP_TL_HANGING;
            break;
        case 'd':
            if (*p)
            {
                // Takes one character and no closing backslash. A character that names no slot is
                // swallowed.
                const char digit = *p++;
                if (digit >= '0' && digit < '0' + DISP_TEXT_SLOTS)
                {
                    Letters(DISP_TextSlot_Get(digit - '0'));
                }
            }
            break;
        case 'u':
        {
            const auto option = static_cast<std::uint8_t>(*p);
            if (!option)
            {
                Letter(kUnderlineGlyph);
                break;
            }
            ++p;
            Letter(kUnderlineGlyph);
            // The two lowest bits of the option byte each ask for one following byte to be
            // skipped, so an option with both set skips 2.
            const int skip = (option & 1) + ((option >> 1) & 1);
            for (int i = 0; i < skip && *p; ++i)
            {
                ++p;
            }
            break;
        }
        default:
            // The backslash alone is dropped: the character after it is read as any other.
            --p;
            break;
        }
    }

    // Copies the characters without reading escapes, so a backslash in a key name or slot becomes
    // a letter. Null writes nothing.
    void Letters(const char* text)
    {
        for (const char* c = text; c && *c; ++c)
        {
            Letter(static_cast<std::uint8_t>(*c));
        }
    }

    void Letter(std::uint8_t character)
    {
        const std::uint32_t font = m_nextFont >= 0 ? static_cast<std::uint32_t>(m_nextFont) : m_font;
        Put(character | font << 8 | m_nextBits);
        // The one-letter settings are used up here: in \p2\\d0 only the first letter of the slot
        // gets font 2.
        m_nextBits = 0;
        m_nextFont = -1;
    }

    // Ends the line on the last letter; an empty line keeps a blank letter.
    void LineBreak()
    {
        // For a, break, break, b the first break marks a, and the second finds the line already
        // ended and writes a blank, which makes 3 letters. A break before any letter writes a
        // blank too.
        if (m_written > 0 && !m_lineEnded)
        {
            if (m_visual)
            {
                m_visual->letters[m_first + m_written - 1].code |= DISP_TL_LINE_END;
            }
            m_lineEnded = true;
            return;
        }
        Put(kBlank | m_font << 8 | DISP_TL_LINE_END);
    }

    void Put(std::uint32_t code)
    {
        // Walk tests the limit once per character read, but a key name or slot can write several
        // letters, so each one is tested here.
        if (m_written >= m_maximum)
        {
            return;
        }
        if (m_visual)
        {
            DISP_TextLetter& letter = m_visual->letters[m_first + m_written];
            letter.code = code | (m_absolute ? DISP_TL_ABSOLUTE : 0);
            letter.x = DISP_Text_ToPixels(m_x, m_visual->viewWidth);
            letter.y = DISP_Text_ToPixels(m_y, m_visual->viewHeight);
            letter.width = DISP_Text_ToPixels(m_width, m_visual->viewWidth);
            letter.height = DISP_Text_ToPixels(m_height, m_visual->viewHeight);
            letter.colour = m_colour;
        }
        // Tracked without a visual as well, or counting and parsing would disagree on empty lines.
        m_lineEnded = (code & DISP_TL_LINE_END) != 0;
        ++m_written;
    }

    DISP_TextVisual* m_visual;
    std::int32_t m_first;
    std::int32_t m_maximum;
    float m_width;
    float m_height;
    std::uint32_t m_colour;
    float m_x = 0.0f;
    float m_y = 0.0f;
    bool m_absolute = false;
    std::uint32_t m_font = 0;
    std::int32_t m_nextFont = -1;
    std::uint32_t m_nextBits = 0;
    bool m_lineEnded = false;
    std::int32_t m_written = 0;
};
} // namespace

// Null means an ordinary character. For the listed codes a missing hook or name gives a space, so
// the code still takes up a letter.
const char* DISP_Text_ActionGlyphText(std::uint8_t character)
{
    const bool glyph =
        character == 179 || character == 181 || character == 182 || (character >= 185 && character <= 190);
    if (!glyph)
    {
        return nullptr;
    }
    const auto hook = DISP_GetShellHooks().actionKeyName;
    const char* name = hook ? hook(character) : nullptr;
    return name ? name : " ";
}

std::int32_t DISP_Text_CountLetters(const char* text)
{
    return text ? TextWalker(nullptr, 0, INT_MAX, 0.0f, 0.0f, 0).Walk(text) : 0;
}

std::int32_t DISP_Text_Parse(DISP_TextVisual* visual, std::int32_t first, const char* text, std::int32_t maximum,
                             float width, float height, std::uint32_t colour)
{
    if (!text || !visual->letters || first < 0 || static_cast<std::uint32_t>(first) >= visual->letterCapacity)
    {
        return 0;
    }
    const std::int32_t room = static_cast<std::int32_t>(visual->letterCapacity) - first;
    // The smaller of the two limits keeps writes inside the array, and a negative maximum writes
    // nothing. The string's letterCount is left to the caller.
    return TextWalker(visual, first, maximum < room ? maximum : room, width, height, colour).Walk(text);
}
