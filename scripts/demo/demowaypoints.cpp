/*
 * Exercises path finding and camera collision with two separate tracks. The walker sets the link
 * costs and searches for a path once, keeps the result in its instance, then places itself on a
 * node of that path each frame according to the time elapsed. The camera probe does all its work
 * in its first frame and stores and prints the results. Each has its own started flag and key
 * cache.
 */
#include "scripts/demo/demowaypoints.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiwaypoints.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "engine/world/objlists.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::DemoWaypoints
{
namespace
{
constexpr std::uint16_t kItemType = 43;
constexpr auto swept = VarOf<MATH_Vector>(kCamProbeVars, "swept");

void Print(int world, std::int32_t value)
{
    AI_Wor_DebugWorld(world, AI_kTypeInt, &value);
}

// The waypoints' keys are consecutive, so waypoint i is the first key plus i.
KeySpec Waypoint(int i)
{
    return {type::Object, kFirstWaypointKey + static_cast<std::uint32_t>(i)};
}

// The network and W0 to W4.
KeyCache<6> g_walkerKeys({{kItemType, kNetworkKey}, Waypoint(0), Waypoint(1), Waypoint(2), Waypoint(3), Waypoint(4)});
KeyCache<1> g_probeKeys({{type::Object, kCamProbeObjectKey}});

// Sets the link costs, finds the path from W0 to W4 and prints its length and two navigation cells.
void FindThePath(AI_Instance* self)
{
    const auto* network = ADDR32_ToPtrAs<LST_Pair>(g_walkerKeys[0]);
    for (const Link& link : kLinks)
    {
        // Slot 0 holds the network, so waypoint i sits in slot i + 1: W0 in slot 1, W4 in slot 5.
        AI_Net_SetLinkDistance(network, g_walkerKeys.Object(1 + link.from), g_walkerKeys.Object(1 + link.to),
                               link.cost);
    }
    // The word at the path variable's own offset is read as its size and capped by the declared
    // count, so the search is never offered more than that count.
    const auto capacity = static_cast<std::int32_t>(std::min(Get(self, Var<std::uint32_t>{path.offset}), path.count));
    std::uint32_t nodes[kPathCapacity] = {};
    const std::int32_t n =
        AI_Net_FindPath(AI_CurObject, network, nodes, capacity, g_walkerKeys.Object(1), g_walkerKeys.Object(5));
    for (std::int32_t i = 0; i < n; ++i)
    {
        SetAt(self, path, i, nodes[i]);
    }
    Set(self, count, n);
    Print(kWalkerWorldIndex, n);
    MATH_Vector w0;
    AI_Obj_GetPosition(g_walkerKeys.Object(1), &w0);
    Print(kWalkerWorldIndex, AI_Grid_GetCellAtPoint(&w0));
    const MATH_Vector origin{0.0f, 0.0f, 0.0f};
    Print(kWalkerWorldIndex, AI_Grid_GetCellAtPoint(&origin));
}
} // namespace

int bhv_WalkerFrame()
{
    AI_Instance* self = AI_CurInstance;
    g_walkerKeys.Refresh();
    if (!Get(self, walkerStarted))
    {
        // Set before the search, so the search is not repeated even when it finds no path.
        Set(self, walkerStarted, 1);
        FindThePath(self);
    }
    const float elapsed = Get(self, t) + AI_Time_GetFrameTime();
    Set(self, t, elapsed);
    // The path is written goal first: its last entry is the start.
    const std::int32_t fromEnd = elapsed >= 2.0f ? 3 : elapsed >= 1.0f ? 2 : 1;
    // With three nodes stored, the index is 2 (the start) in the first second, 1 in the next and 0
    // (the goal) from 2 s on. A longer path is not walked to its goal: with four nodes the index
    // stops at 1. When no object is found, the walker stays where it is.
    if (OBJ_GameObject* node = ObjectOf(GetAt(self, path, std::int64_t{Get(self, count)} - fromEnd)))
    {
        MATH_Vector at;
        AI_Obj_GetPosition(node, &at);
        AI_Obj_SetPosition(AI_CurObject, at);
    }
    return kGoOn;
}

int bhv_CamProbeFrame()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, probeStarted))
    {
        return kGoOn;
    }
    Set(self, probeStarted, 1);
    g_probeKeys.Refresh();
    OBJ_GameObject* me = AI_CurObject;
    Set(self, neighbours, AI_Col_GetBroadPhaseCount(me));
    Set(self, status, AI_Cam_ParseCollisionObjects(g_probeKeys.Object(0)));
    // Reads the count that the parse just above has gathered, so the two must keep this order.
    Print(kCamProbeWorldIndex, AI_Cam_GetParsedObjectCount());
    const MATH_Vector start{8.0f, 6.0f, 1.5f};
    const MATH_Vector move{0.0f, 5.0f, 0.0f};
    // Starts from the stored point, so it has a defined value whatever the sweep writes. The
    // object is moved there whether or not the sweep touched something.
    MATH_Vector at = Get(self, swept);
    Set(self, touched, AI_Cam_SweepSphere(&start, 0.4f, &move, &at));
    Set(self, swept, at);
    Print(kCamProbeWorldIndex, Get(self, touched));
    AI_Obj_SetPosition(me, at);
    return kGoOn;
}

} // namespace scripts::DemoWaypoints
