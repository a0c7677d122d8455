/*
 * Turns the descriptions of collision items into bytes. Each public writer creates one ColOut,
 * appends its fields in file order and ends with Done, which applies the raw overrides, so counts
 * and keys are first written from the description and only then replaced. Elements and zones share
 * the shape writer, and zone definitions and zone sets share the zone writer. The compact form is
 * handled by leaving out particular fields on the way, which shifts everything after them; take
 * offsets from the recorded fields rather than from constants.
 */
#include "tools/collision/colwriter.h"

#include "tools/collision/colout.h"

#include <bit>
#include <stdexcept>

namespace tvm_tools
{

namespace
{
constexpr uint32_t kCellMarker = 0xFFFEDCBA;

// A box takes 24 bytes as two corners and ignores the radius. Otherwise the first vector is the
// centre, followed by the radius (16 bytes), and kind 3 adds the half-height (20 bytes).
void WriteShape(ColOut& out, uint8_t kind, bool box, const Vec3& first, const Vec3& second, float radius,
                float halfHeight)
{
    if (box)
    {
        out.Vector(first);
        out.Vector(second);
        return;
    }
    out.Vector(first);
    out.F32("radius", radius);
    if (kind == 3)
    {
        out.F32("half_height", halfHeight);
    }
}

void WriteZone(ColOut& out, const std::string& prefix, const ZoneDesc& zone, bool inZoneSet)
{
    out.U8(prefix + ".flags", zone.flags);
    out.U8(prefix + ".kind", zone.kind);
    out.U8("", zone.byte);
    out.U8("", zone.user);
    // The length leaves out the closing zero byte. A zone named "ab" writes a zero, the 32-bit
    // length 2, the two letters and a zero: 8 bytes in all.
    if (inZoneSet && !out.Compact())
    {
        out.U8("", 0);
        out.U32(prefix + ".name_length", static_cast<uint32_t>(zone.name.size()));
        out.Raw(std::vector<uint8_t>(zone.name.begin(), zone.name.end()));
        out.U8("", 0);
    }
    // Any other kind ends after its header, with no shape data.
    if (zone.kind >= 1 && zone.kind <= 3)
    {
        WriteShape(out, zone.kind, zone.kind == 1, zone.first, zone.second, zone.radius, zone.halfHeight);
    }
}

void WriteMesh(ColOut& out, const MeshDesc& mesh, bool cells)
{
    out.U32("vertex_count", static_cast<uint32_t>(mesh.vertices.size()));
    for (const Vec3& v : mesh.vertices)
    {
        out.Vector(v);
    }
    out.U32("normal_count", static_cast<uint32_t>(mesh.normals.size()));
    for (const Vec3& n : mesh.normals)
    {
        out.Vector(n);
    }
    out.U32("group_count", static_cast<uint32_t>(mesh.groups.size()));
    size_t faceCount = 0;
    for (size_t g = 0; g < mesh.groups.size(); ++g)
    {
        const FaceGroupDesc& group = mesh.groups[g];
        const std::string prefix = "group" + std::to_string(g);
        // The field has 16 bits, so a group may hold at most 65535 faces for the count to match
        // the indices that follow.
        out.U16(prefix + ".faces", static_cast<uint16_t>(group.faces.size()));
        out.U16("", group.value);
        out.U32(prefix + ".material_id", group.materialId);
        for (size_t f = 0; f < group.faces.size(); ++f)
        {
            for (int k = 0; k < 3; ++k)
            {
                out.U16(prefix + ".face" + std::to_string(f) + ".v" + std::to_string(k), group.faces[f][k]);
            }
        }
        // Adjacency rows are numbered across groups: with groups of 2 and 3 faces there are 5
        // rows, and the second group's first face is "adjacency2".
        faceCount += group.faces.size();
    }
    // An ordinary mesh without adjacency stops here, so its cells are not written either, even
    // when the caller asked for them.
    if (!out.Compact() && !mesh.adjacency)
    {
        return;
    }
    if (!out.Compact())
    {
        out.U32("marker", kCellMarker);
    }
    for (size_t n = 0; n < faceCount; ++n)
    {
        for (int k = 0; k < 3; ++k)
        {
            // The row count comes from the faces, not from the given list. Missing rows are filled
            // with 0xFFFF and surplus ones are ignored.
            const bool given = mesh.adjacency && n < mesh.adjacency->size();
            out.U16("adjacency" + std::to_string(n) + "." + std::to_string(k),
                    given ? (*mesh.adjacency)[n][k] : uint16_t{0xFFFF});
        }
    }
    if (!cells)
    {
        return;
    }
    // Once cells are requested the count is written even for an empty list, as 0.
    out.U32("cell_count", static_cast<uint32_t>(mesh.cells.size()));
    for (size_t c = 0; c < mesh.cells.size(); ++c)
    {
        const CellDesc& cell = mesh.cells[c];
        const std::string prefix = "cell" + std::to_string(c);
        out.U32(prefix + ".entries", static_cast<uint32_t>(cell.entries.size()));
        // The maximum goes first here, the reverse of the order in CellDesc and of an element's
        // box.
        out.Vector(cell.max);
        out.Vector(cell.min);
        for (size_t e = 0; e < cell.entries.size(); ++e)
        {
            const std::string entry = prefix + ".entry" + std::to_string(e);
            out.U16(entry + ".group", cell.entries[e].group);
            out.U16(entry + ".faces", static_cast<uint16_t>(cell.entries[e].faces.size()));
            for (size_t k = 0; k < cell.entries[e].faces.size(); ++k)
            {
                out.U16(entry + ".face" + std::to_string(k), cell.entries[e].faces[k]);
            }
        }
    }
}
} // namespace

uint32_t ColItem::Offset(const std::string& name) const
{
    return fields.at(name).offset;
}

ColItem WriteCollisionSet(const CollisionSetDesc& desc, ColForm form, const Overrides& overrides)
{
    ColOut out(form);
    // The short form is the key alone, 4 bytes. Keys after the first, the mask and the extra bytes
    // are ignored, and an empty list gives kNoKey.
    if (desc.singleKey)
    {
        out.U32("key0", desc.elementKeys.empty() ? kNoKey : desc.elementKeys[0]);
        return out.Done(overrides);
    }
    out.U8("count", static_cast<uint8_t>(desc.elementKeys.size()));
    out.U8("mask", desc.activeMask);
    out.U8("", desc.bytes[0]);
    out.U8("", desc.bytes[1]);
    for (size_t i = 0; i < desc.elementKeys.size(); ++i)
    {
        out.U32("key" + std::to_string(i), desc.elementKeys[i]);
    }
    return out.Done(overrides);
}

ColItem WriteElement(const ElementDesc& desc, ColForm form, const Overrides& overrides)
{
    ColOut out(form);
    out.U32("table_key", desc.tableKey);
    out.U8("kind", desc.kind);
    out.U8("flags", desc.flags);
    // Kinds other than 1 to 3 and 5 write neither material nor shape and go straight to the line
    // count. A mesh has no material field here because each of its face groups carries its own.
    if (desc.kind >= 1 && desc.kind <= 3)
    {
        out.U32("material_id", desc.materialId);
        WriteShape(out, desc.kind, desc.kind == 1, desc.first, desc.second, desc.radius, desc.halfHeight);
    }
    else if (desc.kind == 5)
    {
        WriteMesh(out, desc.mesh, desc.flags & 0x8);
    }
    out.U32("line_count", static_cast<uint32_t>(desc.lineEvents.size()));
    for (size_t i = 0; i < desc.lineEvents.size(); ++i)
    {
        out.U32("line" + std::to_string(i) + ".type", desc.lineEvents[i].type);
        // The segment shape arrives as little-endian bytes, so it is passed word by word to take
        // on this item's byte order; Raw would leave it unconverted.
        out.Words(WriteSegmentShape(desc.lineEvents[i].shape).bytes);
    }
    return out.Done(overrides);
}

ColItem WriteMaterialTable(const std::vector<SurfaceMaterialDesc>& materials, ColForm form, const Overrides& overrides)
{
    ColOut out(form);
    out.U32("count", static_cast<uint32_t>(materials.size()));
    // All ids come first, then the 16-byte records in the same order, so the position of an id is
    // the index of its record. Two materials take 4 + 8 + 32 = 44 bytes.
    for (size_t i = 0; i < materials.size(); ++i)
    {
        out.U32("id" + std::to_string(i), materials[i].id);
    }
    for (const SurfaceMaterialDesc& material : materials)
    {
        out.U32("", material.flags);
        out.F32("", material.values[0]);
        out.F32("", material.values[1]);
        out.U8("", material.gameMaterial);
        out.U8("", material.byte);
        out.U16("", material.last);
    }
    return out.Done(overrides);
}

ColItem WriteZoneDefinition(const ZoneDefinitionDesc& desc, ColForm form, const Overrides& overrides)
{
    ColOut out(form);
    out.U8("zone_count", static_cast<uint8_t>(desc.zones.size()));
    out.U8("", desc.value);
    // These two bytes exist only in the ordinary form: its zones begin at offset 20, those of the
    // compact form at 18.
    if (!out.Compact())
    {
        out.U16("", 0);
    }
    for (size_t i = 0; i < desc.idMap.size(); ++i)
    {
        out.U8("map" + std::to_string(i), desc.idMap[i]);
    }
    for (size_t i = 0; i < desc.zones.size(); ++i)
    {
        WriteZone(out, "zone" + std::to_string(i), desc.zones[i], false);
    }
    return out.Done(overrides);
}

ColItem WriteZoneSet(const ZoneSetDesc& desc, ColForm form, const Overrides& overrides)
{
    ColOut out(form);
    out.U32("key", desc.definitionKey);
    // A key-only set is 4 bytes long, and the rest of the description is ignored.
    if (desc.keyOnly)
    {
        return out.Done(overrides);
    }
    out.U8("slots", static_cast<uint8_t>(desc.slotIndices.size()));
    out.U8("definition_slots", desc.definitionSlots);
    out.U8("own_count", static_cast<uint8_t>(desc.own.size()));
    out.U8("", desc.value);
    for (size_t i = 0; i < desc.slotIndices.size(); ++i)
    {
        out.U8("slot" + std::to_string(i), desc.slotIndices[i]);
    }
    for (size_t i = 0; i < desc.own.size(); ++i)
    {
        WriteZone(out, "zone" + std::to_string(i), desc.own[i], true);
    }
    // Both masks are written as given; they are not derived from the slots or the zones above, so
    // the caller must keep them in step.
    out.U16("zone_mask", desc.zoneMask);
    out.U16("own_mask", desc.ownMask);
    // Two more bytes the compact form lacks, so the fields from here on sit two bytes earlier
    // there, besides the shift from the omitted zone names.
    if (!out.Compact())
    {
        out.U16("", 0);
    }
    out.U16("material_mask", desc.materialMask);
    out.U16("contact_state", desc.contactState);
    out.U8("", desc.bytes[0]);
    out.U8("", desc.bytes[1]);
    return out.Done(overrides);
}

} // namespace tvm_tools
