/*
 * Builds game objects with collision sets, zone sets and pair lists by hand, runs the engine's
 * prepare, duplicate, restore and remove calls on them, and checks the resulting pointers, use
 * counts, masks and identity flags. Part records and dynamics records are tested on their own,
 * without an object. Each test takes an AllocBalance before its first engine allocation and asks
 * it at the end, once everything has been freed, whether the count is back at its start. A lost
 * release therefore fails a test even when every other check passes. Shared elements and zone
 * definitions are counted by use, so the order of removals matters.
 */
#include "engine/world/objparts.h"

#include "engine/collision/colelement.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <utility>

namespace objparts_test
{
// Gives an object whose collision set holds one mesh element with a single group of faces. The set
// is only attached here: adjacency, cells and the use count come from OBJ_PrepareCollision, which
// the caller runs when it needs them. Bit 0x100 is the identity flag that goes away when the set
// is dropped.
OBJ_GameObject* MeshObject(const std::vector<MATH_Vector>& vertices, const std::vector<FixtureFace>& faces)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
    AddElement(object, MakeMeshElement(vertices, {faces}));
    return object;
}

// The cast is unchecked, so this holds only while the map exists and its element 0 is a mesh, as
// MeshObject makes it.
COL_Mesh* MeshOf(OBJ_GameObject* object)
{
    return static_cast<COL_Mesh*>(object->extended->collision->map->elements[0]->shape);
}

TEST(CollisionSets, PrepareCountsUsesBuildsAdjacencyAndCells)
{
    // Both modes must build cells and count the use. They differ in adjacency alone: the ordinary
    // mode links neighbouring faces, the compact one leaves COL_NO_NEIGHBOUR in the slots.
    for (bool speedMode : {false, true})
    {
        SCOPED_TRACE(speedMode ? "compact" : "ordinary");
        AllocBalance balance;
        std::vector<MATH_Vector> vertices;
        std::vector<FixtureFace> faces;
        // The grid has to be big enough to be divided, since the test below wants more than one
        // cell.
        MakeGrid(13, 40.0f, &vertices, &faces);
        OBJ_GameObject* object = MeshObject(vertices, faces);
        COL_Element* element = object->extended->collision->map->elements[0];
        OBJ_PrepareCollision(object, speedMode);
        EXPECT_EQ(element->useCount, 1);
        EXPECT_TRUE(element->flags & COL_EF_CELLS);
        ASSERT_NE(MeshOf(object)->cells, nullptr);
        EXPECT_GT(MeshOf(object)->cells->count, 1);
        // Faces 0 and 1 share the diagonal of the first square (their V0-V2 and V0-V1 edges).
        const COL_Face* first = MeshOf(object)->groups[0].faces;
        // The link is checked from both sides: edge slot 1 of face 0 names face 1, and edge slot 0
        // of face 1 names face 0.
        EXPECT_EQ(first[0].adjacency[1], speedMode ? COL_NO_NEIGHBOUR : 1);
        EXPECT_EQ(first[1].adjacency[0], speedMode ? COL_NO_NEIGHBOUR : 0);
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(CollisionSets, ANullElementDropsTheWholeSet)
{
    AllocBalance balance;
    OBJ_GameObject* object = MeshObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // A good mesh stays in front of the null element, so the test shows that one bad entry costs
    // the whole set and not just itself.
    AddElement(object, nullptr);
    OBJ_PrepareCollision(object, false);
    // Flag and pointer must go together: code that goes by the flag would otherwise follow a null
    // map. The balance below also shows that the good mesh was freed with the set.
    EXPECT_EQ(object->identityFlags & 0x100, 0u);
    EXPECT_EQ(object->extended->collision->map, nullptr);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(CollisionSets, AnEmptySetGetsAnElementAndHoldsEightAtMost)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
    OBJ_PrepareCollision(object, false);
    ASSERT_NE(object->extended->collision->map, nullptr);
    EXPECT_EQ(object->extended->collision->map->count, 1);
    // The set already holds 1 element, so seven of the ten calls fill it to 8 and the remaining
    // three leave the count as it is.
    for (int i = 0; i < 10; ++i)
    {
        COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr);
    }
    EXPECT_EQ(object->extended->collision->map->count, 8);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

// A definition of n sphere zones.
COL_ZoneDefinition* MakeDefinition(std::uint8_t zones)
{
    // Everything comes from the engine allocator because the engine frees the definition with its
    // last user. Zeroed memory also means that the use count starts at 0 and that preparing an
    // object takes it to 1.
    auto* definition = static_cast<COL_ZoneDefinition*>(OBJ_AllocZeroed(sizeof(COL_ZoneDefinition)));
    definition->zoneCount = zones;
    // The extra entry keeps the request above zero bytes for a definition without zones.
    definition->zones = static_cast<COL_Zone*>(OBJ_AllocZeroed(sizeof(COL_Zone) * (zones + 1u)));
    definition->idMap = static_cast<std::uint8_t*>(OBJ_AllocZeroed(COL_ZONE_IDS));
    for (std::uint8_t i = 0; i < zones; ++i)
    {
        definition->zones[i].kind = COL_ZONE_SPHERE;
        definition->zones[i].shape = OBJ_AllocZeroed(sizeof(COL_Sphere));
    }
    return definition;
}

// A zone set as loaded: per-slot indices.
OBJ_GameObject* ZoneObject(COL_ZoneDefinition* definition, std::uint8_t slots, std::uint8_t lastIndex)
{
    // The two bits in 0x600 are the zone bits, which preparing clears when it cannot use the set.
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x600);
    OBJ_CreateZoneSet(object);
    COL_ZoneSet* set = object->extended->collision->zones;
    set->definition = definition;
    set->slotCount = set->definitionSlots = slots;
    set->slotIndices = static_cast<std::uint8_t*>(OBJ_AllocZeroed(slots + 1u));
    // Slot i first refers to zone i. Only the last slot then gets the caller's index, so a case
    // can place exactly one index at or past the limit.
    for (std::uint8_t i = 0; i < slots; ++i)
    {
        set->slotIndices[i] = i;
    }
    // Without slots there is no last one, and slots - 1 would index before the array.
    if (slots)
    {
        set->slotIndices[slots - 1] = lastIndex;
    }
    return object;
}

TEST(ZoneSets, PrepareResolvesSlotsOrDropsTheZoneBits)
{
    // Each row changes one reason for keeping or dropping the set. With 3 zones and 5 slots the
    // loaded indices 0, 1, 2, 3, 40 are replaced, so the 40 does no harm. With 17 zones the last
    // index is 0, which leaves every index below 16 and makes the count the only ground for
    // refusal.
    const struct
    {
        const char* name;
        std::uint8_t definitionZones;
        std::uint8_t slots;
        std::uint8_t lastIndex;
        bool kept;
    } cases[] = {
        {"index 15 of 16", 16, 16, 15, true},
        {"index 16 with 16 zones", 16, 16, 16, false},
        {"index 3 with 4 zones", 4, 4, 3, true},
        // One past a small array points outside it, though it is below 16.
        {"index 4 with 4 zones", 4, 4, 4, false},
        {"count mismatch rebuilds 0, 1, 2", 3, 5, 40, true},
        {"more than 16 zones", 17, 17, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AllocBalance balance;
        COL_ZoneDefinition* definition = MakeDefinition(c.definitionZones);
        OBJ_GameObject* object = ZoneObject(definition, c.slots, c.lastIndex);
        // A recognisable translation, so that the check of the set's previous matrix can tell the
        // object's own transform from a zeroed or identity one.
        object->matrices[0].m[3][0] = 4.0f;
        OBJ_PrepareCollision(object, false);
        EXPECT_EQ((object->identityFlags & 0x600) != 0, c.kept);
        COL_ZoneSet* set = object->extended->collision->zones;
        if (c.kept)
        {
            EXPECT_EQ(set->slotCount, c.definitionZones);
            for (std::uint8_t i = 0; i < set->slotCount; ++i)
            {
                // Addresses are compared, not contents: a resolved slot points into the shared
                // definition.
                EXPECT_EQ(set->slots[i], &definition->zones[i]) << int{i};
            }
            EXPECT_EQ(definition->useCount, 1);
            EXPECT_EQ(set->previous->m[3][0], 4.0f);
        }
        else
        {
            // Freed by the test: the object no longer owns a zone set by its flags.
            definition->useCount = 1;
        }
        // Both branches get here with a use count of 1, so this release is the last and takes the
        // definition's blocks along. The object is removed only afterwards, and the balance shows
        // that nothing is freed twice.
        OBJ_FreeZoneSet(object->extended->collision);
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(ZoneSets, WithoutADefinitionTheZoneBitsGo)
{
    AllocBalance balance;
    // The zone bits are set, but the test attaches no definition that slots could be resolved
    // against.
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x600);
    OBJ_PrepareCollision(object, false);
    EXPECT_EQ(object->identityFlags & 0x600, 0u);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(ZoneSets, ACopySharesTheDefinitionAndCopiesItsOwnZones)
{
    AllocBalance balance;
    COL_ZoneDefinition* definition = MakeDefinition(3);
    OBJ_GameObject* source = ZoneObject(definition, 3, 2);
    COL_ZoneSet* set = source->extended->collision->zones;
    // The source's own zone and its shape come from the engine allocator too, since removing the
    // object releases them.
    set->own = static_cast<COL_Zone*>(OBJ_AllocZeroed(sizeof(COL_Zone)));
    set->own[0].kind = COL_ZONE_BOX;
    set->own[0].shape = OBJ_AllocZeroed(sizeof(COL_AxisBox));
    static_cast<COL_AxisBox*>(set->own[0].shape)->max.x = 9.0f;
    set->ownCount = 1;
    // Bit i of the mask makes slot i look in the object's own zones instead of the definition's.
    // 0x2 sets bit 1 only, so slot 1 with index 0 resolves to own[0], while slots 0 and 2 resolve
    // to zones 0 and 2 of the definition.
    set->ownMask = 0x2;
    set->slotIndices[1] = 0; // own zone 0
    OBJ_PrepareCollision(source, false);
    ASSERT_EQ(source->identityFlags & 0x600, 0x600u);
    ASSERT_EQ(set->slots[1], &set->own[0]);

    OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, 0, nullptr);
    COL_ZoneSet* copied = copy->extended->collision->zones;
    EXPECT_EQ(copied->definition, definition);
    EXPECT_EQ(definition->useCount, 2);
    EXPECT_EQ(copied->slots[0], &definition->zones[0]);
    EXPECT_EQ(copied->slots[2], &definition->zones[2]);
    // The copy's slot must point into the copy's own array. Pointing at the source's zone would
    // leave it dangling once the source is removed below.
    EXPECT_EQ(copied->slots[1], &copied->own[0]);
    // A separate shape with the same contents: the address differs, but the 9 written to the
    // source's box arrives.
    EXPECT_NE(copied->own[0].shape, set->own[0].shape);
    EXPECT_EQ(static_cast<COL_AxisBox*>(copied->own[0].shape)->max.x, 9.0f);
    // The source goes first, so the copy alone has to keep the definition alive. Its use count may
    // be read until the copy is removed as well.
    OBJ_GameObject_Remove(source, 0);
    EXPECT_EQ(definition->useCount, 1);
    OBJ_GameObject_Remove(copy, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(CollisionSets, ADuplicatesSetSharesTheElements)
{
    // Either object may go first. The one that remains must still reach an intact mesh, and the
    // second removal must free it exactly once.
    for (bool sourceFirst : {true, false})
    {
        AllocBalance balance;
        OBJ_GameObject* source = MeshObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        OBJ_PrepareCollision(source, false);
        OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, 0, nullptr);
        COL_Element* element = source->extended->collision->map->elements[0];
        EXPECT_EQ(copy->extended->collision->map->elements[0], element);
        EXPECT_EQ(element->useCount, 2);
        OBJ_GameObject_Remove(sourceFirst ? source : copy, 0);
        EXPECT_EQ(element->useCount, 1);
        EXPECT_EQ(MeshOf(sourceFirst ? copy : source)->vertexCount, 3u);
        OBJ_GameObject_Remove(sourceFirst ? copy : source, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(CollisionSets, RestoreResetsTheMasks)
{
    AllocBalance balance;
    OBJ_GameObject* object = MeshObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The flags are set along with the parts because removal goes by the flags when it frees them.
    object->identityFlags |= 0x600;
    OBJ_CreateZoneSet(object);
    object->secondFlags |= 0x20;
    OBJ_CreatePairList(object);
    // From here on the fields get values that differ from the restored ones, so a field left alone
    // would show. The loaded mark is the exception: it must keep its 1.
    object->extended->collision->pairs->count = 3;
    object->extended->collision->map->activeMask = 0;
    object->extended->collision->zones->zoneMask = 0x3;
    object->extended->collision->zones->materialMask = 0x40;
    object->extended->collision->zones->loaded = 1;
    OBJ_RestoreParts(object);
    EXPECT_EQ(object->extended->collision->map->activeMask, 255);
    EXPECT_EQ(object->extended->collision->zones->zoneMask, 0xFFFF);
    EXPECT_EQ(object->extended->collision->zones->materialMask, 0);
    EXPECT_EQ(object->extended->collision->zones->loaded, 1);
    EXPECT_EQ(object->extended->collision->pairs->count, 0u);
    EXPECT_EQ(object->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(PartRecord, VersionsFifteenAndSixteen)
{
    AllocBalance balance;
    // The block is a version, a key, two more words and two floats. Version 15 ends after the
    // fourth word, so it takes 16 bytes and ignores the floats that follow; version 16 takes all
    // 24.
    std::uint32_t words[6] = {15, 0x1234, 7, 8, std::bit_cast<std::uint32_t>(2.5f), std::bit_cast<std::uint32_t>(3.5f)};
    std::uint8_t block[24];
    std::memcpy(block, words, sizeof block);
    OBJ_PartRecord* record = nullptr;
    EXPECT_EQ(OBJ_ReadPartRecord(&record, block, sizeof block), 16u);
    EXPECT_EQ(record->key, 0x1234u);
    EXPECT_EQ(record->words[1], 8u);
    // The block does hold 2.5 and 3.5 here, so -1 proves that a version 15 record gets defaults
    // instead of the bytes behind it.
    EXPECT_EQ(record->floats[0], -1.0f);
    EXPECT_EQ(record->floats[1], -1.0f);
    // The next read stores a new record in the same pointer, so this one has to be freed first.
    MEM_Free(record);
    words[0] = 16;
    std::memcpy(block, words, sizeof block);
    EXPECT_EQ(OBJ_ReadPartRecord(&record, block, sizeof block), 24u);
    EXPECT_EQ(record->floats[0], 2.5f);
    EXPECT_EQ(record->floats[1], 3.5f);
    // A copy carries the key and floats over but starts this field at 0, which only a nonzero
    // source value can show.
    record->last = 9;
    OBJ_PartRecord* copy = nullptr;
    OBJ_CopyPartRecord(record, &copy);
    EXPECT_EQ(copy->key, 0x1234u);
    EXPECT_EQ(copy->floats[1], 3.5f);
    EXPECT_EQ(copy->last, 0u);
    MEM_Free(copy);
    MEM_Free(record);
    // Cleared so that the check below can see that failed reads store no record.
    record = nullptr;
    // The version is still 16, which needs 24 bytes: 20 stop inside the floats, and 12 do not even
    // hold the first four words. Both reads report 0 bytes taken.
    EXPECT_EQ(OBJ_ReadPartRecord(&record, block, 20), 0u);
    EXPECT_EQ(OBJ_ReadPartRecord(&record, block, 12), 0u);
    EXPECT_EQ(record, nullptr);
    OBJ_CreatePartRecord(&record);
    EXPECT_EQ(record->key, 0xFFFFFFFFu);
    EXPECT_EQ(record->floats[0], -1.0f);
    MEM_Free(record);
    EXPECT_TRUE(balance.AtStart());
}

TEST(Dynamics, InitAndTheSubRecordsOfEachFlag)
{
    AllocBalance balance;
    DYN_DynamicsData* record = DYN_Create();
    MATH_Vector position{};
    const MATH_Vector speed{1, 2, 3};
    // Mass 2 gives an inverse mass of 0.5 and, with speed z of 3, a momentum z of 6. The position
    // is kept as a pointer, so the variable has to outlive the record.
    DYN_Init(record, 0x4 | 0x10000 | 0x20000 | 0x200000 | 0xC00000, 2.0f, 5.0f, 6.0f, &speed, &position);
    EXPECT_EQ(record->inverseMass, 0.5f);
    EXPECT_EQ(record->momentum.z, 6.0f);
    EXPECT_EQ(record->position, &position);
    EXPECT_EQ(record->limit1, 5.0f);
    EXPECT_EQ(record->flags & 0xC00001, 0u);
    ASSERT_NE(record->force, nullptr);
    EXPECT_EQ(record->force->friction.x, 1.0f);
    ASSERT_NE(record->factor, nullptr);
    EXPECT_EQ(record->factor->f[0], 0.0f);
    EXPECT_EQ(record->factor->f[3], 1.0f);
    ASSERT_NE(record->rotation, nullptr);
    // Compared as bits because the limit lies only seven steps below the largest float,
    // 0x7F7FFFFF, which a tolerance would not tell apart.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record->rotation->limit), 0x7F7FFFF8u);
    ASSERT_NE(record->constraint, nullptr);
    // Passing the current flags as the ones to clear must release the sub-records that hang on
    // them and null their pointers.
    DYN_ChangeFlags(record, 0x1, record->flags);
    EXPECT_EQ(record->force, nullptr);
    EXPECT_EQ(record->constraint, nullptr);
    DYN_Free(record);
    // A massless record has no inverse mass rather than an infinite one.
    record = DYN_Create();
    DYN_Init(record, 0, 0.0f, 1.0f, 1.0f, &speed, &position);
    EXPECT_EQ(record->inverseMass, 0.0f);
    DYN_Free(record);
    OBJ_ShapeIndex* index = OBJ_CreateShapeIndex();
    EXPECT_EQ(index->words[3], -1);
    // The words are a separate block reached through the index, so they are freed before it.
    MEM_Free(index->words);
    MEM_Free(index);
    EXPECT_TRUE(balance.AtStart());
}

} // namespace objparts_test
