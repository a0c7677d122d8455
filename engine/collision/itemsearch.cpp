/*
 * Runs a sphere, box or quad over the active objects of the current world and puts the line items
 * it meets into a query slot. Run begins the slot, rejects shapes that are not finite, then puts
 * each object through a coarse test of its bounding volume in world space and an exact test of its
 * items in object space. Moving the shape into the object's space once spares transforming the
 * points of each item. One Search is shared by the whole run, its local shape rewritten per
 * object. The Local entry points place their shape in the world first.
 */
#include "engine/collision/itemquery.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/lineevents.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/gameobject.h"
#include "engine/world/segmentshape.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <bit>
#include <cmath>

namespace
{
// The query shape in world space and in the space of the object being searched.
struct Search
{
    std::int32_t kind;
    COL_ItemShape world;
    // Holds good only for the object that ToObjectSpace last succeeded on.
    COL_ItemShape local;
    float bounds[6]; // box and quad kinds: maximum corner, then minimum corner
};

bool FiniteShape(std::int32_t kind, const COL_ItemShape& shape)
{
    switch (kind)
    {
    case COL_ITEM_SHAPE_SPHERE:
        return COL_IsFinite(shape.sphere.centre) && std::isfinite(shape.sphere.radius);
    case COL_ITEM_SHAPE_BOX:
        return COL_IsFinite(shape.box.centre) && COL_IsFinite(shape.box.axes[0]) && COL_IsFinite(shape.box.axes[1]) &&
               COL_IsFinite(shape.box.axes[2]) && std::isfinite(shape.box.extents[0]) &&
               std::isfinite(shape.box.extents[1]) && std::isfinite(shape.box.extents[2]);
    default:
        return COL_IsFinite(shape.quad.origin) && COL_IsFinite(shape.quad.normal) &&
               COL_IsFinite(shape.quad.edges[0]) && COL_IsFinite(shape.quad.edges[1]);
    }
}

// Step 2: the shape against the object's bounding volume (a cylinder counts as a sphere of its radius).
bool MeetsVolume(const Search& search, const OBJ_GameObject* object)
{
    const OBJ_BoundingVolume* v = object->volume;
    if (!v)
    {
        return false;
    }
    const MATH_Matrix& m = object->matrices[0];
    // The bits of max.z double as a type tag. For a sphere or cylinder min is the centre and max.x
    // the radius; otherwise min and max are the corners of a box.
    const std::uint32_t word = std::bit_cast<std::uint32_t>(v->max.z);
    const bool round = word == COL_VOLUME_SPHERE || word == COL_VOLUME_CYLINDER;
    MATH_Vector min;
    MATH_Vector max;
    MATH_Vector centre;
    float radius = 0.0f;
    if (round)
    {
        MATH_TransformPoint(&centre, &m, &v->min);
        radius = v->max.x * MATH_MatrixGetMaxScale(&m);
    }
    else
    {
        // Only the translation is applied, so the corners are taken as already lying along the
        // world axes.
        const MATH_Vector t = COL_Translation(m);
        min = COL_Add(v->min, t);
        max = COL_Add(v->max, t);
    }
    if (search.kind == COL_ITEM_SHAPE_SPHERE)
    {
        const COL_Sphere& s = search.world.sphere;
        return round ? COL_SpheresOverlap(&s.centre, s.radius, &centre, radius) != 0
                     : COL_PointInBox(&s.centre, s.radius, &min, &max) != 0;
    }
    // Boxes and quads are tested by their bounds alone, so an object can pass here and still have
    // no item met. The bounds are not filled for spheres, which have returned above.
    const MATH_Vector boundsMax{search.bounds[0], search.bounds[1], search.bounds[2]};
    const MATH_Vector boundsMin{search.bounds[3], search.bounds[4], search.bounds[5]};
    return round ? COL_PointInBox(&centre, radius, &boundsMin, &boundsMax) != 0
                 : COL_BoxesOverlap(&boundsMin, &boundsMax, &min, &max) != 0;
}

// A direction through the inverse, split into its unit direction and its length.
float LocalAxis(MATH_Vector& axis, const MATH_Matrix& inverse)
{
    MATH_TransformVector(&axis, &inverse, &axis);
    // The length has to be taken before normalising loses it. Under an object scale of 2 a unit
    // axis comes back 0.5 long, and the caller turns a half-extent of 4 into 2.
    const float length = COL_Length(axis);
    MATH_Vec3Normalize(&axis);
    return length;
}

// Step 3: the shape in the object's space; false when the object's matrix has no usable inverse.
bool ToObjectSpace(Search& search, const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    MATH_Vector scale;
    MATH_MatrixGetScale(&scale, &m);
    // An axis scaled to zero flattens the object and leaves its matrix without an inverse, so the
    // object's items are skipped.
    if (!COL_IsFinite(scale) || scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
    {
        return false;
    }
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &m);
    // Each object starts again from the world shape: the box case changes axes and extents in
    // place, and results would otherwise pile up from object to object.
    search.local = search.world;
    switch (search.kind)
    {
    case COL_ITEM_SHAPE_SPHERE:
        MATH_TransformPoint(&search.local.sphere.centre, &inverse, &search.world.sphere.centre);
        // Under object scales 1, 2 and 4 the inverse's largest scale is 1, so a radius of 3 stays
        // 3. The local sphere covers the ellipsoid the shape really becomes, and with uneven scale
        // it can also meet items outside that.
        search.local.sphere.radius = search.world.sphere.radius * MATH_MatrixGetMaxScale(&inverse);
        break;
    case COL_ITEM_SHAPE_BOX:
        MATH_TransformPoint(&search.local.box.centre, &inverse, &search.world.box.centre);
        // The box's axes stay unit vectors: the scale goes into its half-extents.
        for (int i = 0; i < 3; ++i)
        {
            search.local.box.extents[i] *= LocalAxis(search.local.box.axes[i], inverse);
        }
        break;
    default:
        MATH_TransformPoint(&search.local.quad.origin, &inverse, &search.world.quad.origin);
        MATH_TransformVector(&search.local.quad.normal, &inverse, &search.world.quad.normal);
        MATH_TransformVector(&search.local.quad.edges[0], &inverse, &search.world.quad.edges[0]);
        MATH_TransformVector(&search.local.quad.edges[1], &inverse, &search.world.quad.edges[1]);
        break;
    }
    return true;
}

// The segment's distance to the point below the radius, compared squared, in line and without a division
// (inside the segment the squared distance is |ap|^2 - (ap.ab)^2 / |ab|^2, both sides times |ab|^2): the
// sphere test runs for every item of every object that the volume test lets through.
bool WithinRadius(const SegmentShape& item, const MATH_Vector& point, float radius)
{
    // Squaring would hide a negative radius. The negated form turns NaN away as well.
    if (!(radius > 0.0f))
    {
        return false;
    }
    const MATH_Vector& a = *item.Point(0);
    const MATH_Vector ab = COL_Sub(*item.Point(1), a);
    const MATH_Vector ap = COL_Sub(point, a);
    const float r2 = radius * radius;
    const float lengthSq = COL_Dot(ab, ab);
    const float along = COL_Dot(ap, ab);
    // Before the start, or with a segment of no length, the start is the nearest point. Without
    // this case and the next, the distance would be to the endless line.
    if (!(lengthSq > 0.0f) || along <= 0.0f)
    {
        return COL_Dot(ap, ap) < r2;
    }
    if (along >= lengthSq)
    {
        const MATH_Vector bp = COL_Sub(ap, ab);
        return COL_Dot(bp, bp) < r2;
    }
    // For a segment from (0,0,0) to (10,0,0), the point (3,2,0) and radius 2.5, 13 * 100 - 30 * 30
    // = 400 is below 6.25 * 100 = 625, so it meets; the distance is 2.
    return COL_Dot(ap, ap) * lengthSq - along * along < r2 * lengthSq;
}

bool Meets(const Search& search, const SegmentShape& item)
{
    switch (search.kind)
    {
    case COL_ITEM_SHAPE_SPHERE:
        return WithinRadius(item, search.local.sphere.centre, search.local.sphere.radius);
    case COL_ITEM_SHAPE_BOX:
        return item.IntersectsBox(search.local.box);
    default:
        return item.IntersectsQuad(search.local.quad);
    }
}

// Offers every met item of the object's active elements to the query; true when any was met.
bool SearchObject(Search& search, COL_ItemQuery* query, OBJ_GameObject* object)
{
    if (!ToObjectSpace(search, object))
    {
        return false;
    }
    const COL_CollisionSet* set = COL_GetCollisionSet(object);
    const int count = set->count < COL_MAX_ELEMENTS ? set->count : COL_MAX_ELEMENTS;
    bool met = false;
    for (int e = 0; e < count; ++e)
    {
        const COL_Element* element = set->elements[e];
        const COL_LineEventList* list = element ? element->lineEvents : nullptr;
        // An element takes part only while its bit is set: with mask 0x5, elements 0 and 2 are
        // searched and 1 is passed over.
        if (!(set->activeMask & (1u << e)) || !list)
        {
            continue;
        }
        for (std::uint32_t i = 0; i < list->count; ++i)
        {
            if (Meets(search, *list->items[i]))
            {
                // Set apart from the result of the add, so an item dropped by a full query still
                // counts as met.
                met = true;
                COL_ItemQuery_Add(query, object, list->items[i]);
            }
        }
    }
    return met;
}

// The object is only recorded in the query, not left out of the search, so its own items can be
// met too. When more than ten are met, the order of the walk decides which are kept.
int Run(int slot, OBJ_GameObject* object, std::int32_t kind, const COL_ItemShape& shape)
{
    COL_ItemQuery* query = COL_GetItemQuery(WOR_CurrentWorld, slot);
    if (!query)
    {
        return 0;
    }
    // The slot is begun before the shape is checked, so a shape that is not finite leaves an empty
    // query and not the results of an earlier one.
    switch (kind)
    {
    case COL_ITEM_SHAPE_SPHERE:
        COL_ItemQuery_BeginSphere(query, object, &shape.sphere);
        break;
    case COL_ITEM_SHAPE_BOX:
        COL_ItemQuery_BeginBox(query, object, &shape.box);
        break;
    default:
        COL_ItemQuery_BeginQuad(query, object, &shape.quad);
        break;
    }
    if (!FiniteShape(kind, shape))
    {
        return 0;
    }
    Search search{kind, shape, shape, {}};
    if (kind == COL_ITEM_SHAPE_BOX)
    {
        COL_OrientedBoxBounds(search.bounds, &shape.box);
    }
    else if (kind == COL_ITEM_SHAPE_QUAD)
    {
        COL_QuadBounds(search.bounds, &shape.quad);
    }
    bool met = false;
    WOR_Table_ForEach(&WOR_CurrentWorld->active,
                      [&](OBJ_GameObject* candidate)
                      {
                          // The volume first: it turns away most objects before their item lists are reached.
                          if (!MeetsVolume(search, candidate))
                          {
                              return;
                          }
                          const COL_LineEventList* list = COL_GetObjectItemList(candidate);
                          // An object without items is dropped here, before its matrix is
                          // inverted.
                          if (list && list->count > 0 && SearchObject(search, query, candidate))
                          {
                              met = true;
                          }
                      });
    return met ? 1 : 0;
}
} // namespace

int COL_QueryItemsSphere(int slot, OBJ_GameObject* object, const COL_Sphere* sphere)
{
    COL_ItemShape shape;
    shape.sphere = *sphere;
    return Run(slot, object, COL_ITEM_SHAPE_SPHERE, shape);
}

int COL_QueryItemsBox(int slot, OBJ_GameObject* object, const COL_OrientedBox* box)
{
    COL_ItemShape shape;
    shape.box = *box;
    return Run(slot, object, COL_ITEM_SHAPE_BOX, shape);
}

int COL_QueryItemsQuad(int slot, OBJ_GameObject* object, const COL_Quad* quad)
{
    COL_ItemShape shape;
    shape.quad = *quad;
    return Run(slot, object, COL_ITEM_SHAPE_QUAD, shape);
}

int COL_QueryItemsSphereLocal(int slot, OBJ_GameObject* object, const COL_Sphere* sphere)
{
    // This returns before the slot is begun, so the slot keeps its earlier contents.
    if (!object)
    {
        return 0;
    }
    const MATH_Matrix& m = object->matrices[0];
    COL_Sphere placed{{}, sphere->radius * MATH_MatrixGetMaxScale(&m)};
    MATH_TransformPoint(&placed.centre, &m, &sphere->centre);
    return COL_QueryItemsSphere(slot, object, &placed);
}

int COL_QueryItemsBoxLocal(int slot, OBJ_GameObject* object, const MATH_Vector* a, const MATH_Vector* b)
{
    if (!object)
    {
        return 0;
    }
    const MATH_Matrix& m = object->matrices[0];
    COL_OrientedBox box;
    const MATH_Vector middle = COL_Mul(COL_Add(*a, *b), 0.5f);
    MATH_TransformPoint(&box.centre, &m, &middle);
    // The two points may be any opposite corners, since the sign is dropped below: (2,4,6) and
    // (0,0,0) give the middle (1,2,3) and half-extents 1, 2, 3.
    const MATH_Vector half = COL_Mul(COL_Sub(*b, *a), 0.5f);
    const bool scaled = (m.flags & MATH_MF_SCALE) != 0;
    for (int i = 0; i < 3; ++i)
    {
        box.axes[i] = {m.m[i][0], m.m[i][1], m.m[i][2]};
        // The fourth number of a matrix row is read as that axis's scale, and only with the scale
        // flag set; a scale of 2 turns a half-extent of 1 into 2.
        box.extents[i] = std::fabs(COL_Component(half, i)) * (scaled ? std::fabs(m.m[i][3]) : 1.0f);
    }
    return COL_QueryItemsBox(slot, object, &box);
}

int COL_QueryItemsQuadLocal(int slot, OBJ_GameObject* object, const MATH_Vector* point, float u, float w)
{
    if (!object)
    {
        return 0;
    }
    const MATH_Matrix& m = object->matrices[0];
    COL_Quad quad;
    MATH_TransformPoint(&quad.origin, &m, point);
    // With an unrotated matrix, u = 2 and w = 3 give the normal (-1,0,0) and the edges (0,-2,0)
    // and (0,0,3). The cross product of the edges is (-6,0,0), so for positive u and w the signs
    // keep the normal in line with the order of the edges.
    quad.normal = {-m.m[0][0], -m.m[0][1], -m.m[0][2]};
    quad.edges[0] = COL_Mul({m.m[1][0], m.m[1][1], m.m[1][2]}, -u);
    quad.edges[1] = COL_Mul({m.m[2][0], m.m[2][1], m.m[2][2]}, w);
    return COL_QueryItemsQuad(slot, object, &quad);
}
