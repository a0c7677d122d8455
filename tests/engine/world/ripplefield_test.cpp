#include "engine/display/textureupdate.h"
#include "engine/world/ripplefield.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Field
{
    Field(std::uint32_t w, std::uint32_t h) : current(w * h), previous(w * h), shade(w * h), image(w * h)
    {
        field = {w, h, current.data(), previous.data(), nullptr, 0, shade.data(), image.data(), 9};
    }
    std::int16_t& At(std::uint32_t x, std::uint32_t y) { return field.current[y * field.width + x]; }

    std::vector<std::int16_t> current, previous;
    std::vector<std::uint8_t> shade;
    std::vector<std::uint32_t> image;
    RPL_RippleField field;
};
} // namespace

TEST(RippleField, AWaveSpreadsAndShades)
{
    Field f(5, 5);
    f.At(2, 2) = 1000;
    DISP_TakeTextureUpdates();
    RPL_Step(&f.field);
    // The new grid: neighbours get half the sum of theirs, less their previous height; then the damping.
    EXPECT_EQ(f.At(1, 2), 500 - (500 >> 8));
    EXPECT_EQ(f.At(2, 2), 0);
    // Shade of (1,2): (498 - 0) >> 6 = 7, less 128.
    EXPECT_EQ(f.shade[2 * 5 + 1], static_cast<std::uint8_t>(7 - 128));
    const std::vector<DISP_TextureUpdate> updates = DISP_TakeTextureUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].texture, 9);
    EXPECT_EQ(updates[0].image[2 * 5 + 1], DISP_GetRipplePalette()[f.shade[2 * 5 + 1]]);
}

TEST(RippleField, HeightsStayWithinTheirLimitsAndBordersFlat)
{
    Field f(4, 4);
    f.At(0, 0) = 30000;
    f.At(1, 1) = 8192;
    f.At(2, 1) = 8192;
    f.At(1, 2) = 8192;
    f.At(2, 2) = 8192;
    f.previous[1 * 4 + 1] = -8192;
    for (int i = 0; i < 20; ++i)
    {
        RPL_Step(&f.field);
        for (std::int16_t h : f.current)
        {
            EXPECT_GE(h, -RPL_MAX_HEIGHT);
            EXPECT_LE(h, RPL_MAX_HEIGHT);
        }
    }
    EXPECT_EQ(f.At(0, 0), 0);
}

// A field two cells high has no inner cell: the borders clear and the shading still runs.
TEST(RippleField, TwoRowsOnlyClearAndShade)
{
    Field f(3, 2);
    f.At(1, 0) = 500;
    DISP_TakeTextureUpdates();
    RPL_Step(&f.field);
    for (std::int16_t h : f.current)
    {
        EXPECT_EQ(h, 0);
    }
    EXPECT_EQ(f.shade[0], 128);
    EXPECT_EQ(DISP_TakeTextureUpdates().size(), 1u);
}

TEST(RippleField, WallsFlattenTheirCellsWhenTheMaskFits)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint8_t> mask;
        bool applied;
    };
    const Row rows[] = {
        {"fits", {0, 1, 2, 0}, true},
        {"short", {0, 1, 2}, false},
        {"long", {0, 1, 2, 0, 0}, false},
        {"column outside", {0, 1, 3, 0}, false},
        {"count past the end", {0, 5, 2, 0}, false},
    };
    for (const Row& row : rows)
    {
        Field f(3, 3);
        f.At(2, 1) = 77;
        f.At(1, 1) = 55;
        f.field.wallMask = row.mask.data();
        f.field.wallMaskLength = static_cast<std::uint32_t>(row.mask.size());
        RPL_ApplyWalls(&f.field);
        EXPECT_EQ(f.At(2, 1), row.applied ? 0 : 77) << row.name;
        EXPECT_EQ(f.At(1, 1), 55) << row.name;
    }
}
