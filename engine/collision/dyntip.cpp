// Tipping a resting box body over the line item along its supporting edge.
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/dyninternal.h"
#include "engine/collision/itemquery.h"
#include "engine/collision/reportqueries.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <cmath>

namespace
{
// The slab around the supporting face in which the edge items are looked for.
constexpr float kSlab = 0.2f;
// Compared with a squared length, so the item's closest point must lie within about 0.22 of the
// contact, the square root of 0.05.
constexpr float kNearSq = 0.05f;
constexpr float kAlong = 0.98f;
constexpr int kQuerySlot = 0;

// Half the side of the box whose inertia has these diagonal terms; -1 for an inertia no box has (a
// negative difference) and for a factor of 0.
float HalfSide(float inverseMass, float a, float b, float c)
{
    const float square = 1.5f * inverseMass * (a + b - c);
    // Both tests are negated comparisons, so a NaN factor or moment is refused here too.
    if (!(inverseMass > 0.0f) || !(square >= 0.0f))
    {
        return -1.0f;
    }
    const float side = std::sqrt(square);
    return std::isfinite(side) ? 0.5f * side : -1.0f;
}

} // namespace

// Every check comes before the first write to the record, so a return of 0 leaves the body's
// motion as it was; 1 means that both the spin and the push were added to it.
int DYN_TipBody(OBJ_GameObject* object, float push, float spin)
{
    DYN_DynamicsData* record = DYN_RecordOf(object);
    DYN_RotationRecord* body = record ? record->rotation : nullptr;
    if (!body || !std::isfinite(push) || !std::isfinite(spin))
    {
        return 0;
    }
    const MATH_Matrix& m = object->matrices[0];
    const float f = record->inverseMass;
    const float ixx = body->inertia.m[0][0];
    const float iyy = body->inertia.m[1][1];
    const float izz = body->inertia.m[2][2];
    const MATH_Vector e{HalfSide(f, iyy, izz, ixx), HalfSide(f, ixx, izz, iyy), HalfSide(f, ixx, iyy, izz)};
    if (e.x < 0.0f || e.y < 0.0f || e.z < 0.0f)
    {
        return 0;
    }

    const int k = DYN_VerticalAxis(m);
    const MATH_Vector& c = body->pivot;
    const MATH_Vector o{-c.x, -c.y, c.z};
    MATH_Vector low = COL_Sub(o, e);
    MATH_Vector high = COL_Add(o, e);
    // A local axis k that points up in the world has the supporting face on its low side,
    // otherwise on its high side. With o at 0 and e at 0.5 on an upward axis the face is at -0.5,
    // and the slab runs from -0.7 to -0.3.
    const float face =
        m.m[k][2] >= 0.0f ? COL_Component(o, k) - COL_Component(e, k) : COL_Component(o, k) + COL_Component(e, k);
    COL_SetComponent(low, k, face - kSlab);
    COL_SetComponent(high, k, face + kSlab);

    WOR_World* world = object->world ? object->world : WOR_CurrentWorld;
    std::uint32_t kind = COL_RF_GROUND;
    if (!COL_HasReport(object, world, kind))
    {
        kind = COL_RF_WALL;
        if (!COL_HasReport(object, world, kind))
        {
            return 0;
        }
    }
    MATH_Vector contact;
    COL_AverageReportPoint(object, world, kind, &contact);
    MATH_Vector centre;
    MATH_TransformPoint(&centre, &m, &c);
    MATH_Vector u = COL_Sub(centre, contact);
    MATH_Vec3Normalize(&u);
    // Only the horizontal heading from contact to centre picks the item, so the height of the
    // centre has no say in the match.
    MATH_Vector h{u.x, u.y, 0.0f};
    MATH_Vec3Normalize(&h);

    if (!COL_QueryItemsBoxLocal(kQuerySlot, object, &low, &high))
    {
        return 0;
    }
    const COL_ItemQuery* query = COL_GetItemQuery(WOR_CurrentWorld, kQuerySlot);
    COL_ItemShape point;
    point.sphere = {contact, 0.0f};
    bool taken = false;
    for (int i = 0; i < static_cast<int>(COL_ItemQuery_GetCount(query)) && !taken; ++i)
    {
        MATH_Vector closest;
        MATH_Vector reference;
        // The order matters: closest is filled by the second test and reference by the fourth, and
        // both are read straight after. The first item to pass all of them ends the loop.
        if (COL_ItemQuery_GetObject(query, i) == object ||
            !COL_ItemQuery_ClosestPointTo(query, i, COL_ITEM_SHAPE_SPHERE, &point, &closest) ||
            !(COL_LengthSq(COL_Sub(closest, contact)) < kNearSq) || !COL_ItemQuery_GetReference(query, i, &reference) ||
            !(COL_Dot(reference, h) >= kAlong))
        {
            continue;
        }
        // From here the push follows the item's own reference direction, no longer the line from
        // contact to centre.
        u = reference;
        taken = true;
    }
    if (!taken)
    {
        return 0;
    }
    // Without a force record the body falls along -z, the fallback of zero gravity.
    const MATH_Vector gravity = record->force ? record->force->vectors[0] : MATH_Vector{0.0f, 0.0f, -1.0f};
    // With u = (1,0,0) and gravity (0,0,-1) the axis is (0,1,0); a right-handed turn about it
    // carries the top toward +x, the way of the push.
    MATH_Vector axis = COL_Cross(u, gravity);
    MATH_Vec3Normalize(&axis);
    body->angular2 = COL_Add(body->angular2, COL_Mul(axis, spin));
    MATH_Vector velocity;
    DYN_GetVelocity(record, &velocity);
    DYN_StoreVelocity(record, COL_Add(velocity, COL_Mul(u, push)));
    return 1;
}
