// Halo sprites: the block's two forms, copies, the direct draw (size, move toward the camera, colour and
// first-level link kept only for the draw), the scaled draw of the halo pass, registration while the pass
// is on, and a full matrix stack.
#include "engine/modifiers/halomdf.h"

#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcsettings.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/recording_driver.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace halomdf_test
{
using tvm_tools::HaloBlock;

struct SpriteDraw
{
    MATH_Vector point;
    float size;
    std::uint32_t colour;
    MAT_Level* next;
};
std::vector<SpriteDraw> g_draws;
const MAT_Material* g_material = nullptr;

class Halos : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
        m_context = std::make_unique<DISP_DisplayContext>();
        // Sprite drawing chooses its colours in the work area.
        m_work = std::make_unique<DISP_FrameWorkArea>();
        m_context->work = m_work.get();
        DISP_MatrixStack_Init(&m_context->stack);
        RecordingDriver_Install(m_context.get());
        m_context->driver.v_DrawSprites = [](DISP_SpriteList* list, const MATH_Vector* points)
        {
            g_draws.push_back({points[0], std::bit_cast<float>(list->wordA), g_material->colour,
                               g_material->levels ? g_material->levels->next : nullptr});
        };
        m_context->camera.placement = MATH_IdentityMatrix;
        m_context->camera.placement.m[3][0] = 10.0f;
        DISP_CurrentContext = m_context.get();
        m_saved = PC_Settings();
        m_material = MAT_DefaultMaterial;
        m_material.colour = 0xFF405060;
        m_material.levels = &m_levels[0];
        m_levels[0].next = &m_levels[1];
        g_material = &m_material;
        g_draws.clear();
        m_object->matrices[0] = MATH_IdentityMatrix;
        SetPass(false);
    }

    void TearDown() override
    {
        g_PCOcclusionManager.ReleaseAll();
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        PC_Settings() = m_saved;
        DISP_CurrentContext = nullptr;
        ModifierFixture::TearDown();
    }

    static void SetPass(bool on)
    {
        PC_Settings().switches[6] = on ? 1 : 0;
        PC_Settings().capabilities |= PC_CAPS_OCCLUSION_QUERIES;
    }

    MDF_Modifier* Halo(const HaloBlock& b)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_HALO, tvm_tools::WriteHaloBlock(b));
        EXPECT_NE(m, nullptr);
        if (m)
        {
            Data(m)->material = &m_material.header;
        }
        return m;
    }

    static MDF_HaloData* Data(MDF_Modifier* m) { return static_cast<MDF_HaloData*>(m->data); }

    std::unique_ptr<DISP_DisplayContext> m_context;
    std::unique_ptr<DISP_FrameWorkArea> m_work;
    PCRenderSettings m_saved;
    MAT_Material m_material{};
    MAT_Level m_levels[2]{};
};

TEST_F(Halos, BlockForms)
{
    for (std::uint32_t version : {2u, 3u})
    {
        SCOPED_TRACE(version);
        MDF_Modifier* m = Halo({.version = version,
                                .haloSize = 0.5f,
                                .size = 2.0f,
                                .cameraOffset = 0.25f,
                                .point = {1, 2, 3},
                                .minimum = 10,
                                .maximum = 20});
        EXPECT_EQ(LoadedBytes(), version < 3 ? 48 : 40);
        const MDF_HaloData* d = Data(m);
        EXPECT_EQ(d->haloSize, 0.5f);
        EXPECT_EQ(d->size, 2.0f);
        EXPECT_EQ(d->cameraOffset, 0.25f);
        EXPECT_EQ(d->point.z, 3.0f);
        EXPECT_EQ(d->minimum, 10.0f);
        EXPECT_EQ(d->maximum, 20.0f);
        EXPECT_EQ(m->flags & MDF_FLAG_DISPLAY, MDF_FLAG_DISPLAY);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(Halos, DefaultsAndCopies)
{
    MDF_Modifier* m = MDF_CreateModifier(m_object, MDF_TYPE_HALO, nullptr);
    const MDF_HaloData* d = Data(m);
    EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
    EXPECT_EQ(d->registered, 1);
    EXPECT_EQ(d->haloSize, 0.3f);
    EXPECT_EQ(d->size, 4.0f);
    EXPECT_EQ(d->maximum, 255.0f);
    EXPECT_EQ(d->materialKey, 0xFFFFFFFFu);
    // A copy shares the material without a reference and never the sprite.
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(material);
    Data(m)->material = material;
    Data(m)->registered = 0;
    m->type->unapply(m, nullptr);
    ASSERT_NE(Data(m)->sprite.points, nullptr);
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_HALO, m->data);
    EXPECT_EQ(Data(copy)->material, material);
    EXPECT_EQ(Data(copy)->registered, 1);
    EXPECT_EQ(Data(copy)->sprite.points, nullptr);
    EXPECT_EQ(material->referenceCount, 1);
    MDF_DestroyModifier(m);
    MDF_DestroyModifier(copy);
    EXPECT_EQ(material->referenceCount, 1);
    DISP_ReleaseGraphicObject(material);
}

// The direct draw: half the size, moved toward the camera by the offset, the colour scaled by the random
// intensity with the top byte 0, the first level alone; everything put back after.
TEST_F(Halos, TheDirectDraw)
{
    MDF_Modifier* m = Halo({.size = 3.0f, .cameraOffset = 2.0f, .point = {0, 1, 0}});
    m->type->apply(m, nullptr);
    m->type->unapply(m, nullptr);
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].size, 1.5f);
    EXPECT_EQ(g_draws[0].point.x, 2.0f);
    EXPECT_EQ(g_draws[0].point.y, 1.0f);
    EXPECT_EQ(g_draws[0].colour, 0x00405060u);
    EXPECT_EQ(g_draws[0].next, nullptr);
    EXPECT_EQ(m_material.colour, 0xFF405060u);
    EXPECT_EQ(m_levels[0].next, &m_levels[1]);
    EXPECT_EQ(m_context->stack.depth, 0);
    EXPECT_EQ(g_PCOcclusionManager.current->size(), 0u);
}

// The camera on the object: the move has no direction and the sprite stays at its point.
TEST_F(Halos, TheCameraOnTheObjectLeavesThePoint)
{
    m_context->camera.placement.m[3][0] = 0.0f;
    MDF_Modifier* m = Halo({.cameraOffset = 2.0f, .point = {0, 1, 0}});
    m->type->unapply(m, nullptr);
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].point.x, 0.0f);
    EXPECT_EQ(g_draws[0].point.y, 1.0f);
}

TEST_F(Halos, WithThePassOnTheHaloRegistersAndDoesNotDrawItself)
{
    SetPass(true);
    MDF_Modifier* m = Halo({});
    m->type->apply(m, nullptr);
    m->type->unapply(m, nullptr);
    EXPECT_TRUE(g_draws.empty());
    EXPECT_TRUE(g_PCOcclusionManager.current->contains(Data(m)));
    Data(m)->registered = 0;
    g_PCOcclusionManager.ReleaseAll();
    m->type->apply(m, nullptr);
    EXPECT_FALSE(g_PCOcclusionManager.current->contains(Data(m)));
}

// The visibility the pass holds for a halo is read from this frame's measurement or, once the frame has
// gone by, the last one; a halo it never measured, or measures no more, reads -1.
TEST_F(Halos, TheVisibilityOfTheLatestMeasurement)
{
    SetPass(true);
    MDF_Modifier* m = Halo({});
    EXPECT_EQ(DISP_HaloPass_Visibility(Data(m)), -1.0f);
    m->type->apply(m, nullptr);
    ASSERT_TRUE(g_PCOcclusionManager.current->contains(Data(m)));
    g_PCOcclusionManager.current->at(Data(m))->visibility = 0.75f;
    EXPECT_EQ(DISP_HaloPass_Visibility(Data(m)), 0.75f);
    std::swap(g_PCOcclusionManager.current, g_PCOcclusionManager.previous);
    EXPECT_EQ(DISP_HaloPass_Visibility(Data(m)), 0.75f);
    g_PCOcclusionManager.ReleaseAll();
    EXPECT_EQ(DISP_HaloPass_Visibility(Data(m)), -1.0f);
}

// A halo destroyed while registered leaves the pass: it is never measured or drawn from freed memory.
TEST_F(Halos, ADestroyedHaloLeavesThePass)
{
    SetPass(true);
    MDF_Modifier* m = Halo({});
    MDF_HaloData* data = Data(m);
    m->type->apply(m, nullptr);
    std::swap(g_PCOcclusionManager.current, g_PCOcclusionManager.previous);
    m->type->apply(m, nullptr);
    ASSERT_TRUE(g_PCOcclusionManager.current->contains(Data(m)));
    ASSERT_TRUE(g_PCOcclusionManager.previous->contains(Data(m)));
    MDF_DestroyChain(m_object->extended->modifiers);
    m_object->extended->modifiers = nullptr;
    EXPECT_FALSE(g_PCOcclusionManager.current->contains(data));
    EXPECT_FALSE(g_PCOcclusionManager.previous->contains(data));
}

// The scaled draw: with the pass on the range is 1.5 times the intensities (at most 255), and the factor
// scales every byte; a hidden halo is black.
TEST_F(Halos, TheScaledDraw)
{
    struct Row
    {
        bool pass;
        float minimum;
        float factor;
        std::uint32_t colour;
    };
    m_material.colour = 0xFFFFFFFF;
    for (const Row& row :
         {Row{true, 255, 1.0f, 0x00FFFFFF}, Row{true, 255, 0.5f, 0x007F7F7F}, Row{true, 100, 1.0f, 0x00969696},
          Row{false, 100, 1.0f, 0x00646464}, Row{true, 255, 0.0f, 0}})
    {
        SCOPED_TRACE(row.factor);
        SetPass(row.pass);
        g_draws.clear();
        MDF_Modifier* m = Halo({.minimum = row.minimum, .maximum = row.minimum});
        MDF_Halo_SetPointSize(Data(m), 7.0f);
        MDF_Halo_DrawScaled(Data(m), row.factor);
        ASSERT_EQ(g_draws.size(), 1u);
        EXPECT_EQ(g_draws[0].colour, row.colour);
        EXPECT_EQ(g_draws[0].size, 7.0f);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// With a full matrix stack the push adds nothing: the draw (and its drop) is skipped so the caller's levels
// stay.
TEST_F(Halos, AFullMatrixStackSkipsTheDraw)
{
    MDF_Modifier* m = Halo({});
    while (DISP_MatrixStack_Push(&m_context->stack, &MATH_IdentityMatrix) != 0)
    {
    }
    const std::uint16_t depth = m_context->stack.depth;
    m->type->unapply(m, nullptr);
    MDF_Halo_DrawScaled(Data(m), 1.0f);
    EXPECT_TRUE(g_draws.empty());
    EXPECT_EQ(m_context->stack.depth, depth);
}

} // namespace halomdf_test
