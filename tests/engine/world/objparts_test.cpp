#include "engine/world/objparts.h"

#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <utility>

namespace
{
OBJ_GameObject* MeshObject(const std::vector<MATH_Vector>& vertices,
                           const std::vector<OBJ_MeshTriangle>& triangles)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
    AddElement(object, MakeMeshElement(vertices, triangles));
    return object;
}

OBJ_MeshData* MeshOf(OBJ_GameObject* object)
{
    return static_cast<OBJ_MeshData*>(object->extended->collision->map->elements[0]->data);
}
} // namespace

TEST(MeshPartition, ThresholdsCapsAndEveryTriangleInOneCell)
{
    const struct
    {
        const char* name;
        int grid;   // squares per side (two triangles each)
        float size; // side length
        bool partitioned;
    } cases[] = {
        {"74 triangles", 0, 10.0f, false},
        {"75 inside a 1.9-unit box", 0, 1.9f, false},
        {"300 on a grid", 13, 40.0f, true},
        {"2048 on a grid", 32, 64.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AllocBalance balance;
        std::vector<MATH_Vector> vertices;
        std::vector<OBJ_MeshTriangle> triangles;
        if (c.grid)
        {
            MakeGrid(c.grid, c.size, &vertices, &triangles);
            triangles.resize(c.grid == 13 ? 300 : triangles.size());
        }
        else
        {
            const int count = c.size < 2.0f ? 75 : 74;
            MakeGrid(9, c.size, &vertices, &triangles);
            triangles.resize(static_cast<std::size_t>(count));
        }
        OBJ_GameObject* object = MeshObject(vertices, triangles);
        OBJ_PrepareCollision(object, false);
        OBJ_MeshData* mesh = MeshOf(object);
        const bool flagged = object->extended->collision->map->elements[0]->flags & OBJ_ELEMENT_PARTITIONED;
        EXPECT_EQ(flagged, c.partitioned);
        EXPECT_EQ(mesh->partition != nullptr, c.partitioned);
        if (mesh->partition)
        {
            EXPECT_LE(mesh->partition->cellCount, OBJ_MAX_PARTITION_CELLS);
            std::multiset<std::pair<std::uint32_t, std::uint16_t>> seen;
            for (std::uint32_t i = 0; i < mesh->partition->cellCount; ++i)
            {
                const OBJ_PartitionCell& cell = mesh->partition->cells[i];
                std::uint32_t inCell = 0;
                for (std::uint32_t e = 0; e < cell.entryCount; ++e)
                {
                    EXPECT_GT(cell.entries[e].count, 0u);
                    inCell += cell.entries[e].count;
                    for (std::uint32_t k = 0; k < cell.entries[e].count; ++k)
                    {
                        seen.insert({cell.entries[e].group, cell.entries[e].triangles[k]});
                    }
                }
                if (mesh->partition->cellCount < OBJ_MAX_PARTITION_CELLS)
                {
                    EXPECT_LE(inCell, OBJ_PARTITION_CELL_TRIANGLES) << "cell " << i;
                }
            }
            EXPECT_EQ(seen.size(), triangles.size());
            EXPECT_EQ(std::set(seen.begin(), seen.end()).size(), triangles.size());
        }
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(MeshPartition, CoincidentTrianglesThatCannotBeSplitEndTheLoop)
{
    AllocBalance balance;
    std::vector<MATH_Vector> vertices = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}};
    std::vector<OBJ_MeshTriangle> triangles(200, OBJ_MeshTriangle{{0, 1, 2}});
    // A bad vertex index is left out of every cell.
    triangles.push_back({{0, 1, 9}});
    OBJ_GameObject* object = MeshObject(vertices, triangles);
    OBJ_PrepareCollision(object, false);
    OBJ_MeshData* mesh = MeshOf(object);
    ASSERT_NE(mesh->partition, nullptr);
    EXPECT_EQ(mesh->partition->cellCount, 1u);
    EXPECT_EQ(mesh->partition->cells[0].entries[0].count, 200u);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(MeshPartition, NeighboursAreTheTrianglesAcrossEachEdge)
{
    AllocBalance balance;
    OBJ_GameObject* object =
        MeshObject({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    OBJ_PrepareCollision(object, false);
    const std::int32_t* n = MeshOf(object)->groups[0].neighbours;
    EXPECT_EQ(n[0], -1);
    EXPECT_EQ(n[1], -1);
    EXPECT_EQ(n[2], 1); // edge 2-0
    EXPECT_EQ(n[3], 0); // edge 0-2
    EXPECT_EQ(n[4], -1);
    EXPECT_EQ(n[5], -1);
    EXPECT_EQ(object->extended->collision->map->elements[0]->useCount, 1);
    EXPECT_EQ(object->extended->collision->map->elements[0]->shape->useCount, 1);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(MeshPartition, AMapWithoutElementsGetsOneFromTheVisual)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
    OBJ_PrepareCollision(object, false);
    ASSERT_NE(object->extended->collision->map, nullptr);
    EXPECT_EQ(object->extended->collision->map->count, 1);
    for (int i = 0; i < 10; ++i)
    {
        COL_AddMeshElementFromVisual(object, OBJ_ELEMENT_MESH, object->extended->collision->map, nullptr);
    }
    EXPECT_EQ(object->extended->collision->map->count, 8);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

namespace
{
// A definition of n zones whose entries have sphere shapes.
OBJ_ZoneDefinition* MakeDefinition(std::uint8_t zones)
{
    auto* definition = static_cast<OBJ_ZoneDefinition*>(OBJ_AllocZeroed(sizeof(OBJ_ZoneDefinition)));
    definition->zoneCount = zones;
    definition->entries = static_cast<OBJ_ZoneEntry*>(OBJ_AllocZeroed(sizeof(OBJ_ZoneEntry) * (zones + 1u)));
    for (std::uint8_t i = 0; i < zones; ++i)
    {
        definition->entries[i].kind = OBJ_ZONE_SPHERE;
        definition->entries[i].shape = OBJ_AllocZeroed(sizeof(OBJ_ZoneSphere));
    }
    return definition;
}

// A zone set as loaded: per-zone indexes.
OBJ_GameObject* ZoneObject(OBJ_ZoneDefinition* definition, std::uint8_t zones, std::uintptr_t lastIndex)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x600);
    OBJ_CreateZoneSet(object);
    OBJ_ZoneSet* set = object->extended->collision->zones;
    set->definition = definition;
    set->zoneCount = zones;
    set->zones = static_cast<OBJ_ZoneEntry**>(OBJ_AllocZeroed(sizeof(OBJ_ZoneEntry*) * (zones + 1u)));
    for (std::uint8_t i = 0; i < zones; ++i)
    {
        set->zones[i] = reinterpret_cast<OBJ_ZoneEntry*>(std::uintptr_t{i});
    }
    if (zones)
    {
        set->zones[zones - 1] = reinterpret_cast<OBJ_ZoneEntry*>(lastIndex);
    }
    return object;
}
} // namespace

TEST(ZoneSets, PrepareTurnsIndexesIntoEntriesOrDropsTheZoneBits)
{
    const struct
    {
        const char* name;
        std::uint8_t definitionZones;
        std::uint8_t setZones;
        std::uintptr_t lastIndex;
        bool kept;
    } cases[] = {
        {"index 15 of 16", 16, 16, 15, true},     {"index 16 with 16 zones", 16, 16, 16, false},
        {"index 17", 16, 16, 17, false},          {"count mismatch rebuilds 0, 1, 2", 3, 5, 40, true},
        {"more than 16 zones", 17, 17, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AllocBalance balance;
        OBJ_ZoneDefinition* definition = MakeDefinition(c.definitionZones);
        OBJ_GameObject* object = ZoneObject(definition, c.setZones, c.lastIndex);
        object->matrices[0].m[3][0] = 4.0f;
        OBJ_PrepareCollision(object, false);
        EXPECT_EQ((object->identityFlags & 0x600) != 0, c.kept);
        OBJ_ZoneSet* set = object->extended->collision->zones;
        if (c.kept)
        {
            EXPECT_EQ(set->zoneCount, c.definitionZones);
            for (std::uint8_t i = 0; i < set->zoneCount; ++i)
            {
                EXPECT_EQ(set->zones[i], &definition->entries[i]) << int{i};
            }
            EXPECT_EQ(definition->useCount, 1);
            EXPECT_EQ(set->matrix->m[3][0], 4.0f);
        }
        else
        {
            // Freed by the test: the object no longer owns a zone set by its flags.
            definition->useCount = 1;
        }
        OBJ_FreeZoneSet(object->extended->collision);
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(ZoneSets, WithoutADefinitionTheZoneBitsGo)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x600);
    OBJ_PrepareCollision(object, false);
    EXPECT_EQ(object->identityFlags & 0x600, 0u);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(ZoneSets, ACopySharesTheDefinitionAndCopiesItsOwnEntries)
{
    AllocBalance balance;
    OBJ_ZoneDefinition* definition = MakeDefinition(3);
    OBJ_GameObject* source = ZoneObject(definition, 3, 2);
    OBJ_ZoneSet* set = source->extended->collision->zones;
    set->own = static_cast<OBJ_ZoneEntry*>(OBJ_AllocZeroed(sizeof(OBJ_ZoneEntry)));
    set->own[0].kind = OBJ_ZONE_BOX;
    set->own[0].shape = OBJ_AllocZeroed(sizeof(OBJ_ZoneBox));
    static_cast<OBJ_ZoneBox*>(set->own[0].shape)->max.x = 9.0f;
    set->ownCount = 1;
    set->ownMask = 0x2;
    set->zones[1] = nullptr; // own entry 0
    OBJ_PrepareCollision(source, false);
    ASSERT_EQ(source->identityFlags & 0x600, 0x600u);
    ASSERT_EQ(set->zones[1], &set->own[0]);

    OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, 0, nullptr);
    OBJ_ZoneSet* copied = copy->extended->collision->zones;
    EXPECT_EQ(copied->definition, definition);
    EXPECT_EQ(definition->useCount, 2);
    EXPECT_EQ(copied->zones[0], &definition->entries[0]);
    EXPECT_EQ(copied->zones[2], &definition->entries[2]);
    EXPECT_EQ(copied->zones[1], &copied->own[0]);
    EXPECT_NE(copied->own[0].shape, set->own[0].shape);
    EXPECT_EQ(static_cast<OBJ_ZoneBox*>(copied->own[0].shape)->max.x, 9.0f);
    OBJ_GameObject_Remove(source, 0);
    EXPECT_EQ(definition->useCount, 1);
    OBJ_GameObject_Remove(copy, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(CollisionMaps, ADuplicatesMapSharesTheElements)
{
    for (bool sourceFirst : {true, false})
    {
        AllocBalance balance;
        OBJ_GameObject* source = MeshObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
        OBJ_PrepareCollision(source, false);
        OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, 0, nullptr);
        OBJ_CollisionElement* element = source->extended->collision->map->elements[0];
        EXPECT_EQ(copy->extended->collision->map->elements[0], element);
        EXPECT_EQ(element->useCount, 2);
        OBJ_GameObject_Remove(sourceFirst ? source : copy, 0);
        EXPECT_EQ(element->useCount, 1);
        EXPECT_EQ(MeshOf(sourceFirst ? copy : source)->vertexCount, 3u);
        OBJ_GameObject_Remove(sourceFirst ? copy : source, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(CollisionMaps, RestoreBringsBackTheSavedVertices)
{
    AllocBalance balance;
    OBJ_GameObject* object = MeshObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    object->secondFlags |= 0x20;
    OBJ_CreatePairList(object);
    object->extended->collision->pairs->count = 3;
    object->extended->collision->map->flags = 0;
    MeshOf(object)->vertices[1].x = 50.0f;
    OBJ_RestoreParts(object);
    EXPECT_EQ(MeshOf(object)->vertices[1].x, 1.0f);
    EXPECT_EQ(object->extended->collision->map->flags, 255);
    EXPECT_EQ(object->extended->collision->pairs->count, 0u);
    EXPECT_EQ(object->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(PartRecord, VersionsFifteenAndSixteen)
{
    AllocBalance balance;
    std::uint32_t words[6] = {
        15, 0x1234, 7, 8, std::bit_cast<std::uint32_t>(2.5f), std::bit_cast<std::uint32_t>(3.5f)};
    std::uint8_t block[24];
    std::memcpy(block, words, sizeof block);
    OBJ_PartRecord* record = nullptr;
    EXPECT_EQ(OBJ_ReadPartRecord(&record, block, sizeof block), 16u);
    EXPECT_EQ(record->key, 0x1234u);
    EXPECT_EQ(record->words[1], 8u);
    EXPECT_EQ(record->floats[0], -1.0f);
    EXPECT_EQ(record->floats[1], -1.0f);
    MEM_Free(record);
    words[0] = 16;
    std::memcpy(block, words, sizeof block);
    EXPECT_EQ(OBJ_ReadPartRecord(&record, block, sizeof block), 24u);
    EXPECT_EQ(record->floats[0], 2.5f);
    EXPECT_EQ(record->floats[1], 3.5f);
    record->last = 9;
    OBJ_PartRecord* copy = nullptr;
    OBJ_CopyPartRecord(record, &copy);
    EXPECT_EQ(copy->key, 0x1234u);
    EXPECT_EQ(copy->floats[1], 3.5f);
    EXPECT_EQ(copy->last, 0u);
    MEM_Free(copy);
    MEM_Free(record);
    record = nullptr;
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
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record->rotation->limit), 0x7F7FFFF8u);
    ASSERT_NE(record->constraint, nullptr);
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
    MEM_Free(index->words);
    MEM_Free(index);
    EXPECT_TRUE(balance.AtStart());
}
