// The glows and the screen overlays drawn through the renderer on real OpenGL, compared with committed
// pictures: a layered glow in the open (the device answers its depth samples: nothing stands before it), a
// light burst with its test off, a cell grid of 3 x 2 cells, and an axis glow seen across its axis.
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "tests/engine/gfx_gl/effect_scene.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/png_golden.h"

namespace
{
class GlowGoldens : public EffectScene
{
protected:
    std::int32_t Make(int kind, OBJ_GameObject* owner = nullptr)
    {
        const std::int32_t id = GFX_CreateEffect(list(), kind, owner);
        GFX_SetEffectFlag(list(), id, 0, 1);
        GFX_SetEffectMaterial(list(), id, material_);
        return id;
    }
    void Int(std::int32_t id, std::int32_t number, std::uint32_t value)
    {
        GFX_SetEffectIntParam(list(), id, number, static_cast<std::int32_t>(value));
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

TEST_F(GlowGoldens, ALayeredGlowInTheOpen)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(5);
    Vector(id, 4200, {0, 0, 0});
    Float(id, 4000, 12.0f);
    // Its default flags test it against the scene; with nothing drawn every sample is visible.
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/layered_glow_open.png"));
}

TEST_F(GlowGoldens, ALightBurstWithItsTestOff)
{
    // Far enough that the rays (10 to 15 units long by default) end inside the view.
    LookAt({0, -60, 0}, {0, 0, 0});
    const std::int32_t id = Make(18);
    Vector(id, 18200, {0, 0, 0});
    Int(id, 18103, 0x4);
    Int(id, 18102, 0xFFFFE0A0u);
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/light_burst_untested.png"));
}

TEST_F(GlowGoldens, ACellGridOfThreeRowsOfTwoCells)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(7);
    Int(id, 7101, 3);
    Int(id, 7102, 2);
    Vector(id, 7200, {0.125f, 0.125f, 1.0f});
    Vector(id, 7201, {-1, 0.25f, 0});
    Vector(id, 7202, {-1, 0.25f, 0});
    // Engine colours hold red in the low byte: red, green, blue, yellow, magenta, cyan.
    const std::uint32_t palette[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};
    for (int i = 0; i < 6; ++i)
    {
        Int(id, 7103 + i, palette[i]);
        Vector(id, 7203, {static_cast<float>(i / 2), static_cast<float>(i % 2), static_cast<float>(i)});
    }
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/cell_grid_3x2.png"));
}

TEST_F(GlowGoldens, AnAxisGlowSeenAcrossItsAxis)
{
    // The owner's sight (its second row, negated) runs along y; the camera looks along -x.
    EffectOwner owner;
    LookAt({4, 0, 0}, {0, 0, 0});
    const std::int32_t id = Make(21, &owner.object);
    Int(id, 21101, 0xFFFFC080u);
    Float(id, 21000, 1.5f);
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/axis_glow_across.png"));
    GFX_RemoveEffectById(list(), id);
}
} // namespace
