// The event screens: the bank, the lines and their sizes, places and timed effects laid over the video,
// the video of the event or of its title's length, and the numbers that show nothing.
#include "engine/ai/natives/aivideooverlay.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/textblocks.h"
#include "platform/addr32.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"
#include "tests/support/video_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace scripts;

namespace global_eventscreen_test
{
constexpr std::uint32_t kFirstBank = 0xAC0093A6;
constexpr std::uint32_t kDeathBank = 0x0B00411F;
constexpr std::uint32_t kLines = 256;
// Event 20's lines start at 20 x 12 + 1.
constexpr std::uint32_t kEvent20 = 241;

// Static, so the texts lie in low memory: "" at 0, then the event's lines.
char g_bytes[] = "\0Found\0ABCDEFGHIJKL\0body";
std::uint32_t g_ids[kLines];
TXT_TextTable g_table{kLines, g_ids, 1};
TXT_StringData g_strings{sizeof g_bytes, g_bytes, 1};
TXT_Block g_block{0, kLines, &g_table, &g_strings, 1};
const char* const kVideoNames[13] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11", "v12"};

class EventScreenTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        std::memset(g_ids, 0, sizeof g_ids);
        g_ids[kEvent20] = 1;      // line 0
        g_ids[kEvent20 + 1] = 7;  // line 1, twelve letters
        g_ids[kEvent20 + 4] = 20; // line 4, the third body line
        m_archiveItems.emplace_back(kFirstBank, std::vector<std::uint8_t>{1});
        OpenScene({&Global::kModel}, {Global::kObjectKey});
        LOA_AddLoadedAddress(BIG_GetFilePos(kFirstBank), &g_block, TXT_LoadDescriptor);
        global = QuietActor(Global::kModel);
        for (std::int32_t i = 0; i < 13; ++i)
        {
            SetAt(AI_InstanceOfObject(global), Global::mas_EventVideos, i, ADDR32_FromPtr(kVideoNames[i]));
        }
        AI_Video_ClearOverlays();
        AI_Video_SetOverlayMode(0.0f);
    }
    void Show(std::int32_t n) { Global::fn_ShowEventScreen(RefOf(global), n); }
    static const AI_VideoOverlayEffect& EffectOf(const AI_VideoOverlay& o, int k)
    {
        return *AI_Video_GetOverlayEffect(o.effects[k]);
    }

    OBJ_GameObject* global = nullptr;
};

TEST_F(EventScreenTest, TheVideoIsTheEventsOrChosenByTheTitlesLength)
{
    struct Case
    {
        std::int32_t n;
        std::vector<std::string> videos;
    };
    const Case cases[] = {
        {6, {"v5"}},   {7, {"v6"}},    {8, {"v7"}}, {20, {"v1"}}, {21, {"v0"}}, {300, {"v0"}},
        {512, {"v8"}}, {516, {"v12"}}, {517, {}},   {-1, {}},     {100000, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        const VideoRequests videos;
        Show(c.n);
        EXPECT_EQ(videos.names(), c.videos);
        EXPECT_EQ(AI_Video_OverlayCount() == 0, c.videos.empty()) << "a number outside the ranges shows nothing";
    }
}

TEST_F(EventScreenTest, ALevelEventLaysItsLinesTitleBodyAndBankLine)
{
    Show(20);
    ASSERT_EQ(AI_Video_OverlayCount(), 5) << "line 0, the title and its shadow, one body line, the bank line";
    EXPECT_TRUE(AI_Video_IsOverlayModeOn());
    const AI_VideoOverlay& line0 = *AI_Video_GetOverlay(0);
    EXPECT_EQ(line0.text.key, kFirstBank);
    EXPECT_EQ(line0.text.index, kEvent20);
    EXPECT_FLOAT_EQ(line0.size, 23.0f);
    EXPECT_FLOAT_EQ(line0.x, -0.0033f);
    EXPECT_FLOAT_EQ(line0.y, 0.30833334f + 23.0f * 0.00020833334f);
    EXPECT_EQ(line0.colour, 0xFFFFFFu);

    const AI_VideoOverlay& shadow = *AI_Video_GetOverlay(1);
    const AI_VideoOverlay& title = *AI_Video_GetOverlay(2);
    EXPECT_FLOAT_EQ(title.size, 43.0f) << "55 less the twelve letters";
    EXPECT_NEAR(shadow.y - title.y, 0.004166667f, 1e-6f) << "the shadow a little lower";
    EXPECT_EQ(EffectOf(shadow, 0).colourFrom, 0u) << "the shadow is black";
    EXPECT_EQ(EffectOf(title, 0).colourFrom, 0xFFFFFFu);

    const AI_VideoOverlay& body = *AI_Video_GetOverlay(3);
    EXPECT_EQ(body.text.index, kEvent20 + 4);
    // Three lines counted, two empty ones before it stepping down.
    EXPECT_NEAR(body.y, 0.6625f - 1.5f * 0.039583333f + 2.0f * 0.039583333f + 17.0f * 0.00020833334f, 1e-6f);

    const AI_VideoOverlay& bank = *AI_Video_GetOverlay(4);
    EXPECT_EQ(bank.text.index, 0u) << "the bank's own first string";
    ASSERT_EQ(bank.effectCount, 3) << "appear, slide, disappear";
    EXPECT_FLOAT_EQ(EffectOf(bank, 0).start, 3.9f);
    EXPECT_FLOAT_EQ(EffectOf(bank, 0).end, 4.4f);
    const AI_VideoOverlayEffect& slide = EffectOf(bank, 1);
    EXPECT_FLOAT_EQ(slide.delay, 4.2f) << "a negative start kept as a delay";
    EXPECT_FLOAT_EQ(slide.end, AI_kOverlayEffectForever);
    EXPECT_EQ(slide.mode, 1);
    EXPECT_FLOAT_EQ(EffectOf(bank, 2).start, 4.6f);
}

TEST_F(EventScreenTest, ADeathScreenHasOneEmphasisedLineAndNoBodyMeansNoBodyLine)
{
    Show(514);
    ASSERT_EQ(AI_Video_OverlayCount(), 1);
    const AI_VideoOverlay& line = *AI_Video_GetOverlay(0);
    EXPECT_EQ(line.text.key, kDeathBank);
    EXPECT_EQ(line.text.index, 4u);
    EXPECT_FLOAT_EQ(line.size, 30.0f);
    ASSERT_EQ(line.effectCount, 3) << "appear, tint, disappear";
    EXPECT_FLOAT_EQ(EffectOf(line, 1).start, 4.25f);
    EXPECT_EQ(EffectOf(line, 1).colourTo, 0x77u);
    EXPECT_FLOAT_EQ(EffectOf(line, 2).start, 4.75f);
    EXPECT_EQ(EffectOf(line, 2).colourFrom, 0x77u) << "it fades from the tint";
    EXPECT_FALSE(AI_Video_IsOverlayModeOn());

    Show(21);
    EXPECT_EQ(AI_Video_OverlayCount(), 4) << "line 0, the title twice and the bank line: no body";
    std::int32_t effect = 0;
    Global::fn_MakeTextEffect(RefOf(global), &effect, 4, 1.0f, 1);
    EXPECT_EQ(effect, -1) << "an unknown kind";
}

} // namespace global_eventscreen_test
