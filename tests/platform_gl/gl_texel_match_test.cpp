// The coordinate sets a translated fragment stage samples each texture unit at: only units read at their
// interpolated sets unchanged may be taken texel for pixel, so a projected, bumped or computed read must
// show as such.
#include "platform/gl/gl_fixed.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/gl_texel_match.h"
#include "tests/support/shader_texts.h"

#include <gtest/gtest.h>

namespace gl_texel_match_test
{
// Stands for a read that isn't a plain fetch at an interpolated set; the other expected values are
// masks with bit n for set n, and 0 for a unit that nothing samples.
constexpr std::uint16_t kOther = PLAT_GlSampledSets::kOther;

// Each shader text is assembled to tokens, translated to stage text, and that text is searched for
// the sets units 0 and 1 are read at.
TEST(GlSampledSets, PixelShadersShowWhichSetEachUnitReadsAndWhatElseReadsIt)
{
    struct Case
    {
        const char* text;
        // Bit n marks unit n as projected from outside the shader: the third case has the first
        // one's text, yet 1 here turns unit 0 from set 0 to kOther.
        DWORD projected;
        std::uint16_t unit0, unit1;
    };
    // The bit follows the coordinate register, not the sampler: s0 read at t1 gives 1 << 1. Reads
    // of one sampler at t0 and t1 add up to 3, while texcoord samples nothing and leaves 0.
    const Case cases[] = {
        {"ps.1.1\ntex t0\nmov r0, t0\n", 0, 1u << 0, 0},
        {"ps.1.1\ntex t0\ntex t1\nmul r0, t0, t1\n", 0, 1u << 0, 1u << 1},
        {"ps.1.1\ntex t0\nmov r0, t0\n", 1, kOther, 0},
        {"ps.1.1\ntex t0\ntexbem t1, t0\nmul r0, t0, t1\n", 0, 1u << 0, kOther},
        {"ps.1.1\ntexcoord t0\nmov r0, t0\n", 0, 0, 0},
        {"ps.2.0\ndcl t1.xy\ndcl_2d s0\ntexld r0, t1, s0\nmov oC0, r0\n", 0, 1u << 1, 0},
        {"ps.2.0\ndcl t0.xyzw\ndcl_2d s0\ntexldp r0, t0, s0\nmov oC0, r0\n", 0, kOther, 0},
        {"ps.2.0\ndcl t0.xy\ndcl_2d s0\ndcl_2d s1\ntexld r0, t0, s0\ntexld r1, r0, s1\nmov oC0, r1\n", 0, 1u << 0,
         kOther},
        {"ps.2.0\ndcl t0.xy\ndcl t1.xy\ndcl_2d s0\ntexld r0, t0, s0\ntexld r1, t1, s0\nadd oC0, r0, r1\n", 0,
         (1u << 0) | (1u << 1), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const AssemblyResult assembled = Assemble(std::string(c.text));
        ASSERT_EQ(assembled.result, D3D_OK);
        const std::string stages = PLAT_Gl_TranslatePixelShader(assembled.tokens);
        ASSERT_FALSE(stages.empty());
        const PLAT_GlSampledSets sampled = PLAT_Gl_SampledSets(stages, c.projected);
        EXPECT_EQ(sampled.units[0], c.unit0) << stages;
        EXPECT_EQ(sampled.units[1], c.unit1) << stages;
    }
}

TEST(GlSampledSets, TheFixedStagesReadTheSetTheirIndexNamesUnlessProjected)
{
    struct Case
    {
        DWORD coordinateIndex;
        DWORD transformFlags;
        std::uint16_t unit0;
    };
    // Index 2 on stage 0 gives 1 << 2, so the set may differ from the unit's number.
    const Case cases[] = {{0, D3DTTFF_DISABLE, 1u << 0}, {2, D3DTTFF_DISABLE, 1u << 2}, {0, D3DTTFF_PROJECTED, kOther}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coordinateIndex);
        // D3DTSS values run up to 32 and index the row directly, hence 33 columns.
        DWORD stages[8][33] = {};
        stages[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
        stages[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stages[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
        stages[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
        stages[0][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stages[0][D3DTSS_TEXCOORDINDEX] = c.coordinateIndex;
        stages[0][D3DTSS_TEXTURETRANSFORMFLAGS] = c.transformFlags;
        // Zero is not D3DTOP_DISABLE, so the cleared array alone would not end the stages here.
        stages[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        // The projected mask stays 0, so kOther in the last case can only come from the stage's
        // transform flags.
        const PLAT_GlSampledSets sampled = PLAT_Gl_SampledSets(PLAT_Gl_FixedPixelShader(stages, 1, false), 0);
        EXPECT_EQ(sampled.units[0], c.unit0);
        EXPECT_EQ(sampled.units[1], 0);
    }
}
} // namespace gl_texel_match_test
