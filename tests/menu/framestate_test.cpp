/*
 * Checks the arithmetic under the menu's animation and drawing: how a blend record turns elapsed
 * time into a value between two frame states, how states move and what they default to, and how
 * the draw context nests positions, colours and mask levels. Each test builds its own objects and
 * needs no fixture. The blend tests share the Record helper; the context tests pair their pushes
 * with pops and check what each level restores.
 */
#include "menu/framestate.h"
#include "menu/layercontent.h"
#include "menu/menudrawcontext.h"
#include "menu/menuinterpolation.h"
#include "menu/menuvocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace framestate_test
{
// The record keeps the addresses of both states, so they must outlive it. Taking them by reference
// also keeps a TextFrameState whole, so its text fields can be blended.
MenuBlendRecord Record(int32_t curve, float elapsed, float duration, const FrameState& from, const FrameState& to)
{
    MenuBlendRecord record;
    record.curve = curve;
    record.elapsed = elapsed;
    record.duration = duration;
    record.from = &from;
    record.to = &to;
    return record;
}

TEST(MenuInterpolationTest, CurveSamplesAndBlends)
{
    const MenuInterpolation curves;
    FrameState a, b;
    EXPECT_FLOAT_EQ(curves.Interpolate(0.0f, 255.0f, Record(MENU_CURVE_LINEAR, 0.5f, 1.0f, a, b)), 127.5f);
    EXPECT_FLOAT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_SQUARE, 0.5f, 1.0f, a, b)), 0.25f);
    // Half of the duration is index 0.5 x 300 = 150, and this table holds (150 / 300) squared
    // there. The CIRCLEDECEL table below runs one step ahead: entry 0 stands for 1 / 300 and entry
    // 299 for 300 / 300, which gives exactly 1.
    EXPECT_FLOAT_EQ(curves.Sample(MENU_CURVE_SQUARE, 150), 0.25f);
    EXPECT_FLOAT_EQ(curves.Sample(MENU_CURVE_CIRCLEDECEL, 0),
                    static_cast<float>(1.0 - std::sqrt(1.0 - (1.0 / 300) * (1.0 / 300))));
    EXPECT_FLOAT_EQ(curves.Sample(MENU_CURVE_CIRCLEDECEL, 299), 1.0f);
    // The index stays in the table at and past the end, and a duration of 0 is the end of the pair.
    EXPECT_FLOAT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_ROOT, 1.0f, 1.0f, a, b)),
                    curves.Sample(MENU_CURVE_ROOT, 299));
    EXPECT_FLOAT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_SIN, 5.0f, 1.0f, a, b)),
                    curves.Sample(MENU_CURVE_SIN, 299));
    EXPECT_FLOAT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_SIN, -1.0f, 1.0f, a, b)), 0.0f);
    EXPECT_FLOAT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_LINEAR, 0.0f, 0.0f, a, b)), 1.0f);
    // A curve without a table gives the from value.
    // The sample index is the truncated single-precision product: 0.01 x 300 rounds to 3.0 first.
    EXPECT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_SQUARE, 0.01f, 1.0f, a, b)),
              curves.Sample(MENU_CURVE_SQUARE, 3));
    // Comparisons with NaN are false and its conversion to an integer is undefined, so it needs
    // handling of its own to end at the from value.
    EXPECT_EQ(curves.Interpolate(0.0f, 1.0f, Record(MENU_CURVE_SQUARE, NAN, 1.0f, a, b)), 0.0f);
    EXPECT_FLOAT_EQ(curves.Interpolate(3.0f, 9.0f, Record(-1, 0.5f, 1.0f, a, b)), 3.0f);
    EXPECT_FLOAT_EQ(curves.Interpolate(3.0f, 9.0f, Record(7, 0.5f, 1.0f, a, b)), 3.0f);
}

// The halfway point is chosen because odd differences then leave a fraction of one half, which
// tells rounding from truncation.
TEST(MenuInterpolationTest, ColourBlendsRoundTheBaseAndTruncateText)
{
    TextFrameState from, to, out;
    from.colour = 0xFFFFFFFFu;
    to.colour = 0x00FFFFFFu;
    from.textColour = 0x00000000u;
    to.textColour = 0x000000FFu;
    from.box = {0, 0, 0, 0};
    to.box = {0, 3, -3, 0};
    from.leading = 0;
    to.leading = 5;
    from.shadowOffsetX = 0;
    to.shadowOffsetX = -5;
    const MenuBlendRecord record = Record(MENU_CURVE_LINEAR, 0.5f, 1.0f, from, to);
    out.Interpolate(record);
    // Alpha 255 -> 0 at one half: 127.5 rounded up for the base colour, other bytes kept.
    EXPECT_EQ(out.colour, 0x80FFFFFFu);
    // The text colour truncates: 127.5 -> 127.
    EXPECT_EQ(out.textColour, 0x0000007Fu);
    // Integers truncate toward zero: 1.5 -> 1, -1.5 -> -1.
    EXPECT_EQ(out.box.right, 1);
    EXPECT_EQ(out.box.top, -1);
    EXPECT_EQ(out.leading, 2);
    EXPECT_EQ(out.shadowOffsetX, -2);
}

TEST(MenuFrameStateTest, PositionsAndOffsets)
{
    BoxFrameState box;
    // The box keeps its extents as it moves: right is 5 + 20 and bottom is 7 - 20.
    box.SetPosition({5, 7});
    EXPECT_EQ(box.box.left, 5);
    EXPECT_EQ(box.box.right, 25);
    EXPECT_EQ(box.box.top, 7);
    EXPECT_EQ(box.box.bottom, -13);
    FrameState by;
    by.x = 3;
    by.y = 4;
    box.Offset(by);
    EXPECT_EQ(box.box.left, 8);
    EXPECT_EQ(box.box.right, 28);
    EXPECT_EQ(box.box.top, 11);
    EXPECT_EQ(box.box.bottom, -9);
    EXPECT_EQ(box.GetPosition().x, 8);
    EXPECT_EQ(box.GetPosition().y, 11);

    // The anchor is half the width across and a quarter of the height back from the bottom: 10 +
    // 20 / 2 = 20 and 140 - 40 / 4 = 130.
    const MenuPoint anchor = MENU_BoxAnchor({10, 30, 100, 140});
    EXPECT_EQ(anchor.x, 20);
    EXPECT_EQ(anchor.y, 130);
    // Truncation toward zero on negative extents.
    const MenuPoint negative = MENU_BoxAnchor({0, -3, 0, -7});
    EXPECT_EQ(negative.x, -1);
    // -7 / 4 truncates to -1, so y is -7 + 1 = -6; rounding down would give -5.
    EXPECT_EQ(negative.y, -6);
}

TEST(MenuFrameStateTest, DefaultsOfTheFourClasses)
{
    FrameState plain;
    EXPECT_EQ(plain.colour, 0xFFFFFFFFu);
    TextFrameState text;
    EXPECT_EQ(text.box.right, 20);
    EXPECT_EQ(text.box.top, 20);
    EXPECT_FLOAT_EQ(text.height, 10.0f);
    EXPECT_EQ(text.leading, 10);
    ImageFrameState image;
    EXPECT_EQ(image.rotationCentreX, 5);
    EXPECT_FLOAT_EQ(image.tilingV, 1.0f);
    EXPECT_EQ(image.corners[3], 0xFFFFFFFFu);
}

// A push stores the product with the colour below it, so two alphas of 128 / 255, about 0.502,
// give about 0.252. A pop brings back the earlier product.
TEST(MenuDrawContextTest, NestedColoursMultiplyAndRestore)
{
    MenuDrawContext context;
    context.PushColour(0x80FFFFFFu);
    EXPECT_NEAR(context.TopColour()[3], 128.0f / 255.0f, 1e-6);
    context.PushColour(0x80FFFFFFu);
    EXPECT_NEAR(context.TopColour()[3], (128.0f / 255.0f) * (128.0f / 255.0f), 1e-6);
    EXPECT_FLOAT_EQ(context.TopColour()[0], 1.0f);
    context.PopColour();
    EXPECT_NEAR(context.TopColour()[3], 128.0f / 255.0f, 1e-6);
    context.PopColour();
    EXPECT_EQ(context.ColourDepth(), 0);
}

// The context holds ten levels but must still count the refused pushes. The pops for 12 and 11
// then leave 10 on top, and only the third pop uncovers 9.
TEST(MenuDrawContextTest, PushesPastTenAreRefusedAndTheirPopsDoNothing)
{
    MenuDrawContext context;
    for (int i = 1; i <= 12; ++i)
    {
        // This state ends with each pass while its x is read later, so the checks require the
        // context to keep its own copy.
        FrameState state;
        state.x = static_cast<int16_t>(i);
        context.PushPosition(state);
        context.PushColour(0xFFFFFFFFu);
        context.OpenMaskLevel();
    }
    EXPECT_EQ(context.TopPosition()->x, 10);
    for (int i = 12; i >= 1; --i)
    {
        EXPECT_EQ(context.TopPosition()->x, std::min(i, 10));
        context.CloseMaskLevel();
        context.PopColour();
        context.PopPosition();
    }
    EXPECT_EQ(context.PositionDepth(), 0);
    EXPECT_EQ(context.ColourDepth(), 0);
    EXPECT_EQ(context.MaskLevel(), 0);
    EXPECT_EQ(context.TopPosition(), nullptr);
    EXPECT_FLOAT_EQ(context.DepthStep(), 0.01f);
}

TEST(MenuDrawContextTest, MaskModes)
{
    MenuDrawContext context;
    context.SetMaskMode(MENU_MASK_USE);
    // Use is refused while no mask has been set.
    EXPECT_EQ(context.MaskMode(), MENU_MASK_NONE);
    context.SetMaskMode(MENU_MASK_SET);
    EXPECT_EQ(context.MaskMode(), MENU_MASK_SET);
    // Setting a mask moves the depth one step of 0.01 nearer and saves the 1.0 it came from.
    EXPECT_FLOAT_EQ(context.Depth(), 0.99f);
    EXPECT_FLOAT_EQ(context.SavedDepth(), 1.0f);
    context.SetMaskMode(MENU_MASK_USE);
    context.OpenMaskLevel();
    // Inside the level the step is a hundredth of the outer one and the depth is back at the saved
    // 1.0; closing the level returns both to their outer values.
    EXPECT_FLOAT_EQ(context.DepthStep(), 0.0001f);
    EXPECT_EQ(context.MaskMode(), MENU_MASK_USE);
    EXPECT_FLOAT_EQ(context.Depth(), 1.0f);
    context.CloseMaskLevel();
    EXPECT_FLOAT_EQ(context.DepthStep(), 0.01f);
    EXPECT_FLOAT_EQ(context.Depth(), 0.99f);
    context.BeginFrame();
    EXPECT_EQ(context.MaskMode(), MENU_MASK_NONE);
    EXPECT_FLOAT_EQ(context.Depth(), 1.0f);
}

} // namespace framestate_test
