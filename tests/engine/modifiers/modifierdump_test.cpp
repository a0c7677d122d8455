// The object dump's fields of the gate, the ribbon, the sprite field, the effect sequence, the trail, the
// multi-kind effect, the halo and the burst: each record loaded alone on an object, its run-time state set,
// and the modifier part of the dump line read back.
#include "engine/modifiers/modifierdump.h"

#include "engine/display/geometry.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/halomdf.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/modifiers/spritefield.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/gameobject.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace modifierdump_test
{
// Each row of the one test loads a single modifier record on the fixture's object, sets run-time
// fields through the row's own function and compares the whole dump text with a head built from
// the record plus the row's expected tail. The record is destroyed before the next row, so the
// rows share the object but no state. TearDown destroys the chain again for the case where a
// failed assertion leaves the loop early.
class ModifierDumpFields : public ModifierFixture
{
protected:
    void TearDown() override
    {
        // After a passing run the head is already null here, so this relies on MDF_DestroyChain
        // taking an empty chain. The base TearDown comes last because m_object is still read on
        // these lines.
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
        // Gets the record's data as void*, so each function must cast to the struct that belongs
        // to the row's type; nothing checks the match.
        std::function<void(void*)> set;
        // The text expected after the flags column, with its leading tab.
        std::string fields;
    };
    tvm_tools::EffectSeqBlock sequences;
    // Two entries, which give the dump its leading 2 and make sequences[0] and sequences[1] valid
    // to write in that row.
    sequences.sequences = {{1, 0}, {2, 0}};
    tvm_tools::EffectBlock glare;
    glare.kind = 2;
    tvm_tools::EffectBlock shade;
    shade.kind = MDF_EFFECT_SHADE;
    // The glow pass's frame and the shared strip are the process's; the trail's own frame is set.
    const std::string glow =
        "\t" + std::to_string(MDF_GlowPass_Frame()) + "\t" + std::to_string(MDF_Trail_Geometry()->vertexCount);
    // The glow text above is read once, before any record is loaded, so the trail row holds only
    // while loading and dumping leave the pass's frame and the strip's vertex count as they were.
    const Row rows[] = {
        {"gate: armed, inside, sides A and B, clock", MDF_TYPE_GATE, tvm_tools::WriteGateBlock({}),
         [](void* d)
         {
             // Only three of the five printed fields are set; the two zeros are what loading left.
             // 0.25 is exact in binary, so its six decimals need no rounding.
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
             // Flags are printed as eight hex digits, so 0x3 is expected as 00000003.
             data->sequences[0].flags = 0x3;
             data->sequences[1].flags = 0x10;
         },
         "\t2\t00000003\t00000010"},
        {"trail: its glow frame, the pass's, the strip's vertices", MDF_TYPE_TRAIL, tvm_tools::WriteTrailBlock({}),
         [](void* d) { static_cast<MDF_TrailData*>(d)->lastDrawnFrame = 7; }, "\t7" + glow},
        {"effect of kind 2: no glow", MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock(glare), [](void*) {}, "\t2\t0"},
        {"effect of kind 6: not drawn by a glow pass", MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock(shade),
         [](void*) {}, "\t6\t0"},
        {"halo: never measured", MDF_TYPE_HALO, tvm_tools::WriteHaloBlock({}), [](void*) {}, "\t-1.000000"},
        {"burst: fired, refused entry, no target", MDF_TYPE_BURST, tvm_tools::WriteBurstBlock({}),
         [](void* d)
         {
             auto* burst = static_cast<MDF_BurstData*>(d);
             burst->fired = 1;
             burst->entryKey = -1;
         },
         "\t1\t-1\t0"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDF_Modifier* m = LoadOne(row.type, row.block);
        ASSERT_NE(m, nullptr);
        row.set(m->data);
        char head[64];
        // The flags come from the live record, so a row does not pin their value, only that the
        // dump repeats it.
        std::snprintf(head, sizeof head, "\tm\t1\t%u\t%08x", row.type, m->flags);
        char text[256];
        const std::size_t n = MDF_DumpModifiers(m_object, text, sizeof text);
        // The string is cut at the returned length and not at a terminator, so a wrong length
        // fails as well as wrong text.
        EXPECT_EQ(std::string(text, n), head + row.fields);
        MDF_DestroyChain(m_object->extended->modifiers);
        // Cleared by hand so that the next row starts from an empty list and TearDown does not
        // destroy the same chain twice.
        m_object->extended->modifiers = nullptr;
    }
}

} // namespace modifierdump_test
