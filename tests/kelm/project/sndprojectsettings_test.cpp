/*
 * Checks the store of project settings, which takes 32-bit words by setting id and answers through
 * typed getters. Some settings are dropped while the store is not initialised and others are kept,
 * so the order of init, set and get decides the result.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <gtest/gtest.h>

#include <bit>

namespace sndprojectsettings_test
{
class SndProjectSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SND_fn_bInitProjectSettings();
        SND_ClearErrorReports();
    }
    void TearDown() override { SND_fn_vDesInitProjectSettings(); }
};

TEST_F(SndProjectSettingsTest, TheStreamTimeNeedsTheMaximumStreamCount)
{
    // The time is kept but hidden: it reads 0 while the maximum stream count is 0, and 65535
    // appears as soon as the count is set.
    SND_fn_vSetProjectSetting(SND_kSettingStreamTime, 65535);
    EXPECT_EQ(SND_fn_lGetStreamTime(), 0);
    EXPECT_EQ(SND_fn_lGetMaxStreamCount(), 0);
    SND_fn_vSetProjectSetting(SND_kSettingMaxStreams, 6);
    EXPECT_EQ(SND_fn_lGetStreamTime(), 65535);
    EXPECT_EQ(SND_fn_lGetMaxStreamCount(), 6);

    SND_fn_vDesInitProjectSettings();
    EXPECT_EQ(SND_fn_lGetMaxStreamCount(), 0);
    EXPECT_EQ(SND_fn_lGetStreamTime(), 0);
    // Set while the settings are not ready, the 9 is ignored.
    SND_fn_vSetProjectSetting(SND_kSettingMaxStreams, 9);
    EXPECT_EQ(SND_fn_lGetMaxStreamCount(), 0);
    SND_fn_bInitProjectSettings();
    EXPECT_EQ(SND_fn_lGetStreamTime(), 0);
}

TEST_F(SndProjectSettingsTest, TheObstructionRatioIsReportedUntilAProjectSetsIt)
{
    EXPECT_EQ(SND_fn_fGetObstructionLFRatio(), 0.0f);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 15);
    EXPECT_EQ(SND_ErrorReport(0).text, "Project is too old, cannot retrieve Obstruction factor");

    SND_ClearErrorReports();
    // Settings travel as raw 32-bit words, so the float goes in as its bit pattern, 0x3E800000 for
    // 0.25; a conversion by value would store 0.
    SND_fn_vSetProjectSetting(SND_kSettingObstructionRatio, std::bit_cast<std::uint32_t>(0.25f));
    EXPECT_EQ(SND_fn_fGetObstructionLFRatio(), 0.25f);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
}

TEST_F(SndProjectSettingsTest, DefaultPairsAndEventNamesAreStoredEvenWhenNotReady)
{
    SND_fn_vDesInitProjectSettings();
    for (std::int32_t pair = 1; pair <= 6; ++pair)
    {
        // Six times are followed by six words, 4 apart in the setting ids. Pair 3 has its time at
        // +8 and its word at +32.
        SND_fn_vSetProjectSetting(SND_kSettingDefaultsFirst + 4 * (pair - 1), 65536u * pair);
        SND_fn_vSetProjectSetting(SND_kSettingDefaultsFirst + 24 + 4 * (pair - 1), 10u + pair);
    }
    SND_fn_vSetProjectSetting(SND_kSettingEventNames, 1);
    for (std::int32_t pair = 1; pair <= 6; ++pair)
    {
        SCOPED_TRACE(pair);
        EXPECT_EQ(SND_GetProjectDefaultTime(pair), 65536 * pair);
        EXPECT_EQ(SND_GetProjectDefaultWord(pair), 10 + pair);
    }
    // Pairs count from 1 to 6; a number on either side answers 0.
    EXPECT_EQ(SND_GetProjectDefaultTime(0), 0);
    EXPECT_EQ(SND_GetProjectDefaultWord(7), 0);
    EXPECT_EQ(SND_fn_bGetEventNamesInBinary(), 1);
}

} // namespace sndprojectsettings_test
