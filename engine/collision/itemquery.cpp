/*
 * Holds the line items a query has met and answers questions about them in world space. A query is
 * begun with a shape, which empties it, then filled through Add, then read; the readers look
 * entries up through EntryAt, so a bad index and an emptied entry end the same way. An item's
 * points are in the space of its entry's object, or in world space without one. The connection and
 * orientation calls write an entry's reversed bit and the end and direction readers apply it, so
 * earlier calls change what later reads return.
 */
#include "engine/collision/itemquery.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colvec.h"
#include "engine/world/gameobject.h"
#include "engine/world/segmentshape.h"
#include "engine/world/world.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Ends meet when they differ by at most this on every axis.
constexpr float kEndMatch = 0.1f;

// The match region is a cube, not a ball: a difference of (0.09, 0.09, 0.09) meets although the
// distance is about 0.156, while (0.11, 0, 0) does not. NaN never meets.
bool Meet(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::fabs(a.x - b.x) <= kEndMatch && std::fabs(a.y - b.y) <= kEndMatch && std::fabs(a.z - b.z) <= kEndMatch;
}

// The entry at the index with a line item (kind 1); null otherwise.
const COL_ItemQueryEntry* EntryAt(const COL_ItemQuery* query, int index)
{
    // The negative test has to come before the casts, which would turn -1 into a huge index.
    if (!query || index < 0 || static_cast<std::uint32_t>(index) >= query->count ||
        static_cast<std::uint32_t>(index) >= COL_ITEM_QUERY_ROOM)
    {
        return nullptr;
    }
    const COL_ItemQueryEntry& entry = query->entries[index];
    // An emptied entry has a null item, so it is turned away here although its index is below the
    // count.
    return entry.item && entry.item->ShapeType() == SHP_TYPE_SEGMENT ? &entry : nullptr;
}

COL_ItemQueryEntry* EntryAt(COL_ItemQuery* query, int index)
{
    return const_cast<COL_ItemQueryEntry*>(EntryAt(static_cast<const COL_ItemQuery*>(query), index));
}

// The entry's item when it is of the kind (0 any) and shares a bit with the mask (0 any).
const COL_ItemQueryEntry* MatchingEntry(const COL_ItemQuery* query, int index, int kind, std::uint32_t mask)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    // EntryAt passes only segment items, so any other non-zero kind finds nothing. One common bit
    // is enough for the mask: 0x6 accepts a kind word of 0x2 but not 0x1.
    if (!entry || (kind != 0 && entry->item->ShapeType() != kind) || (mask != 0 && !(entry->item->KindWord() & mask)))
    {
        return nullptr;
    }
    return entry;
}

MATH_Vector WorldPoint(const COL_ItemQueryEntry& entry, const MATH_Vector& local)
{
    if (!entry.object)
    {
        return local;
    }
    MATH_Vector out;
    MATH_TransformPoint(&out, &entry.object->matrices[0], &local);
    return out;
}

// The item's own ends (start, end), in world space.
void ItemEnds(const COL_ItemQueryEntry& entry, MATH_Vector ends[2])
{
    // The reversed bit is left out here: the connection tests need the item's fixed ends to decide
    // what that bit becomes.
    ends[0] = WorldPoint(entry, *entry.item->Point(0));
    ends[1] = WorldPoint(entry, *entry.item->Point(1));
}

void SetReversed(COL_ItemQueryEntry& entry, bool reversed)
{
    entry.flags = reversed ? (entry.flags | COL_ENTRY_REVERSED) : (entry.flags & ~COL_ENTRY_REVERSED);
}

bool Reversed(const COL_ItemQueryEntry& entry)
{
    return (entry.flags & COL_ENTRY_REVERSED) != 0;
}

// Zeroing the entries drops old pointers and reversed bits together. The shape is not touched: the
// callers write it next, and the kind set here tells which union member may be read.
void Begin(COL_ItemQuery* query, OBJ_GameObject* object, std::int32_t kind)
{
    std::memset(query->entries, 0, sizeof query->entries);
    query->count = 0;
    query->object = object;
    query->kind = kind;
}

// The shape's centre, for the closest point of an item to it; false for shapes without one.
bool ShapeCentre(std::int32_t kind, const COL_ItemShape& shape, MATH_Vector& out)
{
    if (kind == COL_ITEM_SHAPE_SPHERE)
    {
        out = shape.sphere.centre;
        return true;
    }
    if (kind == COL_ITEM_SHAPE_BOX)
    {
        out = shape.box.centre;
        return true;
    }
    return false;
}
} // namespace

COL_ItemQuery* COL_GetItemQuery(WOR_World* world, int slot)
{
    if (!world || slot < 0 || slot >= COL_ITEM_QUERY_SLOTS)
    {
        return nullptr;
    }
    return &world->itemQueries[slot];
}

void COL_ItemQuery_BeginSphere(COL_ItemQuery* query, OBJ_GameObject* object, const COL_Sphere* sphere)
{
    Begin(query, object, COL_ITEM_SHAPE_SPHERE);
    query->shape.sphere = *sphere;
}

void COL_ItemQuery_BeginBox(COL_ItemQuery* query, OBJ_GameObject* object, const COL_OrientedBox* box)
{
    Begin(query, object, COL_ITEM_SHAPE_BOX);
    query->shape.box = *box;
}

void COL_ItemQuery_BeginQuad(COL_ItemQuery* query, OBJ_GameObject* object, const COL_Quad* quad)
{
    Begin(query, object, COL_ITEM_SHAPE_QUAD);
    query->shape.quad = *quad;
}

// Needs a non-null query. The entry keeps both pointers without owning them, so a removed object
// must go through COL_ItemQuery_ForgetObject.
int COL_ItemQuery_Add(COL_ItemQuery* query, OBJ_GameObject* object, SegmentShape* item)
{
    if (query->count >= COL_ITEM_QUERY_ROOM)
    {
        return 0;
    }
    query->entries[query->count++] = {0, object, item};
    return 1;
}

// Emptied entries still count, so a loop up to this number has to expect indices that read as null
// or 0.
std::uint32_t COL_ItemQuery_GetCount(const COL_ItemQuery* query)
{
    return query ? query->count : 0;
}

// Null can mean an unreadable entry or an item that was added without an object.
OBJ_GameObject* COL_ItemQuery_GetObject(const COL_ItemQuery* query, int index)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    return entry ? entry->object : nullptr;
}

int COL_ItemQuery_GetKind(const COL_ItemQuery* query, int index)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    return entry ? entry->item->ShapeType() : 0;
}

std::uint32_t COL_ItemQuery_GetMask(const COL_ItemQuery* query, int index)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    return entry ? entry->item->KindWord() : 0;
}

int COL_ItemQuery_GetEnd(const COL_ItemQuery* query, int index, int which, MATH_Vector* out)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    if (!entry)
    {
        return 0;
    }
    // An exclusive or: the start (which 0) of a reversed entry is the item's point 1, and its end
    // (which 1) is point 0.
    const int end = (which != 0) != Reversed(*entry) ? 1 : 0;
    *out = WorldPoint(*entry, *entry->item->Point(end));
    return 1;
}

int COL_ItemQuery_GetEnds(const COL_ItemQuery* query, int index, MATH_Vector* outStart, MATH_Vector* outEnd)
{
    return COL_ItemQuery_GetEnd(query, index, 0, outStart) && COL_ItemQuery_GetEnd(query, index, 1, outEnd);
}

int COL_ItemQuery_GetDirection(const COL_ItemQuery* query, int index, MATH_Vector* out)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    if (!entry)
    {
        return 0;
    }
    const bool reversed = Reversed(*entry);
    // Subtracting before the transform leaves the object's translation out of the result. The
    // length is kept, so callers that compare angles must normalise.
    MATH_Vector d = COL_Sub(*entry->item->Point(reversed ? 0 : 1), *entry->item->Point(reversed ? 1 : 0));
    if (entry->object)
    {
        MATH_TransformVector(&d, &entry->object->matrices[0], &d);
    }
    *out = d;
    return 1;
}

int COL_ItemQuery_GetReference(const COL_ItemQuery* query, int index, MATH_Vector* out)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    if (!entry)
    {
        return 0;
    }
    MATH_Vector r = *entry->item->ThirdVector();
    if (entry->object)
    {
        MATH_RotateVector(&r, &entry->object->matrices[0], &r);
    }
    *out = r;
    return 1;
}

float COL_ItemQuery_GetSize(const COL_ItemQuery* query, int index)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    if (!entry)
    {
        return 0.0f;
    }
    const float scale = entry->object ? MATH_MatrixGetMaxScale(&entry->object->matrices[0]) : 1.0f;
    return entry->item->Radius() * scale;
}

std::uint32_t COL_ItemQuery_GetValue(const COL_ItemQuery* query, int index)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    return entry ? entry->item->Value() : 0;
}

int COL_ItemQuery_ClosestPointTo(const COL_ItemQuery* query, int index, std::int32_t kind, const COL_ItemShape* shape,
                                 MATH_Vector* out)
{
    const COL_ItemQueryEntry* entry = EntryAt(query, index);
    MATH_Vector centre;
    // The kind must name the member that was filled in the shape. A quad has no centre here, so it
    // gives 0 and out is not written.
    if (!entry || !shape || !ShapeCentre(kind, *shape, centre))
    {
        return 0;
    }
    entry->item->ClosestPoint(out, centre, entry->object ? &entry->object->matrices[0] : nullptr);
    return 1;
}

int COL_ItemQuery_ClosestPoint(const COL_ItemQuery* query, int index, MATH_Vector* out)
{
    // The null test is needed here because the arguments themselves read the query.
    return query ? COL_ItemQuery_ClosestPointTo(query, index, query->kind, &query->shape, out) : 0;
}

int COL_ItemQuery_FindNearest(const COL_ItemQuery* query, const MATH_Vector* point, int kind, std::uint32_t mask)
{
    int best = -1;
    float bestDistance = FLT_MAX;
    for (int i = 0; i < static_cast<int>(COL_ItemQuery_GetCount(query)); ++i)
    {
        const COL_ItemQueryEntry* entry = MatchingEntry(query, i, kind, mask);
        if (!entry)
        {
            continue;
        }
        const float d = entry->object ? entry->item->DistanceUnderMatrix(entry->object->matrices[0], *point)
                                      : entry->item->Distance(*point);
        // Of two entries at equal distance the lower index wins, and a NaN distance is never
        // taken.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void COL_ItemQuery_OrientLike(COL_ItemQuery* query, int a, int b)
{
    COL_ItemQueryEntry* ea = EntryAt(query, a);
    const COL_ItemQueryEntry* eb = EntryAt(query, b);
    if (!ea || !eb)
    {
        return;
    }
    MATH_Vector ends[2];
    MATH_Vector others[2];
    // Items of one object are compared by their stored points, which saves the transforms; the 0.1
    // tolerance then counts in the object's units.
    if (ea->object != eb->object)
    {
        ItemEnds(*ea, ends);
        ItemEnds(*eb, others);
    }
    else
    {
        ends[0] = *ea->item->Point(0);
        ends[1] = *ea->item->Point(1);
        others[0] = *eb->item->Point(0);
        others[1] = *eb->item->Point(1);
    }
    // Like ends meeting copies b's bit, unlike ends take its opposite, so the shared point becomes
    // the start of both entries or the end of both. With b unreversed from (0,0,0) to (1,0,0) and
    // a stored from (1,0,0) to (2,0,0), a's start meets b's end and a becomes reversed. When
    // nothing meets, a keeps its bit.
    if (Meet(ends[0], others[0]) || Meet(ends[1], others[1]))
    {
        SetReversed(*ea, Reversed(*eb));
    }
    else if (Meet(ends[0], others[1]) || Meet(ends[1], others[0]))
    {
        SetReversed(*ea, !Reversed(*eb));
    }
}

void COL_ItemQuery_OrientAlong(COL_ItemQuery* query, int index, const MATH_Vector* direction)
{
    COL_ItemQueryEntry* entry = EntryAt(query, index);
    if (!entry)
    {
        return;
    }
    // Uses the stored points and not the entry order, so repeating the call gives the same result.
    // An item from (0,0,0) to (2,0,0) against direction (-1,0,0) gives -2 and is reversed; at a
    // right angle the product is 0 and it is not.
    MATH_Vector e = COL_Sub(*entry->item->Point(1), *entry->item->Point(0));
    if (entry->object)
    {
        MATH_TransformVector(&e, &entry->object->matrices[0], &e);
    }
    SetReversed(*entry, COL_Dot(e, *direction) < 0.0f);
}

// Both a test and an update: a match rewrites the entry's reversed bit, a miss leaves it alone.
// After a match in mode 1 the entry's end lies at p; in mode 0 its start lies at q.
int COL_ItemQuery_IsConnected(COL_ItemQuery* query, const MATH_Vector* p, const MATH_Vector* q, int index, int kind,
                              std::uint32_t mask, int mode)
{
    // Unlike the nearest search, a connection names its kind: 0 accepts none.
    auto* entry = kind != 0 ? const_cast<COL_ItemQueryEntry*>(MatchingEntry(query, index, kind, mask)) : nullptr;
    if (!entry || (mode != 0 && mode != 1))
    {
        return 0;
    }
    MATH_Vector ends[2];
    ItemEnds(*entry, ends);
    // Mode 1 follows the chain forward from p, mode 0 backward from q.
    const MATH_Vector& point = mode == 1 ? *p : *q;
    const bool forward = mode == 1;
    // The start is tested first, so an item so short that both its ends meet the point counts as
    // met by its start.
    if (Meet(point, ends[0]))
    {
        SetReversed(*entry, forward);
        return 1;
    }
    if (Meet(point, ends[1]))
    {
        SetReversed(*entry, !forward);
        return 1;
    }
    return 0;
}

int COL_ItemQuery_FindConnected(COL_ItemQuery* query, int index, int kind, std::uint32_t mask, int mode)
{
    MATH_Vector p;
    MATH_Vector q;
    // The count test also covers a null query, so its count can be read below. p and q come in
    // entry order, so the reversed bit of the entry at the index decides which of its ends is
    // searched from.
    if (COL_ItemQuery_GetCount(query) < 2 || !COL_ItemQuery_GetEnds(query, index, &p, &q))
    {
        return -1;
    }
    for (int i = 0; i < static_cast<int>(query->count); ++i)
    {
        // The search stops at the first match, the only entry whose bit it writes. In mode 0, with
        // entry 0 unreversed from (0,0,0) to (1,0,0), an entry 1 stored from (2,0,0) to (1,0,0)
        // meets q with its end, becomes reversed, and 1 is returned.
        if (i != index && COL_ItemQuery_IsConnected(query, &p, &q, i, kind, mask, mode))
        {
            return i;
        }
    }
    return -1;
}

int COL_ItemQuery_FindConnectedAlong(COL_ItemQuery* query, int index, int kind, std::uint32_t mask,
                                     const MATH_Vector* direction, int mode)
{
    MATH_Vector p;
    MATH_Vector q;
    if (COL_ItemQuery_GetCount(query) < 2 || !COL_ItemQuery_GetEnds(query, index, &p, &q))
    {
        return -1;
    }
    int best = -1;
    float bestDot = -3.402822e38f;
    for (int i = 0; i < static_cast<int>(query->count); ++i)
    {
        MATH_Vector d;
        // The order matters: the connection test sets the reversed bit, and the direction is then
        // read with it. Every connected candidate is rewritten this way, not only the one
        // returned.
        if (i == index || !COL_ItemQuery_IsConnected(query, &p, &q, i, kind, mask, mode) ||
            !COL_ItemQuery_GetDirection(query, i, &d))
        {
            continue;
        }
        // With unit length the dot product ranks by angle alone; otherwise a long item could beat
        // a better aligned short one.
        MATH_Vec3Normalize(&d);
        const float dot = COL_Dot(d, *direction);
        if (dot > bestDot)
        {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

int COL_ItemQuery_SphereHits(const COL_ItemQuery* query, const MATH_Vector* centre, float radius, int kind,
                             std::uint32_t mask, int* outIndices, MATH_Vector* outPoints, int capacity)
{
    int written = 0;
    if (!COL_IsFinite(*centre) || !std::isfinite(radius))
    {
        return 0;
    }
    for (int i = 0; i < static_cast<int>(COL_ItemQuery_GetCount(query)) && written < capacity; ++i)
    {
        const COL_ItemQueryEntry* entry = MatchingEntry(query, i, kind, mask);
        if (!entry)
        {
            continue;
        }
        MATH_Vector ends[2];
        ItemEnds(*entry, ends);
        float t[2];
        MATH_Vector points[2];
        const int n =
            COL_SegmentSphereIntersections(&ends[0], &ends[1], centre, radius, &t[0], &t[1], &points[0], &points[1]);
        // An entry crossed twice takes two places with the same index. With capacity 3, two such
        // entries 0 and 1 give the indices 0, 0, 1 and the last crossing is dropped, so a result
        // equal to the capacity may be incomplete.
        for (int k = 0; k < n && written < capacity; ++k)
        {
            outIndices[written] = i;
            outPoints[written] = points[k];
            ++written;
        }
    }
    return written;
}

int COL_ItemQuery_SphereHitsLocal(const COL_ItemQuery* query, const MATH_Vector* centre, float radius, int kind,
                                  std::uint32_t mask, int* outIndices, MATH_Vector* outPoints, int capacity)
{
    if (!query)
    {
        return 0;
    }
    MATH_Vector placed = *centre;
    // Without a querying object the centre and radius are taken as world values.
    if (query->object)
    {
        MATH_TransformPoint(&placed, &query->object->matrices[0], centre);
        radius *= MATH_MatrixGetMaxScale(&query->object->matrices[0]);
    }
    return COL_ItemQuery_SphereHits(query, &placed, radius, kind, mask, outIndices, outPoints, capacity);
}

void COL_ItemQuery_ForgetObject(WOR_World* world, const OBJ_GameObject* object)
{
    // A null object has to be kept out: it would match, and empty, entries that were added without
    // an object.
    for (int slot = 0; world && object && slot < COL_ITEM_QUERY_SLOTS; ++slot)
    {
        COL_ItemQuery& query = world->itemQueries[slot];
        if (query.object == object)
        {
            query.object = nullptr;
        }
        for (COL_ItemQueryEntry& entry : query.entries)
        {
            if (entry.object == object)
            {
                // The count stays and nothing moves up: when entry 1 of three is emptied, entry 2
                // is still read at index 2.
                entry = {};
            }
        }
    }
}
