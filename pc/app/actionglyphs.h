// Action glyphs: characters 179..190 in the game's texts that stand for input actions, replaced before
// display by the name of the control the player bound to the action.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>

// True for the nine glyphs (low 8 bits of the character).
bool TXT_IsActionGlyph(unsigned int character);
// The display name of the glyph's bound control, or " " (not a glyph, nothing bound, no input manager).
// With the game pad in use, slot 2 and the long name; otherwise slot 0, else slot 1, long only with the
// flag. The text lies in a buffer that the next call overwrites.
const char* TXT_GetActionGlyphKeyName(unsigned int character, bool longName);
const WCHAR* TXT_GetActionGlyphKeyNameWide(unsigned int character, bool longName);
// Copies the source into the destination with each glyph replaced by its wide key name. False for a
// missing text, a source longer than the capacity, or an expansion that does not fit (capacity counts the
// terminator; the destination then holds what fitted until then).
bool TXT_ExpandActionGlyphs(const WCHAR* source, WCHAR* destination, std::size_t capacity, bool longName);
