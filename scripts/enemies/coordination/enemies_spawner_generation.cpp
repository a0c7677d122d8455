// The generation track, the spawning of one actor (a kept reference of the same type brought back, or a
// copy of the template) with its set-up, its weapon and its arrival order.
#include "scripts/enemies/coordination/enemies_spawner.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner_shared.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_Spawner
{
namespace
{
constexpr std::int32_t kSpawnerGenerationMsgArm = 110;
constexpr std::uint32_t kSpawnedDynamics = 0x20000000;

bool RunsCinematic(ObjRef object)
{
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(Keys()[kCinematicModel]);
    return model && AI_Inst_IsModel(ObjectOf(object), model);
}

std::int32_t ActorType(ObjRef actor)
{
    std::int32_t type = 0;
    Combat_Manager::fni_GetActorType(Keys()[kCombatManager], &type, actor);
    return type;
}

// One attempt of the generation at actor index f; false when the live list is full and the frame ends.
bool Attempt(ObjRef spawner, AI_Instance* self, ObjRef target)
{
    // mi_NextActor stays between 0 and 4 because bhv_Generate wraps it after an attempt, so it can
    // index the per-actor arrays directly.
    const std::int32_t f = Get(self, mi_NextActor);
    const ObjRef actorTemplate = GetAt(self, mao_Templates, {f, 0});
    std::int32_t enabled = 0;
    fni_IsActorEnabled(spawner, &enabled, f);
    if (actorTemplate == kNoObject || !enabled)
    {
        // True with nothing made: the caller moves on to the next index and mi_RequestCount keeps
        // its value, so an empty or disabled index costs an attempt but no request.
        return true;
    }
    const bool targetIsSpawner = Get(self, mi_TargetIsSpawner) != 0;
    const std::int32_t cinematicSlot = GetAt(self, mai_CinematicSlot, f);
    const std::int32_t orderInt = GetAt(self, mai_ActorOrderInt, f);
    // Slots are configured from 1, so 0 means no slot, while an order of 0 is valid and only a
    // negative one means none. With slot 0, order 0 and the spawner as target the actor waits;
    // with order -1 it does not.
    const bool waits = cinematicSlot > 0 || (orderInt >= 0 && targetIsSpawner);
    const ObjRef link = GetAt(self, mao_ActorCinematicLinks, f);
    if (waits && link != kNoObject)
    {
        if (!IsOfModel(InstanceOf(link), Enemies_CinematicLink::kModel))
        {
            Diag_Hook("Enemies_Spawner::bhv_Generate: the cinematic link does not run the link model");
        }
        std::int32_t ended = 0;
        Enemies_CinematicLink::fni_IsEnded(link, &ended);
        if (ended)
        {
            return true;
        }
    }
    const ObjRef location = GetAt(self, mao_Locations, {f, 0});
    const bool requireGrid = Get(self, mi_RequireGrid) != 0;
    if (AI_Grid_GetCount() > 0 || !requireGrid)
    {
        if (location == kNoObject)
        {
            Diag_Hook("Enemies_Spawner::bhv_Generate: the location is null", {static_cast<float>(f)});
            AI_Flow_StopTrack(2);
        }
        else
        {
            const MATH_Vector at = PositionOf(location);
            // A location off the grid is refused only when a grid is required and the actor has no
            // target; a target, or the spawner as target, lets it pass.
            if (!AI_Grid_IsPointInside(&at) && !targetIsSpawner && target == kNoObject && requireGrid)
            {
                Diag_Hook("Enemies_Spawner::bhv_Generate: the location lies outside every navigation grid",
                          {static_cast<float>(f)});
                AI_Flow_StopTrack(2);
            }
        }
    }
    else
    {
        Diag_Hook("Enemies_Spawner::bhv_Generate: no navigation grid is loaded");
        AI_Flow_StopTrack(2);
    }
    // Without a location the actor would stand at the world's origin: nothing is made for this index.
    if (location == kNoObject)
    {
        return true;
    }
    const std::int32_t childCount = Get(self, mi_ChildCount);
    if (childCount >= static_cast<std::int32_t>(kActors))
    {
        Diag_Hook("Enemies_Spawner::bhv_Generate: the spawner is full");
        // False ends the caller's pass at once, before it steps mi_NextActor or marks completion,
        // so a later pass tries this same index again.
        return false;
    }
    ObjRef weapon = kNoObject;
    fno_SelectWeapon(spawner, &weapon, 0, f);
    ObjRef actor = kNoObject;
    fno_SpawnActor(spawner, &actor, actorTemplate, weapon, location, GetAt(self, mai_ActorFlags, childCount));
    SetAt(self, mao_Children, childCount, actor);
    if (actor == kNoObject)
    {
        Diag_Hook("Enemies_Spawner::bhv_Generate: the actor could not be made");
    }
    std::int32_t played = 0;
    if (target != kNoObject && RunsCinematic(target))
    {
        // A cinematic that has already played takes no more actors: the new one gets neither the
        // arrival order nor the go. For other targets played stays 0.
        Cinematic::fni_HasPlayed(target, &played);
    }
    if (!played)
    {
        if (waits)
        {
            // The configured slot counts from 1 and the cinematic's from 0: 3 becomes 2.
            fn_Child_SendArrivalOrder(spawner, target, targetIsSpawner ? 1 : 0, actor, cinematicSlot - 1,
                                      GetAt(self, maf_ActorOrderFloat, f), orderInt,
                                      GetAt(self, mai_ActorOrderValue, f), GetAt(self, maf_ActorAnimFrequency, f),
                                      GetAt(self, mao_ActorOrderObject, f), link);
        }
        fn_Child_SendManagerGo(spawner, actor, link);
    }
    Set(self, mi_ChildCount, childCount + 1);
    Set(self, mi_RequestCount, WrappingDifference(Get(self, mi_RequestCount), 1));
    return true;
}
} // namespace

// One pass of the generation track. It turns mi_RequestCount into the number still to make, tries
// up to kActors indices from mi_NextActor on, and sets kComplete unless Attempt found the live
// list full.
int bhv_Generate()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef spawner = RefOf(AI_CurObject);
    if (Get(self, mi_Flags) & kComplete)
    {
        // A finishing pass only sets kComplete; the track is stopped here, on the pass after it.
        AI_Flow_StopCurrentTrack();
        return kGoOn;
    }
    if (Get(self, mi_ManagerControlled) != 0 && Get(self, mi_GenerateWhenControlled) == 0 &&
        Get(self, mi_OrderAfterRequest) == 0)
    {
        return kGoOn;
    }
    ObjRef target = Get(self, mo_Target);
    if (target == kNoObject && Get(self, mi_TargetIsSpawner) != 0)
    {
        // The spawner stands in only for an empty mo_Target; a configured target is kept even when
        // mi_TargetIsSpawner is set.
        target = spawner;
    }
    std::int32_t requests = 0;
    fni_GetTemplateCount(spawner, &requests, 0, Get(self, mi_RequestCount));
    if (Get(self, mi_RespawnZone) == 0)
    {
        // MemLoad adds the kills to the count it restores to balance this step. With 5 templates,
        // 2 dead, 3 alive and no request open at the save, it stores 3 + 2 = 5, and here 5 - 2 = 3
        // are made again.
        requests = WrappingDifference(requests, Get(self, mi_KillCount));
    }
    // Attempt lowers the stored count and the loop below reads it back, so it has to be stored
    // before the loop.
    Set(self, mi_RequestCount, requests);
    // A count below 0 (more kills than templates, as a restore may leave it) has nothing to make either.
    if (Get(self, mi_RespawnZone) == 0 && requests <= 0)
    {
        MarkComplete(self);
        return kGoOn;
    }
    // kActors attempts visit each index once, so disabled or empty indices cannot keep the loop
    // going when requests are left over.
    for (std::uint32_t attempt = 0; attempt < kActors && Get(self, mi_RequestCount) != 0; ++attempt)
    {
        if (!Attempt(spawner, self, target))
        {
            return kGoOn;
        }
        // From 4 the index goes back to 0. It stays in the instance, so a later generation starts
        // after the last index tried, not at 0.
        Set(self, mi_NextActor, AI_Math_ModInt(WrappingSum(Get(self, mi_NextActor), 1), kActors));
    }
    if (Get(self, mf_RegenerationDelay) != 0.0f)
    {
        Set(self, mf_LastGenerationTime, AI_Time_GetCurrent());
    }
    // Complete even with requests left: 4 templates, one of them disabled, give 3 actors from an
    // empty live list and leave a count of 1.
    MarkComplete(self);
    return kGoOn;
}

// Counts the filled actor indices of one layout and caps the result at maximum: 4 templates give 4
// with a maximum of 9, and 2 with a maximum of 2. A layout outside 0 to 2 counts as empty.
void fni_GetTemplateCount(ObjRef spawner, std::int32_t* out, std::int32_t layout, std::int32_t maximum)
{
    Procedure frame(spawner, kModel);
    std::int32_t count = 0;
    if (layout >= 0 && layout < static_cast<std::int32_t>(kLayouts))
    {
        for (std::int32_t f = 0; f < static_cast<std::int32_t>(kActors); ++f)
        {
            count += GetAt(frame.instance(), mao_Templates, {f, layout}) != kNoObject ? 1 : 0;
        }
    }
    *out = count < maximum ? count : maximum;
}

void fni_IsActorEnabled(ObjRef spawner, std::int32_t* out, std::int32_t actorIndex)
{
    Procedure frame(spawner, kModel);
    // Each of 8 indices has its own bit from kFirstDisabled upward; index 2 tests kFirstDisabled
    // << 2. The range test keeps the shift valid, and an index outside it is reported as enabled.
    const bool known = actorIndex >= 0 && actorIndex < 8;
    *out = known && (Get(frame.instance(), mi_Flags) & (kFirstDisabled << actorIndex)) ? 0 : 1;
}

void fno_SelectWeapon(ObjRef spawner, ObjRef* out, std::int32_t layout, std::int32_t actorIndex)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (actorIndex == -1)
    {
        Diag_Hook("AI Debug: Spawner - Weapon Selection BAD");
        return;
    }
    // An actor's own weapon is given even when it is null; the shared pool below is not a
    // fallback.
    if (GetAt(self, mai_ActorFlags, actorIndex) & kOwnWeapon)
    {
        *out = GetAt(self, mao_Weapons, {actorIndex, layout});
        return;
    }
    ObjRef shared[kActors] = {};
    std::int32_t count = 0;
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(kActors); ++f)
    {
        const ObjRef weapon = GetAt(self, mao_Weapons, {f, layout});
        // A weapon enters the pool once for each actor that lists it, so one listed by two of
        // three actors takes two of the three places.
        if (weapon != kNoObject && !(GetAt(self, mai_ActorFlags, f) & kOwnWeapon))
        {
            shared[count++] = weapon;
        }
    }
    if (count == 1)
    {
        *out = shared[0];
    }
    else if (count > 1)
    {
        *out = shared[AI_Rand_Int(0, count)];
    }
}

// Brings back the first kept reference of the template's type that has hit points, or else copies
// the template; either one then goes through the same set-up. The output stays null when no actor
// could be had.
void fno_SpawnActor(ObjRef spawner, ObjRef* out, ObjRef actorTemplate, ObjRef weapon, ObjRef location,
                    std::int32_t flags)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    const ObjRef manager = Keys()[kCombatManager];
    OBJ_GameObject* actor = nullptr;
    // Both bounds are needed: mi_ReferenceCount gives the entries in use, and kReferences keeps a
    // larger count from reading past the array.
    for (std::int32_t i = 0; i < Get(self, mi_ReferenceCount) && i < static_cast<std::int32_t>(kReferences); ++i)
    {
        const ObjRef reference = GetAt(self, mao_References, i);
        if (reference == kNoObject || ActorType(actorTemplate) != ActorType(reference))
        {
            continue;
        }
        std::int32_t hitPoints = 0;
        Combat_Manager::fni_GetActorHP(manager, &hitPoints, reference);
        if (hitPoints > 0)
        {
            actor = ObjectOf(reference);
            AI_Msg_SendId(actor, kSpawnerGenerationMsgArm, 0);
            // Taken off the list so that the next spawn does not pick the same actor again. The
            // list changes under the loop, so the break has to follow.
            fn_Child_RemoveReference(spawner, reference);
            break;
        }
    }
    if (!actor)
    {
        actor = AI_Obj_Duplicate(ObjectOf(actorTemplate), PositionOf(location), frame.object());
    }
    if (!actor)
    {
        return;
    }
    MATH_Vector actorSight{};
    MATH_Vector locationSight{};
    AI_Obj_GetSight(actor, &actorSight);
    AI_Obj_GetSight(ObjectOf(location), &locationSight);
    if (actorSight.x != locationSight.x || actorSight.y != locationSight.y || actorSight.z != locationSight.z)
    {
        AI_Obj_CopyPlacement(actor, ObjectOf(location));
    }
    AI_Dyn_SetFlags(actor, kSpawnedDynamics, 0);
    const ObjRef made = RefOf(actor);
    Combat_Manager::fn_Setup_Actor_AlliedType(manager, made, Get(self, mi_AlliedType));
    Combat_Manager::fn_Setup_Actor_Location(manager, made, location);
    Combat_Manager::fn_Setup_Actor_Weapon(manager, made, weapon);
    Combat_Manager::fn_Setup_Actor_Spawner(manager, made, frame.self());
    Combat_Manager::fn_Setup_Actor_Flags(manager, made, flags);
    *out = made;
}

// Packs the order into one command message for the actor. vec2 carries a position: the actor's own
// when the target is the spawner, its slot's place when the target runs the cinematic; for another
// target it is left as the reset made it.
void fn_Child_SendArrivalOrder(ObjRef spawner, ObjRef target, std::int32_t targetIsSpawner, ObjRef actor,
                               std::int32_t slot, float orderFloat, std::int32_t orderInt, std::int32_t orderValue,
                               float animFrequency, ObjRef orderObject, ObjRef link)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    if (target == kNoObject && targetIsSpawner == 0)
    {
        return;
    }
    AI_Message order;
    AI_Msg_Reset(&order);
    if (ObjectOf(target) == frame.object())
    {
        order.vec1.y = 1.0f;
        order.vec2 = PositionOf(actor);
    }
    else if (RunsCinematic(target))
    {
        Cinematic::fn_SetActor(target, actor, slot);
        Cinematic::fnv_GetActorPlacePosition(target, &order.vec2, slot);
    }
    if (animFrequency == 0.0f)
    {
        Diag_Hook("AI Error: The Animation Frequency should be greater than 0.0");
    }
    order.sender = link;
    order.object = orderObject;
    order.vec1.x = static_cast<float>(orderValue);
    // Two modes share one float: mi_OrderModeA adds 1 when the spawner is the target,
    // mi_OrderModeB adds 2, so both give 3 and neither gives 0.
    order.vec1.z = (targetIsSpawner != 0 && Get(self, mi_OrderModeA) != 0 ? 1.0f : 0.0f) +
                   (Get(self, mi_OrderModeB) != 0 ? 2.0f : 0.0f);
    order.f1 = orderFloat;
    order.f2 = animFrequency;
    order.i1 = kArrivalOrder;
    order.i2 = orderInt;
    order.id = kMsgCommand;
    AI_Msg_Send(ObjectOf(actor), &order);
}

void fn_Child_SendManagerGo(ObjRef spawner, ObjRef actor, ObjRef link)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_ManagerControlled) != 0 && Get(self, mi_OrderAfterRequest) != 0)
    {
        AI_Message go;
        AI_Msg_Reset(&go);
        go.sender = frame.self();
        go.id = kMsgCommand;
        go.i1 = kCommandGo;
        // Attempt sends the arrival order without delay before this call, so the delayed go comes
        // after it.
        AI_Msg_SendDelayed(ObjectOf(actor), &go, 1.0f);
    }
    // Tested apart from the manager's go, so the link plays for a spawner without manager control
    // too.
    if ((Get(self, mi_Flags) & kAllDead) && link != kNoObject)
    {
        Enemies_CinematicLink::fn_Play(link);
    }
}

} // namespace scripts::Enemies_Spawner
