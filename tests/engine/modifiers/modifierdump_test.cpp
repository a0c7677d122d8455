// The object dump's fields of the gate, the ribbon, the sprite field and the effect sequence: each record
// loaded alone on an object, its run-time state set, and the modifier part of the dump line read back.
#include "engine/modifiers/modifierdump.h"

#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/modifiers/spritefield.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/gameobject.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
class ModifierDumpFields : public ModifierFixture
{
protected:
    void TearDown() override
    {
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        ModifierFixture::TearDown();
    }
};

TEST_F(ModifierDumpFields, EachTypeShowsItsState)
{
    struct Row
    {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> block;
        std::function<void(void*)> set;
        std::string fields;
    };
    tvm_tools::EffectSeqBlock sequences;
    sequences.sequences = {{1, 0}, {2, 0}};
    const Row rows[] = {
        {"gate: armed, inside, sides A and B, clock", MDF_TYPE_GATE, tvm_tools::WriteGateBlock({}),
         [](void* d)
         {
             auto* gate = static_cast<MDF_GateData*>(d);
             gate->armed = 1;
             gate->activeA = 1;
             gate->clock = 0.25f;
         },
         "\t1\t0\t1\t0\t0.250000"},
        {"ribbon: points", MDF_TYPE_RIBBON, tvm_tools::WriteRibbonBlock({}),
         [](void* d) { static_cast<MDF_RibbonData*>(d)->count = 3; }, "\t3"},
        {"sprite field: elements", MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({}),
         [](void* d) { static_cast<MDF_SpriteFieldData*>(d)->elementCount = 400; }, "\t400"},
        {"effect sequence: count and flags", MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(sequences),
         [](void* d)
         {
             auto* data = static_cast<MDF_EffectSeqData*>(d);
             data->sequences[0].flags = 0x3;
             data->sequences[1].flags = 0x10;
         },
         "\t2\t00000003\t00000010"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDF_Modifier* m = LoadOne(row.type, row.block);
        ASSERT_NE(m, nullptr);
        row.set(m->data);
        char head[64];
        std::snprintf(head, sizeof head, "\tm\t1\t%u\t%08x", row.type, m->flags);
        char text[256];
        const std::size_t n = MDF_DumpModifiers(m_object, text, sizeof text);
        EXPECT_EQ(std::string(text, n), head + row.fields);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}
} // namespace
