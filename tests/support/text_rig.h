// A game object that shows a text visual of its own (base data and visual held here, no world), and the
// characters of a string read back from its letters.
#pragma once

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

// The character codes of string n, one char each (empty for a missing string).
std::string TextOf(DISP_TextVisual* visual, int n);
