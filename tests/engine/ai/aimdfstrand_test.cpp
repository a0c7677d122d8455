// The strand natives that act on every strand of an object: the target and the restart; and the descent
// natives' lookup of the first strand.
#include "engine/ai/natives/aimdfstrand.h"

#include "engine/modifiers/strand.h"
#include "engine/world/gameobject.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace aimdfstrand_test
{
// Loads small strands onto one object and checks that a native called on the object changes each
// of them, while the lookup returns the first. Load builds the block, turns its words into bytes
// and returns the data of the new modifier. TearDown destroys the chain before the base fixture is
// torn down.
class MdfStrand : public ModifierFixture
{
protected:
    void TearDown() override
    {
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        ModifierFixture::TearDown();
    }

    MDF_StrandData* Load()
    {
        tvm_tools::StrandBlockDesc block;
        block.flags = MDF_STRAND_NO_OBJECTS;
        // One link joins points 0 and 1, and just point 0 carries the fixed flag.
        block.points = {{MDF_SP_FIXED, 0}, {0, 1}};
        block.links = {{0, 1, 1.0f}};
        const std::vector<std::uint32_t> words = tvm_tools::StrandBlockWords(block);
        std::vector<std::uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        MDF_Modifier* m = LoadOne(MDF_TYPE_STRAND, bytes);
        EXPECT_NE(m, nullptr);
        return m ? static_cast<MDF_StrandData*>(m->data) : nullptr;
    }
};

TEST_F(MdfStrand, TheTargetAndTheRestartReachEveryStrand)
{
    MDF_StrandData* first = Load();
    MDF_StrandData* second = Load();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(MDF_Strand_FindData(m_object), first) << "the descent natives use the first";
    OBJ_GameObject* target = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    AI_Mdf_SetType18Target(m_object, target);
    EXPECT_EQ(first->target, target);
    EXPECT_EQ(second->target, target);
    // Clearing the target before it is removed leaves no strand pointing at a dead object.
    AI_Mdf_SetType18Target(m_object, nullptr);
    EXPECT_EQ(first->target, nullptr);
    EXPECT_EQ(second->target, nullptr);
    OBJ_GameObject_Remove(target, 0);

    // A nonzero start in both strands gives the restart something to clear.
    first->noiseOffset[0] = second->noiseOffset[0] = 3.0f;
    AI_Mdf_ResetStrands(m_object);
    EXPECT_EQ(first->noiseOffset[0], 0.0f);
    EXPECT_EQ(second->noiseOffset[0], 0.0f);
    // With a null object the calls just have to return.
    AI_Mdf_ResetStrands(nullptr);
    AI_Mdf_SetType18Target(nullptr, nullptr);
}

} // namespace aimdfstrand_test
