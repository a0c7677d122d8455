/*
 * Turns action glyphs into the names of the controls bound to them. A lookup goes from character
 * to action number, from there to a device and code held by the input manager, and ends as a name
 * from the local settings. GlyphBinding also checks that the input manager is initialised and the
 * local settings exist, so callers fetch a name only after it succeeds and give a blank otherwise.
 * The expansion runs this lookup for each glyph of a text.
 */
#include "pc/app/actionglyphs.h"

#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/shellstate.h"
#include "platform/widetext.h"

#include <cstring>

namespace
{
constexpr BYTE kGamepadMode = 2;
const WCHAR kBlank[] = u" ";

// The action of a glyph, or -1.
int GlyphAction(unsigned int glyph)
{
    switch (glyph)
    {
    case 179:
        return 8;
    case 181:
        return 5;
    case 182:
        return 4;
    case 185:
        return 0;
    case 186:
        return 1;
    case 187:
        return 2;
    case 188:
        return 3;
    case 189:
        return 6;
    case 190:
        return 7;
    default:
        return -1;
    }
}

// The binding shown for a glyph and whether its long name is used; false when there is none.
bool GlyphBinding(unsigned int glyph, bool longName, BYTE* device, BYTE* code, bool* useLong)
{
    const int action = GlyphAction(glyph);
    const InputManagerPC& input = g_InputManager;
    // Both name functions dereference localSettings after a true result, so it has to be tested
    // here.
    if (action < 0 || !input.IsInitialised() || !APP_Shell().localSettings)
    {
        return false;
    }
    if (input.GetLastDeviceUsed() == kGamepadMode)
    {
        *useLong = true;
        return input.GetBinding(action, 2, device, code);
    }
    *useLong = longName;
    return input.GetBinding(action, 0, device, code) || input.GetBinding(action, 1, device, code);
}
} // namespace

bool TXT_IsActionGlyph(unsigned int character)
{
    return GlyphAction(character & 0xFF) >= 0;
}

const char* TXT_GetActionGlyphKeyName(unsigned int character, bool longName)
{
    BYTE device = 0;
    BYTE code = 0;
    bool useLong = false;
    if (!GlyphBinding(character & 0xFF, longName, &device, &code, &useLong))
    {
        return " ";
    }
    return APP_Shell().localSettings->GetKeyName(device, code, useLong ? 0 : 1);
}

const WCHAR* TXT_GetActionGlyphKeyNameWide(unsigned int character, bool longName)
{
    BYTE device = 0;
    BYTE code = 0;
    bool useLong = false;
    // The character is not masked here: 435 gives the blank, while the narrow version reduces it
    // to 179 and looks up action 8.
    if (character > 0xFFFF || !GlyphBinding(character, longName, &device, &code, &useLong))
    {
        return kBlank;
    }
    return APP_Shell().localSettings->GetKeyNameWide(device, code, useLong ? 0 : 1);
}

bool TXT_ExpandActionGlyphs(const WCHAR* source, WCHAR* destination, std::size_t capacity, bool longName)
{
    if (!source || !destination)
    {
        return false;
    }
    if (capacity > 0)
    {
        destination[0] = 0;
    }
    if (PLAT_WideLength(source) > capacity)
    {
        return false;
    }
    std::size_t length = 0;
    for (const WCHAR* c = source; *c; ++c)
    {
        // A name lies in a buffer that the next lookup overwrites: it is appended before that.
        const WCHAR single[2] = {*c, 0};
        const WCHAR* piece = GlyphAction(*c) >= 0 ? TXT_GetActionGlyphKeyNameWide(*c, longName) : single;
        const std::size_t pieceLength = PLAT_WideLength(piece);
        // The extra 1 is the terminator. With capacity 4 and source "abcd", a, b and c are copied,
        // then 3 + 1 + 1 exceeds 4 and the call fails, leaving "abc" terminated.
        if (length + pieceLength + 1 > capacity)
        {
            return false;
        }
        std::memcpy(destination + length, piece, pieceLength * sizeof(WCHAR));
        length += pieceLength;
        destination[length] = 0;
    }
    return true;
}
