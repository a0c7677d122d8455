/*
 * Checks the entry list that each particle generator instance keeps, and the pool from which
 * entries take their particle blocks. The entry cases share one generator and one object: they add
 * entries, change the generator or its serial, sync, and read the instance back. A sync after a
 * serial change cuts the list down to the default entry with key 1, which is how a test gets a
 * fresh list. The pool cases work on global slots directly, so their fixture clears the pool on
 * both sides of each test.
 */
#include "engine/display/partgenentries.h"

#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/display/partgen.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/partgen_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

namespace partgenentries_test
{
using PartGenEntriesTest = ParticleObjectTest;

TEST_F(PartGenEntriesTest, AnInstanceStartsWithTheDefaultEntry)
{
    DISP_PartGenInstance* instance = Instance();
    ASSERT_NE(instance->entries, nullptr);
    EXPECT_EQ(instance->entryCount, 1);
    EXPECT_EQ(instance->entries[0].key, 1);
    EXPECT_EQ(instance->entries[0].matrix.flags, 0u) << "follows the owner";
    EXPECT_EQ(instance->entries[0].budget, 40);
    EXPECT_EQ(instance->entries[0].entryFlags, 0x40u);
    EXPECT_EQ(instance->maxParticles, 40);
    EXPECT_EQ(instance->serial, m->generator->serial);
}

TEST_F(PartGenEntriesTest, ASyncAfterASerialChangeLeavesOnlyTheDefaultEntry)
{
    Add();
    Add();
    // Entry 1 gets a block so that the sync has one to give back; without it the pool count below
    // would prove nothing.
    DISP_PartGen_AllocEntryParticles(m->generator, Instance(), 1);
    ASSERT_NE(Instance()->entries[1].particles, nullptr);
    // The instance remembers the serial it was built for. The sync drops the added entries because
    // the two now differ.
    ++m->generator->serial;
    DISP_PartGen_SyncInstance(m->generator, Instance());
    EXPECT_EQ(Instance()->entryCount, 1);
    EXPECT_EQ(Instance()->entries[0].key, 1);
    // The particle block went back to the pool: the whole pool is free again.
    std::vector<DISP_Particle*> blocks;
    // A block of 32 particles fills one slot, so the number of successful allocations is the
    // number of free slots. One block still held would leave the count one short.
    while (DISP_Particle* block = DISP_ParticlePool_Alloc(32))
    {
        blocks.push_back(block);
    }
    EXPECT_EQ(blocks.size(), static_cast<std::size_t>(DISP_PARTICLE_POOL_SLOTS));
}

TEST_F(PartGenEntriesTest, ResetCurrentSynchronisesTheCurrentObject)
{
    DisplayContextScope context;
    // The reinit and the reset take no object, so they find the instance to synchronise through
    // the context.
    context->currentObject = &m->object;
    Add();
    DISP_ReinitGraphicObject(&m->generator->header);
    EXPECT_EQ(Instance()->entryCount, 1);
    Add();
    DISP_PartGen_Reset(m->generator, -1);
    EXPECT_EQ(Instance()->entryCount, 2) << "-1 only moves the serial";
    EXPECT_NE(Instance()->serial, m->generator->serial);
    // An argument of 0 also synchronises the current object, so the entry added above goes at once
    // instead of waiting for the next sync.
    DISP_PartGen_Reset(m->generator, 0);
    EXPECT_EQ(Instance()->entryCount, 1);
}

TEST_F(PartGenEntriesTest, GrowthByTwoUpTo33ThenRefused)
{
    std::vector<std::int32_t> capacities;
    // The default entry counts too, so 32 additions make 33 entries. The first addition needs room
    // for 2 and grows the capacity from 1 to 3; the 30th fills 31 exactly, and the 31st needs 32
    // and grows it to 33.
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_NE(Add(), -1) << i;
        capacities.push_back(Instance()->entryCapacity);
    }
    EXPECT_EQ(capacities[0], 3);
    EXPECT_EQ(capacities[29], 31);
    EXPECT_EQ(capacities[30], 33) << "capacity 31 grows to 33";
    EXPECT_EQ(Instance()->entryCount, 33);
    // Full at 33 and nothing to compact (every entry still has its budget).
    EXPECT_EQ(Add(), -1);
    EXPECT_EQ(Instance()->entryCount, 33);
    // A spent, empty entry is compacted to make room.
    Instance()->entries[5].budget = 0;
    EXPECT_NE(Add(), -1);
}

TEST_F(PartGenEntriesTest, KeysWrapTo2)
{
    // The next key is global rather than kept per instance. Key 1 belongs to the default entry, so
    // the counter goes back to 2 and a wrapped key cannot equal it.
    DISP_PartGen_SetNextKey(0x7FFFFFF);
    EXPECT_EQ(Add(), 0x7FFFFFF);
    EXPECT_EQ(DISP_PartGen_GetNextKey(), 2);
    EXPECT_EQ(Add(), 2);
}

TEST_F(PartGenEntriesTest, EntryMatrices)
{
    // A quarter turn about z: row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0). Such rows are
    // easy to tell from the identity expected further down.
    m->matrix.m[0][0] = 0.0f;
    m->matrix.m[0][1] = 1.0f;
    m->matrix.m[1][0] = -1.0f;
    m->matrix.m[1][1] = 0.0f;
    m->matrix.flags = MATH_MF_ROTATION;
    const MATH_Vector position{5.0f, 6.0f, 7.0f};
    // No axes, no attach object: the object's orientation at the position.
    const std::int32_t a = Add(position);
    const DISP_PartGenEntry* entry = &Instance()->entries[1];
    EXPECT_EQ(entry->key, a);
    EXPECT_EQ(entry->matrix.m[0][1], 1.0f);
    EXPECT_EQ(entry->matrix.m[1][0], -1.0f);
    EXPECT_EQ(entry->matrix.m[3][0], 5.0f);
    EXPECT_EQ(entry->matrix.m[3][2], 7.0f);
    EXPECT_TRUE(entry->matrix.flags & MATH_MF_TRANSLATION);
    EXPECT_EQ(entry->localMatrix.m[3][1], 6.0f);
    // An attach object and no axes: the identity orientation.
    OBJ_GameObject attach{};
    Add(position, &attach);
    entry = &Instance()->entries[2];
    EXPECT_EQ(entry->matrix.m[0][0], 1.0f);
    EXPECT_EQ(entry->matrix.m[0][1], 0.0f);
    EXPECT_EQ(entry->matrix.m[3][1], 6.0f);
    EXPECT_NE(entry->attachHandle, nullptr);
    // Given axes become the rows.
    const MATH_Vector x{0, 0, 1}, y{0, 1, 0}, z{-1, 0, 0};
    // The x axis (0, 0, 1) must land in row 0 and the z axis (-1, 0, 0) in row 2, whatever the
    // object's own orientation is.
    DISP_PartGen_AddEntry(m->generator, &m->object, &position, &x, &y, &z, nullptr, 2.5f);
    entry = &Instance()->entries[3];
    EXPECT_EQ(entry->matrix.m[0][2], 1.0f);
    EXPECT_EQ(entry->matrix.m[2][0], -1.0f);
    EXPECT_EQ(entry->matrix.flags, 6u);
    EXPECT_EQ(entry->userValue, 2.5f);
}

TEST_F(PartGenEntriesTest, AddingClearsTheIdleBitAndNeedsAnInstance)
{
    // Bit 0x08 is the idle bit and 0x01 an unrelated one, which must survive: 0x09 becomes 0x01.
    m->object.thirdFlags = 0x08 | 0x01;
    Add();
    EXPECT_EQ(m->object.thirdFlags, 0x01);
    OBJ_GameObject bare{};
    const MATH_Vector position{};
    // Adding does not create an instance for an object that has none; it reports -1, as it does
    // for a full list.
    EXPECT_EQ(DISP_PartGen_AddEntry(m->generator, &bare, &position, nullptr, nullptr, nullptr, nullptr, 0.0f), -1);
}

TEST_F(PartGenEntriesTest, RemovingMovesTheLastEntryIntoThePlace)
{
    const std::int32_t second = Add();
    const std::int32_t third = Add();
    const std::int32_t fourth = Add();
    // The entry at index 2 takes no part in the move, so it must keep the same block afterwards.
    DISP_PartGen_AllocEntryParticles(m->generator, Instance(), 2);
    DISP_Particle* thirdParticles = Instance()->entries[2].particles;
    // The keys stand as 1, second, third, fourth. Removing index 1 puts the last entry there,
    // giving 1, fourth, third. Indices therefore change on removal, and only the key still names
    // an entry.
    DISP_PartGen_RemoveEntryByKey(Instance(), second);
    ASSERT_EQ(Instance()->entryCount, 3);
    EXPECT_EQ(Instance()->entries[0].key, 1);
    EXPECT_EQ(Instance()->entries[1].key, fourth);
    EXPECT_EQ(Instance()->entries[2].key, third);
    EXPECT_EQ(Instance()->entries[2].particles, thirdParticles);
    // An unknown key leaves the list alone.
    DISP_PartGen_RemoveEntryByKey(Instance(), 12345);
    EXPECT_EQ(Instance()->entryCount, 3);
}

TEST_F(PartGenEntriesTest, CompactionRules)
{
    // An entry goes only when it has no live particles and either its budget is 0 or bit 0x40000
    // is set in both the generator's and the entry's flags. Rows five and six set the bit on one
    // side only, so the budget of 5 keeps the entry.
    struct Row
    {
        std::uint32_t generatorFlags;
        std::uint32_t entryFlags;
        std::int32_t budget;
        std::uint16_t liveCount;
        bool removed;
    };
    const Row rows[] = {
        {0x40, 0x40, 0, 0, true},       {0x40, 0x40, 5, 0, false},    {0x40, 0x40, 0, 3, false},
        {0x40040, 0x40040, 5, 0, true}, {0x40040, 0x40, 5, 0, false}, {0x40, 0x40040, 5, 0, false},
    };
    for (const Row& row : rows)
    {
        // Brings the list back to the default entry, so each row starts with one entry plus the
        // one it adds.
        ++m->generator->serial;
        DISP_PartGen_SyncInstance(m->generator, Instance());
        Add();
        m->generator->flags = row.generatorFlags;
        DISP_PartGenEntry& entry = Instance()->entries[1];
        entry.entryFlags = row.entryFlags;
        entry.budget = row.budget;
        entry.liveCount = row.liveCount;
        // The first entry is never removed.
        Instance()->entries[0].budget = 0;
        // The result is the number of entries left: 1 when the added entry went, 2 when it stayed.
        EXPECT_EQ(DISP_PartGen_CompactEntries(m->generator, Instance()), row.removed ? 1 : 2)
            << row.generatorFlags << " " << row.entryFlags << " " << row.budget << " " << row.liveCount;
    }
}

TEST_F(PartGenEntriesTest, EntryFlagsBySetOrClear)
{
    const std::int32_t key = Add();
    // An added entry starts zero-filled.
    EXPECT_EQ(Instance()->entries[1].entryFlags, 0u);
    // The last argument chooses between setting (1) and clearing (0) the given bits. Other bits
    // stay: 0x40040 with 0x40 cleared leaves 0x40000.
    DISP_PartGen_SetEntryFlags(Instance(), key, 0x40040, 1);
    EXPECT_EQ(Instance()->entries[1].entryFlags, 0x40040u);
    DISP_PartGen_SetEntryFlags(Instance(), key, 0x40, 0);
    EXPECT_EQ(Instance()->entries[1].entryFlags, 0x40000u);
    DISP_PartGen_SetEntryFlags(Instance(), 999, 0x1, 1);
    EXPECT_EQ(Instance()->entries[0].entryFlags, 0x40u);
}

// Two rotation words per particle with F1 0x10000000, four colours per particle with random or blood colours
// (F2 0x200000, 0x800000); none of them without the flags.
TEST_F(PartGenEntriesTest, EntryArraysFollowTheGeneratorFlags)
{
    // Sizes are in bytes, from 4-byte words: two rotations take 8 per particle and four colours
    // 16. For 40 particles that is 320 and 640.
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        std::uint32_t flags2;
        std::int64_t rotationBytes;
        std::int64_t colourBytes;
    };
    const std::int64_t n = Instance()->maxParticles;
    ASSERT_GT(n, 0);
    const Row rows[] = {
        {"no flags", 0, 0, 0, 0},
        {"extra rotations", 0x10000000, 0, 8 * n, 0},
        {"random colours", 0, 0x200000, 0, 16 * n},
        {"blood colours", 0, 0x800000, 0, 16 * n},
        {"both", 0x10000000, 0x800000, 8 * n, 16 * n},
    };
    const std::uint32_t flags = m->generator->flags;
    const std::uint32_t flags2 = m->generator->flags2;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The tested bits are removed first, so a row does not inherit them from the fixture's
        // flags. 0xA00000 covers both colour bits, 0x200000 and 0x800000.
        m->generator->flags = (flags & ~0x10000000u) | row.flags;
        m->generator->flags2 = (flags2 & ~0xA00000u) | row.flags2;
        DISP_PartGenEntry& entry = Instance()->entries[0];
        // The particle block comes from the pool and does not show in the allocator's live bytes.
        // The difference is therefore the size of the two optional arrays alone.
        const MEM_LiveCount before = MEM_GetDefaultAllocator()->LiveCount();
        DISP_PartGen_AllocEntryParticles(m->generator, Instance(), 0);
        const MEM_LiveCount after = MEM_GetDefaultAllocator()->LiveCount();
        ASSERT_NE(entry.particles, nullptr);
        EXPECT_EQ(entry.rotations != nullptr, row.rotationBytes != 0);
        EXPECT_EQ(entry.colours != nullptr, row.colourBytes != 0);
        EXPECT_EQ(after.bytes - before.bytes, row.rotationBytes + row.colourBytes);
        // Zero-filled by construction, these are compared with the new arrays, which must start at
        // zero as well.
        const std::vector<std::uint32_t> zeroRotations(static_cast<std::size_t>(row.rotationBytes / 4));
        const std::vector<std::uint32_t> zeroColours(static_cast<std::size_t>(row.colourBytes / 4));
        if (entry.rotations)
        {
            EXPECT_EQ(std::memcmp(entry.rotations, zeroRotations.data(), row.rotationBytes), 0);
        }
        if (entry.colours)
        {
            EXPECT_EQ(std::memcmp(entry.colours, zeroColours.data(), row.colourBytes), 0);
        }
        // The next row needs an entry without a block or arrays, or its byte difference would not
        // be its own.
        DISP_PartGen_FreeEntryData(&entry, Instance());
    }
    m->generator->flags = flags;
    m->generator->flags2 = flags2;
}

TEST_F(PartGenEntriesTest, AGeneratorWithoutParticlesHasNoEntries)
{
    // With no particles allowed, the sync does not even make the default entry, and adding is
    // refused.
    m->generator->maxParticles = 0;
    ++m->generator->serial;
    DISP_PartGen_SyncInstance(m->generator, Instance());
    EXPECT_EQ(Instance()->entries, nullptr);
    EXPECT_EQ(Add(), -1);
}

class ParticlePoolTest : public ::testing::Test
{
protected:
    void SetUp() override { DISP_ParticlePool_Clear(); }
    void TearDown() override { DISP_ParticlePool_Clear(); }

    // The pointer difference counts particles, so it is divided by the particles in a slot. The
    // block must come from the pool and not be null.
    static std::int32_t SlotOf(const DISP_Particle* block)
    {
        return static_cast<std::int32_t>((block - DISP_ParticlePool_Base()) / DISP_PARTICLE_SLOT_SIZE);
    }

    // Every slot taken one by one.
    static std::vector<DISP_Particle*> FillPool()
    {
        std::vector<DISP_Particle*> slots;
        for (int i = 0; i < DISP_PARTICLE_POOL_SLOTS; ++i)
        {
            // The lowest free slot is handed out first, so in an empty pool element i of the
            // result is slot i. The test that frees slots by index relies on this.
            slots.push_back(DISP_ParticlePool_Alloc(32));
        }
        return slots;
    }
};

TEST_F(ParticlePoolTest, ThePoolIsAlignedAndZeroAsksForNothing)
{
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(DISP_ParticlePool_Base()) % 256, 0u);
    EXPECT_EQ(DISP_ParticlePool_Alloc(0), nullptr);
    EXPECT_EQ(SlotOf(DISP_ParticlePool_Alloc(1)), 0);
}

TEST_F(ParticlePoolTest, ThirtyThreeParticlesTakeTwoSlots)
{
    // 33 particles are rounded up to two slots, 0 and 1, which puts the next block in slot 2.
    DISP_Particle* a = DISP_ParticlePool_Alloc(33);
    DISP_Particle* b = DISP_ParticlePool_Alloc(1);
    EXPECT_EQ(SlotOf(a), 0);
    EXPECT_EQ(SlotOf(b), 2);
    // The pool works out from the count how many slots to clear, so the count must match the one
    // allocated; 33 clears two.
    DISP_ParticlePool_Free(a, 33);
    EXPECT_EQ(SlotOf(DISP_ParticlePool_Alloc(32)), 0);
    EXPECT_EQ(SlotOf(DISP_ParticlePool_Alloc(32)), 1) << "both slots were cleared";
    DISP_ParticlePool_Free(nullptr, 33);
}

TEST_F(ParticlePoolTest, RunsCrossWordBoundaries)
{
    // 31 slots are taken, leaving one free bit in the first 32-slot word. The next pair must use
    // slot 31 and slot 32 of the following word.
    DISP_ParticlePool_Alloc(31 * 32);
    DISP_Particle* block = DISP_ParticlePool_Alloc(64);
    EXPECT_EQ(SlotOf(block), 31);
}

TEST_F(ParticlePoolTest, AFullWordEndsRunsOnBothSides)
{
    std::vector<DISP_Particle*> slots = FillPool();
    // Slots 30 and 31 end the first word, 64 and 65 begin the third, and the word between stays
    // full. Four slots are free, but no three are adjacent, so the search must not join the two
    // pairs across the full word.
    for (const int slot : {30, 31, 64, 65})
    {
        DISP_ParticlePool_Free(slots[static_cast<std::size_t>(slot)], 32);
    }
    EXPECT_EQ(DISP_ParticlePool_Alloc(3 * 32), nullptr);
    EXPECT_EQ(SlotOf(DISP_ParticlePool_Alloc(2 * 32)), 30);
    EXPECT_EQ(SlotOf(DISP_ParticlePool_Alloc(2 * 32)), 64);
    EXPECT_EQ(DISP_ParticlePool_Alloc(1), nullptr) << "exhausted";
}

} // namespace partgenentries_test
