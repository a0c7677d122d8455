// The demo's glows and screen overlays in the running game (headless, fixed 1/60 s frames, draw journal):
// the effects cube's layered glow draws its nine layers every frame (headless answers no depth request, so
// every sample counts as visible), its untested light burst its 32 rays, the Title's cell grid its 3 x 4
// cells, and the Title's snapshot two triangles a letter from its first frame for 5 s, then no more. The
// glow materials' discs are each of a size no other texture has, so a draw's texture names what it took.
#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demofxrig.h"
#include "scripts/demo/demotitle_model.h"
#include "tests/pc/main/demo_textures_drawn.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demoglowmaterials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace cube = scripts::DemoFxCube;
namespace title = scripts::DemoTitle;
namespace rig = scripts::DemoFxRig;

constexpr unsigned kTrianglesPerLetter = 2;
constexpr unsigned kSnapshotFrames = 300; // 5 s
constexpr unsigned kLast = title::kSnapshotFrame + kSnapshotFrames + 30;

struct GlowDraws
{
    unsigned glowLayers = 0;
    std::vector<unsigned> burst;    // each burst draw's vertices
    std::vector<unsigned> grid;     // each draw of 12 quads' vertices
    std::vector<unsigned> snapshot; // each draw of the title's letters' vertices
};

GlowDraws Sort(const std::vector<JournalDraw>& draws)
{
    const std::vector<tvm_tools::DemoTexture> discs = tvm_tools::DemoGlowTextures();
    GlowDraws sorted;
    for (const JournalDraw& draw : draws)
    {
        const int disc = TextureDrawn(draw, discs);
        if (disc >= 0 && disc < rig::kBurstDisc)
        {
            ++sorted.glowLayers;
        }
        if (disc == rig::kBurstDisc)
        {
            sorted.burst.push_back(draw.vertexCount);
        }
        // The grid and the snapshot draw untextured (no material is set on them).
        if (draw.texture == "none" && draw.vertexCount == 3 * 2 * title::kRows * title::kColumns)
        {
            sorted.grid.push_back(draw.vertexCount);
        }
        if (draw.texture == "none" && draw.vertexCount == 3 * kTrianglesPerLetter * title::kTitleLetters)
        {
            sorted.snapshot.push_back(draw.vertexCount);
        }
    }
    return sorted;
}
} // namespace

TEST(WorldRoad, GLOW56_TheGlowTheBurstTheGridAndTheSnapshotDrawEveryFrameOfTheirTime)
{
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLast);
    EXPECT_EQ(game.Read("TVM.LOG").find("[Error] TEX_"), std::string::npos);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLast);
    const std::vector<unsigned> rays = {3 * 32};
    const std::vector<unsigned> letters = {3 * kTrianglesPerLetter * title::kTitleLetters};
    unsigned firstSnapshot = 0;
    unsigned snapshotFrames = 0;
    for (unsigned frame = 2; frame <= kLast; ++frame)
    {
        SCOPED_TRACE(frame);
        const GlowDraws sorted = Sort(DrawsOfFrame(draws, frame));
        // Journal frames count presents, and the world's first frame is the first present: a step's frame
        // is the frame that first draws it.
        const bool glows = frame >= static_cast<unsigned>(cube::kGlowStart);
        // In its first frame the glow's last point is still the zeroed one: a jump, hidden that frame.
        EXPECT_EQ(sorted.glowLayers, frame > static_cast<unsigned>(cube::kGlowStart) ? 9u : 0u);
        EXPECT_EQ(sorted.burst, glows ? rays : std::vector<unsigned>{});
        EXPECT_EQ(sorted.grid.size(), frame >= static_cast<unsigned>(title::kGridStart) ? 1u : 0u);
        if (!sorted.snapshot.empty())
        {
            EXPECT_EQ(sorted.snapshot, letters);
            firstSnapshot = firstSnapshot ? firstSnapshot : frame;
            // One run of frames: every frame since the first drew it.
            EXPECT_EQ(frame - firstSnapshot, snapshotFrames);
            ++snapshotFrames;
        }
    }
    EXPECT_EQ(firstSnapshot, static_cast<unsigned>(title::kSnapshotFrame));
    EXPECT_EQ(snapshotFrames, kSnapshotFrames);
}
