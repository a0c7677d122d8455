/*
 * Keeps a trail of recent world positions of a point on an object and turns it into a strip that
 * faces the camera. Unapply does the work: it allocates the arrays on first use, pushes the
 * current position into the ring, rebuilds the strip in the owner's space and puts the modifier on
 * a shared draw list. MDF_Ribbon_DrawAll draws that list and empties it, so it has to run after
 * the frame's objects have gone through Unapply.
 */
#include "engine/modifiers/ribbonmdf.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/display/objectfeature.h"
#include "engine/display/visual.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/drawlist.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kBudget = 0.01f;
// Compared with squared lengths, so a point closer than about 0.032 units to the last kept one is
// skipped.
constexpr float kStep = 0.001f;
constexpr float kFlat = 0.00001f;
constexpr std::uint32_t kDrawFlags = 0x800 | 0x8;
// Entries 0 and 1 lie on one edge of the strip, 2 and 3 on the other, 4 and 5 at its ends. Nodes
// alternate between u 0.25 and 0.75, so the texture runs back and forth.
constexpr float kUv[6][2] = {{0.25f, 0.0f}, {0.75f, 0.0f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.5f}, {0.0f, 0.5f}};

MDF_DrawEntry g_entries[MDF_RIBBON_LIST_SIZE];
MDF_DrawList g_list{g_entries, MDF_RIBBON_LIST_SIZE, "ribbons", 0, false};

MDF_RibbonData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_RibbonData*>(modifier->data);
}

void* Alloc(std::size_t bytes)
{
    void* p = MEM_GetDefaultAllocator()->MallocOrThrow(bytes);
    std::memset(p, 0, bytes);
    return p;
}

void FreeArrays(MDF_RibbonData* data)
{
    MEM_Free(data->points);
    MEM_Free(data->vertices);
    MEM_Free(data->colours);
    MEM_Free(data->triangles);
    data->points = data->vertices = nullptr;
    data->colours = nullptr;
    data->triangles = nullptr;
    data->count = 0;
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_RibbonData*>(MDF_AllocData(sizeof(MDF_RibbonData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_RibbonData*>(templateData))
    {
        *data = *from;
        // The copy shares the template's material, so it takes a reference of its own, which
        // Destroy gives back.
        DISP_RetainGraphicObject(data->material);
        data->holdsMaterial = data->material != nullptr;
        // The struct copy brought over the template's array pointers; left in place, both records
        // would free the same blocks.
        data->points = data->vertices = nullptr;
        data->colours = nullptr;
        data->triangles = nullptr;
    }
    else
    {
        data->capacity = 4;
        data->start = {0.1f, 0.05f, 0xFFFFFFFF};
        data->middleIndex = 1;
        data->middle = {0.1f, 0.05f, 0x80808080};
        data->end = {0.1f, 0.05f, 0};
        data->materialKey = 0xFFFFFFFF;
    }
    std::memcpy(data->uv, kUv, sizeof kUv);
    // Allocation waits for Unapply, because Load may still change the capacity.
    data->needsArrays = 1;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_RibbonData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    // A modifier left on the list would be drawn from a destroyed record by the next
    // MDF_Ribbon_DrawAll.
    MDF_DrawList_Remove(&g_list, modifier);
    FreeArrays(data);
    if (data->holdsMaterial)
    {
        DISP_ReleaseGraphicObject(data->material);
    }
    data->material = nullptr;
    MDF_DestroyDataClear(modifier);
}

// Reads the record in stream order and returns the bytes used, or 0 when the stream ran out.
// Version 0 has no body, so just the 4 bytes of the version word are consumed.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_RibbonData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (version == 0 || cursor->overrun)
    {
        return cursor->overrun ? 0 : 4;
    }
    data->key = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    LOA_ReadVector(cursor, &data->offset, 0);
    data->capacity = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    data->start.tip = LOA_ReadFloat(cursor, 0);
    data->start.halfWidth = LOA_ReadFloat(cursor, 0);
    data->end.tip = LOA_ReadFloat(cursor, 0);
    data->end.halfWidth = LOA_ReadFloat(cursor, 0);
    data->start.colour = LOA_ReadInt(cursor, 0);
    data->end.colour = LOA_ReadInt(cursor, 0);
    if (version == 1)
    {
        // Version 1 has no middle key: one word is dropped to stay in step with the stream, and a
        // middle equal to the start at index 0 makes MDF_Ribbon_KeyAt blend straight from start to
        // end.
        LOA_ReadInt(cursor, 0);
        data->middleIndex = 0;
        data->middle = data->start;
    }
    else
    {
        data->middleIndex = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        data->middle.tip = LOA_ReadFloat(cursor, 0);
        data->middle.halfWidth = LOA_ReadFloat(cursor, 0);
        data->middle.colour = LOA_ReadInt(cursor, 0);
    }
    data->materialKey = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        return 0;
    }
    MDF_RequestGraphicObject(data->materialKey, &data->material);
    return static_cast<std::uint32_t>(cursor->at - start);
}

void AllocArrays(MDF_RibbonData* data)
{
    // Sized for the largest strip Build can make: n nodes give 2n + 2 vertices and 2n faces, so a
    // capacity of 4 needs 10 vertices and 8 faces.
    const std::size_t c = static_cast<std::size_t>(data->capacity);
    data->points = static_cast<MATH_Vector*>(Alloc(c * sizeof(MATH_Vector)));
    data->head = data->count = 0;
    data->triangles = static_cast<DISP_Face*>(Alloc(2 * c * sizeof(DISP_Face)));
    data->vertices = static_cast<MATH_Vector*>(Alloc((2 * c + 2) * sizeof(MATH_Vector)));
    data->colours = static_cast<std::uint32_t*>(Alloc((2 * c + 2) * sizeof(std::uint32_t)));
    data->element = {};
    data->element.faces = data->triangles;
    data->display = {};
    data->display.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY];
    data->display.positions = data->vertices;
    data->display.coordinateCount = 6;
    data->display.coordinates = &data->uv[0][0];
    data->display.elementCount = 1;
    data->display.elements = &data->element;
}

// The ring's next slot after k, without a division.
std::int32_t Next(const MDF_RibbonData* data, std::int32_t k)
{
    return k + 1 == data->capacity ? 0 : k + 1;
}

// The ring from its newest point: the array from the head, then its start.
struct RingRuns
{
    std::int32_t fromHead;
    std::int32_t fromStart;
};

// Splits the ring into two contiguous pieces. With capacity 4, head 3 and count 3 it gives 1 point
// from the head (slot 3) and 2 from the start (slots 0 and 1).
RingRuns Runs(const MDF_RibbonData* data)
{
    const std::int32_t fromHead = std::min(data->count, data->capacity - data->head);
    return {fromHead, data->count - fromHead};
}

// Moves n points into the owner's plane at the attach point's height (local y = y).
void PullOntoPlane(MATH_Vector* points, std::int32_t n, const MATH_Matrix& owner, const MATH_Matrix& inverse, float y)
{
    MATH_TransformPoints(points, &inverse, points, n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        points[i].y = y;
    }
    MATH_TransformPoints(points, &owner, points, n);
}

// Pushes the offset's world position as the newest point, after moving the old ones into the
// owner's present plane. Points beyond the length budget are dropped by pushing extra copies of
// the new point over them.
void AddPoint(MDF_Modifier* modifier, MDF_RibbonData* data, const MATH_Matrix& inverse)
{
    const MATH_Matrix* m = &modifier->owner->matrices[0];
    MATH_Vector p;
    MATH_TransformPoint(&p, m, &data->offset);
    const RingRuns runs = Runs(data);
    PullOntoPlane(data->points + data->head, runs.fromHead, *m, inverse, data->offset.y);
    PullOntoPlane(data->points, runs.fromStart, *m, inverse, data->offset.y);
    // Used when the whole trail fits the budget: one push for a full ring, otherwise enough to
    // fill it, so the first call sets all slots to p.
    std::int32_t n = data->capacity - data->count + 1;
    float s = 0.0f;
    const MATH_Vector* previous = &p;
    for (std::int32_t i = 0, k = data->head; i < data->count; ++i, k = Next(data, k))
    {
        MATH_Vector d;
        MATH_Vec3Sub(&d, previous, &data->points[k]);
        s += MATH_Vec3Dot(&d, &d);
        if (s > kBudget)
        {
            // The first i old points fit and are kept; the rest are overwritten. With 32 points
            // 0.04 apart, six squared steps sum to 0.0096 and the seventh passes 0.01, so i is 6
            // and 26 copies go in.
            n = data->count - i;
            break;
        }
        previous = &data->points[k];
    }
    for (std::int32_t i = 0; i < n; ++i)
    {
        data->head = data->head == 0 ? data->capacity - 1 : data->head - 1;
        data->count = data->count + 1 < data->capacity ? data->count + 1 : data->capacity;
        data->points[data->head] = p;
    }
}

const MATH_Matrix* ModelView()
{
    return DISP_CurrentContext && DISP_CurrentContext->stack.top ? DISP_CurrentContext->stack.top
                                                                 : &MATH_IdentityMatrix;
}

struct Node
{
    MATH_Vector position;
    // Place in the ring counted from the newest point, kept so that skipped points do not shift
    // the colour and width keys.
    std::int32_t index;
    MATH_Vector tangent;
    MATH_Vector side;
};

MATH_Vector Row(const MATH_Matrix& m, int r)
{
    MATH_Vector v{m.m[r][0], m.m[r][1], m.m[r][2]};
    MATH_Vec3Normalize(&v);
    return v;
}

MATH_Vector Along(const MATH_Vector& p, const MATH_Vector& d, float k)
{
    return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
}

void Triangle(MDF_RibbonData* data, std::uint32_t* t, std::uint16_t a, std::uint16_t b, std::uint16_t c,
              std::uint16_t ua, std::uint16_t ub, std::uint16_t uc)
{
    data->triangles[(*t)++] = {{a, b, c}, {ua, ub, uc}, 0};
}

// Thins the ring to nodes, gives each a direction and a sideways axis in the camera's plane, then
// writes tip, strip and tail. The top of the matrix stack must belong to the owner, because the
// camera axes taken from it are combined with points in the owner's space.
void Build(MDF_RibbonData* data, const MATH_Matrix& objectInverse)
{
    MATH_Matrix camera;
    MATH_MatrixInvert(&camera, ModelView());
    const MATH_Vector r = Row(camera, 0);
    const MATH_Vector u = Row(camera, 1);
    const MATH_Vector f = Row(camera, 2);

    // The points in the owner's space, newest first.
    MATH_Vector local[MDF_RIBBON_MAX_CAPACITY];
    const RingRuns runs = Runs(data);
    MATH_TransformPoints(local, &objectInverse, data->points + data->head, runs.fromHead);
    MATH_TransformPoints(local + runs.fromHead, &objectInverse, data->points, runs.fromStart);
    Node nodes[MDF_RIBBON_MAX_CAPACITY];
    std::int32_t nodeCount = 0;
    for (std::int32_t i = 0; i < data->count; ++i)
    {
        const MATH_Vector& p = local[i];
        if (nodeCount == 0)
        {
            nodes[nodeCount++] = {p, 0, MATH_ZeroVector, MATH_ZeroVector};
            continue;
        }
        Node& last = nodes[nodeCount - 1];
        MATH_Vector d;
        MATH_Vec3Sub(&d, &last.position, &p);
        // Measured from the last kept node, so tiny steps add up until they count. This also skips
        // the repeated copies that AddPoint pushes.
        if (MATH_Vec3Dot(&d, &d) < kStep)
        {
            continue;
        }
        MATH_Vec3Normalize(&d);
        const float dr = MATH_Vec3Dot(&d, &r);
        const float du = MATH_Vec3Dot(&d, &u);
        // The part of the direction that the camera sees; a step almost straight along the line of
        // sight leaves too little to use.
        MATH_Vector s{dr * r.x + du * u.x, dr * r.y + du * u.y, dr * r.z + du * u.z};
        if (MATH_Vec3Dot(&s, &s) < kStep)
        {
            continue;
        }
        MATH_Vec3Normalize(&s);
        // A node between two others sums the directions on both sides, which evens out the bend.
        // The directions point towards the newer end.
        last.tangent = {last.tangent.x + s.x, last.tangent.y + s.y, last.tangent.z + s.z};
        nodes[nodeCount++] = {p, i, s, MATH_ZeroVector};
    }
    if (nodeCount == 0)
    {
        data->element.faceCount = 0;
        data->display.vertexCount = 0;
        return;
    }
    for (std::int32_t n = 0; n < nodeCount; ++n)
    {
        Node& node = nodes[n];
        // A lone node, or one where the trail doubles back and the two directions cancel, takes
        // the camera's own axes.
        if (nodeCount == 1 || MATH_Vec3Dot(&node.tangent, &node.tangent) <= kFlat)
        {
            node.tangent = r;
            node.side = u;
        }
        else
        {
            MATH_Vec3Normalize(&node.tangent);
            MATH_Vec3Cross(&node.side, &f, &node.tangent);
        }
    }
    std::uint16_t k = 0;
    std::uint32_t t = 0;
    const Node& first = nodes[0];
    data->vertices[0] = Along(first.position, first.tangent, data->start.tip);
    data->vertices[1] = Along(first.position, first.side, data->start.halfWidth);
    data->vertices[2] = Along(first.position, first.side, -data->start.halfWidth);
    data->colours[0] = data->colours[1] = data->colours[2] = data->start.colour;
    Triangle(data, &t, 0, 1, 2, 5, 0, 2);
    k = 3;
    for (std::int32_t n = 1; n < nodeCount; ++n)
    {
        const Node& node = nodes[n];
        const MDF_RibbonKey key = MDF_Ribbon_KeyAt(data, node.index);
        data->vertices[k] = Along(node.position, node.side, key.halfWidth);
        data->vertices[k + 1] = Along(node.position, node.side, -key.halfWidth);
        data->colours[k] = data->colours[k + 1] = key.colour;
        // The parity of the node picks its texture column. For n = 1 and k = 3 the faces are (1,
        // 3, 2) and (3, 4, 2), with coordinates (0, 1, 2) and (1, 3, 2).
        const auto c0 = static_cast<std::uint16_t>((n - 1) & 1);
        const auto c1 = static_cast<std::uint16_t>(n & 1);
        Triangle(data, &t, k - 2, k, k - 1, c0, c1, 2 + c0);
        Triangle(data, &t, k, k + 1, k - 1, c1, 2 + c1, 2 + c0);
        k += 2;
    }
    const Node& last = nodes[nodeCount - 1];
    // A single node uses the start key at both ends, which makes a symmetric diamond.
    const MDF_RibbonKey& tail = nodeCount >= 2 ? data->end : data->start;
    data->vertices[k] = Along(last.position, last.tangent, -tail.tip);
    data->colours[k] = tail.colour;
    const auto c = static_cast<std::uint16_t>((nodeCount - 1) & 1);
    // The end point takes the coordinate outside the last node's column: u 0 beside 0.25, u 1
    // beside 0.75.
    Triangle(data, &t, k - 1, k - 2, k, 2 + c, c, c == 0 ? 5 : 4);
    ++k;
    data->element.faceCount = t;
    data->display.vertexCount = k;
}

// Updates and rebuilds the ribbon, then lists it for drawing. The strip is rebuilt even when the
// loop is stopped or the modifier frozen, because it depends on the camera; the ring stands still
// then.
void Unapply(MDF_Modifier* modifier, void*)
{
    MDF_RibbonData* data = DataOf(modifier);
    if (data->capacity < 1 || data->capacity > MDF_RIBBON_MAX_CAPACITY)
    {
        return;
    }
    if (data->needsArrays)
    {
        AllocArrays(data);
    }
    // One inverse of the owner's matrix serves the ring update and the build.
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &modifier->owner->matrices[0]);
    if (ENG_LoopRunning && !(modifier->flags & MDF_FLAG_FROZEN))
    {
        AddPoint(modifier, data, inverse);
    }
    Build(data, inverse);
    MDF_DrawList_Add(&g_list, modifier);
    data->needsArrays = 0;
}

void MarkTextures(MDF_Modifier* modifier, std::uint8_t* usage)
{
    if (DISP_GraphicObject* material = DataOf(modifier)->material)
    {
        DISP_MaterialCollectTextures(material, usage);
    }
}

void DrawOne(MDF_Modifier* modifier, const MATH_Matrix* matrix)
{
    MDF_RibbonData* data = DataOf(modifier);
    const OBJ_GameObject* owner = modifier->owner;
    if (!(owner->identityFlags & OBJ_ID_VISUAL) || !owner->base || !owner->base->visual)
    {
        return;
    }
    MDF_DrawList_DrawGeometry(modifier, matrix, kDrawFlags,
                              {&data->display, &data->element, 1, data->vertices, data->colours, data->material});
}
} // namespace

void MDF_Ribbon_Register()
{
    MDF_RegisterType({MDF_TYPE_RIBBON, Create, Destroy, MDF_EmptyOperation, Unapply, Load, MDF_EmptyModifierOperation,
                      MarkTextures});
    MDF_SetKeyReaders(
        MDF_TYPE_RIBBON, [](const MDF_Modifier* m) { return DataOf(m)->key; }, nullptr);
}

// For an index of 1 or more neither division can be by zero, as the tests leave m at least a, or a
// between m and the capacity. With m 2 and capacity 10, point 1 is halfway from start to middle
// and point 6 halfway from middle to end.
MDF_RibbonKey MDF_Ribbon_KeyAt(const MDF_RibbonData* data, std::int32_t a)
{
    const std::int32_t m = data->middleIndex;
    const auto lerp = [](const MDF_RibbonKey& from, const MDF_RibbonKey& to, float f)
    {
        return MDF_RibbonKey{from.tip + (to.tip - from.tip) * f, from.halfWidth + (to.halfWidth - from.halfWidth) * f,
                             DISP_ColorLerp(from.colour, to.colour, f)};
    };
    if (a == 0)
    {
        return data->start;
    }
    if (a <= m)
    {
        return lerp(data->start, data->middle, static_cast<float>(a) / static_cast<float>(m));
    }
    if (a < data->capacity)
    {
        return lerp(data->middle, data->end, static_cast<float>(a - m) / static_cast<float>(data->capacity - m));
    }
    return data->end;
}

void MDF_Ribbon_DrawAll()
{
    DISP_ObjectFeatureFlag = 0;
    MDF_DrawList_Draw(&g_list, DrawOne);
    MDF_DrawList_Clear(&g_list);
    DISP_ObjectFeatureFlag = 1;
}

std::int32_t MDF_Ribbon_Registered()
{
    return g_list.count;
}
