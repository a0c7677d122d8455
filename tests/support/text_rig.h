// A game object that shows a text visual of its own (base data and visual held here, no world), and the
// characters of a string read back from its letters.
#pragma once

#include "engine/display/material.h"
#include "engine/display/textvisual.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <cstdint>
#include <string>

struct TextRig
{
    explicit TextRig(std::uint32_t letters = 512);
    ~TextRig();
    TextRig(const TextRig&) = delete;
    TextRig& operator=(const TextRig&) = delete;

    OBJ_GameObject object{};
    OBJ_BaseData base{};
    OBJ_Visual visual{};
    DISP_TextVisual* text = nullptr;
};

struct TEX_Font;

// A font texture (key 0x7000, 256 x 128) registered with its font record, and a material whose first level
// shows it; the glyphs are the test's to set. Fonts and the texture table are emptied at the end.
struct TextFont
{
    TextFont();
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    TEX_Font* font = nullptr;
    DISP_GraphicObject* material = nullptr;
    MAT_Level level{};
};

// The character codes of string n, one char each (empty for a missing string).
std::string TextOf(DISP_TextVisual* visual, int n);
