// The demo's screen effects in the running game (fixed 1/60 s frames): the FX Director's timeline opens on a
// black fade, then a window mask with its corner marks, then an iris, headless through the draw journal.
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr unsigned kLastFrame = 530;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The default window.
constexpr float kWidth = 800.0f, kHeight = 600.0f;

// The game time a frame's effects see: the first frame runs at 0.
double TimeOf(unsigned frame)
{
    return (frame - 1) * kFrameSeconds;
}

// The fade: a pre-transformed black rectangle over the whole window, all vertices one colour.
bool IsFade(const JournalDraw& draw)
{
    if (draw.primitive != "TRIANGLELIST" || draw.texture != "none" || draw.vertexCount != 6 ||
        draw.vertices.size() != 6)
    {
        return false;
    }
    for (const JournalVertex& v : draw.vertices)
    {
        const bool corner = (v.x == -0.5f || v.x == kWidth - 0.5f) && (v.y == -0.5f || v.y == kHeight - 0.5f);
        if (!corner || v.colour != draw.vertices[0].colour || (v.colour & 0x00FFFFFFu) != 0)
        {
            return false;
        }
    }
    return true;
}

// An untextured list through the shared geometry (no pre-transformed vertices) of n triangles.
bool IsSharedTriangles(const JournalDraw& draw, unsigned triangles)
{
    return draw.primitive == "TRIANGLELIST" && draw.texture == "none" && draw.vertices.empty() &&
           draw.vertexCount == 3 * triangles;
}

struct FrameEffects
{
    std::vector<unsigned> fadeAlphas;
    int masks = 0; // 8 triangles followed by the 16 of the corner marks
    int sixteens = 0;
};

FrameEffects EffectsOf(const std::vector<JournalDraw>& draws)
{
    FrameEffects found;
    for (std::size_t i = 0; i < draws.size(); ++i)
    {
        if (IsFade(draws[i]))
        {
            found.fadeAlphas.push_back(draws[i].vertices[0].colour >> 24);
        }
        found.masks += IsSharedTriangles(draws[i], 8) && i + 1 < draws.size() && IsSharedTriangles(draws[i + 1], 16);
        found.sixteens += IsSharedTriangles(draws[i], 16);
    }
    return found;
}

// Black with fade-in 0, hold 0.5 s and fade-out 1 s.
double FadeAlpha(double t)
{
    return t <= 0.5 ? 255.0 : (1.0 - (t - 0.5)) * 255.0;
}

// Whether t lies inside [from, to] by more than a frame's slack (the sums of 1/60 s drift a little).
enum class When
{
    Inside,
    Outside,
    Edge,
};
When During(double t, double from, double to)
{
    constexpr double kSlack = 0.5 / 60.0;
    if (t > from + kSlack && t < to - kSlack)
    {
        return When::Inside;
    }
    return t < from - kSlack || t > to + kSlack ? When::Outside : When::Edge;
}
} // namespace

TEST(ScreenEffectsRoad, TheFadeTheMaskAndTheIrisDrawInTheirFrames)
{
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLastFrame);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLastFrame);
    // The timeline counts from the frame the start world is first drawn: frame 1 here.
    for (unsigned frame = 1; frame <= kLastFrame; ++frame)
    {
        SCOPED_TRACE(frame);
        const double t = TimeOf(frame);
        const FrameEffects found = EffectsOf(DrawsOfFrame(draws, frame));
        switch (During(t, 0.0, 1.5))
        {
        case When::Inside:
            ASSERT_EQ(found.fadeAlphas.size(), 1u);
            EXPECT_NEAR(found.fadeAlphas[0], FadeAlpha(t), 1.0);
            break;
        case When::Outside:
            EXPECT_TRUE(found.fadeAlphas.empty());
            break;
        case When::Edge:
            break;
        }
        // The mask opens in the timeline's frame 90 (1.5 s) and has closed 0.5 s after its frame 360 (6 s);
        // the iris runs from its frame 420 (7 s) for 1.5 s.
        const When mask = During(t, TimeOf(90), TimeOf(360) + 0.5);
        const When iris = During(t, TimeOf(420), TimeOf(420) + 1.5);
        if (mask != When::Edge && iris != When::Edge)
        {
            EXPECT_EQ(found.masks, mask == When::Inside ? 1 : 0);
            EXPECT_EQ(found.sixteens, (mask == When::Inside ? 1 : 0) + (iris == When::Inside ? 1 : 0));
        }
    }
}
