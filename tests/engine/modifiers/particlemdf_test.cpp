// The particle drivers: the emitter's block forms and its generator run, the burst's cycle against the
// game time and its period of 0.
#include "engine/modifiers/particlemdf.h"

#include "engine/display/geometry.h"
#include "engine/display/partgensim.h"
#include "engine/display/smalltypes.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/partgen_fixture.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <memory>

namespace particlemdf_test
{
using tvm_tools::BurstBlock;
using tvm_tools::EmitterBlock;

// The fixture owns one particle object that serves as the target. Tests put its address into the
// modifier's data by hand, because the loaded blocks leave that pointer null.
class ParticleDrivers : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
        m_target = std::make_unique<ParticleObject>();
        DISP_PartGen_SetNextKey(2);
    }

    // Frees the particle object while the pool and the base fixture still exist, then empties the
    // pool, and leaves the base fixture for last.
    void TearDown() override
    {
        m_target.reset();
        DISP_ParticlePool_Clear();
        ModifierFixture::TearDown();
    }

    std::unique_ptr<ParticleObject> m_target;
};

TEST_F(ParticleDrivers, EmitterBlockForms)
{
    struct Row
    {
        EmitterBlock block;
        std::int64_t bytes;
        std::uint32_t value3, value4;
    };
    // The fixed part takes 16 bytes. From version 1 on, bit 0x2 adds a byte for value 3 and bit
    // 0x4 one for value 4, so flags 0x6 give 18 bytes in version 1 but still 16 in version 0.
    const Row rows[] = {
        // Version 0 reads no option bytes.
        {{.version = 0, .flags = 0x6}, 16, 0, 0},
        // Version 1: value 4 first, then value 3; no colour array on the owner, so no index list.
        {{.version = 1, .flags = 0x6, .value3 = 7, .value4 = 9}, 18, 7, 9},
        {{.version = 1, .flags = 0x2, .value3 = 5}, 17, 5, 0},
        {{.version = 2, .flags = 0x4, .value4 = 3}, 17, 0, 3},
        {{.version = 2, .key = 12, .flags = 0x20, .targetKey = 0x1234}, 16, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        MDF_Modifier* m = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock(row.block));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        const auto* data = static_cast<const MDF_EmitterData*>(m->data);
        EXPECT_EQ(data->value3, row.value3);
        EXPECT_EQ(data->value4, row.value4);
        EXPECT_EQ(data->target, nullptr);
        EXPECT_EQ(data->indexList, nullptr);
        // The head is cleared along with the chain, so the next row loads onto an owner without
        // modifiers.
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// A version-1 owner with a colour array reads the index list; a count beyond the bytes refuses the block
// before anything is allocated. A copy never shares the list.
TEST_F(ParticleDrivers, EmitterIndexListIsBoundedAndOwned)
{
    // The owner reaches its colour array through the identity flag, the visual and the graphic
    // object. These links must be in place before the load, or no index list is read.
    DISP_Geometry* geometry = DISP_Geometry_Create(3, 0, 0, 3);
    ASSERT_NE(geometry->colours, nullptr);
    OBJ_Visual visual{};
    visual.graphicObject = &geometry->header;
    m_object->identityFlags |= OBJ_ID_VISUAL;
    m_object->base->visual = &visual;

    EmitterBlock block{.version = 1, .flags = 0x2, .value3 = 1, .indices = {4, 5, 6}, .writeIndices = true};
    MDF_Modifier* m = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock(block));
    ASSERT_NE(m, nullptr);
    // The option byte for value 3 follows 12 leading bytes, then come a 4-byte count, three 2-byte
    // indices and 4 closing bytes: 27 in total.
    EXPECT_EQ(LoadedBytes(), 12 + 1 + 4 + 6 + 4);
    const auto* data = static_cast<const MDF_EmitterData*>(m->data);
    ASSERT_EQ(data->indexCount, 3u);
    EXPECT_EQ(data->indexList[2], 6);
    // The template is the loaded data, whose list pointer is set. If the copy took that pointer
    // over, two modifiers would own one array.
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_EMITTER, m->data);
    EXPECT_EQ(static_cast<const MDF_EmitterData*>(copy->data)->indexList, nullptr);
    MDF_DestroyModifier(copy);
    MDF_DestroyChain(m_object->extended->modifiers);
    m_object->extended->modifiers = nullptr;

    // Offset 12 is the option byte, so the count fills offsets 13 to 16, low byte first. The
    // stored 3 becomes 0x7F0000FF, with only 6 bytes of indices behind it.
    std::vector<std::uint8_t> bad = tvm_tools::WriteEmitterBlock(block);
    bad[13] = 0xFF; // the count's low byte: 255 indices
    bad[16] = 0x7F; // and its top byte
    EXPECT_EQ(LoadOne(MDF_TYPE_EMITTER, bad), nullptr);

    // The visual is a local and the geometry is about to be released, so the owner is unlinked
    // from both first.
    m_object->base->visual = nullptr;
    m_object->identityFlags &= ~OBJ_ID_VISUAL;
    DISP_ReleaseGraphicObject(&geometry->header);
}

TEST_F(ParticleDrivers, EmitterOptionWordsAreReachedByNumber)
{
    MDF_Modifier* m = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock({.flags = 0x6, .value3 = 1, .value4 = 2}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MDF_GetDataWord3(m), 1u);
    EXPECT_EQ(MDF_GetDataWord4(m), 2u);
    MDF_SetDataWord3(m, 40);
    MDF_SetDataWord4(m, 50);
    const auto* data = static_cast<const MDF_EmitterData*>(m->data);
    EXPECT_EQ(data->value3, 40u);
    EXPECT_EQ(data->value4, 50u);
    EXPECT_EQ(data->flags, 0x6u);
}

// The generator is driven from unapply, here without an apply before it. Comparing the masked
// flags with the whole mask demands the three bits 0x800000, 0x400000 and 0x40000 together.
TEST_F(ParticleDrivers, EmitterRunsItsTargetAfterTheOwnerIsDrawn)
{
    MDF_Modifier* m = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock({.flags = 0x1}));
    ASSERT_NE(m, nullptr);
    auto* data = static_cast<MDF_EmitterData*>(m->data);
    data->target = &m_target->object;
    SetClock(0.016f, 1.0f);
    m->type->unapply(m, nullptr);
    const DISP_ParticleGenerator* g = m_target->generator;
    EXPECT_EQ(g->flags & 0xC40000u, 0xC40000u);
    EXPECT_EQ(g->meshSource, m_object);

    // With the emitter's flags at 0, a second run has to take 0x800000 away again: the bit must
    // not stick from the run before.
    data->flags = 0;
    m->type->unapply(m, nullptr);
    EXPECT_EQ(g->flags & 0x800000u, 0u);
    m_target->generator->meshSource = nullptr;
}

// The block names a target key, but the pointer stays null, and unapply must cope with that.
TEST_F(ParticleDrivers, EmitterWithoutTargetRunsNothing)
{
    MDF_Modifier* m = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock({.flags = 0x20, .targetKey = 0x55}));
    ASSERT_NE(m, nullptr);
    SetClock(0.016f, 1.0f);
    const std::uint32_t before = m_target->generator->flags;
    m->type->unapply(m, nullptr);
    EXPECT_EQ(m_target->generator->flags, before);
}

class Bursts : public ParticleDrivers
{
protected:
    // Loads a burst and readies it with its target. The order matters: flag and capacity go in
    // before Rebuild, reinit runs once the target is linked, and the baseline is read last, so
    // Frame counts only entries added afterwards.
    MDF_Modifier* Burst(const BurstBlock& block)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_BURST, tvm_tools::WriteBurstBlock(block));
        EXPECT_EQ(LoadedBytes(), 36);
        EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
        static_cast<MDF_BurstData*>(m->data)->target = &m_target->object;
        m_target->generator->flags |= 0x10000;
        m_target->generator->entryCapacity = 33;
        m_target->Rebuild();
        m->type->reinit(m);
        m_base = m_target->Instance()->entryCount;
        return m;
    }

    // Apply and unapply at the game time; returns the entries the generator holds.
    int Frame(MDF_Modifier* m, float frameTime, float gameTime)
    {
        SetClock(frameTime, gameTime);
        m->type->apply(m, nullptr);
        m->type->unapply(m, nullptr);
        return m_target->Instance()->entryCount - m_base;
    }

    // The entries the generator holds before any burst.
    int m_base = 0;
};

TEST_F(Bursts, PeriodZeroNeverFires)
{
    // Dividing by a period of 0 would give NaN or infinity, so both a stopped and a running frame
    // clock are tried.
    for (float frameTime : {0.0f, 0.016f})
    {
        SCOPED_TRACE(frameTime);
        MDF_Modifier* m = Burst({.periodMin = 0.0f, .periodMax = 0.0f});
        float t = 0.0f;
        for (int i = 0; i < 50; ++i, t += 0.05f)
        {
            EXPECT_EQ(Frame(m, frameTime, t), 0);
        }
        const auto* data = static_cast<const MDF_BurstData*>(m->data);
        EXPECT_EQ(data->cycleTime, data->cycleTime); // never NaN
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// With a period of 1 s, game time 12.25 lies 0.25 s into its cycle, and the frame time adds 0.1 to
// give 0.35. That is below the threshold of 0.9, so nothing fires. A cycle counted from reinit
// would not show the 0.25.
TEST_F(Bursts, CycleIsAnchoredToTheGameTime)
{
    MDF_Modifier* m = Burst({.thresholdMin = 0.9f, .periodMin = 1.0f, .periodMax = 1.0f});
    Frame(m, 0.1f, 12.25f);
    const auto* data = static_cast<const MDF_BurstData*>(m->data);
    EXPECT_NEAR(data->cycleTime, 0.25f + 0.1f, 1e-4f);
    EXPECT_EQ(data->fired, 0u);
}

TEST_F(Bursts, FiresOncePerPeriodWithoutNoise)
{
    MDF_Modifier* m = Burst({.thresholdMin = 0.5f, .periodMin = 1.0f, .periodMax = 1.0f});
    int fired = 0;
    int previous = 0;
    // Steps of 1/8 s keep the game time exact.
    for (int i = 0; i < 32; ++i)
    {
        // Frame returns the total since the baseline, so the difference from the previous total is
        // what this step added.
        const int now = Frame(m, 0.125f, 0.125f * static_cast<float>(i));
        fired += now - previous;
        previous = now;
    }
    // Four whole periods pass their threshold in 4 s of game time; entries are only ever added.
    EXPECT_EQ(fired, 4);
}

// Entries are added each cycle and never removed: the list reaches the generator's capacity and the
// generator refuses further entries (key -1).
TEST_F(Bursts, FullEntryListAnswersMinusOne)
{
    // 800 frames of 0.05 s make 40 s, about 200 periods of 0.2 s, far more than the capacity of 33
    // set in Burst.
    MDF_Modifier* m = Burst({.thresholdMin = 0.05f, .periodMin = 0.2f, .periodMax = 0.2f});
    float t = 0.0f;
    for (int i = 0; i < 800; ++i, t += 0.05f)
    {
        Frame(m, 0.05f, t);
    }
    EXPECT_EQ(m_target->Instance()->entryCount, m_target->Instance()->entryCapacity);
    EXPECT_GT(m_target->Instance()->entryCount, m_base);
    EXPECT_EQ(static_cast<const MDF_BurstData*>(m->data)->entryKey, -1);
}

} // namespace particlemdf_test
