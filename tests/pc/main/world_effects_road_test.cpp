// The demo's world-space effects in the running game (headless, fixed 1/60 s frames, draw journal): the
// effects cube sets off an explosion every 3 s, four emitters drawn with the effects materials' textures.
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demofxcube.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The cube's track runs from the first frame: explosions in frames 1, 181, 361 and 541 (0, 3, 6 and 9 s).
constexpr unsigned kTriggers[] = {1, 181, 361, 541};
constexpr unsigned kLastFrame = 545;
constexpr unsigned kBatchLimit = 15000;

std::string TextureName(const tvm_tools::DemoTexture& texture)
{
    return std::to_string(texture.width) + "x" + std::to_string(texture.height);
}

// The explosion's emitters draw sub-materials 1, 2, 1 and 0: the flare twice, the spark dot and the puff.
struct ExplosionDraws
{
    int flares = 0;
    int sparks = 0;
    int puffs = 0;
    int Total() const { return flares + sparks + puffs; }
    ExplosionDraws operator-(const ExplosionDraws& other) const
    {
        return {flares - other.flares, sparks - other.sparks, puffs - other.puffs};
    }
};

ExplosionDraws ExplosionOf(const std::vector<JournalDraw>& draws)
{
    const std::vector<tvm_tools::DemoTexture> textures = tvm_tools::DemoEffectTextures();
    ExplosionDraws found;
    for (const JournalDraw& draw : draws)
    {
        const std::string size = draw.texture.substr(0, draw.texture.find('#'));
        found.puffs += size == TextureName(textures[0]);
        found.flares += size == TextureName(textures[1]);
        found.sparks += size == TextureName(textures[2]);
    }
    return found;
}
} // namespace

TEST(WorldEffectsRoad, ExplosionsDrawTheirFourEmittersAfterEachTriggerAndThenEnd)
{
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, kLastFrame);
    EXPECT_EQ(game.Read("TVM.LOG").find("[Error] TEX_"), std::string::npos);
    ASSERT_FALSE(draws.empty());
    ASSERT_GT(draws.back().frame, kLastFrame);
    for (const JournalDraw& draw : draws)
    {
        ASSERT_LE(draw.vertexCount, kBatchLimit) << "frame " << draw.frame;
    }
    const auto explosionsIn = [&](unsigned frame) { return ExplosionOf(DrawsOfFrame(draws, frame)); };
    for (unsigned trigger : kTriggers)
    {
        SCOPED_TRACE(trigger);
        // A few frames in, each emitter of the new explosion draws one batch more than before it.
        const ExplosionDraws added =
            explosionsIn(trigger + 3) - (trigger > 2 ? explosionsIn(trigger - 2) : ExplosionDraws{});
        EXPECT_EQ(added.flares, 2);
        EXPECT_EQ(added.sparks, 1);
        EXPECT_EQ(added.puffs, 1);
    }
    // An emitter ends once its budget is spent and its particles have died, so batches never pile up:
    // before each new explosion at most the two longest-lived emitters of the one before still draw.
    for (unsigned trigger : {kTriggers[1], kTriggers[2], kTriggers[3]})
    {
        EXPECT_LE(explosionsIn(trigger - 2).Total(), 2) << "frame " << trigger - 2;
    }
}
