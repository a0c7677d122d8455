// The caption display: a sequence's lines start at their own times, fade in, stay their duration and fade
// out; the code table; showing by message, hiding, and the state others ask.
#include "scripts/levels/caption_display.h"

#include "engine/ai/airun.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/textblocks.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace scripts;

namespace caption_display_test
{
// The bank of caption code 1: a line at 0 for 1 s, one at 1.5 s that fades out at once, then the end.
constexpr std::uint32_t kBankKey = 0x2f00a53d;
// A sixteenth of a second is exact in binary, so frames add up to times without rounding: two
// frames are 0.125 s, sixteen are 1 s.
constexpr float kStep = 1.0f / 16.0f;
char g_bytes[] = "(0,10)First\0(15,-1)Second\0(-1,0)";
std::uint32_t g_ids[3];
TXT_TextTable g_table{3, g_ids, 1};
TXT_StringData g_strings{sizeof g_bytes, g_bytes, 1};
TXT_Block g_block{0, 3, &g_table, &g_strings, 1};

class CaptionTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        std::uint32_t at = 0;
        for (std::uint32_t& id : g_ids)
        {
            // Each id is the byte offset of its string: 0, then 11 + 1 = 12, then 12 + 13 + 1 =
            // 26. g_table points at this array, so the offsets have to be in place before the
            // block is read.
            id = at;
            at += static_cast<std::uint32_t>(std::strlen(g_bytes + at)) + 1;
        }
        OpenScene({&Caption_Display::kModel}, {kBankKey});
        // Registers the block in memory under the file position of the same key the scene was
        // opened with.
        LOA_AddLoadedAddress(BIG_GetFilePos(kBankKey), &g_block, TXT_LoadDescriptor);
        caption = Actor(Caption_Display::kModel);
    }
    std::int32_t Int(const char* name) { return var<std::int32_t>(caption, name); }
    OBJ_GameObject* caption = nullptr;
};

TEST_F(CaptionTest, EachLineStartsAtItsTimeFadesInStaysItsDurationAndFadesOut)
{
    Frame(kStep);
    ASSERT_EQ(Int("mb_SetUp"), 1);
    Caption_Display::fn_Caption_Show(RefOf(caption), static_cast<std::int32_t>(kBankKey));
    std::int32_t state = 0;
    Caption_Display::fn_Caption_GetState(RefOf(caption), &state);
    EXPECT_EQ(state, 255);
    Frame(kStep);
    EXPECT_EQ(Int("mi_LinesStarted"), 1);
    EXPECT_EQ(Int("mi_Duration"), 10);
    EXPECT_EQ(Int("mi_NextLineTime"), 15);
    int fadeIn = 0;
    // The bound of 20 frames ends the loop even if the opacity does not reach 1; the count then
    // fails the check below.
    while (var<float>(caption, "mf_Opacity") < 1.0f && fadeIn < 20)
    {
        Frame(kStep);
        ++fadeIn;
    }
    EXPECT_EQ(fadeIn, 2) << "an eighth of a second at the fade's rate";
    // Start times and durations are in tenths of a second. Counted from the show call, these 12
    // frames end at frame 15, 0.94 s; the 6 after them end at 1.31 s, past the first line's second
    // but before the next line's start at 1.5 s.
    Frames(12, kStep);
    EXPECT_EQ(var<float>(caption, "mf_Opacity"), 1.0f) << "it stays its second";
    Frames(6, kStep);
    EXPECT_LT(var<float>(caption, "mf_Opacity"), 1.0f) << "then fades out";
    Frames(8, kStep);
    EXPECT_EQ(Int("mi_LinesStarted"), 2) << "the second line at 1.5 s";
    EXPECT_EQ(Int("mi_Duration"), -1);
    EXPECT_EQ(Int("mi_NextLineTime"), -1) << "the last line";
    Frames(16, kStep);
    EXPECT_EQ(Int("mb_Active"), 0) << "a line of duration -1 fades out at once, and the sequence ends";
    Caption_Display::fn_Caption_GetState(RefOf(caption), &state);
    EXPECT_EQ(state, 0);
}

TEST_F(CaptionTest, ACodeMessageShowsItsSequenceAndAHideEndsIt)
{
    Frame(kStep);
    AI_Msg_SendFull(caption, objects::kMsgHurt, nullptr, nullptr, {}, {}, 0, 0, 1, 0);
    Frames(2, kStep);
    EXPECT_EQ(Int("mb_Active"), 1);
    EXPECT_EQ(Int("mk_Bank"), static_cast<std::int32_t>(kBankKey));
    Caption_Display::fn_Caption_Hide(RefOf(caption));
    EXPECT_EQ(Int("mb_Active"), 0);
    // The hide has cleared mb_Active, so a 1 after this message could come just from code 7.
    AI_Msg_SendFull(caption, objects::kMsgHurt, nullptr, nullptr, {}, {}, 0, 0, 7, 0);
    Frames(2, kStep);
    EXPECT_EQ(Int("mb_Active"), 0) << "an unknown code shows nothing";
    Caption_Display::fn_Caption_Show(RefOf(caption), 0);
    EXPECT_EQ(Int("mb_Active"), 0);
}

TEST_F(CaptionTest, TheCodeTableGivesEachCodesTextKey)
{
    struct Case
    {
        std::int32_t code;
        std::uint32_t key;
    };
    for (const Case c :
         {Case{1, 0x2f00a53d}, Case{103, 0x2f008f17}, Case{7152, 0x2f00a589}, Case{71033, 0x2f00b77f},
          Case{9001, 0x2f00b854}, Case{9070, 0x2f00b899}, Case{9000, 0}, Case{9071, 0}, Case{0, 0}, Case{-1, 0}})
    {
        // Starts at -1 so that the 0 of an unknown code has to be written by the call. Codes 9001
        // and 9070 are the ends of a run: their keys lie 0x45 = 69 apart, as the codes do.
        std::int32_t key = -1;
        Caption_Display::fn_Caption_GetTextKey(RefOf(caption), &key, c.code);
        EXPECT_EQ(static_cast<std::uint32_t>(key), c.key) << c.code;
    }
}

} // namespace caption_display_test
