// The effects modifiers through create, load, copy, reinit, apply, unapply and destroy: the allocator and
// the loader's handle table come back to their start.
#include "engine/loading/handles.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/effectseq.h"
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

namespace effectbalance_test
{
using EffectBalance = ModifierFixture;

// The block holds only the type's own data. The truncation test adds the record around it, while
// the balance test loads it by itself.
struct Row
{
    std::uint32_t type;
    std::vector<std::uint8_t> block;
};

// One block of each effects type, in a form that reads every optional field.
std::vector<Row> Blocks()
{
    tvm_tools::EmitterBlock emitter;
    emitter.version = 1;
    emitter.flags = 0x6;
    tvm_tools::EffectSeqBlock sequence;
    sequence.emitters.push_back({9, 0xFFFFFFFF, 0, {}, {}, 0x1234});
    sequence.fades.push_back({5, 0, 0, 0, 0, 255, 1.0f});
    // The 9 and 5 repeat the leading values of the emitter and fade records pushed above, so the
    // sequence has entries to refer to.
    sequence.sequences.push_back({1, 0, {{9, 0.0f, 1.0f}}, {{5, 0.0f, 0.0f}}});
    tvm_tools::ZoneBlock zone;
    zone.flags = 0x1FF;
    zone.portalKeys = {0, 0};
    tvm_tools::GateBlock gate;
    gate.a.flags = 0x184;
    tvm_tools::ProximityBlock proximity;
    proximity.flags = 0x1FF;
    tvm_tools::RibbonBlock ribbon;
    // A type has several rows where its mode, kind or version selects a different block layout.
    // Both tests walk this table, so a row added here is covered by the balance and the truncation
    // checks alike.
    return {
        {MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock(emitter)},
        {MDF_TYPE_BURST, tvm_tools::WriteBurstBlock({})},
        {MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(sequence)},
        {MDF_TYPE_ZONE, tvm_tools::WriteZoneBlock(zone)},
        {MDF_TYPE_GATE, tvm_tools::WriteGateBlock(gate)},
        {MDF_TYPE_PROXIMITY, tvm_tools::WriteProximityBlock(proximity)},
        {MDF_TYPE_RIBBON, tvm_tools::WriteRibbonBlock(ribbon)},
        {MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({.flags = 0x1})},
        {MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({.mode = 1})},
        {MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({.mode = 3, .stored = {{}, {}}})},
        {MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({.mode = 4, .options = 2, .skin = {{}, {}}})},
        {MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({.version = 5, .mode = 4, .skin = {{}}})},
        {MDF_TYPE_HALO, tvm_tools::WriteHaloBlock({.version = 2})},
        {MDF_TYPE_HALO, tvm_tools::WriteHaloBlock({})},
        {MDF_TYPE_TRAIL, tvm_tools::WriteTrailBlock({.flags = 0x31, .bones = {{0, 1.0f}, {4, 0.5f}}})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 17, .entries = {{}, {}}})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 10, .kind = 1})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 25, .kind = 2})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 25, .kind = 3})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 24, .kind = 4})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 20, .kind = 5})},
        {MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock({.version = 21, .kind = 6})},
    };
}

TEST_F(EffectBalance, EveryEffectTypeBalancesTheAllocator)
{
    // Read once, before the first block, so a handle kept by one type also shows in the rounds
    // after it.
    const int handles = LOA_HandlesInUse();
    for (const Row& row : Blocks())
    {
        SCOPED_TRACE(row.type);
        // Created before the load, so that its span covers the load, the copy and both destroys.
        AllocBalance balance;
        MDF_Modifier* loaded = LoadOne(row.type, row.block);
        ASSERT_NE(loaded, nullptr);
        // The reader must consume the block to its last byte, because in a list the next record
        // starts where this one stops.
        EXPECT_EQ(LoadedBytes(), static_cast<std::int64_t>(row.block.size()));
        // The loaded record's data serves as the template. The copy is not linked into the owner's
        // chain, so it needs its own destroy below.
        MDF_Modifier* copy = MDF_CreateModifier(m_object, row.type, loaded->data);
        for (MDF_Modifier* m : {loaded, copy})
        {
            // A type may leave reinit null; apply and unapply are called unchecked, so each type
            // in the table must supply both.
            if (m->type->reinit)
            {
                m->type->reinit(m);
            }
            // The drawing pass hands over the owner's graphic object; the other passes the owner.
            void* argument = (m->flags & MDF_PASS_BITS) ? static_cast<void*>(m_object)
                                                        : static_cast<void*>(OBJ_GetGraphicObject(m_object));
            m->type->apply(m, argument);
            m->type->unapply(m, argument);
        }
        // The template goes first while the copy is still alive, so the copy's destroy must not
        // depend on memory that the template owned.
        MDF_DestroyChain(m_object->extended->modifiers);
        // Destroying the chain leaves the owner's head pointer as it was; without this reset the
        // next load would work on freed records.
        m_object->extended->modifiers = nullptr;
        MDF_DestroyModifier(copy);
        EXPECT_TRUE(balance.AtStart());
        EXPECT_EQ(LOA_HandlesInUse(), handles);
    }
}

// A list of every block, cut at each length: the list is refused, nothing is left and nothing leaks.
TEST_F(EffectBalance, EveryTruncationIsRefused)
{
    std::vector<std::uint8_t> list;
    for (const Row& row : Blocks())
    {
        const std::vector<std::uint8_t> record = tvm_tools::ModifierRecord(row.type, 0, row.block);
        list.insert(list.end(), record.begin(), record.end());
    }
    // Four 0xFF bytes end the list. Cuts that fall inside them are refused too, even though every
    // record before them is whole.
    list.insert(list.end(), 4, 0xFF);
    const int handles = LOA_HandlesInUse();
    // Starts at 0, the empty input, and stops one byte short of the full list.
    for (std::size_t bytes = 0; bytes < list.size(); ++bytes)
    {
        // Only the cursor's length is cut. The remaining bytes are still in memory behind it, so a
        // refusal has to come from the reader checking its bound.
        LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(bytes));
        ASSERT_EQ(MDF_LoadModifierList(&m_object->extended->modifiers, &cursor, 1, m_object), -1) << bytes;
        // Records read in full before the cut must be destroyed as well, leaving the owner's list
        // empty for the next length.
        ASSERT_EQ(m_object->extended->modifiers, nullptr) << bytes;
        ASSERT_EQ(LOA_HandlesInUse(), handles) << bytes;
    }
    // The uncut list must load, which shows that the refusals above came from the cuts and not
    // from a bad block. The returned size leaves out the four end bytes.
    LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size()));
    EXPECT_EQ(MDF_LoadModifierList(&m_object->extended->modifiers, &cursor, 1, m_object),
              static_cast<std::int64_t>(list.size() - 4));
    MDF_DestroyChain(m_object->extended->modifiers);
    m_object->extended->modifiers = nullptr;
}

} // namespace effectbalance_test
