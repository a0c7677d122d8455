// Writer of FONTDESC blocks: the tag, the second-section flag, the first section (code and four floats per
// character, ended by -1 unless left out), the second section (code and two floats) and the end marker.
// Everything is written as given, so a test can write bad codes, cut entries or a wrong marker.
#pragma once

#include "tools/display/texblockwriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct FontDescGlyph
{
    uint32_t code = 'A';
    std::array<float, 4> rectangle{}; // u left, v top, u right, v bottom
};
struct FontDescExtra
{
    uint32_t code = 'A';
    float a = 0.0f;
    float b = 0.0f;
};
struct FontDesc
{
    uint32_t secondSection = 0;
    std::vector<FontDescGlyph> glyphs;
    bool endFirstSection = true; // the -1 code after the glyphs
    std::vector<FontDescExtra> extras;
    uint32_t endMarker = 0xFFFFFFFF;
};
std::vector<uint8_t> FontDescBlock(const FontDesc& desc, const TexForm& form);

} // namespace tvm_tools
