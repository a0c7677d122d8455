// Writers of the collision items: collision sets, elements (box, sphere, cylinder, mesh, none) with their
// line-event lists, surface-material tables, zone definitions and zone sets. Written from the item formats
// alone, apart from the readers, so that writer and reader cannot share a mistake.
//
// Every item comes in the ordinary form or the compact (streamed) form, which leaves out the fields
// absent from streams, and in either byte order. Each named field (counts, indices, keys, sizes) can be
// given any raw value after layout; truncating the bytes is left to the caller.
#pragma once

#include "tools/archive/worldwriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvm_tools
{

enum class ByteOrder : uint8_t
{
    Little,
    Big,
};

struct ColForm
{
    Form form = Form::Direct;
    ByteOrder order = ByteOrder::Little;
};

// An item's bytes and where each named field landed (offset and width in bytes).
struct ColItem
{
    std::vector<uint8_t> bytes;
    struct Field
    {
        uint32_t offset;
        uint32_t width;
    };
    std::map<std::string, Field> fields;

    // Throws std::out_of_range for a field the item does not have.
    uint32_t Offset(const std::string& name) const;
};

// A single element key (the 4-byte form) or the full form.
struct CollisionSetDesc
{
    std::vector<uint32_t> elementKeys;
    uint8_t activeMask = 0xFF;
    std::array<uint8_t, 2> bytes{};
    bool singleKey = false;
};

using FaceIndices = std::array<uint16_t, 3>;

struct FaceGroupDesc
{
    uint16_t value = 0;
    uint32_t materialId = 0;
    std::vector<FaceIndices> faces;
};

struct CellEntryDesc
{
    uint16_t group = 0;
    std::vector<uint16_t> faces;
};

struct CellDesc
{
    Vec3 min, max;
    std::vector<CellEntryDesc> entries;
};

struct MeshDesc
{
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<FaceGroupDesc> groups;
    // Three words per face in group order. Ordinary streams carry the block after the marker only when
    // this is given; compact streams always carry it (0xFFFF words when not given).
    std::optional<std::vector<FaceIndices>> adjacency;
    // Written when the element's flags have 0x8 and the adjacency block is there.
    std::vector<CellDesc> cells;
};

struct LineEventDesc
{
    uint32_t type = 1;
    SegmentShapeDesc shape;
};

struct ElementDesc
{
    uint32_t tableKey = kNoKey;
    uint8_t kind = 1;
    uint8_t flags = 0;
    uint32_t materialId = 0;
    // Box: min, max. Sphere: centre, radius. Cylinder: centre, radius, half-height.
    Vec3 first, second;
    float radius = 0;
    float halfHeight = 0;
    MeshDesc mesh;
    std::vector<LineEventDesc> lineEvents;
};

struct SurfaceMaterialDesc
{
    uint32_t id = 0;
    uint32_t flags = 0;
    std::array<float, 2> values{};
    uint8_t gameMaterial = 0;
    uint8_t byte = 0;
    uint16_t last = 0;
};

struct ZoneDesc
{
    uint8_t flags = 0x1;
    uint8_t kind = 2;
    uint8_t byte = 0;
    uint8_t user = 0;
    std::string name; // zone-set files, ordinary form only
    // Box: first corner, second corner. Sphere: centre, radius. Cylinder: centre, radius, half-height.
    Vec3 first, second;
    float radius = 0;
    float halfHeight = 0;
};

struct ZoneDefinitionDesc
{
    uint8_t value = 0;
    std::array<uint8_t, 16> idMap{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<ZoneDesc> zones;
};

struct ZoneSetDesc
{
    uint32_t definitionKey = kNoKey;
    bool keyOnly = false;
    uint8_t value = 0;
    uint8_t definitionSlots = 0;
    std::vector<uint8_t> slotIndices;
    std::vector<ZoneDesc> own;
    uint16_t zoneMask = 0xFFFF;
    uint16_t ownMask = 0;
    uint16_t materialMask = 0;
    uint16_t contactState = 0;
    std::array<uint8_t, 2> bytes{};
};

// Field names: "count", "mask", "key<i>" (sets); "table_key", "kind", "flags", "material_id",
// "vertex_count", "normal_count", "group_count", "group<g>.faces", "group<g>.face<f>.v<k>", "marker",
// "adjacency<n>.<k>" (n the face in group order), "cell_count", "cell<c>.entries", "cell<c>.entry<e>.group",
// "cell<c>.entry<e>.faces", "cell<c>.entry<e>.face<k>", "line_count", "line<i>.type" (elements);
// "count" (tables); "zone_count", "zone<i>.kind", "zone<i>.name_length" (definitions and zone sets, own
// zones in sets); "key", "slots", "definition_slots", "own_count", "slot<i>" (zone sets).
ColItem WriteCollisionSet(const CollisionSetDesc& desc, ColForm form, const Overrides& overrides = {});
ColItem WriteElement(const ElementDesc& desc, ColForm form, const Overrides& overrides = {});
ColItem WriteMaterialTable(const std::vector<SurfaceMaterialDesc>& materials, ColForm form,
                           const Overrides& overrides = {});
ColItem WriteZoneDefinition(const ZoneDefinitionDesc& desc, ColForm form, const Overrides& overrides = {});
ColItem WriteZoneSet(const ZoneSetDesc& desc, ColForm form, const Overrides& overrides = {});

} // namespace tvm_tools
