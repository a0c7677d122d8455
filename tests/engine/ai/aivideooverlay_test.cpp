// The next video's text overlays and their timed effects: their records, the two tables' refusals, the
// delay and the year-long end, and the attachment rules.
#include "engine/ai/natives/aivideooverlay.h"

#include <gtest/gtest.h>

namespace aivideooverlay_test
{
// The overlay and effect tables outlive a test, so both ends clear them. Each test can then rely
// on ids that count up from 0.
class VideoOverlayTest : public testing::Test
{
protected:
    void SetUp() override { AI_Video_ClearOverlays(); }
    void TearDown() override { AI_Video_ClearOverlays(); }
};

TEST_F(VideoOverlayTest, AnOverlayKeepsItsTextPlaceAndEffects)
{
    // The fourth argument, 1, asks for centring: the given x of 0.5 is dropped and -0.0033 is
    // stored instead, while y stays 0.25. The next overlay passes 0 there and keeps its 0.5.
    const std::int32_t id = AI_Video_AddOverlay({0x11, 3}, 0xFFFFFF, 20.0f, 1, 0.5f, 0.25f);
    ASSERT_EQ(id, 0);
    const AI_VideoOverlay* o = AI_Video_GetOverlay(id);
    EXPECT_EQ(o->text.index, 3u);
    EXPECT_FLOAT_EQ(o->x, -0.0033f) << "centred";
    EXPECT_FLOAT_EQ(o->y, 0.25f);
    EXPECT_FLOAT_EQ(o->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(AI_Video_GetOverlay(AI_Video_AddOverlay({0x11, 4}, 0, 1.0f, 0, 0.5f, 0.0f))->x, 0.5f);

    const std::int32_t fade = AI_Video_MakeOverlayEffect(0.5f, 1, 2, 0.0f, 1.0f, 0, 2.0f, 2.5f);
    // Start -3 is stored as start 0 with a delay of 3. End -1 becomes 31536000, which is 365 days
    // of 86400 seconds.
    const std::int32_t slide = AI_Video_MakeOverlayEffect(0.6f, 1, 1, 0.25f, 1.0f, 1, -3.0f, -1.0f);
    EXPECT_FLOAT_EQ(AI_Video_GetOverlayEffect(fade)->start, 2.0f);
    EXPECT_FLOAT_EQ(AI_Video_GetOverlayEffect(fade)->delay, 0.0f);
    EXPECT_FLOAT_EQ(AI_Video_GetOverlayEffect(slide)->delay, 3.0f) << "a negative start is a delay";
    EXPECT_FLOAT_EQ(AI_Video_GetOverlayEffect(slide)->start, 0.0f);
    EXPECT_FLOAT_EQ(AI_Video_GetOverlayEffect(slide)->end, 31536000.0f);

    // Six attachments alternate between the two effects. The first four fill the overlay and the
    // last two are dropped.
    for (int i = 0; i < 6; ++i)
    {
        AI_Video_AttachOverlayEffect(id, i % 2 ? slide : fade);
    }
    EXPECT_EQ(AI_Video_GetOverlay(id)->effectCount, AI_kEffectsPerOverlay) << "at most four";
    // Overlays 7 and -1 do not exist. Overlay 1 does, added above without effects, so the two
    // calls on it test only the bad effect ids.
    AI_Video_AttachOverlayEffect(7, fade);
    AI_Video_AttachOverlayEffect(-1, fade);
    AI_Video_AttachOverlayEffect(1, -1);
    AI_Video_AttachOverlayEffect(1, 99);
    EXPECT_EQ(AI_Video_GetOverlay(1)->effectCount, 0) << "an unknown overlay or effect attaches nothing";
    EXPECT_EQ(AI_Video_GetOverlay(7), nullptr);

    AI_Video_ClearOverlays();
    EXPECT_EQ(AI_Video_OverlayCount(), 0);
    EXPECT_EQ(AI_Video_GetOverlayEffect(fade), nullptr);
}

TEST_F(VideoOverlayTest, FullTablesRefuseAndTheModeFollowsTheValue)
{
    for (int i = 0; i < AI_kVideoOverlays; ++i)
    {
        ASSERT_EQ(AI_Video_AddOverlay({0x11, 0}, 0, 1.0f, 1, 0.0f, 0.0f), i);
    }
    EXPECT_EQ(AI_Video_AddOverlay({0x11, 0}, 0, 1.0f, 1, 0.0f, 0.0f), -1);
    for (int i = 0; i < AI_kVideoOverlayEffects; ++i)
    {
        ASSERT_EQ(AI_Video_MakeOverlayEffect(1.0f, 0, 0, 0.0f, 0.0f, 0, 0.0f, 1.0f), i);
    }
    EXPECT_EQ(AI_Video_MakeOverlayEffect(1.0f, 0, 0, 0.0f, 0.0f, 0, 0.0f, 1.0f), -1);

    struct Case
    {
        float value;
        bool on;
    };
    // Only values above zero switch the mode on. The 0.001 case would fail if the value were cut
    // to a whole number first.
    for (const Case& c : {Case{4.5f, true}, Case{0.0f, false}, Case{0.001f, true}, Case{-2.0f, false}})
    {
        AI_Video_SetOverlayMode(c.value);
        EXPECT_EQ(AI_Video_IsOverlayModeOn(), c.on) << c.value;
    }
}

} // namespace aivideooverlay_test
