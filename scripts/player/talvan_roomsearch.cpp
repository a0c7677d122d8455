/*
 * Looks for something the player can catch, first a column and then a pole or rope, among edges
 * held in a collision query slot. The near search gathers those edges itself, while the far one
 * hands on the mode its caller chose. Both go through one routine, which does nothing while its
 * timer runs.
 */
#include "scripts/player/talvan_roomsearch.h"

#include "engine/ai/natives/aicoledges.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kRoomSearchTimer = 39;
constexpr std::int32_t kGatherFirst = -2;
constexpr std::int32_t kRoomsearchQuerySlot = 0;
constexpr MATH_Vector kGatherCentre{0.0f, 0.0f, 0.8f};
constexpr float kNearRadius = 0.75f;
constexpr float kFarRadius = 2.0f;
} // namespace

void fnb_TryRoomSearch(ObjRef player, std::int32_t* out, std::int32_t mode, const MATH_Vector& point, float radius)
{
    Procedure frame(player);
    *out = 0;
    float left = 0.0f;
    fn_GetTimerLeft(player, &left, kRoomSearchTimer);
    // A timer at exactly 0 still blocks the search; only a negative value lets it go on.
    if (left >= 0.0f)
    {
        return;
    }
    if (mode == kGatherFirst)
    {
        AI_Col_QuerySphereLocal(frame.object(), kRoomsearchQuerySlot, kGatherCentre, radius);
        // From here the mode serves as the slot number, so both searches read the edges just
        // gathered.
        mode = kRoomsearchQuerySlot;
    }
    std::int32_t caught = 0;
    fn_TryCatchColumn(player, &caught, mode, point);
    if (caught != 0)
    {
        *out = 1;
        return;
    }
    fn_TryCatchPoleOrRope(player, out, mode, point);
}

void fnb_TryRoomSearchNear(ObjRef player, std::int32_t* out, const MATH_Vector& point)
{
    fnb_TryRoomSearch(player, out, kGatherFirst, point, kNearRadius);
}

void fnb_TryRoomSearchFar(ObjRef player, std::int32_t* out, std::int32_t mode, const MATH_Vector& point)
{
    // The radius counts only when the caller passes mode -2, as no other mode gathers edges here.
    fnb_TryRoomSearch(player, out, mode, point, kFarRadius);
}

} // namespace scripts::Talvan
