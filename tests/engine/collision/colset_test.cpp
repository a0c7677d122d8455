// The collision readers against the writers: round trips in both stream forms and both byte orders, the
// malformed inputs they must refuse, and the zone lookup.
#include "engine/collision/colset.h"

#include "engine/collision/intersect.h"
#include "engine/collision/lineevents.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/segmentshape.h"
#include "tests/support/alloc_balance.h"
#include "tools/collision/colwriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace tvm_tools;

namespace colset_test
{
// The loader's byte-swap flag for the item's byte order, put back afterwards.
class ByteOrderScope
{
public:
    // LOA_ByteSwap is global. The destructor restores it even when an ASSERT leaves the test
    // early, so a big-endian case cannot affect what runs after it. Scopes must nest.
    explicit ByteOrderScope(ByteOrder order) : m_saved(LOA_ByteSwap) { LOA_ByteSwap = order == ByteOrder::Big; }
    ~ByteOrderScope() { LOA_ByteSwap = m_saved; }

private:
    std::uint32_t m_saved;
};

// Both stream forms in both byte orders. The round trips run over all four, so a field that is
// swapped or packed wrongly in one form shows up there.
const ColForm kForms[] = {{Form::Direct, ByteOrder::Little},
                          {Form::Direct, ByteOrder::Big},
                          {Form::Streamed, ByteOrder::Little},
                          {Form::Streamed, ByteOrder::Big}};

// The label for SCOPED_TRACE, which names the failing form in a loop over kForms.
std::string Name(const ColForm& form)
{
    return std::string(form.form == Form::Direct ? "ordinary" : "compact") +
           (form.order == ByteOrder::Little ? " little" : " big");
}

// Turns the writer's form into the flag the readers take. The readers are told the form by the
// caller, so a wrong flag would make them read the bytes with the other layout.
bool Compact(const ColForm& form)
{
    return form.form == Form::Streamed;
}

// Compares exactly, as reading moves values without doing arithmetic on them.
void ExpectVector(const MATH_Vector& v, const Vec3& expected)
{
    EXPECT_EQ(v.x, expected.x);
    EXPECT_EQ(v.y, expected.y);
    EXPECT_EQ(v.z, expected.z);
}

// A small mesh: a unit square of two faces in one group and one face in a second group.
ElementDesc MeshElement(bool adjacency, bool cells)
{
    ElementDesc desc;
    desc.kind = 5;
    // 0x4 is in every mesh and 0x8 only on request. After reading, the round trip looks for
    // COL_EF_TWO_SIDED and COL_EF_CELLS.
    desc.flags = static_cast<uint8_t>(0x4 | (cells ? 0x8 : 0));
    desc.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    // One normal for each face, in face order through the groups: two for the square in the plane
    // z = 0, then one for the face that stands on the edge along x.
    desc.mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, -1, 0}};
    desc.mesh.groups = {{7, 11, {{0, 1, 2}, {0, 2, 3}}}, {8, 12, {{0, 1, 4}}}};
    if (adjacency)
    {
        // One row for each face in the same order. A word is a face number counted through the
        // whole mesh, 0 to 2 here, or 0xFFFF for no neighbour.
        desc.mesh.adjacency = std::vector<FaceIndices>{{0xFFFF, 1, 0xFFFF}, {0, 0xFFFF, 0xFFFF}, {0, 0xFFFF, 0xFFFF}};
    }
    // One cell with two entries: group 0 with faces 0 and 1, and group 1 with face 0. Face numbers
    // here start again in each group, unlike those in the adjacency words.
    desc.mesh.cells = {{{0, 0, 0}, {1, 1, 1}, {{0, {0, 1}}, {1, {0}}}}};
    return desc;
}

// Writes each description in each form, reads it back and compares field by field, then frees it
// and checks that the allocations balance. The shape checks are chosen by kind, because
// element->shape points to a different type for each.
TEST(CollisionReaders, ElementRoundTrips)
{
    struct Case
    {
        const char* name;
        ElementDesc desc;
    };
    ElementDesc box;
    box.kind = 1;
    box.flags = 0x2 | 0x1; // the file's 0x1 is not kept
    box.materialId = 0x1234;
    box.first = {-1, -2, -3};
    box.second = {1, 2, 3};
    ElementDesc sphere;
    sphere.kind = 2;
    sphere.materialId = 9;
    sphere.first = {1, 2, 3};
    sphere.radius = 0.5f;
    ElementDesc cylinder;
    cylinder.kind = 3;
    cylinder.first = {4, 5, 6};
    cylinder.radius = 2;
    cylinder.halfHeight = 3;
    ElementDesc none;
    none.kind = 7;
    // Two items of types 1 and 2. Only the second has an extra key, and their values 5 and 6
    // differ, so swapped items would be noticed.
    none.lineEvents = {{1, {1, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, 5, {}}},
                       {2, {1, {{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, 6, 0x77u}}};
    const Case cases[] = {{"box", box},
                          {"sphere", sphere},
                          {"cylinder", cylinder},
                          {"none with line events", none},
                          {"mesh with adjacency and cells", MeshElement(true, true)},
                          {"mesh without adjacency, cell bit set", MeshElement(false, true)}};
    for (const Case& c : cases)
    {
        for (const ColForm& form : kForms)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + Name(form));
            AllocBalance balance;
            const ColItem item = WriteElement(c.desc, form);
            // The writer takes the byte order from the form, but the reader takes it from
            // LOA_ByteSwap, so the flag must be set before the read.
            ByteOrderScope order(form.order);
            COL_Element* element =
                COL_ReadElement(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), Compact(form));
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->kind, c.desc.kind);
            // A freshly read element is used by no one; the count rises when a set takes it.
            EXPECT_EQ(element->useCount, 0);
            // None of the cases names a table key, so neither the pointer nor the flag may be set.
            EXPECT_EQ(element->table, nullptr);
            EXPECT_EQ(element->flags & COL_EF_HAS_TABLE, 0);
            // Kinds 1 to 3 share the COL_Primitive wrapper with the material id. The real shape is
            // one pointer further on, and its type follows from the kind.
            if (c.desc.kind >= 1 && c.desc.kind <= 3)
            {
                const auto* primitive = static_cast<const COL_Primitive*>(element->shape);
                EXPECT_EQ(primitive->materialId, c.desc.materialId);
                if (c.desc.kind == 1)
                {
                    const auto* shape = static_cast<const COL_AxisBox*>(primitive->shape);
                    ExpectVector(shape->min, c.desc.first);
                    ExpectVector(shape->max, c.desc.second);
                    // The description has 0x3, and only 0x2 survives the read.
                    EXPECT_EQ(element->flags, 0x2);
                }
                else if (c.desc.kind == 2)
                {
                    const auto* shape = static_cast<const COL_Sphere*>(primitive->shape);
                    ExpectVector(shape->centre, c.desc.first);
                    EXPECT_EQ(shape->radius, c.desc.radius);
                }
                else
                {
                    const auto* shape = static_cast<const COL_Cylinder*>(primitive->shape);
                    ExpectVector(shape->centre, c.desc.first);
                    EXPECT_EQ(shape->radius, c.desc.radius);
                    EXPECT_EQ(shape->halfHeight, c.desc.halfHeight);
                }
            }
            if (c.desc.kind == 7)
            {
                // Kind 7 has no shape at all, so code that walks elements must look at the kind
                // before it uses the pointer.
                EXPECT_EQ(element->shape, nullptr);
                ASSERT_NE(element->lineEvents, nullptr);
                ASSERT_EQ(element->lineEvents->count, 2u);
                // The item without an extra key must read as a plain segment, the same variant as
                // a default SegmentShape.
                EXPECT_EQ(element->lineEvents->items[0]->Variant(), SegmentShape().Variant());
                EXPECT_EQ(element->lineEvents->items[1]->Value(), 6u);
                EXPECT_EQ(element->lineEvents->items[1]->ExtraKey(), 0x77u);
                // Point 1 is the end of the segment, (2, 0, 0) for the second item.
                EXPECT_EQ(element->lineEvents->items[1]->Point(1)->x, 2.0f);
            }
            else
            {
                EXPECT_EQ(element->lineEvents, nullptr);
            }
            if (c.desc.kind == 5)
            {
                const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
                const MeshDesc& m = c.desc.mesh;
                ASSERT_EQ(mesh->vertexCount, m.vertices.size());
                ASSERT_EQ(mesh->normalCount, m.normals.size());
                ASSERT_EQ(mesh->groupCount, m.groups.size());
                ExpectVector(mesh->vertices[4], m.vertices[4]);
                ExpectVector(mesh->normals[2], m.normals[2]);
                EXPECT_EQ(mesh->savedVertices, nullptr);
                // Counts faces through all groups, because the adjacency rows are one flat list:
                // face 0 of group 1 is row 2.
                std::size_t n = 0;
                // An ordinary stream without the marker has no adjacency block and no cells.
                const bool carried = Compact(form) || m.adjacency.has_value();
                for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
                {
                    EXPECT_EQ(mesh->groups[g].value, m.groups[g].value);
                    EXPECT_EQ(mesh->groups[g].materialId, m.groups[g].materialId);
                    ASSERT_EQ(mesh->groups[g].count, m.groups[g].faces.size());
                    for (std::uint16_t f = 0; f < mesh->groups[g].count; ++f, ++n)
                    {
                        for (int k = 0; k < 3; ++k)
                        {
                            EXPECT_EQ(mesh->groups[g].faces[f].v[k], m.groups[g].faces[f][k]);
                            // Without adjacency in the description, each word is expected to be
                            // COL_NO_NEIGHBOUR in both stream forms.
                            const std::uint16_t word =
                                m.adjacency ? (*m.adjacency)[n][k] : std::uint16_t{COL_NO_NEIGHBOUR};
                            EXPECT_EQ(mesh->groups[g].faces[f].adjacency[k], carried ? word : COL_NO_NEIGHBOUR);
                        }
                    }
                }
                // The cell bit in the file is not enough. If the stream carried no cells, the
                // reader has to clear the flag, or later code would follow a null cells pointer.
                EXPECT_EQ(element->flags & COL_EF_CELLS, carried ? COL_EF_CELLS : 0);
                EXPECT_EQ(element->flags & COL_EF_TWO_SIDED, COL_EF_TWO_SIDED);
                // The compact form carries cells even when the description has no adjacency, so
                // this branch also covers the last case in two of the four forms.
                if (carried)
                {
                    ASSERT_NE(mesh->cells, nullptr);
                    ASSERT_EQ(mesh->cells->count, 1);
                    const COL_Cell& cell = mesh->cells->cells[0];
                    ExpectVector(cell.max, m.cells[0].max);
                    ExpectVector(cell.min, m.cells[0].min);
                    ASSERT_EQ(cell.entryCount, 2);
                    EXPECT_EQ(cell.entries[1].group, 1);
                    ASSERT_EQ(cell.entries[0].count, 2);
                    EXPECT_EQ(cell.entries[0].faces[1], 1);
                }
                else
                {
                    EXPECT_EQ(mesh->cells, nullptr);
                }
            }
            // Frees the shape, the line items and the cells along with the element; the balance
            // check would show a part left behind.
            COL_FreeElement(element);
            EXPECT_TRUE(balance.AtStart());
        }
    }
}

// Takes the other readers through the four forms one after another. The definition read here is
// kept and joined to the zone set further down for the lookup, so the order of the blocks matters.
TEST(CollisionReaders, SetTableDefinitionAndZoneSetRoundTrips)
{
    for (const ColForm& form : kForms)
    {
        SCOPED_TRACE(Name(form));
        ByteOrderScope order(form.order);
        // The 4-byte set is one key, not a count.
        CollisionSetDesc single;
        single.singleKey = true;
        single.elementKeys = {0xFFFFFFFF};
        ColItem item = WriteCollisionSet(single, form);
        // The size is given as 4, and that alone selects the single-key form. The set gets one
        // entry and a full mask, and key 0xFFFFFFFF leaves the entry null.
        COL_CollisionSet* set = COL_ReadCollisionSet(item.bytes.data(), 4, Compact(form));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->count, 1);
        EXPECT_EQ(set->activeMask, 0xFF);
        EXPECT_EQ(set->elements[0], nullptr);
        COL_FreeCollisionSet(set);
        CollisionSetDesc full;
        full.elementKeys = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        // The mask differs from the 0xFF of the single-key set, so the check shows that it came
        // from the stream.
        full.activeMask = 0x5;
        full.bytes = {3, 4};
        item = WriteCollisionSet(full, form);
        set = COL_ReadCollisionSet(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), Compact(form));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->count, 3);
        EXPECT_EQ(set->activeMask, 0x5);
        EXPECT_EQ(set->bytes[1], 4);
        COL_FreeCollisionSet(set);

        // Each field of the first record has its own value, so a reader that mixes up two
        // neighbouring fields fails.
        const std::vector<SurfaceMaterialDesc> materials = {{3, 0x10, {0.5f, 2}, 7, 8, 9}, {40, 0x20, {1, 3}, 1, 2, 0}};
        item = WriteMaterialTable(materials, form);
        COL_MaterialTable* table =
            COL_ReadMaterialTable(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), Compact(form));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->count, 2u);
        EXPECT_EQ(table->ids[1], 40u);
        EXPECT_EQ(table->records[0].flags, 0x10u);
        EXPECT_EQ(table->records[0].values[0], 0.5f);
        EXPECT_EQ(table->records[0].gameMaterial, 7);
        EXPECT_EQ(table->records[0].byte, 8);
        EXPECT_EQ(table->records[0].id, 9);
        EXPECT_EQ(table->useCount, 0u);
        COL_FreeMaterialTable(table);

        ZoneDefinitionDesc definition;
        definition.value = 6;
        // Maps zone ids to slots: id 0 to slot 1 and id 3 to slot 0. Ids that are not set read
        // back as 0xFF, which means no slot.
        definition.idMap[0] = 1;
        definition.idMap[3] = 0;
        // A box of kind 1 and a sphere of kind 2. The min of the box is above its max, and the
        // reader keeps the corners as written without sorting them.
        definition.zones = {{0x5, 1, 2, 3, "", {2, 2, 2}, {0, 0, 0}, 0, 0}, {0x1, 2, 0, 0, "", {1, 2, 3}, {}, 4, 0}};
        item = WriteZoneDefinition(definition, form);
        COL_ZoneDefinition* zones =
            COL_ReadZoneDefinition(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), Compact(form));
        ASSERT_NE(zones, nullptr);
        ASSERT_EQ(zones->zoneCount, 2);
        EXPECT_EQ(zones->value, 6);
        EXPECT_EQ(zones->idMap[3], 0);
        EXPECT_EQ(zones->idMap[4], 0xFF);
        EXPECT_EQ(zones->zones[0].flags, 0x5);
        EXPECT_EQ(zones->zones[0].user, 3);
        // The cast must follow the kind of the zone, since shape is untyped.
        ExpectVector(static_cast<COL_AxisBox*>(zones->zones[0].shape)->min, {2, 2, 2});
        EXPECT_EQ(static_cast<COL_Sphere*>(zones->zones[1].shape)->radius, 4.0f);

        ZoneSetDesc zoneSet;
        // Two slots from the definition and one own zone make the three entries of slotIndices.
        // The reader takes the slots and masks only if these counts add up, which the damaged copy
        // below does not do.
        zoneSet.definitionSlots = 2;
        zoneSet.slotIndices = {1, 0, 0};
        // The own zone has a name, which the reader must step over by its length to find the
        // fields that follow.
        zoneSet.own = {{0x1, 2, 0, 9, "a zone name", {5, 5, 5}, {}, 1, 0}};
        zoneSet.zoneMask = 0x00F0;
        zoneSet.ownMask = 0x4;
        zoneSet.materialMask = 0x30;
        zoneSet.contactState = 2;
        zoneSet.bytes = {1, 2};
        item = WriteZoneSet(zoneSet, form);
        COL_ZoneSet* read =
            COL_ReadZoneSet(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), Compact(form));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->slotCount, 3);
        EXPECT_EQ(read->definitionSlots, 2);
        ASSERT_EQ(read->ownCount, 1);
        EXPECT_EQ(read->slotIndices[0], 1);
        EXPECT_EQ(read->own[0].user, 9);
        ExpectVector(static_cast<COL_Sphere*>(read->own[0].shape)->centre, {5, 5, 5});
        EXPECT_EQ(read->zoneMask, 0x00F0);
        EXPECT_EQ(read->ownMask, 0x4);
        EXPECT_EQ(read->materialMask, 0x30);
        EXPECT_EQ(read->contactState, 2);
        EXPECT_EQ(read->bytes[1], 2);
        // A set read in full is marked as loaded, while the key-only form further down is not.
        EXPECT_EQ(read->loaded, 1);
        ASSERT_NE(read->previous, nullptr);

        // Zone lookup: id -> map -> slot -> zone, with the own zone in slot 2.
        read->definition = zones;
        read->slots = static_cast<COL_Zone**>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Zone*) * 3));
        // The slots are crossed on purpose, as in slotIndices. Id 0 maps to slot 1, which holds
        // zone 0. A lookup that took the map value for a zone number would return zone 1 and fail.
        read->slots[0] = &zones->zones[1];
        read->slots[1] = &zones->zones[0];
        read->slots[2] = &read->own[0];
        EXPECT_EQ(COL_FindZone(read, 0), &zones->zones[0]);
        EXPECT_EQ(COL_FindZone(read, 3), &zones->zones[1]);
        EXPECT_EQ(COL_FindZone(read, 4), nullptr);  // unmapped
        EXPECT_EQ(COL_FindZone(read, 16), nullptr); // past the ids
        // Slot 3 is the first one past the three slots, so the lookup must compare with slotCount
        // and not only with 0xFF.
        zones->idMap[5] = 3;                        // a slot past the slot count
        EXPECT_EQ(COL_FindZone(read, 5), nullptr);
        // The definition is freed on its own two lines below, so the set is detached from it
        // first.
        read->definition = nullptr;
        COL_FreeZoneSet(read);
        COL_FreeZoneDefinition(zones);

        // A 4-byte zone set; counts that do not add up give a set with no slots and no masks read.
        ZoneSetDesc keyOnly;
        keyOnly.keyOnly = true;
        item = WriteZoneSet(keyOnly, form);
        read = COL_ReadZoneSet(item.bytes.data(), 4, Compact(form));
        ASSERT_NE(read, nullptr);
        // With only a key there are no masks to read, so the zone mask keeps its default of all
        // zones.
        EXPECT_EQ(read->zoneMask, 0xFFFF);
        EXPECT_EQ(read->loaded, 0);
        COL_FreeZoneSet(read);
        // With 1 in place of 2, one definition slot and one own zone no longer make three slots.
        // The reader does not refuse this: it returns an empty set, so callers have to cope with
        // zero slots and a null own array.
        item = WriteZoneSet(zoneSet, form, {{"definition_slots", 1}});
        read = COL_ReadZoneSet(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), Compact(form));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->slotCount, 0);
        EXPECT_EQ(read->ownCount, 0);
        EXPECT_EQ(read->own, nullptr);
        EXPECT_EQ(read->zoneMask, 0xFFFF);
        EXPECT_EQ(read->ownMask, 0);
        COL_FreeZoneSet(read);
    }
    // The request ring is shared by the whole program, so it is emptied here for the tests that
    // follow.
    LOA_EmptyRequestRing();
}

// Each case is a valid item with one named field overwritten by the writer, apart from the one
// with too few normals. So a refusal can be traced to that field. No byte-order scope is opened,
// so LOA_ByteSwap must be 0 on entry.
TEST(CollisionReaders, MalformedInputsAreRefusedWithNothingLeft)
{
    const ColForm form{Form::Direct, ByteOrder::Little};
    const ElementDesc mesh = MeshElement(true, true);
    // Two normals for three faces. The adjacency words are still 0, 1 or 0xFFFF, valid for two
    // normals, so the refusal comes from the number of faces and not from a word.
    ElementDesc fewNormals = mesh;
    fewNormals.mesh.normals.pop_back();
    fewNormals.mesh.adjacency->back()[0] = 1;
    // One definition slot and one own zone match the two slot indices. If they did not, the reader
    // would return an empty set before it got to the damaged name length.
    const ZoneSetDesc zoneSet{kNoKey, false, 0, 1, {0, 0}, {{0x1, 2, 0, 0, "name", {1, 1, 1}, {}, 1, 0}},
                              0xFFFF, 0x2,   0, 0, {}};
    ZoneDefinitionDesc definition;
    definition.zones = {{0x1, 2, 0, 0, "", {1, 2, 3}, {}, 4, 0}};
    struct Case
    {
        const char* name;
        ColItem item;
        bool compact;
        // Selects the reader in the switch below; a case for a new reader needs a number and a
        // branch there.
        int which; // 0 element, 1 table, 2 zone set, 3 definition
    };
    const std::vector<SurfaceMaterialDesc> materials = {{1}, {2}};
    // Several counts are chosen to overflow. At 12 bytes a vertex, 0x15555556 vertices need 2^32 +
    // 8 bytes, which is 8 in 32 bits and would seem to fit. The readers therefore have to check
    // the count without a 32-bit product. Others are one past the limit, such as vertex 5 of 5 or
    // group 2 of 2.
    const Case cases[] = {
        {"vertex count past the bytes", WriteElement(mesh, form, {{"vertex_count", 0x40000000}}), false, 0},
        {"vertex count wrapping 32 bits", WriteElement(mesh, form, {{"vertex_count", 0x15555556}}), false, 0},
        {"normal count past the bytes", WriteElement(mesh, form, {{"normal_count", 0xFFFFFFFF}}), false, 0},
        {"group count past the bytes", WriteElement(mesh, form, {{"group_count", 0x20000000}}), false, 0},
        {"face count past the bytes", WriteElement(mesh, form, {{"group0.faces", 0xFFFF}}), false, 0},
        {"face index past the vertices", WriteElement(mesh, form, {{"group1.face0.v2", 5}}), false, 0},
        {"adjacency word past the normals", WriteElement(mesh, form, {{"adjacency1.0", 3}}), false, 0},
        {"fewer normals than faces", WriteElement(fewNormals, form), false, 0},
        {"cell count past the bytes", WriteElement(mesh, form, {{"cell_count", 0x10000000}}), false, 0},
        {"entry count past the bytes", WriteElement(mesh, form, {{"cell0.entries", 0x10000000}}), false, 0},
        {"entry naming a group past the groups", WriteElement(mesh, form, {{"cell0.entry1.group", 2}}), false, 0},
        {"entry face past its group", WriteElement(mesh, form, {{"cell0.entry1.face0", 1}}), false, 0},
        {"entry face count past the bytes", WriteElement(mesh, form, {{"cell0.entry0.faces", 0x8000}}), false, 0},
        {"unknown kind", WriteElement(mesh, form, {{"kind", 4}}), false, 0},
        {"material count larger than the item", WriteMaterialTable(materials, form, {{"count", 3}}), false, 1},
        {"material count wrapping", WriteMaterialTable(materials, form, {{"count", 0xCCCCCCCD}}), false, 1},
        {"zone name past the end", WriteZoneSet(zoneSet, form, {{"zone0.name_length", 0xFFFFFFF0}}), false, 2},
        {"zone count past the bytes", WriteZoneDefinition(definition, form, {{"zone_count", 200}}), false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AllocBalance balance;
        const auto* data = c.item.bytes.data();
        const auto size = static_cast<std::uint32_t>(c.item.bytes.size());
        switch (c.which)
        {
        case 0:
            EXPECT_EQ(COL_ReadElement(data, size, c.compact), nullptr);
            break;
        case 1:
            EXPECT_EQ(COL_ReadMaterialTable(data, size, c.compact), nullptr);
            break;
        case 2:
            EXPECT_EQ(COL_ReadZoneSet(data, size, c.compact), nullptr);
            break;
        default:
            EXPECT_EQ(COL_ReadZoneDefinition(data, size, c.compact), nullptr);
            break;
        }
        // Many cases fail after parts of the item have been allocated, so a reader must free those
        // before it returns null.
        EXPECT_TRUE(balance.AtStart());
    }
    // An unknown zone kind has no shape.
    ZoneDefinitionDesc odd = definition;
    // This differs from an element of unknown kind, which is refused. The definition is still
    // read, and the zone stays in it with a null shape, so users of a zone must check the pointer.
    odd.zones[0].kind = 9;
    const ColItem oddItem = WriteZoneDefinition(odd, form);
    COL_ZoneDefinition* read =
        COL_ReadZoneDefinition(oddItem.bytes.data(), static_cast<std::uint32_t>(oddItem.bytes.size()), false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->zones[0].shape, nullptr);
    COL_FreeZoneDefinition(read);
}

// Reads every proper prefix of a valid item, from 0 bytes to one short of the end. Each possible
// cut is covered, including those inside a field. Two forms are enough to cover both layouts and
// both byte orders.
TEST(CollisionReaders, EveryTruncationIsRefused)
{
    for (const ColForm& form : {ColForm{Form::Direct, ByteOrder::Little}, ColForm{Form::Streamed, ByteOrder::Big}})
    {
        SCOPED_TRACE(Name(form));
        ByteOrderScope order(form.order);
        const ColItem element = WriteElement(MeshElement(true, true), form);
        // A named box zone, so the cuts also fall inside the name and the shape. The counts add up
        // again, as the reader would otherwise stop early with an empty set.
        ZoneSetDesc zoneSetDesc{kNoKey, false, 0, 1, {0, 0}, {{0x1, 1, 0, 0, "n", {1, 1, 1}, {0, 0, 0}, 0, 0}},
                                0xFFFF, 0x2,   0, 0, {}};
        const ColItem zoneSet = WriteZoneSet(zoneSetDesc, form);
        // Made after both items are written, so it spans the reads alone.
        AllocBalance balance;
        for (std::uint32_t size = 0; size < element.bytes.size(); ++size)
        {
            // The bytes past the given size are really there, so a reader that goes too far gets
            // valid data and succeeds where null is expected, instead of crashing.
            EXPECT_EQ(COL_ReadElement(element.bytes.data(), size, Compact(form)), nullptr) << size;
        }
        for (std::uint32_t size = 0; size < zoneSet.bytes.size(); ++size)
        {
            // Four bytes are the key-only form.
            if (size != 4)
            {
                EXPECT_EQ(COL_ReadZoneSet(zoneSet.bytes.data(), size, Compact(form)), nullptr) << size;
            }
        }
        EXPECT_TRUE(balance.AtStart());
    }
}

// A record of unknown type has no known length, so the reader cannot step over it. It keeps what
// it has read so far and stops there.
TEST(CollisionReaders, LineEventsStopAtARecordOfAnotherType)
{
    ElementDesc none;
    none.kind = 7;
    none.lineEvents = {{1, {1, {}, 5, {}}}, {2, {1, {}, 6, {}}}, {1, {1, {}, 7, {}}}};
    // The second of three records gets type 3. The third has a known type again but must not be
    // reached.
    const ColItem item = WriteElement(none, {}, {{"line1.type", 3}});
    AllocBalance balance;
    // The cursor starts at the count word, as COL_LoadLineEvents expects, and runs to the end of
    // the item.
    LOA_Cursor cursor = LOA_MakeCursor(item.bytes.data() + item.Offset("line_count"),
                                       static_cast<std::uint32_t>(item.bytes.size() - item.Offset("line_count")));
    COL_LineEventList* list = nullptr;
    // The result is the number of bytes used: 4 for the count, 4 for the type of the first record
    // and 44 for the rest of it. The type word of the refused record is not included.
    EXPECT_EQ(COL_LoadLineEvents(&list, &cursor), 4u + 4u + 44u);
    ASSERT_NE(list, nullptr);
    // The list holds the number of items really read, 1, and not the 3 from the stream, so loops
    // over count stay inside the array.
    EXPECT_EQ(list->count, 1u);
    EXPECT_EQ(list->items[0]->Value(), 5u);
    COL_FreeItemList(list);
    // Count 0: no list, the count word consumed.
    const std::uint8_t zero[4] = {};
    // The variable was set by the read above, so this also checks that an empty stream gives a
    // null list and not a list of length 0.
    cursor = LOA_MakeCursor(zero, 4);
    EXPECT_EQ(COL_LoadLineEvents(&list, &cursor), 4u);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(balance.AtStart());
}

// The element names its table by key only, and the table is written and read as an item of its
// own.
TEST(CollisionReaders, TheBoxFixtureWithItsTable)
{
    ElementDesc box;
    box.tableKey = 0x42;
    box.kind = 1;
    box.flags = 0x2;
    box.materialId = 7;
    box.first = {-1, -1, 0};
    box.second = {1, 1, 2};
    const ColItem item = WriteElement(box, {});
    COL_Element* element = COL_ReadElement(item.bytes.data(), static_cast<std::uint32_t>(item.bytes.size()), false);
    ASSERT_NE(element, nullptr);
    // Compares the whole flag byte: the table bit comes from having a key and the ray option from
    // the 0x2 in the file, with nothing else set.
    EXPECT_EQ(element->flags, COL_EF_HAS_TABLE | COL_EF_RAY_OPTION);
    // Emptied while the element is still alive, so that no request left by the read can outlast
    // it.
    LOA_EmptyRequestRing();
    COL_FreeElement(element);
    // The ids are in ascending order, as in the other tables of these tests, and each record sits
    // at the same index as its id.
    const ColItem table = WriteMaterialTable({{3, 0x10, {0.5f, 1.0f}, 4, 1, 0}, {9, 0x20, {0, 0}, 5, 0, 0}}, {});
    COL_MaterialTable* read =
        COL_ReadMaterialTable(table.bytes.data(), static_cast<std::uint32_t>(table.bytes.size()), false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ids[1], 9u);
    EXPECT_EQ(read->records[1].gameMaterial, 5);
    COL_FreeMaterialTable(read);
}

} // namespace colset_test
