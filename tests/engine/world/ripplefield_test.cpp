#include "engine/world/ripplefield.h"

#include "engine/display/displaycontext.h"
#include "engine/display/texwaterfire.h"
#include "tests/support/image_requests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ripplefield_test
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

// The requests reach a current context's driver.
class RippleFieldTest : public ::testing::Test
{
protected:
    std::vector<ImageRequest>& Handed() { return ImageRequestContext::Requests(); }

    ImageRequestContext m_display;
};

TEST_F(RippleFieldTest, AWaveSpreadsAndShades)
{
    Field f(5, 5);
    f.At(2, 2) = 1000;
    RPL_Step(&f.field);
    // The new grid: neighbours get half the sum of theirs, less their previous height; then the damping.
    EXPECT_EQ(f.At(1, 2), 500 - (500 >> 8));
    EXPECT_EQ(f.At(2, 2), 0);
    // Shade of (1,2): (498 - 0) >> 6 = 7, less 128.
    EXPECT_EQ(f.shade[2 * 5 + 1], static_cast<std::uint8_t>(7 - 128));
    // The image goes to the display as request 37 with the field's texture.
    ASSERT_EQ(Handed().size(), 1u);
    EXPECT_EQ(Handed()[0].id, 37u);
    EXPECT_EQ(Handed()[0].texture, 9);
    EXPECT_EQ(Handed()[0].pixels, f.image.data());
    EXPECT_EQ(f.image[2 * 5 + 1], TEX_WaterColours()[f.shade[2 * 5 + 1]]);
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
TEST_F(RippleFieldTest, TwoRowsOnlyClearAndShade)
{
    Field f(3, 2);
    f.At(1, 0) = 500;
    RPL_Step(&f.field);
    for (std::int16_t h : f.current)
    {
        EXPECT_EQ(h, 0);
    }
    EXPECT_EQ(f.shade[0], 128);
    EXPECT_EQ(Handed().size(), 1u);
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

// One inner cell from its left neighbour's height and its own previous height: the shifts round towards minus
// infinity (a division would give 1 in the third row and -1 in the first), then the clamp.
TEST_F(RippleFieldTest, TheStepShiftsArithmeticallyAndClamps)
{
    struct Row
    {
        std::int16_t left;
        std::int16_t previous;
        std::int16_t expected;
    };
    const Row rows[] = {
        {0, 1, 0},           // v = -1; -1 >> 8 = -1
        {-3, 0, -1},         // -3 >> 1 = -2; -2 >> 8 = -1
        {-3, -2, 0},         // -2 + 2 = 0
        {512, 0, 255},       // 256 - 1
        {8192, -8192, 8192}, // 4096 + 8192 = 12288, less 48: clamped
        {-8192, 8192, -8192},
    };
    for (const Row& row : rows)
    {
        Field f(5, 5);
        f.At(1, 2) = row.left;
        f.previous[2 * 5 + 2] = row.previous;
        RPL_Step(&f.field);
        EXPECT_EQ(f.At(2, 2), row.expected) << row.left << " " << row.previous;
    }
}

TEST_F(RippleFieldTest, AnImpulseSpreadsSymmetricallyWithinTheLimits)
{
    Field f(9, 9);
    f.At(4, 4) = 8192;
    bool reachedTwoCellsOut = false;
    for (int step = 0; step < 12; ++step)
    {
        RPL_Step(&f.field);
        reachedTwoCellsOut = reachedTwoCellsOut || f.At(2, 4) != 0;
        for (std::uint32_t y = 0; y < 9; ++y)
        {
            for (std::uint32_t x = 0; x < 9; ++x)
            {
                const std::int16_t h = f.At(x, y);
                ASSERT_EQ(h, f.At(8 - x, y)) << step << ": " << x << "," << y;
                ASSERT_EQ(h, f.At(x, 8 - y)) << step << ": " << x << "," << y;
                ASSERT_EQ(h, f.At(y, x)) << step << ": " << x << "," << y;
                ASSERT_LE(std::abs(h), RPL_MAX_HEIGHT);
            }
        }
    }
    EXPECT_TRUE(reachedTwoCellsOut);
    EXPECT_EQ(Handed().size(), 12u);
}

// Without a display context, or without a driver, the step still runs and hands nothing over.
TEST_F(RippleFieldTest, NoContextNoRequest)
{
    Field f(5, 5);
    f.At(2, 2) = 1000;
    m_display.Get()->driver.l_Request = nullptr;
    RPL_Step(&f.field);
    EXPECT_EQ(f.At(1, 2), 499);
    DISP_CurrentContext = nullptr;
    RPL_Step(&f.field);
    EXPECT_EQ(f.At(2, 2), -1); // (4 x 499) >> 1 = 998, less 1000: -2, less (-2 >> 8 = -1)
    EXPECT_TRUE(Handed().empty());
}

} // namespace ripplefield_test
