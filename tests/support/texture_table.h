// Sets up the display layer's texture and palette tables for tests: entry i of a list takes slot i,
// private (never pending), in use, with the given key, words, flags and reference count.
#pragma once

#include "engine/display/texpalette.h"
#include "engine/display/texture.h"

#include <vector>

// Fresh tables holding the textures and palettes given. A palette's colours (16 or 256 as its flags say)
// are copied into colour data of the entry's own.
void TextureTable_Set(const std::vector<TEX_Texture>& textures, const std::vector<TEX_Palette>& palettes = {});
