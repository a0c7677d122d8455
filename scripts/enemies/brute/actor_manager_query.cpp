/*
 * Picks one actor from one of the manager's active lists: it must answer the query message, lie
 * within the distance and angle limits and, where a fresh check is due, have a free line to the
 * viewer's eye. The actor version only finds the centre and hands on to the position version,
 * which holds the search. Each scan weighs the whole list with the cheap tests and leaves one
 * candidate; only that one costs a ray. A blocked ray goes into the slot's cache, and the next
 * scan reads it there and settles on another candidate.
 */
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::Actor_Manager
{
namespace
{
constexpr std::int32_t kQueryMask = 0x4000;
constexpr float kEyeHeight = 1.2f;
constexpr float kRayCache = 0.25f;
constexpr float kFullTurn = 6.2831855f;
const char* const kNullActor = "Cannot check for a NULL actor";

MATH_Vector PositionOf(OBJ_GameObject* object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    return at;
}

// Whether the combat manager's communication gets an answer from the entry.
bool Answers(ObjRef combat, ObjRef entry, const AI_Message& query)
{
    Procedure frame(combat);
    // The communication takes a pointer it may write through, so every entry gets its own copy of
    // the caller's query.
    AI_Message request = query;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, entry, &request);
    return answer.id != 0;
}

struct Best
{
    std::int32_t slot = -1;
    bool needsRay = false;
};
} // namespace

void fn_QueryAroundPosition(ObjRef manager, ObjRef* out, std::int32_t type, ObjRef viewer, const MATH_Vector& centre,
                            ObjRef excluded, const MATH_Vector& direction, float largestAngle, float largestDistance,
                            const AI_Message& query, std::int32_t noCache, std::int32_t noDirection)
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    // The type indexes the counts and the lists, so it is tested before either is read, and before
    // the viewer's mask changes, so this return has nothing to undo.
    if (type < 0 || type >= static_cast<std::int32_t>(kTypes))
    {
        Diag_Hook(kNullActor);
        return;
    }
    const MATH_Vector aim = noDirection ? direction : FlatUnit(direction);
    OBJ_GameObject* view = ObjectOf(viewer);
    const OBJ_GameObject* left = ObjectOf(excluded);
    std::int32_t savedMask = 0;
    MATH_Vector eye{};
    if (view)
    {
        // From here to the end of the function the viewer's mask is altered: leave the loop with
        // break, not return, or the restore is skipped.
        savedMask = AI_Col_GetZoneMaskB(view);
        AI_Col_ChangeZoneMaskB(view, kQueryMask, 0);
        eye = PositionOf(view);
        eye.z += kEyeHeight;
    }
    const std::int32_t count = CountOf(self, mai_ActiveCount, type);
    const float up = Get(self, mf_Query_MaxAngleUp);
    const float down = Get(self, mf_Query_MaxAngleDown);
    // Each blocked ray rejects its entry by its cache in the next scan: at most count + 1 scans.
    for (std::int32_t scan = 0; scan <= count; ++scan)
    {
        Best best;
        // Starting at the limit makes one comparison serve both the largest distance and the best
        // so far. Squares are compared, which spares a root for each entry.
        float bestSq = largestDistance * largestDistance;
        // An arc cosine is at most half a turn, so this start value rejects nothing.
        float bestAngle = kFullTurn;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const ObjRef entry = GetAt(self, mao_ActiveActors, {i, type});
            OBJ_GameObject* object = ObjectOf(entry);
            // The message goes last, so only entries that pass the other tests are asked.
            if (!object || !(AI_Obj_GetControlFlags(object) & kControlActive) || object == view ||
                (left && object == left) || !Answers(keys[0], entry, query))
            {
                continue;
            }
            const MATH_Vector at = PositionOf(object);
            const MATH_Vector d{at.x - centre.x, at.y - centre.y, at.z - centre.z};
            const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
            if (sq > bestSq)
            {
                continue;
            }
            // The angle off the horizontal, from 0 to a quarter turn, with separate limits above
            // and below. With the initial limit of 0.7, an offset of (3, 4, 5) gives atan2(5, 5) =
            // 0.785 and is dropped, while (3, 4, 4) gives 0.675 and stays.
            const float elevation = std::atan2(std::fabs(d.z), std::sqrt(d.x * d.x + d.y * d.y));
            if (elevation > (d.z > 0.0f ? up : down))
            {
                continue;
            }
            float angle = 0.0f;
            if (!noDirection)
            {
                const MATH_Vector flat = FlatUnit(d);
                const float dot = aim.x * flat.x + aim.y * flat.y;
                // Rounding can carry the dot product just past 1, where acos gives NaN; NaN fails
                // both comparisons below, so the entry would slip through.
                angle = std::acos(dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot);
                // A later entry must be no farther and also no wider than the best. After one at
                // distance 5 and angle 0.2, one at distance 3 and angle 0.4 is dropped, so slot
                // order can decide.
                if (angle > largestAngle || angle > bestAngle)
                {
                    continue;
                }
            }
            bool needsRay = false;
            // With noCache set, neither the cache nor a ray is used: the scan's best entry is
            // returned as it is.
            if (!noCache)
            {
                // A slot checked at 10.0 is believed until 10.25: blocked skips the entry, clear
                // lets it win without a ray. After that it needs a new ray.
                if (AI_Time_GetCurrent() < GetAt(self, maf_RayCheck_Time, i) + kRayCache)
                {
                    if (GetAt(self, mai_RayCheck_Clear, i) != 1)
                    {
                        continue;
                    }
                }
                else
                {
                    needsRay = true;
                }
            }
            best = {i, needsRay};
            bestSq = sq;
            bestAngle = angle;
        }
        if (best.slot < 0)
        {
            break;
        }
        const ObjRef entry = GetAt(self, mao_ActiveActors, {best.slot, type});
        // Without a viewer there is no eye to cast to, so the candidate is reported and still
        // returned.
        if (!best.needsRay || !view)
        {
            if (best.needsRay)
            {
                Diag_Hook("Cannot check Ray for a NULL actor");
            }
            *out = entry;
            break;
        }
        // The time and the result must both be stored, or the next scan would choose the same
        // blocked entry again.
        SetAt(self, maf_RayCheck_Time, best.slot, AI_Time_GetCurrent());
        MATH_Vector from = PositionOf(ObjectOf(entry));
        from.z += kEyeHeight;
        const MATH_Vector ray{eye.x - from.x, eye.y - from.y, eye.z - from.z};
        const OBJ_GameObject* hit = AI_Col_RayCast(view, from, ray, -1, 0, 0, 1);
        // The ray runs from the candidate to the eye, so meeting the viewer itself counts as a
        // free line.
        const bool clear = !hit || hit == view;
        SetAt(self, mai_RayCheck_Clear, best.slot, clear ? 1 : 0);
        if (clear)
        {
            *out = entry;
            break;
        }
    }
    if (view)
    {
        // Sets the saved bits and clears all others, so the query bit stays only if the viewer had
        // it before.
        AI_Col_ChangeZoneMaskB(view, savedMask, ~savedMask);
    }
}

void fn_QueryAroundActor(ObjRef manager, ObjRef* out, std::int32_t type, ObjRef actor, ObjRef excluded,
                         const MATH_Vector& direction, float largestAngle, float largestDistance,
                         const AI_Message& query, std::int32_t noCache, std::int32_t noDirection)
{
    *out = kNoObject;
    OBJ_GameObject* object = ObjectOf(actor);
    // A null actor has no position to search around, so it ends here, whereas the position version
    // accepts a null viewer.
    if (!object)
    {
        Procedure frame(manager, kModel);
        Diag_Hook(kNullActor);
        return;
    }
    fn_QueryAroundPosition(manager, out, type, actor, PositionOf(object), excluded, direction, largestAngle,
                           largestDistance, query, noCache, noDirection);
}

} // namespace scripts::Actor_Manager
