// The event screens: the bank, the lines and their sizes, places and timed groups laid over the video as
// screen texts, the video of the event or of its title's length, the numbers that show nothing, and the
// texts drawn over the video at their times.
#include "engine/display/screentextdraw.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/screentexts.h"
#include "engine/world/shellhooks.h"
#include "engine/world/textblocks.h"
#include "platform/addr32.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"
#include "tests/support/video_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

using namespace scripts;

namespace global_eventscreen_test
{
// SetUp puts an archive item under this key so that BIG_GetFilePos has a position to give, then
// registers g_block as already loaded at that position. The item's single byte is not a text
// block; g_block takes its place.
constexpr std::uint32_t kFirstBank = 0xAC0093A6;
// By the twelve-lines-an-event rule event 21 starts at 21 x 12 + 1 = 253, so the table holds only
// its first three lines, while the twelve of event 20 (241 to 252) all fit.
constexpr std::uint32_t kLines = 256;
// Event 20's lines start at 20 x 12 + 1.
constexpr std::uint32_t kEvent20 = 241;
// In pixels this is -0.0033 x 640 = -2.1, cut to -2. That differs from the -1 by which Used()
// tells a free entry.
constexpr float kCentredX = -0.0033f;

// Static, so the texts lie in low memory: "" at 0, then the event's lines.
char g_bytes[] = "\0Found\0ABCDEFGHIJKL\0body";
// Byte offsets into g_bytes, one for each line number: "Found" is at 1, the twelve letters at 7
// and "body" at 20. Changing the length of a string there moves the ones behind it, and the
// offsets set in SetUp must follow.
std::uint32_t g_ids[kLines];
TXT_TextTable g_table{kLines, g_ids, 1};
TXT_StringData g_strings{sizeof g_bytes, g_bytes, 1};
TXT_Block g_block{0, kLines, &g_table, &g_strings, 1};
// The names carry their own index, so a recorded "v8" says directly that entry 8 of the event
// videos was chosen.
const char* const kVideoNames[13] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11", "v12"};

// The video's frame, at 30 frames a second, that the video-timed groups read.
int g_frame = 0;

// One call of the drawer. The text is copied, so the record doesn't depend on the entry's pointer
// after the draw.
struct Drawn
{
    std::string text;
    std::uint32_t colour;
    float size;
};
std::vector<Drawn> g_drawn;

// Stands in for the screen text drawer. Position and the last two arguments are ignored, and a
// null text is kept as "" because a std::string can't be built from a null pointer.
float Record(const char* text, float, float, std::uint32_t colour, float size, std::uint32_t, std::uint32_t)
{
    g_drawn.push_back({text ? text : "", colour, size});
    return 0.0f;
}

class EventScreenTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The ids are static and outlive a test, so they are cleared first. Each line not set
        // below then has id 0, the empty string at the start of g_bytes.
        std::memset(g_ids, 0, sizeof g_ids);
        g_ids[kEvent20] = 1;      // line 0
        g_ids[kEvent20 + 1] = 7;  // line 1, twelve letters
        g_ids[kEvent20 + 4] = 20; // line 4, the third body line
        m_archiveItems.emplace_back(kFirstBank, std::vector<std::uint8_t>{1});
        OpenScene({&Global::kModel}, {Global::kObjectKey});
        // This has to follow OpenScene and the archive item above, since the position is looked up
        // by the key. The block is static, so the registered address stays valid after SetUp
        // returns.
        LOA_AddLoadedAddress(BIG_GetFilePos(kFirstBank), &g_block, TXT_LoadDescriptor);
        global = QuietActor(Global::kModel);
        for (std::int32_t i = 0; i < 13; ++i)
        {
            SetAt(AI_InstanceOfObject(global), Global::mas_EventVideos, i, ADDR32_FromPtr(kVideoNames[i]));
        }
        // The screen texts are one shared set, not part of the fixture. They are emptied before
        // and after each test so that Used() and the entry indexes start from nothing.
        TXT_GetScreenTexts().Reset();
    }
    void TearDown() override
    {
        TXT_GetScreenTexts().Reset();
        ScriptTest::TearDown();
    }
    void Show(std::int32_t n) { Global::fn_ShowEventScreen(RefOf(global), n); }
    // An entry is free only when both coordinates are -1; one coordinate of -1 alone still counts
    // as used.
    static int Used()
    {
        int used = 0;
        for (const ScreenTextEntry& entry : TXT_GetScreenTexts().entries)
        {
            used += entry.x != -1 || entry.y != -1;
        }
        return used;
    }
    static const ScreenTextEntry& Entry(int i) { return TXT_GetScreenTexts().entries[i]; }
    // The size is a float kept as raw bits in an integer field, so it is reinterpreted and not
    // converted.
    static float Size(const ScreenTextEntry& e) { return std::bit_cast<float>(e.styleB); }
    // Turns the pixel row back into the script's upward coordinate. The row was cut to a whole
    // number, so the result can be off by up to 1/480: 0.313125 is stored as row 329 and comes
    // back as 0.314583.
    static float Y(const ScreenTextEntry& e) { return 1.0f - static_cast<float>(e.y) / 480.0f; }
    // The groups that time the entry, in the order they were made.
    static std::vector<const ScreenTextGroup*> GroupsOf(int entry)
    {
        std::vector<const ScreenTextGroup*> groups;
        for (int place = 0; place < TXT_MAX_GROUPS; ++place)
        {
            const ScreenTextGroup* g = TXT_ScreenTextGroupAt(place);
            // A place may be empty, hence the null check. A group lists the entries it times in
            // its slots, and one entry can be in several groups.
            if (g && std::find(std::begin(g->slots), std::end(g->slots), entry) != std::end(g->slots))
            {
                groups.push_back(g);
            }
        }
        return groups;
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
    // Events 6 to 8 take video n - 1 and events 512 to 516 take n - 504. Event 20 has a
    // twelve-letter title and gets v1, event 21 an empty one and gets v0. The last three numbers
    // belong to no range.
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
        // The cases share one set of texts, so 517, coming straight after 516, also shows that a
        // number without a screen still clears the screen before it.
        EXPECT_EQ(Used() == 0, c.videos.empty()) << "a number outside the ranges shows nothing";
    }
}

TEST_F(EventScreenTest, ALevelEventLaysItsLinesTitleBodyAndBankLine)
{
    const VideoRequests videos;
    Show(20);
    ASSERT_EQ(Used(), 5) << "line 0, the title and its shadow, one body line, the bank line";
    EXPECT_EQ(videos.marks(), std::vector<float>{4.5f}) << "the video stops at its end";
    const ScreenTextEntry& line0 = Entry(0);
    EXPECT_STREQ(line0.text, "Found");
    EXPECT_EQ(line0.fontSize, 23u);
    EXPECT_FLOAT_EQ(Size(line0), 23.0f);
    EXPECT_EQ(line0.x, static_cast<std::int32_t>(kCentredX * 640.0f));
    EXPECT_EQ(line0.y, static_cast<std::int32_t>((1.0f - (0.30833334f + 23.0f * 0.00020833334f)) * 480.0f));
    EXPECT_EQ(line0.colour, 0xFFFFFFu);

    // The shadow is made before the title and so has the lower entry index. The drawing test
    // relies on the same order, with the shadow as draw 1 and the title over it as draw 2.
    const ScreenTextEntry& shadow = Entry(1);
    const ScreenTextEntry& title = Entry(2);
    EXPECT_STREQ(title.text, "ABCDEFGHIJKL");
    EXPECT_EQ(title.fontSize, 43u) << "55 less the twelve letters";
    EXPECT_NEAR(Y(shadow) - Y(title), 0.004166667f, 2.0f / 480.0f) << "the shadow a little lower";
    EXPECT_EQ(GroupsOf(1).at(0)->startColour, 0) << "the shadow is black";
    EXPECT_EQ(GroupsOf(2).at(0)->startColour, 0xFFFFFF);

    const ScreenTextEntry& body = Entry(3);
    EXPECT_STREQ(body.text, "body");
    EXPECT_EQ(body.fontSize, 17u);
    // Three lines counted, two empty ones before it stepping down.
    EXPECT_NEAR(Y(body), 0.6625f - 1.5f * 0.039583333f + 2.0f * 0.039583333f + 17.0f * 0.00020833334f, 1.0f / 480.0f);

    const std::vector<const ScreenTextGroup*> bank = GroupsOf(4);
    EXPECT_STREQ(Entry(4).text, "") << "the bank's own first string";
    ASSERT_EQ(bank.size(), 3u) << "appear, slide, disappear";
    EXPECT_FLOAT_EQ(bank[0]->startTime, 3.9f);
    EXPECT_FLOAT_EQ(bank[0]->endTime, 4.4f);
    EXPECT_FLOAT_EQ(bank[0]->fade, 0.5f);
    EXPECT_EQ(bank[0]->videoTime, 1) << "timed by the video";
    EXPECT_EQ(bank[0]->repeat, 0);
    const ScreenTextGroup& slide = *bank[1];
    EXPECT_FLOAT_EQ(slide.delay, 4.2f) << "a negative start kept as a delay";
    EXPECT_FLOAT_EQ(slide.endTime, TXT_FOREVER);
    EXPECT_EQ(slide.repeat, 1) << "the slide swings";
    EXPECT_FLOAT_EQ(slide.startAlpha, 0.25f);
    // The line goes at 4.6, just after the 4.5 at which the video is marked to stop.
    EXPECT_FLOAT_EQ(bank[2]->startTime, 4.6f);
    EXPECT_FLOAT_EQ(bank[2]->endAlpha, 0.0f);
}

TEST_F(EventScreenTest, ADeathScreenHasOneEmphasisedLineAndNoBodyMeansNoBodyLine)
{
    const VideoRequests videos;
    Show(514);
    ASSERT_EQ(Used(), 1);
    const ScreenTextEntry& line = Entry(0);
    EXPECT_STREQ(line.text, "") << "index 4 of the death bank, which is not loaded";
    EXPECT_EQ(line.fontSize, 30u);
    const std::vector<const ScreenTextGroup*> groups = GroupsOf(0);
    ASSERT_EQ(groups.size(), 3u) << "appear, tint, disappear";
    EXPECT_FLOAT_EQ(groups[1]->startTime, 4.25f);
    EXPECT_EQ(groups[1]->endColour, 0x77);
    EXPECT_FLOAT_EQ(groups[2]->startTime, 4.75f);
    EXPECT_EQ(groups[2]->startColour, 0x77) << "it fades from the tint";
    // Checked before the next Show, because the same recorder would also collect the marks of
    // event 21.
    EXPECT_TRUE(videos.marks().empty()) << "no stop at the end";

    Show(21);
    EXPECT_EQ(Used(), 4) << "line 0, the title twice and the bank line: no body";
    // The three groups of the death line also timed entry 0. Had they stayed, five would be found
    // here and not two.
    EXPECT_EQ(GroupsOf(0).size(), 2u) << "the cleared screen's groups went with its texts";
    std::int32_t effect = 0;
    Global::fn_MakeTextEffect(RefOf(global), &effect, 4, 1.0f, 1);
    EXPECT_EQ(effect, -1) << "an unknown kind";
}

// What the video layer draws over the event's video frames: nothing at first, each line once its time
// has come and its fade-in run, the title over its black shadow at the title's size, then nothing again.
// Shown three times: each screen finds the places of the groups of the one before free.
TEST_F(EventScreenTest, TheLinesAreDrawnOverTheVideoAtTheirTimes)
{
    const ENG_ShellHooks saved = ENG_GetShellHooks();
    // Starts from a copy of the current hooks, so only the two video questions are replaced and
    // the rest keep working.
    ENG_ShellHooks hooks = saved;
    hooks.videoFrameNumber = [] { return g_frame; };
    hooks.videoFrameRate = [] { return 30.0f; };
    ENG_SetShellHooks(hooks);
    TXT_SetScreenTextDrawer(Record);
    struct Row
    {
        int frame;
        std::vector<std::string> shown;
    };
    // At 30 frames a second the rows lie at 0.5, 2, 3.5 and 7 seconds of the video.
    const Row rows[] = {
        {15, {}},
        {60, {"Found"}},
        {105, {"Found", "ABCDEFGHIJKL", "ABCDEFGHIJKL", "body"}},
        {210, {}},
    };
    for (int screen = 0; screen < 3; ++screen)
    {
        SCOPED_TRACE(screen);
        // The frame is set back before Show, or the second and third screens would begin at frame
        // 210 of the one before.
        g_frame = 0;
        Show(20);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.frame);
            g_frame = row.frame;
            g_drawn.clear();
            TXT_GetScreenTexts().Draw();
            std::vector<std::string> shown;
            for (const Drawn& d : g_drawn)
            {
                // The top byte of the colour is the opacity. Texts are handed to the drawer even
                // while fully transparent, so those and the empty ones are left out of what counts
                // as shown.
                if (d.colour >> 24 != 0 && !d.text.empty())
                {
                    shown.push_back(d.text);
                }
            }
            EXPECT_EQ(shown, row.shown);
            if (row.frame == 105)
            {
                // Five draws against four shown texts: the bank line is drawn too, but is filtered
                // out above. The size is asserted first because the checks below index the list.
                ASSERT_EQ(g_drawn.size(), 5u);
                EXPECT_EQ(g_drawn[1].colour, 0xFF000000u) << "the shadow, black and opaque";
                EXPECT_EQ(g_drawn[2].colour, 0xFFFFFFFFu);
                EXPECT_FLOAT_EQ(g_drawn[2].size, 43.0f);
                EXPECT_FLOAT_EQ(g_drawn[3].size, 17.0f);
            }
        }
    }
    TXT_SetScreenTextDrawer(nullptr);
    ENG_SetShellHooks(saved);
}

} // namespace global_eventscreen_test
