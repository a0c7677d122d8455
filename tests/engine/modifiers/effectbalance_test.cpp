// The effects modifiers through create, load, copy, reinit, apply, unapply and destroy: the allocator and
// the loader's handle table come back to their start.
#include "engine/loading/handles.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/gameobject.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

namespace
{
using EffectBalance = ModifierFixture;

TEST_F(EffectBalance, EveryEffectTypeBalancesTheAllocator)
{
    tvm_tools::EmitterBlock emitter;
    emitter.version = 1;
    emitter.flags = 0x6;
    tvm_tools::EffectSeqBlock sequence;
    sequence.emitters.push_back({9, 0xFFFFFFFF, 0, {}, {}, 0x1234});
    sequence.fades.push_back({5, 0, 0, 0, 0, 255, 1.0f});
    sequence.sequences.push_back({1, 0, {{9, 0.0f, 1.0f}}, {{5, 0.0f, 0.0f}}});
    tvm_tools::ZoneBlock zone;
    zone.flags = 0x1FF;
    zone.portalKeys = {0, 0};
    tvm_tools::GateBlock gate;
    gate.a.flags = 0x184;
    tvm_tools::ProximityBlock proximity;
    proximity.flags = 0x1FF;
    struct Row
    {
        std::uint32_t type;
        std::vector<std::uint8_t> block;
    };
    const Row rows[] = {
        {MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock(emitter)},
        {MDF_TYPE_BURST, tvm_tools::WriteBurstBlock({})},
        {MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(sequence)},
        {MDF_TYPE_ZONE, tvm_tools::WriteZoneBlock(zone)},
        {MDF_TYPE_GATE, tvm_tools::WriteGateBlock(gate)},
        {MDF_TYPE_PROXIMITY, tvm_tools::WriteProximityBlock(proximity)},
    };
    const int handles = LOA_HandlesInUse();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type);
        AllocBalance balance;
        MDF_Modifier* loaded = LoadOne(row.type, row.block);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(LoadedBytes(), static_cast<std::int64_t>(row.block.size()));
        MDF_Modifier* copy = MDF_CreateModifier(m_object, row.type, loaded->data);
        for (MDF_Modifier* m : {loaded, copy})
        {
            if (m->type->reinit)
            {
                m->type->reinit(m);
            }
            m->type->apply(m, m_object);
            m->type->unapply(m, m_object);
        }
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        MDF_DestroyModifier(copy);
        EXPECT_TRUE(balance.AtStart());
        EXPECT_EQ(LOA_HandlesInUse(), handles);
    }
}
} // namespace
