// The demo's interface in the running game (headless, fixed 1/60 s frames, draw journal): the interface
// cube's compound element draws its widgets, each with its main draw and its overlay passes in slot order,
// and the level gauge after it, every frame; the minimap panel draws its levels. The interface atlas's
// and the minimap's textures are each of their own size, so a draw's texture names what it took.
#include "scripts/demo/demointerface_model.h"
#include "tests/pc/main/demo_textures_drawn.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demointerface.h"
#include "tools/demo/demominimap.h"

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
    // radial; slot 2, the state icon at state 3 (main + 3); slot 3, the image; slot 4, the cube as a
    // three-dimensional icon, its faces in its list's first sub-material (the bar's).
    const std::vector<int> steady = {ui::kBar,    ui::kFill,           ui::kBar,   ui::kFill,
                                     ui::kRadial, ui::kStateIcon0 + 3, ui::kImage, ui::kBar};
    const std::vector<tvm_tools::DemoTexture> atlasTextures = tvm_tools::DemoInterfaceTextures();
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLastFrame);
    EXPECT_EQ(game.Read("TVM.LOG").find("[Error] TEX_"), std::string::npos);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLastFrame);
    for (unsigned frame = kFirstFrame; frame <= kLastFrame; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<int> atlas = TexturesDrawn(DrawsOfFrame(draws, frame), atlasTextures);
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
    // its main draw.
    const std::vector<int> flashing = TexturesDrawn(DrawsOfFrame(draws, kRestartFrame), atlasTextures);
    ASSERT_GE(flashing.size(), 4u);
    EXPECT_EQ(flashing[3], ui::kFlash);
}

TEST(WorldRoad, FX56_TheFixedModeMinimapDrawsItsBackingMapAndMainIconEveryFrame)
{
    // Built in frame 1 and opening over 0.2 s; fixed mode shows the main object's icon only, never the
    // prop's. The mask toggle at frame 180 changes colours, not draws.
    constexpr unsigned kLast = ui::kMaskToggleFrame + 20;
    // The backing, the map and the main icon; each level's texture has a size of its own.
    const std::vector<tvm_tools::DemoTexture> levels = tvm_tools::DemoMinimapTextures();
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLast);
    EXPECT_EQ(game.Read("TVM.LOG").find("[Error] TEX_"), std::string::npos);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLast);
    for (unsigned frame = kFirstFrame; frame <= kLast; ++frame)
    {
        SCOPED_TRACE(frame);
        // For some frames after the bar's flash restarts (frame 60) a frame draws the panel twice, whole each
        // time.
        const std::vector<int> drawn = TexturesDrawn(DrawsOfFrame(draws, frame), levels);
        ASSERT_FALSE(drawn.empty());
        for (std::size_t at = 0; at < drawn.size(); at += 3)
        {
            EXPECT_EQ(std::vector<int>(drawn.begin() + static_cast<std::ptrdiff_t>(at),
                                       drawn.begin() + static_cast<std::ptrdiff_t>(std::min(at + 3, drawn.size()))),
                      (std::vector<int>{0, 1, 2}));
        }
        if (frame < kRestartFrame || frame > kRestartFrame + 60)
        {
            EXPECT_EQ(drawn.size(), 3u);
        }
    }
}

TEST(WorldRoad, GLOW56_TheMinimapAsksForItsPaletteOnceAtTheStartAndOnceAfterItsMaskToggle)
{
    // The palette refresh (request 22) goes to the driver when the panel first applies its blocks, and
    // again only when the block mask changes (frame 180); the frames between ask for nothing.
    constexpr unsigned kLast = ui::kMaskToggleFrame + 60;
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLast);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLast);
    std::vector<unsigned> refreshes;
    for (const JournalRequest& request : ReadJournalRequests(game.Path() / "draws.txt"))
    {
        if (request.id == 22 && request.frame <= kLast)
        {
            refreshes.push_back(request.frame);
        }
    }
    ASSERT_EQ(refreshes.size(), 2u);
    EXPECT_LE(refreshes[0], kFirstFrame);
    EXPECT_GE(refreshes[1], static_cast<unsigned>(ui::kMaskToggleFrame));
    EXPECT_LE(refreshes[1], static_cast<unsigned>(ui::kMaskToggleFrame) + 1);
}
