// The demo's screen effects in the running game (fixed 1/60 s frames): the FX Director's timeline opens on a
// black fade, beside the player's start-up fading out of black, then a window mask with its corner marks,
// then an iris, headless through the draw journal.
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace screen_effects_road_test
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

// A black fade with fade-in 0, held for the hold and faded out over the fade-out, from t = 0.
struct BlackFade
{
    double hold, fadeOut;
    double End() const { return hold + fadeOut; }
    double Alpha(double t) const { return t <= hold ? 255.0 : (1.0 - (t - hold) / fadeOut) * 255.0; }
};
// The FX Director's timeline opens on one; the player's start-up fades out of black beside it.
constexpr BlackFade kDirectorFade{0.5, 1.0};
constexpr BlackFade kStartUpFade{2.0, 2.0};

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
        // The fades drawn are those running at t; at a fade's last frames it may or may not draw.
        std::vector<double> expected;
        bool edge = false;
        for (const BlackFade& fade : {kDirectorFade, kStartUpFade})
        {
            const When when = During(t, 0.0, fade.End());
            edge = edge || when == When::Edge;
            if (when == When::Inside)
            {
                expected.push_back(fade.Alpha(t));
            }
        }
        if (!edge)
        {
            ASSERT_EQ(found.fadeAlphas.size(), expected.size());
            std::vector<unsigned> alphas = found.fadeAlphas;
            std::sort(alphas.begin(), alphas.end());
            std::sort(expected.begin(), expected.end());
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                EXPECT_NEAR(alphas[i], expected[i], 1.0);
            }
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

// Two seconds of the post-processing chain.
constexpr unsigned kChainLastFrame = 120;

// A pass of the chain: a quad from the window's corner over a target of the size, reading a texture of
// the size, in a colour.
struct ChainPass
{
    std::string target;
    std::string source;
    std::uint32_t colour = 0;
    bool operator==(const ChainPass&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChainPass& pass)
{
    char colour[16];
    std::snprintf(colour, sizeof colour, "%08x", unsigned(pass.colour));
    return out << pass.target << " from " << pass.source << " in " << colour;
}

// The draw as a pass: a textured, pre-transformed quad with one colour from the window's corner (corners
// half a pixel up and left); nothing otherwise.
std::optional<ChainPass> PassOf(const JournalDraw& draw)
{
    if (draw.primitive != "TRIANGLELIST" || draw.vertexCount != 6 || draw.vertices.size() != 6 ||
        draw.texture == "none" || draw.vertices[0].x != -0.5f || draw.vertices[0].y != -0.5f)
    {
        return std::nullopt;
    }
    float right = -0.5f, bottom = -0.5f;
    for (const JournalVertex& v : draw.vertices)
    {
        right = std::max(right, v.x);
        bottom = std::max(bottom, v.y);
    }
    for (const JournalVertex& v : draw.vertices)
    {
        if ((v.x != -0.5f && v.x != right) || (v.y != -0.5f && v.y != bottom) || v.colour != draw.vertices[0].colour)
        {
            return std::nullopt;
        }
    }
    const auto [width, height] = JournalTextureSize(draw.texture);
    const auto size = [](float a, float b)
    { return std::to_string(int(a + 0.5f)) + "x" + std::to_string(int(b + 0.5f)); };
    return ChainPass{size(right, bottom), std::to_string(width) + "x" + std::to_string(height),
                     draw.vertices[0].colour};
}

// The frame's passes, without the blurs' passes (drawn in colour 0, their taps in the shader constants).
std::vector<ChainPass> PassesOf(const std::vector<JournalDraw>& draws)
{
    std::vector<ChainPass> passes;
    for (const JournalDraw& draw : draws)
    {
        if (const std::optional<ChainPass> pass = PassOf(draw); pass && pass->colour != 0)
        {
            passes.push_back(*pass);
        }
    }
    return passes;
}

// How many times the run of passes stands in the frame's passes, one after the other.
int Occurrences(const std::vector<ChainPass>& run, const std::vector<ChainPass>& passes)
{
    int found = 0;
    for (auto at = passes.begin(); (at = std::search(at, passes.end(), run.begin(), run.end())) != passes.end(); ++at)
    {
        ++found;
    }
    return found;
}

// The renderer's option set is made with the brightness (at 0.5, which draws nothing), the colour diffusion
// (which no switch turns off) and the soft glow on. The demo's camera stands in the tint zone, whose blend
// switches the channel levels on from the second frame and, as the zone carries no glow of its own, the
// glow off. So the chain runs once every frame over the scene: the diffusion halves the scene down to 8 x 8
// and adds its levels back over the window, then the glow (first frame) or the channel levels (later
// frames) pass over the window.
TEST(ScreenEffectsRoad, ThePostProcessingChainRunsInEveryFrame)
{
    constexpr std::uint32_t kGrey = 0xFF808080u, kHalfGrey = 0x80808080u;
    const std::string window = "800x600";
    std::vector<ChainPass> diffusion = {{"256x256", window, kGrey}};
    for (int size = 128; size >= 8; size /= 2)
    {
        const std::string level = std::to_string(size) + "x" + std::to_string(size);
        const std::string above = std::to_string(2 * size) + "x" + std::to_string(2 * size);
        diffusion.push_back({level, above, kGrey});
    }
    diffusion.push_back({window, "8x8", kGrey});
    std::vector<ChainPass> glowing = diffusion;
    glowing.insert(glowing.end(),
                   {{window, window, kHalfGrey}, {"400x300", window, kHalfGrey}, {window, window, 0x68FFFFFFu}});
    std::vector<ChainPass> levelled = diffusion;
    levelled.push_back({window, window, 0xFFFFFFFFu});

    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kChainLastFrame);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kChainLastFrame);
    for (unsigned frame = 1; frame <= kChainLastFrame; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<ChainPass> passes = PassesOf(DrawsOfFrame(draws, frame));
        EXPECT_EQ(Occurrences(frame == 1 ? glowing : levelled, passes), 1) << testing::PrintToString(passes);
        // One run of the chain a frame.
        EXPECT_EQ(Occurrences({diffusion.front()}, passes), 1);
    }
}

} // namespace screen_effects_road_test
