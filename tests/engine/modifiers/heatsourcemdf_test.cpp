// Heat sources: the block, and the frame bracket registering a source at the object's position plus the
// offset, only while the renderer can shimmer.
#include "engine/modifiers/heatsourcemdf.h"

#include "engine/modifiers/modifierpasses.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcsettings.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

namespace heatsourcemdf_test
{
// Drives a heat source through shared global state: the renderer's capability bits and the source
// list, whose count says how many entries are in use. SetUp saves the settings, empties the list
// and puts the object at (4, -2, 1); TearDown restores them, so one test's capability bit or
// sources can't reach the next. The test loads a block, runs the frame modifiers and reads the
// list back.
class HeatSources : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        m_saved = PC_Settings();
        g_PCHeatDistortion.sourceCount = 0;
        m_object->matrices[0] = MATH_IdentityMatrix;
        m_object->matrices[0].m[3][0] = 4.0f;
        m_object->matrices[0].m[3][1] = -2.0f;
        m_object->matrices[0].m[3][2] = 1.0f;
    }

    void TearDown() override
    {
        // The chain goes before the base teardown, and its pointer is cleared so that nothing
        // later follows it to destroyed modifiers.
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        g_PCHeatDistortion.sourceCount = 0;
        PC_Settings() = m_saved;
        ModifierFixture::TearDown();
    }

    PCRenderSettings m_saved;
};

TEST_F(HeatSources, EachFrameRegistersASourceAtTheObjectPlusItsOffsetWhenTheRendererCanShimmer)
{
    MDF_Modifier* m = LoadOne(MDF_TYPE_HEAT_SOURCE,
                              tvm_tools::WriteHeatSourceBlock(
                                  {.offset = {0.5f, 0.0f, 2.0f}, .width = 3.0f, .height = 1.5f, .radius = 20.0f}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LoadedBytes(), 24);
    EXPECT_NE(m->flags & MDF_FLAG_FRAME, 0u);

    WOR_ApplyFrameModifiers(m_object);
    EXPECT_EQ(g_PCHeatDistortion.sourceCount, 0u) << "without the capability nothing is registered";

    PC_Settings().capabilities2 |= PC_CAPS2_HEAT_SHIMMERING;
    WOR_ApplyFrameModifiers(m_object);
    WOR_ApplyFrameModifiers(m_object);
    // Two runs of one modifier leave two entries: a run appends without emptying the list or
    // looking for an earlier copy.
    ASSERT_EQ(g_PCHeatDistortion.sourceCount, 2u);
    const PCHeatSource& s = g_PCHeatDistortion.sources[0];
    // Position plus offset: 4 + 0.5, -2 + 0 and 1 + 2.
    EXPECT_FLOAT_EQ(s.x, 4.5f);
    EXPECT_FLOAT_EQ(s.y, -2.0f);
    EXPECT_FLOAT_EQ(s.z, 3.0f);
    EXPECT_FLOAT_EQ(s.width, 3.0f);
    EXPECT_FLOAT_EQ(s.height, 1.5f);
    EXPECT_FLOAT_EQ(s.radius, 20.0f);
}

} // namespace heatsourcemdf_test
