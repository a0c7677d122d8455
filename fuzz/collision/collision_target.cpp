/*
 * Drives the collision readers with arbitrary bytes and builds the seed inputs for them.
 * FUZZ_Collision decodes the selector, sets the global byte order, runs one reader on the rest and
 * frees what it returns, then empties the request ring and restores the byte order. The seeds come
 * from the writers and pass through Seed, which encodes the same selector bits that the target
 * decodes, so the two must change together.
 */
#include "fuzz/collision/collision_target.h"

#include "engine/collision/colset.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "tools/collision/colwriter.h"

using namespace tvm_tools;

namespace
{
// Selector byte: reader in bits 0-1, compact form in bit 2, swapped byte order in bit 3.
constexpr std::uint8_t kCompact = 0x4;
constexpr std::uint8_t kSwapped = 0x8;

std::vector<std::uint8_t> Seed(std::uint8_t reader, const ColForm& form, const ColItem& item)
{
    // The selector has to describe the form the item was written in. Reader 3 with a streamed,
    // big-endian item gives 3 | 4 | 8 = 0xF; reader 1 with a direct, little-endian one gives 0x1.
    return FUZZ_SeedBytes(static_cast<std::uint8_t>(reader | (form.form == Form::Streamed ? kCompact : 0) |
                                                    (form.order == ByteOrder::Big ? kSwapped : 0)),
                          item.bytes);
}
} // namespace

FUZZ_Outcome FUZZ_Collision(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    const std::uint8_t selector = data[0];
    const bool compact = selector & kCompact;
    // The byte order is a global that outlives the call, so it is saved here and put back before
    // returning; otherwise one input would affect the next.
    const std::uint32_t saved = LOA_ByteSwap;
    LOA_ByteSwap = (selector & kSwapped) ? 1 : 0;
    const std::uint8_t* item = data + 1;
    // May be 0, when the input is the selector byte alone.
    const auto length = static_cast<std::uint32_t>(size - 1);
    bool read = false;
    // Frees the record read, telling whether there was one.
    const auto take = [&read](auto* record, auto free)
    {
        // The outcome is noted before the record goes. The free function is called for a null
        // record too, so each one passed in has to accept null.
        read = record != nullptr;
        free(record);
    };
    switch (selector & 0x3)
    {
    case 0:
        take(COL_ReadElement(item, length, compact), COL_FreeElement);
        break;
    case 1:
        take(COL_ReadMaterialTable(item, length, compact), COL_FreeMaterialTable);
        break;
    case 2:
        take(COL_ReadZoneDefinition(item, length, compact), COL_FreeZoneDefinition);
        break;
    // Two bits leave only 3 for this case, so any selector reaches a reader.
    default:
        take(COL_ReadZoneSet(item, length, compact), COL_FreeZoneSet);
        break;
    }
    // Keys the items named were asked for into records that are gone.
    LOA_EmptyRequestRing();
    LOA_ByteSwap = saved;
    return read ? FUZZ_Outcome::Read : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_CollisionSeeds()
{
    ElementDesc mesh;
    mesh.kind = 5;
    mesh.flags = 0x8;
    // A unit square in the plane z = 0, split along the diagonal from vertex 0 to vertex 2 into
    // two triangles, with one normal listed for each.
    mesh.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.mesh.normals = {{0, 0, 1}, {0, 0, 1}};
    mesh.mesh.groups = {{0, 1, {{0, 1, 2}, {0, 2, 3}}}};
    mesh.mesh.adjacency = std::vector<FaceIndices>{{0xFFFF, 1, 0xFFFF}, {0, 0xFFFF, 0xFFFF}};
    mesh.mesh.cells = {{{0, 0, 0}, {1, 1, 0}, {{0, {0, 1}}}}};
    mesh.lineEvents = {{1, {1, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, 1, {}}}, {2, {1, {}, 2, 9u}}};
    ElementDesc box;
    box.kind = 1;
    box.tableKey = 0x42;
    box.second = {1, 1, 1};
    ZoneDefinitionDesc definition;
    definition.idMap[0] = 0;
    definition.zones = {{0x5, 1, 0, 0, "", {1, 1, 1}, {}, 0, 0}, {0x1, 3, 0, 0, "", {}, {}, 1, 2}};
    ZoneSetDesc zoneSet;
    zoneSet.definitionSlots = 1;
    zoneSet.slotIndices = {0, 0};
    zoneSet.own = {{0x1, 2, 0, 0, "own", {}, {}, 1, 0}};
    zoneSet.ownMask = 0x2;
    std::vector<FUZZ_Seed> seeds;
    // Two of the four pairings of form and byte order are used. Each yields five whole items and
    // one cut, so twelve seeds in all.
    for (const ColForm form : {ColForm{Form::Direct, ByteOrder::Little}, ColForm{Form::Streamed, ByteOrder::Big}})
    {
        const std::string name = form.form == Form::Direct ? " direct" : " streamed";
        seeds.push_back({"mesh" + name, Seed(0, form, WriteElement(mesh, form)), FUZZ_Outcome::Read});
        seeds.push_back({"box" + name, Seed(0, form, WriteElement(box, form)), FUZZ_Outcome::Read});
        seeds.push_back({"materials" + name,
                         Seed(1, form, WriteMaterialTable({{1, 0x10, {0.5f, 1}, 2, 0, 0}, {7}}, form)),
                         FUZZ_Outcome::Read});
        seeds.push_back(
            {"zone definition" + name, Seed(2, form, WriteZoneDefinition(definition, form)), FUZZ_Outcome::Read});
        seeds.push_back({"zone set" + name, Seed(3, form, WriteZoneSet(zoneSet, form)), FUZZ_Outcome::Read});
        std::vector<std::uint8_t> cut = Seed(0, form, WriteElement(mesh, form));
        // Half of the whole input, selector included: 101 bytes become 50. The first byte
        // survives, so the same reader is still chosen and has to refuse the item.
        cut.resize(cut.size() / 2);
        seeds.push_back({"mesh cut short" + name, cut, FUZZ_Outcome::Refused});
    }
    return seeds;
}
