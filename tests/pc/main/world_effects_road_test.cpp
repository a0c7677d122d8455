// The demo's world-space effects in the running game (headless, fixed 1/60 s frames, draw journal): the
// effects cube sets off an explosion every 3 s, four emitters drawn with the effects materials' textures;
// from frame 10 the cube's and the moving prop's rigs draw their puffs, streaks, beam, fountain, ribbon,
// exhaust and bolt every frame. The journal counts a triangle list's vertices three to a triangle. The effects
// draw triangle lists; the geometries' ribbon strips are triangle strips, journalled with whatever texture
// is still bound, so only triangle lists count as effect batches.
#include "scripts/demo/demofxprop_model.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demofxcube.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// An effect batch drawn with a texture of the size.
bool IsEffectBatch(const JournalDraw& draw, const std::string& size)
{
    return draw.primitive == "TRIANGLELIST" && draw.texture.substr(0, draw.texture.find('#')) == size;
}

// The explosion's emitters draw sub-materials 1, 2, 1 and 0: the flare twice, the spark dot and the puff.
struct ExplosionDraws
{
    int flares = 0;
    int sparks = 0;
    int puffs = 0;
    int Total() const { return flares + sparks + puffs; }
    // The same textures' batches that the rigs draw every frame from frame 10: the puff emitter's and the
    // exhaust's puffs, the beam's flare, the streaks' and the fountain's spark dots.
    ExplosionDraws WithoutRigs() const { return {flares - 1, sparks - 2, puffs - 2}; }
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
        found.puffs += IsEffectBatch(draw, TextureName(textures[0]));
        found.flares += IsEffectBatch(draw, TextureName(textures[1]));
        found.sparks += IsEffectBatch(draw, TextureName(textures[2]));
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
        // From the frame after the trigger, each emitter of the new explosion draws one batch more than in the
        // frame before it (the rigs start after the first explosion and then draw the same batches every
        // frame; the frames are next to each other since an emitter of the one before may end in any frame).
        const ExplosionDraws added =
            explosionsIn(trigger + 1) - (trigger > 2 ? explosionsIn(trigger - 1) : ExplosionDraws{});
        EXPECT_EQ(added.flares, 2);
        EXPECT_EQ(added.sparks, 1);
        EXPECT_EQ(added.puffs, 1);
    }
    // An emitter ends once its budget is spent and its particles have died, so batches never pile up:
    // before each new explosion at most the two longest-lived emitters of the one before still draw.
    for (unsigned trigger : {kTriggers[1], kTriggers[2], kTriggers[3]})
    {
        EXPECT_LE(explosionsIn(trigger - 2).WithoutRigs().Total(), 2) << "frame " << trigger - 2;
    }
}

namespace
{
// Effect batches drawn with the sub-material's texture in the frame.
std::vector<JournalDraw> WithTexture(const std::vector<JournalDraw>& draws, unsigned frame, int subMaterial)
{
    const std::string size = TextureName(tvm_tools::DemoEffectTextures()[subMaterial]);
    std::vector<JournalDraw> found;
    for (const JournalDraw& draw : DrawsOfFrame(draws, frame))
    {
        if (IsEffectBatch(draw, size))
        {
            found.push_back(draw);
        }
    }
    return found;
}
} // namespace

TEST(WorldEffectsRoad, FX54_TheRigsDrawEveryFrameTheFountainFillsAndTheBoltKeepsItsPoints)
{
    namespace prop = scripts::DemoFxProp;
    constexpr unsigned kRigFrames = 300;
    constexpr int kSparkDot = 2, kFlare = 1, kBoltStrip = 3, kRibbon = 4;
    // The bolt's 2n + 4 vertices make 2n + 2 triangles; a full fountain draws two per spark; the capped
    // beam six.
    constexpr unsigned kBoltVertices = 3 * (2 * prop::kBoltPoints + 2);
    constexpr unsigned kFullFountain = 3 * 2 * prop::kSparks;
    constexpr unsigned kBeamVertices = 3 * 6;
    GameFolder game;
    const std::vector<JournalDraw> draws = JournalledDraws(game, prop::kRigStart + kRigFrames);
    EXPECT_EQ(game.Read("TVM.LOG").find("[Error] TEX_"), std::string::npos);
    ASSERT_GT(draws.back().frame, prop::kRigStart + kRigFrames);
    for (const JournalDraw& draw : draws)
    {
        ASSERT_LE(draw.vertexCount, kBatchLimit) << "frame " << draw.frame;
    }
    EXPECT_TRUE(WithTexture(draws, prop::kRigStart - 1, kBoltStrip).empty());
    EXPECT_TRUE(WithTexture(draws, prop::kRigStart - 1, kRibbon).empty());

    unsigned fullFrom = 0;
    for (unsigned frame = prop::kRigStart; frame <= prop::kRigStart + kRigFrames; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<JournalDraw> bolt = WithTexture(draws, frame, kBoltStrip);
        ASSERT_EQ(bolt.size(), 1u);
        EXPECT_EQ(bolt[0].vertexCount, kBoltVertices);
        EXPECT_EQ(WithTexture(draws, frame, kRibbon).size(), 1u);
        const std::vector<JournalDraw> flares = WithTexture(draws, frame, kFlare);
        EXPECT_TRUE(std::any_of(flares.begin(), flares.end(),
                                [&](const JournalDraw& d) { return d.vertexCount == kBeamVertices; }));
        // The explosions' spark-dot emitter holds 80 particles: only the fountain's batch grows past it.
        unsigned sparks = 0;
        for (const JournalDraw& draw : WithTexture(draws, frame, kSparkDot))
        {
            sparks = std::max(sparks, draw.vertexCount);
        }
        EXPECT_LE(sparks, kFullFountain);
        if (sparks == kFullFountain && !fullFrom)
        {
            fullFrom = frame;
        }
    }
    // 200 sparks a second against lives of at least 0.6 s: full within the first two seconds.
    EXPECT_NE(fullFrom, 0u);
    EXPECT_LT(fullFrom, prop::kRigStart + 120);
}
