#include "engine/collision/zonequeries.h"

#include "engine/ai/airesolve.h"
#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"
#include "engine/collision/zones.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <cmath>

namespace
{
bool Active(const OBJ_GameObject* object)
{
    return object && (object->secondFlags & OBJ_SF_ACTIVE);
}

MATH_Vector Position(const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

bool Scaled(const OBJ_GameObject* object)
{
    return (object->matrices[0].flags & MATH_MF_SCALE) != 0;
}

MATH_Matrix Unscaled(const MATH_Matrix& m)
{
    MATH_Matrix out = m;
    for (int i = 0; i < 3; ++i)
    {
        out.m[i][3] = 0.0f;
    }
    out.flags &= ~MATH_MF_SCALE;
    return out;
}

// The queryable, active zone of the id on an active owner with zones; null otherwise.
const COL_Zone* QueryZone(const OBJ_GameObject* owner, int zoneId)
{
    const COL_ZoneSet* set =
        owner && (owner->identityFlags & OBJ_ID_ZONE_SETS) ? COL_GetZoneSet(owner) : nullptr;
    const int id = zoneId & 0xFF;
    if (!set || !set->definition || !set->definition->idMap || !set->slots || id >= COL_ZONE_IDS)
    {
        return nullptr;
    }
    const int slot = set->definition->idMap[id];
    if (slot >= set->slotCount || !COL_IsZoneActive(set, slot))
    {
        return nullptr;
    }
    const COL_Zone* zone = set->slots[slot];
    return zone && (zone->flags & COL_ZF_QUERYABLE) && zone->shape ? zone : nullptr;
}

// Strictly inside the box spanned by two corners; a corner pair equal on an axis holds nothing.
bool StrictlyInside(const MATH_Vector& p, const MATH_Vector& a, const MATH_Vector& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = std::min(COL_Component(a, axis), COL_Component(b, axis));
        const float hi = std::max(COL_Component(a, axis), COL_Component(b, axis));
        const float v = COL_Component(p, axis);
        if (!(lo < hi) || !(lo < v && v < hi))
        {
            return false;
        }
    }
    return true;
}

int PointInZone(const OBJ_GameObject* owner, const COL_Zone* zone, const MATH_Vector& point)
{
    if (zone->kind == COL_ZONE_BOX)
    {
        const auto* box = static_cast<const COL_AxisBox*>(zone->shape);
        // The scale stays only with bit 0x8.
        const MATH_Matrix m = Scaled(owner) && !(zone->flags & COL_ZF_NO_SCALE) ? Unscaled(owner->matrices[0])
                                                                                : owner->matrices[0];
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &m);
        MATH_Vector local;
        MATH_TransformPoint(&local, &inverse, &point);
        return StrictlyInside(local, box->min, box->max) ? 1 : 0;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        MATH_Vector centre;
        MATH_Vector radius;
        COL_ZoneWorldBounds(zone, owner, &centre, &radius);
        return radius.x != 0.0f && COL_LengthSq(COL_Sub(point, centre)) < radius.x * radius.x ? 1 : 0;
    }
    return 0;
}

int InZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap, bool centre)
{
    OBJ_GameObject* owner = swap ? other : object;
    OBJ_GameObject* tested = swap ? object : other;
    if (!Active(owner) || !Active(tested) || !owner->extended)
    {
        return 0;
    }
    const COL_Zone* zone = QueryZone(owner, zoneId);
    if (!zone)
    {
        return 0;
    }
    MATH_Vector point = Position(tested);
    if (centre)
    {
        COL_GetBoundingCentre(tested, &point);
    }
    return PointInZone(owner, zone, point);
}
} // namespace

int COL_ZoneWorldBounds(const COL_Zone* zone, const OBJ_GameObject* owner, MATH_Vector* a, MATH_Vector* b)
{
    const MATH_Matrix& m = owner->matrices[0];
    const bool withScale = Scaled(owner) && !(zone->flags & COL_ZF_NO_SCALE);
    if (zone->kind == COL_ZONE_BOX)
    {
        const auto* box = static_cast<const COL_AxisBox*>(zone->shape);
        const MATH_Vector c = COL_Mul(COL_Add(box->min, box->max), 0.5f);
        const MATH_Vector h = COL_Sub(box->min, c);
        MATH_Vector wc;
        MATH_Vector wh;
        if (withScale)
        {
            MATH_TransformPoint(&wc, &m, &c);
            MATH_TransformVector(&wh, &m, &h);
        }
        else
        {
            MATH_TransformPointNoScale(&wc, &m, &c);
            MATH_RotateVector(&wh, &m, &h);
        }
        const MATH_Vector extent{std::fabs(wh.x), std::fabs(wh.y), std::fabs(wh.z)};
        *a = COL_Sub(wc, extent);
        *b = COL_Add(wc, extent);
        return 0;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        const auto* sphere = static_cast<const COL_Sphere*>(zone->shape);
        if (withScale)
        {
            MATH_TransformPoint(a, &m, &sphere->centre);
            b->x = sphere->radius * MATH_MatrixGetMaxScale(&m);
        }
        else
        {
            MATH_TransformPointNoScale(a, &m, &sphere->centre);
            b->x = sphere->radius;
        }
        return 0;
    }
    return -1;
}

int COL_ObjectCentreInZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap)
{
    return InZone(object, zoneId, other, swap, true);
}

int COL_ObjectPositionInZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap)
{
    return InZone(object, zoneId, other, swap, false);
}

int COL_PointInBoundingVolume(const OBJ_GameObject* object, const MATH_Vector* point)
{
    const OBJ_BoundingVolume* v = object->volume;
    if (!v)
    {
        return 0;
    }
    const MATH_Vector position = Position(object);
    switch (COL_GetVolumeKind(v))
    {
    case COL_VOLUME_KIND_SPHERE:
    {
        const float r = v->max.x;
        return r != 0.0f && COL_LengthSq(COL_Sub(*point, COL_Add(position, v->min))) < r * r ? 1 : 0;
    }
    case COL_VOLUME_KIND_CYLINDER:
    {
        const float r = v->max.x;
        const MATH_Vector c = COL_Add(position, v->min);
        const float dx = point->x - c.x;
        const float dy = point->y - c.y;
        if (r == 0.0f || dx * dx + dy * dy > r * r)
        {
            return 0;
        }
        return std::fabs(point->z - c.z) < v->max.y ? 1 : 0;
    }
    default:
        if (object->identityFlags & OBJ_ID_LARGE_VOLUME)
        {
            MATH_Matrix inverse;
            MATH_MatrixInvert(&inverse, &object->matrices[0]);
            MATH_Vector local;
            MATH_TransformPoint(&local, &inverse, point);
            return StrictlyInside(local, v->large[0], v->large[1]) ? 1 : 0;
        }
        return StrictlyInside(*point, COL_Add(position, v->min), COL_Add(position, v->max)) ? 1 : 0;
    }
}

int COL_IsObjectInVolume(const OBJ_GameObject* a, const OBJ_GameObject* b, int swap)
{
    if (!Active(a) || !Active(b))
    {
        return 0;
    }
    const OBJ_GameObject* volume = swap ? b : a;
    const MATH_Vector point = Position(swap ? a : b);
    return COL_PointInBoundingVolume(volume, &point);
}

OBJ_GameObject* COL_FindObjectNearPoint(WOR_World* world, const MATH_Vector* point, float radius,
                                        int selector, std::uint32_t include, std::uint32_t exclude)
{
    OBJ_GameObject* found = nullptr;
    if (!world)
    {
        return nullptr;
    }
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          if (!found && AI_Obj_MatchFlags(object, include, exclude, selector) &&
                              COL_LengthSq(COL_Sub(Position(object), *point)) < radius * radius)
                          {
                              found = object;
                          }
                      });
    return found;
}
