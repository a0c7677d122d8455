/*
 * Checks how the values a collision zone carries for render options 21, 22, 25, 26 and 27 are
 * blended into the current ones. A test writes starting parameters and the on bit with Set, runs a
 * blend call at some weight, then reads the parameters and the on state back. That state is
 * global, so a blend starts from whatever the previous step left unless Set runs again. For an
 * option that is on, weight 0 keeps the current values and weight 1 takes the zone's; one that is
 * off does not start from its stored parameters.
 */
#include "engine/collision/zoneoptions.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/renderoptions.h"
#include "tests/support/stored_post_effects.h"

#include <gtest/gtest.h>

#include <vector>

namespace zoneoptions_test
{
class ZoneOptions : public ::testing::Test
{
private:
    // GoogleTest builds a new fixture for each test, so this member is constructed before the test
    // body and destroyed after it.
    StoredPostEffects effects_;
};

std::vector<float> Parameters(int id, int count)
{
    std::vector<float> values;
    for (int n = 0; n < count; ++n)
    {
        values.push_back(DISP_GetRenderOptionParam(id, n));
    }
    return values;
}

// Option 21 is not switched through the option set: its bit is set here directly.
void Set(int id, bool on, const std::vector<float>& values)
{
    std::uint32_t& bits = g_PCPostProcessManager.optionBits;
    // The shift binds tighter than the or, so id 21 gives the bit 0x200000; id has to stay below
    // 32.
    bits = on ? bits | 1u << id : bits & ~(1u << id);
    // Parameters past the end of the list keep their old values, so an empty list changes the on
    // bit alone.
    for (std::size_t n = 0; n < values.size(); ++n)
    {
        DISP_SetRenderOptionParam(id, static_cast<int>(n), values[n]);
    }
}

TEST_F(ZoneOptions, Option21)
{
    // At weight 1 mode 0x5 shows up as parameters 0 and 6 at 1 and parameter 1 at 0.
    const COL_ZoneOption21 zone{0x5, {30, 40, 50, 60, 70}}; // parameters 3, 5, 4, 2, 7
    struct Case
    {
        bool on;
        std::vector<float> before;
        float w;
        std::vector<float> after;
        bool onAfter;
    };
    // At 0.51 parameter 2 lies about 51% of the way from 10.4 to the zone's 60, near 35.7, and is
    // stored as 36.
    const std::vector<float> current{0, 1, 10.4f, 20, 30, 40, 1, 50};
    const Case cases[] = {
        {true, current, 0.0f, {0, 1, 10, 20, 30, 40, 1, 50}, true},             // bytes rounded, bits kept
        {true, current, 1.0f, {1, 0, 60, 30, 50, 40, 1, 70}, true},             // the zone's values
        {true, current, 0.5f, {0, 1, 35, 25, 40, 40, 1, 60}, true},             // at 0.5 the bits stay
        {true, current, 0.51f, {1, 0, 36, 25, 40, 40, 1, 60}, true},            // above it the zone's
        {false, current, 0.0f, {1, 0, 60, 30, 50, 0, 1, 70}, false},            // off: from the zone, 5 from 0
        {true, {0, 0, 0, 0, 0, 0, 0, 0}, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}, true}, // the set never switches 21
    };
    for (const Case& c : cases)
    {
        Set(21, c.on, c.before);
        COL_BlendZoneOption21(&zone, c.w);
        EXPECT_EQ(Parameters(21, 8), c.after) << c.w << " " << c.on;
        EXPECT_EQ(DISP_IsRenderOptionOn(21), c.onAfter);
    }
    // The target's own mode bit survives the copy, 0x8 | 0x5 = 0xD, but its words do not: word 1
    // becomes 0, neither the zone's 40 nor the old 2.
    COL_ZoneOption21 copy{0x8, {1, 2, 3, 4, 5}};
    COL_CopyZoneOption21(&zone, &copy);
    EXPECT_EQ(copy.mode, 0xDu);
    EXPECT_EQ(copy.words[0], 30u);
    EXPECT_EQ(copy.words[1], 0u);
    EXPECT_EQ(copy.words[4], 70u);
}

TEST_F(ZoneOptions, Options22And25)
{
    // Option 22 truncates where option 21 rounds: 100.7 comes back as 100, not 101.
    Set(22, true, {100.7f});
    COL_BlendZoneOption22(200, 0.0f);
    EXPECT_EQ(DISP_GetRenderOptionParam(22, 0), 100.0f);
    COL_BlendZoneOption22(200, 1.0f);
    EXPECT_EQ(DISP_GetRenderOptionParam(22, 0), 200.0f);
    EXPECT_TRUE(DISP_IsRenderOptionOn(22));
    // While the option is off the stored 50 takes no part; mixed in at 0.5 it would leave 25.
    Set(22, false, {50});
    COL_BlendZoneOption22(0, 0.5f);
    EXPECT_EQ(DISP_GetRenderOptionParam(22, 0), 0.0f);
    EXPECT_FALSE(DISP_IsRenderOptionOn(22));

    const std::uint8_t white[3] = {255, 255, 255}, red[3] = {255, 0, 0};
    // An off option 25 starts from white, not from 1, 2, 3: mixing 1 with 255 at 0.7 would give
    // about 179. An all-white result leaves it off.
    Set(25, false, {1, 2, 3});
    COL_BlendZoneOption25(white, 0.7f);
    EXPECT_EQ(Parameters(25, 3), (std::vector<float>{255, 255, 255}));
    EXPECT_FALSE(DISP_IsRenderOptionOn(25));
    // Halfway from white to red the two lower channels are 127.5, rounded to 128.
    COL_BlendZoneOption25(red, 0.5f);
    EXPECT_EQ(Parameters(25, 3), (std::vector<float>{255, 128, 128}));
    EXPECT_TRUE(DISP_IsRenderOptionOn(25));
    COL_BlendZoneOption25(red, 0.0f);
    EXPECT_EQ(Parameters(25, 3), (std::vector<float>{255, 128, 128}));
    EXPECT_TRUE(DISP_IsRenderOptionOn(25));
}

TEST_F(ZoneOptions, Options26And27)
{
    const std::uint8_t tint[4] = {10, 0, 0, 64};
    // Starting from off, the colour bytes are taken whole and only the fourth value is weighted:
    // 64 * 0.5 = 32, stored over 128.
    Set(26, false, {});
    COL_BlendZoneOption26(tint, 0.5f);
    EXPECT_EQ(Parameters(26, 4), (std::vector<float>{10, 0, 0, 32.0f / 128.0f}));
    EXPECT_TRUE(DISP_IsRenderOptionOn(26));
    COL_BlendZoneOption26(tint, 1.0f);
    EXPECT_EQ(Parameters(26, 4), (std::vector<float>{10, 0, 0, 0.5f}));
    const std::uint8_t black[4] = {0, 0, 0, 64};
    COL_BlendZoneOption26(black, 1.0f);
    EXPECT_FALSE(DISP_IsRenderOptionOn(26)); // no colour byte left

    const COL_ZoneOption27 curve{2.0f, 10, 20, 0.5f, 30, 40};
    // The old 9s are ignored. Only parameter 0 is scaled by the weight, 2 * 0.25 = 0.5; the others
    // arrive at full value.
    Set(27, false, {9, 9, 9, 9, 9, 9});
    COL_BlendZoneOption27(&curve, 0.25f);
    EXPECT_EQ(Parameters(27, 6), (std::vector<float>{0.5f, 10, 20, 0.5f, 30, 40}));
    EXPECT_TRUE(DISP_IsRenderOptionOn(27));
    // At weight 0 parameters 0 and 3 keep their fractions while the others are cut towards zero,
    // 3.9 to 3 and -0.5 to 0.
    Set(27, true, {1.5f, 3.9f, 4, 0.25f, 5, -0.5f});
    COL_BlendZoneOption27(&curve, 0.0f);
    EXPECT_EQ(Parameters(27, 6), (std::vector<float>{1.5f, 3, 4, 0.25f, 5, 0}));
    EXPECT_FALSE(DISP_IsRenderOptionOn(27)); // parameter 5 truncated to 0
}

TEST_F(ZoneOptions, LockedOptionsAreNeverTouched)
{
    MDF_LockRenderOptionBlend(-1, 1);
    const COL_ZoneOption21 zone21{0x7, {1, 2, 3, 4, 5}};
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    const COL_ZoneOption27 zone27{1, 2, 3, 4, 5, 6};
    for (const int id : {21, 22, 25, 26, 27})
    {
        // Eight values are written for each id so that the eight read back below are known; no
        // zone value used here is 7, so a blend that got through would show.
        Set(id, true, {7, 7, 7, 7, 7, 7, 7, 7});
    }
    COL_BlendZoneOption21(&zone21, 1.0f);
    COL_BlendZoneOption22(9, 1.0f);
    COL_BlendZoneOption25(bytes, 1.0f);
    COL_BlendZoneOption26(bytes, 1.0f);
    COL_BlendZoneOption27(&zone27, 1.0f);
    for (const int id : {21, 22, 25, 26, 27})
    {
        EXPECT_EQ(Parameters(id, 8), std::vector<float>(8, 7)) << id;
        EXPECT_TRUE(DISP_IsRenderOptionOn(id));
    }
    // EXPECT checks do not leave the test body, so the lock is released even after a failed
    // comparison.
    MDF_LockRenderOptionBlend(-1, 0);
}

} // namespace zoneoptions_test
