// The demo's font texture: the letters drawn from the Debian font into cells as wide as their advances,
// one line high, that its FONTDESC block gives; boxes where the font file cannot be read.
#include "tools/demo/demotextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

using namespace tvm_tools;

namespace demofont_test
{
struct Cell
{
    int left, top, right, bottom; // texels, right and bottom excluded
};

std::map<uint32_t, Cell> CellsOf(const DemoTexture& texture)
{
    std::map<uint32_t, Cell> cells;
    for (const FontDescGlyph& glyph : texture.font.glyphs)
    {
        cells[glyph.code] = {static_cast<int>(std::lround(glyph.rectangle[0] * texture.width)),
                             static_cast<int>(std::lround(glyph.rectangle[1] * texture.height)),
                             static_cast<int>(std::lround(glyph.rectangle[2] * texture.width)),
                             static_cast<int>(std::lround(glyph.rectangle[3] * texture.height))};
    }
    return cells;
}

unsigned Alpha(const DemoTexture& texture, int x, int y)
{
    return texture.pixels[static_cast<std::size_t>(y) * texture.width + static_cast<std::size_t>(x)] >> 24;
}

// The cell's alpha, row by row.
std::vector<unsigned> Ink(const DemoTexture& texture, const Cell& cell)
{
    std::vector<unsigned> ink;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            ink.push_back(Alpha(texture, x, y));
    return ink;
}

bool HasInk(const std::vector<unsigned>& ink)
{
    return std::any_of(ink.begin(), ink.end(), [](unsigned a) { return a != 0; });
}

// What holds for both kinds of font: the printable codes of Latin-1 have cells, the C1 controls none;
// the cells are one line high, apart and inside the texture; every texel outside them is empty.
void ExpectAWellFormedFont(const DemoTexture& texture)
{
    EXPECT_EQ(texture.width, 1024);
    EXPECT_EQ(texture.height, 256);
    const std::map<uint32_t, Cell> cells = CellsOf(texture);
    for (uint32_t code = 32; code < 256; ++code)
        EXPECT_EQ(cells.count(code), code < 127 || code >= 160 ? 1u : 0u) << code;
    std::vector<bool> covered(std::size_t{texture.width} * texture.height, false);
    const int height = cells.at('A').bottom - cells.at('A').top;
    for (const auto& [code, cell] : cells)
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(cell.bottom - cell.top, height);
        EXPECT_GT(cell.right, cell.left);
        ASSERT_TRUE(cell.left >= 1 && cell.top >= 1 && cell.right < texture.width && cell.bottom < texture.height);
        // A texel of space on every side: a filtered glyph never takes its neighbour's ink.
        for (int y = cell.top - 1; y <= cell.bottom; ++y)
            for (int x = cell.left - 1; x <= cell.right; ++x)
            {
                const std::size_t at = static_cast<std::size_t>(y) * texture.width + static_cast<std::size_t>(x);
                ASSERT_FALSE(covered[at]) << "cells overlap at " << x << "," << y;
            }
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                covered[static_cast<std::size_t>(y) * texture.width + static_cast<std::size_t>(x)] = true;
        EXPECT_EQ(HasInk(Ink(texture, cell)), code != ' ' && code != 160);
    }
    for (std::size_t i = 0; i < covered.size(); ++i)
    {
        if (!covered[i])
        {
            ASSERT_EQ(texture.pixels[i] >> 24, 0u) << "ink outside the cells at texel " << i;
        }
    }
}

TEST(DemoFont, TheLettersComeFromTheDebianFontWithItsAdvances)
{
    if (!std::filesystem::exists(kDemoFontFile))
        GTEST_SKIP() << "no " << kDemoFontFile << " (fonts-dejavu-core)";
    const DemoTexture texture = FontTexture(1, 2);
    ExpectAWellFormedFont(texture);
    const std::map<uint32_t, Cell> cells = CellsOf(texture);
    auto width = [&](uint32_t code) { return cells.at(code).right - cells.at(code).left; };
    // Proportional: an "i" is narrower than an "m", which is narrower than a "W"... and the accented
    // letters a name may hold are as wide as their base letters.
    EXPECT_LT(width('i'), width('n'));
    EXPECT_LT(width('n'), width('W'));
    EXPECT_EQ(width(0xE9), width('e'));
    EXPECT_EQ(width(0xD6), width('O'));
    // Every letter a glyph of its own: no two of the letters, digits and accented letters share an image.
    std::map<std::vector<unsigned>, uint32_t> images;
    for (uint32_t code = 33; code < 256; ++code)
        if (cells.count(code) && code != 160 && code != 173)
        {
            const auto [at, added] = images.emplace(Ink(texture, cells.at(code)), code);
            EXPECT_TRUE(added) << code << " looks like " << at->second;
        }
    // An "O" is a ring: across the middle of its ink two strokes, nothing between them.
    const Cell& o = cells.at('O');
    int first = o.bottom, last = o.top;
    for (int y = o.top; y < o.bottom; ++y)
        for (int x = o.left; x < o.right; ++x)
            if (Alpha(texture, x, y) != 0)
            {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    const int middle = (first + last) / 2;
    unsigned strokes = 0;
    bool inStroke = false;
    for (int x = o.left; x < o.right; ++x)
    {
        const bool dark = Alpha(texture, x, middle) > 128;
        strokes += dark && !inStroke;
        inStroke = dark;
    }
    EXPECT_EQ(strokes, 2u);
    EXPECT_EQ(Alpha(texture, (o.left + o.right) / 2, middle), 0u);
}

TEST(DemoFont, WithoutTheFontFileTheLettersAreBoxes)
{
    const DemoTexture texture =
        FontTexture(1, 2, (std::filesystem::temp_directory_path() / "no such font.ttf").string());
    ExpectAWellFormedFont(texture);
    const std::map<uint32_t, Cell> cells = CellsOf(texture);
    const std::vector<unsigned> box = Ink(texture, cells.at('A'));
    for (const auto& [code, cell] : cells)
    {
        if (code != ' ' && code != 160)
        {
            EXPECT_EQ(Ink(texture, cell), box) << code;
        }
    }
}

} // namespace demofont_test
