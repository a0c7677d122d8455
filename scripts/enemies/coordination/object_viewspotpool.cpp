/*
 * Keeps a small set of actors standing at whichever spots the camera can see. bhv_Init counts the
 * loaded groups, actors and spots and marks them unpaired. Start, reached from there or from a
 * start message, puts the frame function on the pool track. Each frame then runs Release before
 * Fill, so an actor freed in a frame can be placed again in that same frame. The pairing is held
 * twice, in mai_ActorSpot and mai_SpotActor, and both sides must change together, with -1 meaning
 * unpaired.
 */
#include "scripts/enemies/coordination/object_viewspotpool.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Object_ViewSpotPool
{
namespace
{
// Start and the stop branch of bhv_Messages must name the same track, or a stop would leave the
// frame function running.
constexpr int kPoolTrack = 4;
// A smaller cosine means a wider cone: 0.7 is the cosine of about 45.6 degrees, 0.5 that of 60
// degrees.
constexpr float kReleaseCosine = 0.7f;
constexpr float kFillCosine = 0.5f;
constexpr float kViewDistance = 100.0f;

// The cache is built on the first call and refreshed on each one. The order of the two specs fixes
// the indexes the callers use: Function(0) is the frame function and Object(1) the camera.
KeyCache<2>& Keys()
{
    static KeyCache<2> keys({KeySpec{type::Function, kFrameKey}, KeySpec{type::Object, Camera::kObjectKey}});
    keys.Refresh();
    return keys;
}

// The counts as the data or the set-up left them, bounded by the arrays' dimensions.
std::int32_t Groups(const AI_Instance* self)
{
    // The clamp is made on signed values, so a count of -1 gives 0 and one of 7 gives 5.
    return std::clamp<std::int32_t>(Get(self, mi_GroupCount), 0, kGroups);
}
std::int32_t ActorsOf(const AI_Instance* self, std::int32_t g)
{
    return std::clamp<std::int32_t>(GetAt(self, mai_ActorCount, g), 0, kActors);
}
std::int32_t SpotsOf(const AI_Instance* self, std::int32_t g)
{
    return std::clamp<std::int32_t>(GetAt(self, mai_SpotCount, g), 0, kSpots);
}

// A distance of zero is read as outside the cone. With no camera nothing is in view, so Release
// frees each paired actor and Fill places none.
bool InView(OBJ_GameObject* camera, const MATH_Vector& point, float cosine)
{
    return camera && AI_Obj_GetDistanceInSightCone(camera, point, cosine, kViewDistance, 1) != 0.0f;
}

// The root is left out because the results are only compared with each other. From (0, 0, 0) to
// (1, 2, 2) it gives 1 + 4 + 4 = 9.
float DistanceSq(const MATH_Vector& a, const MATH_Vector& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Moves the actor's zone to the same point as the actor and turns the actor the way the spot
// faces. If either object is null, nothing moves.
void Place(OBJ_GameObject* actor, OBJ_GameObject* spot)
{
    if (!actor || !spot)
    {
        return;
    }
    const MATH_Vector at = PositionOf(RefOf(spot));
    AI_Obj_SetPosition(actor, at);
    AI_Col_SetZoneMatrixPosition(actor, at);
    MATH_Vector sight{};
    AI_Obj_GetSight(spot, &sight);
    AI_Obj_SetSight(actor, sight);
}

// Works only when mb_Deactivate is set; otherwise a released actor simply stays as it is. Both
// engine flags have the opposite sense to the argument, so active passes 0 to each.
void SetActive(const AI_Instance* self, OBJ_GameObject* actor, bool active)
{
    if (Get(self, mb_Deactivate) != 0 && actor)
    {
        AI_Obj_SetDeactivated(actor, active ? 0 : 1);
        AI_Obj_SetUpdateDisabled(actor, active ? 0 : 1);
    }
}

// Writes both directions but does not undo earlier links, so the caller must first clear the spot
// the actor leaves. Pair(self, 2, 7, 1) stores 7 for actor 2 and 2 for spot 7, both in group 1.
void Pair(AI_Instance* self, std::int32_t j, std::int32_t b, std::int32_t g)
{
    SetAt(self, mai_ActorSpot, {j, g}, b);
    SetAt(self, mai_SpotActor, {b, g}, j);
}

// Tests the actor's own position, not that of its spot. A released actor is not moved: it only
// loses its links and, if mb_Deactivate is set, is switched off.
void Release(AI_Instance* self, OBJ_GameObject* camera)
{
    for (std::int32_t g = 0; g < Groups(self); ++g)
    {
        for (std::int32_t j = 0; j < ActorsOf(self, g); ++j)
        {
            const std::int32_t spot = GetAt(self, mai_ActorSpot, {j, g});
            OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, {j, g}));
            // The unpaired test comes first, which also keeps a spot of -1 from being used as an
            // index below.
            if (spot < 0 || InView(camera, PositionOf(RefOf(actor)), kReleaseCosine))
            {
                continue;
            }
            SetActive(self, actor, false);
            SetAt(self, mai_SpotActor, {spot, g}, -1);
            SetAt(self, mai_ActorSpot, {j, g}, -1);
        }
    }
}

// The farthest actor of the group from the camera (the first on ties), with its squared distance.
std::int32_t Farthest(AI_Instance* self, std::int32_t g, const MATH_Vector& eye)
{
    // The caller must make sure the group has an actor: with none, this still returns 0 and
    // maf_DistSq keeps the values of an earlier call.
    std::int32_t farthest = 0;
    for (std::int32_t j = 0; j < ActorsOf(self, g); ++j)
    {
        // maf_DistSq is scratch space shared by all groups and is valid only until the next call.
        // Squared distances of 4, 9 and 9 return index 1, since an equal value does not replace
        // the first.
        SetAt(self, maf_DistSq, j, DistanceSq(eye, PositionOf(GetAt(self, mao_Actors, {j, g}))));
        if (GetAt(self, maf_DistSq, j) > GetAt(self, maf_DistSq, farthest))
        {
            farthest = j;
        }
    }
    return farthest;
}

// Serves the spots in index order, so when actors are short the lower indexes get the free ones
// first. A spot that already has an actor is passed over.
void Fill(AI_Instance* self, OBJ_GameObject* camera)
{
    const MATH_Vector eye = PositionOf(RefOf(camera));
    for (std::int32_t g = 0; g < Groups(self); ++g)
    {
        for (std::int32_t b = 0; b < SpotsOf(self, g); ++b)
        {
            OBJ_GameObject* spot = ObjectOf(GetAt(self, mao_Spots, {b, g}));
            if (GetAt(self, mai_SpotActor, {b, g}) >= 0 || !InView(camera, PositionOf(RefOf(spot)), kFillCosine))
            {
                continue;
            }
            std::int32_t free = -1;
            for (std::int32_t j = 0; j < ActorsOf(self, g) && free < 0; ++j)
            {
                // The loop condition ends the search at the first free actor, so a found index is
                // not overwritten by -1.
                free = GetAt(self, mai_ActorSpot, {j, g}) < 0 ? j : -1;
            }
            if (free >= 0)
            {
                OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, {free, g}));
                Place(actor, spot);
                Pair(self, free, b, g);
                SetActive(self, actor, true);
                continue;
            }
            // Farthest would return index 0 for an empty group, and that would lead to pairing an
            // actor that is not there.
            if (ActorsOf(self, g) == 0)
            {
                continue;
            }
            // Distances are measured again for each spot, because a move made for an earlier spot
            // can change which actor is farthest.
            const std::int32_t f = Farthest(self, g, eye);
            // With actors at squared distances 25 and 100 and a spot at 64, actor 1 is moved
            // because 64 < 100. On equal distances it stays.
            if (DistanceSq(eye, PositionOf(RefOf(spot))) < GetAt(self, maf_DistSq, f))
            {
                Place(ObjectOf(GetAt(self, mao_Actors, {f, g})), spot);
                // No actor is free here, so the old spot index is valid. It must be cleared before
                // Pair overwrites it, or the old spot would still count as taken. SetActive is not
                // needed, since a paired actor is already active.
                SetAt(self, mai_SpotActor, {GetAt(self, mai_ActorSpot, {f, g}), g}, -1);
                Pair(self, f, b, g);
            }
        }
    }
}

void Start(AI_Instance* self)
{
    Set(self, mb_Started, 1);
    AI_Flow_SwitchTrack(kPoolTrack, Keys().Function(0));
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // Stopping does not clear mb_Started, so a start message that comes after a
                       // stop no longer calls Start.
                       if (effects::IsStart(message) && Get(self, mb_Started) == 0)
                       {
                           Start(self);
                       }
                       else if (effects::IsStop(message))
                       {
                           AI_Flow_StopTrack(kPoolTrack);
                       }
                   });
    return kGoOn;
}

// The counts are rebuilt from the object arrays, and each list ends at its first empty entry:
// actors A, B, none, D give a count of 2, and D is ignored. Start comes after the counting because
// the frame function relies on the counts and on the -1 links.
int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Vcr_MarkObject(AI_CurObject);
    Set(self, mi_GroupCount, 0);
    for (std::int32_t g = 0; g < static_cast<std::int32_t>(kGroups); ++g)
    {
        SetAt(self, mai_ActorCount, g, 0);
        SetAt(self, mai_SpotCount, g, 0);
    }
    // A group exists only if its first actor is set, and the first group without one ends the
    // list. The bound is tested before the array is read, so no index passes the end.
    for (std::int32_t g = 0; g < static_cast<std::int32_t>(kGroups) && GetAt(self, mao_Actors, {0, g}) != kNoObject;
         ++g)
    {
        Set(self, mi_GroupCount, g + 1);
        for (std::int32_t j = 0; j < static_cast<std::int32_t>(kActors) && GetAt(self, mao_Actors, {j, g}) != kNoObject;
             ++j)
        {
            SetAt(self, mai_ActorCount, g, j + 1);
            SetAt(self, mai_ActorSpot, {j, g}, -1);
        }
    }
    // Spots are counted only for the groups found above; later groups keep the zero count set at
    // the top.
    for (std::int32_t g = 0; g < Groups(self); ++g)
    {
        for (std::int32_t b = 0; b < static_cast<std::int32_t>(kSpots) && GetAt(self, mao_Spots, {b, g}) != kNoObject;
             ++b)
        {
            SetAt(self, mai_SpotCount, g, b + 1);
            SetAt(self, mai_SpotActor, {b, g}, -1);
        }
    }
    if (Get(self, mb_StartActive) != 0)
    {
        Start(self);
    }
    AI_Msg_EnableReceive(AI_CurObject);
    return kGoOn;
}

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* camera = Keys().Object(1);
    Release(self, camera);
    Fill(self, camera);
    return kGoOn;
}

} // namespace scripts::Object_ViewSpotPool
