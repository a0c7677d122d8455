// The demo's interface in the running game (headless, fixed 1/60 s frames, draw journal): the interface
// cube's compound element draws its widgets, each with its main draw and its overlay passes in slot order,
// and the level gauge after it, every frame. The interface atlas's textures are each of their own size,
// so a draw's texture names the sub-material it took.
#include "scripts/objects/demointerface_model.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demointerface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
namespace ui = scripts::DemoInterface;

// The element is built in frame 1 and its bar's flash restarted in frame 60; the check runs to frame 130,
// past the 2 s rise.
constexpr unsigned kFirstFrame = 2;
constexpr unsigned kRestartFrame = 60;
constexpr unsigned kLastFrame = 130;

// The atlas sub-materials a frame's draws took, in order; other draws left out.
std::vector<int> AtlasDraws(const std::vector<JournalDraw>& draws)
{
    const std::vector<tvm_tools::DemoTexture> textures = tvm_tools::DemoInterfaceTextures();
    std::vector<int> found;
    for (const JournalDraw& draw : draws)
    {
        const std::pair<unsigned, unsigned> size = JournalTextureSize(draw.texture);
        for (std::size_t i = 0; i < textures.size(); ++i)
        {
            if (size == std::make_pair(unsigned{textures[i].width}, unsigned{textures[i].height}))
            {
                found.push_back(static_cast<int>(i));
            }
        }
    }
    return found;
}

bool IsSubsequence(const std::vector<int>& part, const std::vector<int>& whole)
{
    auto at = whole.begin();
    for (const int item : part)
    {
        at = std::find(at, whole.end(), item);
        if (at == whole.end())
        {
            return false;
        }
        ++at;
    }
    return true;
}
} // namespace

TEST(WorldRoad, FX55_TheInterfaceElementDrawsItsWidgetsAndPassesInOrderEveryFrame)
{
    // The level gauge, made after the element, comes first in the fixed list: its two elements (A and
    // B). Then the element's slot 0, the bar: its main draw, then its fill (pass 8); slot 1, the signed
    // radial; slot 2, the state icon at state 3 (main + 3); slot 3, the image.
    const std::vector<int> steady = {ui::kBar,    ui::kFill,           ui::kBar,  ui::kFill,
                                     ui::kRadial, ui::kStateIcon0 + 3, ui::kImage};
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLastFrame);
    EXPECT_EQ(game.Read("TVM.LOG").find("[Error] TEX_"), std::string::npos);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLastFrame);
    for (unsigned frame = kFirstFrame; frame <= kLastFrame; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<int> atlas = AtlasDraws(DrawsOfFrame(draws, frame));
        if (frame < kRestartFrame)
        {
            // No flash yet: nothing but the main draws and the bar's fill.
            EXPECT_EQ(atlas, steady);
        }
        else
        {
            // The flash adds the bar's passes 7 and 9 in the flash material around its fill.
            EXPECT_TRUE(IsSubsequence(steady, atlas));
        }
    }
    // The flash is seen in the frame of its restart: the bar's pass 7 in the flash material right after
    // its main draw. (It runs on the real stopwatch, so how many frames it lasts depends on the machine.)
    const std::vector<int> flashing = AtlasDraws(DrawsOfFrame(draws, kRestartFrame));
    ASSERT_GE(flashing.size(), 4u);
    EXPECT_EQ(flashing[3], ui::kFlash);
}
