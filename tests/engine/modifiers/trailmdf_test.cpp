// Bone trails and the glow pass: block forms and a lying bone count, the sampling clock, the restart after
// a missed frame, the strip's sizes, the frame's trail list (once per frame, overwrite past 32, a destroyed
// trail leaves it), the glow capability and the material's references.
#include "engine/modifiers/trailmdf.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/modifiers/glowpass.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcsettings.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/recording_driver.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace trailmdf_test
{
using tvm_tools::TrailBlock;

class Trails : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
        m_context = std::make_unique<DISP_DisplayContext>();
        m_work = std::make_unique<DISP_FrameWorkArea>();
        m_context->work = m_work.get();
        m_context->camera.placement = MATH_IdentityMatrix;
        m_context->camera.worldToView = MATH_IdentityMatrix;
        DISP_MatrixStack_Init(&m_context->stack);
        RecordingDriver_Install(m_context.get());
        DISP_CurrentContext = m_context.get();
        m_saved = PC_Settings();
        PC_Settings().capabilities2 |= PC_CAPS2_DEST_ALPHA_BLEND;
        PC_Settings().features |= PC_FEATURE_EFFECTS;
        m_object->matrices[0] = MATH_IdentityMatrix;
        OBJ_AllocBoneArray(m_object, 2, false);
        m_material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
        DISP_RetainGraphicObject(m_material);
        SetClock(1.0f / 60.0f, 0.0f);
    }

    void TearDown() override
    {
        MDF_GlowPass_Render();
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        DISP_ReleaseGraphicObject(m_material);
        PC_Settings() = m_saved;
        DISP_CurrentContext = nullptr;
        ModifierFixture::TearDown();
    }

    MDF_Modifier* Trail(TrailBlock b)
    {
        if (b.bones.empty())
        {
            b.bones = {{0, 1.0f}};
        }
        MDF_Modifier* m = LoadOne(MDF_TYPE_TRAIL, tvm_tools::WriteTrailBlock(b));
        EXPECT_NE(m, nullptr);
        if (m)
        {
            Data(m)->material = m_material;
        }
        return m;
    }

    static MDF_TrailData* Data(MDF_Modifier* m) { return static_cast<MDF_TrailData*>(m->data); }

    MATH_Matrix& Bone(int i) { return static_cast<MATH_Matrix*>(m_object->base->bones->entries)[i]; }

    // The bone at x along the owner's x axis, its segment along the bone's third row.
    void PlaceBone(float x)
    {
        Bone(0) = MATH_IdentityMatrix;
        Bone(0).m[3][0] = x;
    }

    int Frame(MDF_Modifier* m)
    {
        m->type->apply(m, m_object);
        return MDF_GlowPass_Render();
    }

    static int Drawn(const std::vector<std::string>& lines)
    {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("v_DrawElement", 0) == 0; }));
    }

    std::unique_ptr<DISP_DisplayContext> m_context;
    std::unique_ptr<DISP_FrameWorkArea> m_work;
    PCRenderSettings m_saved;
    DISP_GraphicObject* m_material = nullptr;
};

TEST_F(Trails, BlockForms)
{
    struct Row
    {
        std::uint32_t version;
        std::int64_t bytes;
        std::uint32_t axisMode;
        float period;
        std::int32_t key;
        float offsetX;
    };
    for (const Row& row : {Row{0, 28, 0, 0.0f, 0, 0.0f}, Row{1, 32, 5, 0.0f, 0, 0.0f}, Row{2, 36, 5, 0.25f, 0, 0.0f},
                           Row{3, 40, 5, 0.25f, 7, 0.0f}, Row{4, 52, 5, 0.25f, 7, 1.5f}})
    {
        SCOPED_TRACE(row.version);
        TrailBlock b;
        b.version = row.version;
        b.flags = 0x3F;
        b.bones = {{3, 0.5f}};
        b.axisMode = 5;
        b.samplePeriod = 0.25f;
        b.trailKey = 7;
        b.offset[0] = 1.5f;
        MDF_Modifier* m = LoadOne(MDF_TYPE_TRAIL, tvm_tools::WriteTrailBlock(b));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        const MDF_TrailData* d = Data(m);
        // The requested bit is set once the material is asked for; centred and across are cleared.
        EXPECT_EQ(d->flags, 0x0Fu);
        EXPECT_EQ(d->boneCount, 1u);
        EXPECT_EQ(d->bones[0].boneIndex, 3u);
        EXPECT_EQ(d->axisMode, row.axisMode);
        EXPECT_EQ(d->samplePeriod, row.period);
        EXPECT_EQ(d->trailKey, row.key);
        EXPECT_EQ(d->offset.x, row.offsetX);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// A bone count that the bytes left cannot hold is refused before anything is allocated.
TEST_F(Trails, ALyingBoneCountIsRefused)
{
    // 0x20000000 bones are 2^32 bytes: 0 in 32-bit arithmetic.
    for (std::int32_t lie : {2, 1000, 0x20000000, 0x7FFFFFFF})
    {
        SCOPED_TRACE(lie);
        TrailBlock b;
        b.bones = {{0, 1.0f}};
        b.lyingCount = lie;
        EXPECT_EQ(LoadOne(MDF_TYPE_TRAIL, tvm_tools::WriteTrailBlock(b)), nullptr);
        EXPECT_EQ(m_object->extended->modifiers, nullptr);
    }
}

TEST_F(Trails, ANewModifierRunsInTheDisplayPass)
{
    MDF_Modifier* m = MDF_CreateModifier(m_object, MDF_TYPE_TRAIL, nullptr);
    EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
    EXPECT_EQ(Data(m)->materialKey, 0xFFFFFFFFu);
    EXPECT_EQ(Data(m)->owner, m_object);
    MDF_DestroyModifier(m);
}

// With a period of 0 every frame takes a new sample; with 0.1 s the newest sample is refreshed in place
// between new samples.
TEST_F(Trails, TheSamplingClock)
{
    struct Row
    {
        float period;
        std::uint32_t ringAfterSixFrames;
    };
    for (const Row& row : {Row{0.0f, 5}, Row{0.1f, 1}})
    {
        SCOPED_TRACE(row.period);
        TrailBlock b;
        b.samplePeriod = row.period;
        MDF_Modifier* m = Trail(b);
        for (int frame = 0; frame < 6; ++frame)
        {
            PlaceBone(static_cast<float>(frame));
            EXPECT_EQ(Frame(m), 1);
        }
        const MDF_TrailData* d = Data(m);
        EXPECT_EQ(d->ring, row.ringAfterSixFrames);
        // The newest sample is where the bone is now.
        const MDF_TrailSample& newest = d->history[(d->ring + 7) % 8];
        EXPECT_EQ(newest.a.x, 5.0f);
        EXPECT_EQ(newest.b.z, 1.0f);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// A trail that missed a glow frame starts again collapsed on its current sample: no ribbon across the gap.
TEST_F(Trails, AMissedFrameRestartsTheTrail)
{
    MDF_Modifier* m = Trail({});
    for (int frame = 0; frame < 4; ++frame)
    {
        PlaceBone(static_cast<float>(frame));
        Frame(m);
    }
    MDF_GlowPass_Render();
    PlaceBone(20.0f);
    Frame(m);
    const MDF_TrailData* d = Data(m);
    EXPECT_EQ(d->ring, 0u);
    for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
    {
        EXPECT_EQ(d->history[k].a.x, 20.0f) << k;
    }
}

// The first draw of a loaded trail also starts collapsed, not from its zeroed history.
TEST_F(Trails, TheFirstDrawStartsCollapsed)
{
    MDF_Modifier* m = Trail({});
    PlaceBone(3.0f);
    Frame(m);
    for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
    {
        EXPECT_EQ(Data(m)->history[k].a.x, 3.0f) << k;
    }
}

TEST_F(Trails, StripSizes)
{
    struct Row
    {
        std::uint32_t flags;
        std::uint32_t axisMode;
        std::uint32_t vertices;
        std::uint32_t faces;
    };
    for (const Row& row :
         {Row{0, 0, 16, 14}, Row{MDF_TRAIL_SMOOTH, 0, 64, 56}, Row{0, 3, 16, 14}, Row{MDF_TRAIL_SMOOTH, 6, 64, 56}})
    {
        SCOPED_TRACE(row.flags * 10 + row.axisMode);
        TrailBlock b;
        b.flags = row.flags;
        b.axisMode = row.axisMode;
        MDF_Modifier* m = Trail(b);
        for (int frame = 0; frame < 10; ++frame)
        {
            PlaceBone(0.1f * static_cast<float>(frame));
            Frame(m);
        }
        const DISP_Geometry* g = MDF_Trail_Geometry();
        EXPECT_EQ(g->vertexCount, row.vertices);
        EXPECT_EQ(g->elements[0].faceCount, row.faces);
        for (std::uint32_t f = 0; f < g->elements[0].faceCount; ++f)
        {
            for (std::uint16_t v : g->elements[0].faces[f].vertices)
            {
                EXPECT_LT(v, g->vertexCount);
            }
        }
        // The texture runs from 0 at the oldest sample to 1 at the newest.
        const float* uv = g->coordinates;
        float lowest = 1.0f;
        float highest = 0.0f;
        for (std::uint32_t f = 0; f < g->elements[0].faceCount; ++f)
        {
            for (std::uint16_t c : g->elements[0].faces[f].coordinates)
            {
                lowest = std::min(lowest, uv[2 * c + 1]);
                highest = std::max(highest, uv[2 * c + 1]);
            }
        }
        EXPECT_EQ(lowest, 0.0f);
        EXPECT_FLOAT_EQ(highest, 1.0f);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(Trails, ATrailRegisteredTwiceIsDrawnOnce)
{
    MDF_Modifier* m = Trail({});
    m->type->apply(m, m_object);
    m->type->apply(m, m_object);
    EXPECT_EQ(MDF_GlowPass_TrailCount(), 2);
    RecordingDriver_Take();
    EXPECT_EQ(MDF_GlowPass_Render(), 1);
    EXPECT_EQ(Drawn(RecordingDriver_Take()), 1);
}

TEST_F(Trails, PastThirtyTwoTheFirstSlotIsOverwritten)
{
    std::vector<MDF_Modifier*> trails;
    for (int i = 0; i < 34; ++i)
    {
        trails.push_back(Trail({}));
        trails.back()->type->apply(trails.back(), m_object);
    }
    EXPECT_EQ(MDF_GlowPass_TrailCount(), 32);
    EXPECT_EQ(MDF_GlowPass_Render(), 32);
    // With the list full every further trail goes into slot 0: the first and the 33rd lost it to the last.
    const std::uint32_t frame = MDF_GlowPass_Frame();
    EXPECT_NE(Data(trails[0])->lastDrawnFrame, frame);
    EXPECT_EQ(Data(trails[1])->lastDrawnFrame, frame);
    EXPECT_NE(Data(trails[32])->lastDrawnFrame, frame);
    EXPECT_EQ(Data(trails[33])->lastDrawnFrame, frame);
}

TEST_F(Trails, ADestroyedTrailLeavesTheFramesList)
{
    MDF_Modifier* m = Trail({});
    m->type->apply(m, m_object);
    MDF_UnlinkModifier(m_object, m);
    MDF_DestroyModifier(m);
    EXPECT_EQ(MDF_GlowPass_Render(), 0);
}

TEST_F(Trails, WithoutAMaterialNothingIsDrawn)
{
    MDF_Modifier* m = Trail({});
    Data(m)->material = nullptr;
    RecordingDriver_Take();
    Frame(m);
    EXPECT_EQ(Drawn(RecordingDriver_Take()), 0);
}

// Without the glow capability nothing reaches the mask, both lists are still emptied and no composite is
// asked for.
TEST_F(Trails, WithoutTheCapabilityTheListsAreEmptied)
{
    PC_Settings().capabilities2 &= ~PC_CAPS2_DEST_ALPHA_BLEND;
    MDF_Modifier* m = Trail({});
    m->type->apply(m, m_object);
    MDF_GlowPass_AddObject(m_object);
    MDF_GlowPass_CompositePending = 0;
    const std::uint32_t frame = MDF_GlowPass_Frame();
    RecordingDriver_Take();
    EXPECT_EQ(MDF_GlowPass_Render(), 0);
    EXPECT_EQ(Drawn(RecordingDriver_Take()), 0);
    EXPECT_EQ(MDF_GlowPass_TrailCount(), 0);
    EXPECT_EQ(MDF_GlowPass_ObjectCount(), 0);
    EXPECT_FALSE(MDF_GlowPass_Drew(m_object));
    EXPECT_EQ(MDF_GlowPass_Frame(), frame + 1);
    EXPECT_EQ(MDF_GlowPass_CompositePending, 0);
}

TEST_F(Trails, TheSwitchesSelectWhatIsDrawnAndWhetherTheMaskIsComposited)
{
    struct Row
    {
        std::int32_t trailGlow;
        std::int32_t objectGlow;
        bool withObject;
        int drawn;
        unsigned char pending;
        bool objectDrawn;
    };
    for (const Row& row : {Row{1, 1, false, 1, 1, false}, Row{0, 1, false, 0, 0, false}, Row{0, 1, true, 0, 1, true},
                           Row{0, 0, true, 0, 0, false}})
    {
        SCOPED_TRACE(row.trailGlow * 10 + row.objectGlow);
        PC_Settings().trailGlow = row.trailGlow;
        PC_Settings().objectGlow = row.objectGlow;
        MDF_Modifier* m = Trail({});
        m->type->apply(m, m_object);
        if (row.withObject)
        {
            MDF_GlowPass_AddObject(m_object);
        }
        MDF_GlowPass_CompositePending = 0;
        EXPECT_EQ(MDF_GlowPass_Render(), row.drawn);
        EXPECT_EQ(MDF_GlowPass_CompositePending, row.pending);
        EXPECT_EQ(MDF_GlowPass_Drew(m_object), row.objectDrawn);
        MDF_GlowPass_Composite();
        EXPECT_EQ(MDF_GlowPass_CompositePending, 0);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// Two loaded records name one material and one is copied: destroyed in either order, the three leave the
// material's use count where the loader left it. Sharing the other's material takes one reference more.
TEST_F(Trails, MaterialReferencesBalance)
{
    const std::int32_t loaderCount = m_material->referenceCount;
    for (bool copyFirst : {true, false})
    {
        MDF_Modifier* a = Trail({});
        MDF_Modifier* b = Trail({});
        MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_TRAIL, a->data);
        EXPECT_EQ(m_material->referenceCount, loaderCount + 1);
        MDF_Trail_ShareMaterial(Data(b), Data(copy)->material);
        EXPECT_EQ(m_material->referenceCount, loaderCount + 2);
        if (copyFirst)
        {
            MDF_DestroyModifier(copy);
        }
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        if (!copyFirst)
        {
            MDF_DestroyModifier(copy);
        }
        EXPECT_EQ(m_material->referenceCount, loaderCount) << copyFirst;
    }
}

// A bone index past the owner's table draws from the default matrix: the owner's own position.
TEST_F(Trails, ABoneIndexPastTheTableUsesTheDefaultMatrix)
{
    TrailBlock b;
    b.bones = {{9, 2.0f}};
    MDF_Modifier* m = Trail(b);
    m_object->matrices[0].m[3][1] = 4.0f;
    Frame(m);
    const MDF_TrailSample& s = Data(m)->history[0];
    EXPECT_EQ(s.a.y, 4.0f);
    EXPECT_EQ(s.b.z, 2.0f);
}

} // namespace trailmdf_test
