// The world-space particle kinds drawn through the renderer on real OpenGL, compared with committed
// pictures.
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/particleemitter.h"
#include "tests/engine/gfx_gl/effect_scene.h"
#include "tests/support/png_golden.h"

#include <string>

namespace particle_goldens_test
{
// Draws one particle effect at a time and holds the picture against a committed PNG. Each test
// aims the camera, creates an effect in the scene's list, writes its parameters by number through
// the small setters and draws up to the frame to compare. A picture therefore depends on the
// number of frames drawn and on the writes made between them. The explosion needs no setters, as a
// single call creates it.
class ParticleGoldens : public EffectScene
{
protected:
    std::int32_t Make(int kind)
    {
        const std::int32_t id = GFX_CreateEffect(list(), kind, nullptr);
        GFX_SetEffectFlag(list(), id, 0, 1);
        GFX_SetEffectMaterial(list(), id, material_);
        return id;
    }
    void Int(std::int32_t id, std::int32_t number, std::int32_t value)
    {
        GFX_SetEffectIntParam(list(), id, number, value);
    }
    void Float(std::int32_t id, std::int32_t number, float value)
    {
        GFX_SetEffectFloatParam(list(), id, number, value);
    }
    void Vector(std::int32_t id, std::int32_t number, MATH_Vector v)
    {
        GFX_SetEffectVectorParam(list(), id, number, &v.x);
    }
};

TEST_F(ParticleGoldens, AnExplosionAtFramesFiveAndThirty)
{
    LookAt({0, -1.2f, 0.5f}, {0, 0, 0.3f});
    MATH_Vector at{0, 0, 0};
    GFX_CreateExplosion(1.0f, 1.0f, &at, nullptr, material_);
    EXPECT_TRUE(MatchesGolden(FrameUntil(5), "effects/explosion_frame5.png"));
    // FrameUntil takes a frame number, not a number of frames to add, so the same explosion runs
    // on for 25 more frames.
    EXPECT_TRUE(MatchesGolden(FrameUntil(30), "effects/explosion_frame30.png"));
}

TEST_F(ParticleGoldens, ASparkFountainInStretchModesZeroAndTwo)
{
    LookAt({0, -3, 1.5f}, {0, 0, 1.5f});
    for (const int mode : {0, 2})
    {
        const std::int32_t id = Make(9);
        Int(id, 9100, 48);
        Int(id, 9101, static_cast<std::int32_t>(0xFF40C0FF));
        Int(id, 9102, mode);
        Float(id, 9000, 0.4f);
        Float(id, 9003, 0.995f); // the default drag stops a spark within a few frames
        Float(id, 9007, 4.0f);
        Float(id, 9008, 0.02f);
        Vector(id, 9200, {0, 0, 0});
        // The frame count runs on through both modes, so the target is relative to it; a plain 30
        // would give the second mode no frames of its own.
        EXPECT_TRUE(MatchesGolden(FrameUntil(frames_ + 30), "effects/sparks_mode" + std::to_string(mode) + ".png"));
        // Left in the list, the first mode's effect would still be there for the second picture.
        GFX_RemoveEffectById(list(), id);
    }
}

TEST_F(ParticleGoldens, ACappedBeam)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(1);
    Vector(id, 1200, {-1.5f, 0, -0.5f});
    Vector(id, 1201, {1.5f, 0, 0.8f});
    Float(id, 1000, 0.3f);
    Float(id, 1001, 0.5f);
    Int(id, 1100, static_cast<std::int32_t>(0xFFFFC080));
    EXPECT_TRUE(MatchesGolden(Frame(), "effects/beam_capped.png"));
}

TEST_F(ParticleGoldens, ABoltOfSevenPoints)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(2);
    Vector(id, 2200, {-1.5f, 0, -1});
    Vector(id, 2201, {1.5f, 0, 1});
    Float(id, 2000, 0.08f);
    Float(id, 2001, 0.6f);
    Int(id, 2100, 7);
    Int(id, 2102, static_cast<std::int32_t>(0xFFFFE0C0));
    EXPECT_TRUE(MatchesGolden(FrameUntil(3), "effects/bolt_7.png"));
}

TEST_F(ParticleGoldens, ATwoStrandRibbonAfterFortyFramesOfMotion)
{
    LookAt({0, -5, 1}, {0, 0, 0});
    const std::int32_t id = Make(12);
    Int(id, 12102, 32);
    Int(id, 12100, 3);
    Int(id, 12101, 2);
    Vector(id, 12203, {1, 0, 0});
    Vector(id, 12204, {0, 1, 0});
    Vector(id, 12205, {0, 0, 1});
    const std::uint32_t colours[3] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF};
    // 12104 takes j first, because the writes after it reuse the same numbers for each of the
    // three points, at heights 0, 0.3 and 0.6.
    for (int j = 0; j < 3; ++j)
    {
        Int(id, 12104, j);
        Vector(id, 12200, {0, 0, 0.3f * static_cast<float>(j)});
        Int(id, 12109, static_cast<std::int32_t>(colours[j]));
        Float(id, 12003, -1000.0f);
    }
    // Strand 0 joins points 0 and 1, strand 1 joins points 1 and 2.
    for (int s = 0; s < 2; ++s)
    {
        Int(id, 12105, s);
        Int(id, 12106, s);
        Int(id, 12107, s + 1);
    }
    Float(id, 12004, 0.05f);
    Int(id, 12103, 1);
    // The frame sweeps along a curve: x across, z up and down.
    for (int frame = 1; frame <= 40; ++frame)
    {
        const float t = static_cast<float>(frame) / 40.0f;
        // x runs from -1.9 at frame 1 to 2 at frame 40; z climbs to 0 at frame 20 and falls back
        // to -1.
        Vector(id, 12206, {-2.0f + 4.0f * t, 0, -0.5f + 4.0f * t * (1.0f - t) - 0.5f});
        const PngImage picture = Frame();
        if (frame == 40)
        {
            EXPECT_TRUE(MatchesGolden(picture, "effects/ribbon_40.png"));
        }
    }
}

TEST_F(ParticleGoldens, PuffsWithTheirColourLerp)
{
    LookAt({0, -4, 0.5f}, {0, 0, 0.5f});
    const std::int32_t id = Make(6);
    Int(id, 6100, 16);
    Int(id, 6101, static_cast<std::int32_t>(0xFFFFFF00));
    Int(id, 6102, static_cast<std::int32_t>(0x00FF0000));
    Float(id, 6000, 1.0f);
    Float(id, 6002, 0.2f);
    Float(id, 6003, 0.6f);
    Vector(id, 6201, {0, 0, 1.5f});
    // The writes at x = -1.2, -0.4, 0.4 and 1.2 are ten frames apart. With the final Frame() they
    // lie 41, 31, 21 and 11 frames back, so one picture holds four stages of the colour change.
    for (int k = 0; k < 4; ++k)
    {
        Vector(id, 6200, {-1.2f + 0.8f * static_cast<float>(k), 0, -0.5f});
        Int(id, 6103, 1);
        FrameUntil(frames_ + 10);
    }
    EXPECT_TRUE(MatchesGolden(Frame(), "effects/puffs_lerp.png"));
}

} // namespace particle_goldens_test
