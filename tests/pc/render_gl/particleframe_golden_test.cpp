// A frame-animated particle on real OpenGL (offscreen, 64 x 64): a particle generator whose texture is a
// 4 x 2 grid of frames, each one colour, shows one particle at frame 5 (column 1 of row 1) in front of the
// camera, over a grey clear. Its quad is drawn through the object renderer and shows that frame's colour
// alone; the picture against a golden.
#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/renderobject.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/engine/display/partgen_fixture.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/loaded_texture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/texture_table.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace particleframe_golden_test
{
constexpr std::int32_t kAtlas = 1;
constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr std::uint32_t kFrame = 5;

// Frame k's colour as red, green, blue (the file's order), every one distinct.
std::array<std::uint8_t, 3> FrameColour(int k)
{
    return {static_cast<std::uint8_t>(0x20 + 0x1C * k), static_cast<std::uint8_t>(0xE0 - 0x18 * k),
            static_cast<std::uint8_t>(k % 2 ? 0xC0 : 0x30)};
}

class ParticleFrameGolden : public CapturedFrameTest
{
protected:
    void SetUp() override
    {
        CapturedFrameTest::SetUp();
        if (!available_)
        {
            return;
        }
        BeginFrame(0xFF404040);
        MATH_Init();
        DISP_SetParticleServices({});
        // The atlas: 8 x 4 texels, each frame a 2 x 2 block of its colour. The grid's rows count up from v = 1
        // (the last rows of texels), as a picture stored bottom row first.
        TextureTable_Set(std::vector<TEX_Texture>(kAtlas + 1));
        std::vector<std::uint8_t> texels;
        for (int y = 0; y < 2 * kRows; ++y)
        {
            for (int x = 0; x < 2 * kColumns; ++x)
            {
                const std::array<std::uint8_t, 3> c = FrameColour((kRows - 1 - y / 2) * kColumns + x / 2);
                texels.insert(texels.end(), {c[0], c[1], c[2], 0xFF});
            }
        }
        ASSERT_EQ(TEST_LoadRgbaTexture(kAtlas, 2 * kColumns, 2 * kRows, std::move(texels)), D3D_OK);
        // Colour source 4: the texels themselves; clamped, point sampled.
        level_.texture = kAtlas;
        level_.flags = 4u << 13;
        level_.uWord = level_.vWord = MAT_NEUTRAL_WORD;
        material_ = TEST_NewMaterial(&level_, 1);
        MAT_ComputeFlags(material_);
        particles_ = std::make_unique<ParticleObject>();
        particles_->visual.material = &material_->header;
        particles_->object.fadeLevel = 255;
        particles_->visual.flags = 0x0D2251FF; // as a shown object's visual
        particles_->matrix = MATH_IdentityMatrix;
    }
    void TearDown() override
    {
        if (available_)
        {
            if (particles_)
            {
                particles_->visual.material = nullptr;
                particles_.reset();
            }
            if (material_)
            {
                material_->levels = nullptr;
                TEST_FreeMaterial(&material_->header);
            }
            GFX_FreeSharedGeometry();
            TEX_FreeTables();
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    MAT_Level level_{};
    MAT_Material* material_ = nullptr;
    std::unique_ptr<ParticleObject> particles_;
};

TEST_F(ParticleFrameGolden, TheParticleShowsItsFrameOfTheGrid)
{
    DISP_ParticleGenerator* g = particles_->generator;
    g->frameColumns = kColumns;
    g->frameRows = kRows;
    g->widthMin = g->widthMax = 1.0f;
    g->heightMin = g->heightMax = 1.0f;
    DISP_PartGenInstance* instance = particles_->Instance();
    instance->frameStamp = static_cast<std::int32_t>(context_->frameCounter);
    DISP_PartGen_AllocEntryParticles(g, instance, 0);
    DISP_PartGenEntry& entry = instance->entries[0];
    DISP_Particle& p = entry.particles[entry.liveCount++];
    p = {};
    p.pflags = kFrame << 8;
    p.position = {0.0f, -3.0f, 0.0f};
    p.width = p.height = 1.0f;
    p.invLife = 1.0f;
    p.life = 1.0f;
    DISP_RenderObject(&particles_->object);
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    // Every pixel is the clear colour or frame 5's colour (the texels doubled by grey vertex colours).
    const std::array<std::uint8_t, 3> want = FrameColour(kFrame);
    int covered = 0;
    for (unsigned y = 0; y < frame->height; ++y)
    {
        for (unsigned x = 0; x < frame->width; ++x)
        {
            const std::uint8_t* px = frame->At(x, y);
            const std::array<std::uint8_t, 3> got = {px[0], px[1], px[2]};
            if (got == std::array<std::uint8_t, 3>{0x40, 0x40, 0x40})
            {
                continue;
            }
            ++covered;
            for (int c = 0; c < 3; ++c)
            {
                ASSERT_LE(std::abs(int(got[c]) - int(want[c])), 2) << "(" << x << ", " << y << ") channel " << c;
            }
        }
    }
    EXPECT_GT(covered, 16) << "the quad is drawn";
    EXPECT_TRUE(MatchesGolden(*frame, "render/particle-frame-5.png"));
}

} // namespace particleframe_golden_test
