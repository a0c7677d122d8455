/*
 * Lays points along a line one after another, each with copies of the templates, and deals hits
 * through the line object's volume. Setup has to run before the line starts, because it clears the
 * points and overwrites the line's start. A switch-on message, or bhv_Start when asked, leads to
 * fn_StartLine, which lays out the line and switches on two tracks. On track 2 the spawner adds a
 * point per interval until its count is reached; on track 4 the ticks go through the points placed
 * so far, each with its own hit timer. Both tracks share the next-point index and the point array.
 */
#include "scripts/objects/io_damageline.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

#include <algorithm>

namespace scripts::IO_DamageLine
{
namespace
{
constexpr auto mao_Templates = RunOf<std::uint32_t>(kVars, "mao_Templates");
constexpr auto mao_Spawned = RunOf<std::uint32_t>(kVars, "mao_Spawned");
constexpr auto mi_NextPoint = VarOf<std::int32_t>(kVars, "mi_NextPoint");
constexpr auto mi_PointCount = VarOf<std::int32_t>(kVars, "mi_PointCount");
constexpr auto mi_StartAtOnce = VarOf<std::int32_t>(kVars, "mi_StartAtOnce");
constexpr auto mf_Spacing = VarOf<float>(kVars, "mf_Spacing");
constexpr auto mf_IntervalMin = VarOf<float>(kVars, "mf_IntervalMin");
constexpr auto maf_HitWait = ArrayOf<float>(kVars, "maf_HitWait");
constexpr auto mf_OffsetYMin = VarOf<float>(kVars, "mf_OffsetYMin");
constexpr auto mv_LineStart = VarOf<MATH_Vector>(kVars, "mv_LineStart");
constexpr auto mf_OffsetYMax = VarOf<float>(kVars, "mf_OffsetYMax");
constexpr auto mi_SpawnedCount = VarOf<std::int32_t>(kVars, "mi_SpawnedCount");
constexpr auto mf_LengthMin = VarOf<float>(kVars, "mf_LengthMin");
constexpr auto mf_LengthMax = VarOf<float>(kVars, "mf_LengthMax");
constexpr auto mf_OffsetZMin = VarOf<float>(kVars, "mf_OffsetZMin");
constexpr auto mf_OffsetZMax = VarOf<float>(kVars, "mf_OffsetZMax");
constexpr auto mav_Points = ArrayOf<MATH_Vector>(kVars, "mav_Points");
constexpr auto mi_TemplateCount = VarOf<std::int32_t>(kVars, "mi_TemplateCount");
constexpr auto mf_IntervalMax = VarOf<float>(kVars, "mf_IntervalMax");
constexpr auto mv_NewPoint = VarOf<MATH_Vector>(kVars, "mv_NewPoint");
constexpr auto mf_LastSpawn = VarOf<float>(kVars, "mf_LastSpawn");

// Seconds during which a point's timer asks for no further hit after one has landed.
constexpr float kWait = 2.0f;
constexpr auto kMaxSlots = static_cast<std::int32_t>(kSlots);

// The zero vector marks a point that is not placed, as setup writes it, and the ticks skip such
// entries. The comparison is exact, so a single nonzero coordinate is enough to count as placed.
bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The points spawned so far, within the run of points.
std::int32_t PointsSpawned(const AI_Instance* self)
{
    // The index can run past the array: with a point count of 100 the last spawn leaves 101 in it,
    // which becomes 100 here.
    return std::clamp(Get(self, mi_NextPoint), 0, kMaxSlots);
}
} // namespace

int bhv_Messages()
{
    const ObjRef line = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgSwitchOn)
                       {
                           fn_StartLine(line);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(object);
    // Only a first value: fn_StartLine replaces it with the end of the line, half a length away
    // from the object.
    Set(self, mv_LineStart, PositionOf(RefOf(object)));
    Set(self, mi_TemplateCount, std::min(Get(self, mi_TemplateCount), static_cast<std::int32_t>(kTemplates)));
    // Only the upper end is bounded. A point count of zero or less still gives one point, since
    // the spawner tests the count after placing.
    Set(self, mi_PointCount, std::min(Get(self, mi_PointCount), kMaxSlots));
    for (std::uint32_t i = 0; i < kSlots; ++i)
    {
        SetAt(self, mav_Points, i, MATH_Vector{});
        SetAt(self, mao_Spawned, i, kNoObject);
    }
    Set(self, mi_SpawnedCount, 0);
    Set(self, mi_NextPoint, 0);
    return kGoOn;
}

int bhv_Destroy()
{
    AI_Instance* self = AI_CurInstance;
    const std::int32_t made = std::clamp(Get(self, mi_SpawnedCount), 0, kMaxSlots);
    for (std::int32_t i = 0; i < made; ++i)
    {
        OBJ_GameObject* copy = ObjectOf(GetAt(self, mao_Spawned, i));
        // Cleared before the destroy, so when an answer ends the loop early this slot is already
        // empty while the later ones keep their copies.
        SetAt(self, mao_Spawned, i, kNoObject);
        if (const int result = copy ? AI_Obj_Destroy(copy) : kGoOn; result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}

int bhv_Start()
{
    if (Get(AI_CurInstance, mi_StartAtOnce))
    {
        fn_StartLine(RefOf(AI_CurObject));
    }
    return kGoOn;
}

int bhv_Spawn()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The wait is drawn again on each run, not once per point. With limits of 1 and 3, a point may
    // come 1.5 seconds after the last one as soon as one draw falls below that, so intervals lean
    // towards the minimum.
    const float wait = AI_Rand_Float(Get(self, mf_IntervalMin), Get(self, mf_IntervalMax));
    if (!AI_Time_IsElapsed(Get(self, mf_LastSpawn), wait))
    {
        return kGoOn;
    }
    const std::int32_t n = Get(self, mi_NextPoint);
    const MATH_Vector unitX{1.0f, 0.0f, 0.0f};
    MATH_Vector axis{};
    // The start is fixed but the direction is read at each spawn, so turning the object meanwhile
    // sends the later points along its new x axis.
    AI_Obj_DirToWorld(object, &unitX, &axis);
    // Point 3 with a spacing of 2 lies 6 units from the start.
    const float along = static_cast<float>(n) * Get(self, mf_Spacing);
    const MATH_Vector start = Get(self, mv_LineStart);
    MATH_Vector at{start.x + along * axis.x, start.y + along * axis.y, start.z + along * axis.z};
    // These offsets are added in world y and z, whichever way the object faces.
    at.y += AI_Rand_Float(Get(self, mf_OffsetYMin), Get(self, mf_OffsetYMax));
    at.z += AI_Rand_Float(Get(self, mf_OffsetZMin), Get(self, mf_OffsetZMax));
    Set(self, mv_NewPoint, at);
    const std::int32_t templates = std::clamp(Get(self, mi_TemplateCount), 0, static_cast<std::int32_t>(kTemplates));
    for (std::int32_t t = 0; t < templates; ++t)
    {
        OBJ_GameObject* source = ObjectOf(GetAt(self, mao_Templates, t));
        // Read again for each template because the loop advances it. Ten templates use up the 100
        // slots in ten points; later points get a place and a timer but no copies.
        const std::int32_t slot = Get(self, mi_SpawnedCount);
        // No copy past the last slot: it could never be destroyed.
        if (!source || slot >= kMaxSlots)
        {
            continue;
        }
        OBJ_GameObject* copy = AI_Obj_Duplicate(source, at, source);
        if (copy)
        {
            AI_Obj_SetWorldToMain(copy);
        }
        // The slot is used up even when the duplicate failed, and bhv_Destroy passes over such an
        // entry.
        SetAt(self, mao_Spawned, slot, RefOf(copy));
        Set(self, mi_SpawnedCount, slot + 1);
    }
    if (n >= 0 && n < kMaxSlots)
    {
        SetAt(self, mav_Points, n, at);
    }
    Set(self, mf_LastSpawn, AI_Time_GetCurrent());
    Set(self, mi_NextPoint, WrappingSum(n, 1));
    // Points 0 to the point count: the spawner stops once the count's own point is out.
    if (n >= Get(self, mi_PointCount))
    {
        // Only the spawner's track stops; the ticks on track 4 go on for the points already out.
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

int bhv_Ticks()
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef line = RefOf(AI_CurObject);
    const float dt = AI_Time_GetFrameTime();
    for (std::int32_t i = 0; i < PointsSpawned(self); ++i)
    {
        if (IsZero(GetAt(self, mav_Points, i)))
        {
            continue;
        }
        if (GetAt(self, maf_HitWait, i) <= 0.0f)
        {
            std::int32_t hit = 0;
            // The line object is passed, not the point, so every point whose timer has run out
            // asks for the same volume, possibly several in one frame.
            Actor_Manager::fn_SendTrapHitToActorsInVolume(keys[0], &hit, line);
            if (hit == 1)
            {
                SetAt(self, maf_HitWait, i, kWait);
            }
        }
        else
        {
            // After a hit at frames of 0.5 seconds the timer goes 1.5, 1.0, 0.5, 0.0, and the
            // frame after that asks again.
            SetAt(self, maf_HitWait, i, GetAt(self, maf_HitWait, i) - dt);
        }
    }
    return kGoOn;
}

void fn_StartLine(ObjRef line)
{
    static KeyCache keys({KeySpec{type::Function, kTicksKey}, KeySpec{type::Function, kSpawnKey}});
    keys.Refresh();
    Procedure frame(line, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float length = AI_Rand_Float(Get(self, mf_LengthMin), Get(self, mf_LengthMax));
    const std::int32_t templates = Get(self, mi_TemplateCount);
    // One template (or none) spaces its points by nothing.
    Set(self, mf_Spacing, templates > 1 ? length / static_cast<float>(templates - 1) : 0.0f);
    // Stepping back half the length centres the line. A length of 10 with six templates gives a
    // spacing of 2, so points 0 to 5 lie at -5, -3, -1, 1, 3 and 5 along the x axis.
    const MATH_Vector half{length / 2.0f, 0.0f, 0.0f};
    MATH_Vector offset{};
    AI_Obj_DirToWorld(frame.object(), &half, &offset);
    const MATH_Vector at = PositionOf(frame.self());
    Set(self, mv_LineStart, MATH_Vector{at.x - offset.x, at.y - offset.y, at.z - offset.z});
    // Counts as a spawn, so the first point also waits for an interval.
    Set(self, mf_LastSpawn, AI_Time_GetCurrent());
    AI_Flow_SwitchTrack(4, keys.Function(0));
    AI_Flow_SwitchTrack(2, keys.Function(1));
}

} // namespace scripts::IO_DamageLine
