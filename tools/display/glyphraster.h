// The characters 32 to 255 (Latin-1, which are the same code points in Unicode) of a scalable font file
// rasterised at one pixel size into coverage bitmaps, with the face's line metrics, for writing font
// textures. The data tools are FreeType's only users.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvm_tools
{

struct RasterGlyph
{
    int advance = 0; // pixels from this pen position to the next
    int left = 0;    // the bitmap's left edge from the pen position
    int top = 0;     // the bitmap's top row above the baseline
    int width = 0;   // of the bitmap; 0 for a glyph without ink (the space)
    int rows = 0;
    std::vector<uint8_t> coverage; // width x rows, row by row from the top, 0..255
};

inline constexpr uint32_t kRasterFirstCode = 32;
inline constexpr std::size_t kRasterCodes = 224;

struct RasterFont
{
    int ascent = 0;  // pixels above the baseline
    int descent = 0; // pixels below it
    // By code - 32; empty where the face has no glyph for the code (the C1 controls 127 to 159).
    std::array<std::optional<RasterGlyph>, kRasterCodes> glyphs;
};

// The face in the file at the size, or nothing when the file cannot be read as a font.
std::optional<RasterFont> RasteriseFont(const std::string& path, int pixelSize);

} // namespace tvm_tools
