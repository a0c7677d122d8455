// The ribbon trail: block forms, the ring on the first frame and after a jump, the strip's totals, the
// capacity rule, freezing, the key lookup and the frame's fixed list.
#include "engine/modifiers/ribbonmdf.h"

#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/display/objectfeature.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <memory>

namespace ribbonmdf_test
{
using tvm_tools::RibbonBlock;

class Ribbons : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        m_context = std::make_unique<DISP_DisplayContext>();
        DISP_CurrentContext = m_context.get();
        m_object->matrices[0] = MATH_IdentityMatrix;
    }

    void TearDown() override
    {
        MDF_Ribbon_DrawAll();
        DISP_CurrentContext = nullptr;
        ModifierFixture::TearDown();
    }

    MDF_Modifier* Ribbon(std::int32_t capacity)
    {
        RibbonBlock b;
        b.capacity = capacity;
        MDF_Modifier* m = LoadOne(MDF_TYPE_RIBBON, tvm_tools::WriteRibbonBlock(b));
        EXPECT_NE(m, nullptr);
        return m;
    }

    void MoveTo(float x) { m_object->matrices[0].m[3][0] = x; }

    static MDF_RibbonData* Data(MDF_Modifier* m) { return static_cast<MDF_RibbonData*>(m->data); }

    void Frame(MDF_Modifier* m)
    {
        SetClock(0.016f, 0.0f);
        m->type->unapply(m, nullptr);
    }

    std::unique_ptr<DISP_DisplayContext> m_context;
};

TEST_F(Ribbons, BlockForms)
{
    struct Row
    {
        std::uint32_t version;
        std::int64_t bytes;
        std::int32_t middleIndex;
        float middleTip;
    };
    for (const Row& row : {Row{0, 4, 1, 0.1f}, Row{1, 56, 0, 0.3f}, Row{2, 68, 5, 0.7f}})
    {
        SCOPED_TRACE(row.version);
        RibbonBlock b;
        b.version = row.version;
        b.startTip = 0.3f;
        b.middleIndex = 5;
        b.middleTip = 0.7f;
        MDF_Modifier* m = LoadOne(MDF_TYPE_RIBBON, tvm_tools::WriteRibbonBlock(b));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        EXPECT_EQ(Data(m)->middleIndex, row.middleIndex);
        EXPECT_FLOAT_EQ(Data(m)->middle.tip, row.middleTip);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(Ribbons, FirstFrameFillsTheRingAndDrawsTheTipsAndNodeZero)
{
    MDF_Modifier* m = Ribbon(8);
    Frame(m);
    const MDF_RibbonData* d = Data(m);
    EXPECT_EQ(d->count, 8);
    EXPECT_EQ(d->display.vertexCount, 4u);
    EXPECT_EQ(d->element.faceCount, 2u);
}

TEST_F(Ribbons, TotalsStayWithinTheCapacity)
{
    MDF_Modifier* m = Ribbon(6);
    for (int i = 0; i < 20; ++i)
    {
        MoveTo(0.05f * static_cast<float>(i));
        Frame(m);
        const MDF_RibbonData* d = Data(m);
        EXPECT_LE(d->element.faceCount, 12u);
        EXPECT_LE(d->display.vertexCount, 14u);
        for (std::uint32_t t = 0; t < d->element.faceCount; ++t)
        {
            for (std::uint16_t v : d->triangles[t].vertices)
            {
                EXPECT_LT(v, d->display.vertexCount);
            }
        }
    }
    // Slow steps keep more than one node: the body has quads between the tips.
    EXPECT_GT(Data(m)->element.faceCount, 2u);
}

// The owner walks on along x while the ring wraps round its array many times: the strip always runs from
// the newest point to the oldest, each body node behind the one before it in the owner's space.
TEST_F(Ribbons, TheStripRunsFromTheNewestPointToTheOldestAsTheRingWraps)
{
    MDF_Modifier* m = Ribbon(6);
    for (int i = 0; i < 40; ++i)
    {
        SCOPED_TRACE(i);
        MoveTo(0.05f * static_cast<float>(i));
        Frame(m);
        const MDF_RibbonData* d = Data(m);
        // Vertices 1 and 2 flank node 0, then each body node has its pair; the tail follows.
        const std::uint32_t pairs = (d->display.vertexCount - 2) / 2;
        float ahead = 1.0f;
        for (std::uint32_t n = 0; n < pairs; ++n)
        {
            const MATH_Vector& a = d->vertices[1 + 2 * n];
            const MATH_Vector& b = d->vertices[2 + 2 * n];
            const float x = 0.5f * (a.x + b.x);
            EXPECT_LT(x, ahead) << "node " << n;
            ahead = x;
        }
        if (i >= 6)
        {
            EXPECT_GE(pairs, 2u);
        }
    }
}

TEST_F(Ribbons, AJumpReplacesEveryPoint)
{
    MDF_Modifier* m = Ribbon(4);
    Frame(m);
    MoveTo(0.05f);
    Frame(m);
    MoveTo(5.0f);
    Frame(m);
    const MDF_RibbonData* d = Data(m);
    ASSERT_EQ(d->count, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(d->points[i].x, 5.0f) << i;
    }
}

TEST_F(Ribbons, FrozenKeepsItsPointsButIsRebuilt)
{
    MDF_Modifier* m = Ribbon(4);
    Frame(m);
    m->flags |= MDF_FLAG_FROZEN;
    MoveTo(5.0f);
    Frame(m);
    EXPECT_EQ(Data(m)->points[Data(m)->head].x, 0.0f);
    EXPECT_EQ(MDF_Ribbon_Registered(), 2);
    EXPECT_EQ(Data(m)->display.vertexCount, 4u);
}

TEST_F(Ribbons, CapacityOutsideOneToThirtyTwoDoesNothing)
{
    for (std::int32_t capacity : {0, 33})
    {
        MDF_Modifier* m = Ribbon(capacity);
        Frame(m);
        EXPECT_EQ(Data(m)->points, nullptr);
        EXPECT_EQ(MDF_Ribbon_Registered(), 0);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(Ribbons, KeyLookup)
{
    MDF_Modifier* m = Ribbon(10);
    MDF_RibbonData* d = Data(m);
    d->start = {1.0f, 1.0f, 0x000000FF};
    d->middleIndex = 4;
    d->middle = {3.0f, 0.0f, 0x0000FF00};
    d->end = {5.0f, 2.0f, 0x00FF0000};
    struct Row
    {
        std::int32_t a;
        float tip;
        float width;
        std::uint32_t colour;
    };
    const Row rows[] = {
        {0, 1.0f, 1.0f, 0x000000FF}, {2, 2.0f, 0.5f, 0x00008080},  {4, 3.0f, 0.0f, 0x0000FF00},
        {7, 4.0f, 1.0f, 0x00808000}, {10, 5.0f, 2.0f, 0x00FF0000}, {12, 5.0f, 2.0f, 0x00FF0000},
    };
    // The display's colour blend works in steps of 1/32: a channel may lie 8 below its exact value.
    for (const Row& row : rows)
    {
        const MDF_RibbonKey key = MDF_Ribbon_KeyAt(d, row.a);
        EXPECT_FLOAT_EQ(key.tip, row.tip) << row.a;
        EXPECT_FLOAT_EQ(key.halfWidth, row.width) << row.a;
        EXPECT_NEAR(static_cast<int>(key.colour & 0xFF), static_cast<int>(row.colour & 0xFF), 8) << row.a;
        EXPECT_NEAR(static_cast<int>(key.colour >> 8 & 0xFF), static_cast<int>(row.colour >> 8 & 0xFF), 8) << row.a;
        EXPECT_NEAR(static_cast<int>(key.colour >> 16 & 0xFF), static_cast<int>(row.colour >> 16 & 0xFF), 8) << row.a;
    }
}

// The frame's list holds 128 ribbons: the 129th is not registered, and drawing empties the list. A copy
// takes its own material reference.
TEST_F(Ribbons, TheFixedListIgnoresTheRest)
{
    MDF_Modifier* m = Ribbon(2);
    for (int i = 0; i < MDF_RIBBON_LIST_SIZE + 1; ++i)
    {
        Frame(m);
    }
    EXPECT_EQ(MDF_Ribbon_Registered(), MDF_RIBBON_LIST_SIZE);
    MDF_Ribbon_DrawAll();
    EXPECT_EQ(MDF_Ribbon_Registered(), 0);
    EXPECT_EQ(DISP_ObjectFeatureFlag, 1);
}

TEST_F(Ribbons, ADestroyedRibbonLeavesTheList)
{
    MDF_Modifier* m = Ribbon(2);
    Frame(m);
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_RIBBON, m->data);
    Frame(copy);
    EXPECT_EQ(MDF_Ribbon_Registered(), 2);
    MDF_DestroyModifier(copy);
    EXPECT_EQ(MDF_Ribbon_Registered(), 1);
}

// Two loaded records name one material and one is copied: destroyed in either order, the three leave the
// material's use count where the loader left it.
TEST_F(Ribbons, MaterialReferencesBalance)
{
    InitDisplayTypes();
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(material);
    const std::int32_t loaderCount = material->referenceCount;
    for (bool copyFirst : {true, false})
    {
        MDF_Modifier* a = Ribbon(4);
        MDF_Modifier* b = Ribbon(4);
        Data(a)->material = Data(b)->material = material;
        MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_RIBBON, a->data);
        EXPECT_EQ(material->referenceCount, loaderCount + 1);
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
        EXPECT_EQ(material->referenceCount, loaderCount) << copyFirst;
    }
    DISP_ReleaseGraphicObject(material);
}

TEST_F(Ribbons, FoundByTheirKey)
{
    RibbonBlock b;
    for (std::int32_t key : {7, 9})
    {
        b.key = key;
        ASSERT_NE(LoadOne(MDF_TYPE_RIBBON, tvm_tools::WriteRibbonBlock(b)), nullptr);
    }
    MDF_Modifier* second = m_object->extended->modifiers->next;
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_RIBBON, 0, 9), second);
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_RIBBON, 0, 8), nullptr);
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_RIBBON, 1, 1), second);
}

} // namespace ribbonmdf_test
