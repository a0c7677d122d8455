#include "pc/render/pcocclusion.h"

#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/modifiers/halomdf.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "tests/pc/render/renderer_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <bit>
#include <vector>

namespace pcocclusion_test
{
struct HaloDraw
{
    const DISP_SpriteList* list;
    float size;
    float intensity;
};
std::vector<HaloDraw> g_draws;
const MAT_Material* g_material = nullptr;

// The halos' sprites reach the driver with their point size and the material's colour scaled by the
// intensity (white at full intensity).
void RecordSprites(DISP_SpriteList* list, const MATH_Vector*)
{
    const float intensity = static_cast<float>(g_material->colour & 0xFF) / 255.0f;
    g_draws.push_back({list, std::bit_cast<float>(list->wordA), intensity});
}

class OcclusionTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        AttachForFrame();
        context_->driver.v_DrawSprites = RecordSprites;
        material_ = MAT_DefaultMaterial;
        material_.colour = 0xFFFFFF;
        // One level: the material's sprite drawing draws once per level.
        level_ = MAT_Level{};
        level_.texture = -1;
        material_.levels = &level_;
        g_material = &material_;
        owner_.matrices = &ownerMatrix_;
        g_draws.clear();
    }

    void TearDown() override
    {
        manager_.ReleaseAll();
        for (MDF_HaloData* halo : {&a_, &b_})
        {
            MEM_Free(halo->sprite.points);
        }
        RendererTest::TearDown();
    }

    MDF_HaloData Halo(float haloSize, float size)
    {
        MDF_HaloData halo{};
        halo.registered = 1;
        halo.haloSize = haloSize;
        halo.size = size;
        halo.minimum = halo.maximum = 255.0f;
        halo.cameraOffset = 0.5f;
        halo.material = &material_.header;
        halo.materialKey = 0xFFFFFFFF;
        halo.owner = &owner_;
        return halo;
    }

    // One frame in which the halos given ask for a measurement: the intensities they were drawn with.
    std::vector<float> Frame(std::initializer_list<MDF_HaloData*> halos)
    {
        for (MDF_HaloData* halo : halos)
        {
            manager_.Request(halo);
        }
        g_draws.clear();
        manager_.Render();
        std::vector<float> drawn;
        for (const HaloDraw& draw : g_draws)
        {
            for (MDF_HaloData* halo : halos)
            {
                if (draw.list == &halo->sprite.list && draw.size == halo->size / 2.0f)
                {
                    drawn.push_back(draw.intensity);
                }
            }
        }
        return drawn;
    }

    PCOcclusionManager& manager_ = g_PCOcclusionManager;
    MAT_Material material_{};
    MAT_Level level_{};
    MATH_Matrix ownerMatrix_ = MATH_IdentityMatrix;
    OBJ_GameObject owner_{};
    MDF_HaloData a_ = Halo(8.0f, 4.0f);
    MDF_HaloData b_ = Halo(6.0f, 2.0f);
};

TEST_F(OcclusionTest, AMeasurementDrawsTheSpriteTwiceAtTheQuerySize)
{
    PLAT_D3D_SetOcclusionSamples(10);
    manager_.Request(&a_);
    manager_.Render();
    ASSERT_EQ(g_draws.size(), 3u);
    EXPECT_EQ(g_draws[0].size, 4.0f); // the query size halved, with intensity 0
    EXPECT_EQ(g_draws[0].intensity, 0.0f);
    EXPECT_EQ(g_draws[1].size, 4.0f);
    EXPECT_EQ(g_draws[2].size, 2.0f); // then the normal size halved
    EXPECT_EQ(g_draws[2].intensity, 1.0f);
    DWORD zfunc = 0;
    device_->GetRenderState(D3DRS_ZFUNC, &zfunc);
    EXPECT_EQ(zfunc, static_cast<DWORD>(D3DCMP_LESSEQUAL));
}

TEST_F(OcclusionTest, VisibilityWaitsForTheFirstAnswerAndKeepsItsValueMeanwhile)
{
    struct Case
    {
        unsigned notReadyAnswers;
        DWORD samples;
        std::vector<float> intensities; // over four frames
    };
    // Each frame asks for the oldest measurement; an answer not ready stops the update there.
    const Case cases[] = {
        {0, 10, {1, 1, 1, 1}}, {1, 10, {0, 1, 1, 1}}, {2, 10, {0, 0, 1, 1}},
        {3, 10, {0, 0, 0, 1}}, {5, 10, {0, 0, 0, 0}}, // three measurements in flight: none is added until one is read
        {0, 0, {0, 0, 0, 0}},                         // a sprite that rasterises nothing
    };
    for (const Case& c : cases)
    {
        manager_.ReleaseAll();
        PLAT_D3D_SetOcclusionSamples(c.samples);
        PLAT_D3D_QueryNotReadyFor(c.notReadyAnswers);
        std::vector<float> seen;
        for (int frame = 0; frame < 4; ++frame)
        {
            const std::vector<float> drawn = Frame({&a_});
            ASSERT_EQ(drawn.size(), 1u);
            seen.push_back(drawn[0]);
        }
        EXPECT_EQ(seen, c.intensities) << c.notReadyAnswers << " " << c.samples;
    }
    PLAT_D3D_QueryNotReadyFor(0);
}

TEST_F(OcclusionTest, QueryObjectsLiveWhileTheirHaloAsksEveryRenderedFrame)
{
    PLAT_D3D_SetOcclusionSamples(10);
    PCOcclusionQuery* first = manager_.Request(&a_);
    EXPECT_EQ(manager_.Request(&a_), first); // twice in one frame: one object
    manager_.Request(&b_);
    manager_.Render();
    EXPECT_EQ(manager_.previous->size(), 2u);

    // Nothing rendered: the maps are not swapped and the halo keeps its object.
    manager_.Render();
    EXPECT_EQ(manager_.Request(&a_), first);
    EXPECT_EQ(first->visibility, 1.0f);
    // b was not asked for in a rendered frame: it starts again.
    manager_.Render();
    EXPECT_EQ(manager_.previous->size(), 1u);
    EXPECT_EQ(manager_.Request(&b_)->visibility, 0.0f);
    manager_.Render();
}

TEST_F(OcclusionTest, AResetRestartsEveryHaloAtZero)
{
    PLAT_D3D_SetOcclusionSamples(10);
    EXPECT_EQ(Frame({&a_}), (std::vector<float>{1.0f}));
    g_PCRender.ResetDevice();
    EXPECT_TRUE(manager_.maps[0].empty());
    EXPECT_TRUE(manager_.maps[1].empty());
    g_PCRender.BeginScene();
    PCBeginFrame();
    PLAT_D3D_QueryNotReadyFor(1);
    EXPECT_EQ(Frame({&a_}), (std::vector<float>{0.0f}));
    EXPECT_EQ(Frame({&a_}), (std::vector<float>{1.0f}));
}

} // namespace pcocclusion_test
