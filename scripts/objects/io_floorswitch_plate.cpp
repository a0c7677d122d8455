// The plate's running track: what stands on it, and its states from up through pressed, sinking, down,
// released and rising back up, with what it tells its targets and the GPs on the way.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_floorswitch.h"
#include "scripts/objects/io_floorswitch_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan.h"

namespace scripts::IO_FloorSwitch
{
namespace
{
constexpr std::int32_t kEventReturned = 726;
constexpr std::int32_t kQuery = 129;
constexpr std::int32_t kWideQuery = 131;
// Size of the buffer for objects found in one query; Detect reads only its first entry.
constexpr std::int32_t kFound = 16;
// Squared distances: 25 is 5 units for the main actor, 5 is about 2.24 units for the second slot.
constexpr float kActorNearSquared = 25.0f;
constexpr float kSecondNearSquared = 5.0f;
constexpr float kUnderPlate = 1.2f;

// Whether the detection runs this frame: always without the gate, else only while an actor is near.
bool Gated(OBJ_GameObject* plate, const AI_Instance* self)
{
    if (!Get(self, mb_ProximityGate))
    {
        return true;
    }
    const MATH_Vector at = PositionOf(RefOf(plate));
    const MATH_Vector actor = PositionOf(kMainActor);
    const MATH_Vector second = PositionOf(kSecondSlot);
    if (ObjectOf(kMainActor) && MATH_Vec3DistanceSq(&actor, &at) < kActorNearSquared)
    {
        return true;
    }
    // The press count keeps detection going when the second slot's object has moved off, so that a
    // pressed plate can still find out that it is free.
    if (ObjectOf(kSecondSlot) && (MATH_Vec3DistanceSq(&second, &at) < kSecondNearSquared || Get(self, mi_Pressers) > 0))
    {
        return true;
    }
    // With detection skipped, mi_Pressers keeps its last count until an actor comes near again.
    AI_Col_ChangeZoneMaskA(plate, 1, 0xFFFF);
    return false;
}

// Counts what stands on the plate; the first object found, or none. The main actor found first counts
// nothing when it stands well below the plate or is in the mode that ignores plates.
ObjRef Detect(OBJ_GameObject* plate, AI_Instance* self)
{
    AI_Col_ChangeZoneMaskA(plate, 0xFFFF, 0);
    std::uint32_t found[kFound] = {};
    const std::int32_t count =
        AI_Col_CollectObjectsInZone(plate, {found, kFound}, 2, 2, Get(self, mb_WideQuery) ? kWideQuery : kQuery, 0, 1);
    Set(self, mi_Pressers, count);
    const ObjRef first = count > 0 ? RefOf(ObjectOf(found[0])) : kNoObject;
    if (first != kNoObject && ObjectOf(first) == ObjectOf(kMainActor))
    {
        // Starts at 1, so the actor counts unless the call sets it to 0.
        std::int32_t counts = 1;
        Talvan::fnb_ActionDiffersFrom74(first, &counts);
        // With the plate at height 3, an actor at 1.7 is ignored (1.7 + 1.2 = 2.9), while one at 2
        // presses it (3.2).
        if (PositionOf(first).z + kUnderPlate <= PositionOf(RefOf(plate)).z || counts == 0)
        {
            Set(self, mi_Pressers, 0);
        }
    }
    return first;
}

// Each set target of the list told the event, the first press of a target with a first delay later.
void TellPressed(ObjRef plate, AI_Instance* self, Run<std::uint32_t> targets, Run<float> firstDelays, Run<float> delays,
                 std::uint32_t firstBit)
{
    for (std::uint32_t i = 0; i < targets.count; ++i)
    {
        const ObjRef target = GetAt(self, targets, i);
        if (target == kNoObject)
        {
            continue;
        }
        // Counts the targets that were told; bhv_Messages takes one off for each close request and
        // sends the close event when the last one arrives.
        Set(self, mi_TargetsTold, Get(self, mi_TargetsTold) + 1);
        const std::int32_t bit = static_cast<std::int32_t>(1u << (firstBit + i));
        const float first = GetAt(self, firstDelays, i);
        float delay = GetAt(self, delays, i);
        // The bit records that the first delay has been used. With a first delay of 2 and a
        // regular one of 0.5, the first press arrives after 2.5 and later ones after 0.5.
        if (!(Get(self, mi_PressMask) & bit) && first != 0.0f)
        {
            Set(self, mi_PressMask, Get(self, mi_PressMask) | bit);
            delay += first;
        }
        Tell(plate, self, target, objects::kEventOn, delay);
    }
}

void ToGPs(ObjRef plate, const AI_Instance* self, std::int32_t code, std::int32_t value)
{
    // An unset id or report sends nothing, so callers can pass the variable without a test.
    if (value == objects::kNone)
    {
        return;
    }
    AI_Message message = objects::EventMessage(plate, code, value);
    message.object = Get(self, mo_Presser);
    IO_Manager::fn_SendToGPs(IO_Manager::Object(), message);
}

// The plate's move between the poses; true once its time is over.
bool Move(OBJ_GameObject* plate, AI_Instance* self, Var<MATH_Vector> from, Var<MATH_Vector> to)
{
    const float elapsed = AI_Time_GetCurrent() - Get(self, mf_MoveStart);
    const float time = Get(self, mf_MoveTime);
    // A move without a duration is over at once.
    const float t = time > 0.0f ? AI_Math_Clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
    const MATH_Vector a = Get(self, from);
    const MATH_Vector b = Get(self, to);
    MATH_Vector p{};
    AI_Vec_Lerp(&a, &b, t, &p);
    // The position is set before the end is tested, so the last frame puts the plate exactly on
    // the target pose. With a time of 0.5 and 0.2 elapsed, t is 0.4 and the plate has covered 0.06
    // of a 0.15 sink.
    AI_Obj_SetPosition(plate, p);
    if (elapsed < time)
    {
        return false;
    }
    Set(self, mf_MoveStart, AI_Time_GetCurrent());
    return true;
}

// Only near targets hear of the return. The first delay works as for the press but has its own
// mask, so using up one does not use up the other.
void TellReturned(ObjRef plate, AI_Instance* self)
{
    for (std::uint32_t i = 0; i < mao_NearTargets.count; ++i)
    {
        const ObjRef target = GetAt(self, mao_NearTargets, i);
        // Doors close by their own timing; they are not told.
        if (target == kNoObject || IsOfModel(InstanceOf(target), IO_MovingDoor::kModel))
        {
            continue;
        }
        const std::int32_t bit = static_cast<std::int32_t>(1u << i);
        const float first = GetAt(self, maf_ReleaseFirstDelay, i);
        float delay = GetAt(self, maf_ReleaseDelay, i);
        if (!(Get(self, mi_ReleaseMask) & bit) && first != 0.0f)
        {
            Set(self, mi_ReleaseMask, Get(self, mi_ReleaseMask) | bit);
            delay += first;
        }
        Tell(plate, self, target, objects::kEventOff, delay);
    }
}
} // namespace

// The states are tested one after another and not in a switch, so one call can pass through
// several. With no move time, a press runs from kUp through kPressed and kSinking to kDown in a
// single frame. The order of the blocks must therefore follow the order of the states.
int bhv_Plate()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* plate = AI_CurObject;
    const ObjRef me = RefOf(plate);
    if (Get(self, mb_Stopped))
    {
        AI_Flow_StopTrack(2);
        return kGoOn;
    }
    // Away from the up pose the zone has to be placed again before detection, as its centre moves
    // with the plate.
    if (Get(self, mi_PlateState) != kUp)
    {
        PlaceZone(plate, self);
    }
    ObjRef first = kNoObject;
    // Queries on alternate frames at most; in between, the states work with the last count in
    // mi_Pressers.
    if (Gated(plate, self) && AI_Flow_EveryOtherFrame(plate))
    {
        first = Detect(plate, self);
    }
    if (Get(self, mi_PlateState) == kUp && Get(self, mi_Pressers) > 0)
    {
        Set(self, mo_Presser, first);
        // Both poses are taken anew from where the plate is now, before the sink below moves
        // between them.
        if (Get(self, mb_RebaseOnPress))
        {
            const MATH_Vector at = PositionOf(me);
            Set(self, mv_UpPosition, at);
            Set(self, mv_DownPosition, {at.x, at.y, at.z - 0.14695f});
        }
        Set(self, mi_PlateState, kPressed);
    }
    if (Get(self, mi_PlateState) == kPressed)
    {
        Set(self, mf_MoveStart, AI_Time_GetCurrent());
        // Cleared first, as both calls below add to it. The far targets' mask bits start after the
        // five near ones.
        Set(self, mi_TargetsTold, 0);
        TellPressed(me, self, mao_NearTargets, maf_NearFirstDelay, maf_NearDelay, 0);
        TellPressed(me, self, mao_FarTargets, maf_FarFirstDelay, maf_FarDelay, mao_NearTargets.count);
        ToGPs(me, self, objects::kEventReport, Get(self, mi_IOId));
        Set(self, mi_PlateState, kSinking);
    }
    if (Get(self, mi_PlateState) == kSinking)
    {
        if (!Move(plate, self, mv_UpPosition, mv_DownPosition))
        {
            return kGoOn;
        }
        Set(self, mi_PlateState, kDown);
    }
    if (Get(self, mi_PlateState) == kDown)
    {
        // Holds the plate down while anything is on it. Once it is free, the near targets are told
        // a single time that they may close, since the state moves on.
        if (Get(self, mi_Pressers) > 0)
        {
            return kGoOn;
        }
        for (std::uint32_t i = 0; i < mao_NearTargets.count; ++i)
        {
            const ObjRef target = GetAt(self, mao_NearTargets, i);
            if (target != kNoObject)
            {
                Tell(me, self, target, objects::kEventCloseAllowed, 0.0f);
            }
        }
        Set(self, mi_PlateState, kReleased);
    }
    if (Get(self, mi_PlateState) == kReleased)
    {
        // Waits for the flag that bhv_Messages sets. A request that came while the plate was still
        // pressed counts too, so the plate may rise in the same call. New pressers are not looked
        // at from here until it is up again.
        if (!Get(self, mb_ReturnRequested))
        {
            return kGoOn;
        }
        ToGPs(me, self, objects::kEventReport, Get(self, mi_ReturnReport));
        ToGPs(me, self, kEventReturned, Get(self, mi_IOId));
        Set(self, mf_MoveStart, AI_Time_GetCurrent());
        TellReturned(me, self);
        Set(self, mi_PlateState, kRising);
    }
    if (Get(self, mi_PlateState) == kRising)
    {
        if (!Move(plate, self, mv_DownPosition, mv_UpPosition))
        {
            return kGoOn;
        }
        Set(self, mi_PlateState, kBackUp);
    }
    if (Get(self, mi_PlateState) == kBackUp)
    {
        // The request is used up only now; left set, it would make the next press rise again
        // without being asked.
        Set(self, mb_ReturnRequested, 0);
        Set(self, mi_PlateState, kUp);
    }
    return kGoOn;
}

} // namespace scripts::IO_FloorSwitch
