/*
 * Splits the triangles of a skinned geometry into child index lists, grouped by the bones they
 * use. DISP_Geometry_SplitBones first checks the whole mesh, then lets BuildGroups choose the bone
 * groups for an element's list and copies the triangles into them. Copied vertices refer to places
 * in their group's bone map instead of skeleton bones. The new vertices gather in a work buffer,
 * which replaces the geometry's vertex buffer only at the end, because the old one is read until
 * then.
 */
#include "engine/display/geometry.h"

#include "engine/display/displayhooks.h"
#include "engine/display/geometryskin.h"
#include "pc/render/pcbuffers.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kMaxVertices = 0xFFFF; // 16-bit indices
constexpr int kBonesPerVertex = 3;
constexpr int kTriangleBones = 3 * kBonesPerVertex;

using Group = std::vector<std::uint16_t>; // its bones, in increasing order

// Copied bytewise, since the vertex is a plain byte buffer that promises no alignment for a 16-bit
// read.
std::uint16_t ReadBone(const std::uint8_t* vertex, int k)
{
    std::uint16_t bone;
    std::memcpy(&bone, vertex + DISP_VERTEX_BONES_OFFSET + 2 * k, sizeof bone);
    return bone;
}

void WriteBone(std::uint8_t* vertex, int k, std::uint16_t value)
{
    std::memcpy(vertex + DISP_VERTEX_BONES_OFFSET + 2 * k, &value, sizeof value);
}

// The nine bone references of a triangle, duplicates kept.
void TriangleBones(const std::uint8_t* vertices, std::uint32_t stride, const std::uint16_t* triangle,
                   std::uint16_t* bones)
{
    for (int v = 0; v < 3; ++v)
    {
        for (int k = 0; k < kBonesPerVertex; ++k)
        {
            bones[kBonesPerVertex * v + k] = ReadBone(vertices + std::size_t{triangle[v]} * stride, k);
        }
    }
}

// The binary search needs a sorted group; BuildGroups sorts after each insertion.
bool Contains(const Group& group, std::uint16_t bone)
{
    return std::binary_search(group.begin(), group.end(), bone);
}

// Counts references, not distinct bones: a missing bone named three times by the triangle counts
// 3.
int Missing(const Group& group, const std::uint16_t* bones)
{
    return static_cast<int>(
        std::count_if(bones, bones + kTriangleBones, [&](std::uint16_t bone) { return !Contains(group, bone); }));
}

// The first group holding all of the triangle's bones, or the last one after it takes them (a new group
// opens when the last would pass the limit; the count of missing references keeps duplicates).
std::vector<Group> BuildGroups(const std::uint8_t* vertices, std::uint32_t stride, const PCIndexList& list,
                               std::uint32_t limit)
{
    // Starting with one empty group keeps back() valid; a list without triangles returns just that
    // group.
    std::vector<Group> groups(1);
    std::uint16_t bones[kTriangleBones];
    for (std::uint32_t t = 0; t < list.triangleCount; ++t)
    {
        TriangleBones(vertices, stride, list.indices->host + 3 * t, bones);
        if (std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return Missing(g, bones) == 0; }))
        {
            continue;
        }
        // An empty group takes the triangle whatever its count: a new one would stay empty behind it.
        if (!groups.back().empty() &&
            groups.back().size() + static_cast<std::size_t>(Missing(groups.back(), bones)) > limit)
        {
            // With a limit of 20, a last group of 18 bones and a triangle that names one new bone
            // three times, 18 + 3 = 21 opens a new group, although the merged group would hold
            // only 19.
            groups.emplace_back();
        }
        Group& last = groups.back();
        last.insert(last.end(), bones, bones + kTriangleBones);
        std::sort(last.begin(), last.end());
        last.erase(std::unique(last.begin(), last.end()), last.end());
    }
    return groups;
}

// Skips the same elements as the main loop of DISP_Geometry_SplitBones, so the total worked out
// from it matches the vertices written there.
std::uint64_t SplitTriangles(const DISP_Geometry* geometry)
{
    std::uint64_t triangles = 0;
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        const PCIndexList* list = geometry->elements[i].indexList;
        triangles += list && list->indices ? list->triangleCount : 0;
    }
    return triangles;
}

// Looks at all vertices in the buffer, including those that no triangle uses, so one bad reference
// in an unused vertex also refuses the split.
bool BonesInsideSkin(const std::uint8_t* vertices, std::uint32_t count, std::uint32_t stride, std::uint32_t bones)
{
    for (std::uint32_t v = 0; v < count; ++v)
    {
        for (int k = 0; k < kBonesPerVertex; ++k)
        {
            if (ReadBone(vertices + std::size_t{v} * stride, k) >= bones)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

// A false return leaves the geometry as it was, since the refusals come before the first change.
// The buffer's stride must match the layout chosen by large, because the bone references are found
// by that stride.
bool DISP_Geometry_SplitBones(DISP_Geometry* geometry, std::uint32_t limit, bool large)
{
    const std::uint32_t stride = large ? DISP_SKINNED_VERTEX_SIZE_LARGE : DISP_SKINNED_VERTEX_SIZE;
    PCVertexBuffer* old = geometry->vertexBuffer;
    if (!old || old->stride != stride || !geometry->skin)
    {
        return false;
    }
    // Each triangle is emitted once, as three new vertices after the old ones.
    const std::uint64_t total = std::uint64_t{old->capacity} + 3 * SplitTriangles(geometry);
    // At most 65535 vertices puts the highest index at 65534, so the narrowing to 16 bits further
    // down loses nothing.
    if (total > kMaxVertices || !BonesInsideSkin(old->host, old->capacity, stride, geometry->skin->boneCount))
    {
        DISP_LogPrintf("DISP_Geometry_SplitBones: the mesh cannot be split; it is skinned on the processor\n");
        return false;
    }
    // The old vertices stay in front at their old places, so existing indices still reach them
    // with their original bone references.
    std::vector<std::uint8_t> work(total * stride);
    std::memcpy(work.data(), old->host, std::size_t{old->capacity} * stride);
    std::uint32_t next = old->capacity;
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        PCIndexList* list = geometry->elements[i].indexList;
        if (!list || !list->indices)
        {
            continue;
        }
        const std::uint16_t* indices = list->indices->host;
        const std::vector<Group> groups = BuildGroups(old->host, stride, *list, limit);
        // A triangle's bones may all lie in several groups; this lets the first of them take it
        // and keeps later ones from drawing it again.
        std::vector<bool> emitted(list->triangleCount);
        const std::uint32_t first = next;
        for (const Group& group : groups)
        {
            auto* boneMap = new PCBoneMap;
            for (std::size_t rank = 0; rank < group.size(); ++rank)
            {
                // A bone's entry is three times its rank in the group: bones 4, 9 and 12 map to 0,
                // 3 and 6.
                boneMap->map[group[rank]] = static_cast<std::uint16_t>(3 * rank);
            }
            std::vector<std::uint16_t> childIndices;
            std::uint16_t bones[kTriangleBones];
            for (std::uint32_t t = 0; t < list->triangleCount; ++t)
            {
                TriangleBones(old->host, stride, indices + 3 * t, bones);
                if (emitted[t] || Missing(group, bones) != 0)
                {
                    continue;
                }
                for (int v = 0; v < 3; ++v)
                {
                    std::uint8_t* copy = work.data() + std::size_t{next} * stride;
                    // Triangles never share copies, because the same bone can have a different
                    // rank in another group, and one vertex could not hold both. The source is the
                    // old buffer, whose references are still skeleton bones.
                    std::memcpy(copy, old->host + std::size_t{indices[3 * t + v]} * stride, stride);
                    for (int k = 0; k < kBonesPerVertex; ++k)
                    {
                        WriteBone(copy, k, boneMap->map[ReadBone(copy, k)]);
                    }
                    childIndices.push_back(static_cast<std::uint16_t>(next++));
                }
                emitted[t] = true;
            }
            list->children.push_back(new PCIndexList(static_cast<std::uint32_t>(childIndices.size() / 3),
                                                     childIndices.data(), nullptr, nullptr));
            // Pushed together with the child, so that a child and its bone map have the same
            // position in the two vectors.
            list->boneMaps.push_back(boneMap);
        }
        // The children draw over the element's copies.
        list->flags = 1;
        list->firstVertex = first;
        list->vertexCount = static_cast<std::int32_t>(next - first);
    }
    // The old buffer may go only now: grouping and copying read its host data, and work already
    // holds all that is still needed.
    old->Release();
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(next, stride, 0);
    std::memcpy(buffer->host, work.data(), std::size_t{next} * stride);
    buffer->dirty = 1;
    geometry->vertexBuffer = buffer;
    return true;
}
