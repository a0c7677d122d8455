// The flock's steering of one crow: the push away from close crows, the pull to the list's centre and
// the leader's heading, added with equal weight.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowManager
{
namespace
{
// Builds one unit heading for a crow out of three parts read from a list of the manager: its free
// crows or its children. fnv_GetFlockSteering is the entry: it returns a zero vector for an empty
// list, else calls separation, cohesion and alignment in turn, adds their results and normalizes
// the sum. The parts are added unscaled, so the longest one decides the direction. Each function
// opens its own Procedure on the manager and changes none of its variables here.
constexpr float kPushRange = 4.0f;
// Two crows at one point push along the crow's sight as if 1e-6 apart.
constexpr float kSamePoint = 0.000001f;

// Pairs the stored count with the fixed capacity of the array it belongs to, so that loops can
// stop at the smaller of the two.
struct ListView
{
    std::int32_t count;
    std::int32_t size;
    bool free;
};

ListView ListOf(const AI_Instance* self, std::int32_t list)
{
    // List 1 is the free crows; any other value means the children.
    const bool free = list == 1;
    return {Get(self, free ? mi_FreeCrowCount : mi_ChildCount), static_cast<std::int32_t>(free ? kFreeCrows : kSlots),
            free};
}

ObjRef Entry(const AI_Instance* self, const ListView& view, std::int32_t i)
{
    return GetAt(self, view.free ? mao_FreeCrows : mao_Children, i);
}
} // namespace

void fnv_GetFlockSeparation(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ListView view = ListOf(self, list);
    const MATH_Vector at = PositionOf(crow);
    MATH_Vector sum{};
    for (std::int32_t i = 0; i < view.count && i < view.size; ++i)
    {
        const ObjRef other = Entry(self, view, i);
        // An empty entry is reported and adds nothing.
        if (!ObjectOf(other))
        {
            Diag_Hook("CrowManager::fnv_GetFlockSeparation : invalid crow");
            continue;
        }
        // The crow may stand in the list itself. Without this skip its distance of 0 would take
        // the branch below and swamp the sum.
        if (Designates(other, crow))
        {
            continue;
        }
        const MATH_Vector d = COL_Sub(at, PositionOf(other));
        const float length = COL_Length(d);
        if (length == 0.0f)
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(ObjectOf(crow), &sight);
            sum = COL_Add(sum, COL_Mul(sight, 1.0f / (kSamePoint * kSamePoint)));
        }
        else if (length < kPushRange)
        {
            // Dividing by the cube leaves a push of 1/length²: 0.25 at distance 2, 4 at distance
            // 0.5.
            sum = COL_Add(sum, COL_Mul(d, 1.0f / (length * length * length)));
        }
    }
    *out = sum;
}

void fnv_GetFlockCohesion(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list)
{
    MATH_Vector centre{};
    fnv_GetFlockCentre(manager, &centre, list);
    *out = COL_Sub(centre, PositionOf(crow));
}

// Entry 0 counts as the leader; if it is empty the part stays zero.
void fnv_GetFlockAlignment(ObjRef manager, MATH_Vector* out, ObjRef /*crow*/, std::int32_t list)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = MATH_Vector{};
    if (OBJ_GameObject* first = ObjectOf(Entry(self, ListOf(self, list), 0)))
    {
        AI_Obj_GetSight(first, out);
    }
}

void fnv_GetFlockSteering(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list)
{
    MATH_Vector sum{};
    {
        Procedure frame(manager, kModel);
        if (ListOf(frame.instance(), list).count <= 0)
        {
            *out = sum;
            return;
        }
    }
    MATH_Vector part{};
    fnv_GetFlockSeparation(manager, &part, crow, list);
    sum = COL_Add(sum, part);
    fnv_GetFlockCohesion(manager, &part, crow, list);
    sum = COL_Add(sum, part);
    fnv_GetFlockAlignment(manager, &part, crow, list);
    sum = COL_Add(sum, part);
    // A zero sum has no direction to normalize and is returned as it is.
    if (sum.x != 0.0f || sum.y != 0.0f || sum.z != 0.0f)
    {
        AI_Vec_Normalize(&sum, &sum);
    }
    *out = sum;
}

} // namespace scripts::CrowManager
