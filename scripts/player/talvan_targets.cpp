// The player's fight target: the searches that pick it and the lock that keeps or drops it.
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_entryvars.h"

#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kTargetsEnemies = 1;
constexpr std::int32_t kStillTarget = 0x1000202;
// Tried in this order by fn_FindGrabbableTarget, so an actor matching an earlier word wins over
// one that matches only a later word, whatever their distances.
constexpr std::int32_t kTargetQueries[] = {0x1000202, 0x1000002, 0x1000004, 0x1000008};
constexpr std::int32_t kAnyTarget = 0x40000001;
constexpr std::int32_t kGrabQuery = 0x1000200;
constexpr std::int32_t kCloseQuery = 0x1000040;
constexpr std::int32_t kSearchQuery = 0x1000000;
constexpr float kCrowReach = 2.0f;
constexpr float kTargetsReach = 6.0f;
constexpr float kClose = 3.0f;
constexpr std::int32_t kSeeThroughMaterial = 54;
constexpr std::int32_t kTargetsLastRayHit = 0xFFFF;
constexpr std::int32_t kNearGround = 0x100000 + 14;
constexpr std::int32_t kCarriable = 10;
constexpr std::int32_t kType19 = 19;
inline constexpr auto kTargetsCarryObjectTime = VarOf<float>(kVars, "mf_CarryObjectTime");
inline constexpr auto mb_NoCarrySearch = VarOf<std::int32_t>(kVars, "mb_NoCarrySearch");

// The order must match the initialiser list in TargetsKeys, because these values index the cache.
// The count stays last, as it sizes the cache.
enum TargetsKey
{
    kTargetsActorManager,
    kCrowModel,
    kGrabbableModel,
    kTargetsIOManager,
    kTargetsKeyCount
};

// Every access goes through this function so that the cache is refreshed before it is read. The
// type given with a key decides whether its slot is used as an object reference or as a model
// address.
KeyCache<kTargetsKeyCount>& TargetsKeys()
{
    static KeyCache<kTargetsKeyCount> cache({{type::Object, Actor_Manager::kObjectKey},
                                             {type::Model, 0x2600007A},
                                             {type::Model, 0x0800146E},
                                             {type::Object, IO_Manager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// A model key that names nothing gives false. An unresolved crow model therefore means the
// ordinary reach applies.
bool IsModel(ObjRef object, TargetsKey model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(TargetsKeys()[model]);
    return m && AI_Inst_IsModel(ObjectOf(object), m);
}

// Measured in three dimensions between the object positions, so a difference in height counts
// against the reach too.
float TargetsDistance(OBJ_GameObject* a, OBJ_GameObject* b)
{
    MATH_Vector p{};
    MATH_Vector q{};
    AI_Obj_GetPosition(a, &p);
    AI_Obj_GetPosition(b, &q);
    return COL_Length(COL_Sub(p, q));
}

// Asks the receiver directly and takes any nonzero id in its reply as a yes.
bool Answers(ObjRef actor, ObjRef receiver, std::int32_t request)
{
    std::int32_t answer = 0;
    fn_SendActorComm(actor, &answer, receiver, request);
    return answer != 0;
}

// A crow found farther than its reach is no target.
bool Usable(ObjRef actor, ObjRef found)
{
    // This check runs on the result of a search. A crow that is too far makes that search come up
    // empty, and the next nearest actor is not looked for.
    return found != kNoObject &&
           !(IsModel(found, kCrowModel) && TargetsDistance(ObjectOf(actor), ObjectOf(found)) > kCrowReach);
}

// Puts the word into the id of a fresh message and lets the actor manager match it. The out value
// is cleared first, so it holds no stale reference when there is no manager. Callers without a
// direction pass an empty one and set noDirection to 1.
void TargetsSearch(ObjRef* out, ObjRef centre, ObjRef excluded, const MATH_Vector& direction, float cone,
                   float distance, std::int32_t word, std::int32_t noDirection)
{
    *out = kNoObject;
    // A level without the actor manager has no actors to find.
    const ObjRef manager = TargetsKeys()[kTargetsActorManager];
    if (manager == kNoObject)
    {
        return;
    }
    AI_Message query{};
    AI_Msg_Reset(&query);
    query.id = word;
    Actor_Manager::fn_QueryAroundActor(manager, out, kTargetsEnemies, centre, excluded, direction, cone, distance,
                                       query, 0, noDirection);
}

} // namespace

// The reference is resolved, so one that no longer leads to an object counts as no target.
// fn_GetTarget returns the stored reference without that test.
void fn_HasTarget(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = ObjectOf(Get(frame.instance(), mo_Target)) != nullptr;
}

void fn_GetTarget(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mo_Target);
}

void fn_ClearTarget(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mo_Target, kNoObject);
}

// Having no target gives the ordinary reach of 6, which is what a first search needs.
void fn_GetTargetReachOf(ObjRef object, float* out, ObjRef target)
{
    *out = target != kNoObject && IsModel(target, kCrowModel) ? kCrowReach : kTargetsReach;
}

void fn_GetTargetReach(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    fn_GetTargetReachOf(actor, out, Get(frame.instance(), mo_Target));
}

void fn_CanGrabTarget(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    // The model test comes first, so a grabbable model needs no message. Other targets must agree
    // to the grab query.
    const ObjRef target = Get(frame.instance(), mo_Target);
    *out = ObjectOf(target) != nullptr && (IsModel(target, kGrabbableModel) || Answers(actor, target, kGrabQuery));
}

// Tries the specific words first and falls back to the general one only when none of them gave a
// usable actor. It stores nothing: fn_UpdateTarget writes the result to mo_Target.
void fn_FindGrabbableTarget(ObjRef actor, ObjRef* out, float reach)
{
    Procedure frame(actor, kModel);
    const ObjRef self = frame.self();
    for (const std::int32_t word : kTargetQueries)
    {
        ObjRef found = kNoObject;
        TargetsSearch(&found, self, kNoObject, {}, 0.0f, reach, word, 1);
        if (Usable(actor, found))
        {
            *out = found;
            return;
        }
    }
    ObjRef found = kNoObject;
    TargetsSearch(&found, self, kNoObject, {}, 0.0f, reach, kAnyTarget, 1);
    *out = Usable(actor, found) ? found : kNoObject;
}

// When nothing is found the out value is 0 but the old target stays. A caller that wants it gone
// has to clear it first, as fn_UpdateTargetLock does.
void fn_UpdateTarget(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    float reach = kTargetsReach;
    fn_GetTargetReach(actor, &reach);
    ObjRef found = kNoObject;
    fn_FindGrabbableTarget(actor, &found, reach);
    *out = found != kNoObject;
    if (found != kNoObject)
    {
        Set(frame.instance(), mo_Target, found);
    }
}

void fn_FindActorAround(ObjRef actor, ObjRef* out, std::int32_t type, ObjRef centre, ObjRef excluded,
                        const MATH_Vector& direction, float cone, float distance, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Message query{};
    AI_Msg_Reset(&query);
    // The flags are added to the base word: 64 gives 0x1000040, the close query, and 14 combines
    // the low bits 2, 4 and 8 of the last three target queries.
    query.id = kSearchQuery + flags;
    Actor_Manager::fn_QueryAroundActor(TargetsKeys()[kTargetsActorManager], out, type, centre, excluded, direction,
                                       cone, distance, query, 0, 0);
}

// Unlike fn_FindActorAround, this takes the complete query word, has no excluded actor and is
// centred on the player.
void fn_FindActorAroundAt(ObjRef actor, ObjRef* out, const MATH_Vector& direction, float cone, float distance,
                          std::int32_t word)
{
    Procedure frame(actor, kModel);
    TargetsSearch(out, frame.self(), kNoObject, direction, cone, distance, word, 0);
}

void fn_PickTargetAhead(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    ObjRef found = kNoObject;
    // The cone is a full turn of 2 pi radians within a distance of 4. The actor found is only
    // reported and mo_Target is not changed.
    fn_FindActorAroundAt(actor, &found, SightOf(frame.object()), 6.283185f, 4.0f, kAnyTarget);
    *out = found != kNoObject;
}

void fn_FindTargetAround(ObjRef actor, ObjRef* out, std::uint32_t model, float angle, float range)
{
    Procedure frame(actor, kModel);
    ObjRef found = kNoObject;
    fn_FindActorAroundAt(actor, &found, SightOf(frame.object()), angle, range, kAnyTarget);
    // The search does not filter by model. Its single result is checked afterwards, so the out
    // value stays empty when that actor is of another model or the wanted model does not resolve.
    const AI_Model* wanted = ADDR32_ToPtrAs<AI_Model>(ResolveChecked({type::Model, model}));
    *out = wanted && AI_Inst_IsModel(ObjectOf(found), wanted) ? found : kNoObject;
}

// With force 0 a held target is kept and the out value is 0, which means no new choice and not
// that there is no target. With force set, the given actor is taken, or a search is made that
// excludes the current target. If that search finds nobody, the target is cleared.
void fn_ChooseTarget(ObjRef actor, std::int32_t* out, ObjRef given, std::int32_t force, float cone, float distance,
                     std::int32_t flags, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    const ObjRef current = Get(instance, mo_Target);
    if (current != kNoObject && force == 0)
    {
        return;
    }
    ObjRef chosen = given;
    if (chosen == kNoObject)
    {
        fn_FindActorAround(actor, &chosen, kTargetsEnemies, frame.self(), current, direction, cone, distance, flags);
    }
    Set(instance, mo_Target, chosen);
    *out = chosen != kNoObject;
}

// Casts from b toward a at a fixed height of 1.2 above b. With b (0, 0, 0) and a (3, 4, 2) the ray
// starts at (0, 0, 1.2) and runs (3, 4, 0), so the height of a plays no part.
void fn_RayBetweenPoints(ObjRef actor, ObjRef* out, const MATH_Vector& a, const MATH_Vector& b)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    const MATH_Vector from{b.x, b.y, b.z + 1.2f};
    const MATH_Vector ray{a.x - b.x, a.y - b.y, 0.0f};
    // The player's own second zone mask lets the ray through him for this cast only.
    const std::int32_t mask = AI_Col_GetZoneMaskB(player);
    AI_Col_SetZoneMaskB(player, mask | 0x4000);
    *out = RefOf(PlainRay(player, from, ray));
    // Restored straight after the cast, since the changed mask would otherwise stay on the player
    // for other collision tests.
    AI_Col_SetZoneMaskB(player, mask);
}

// The search is centred on the ground under the point, not on the point itself. Without ground the
// old target stays and the out value is 0.
void fn_FindTargetBelow(ObjRef actor, std::int32_t* out, const MATH_Vector& point, float distance)
{
    Procedure frame(actor, kModel);
    MATH_Vector ground{};
    fn_vFindGroundBelow(actor, &ground, point, 0);
    *out = 0;
    if (IsNullPoint(ground))
    {
        return;
    }
    AI_Message query{};
    AI_Msg_Reset(&query);
    query.id = kNearGround;
    ObjRef found = kNoObject;
    Actor_Manager::fn_QueryAroundPosition(TargetsKeys()[kTargetsActorManager], &found, kTargetsEnemies, frame.self(),
                                          ground, kNoObject, {}, 0.0f, distance, query, 0, 1);
    // Stored even when the query found nobody, which drops the old target. fn_HasTarget then
    // reports on the new value.
    Set(frame.instance(), mo_Target, found);
    fn_HasTarget(actor, out);
}

void fn_HasCarryObject(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = ObjectOf(Get(frame.instance(), mo_CarryObject)) != nullptr;
}

void fn_GetCarryObject(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mo_CarryObject);
}

// Looks up to 3 units away, in the half space in front of the player, because the smallest allowed
// dot product is 0. A failed search leaves the previous carry object and its time untouched.
void fn_FindCarryObject(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    if (!instance || Get(instance, mb_NoCarrySearch) != 0)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(frame.object(), &at);
    ObjRef found = kNoObject;
    IO_Manager::fn_FindNearestIO(TargetsKeys()[kTargetsIOManager], &found, 0x26, kCarriable, at,
                                 SightOf(frame.object()), 3.0f, 0.0f, -0.3f, 0.7f);
    if (found == kNoObject)
    {
        return;
    }
    Set(instance, mo_CarryObject, found);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, kTargetsCarryObjectTime, now);
    *out = 1;
}

// The caller supplies the point, direction and limits, and the result is only returned. Unlike
// fn_FindCarryObject, it does not change mo_CarryObject.
void fn_FindCarryObjectAhead(ObjRef actor, ObjRef* out, const MATH_Vector& point, const MATH_Vector& direction,
                             float minDot, float distance)
{
    Procedure frame(actor, kModel);
    *out = kNoObject;
    if (!frame.instance() || Get(frame.instance(), mb_NoCarrySearch) != 0)
    {
        return;
    }
    IO_Manager::fn_FindNearestIO(TargetsKeys()[kTargetsIOManager], out, 0x4E, kCarriable, point, direction, distance,
                                 minDot, -0.3f, 0.7f);
}

void fn_FindIOType19(ObjRef actor, ObjRef* out, const MATH_Vector& point, float distance)
{
    Procedure frame(actor, kModel);
    *out = kNoObject;
    IO_Manager::fn_FindNearestIO(TargetsKeys()[kTargetsIOManager], out,
                                 IO_Manager::kFindType | IO_Manager::kFindDistance, kType19, point, {}, distance, 0.0f,
                                 0.0f, 0.0f);
}

// The exchange completes within the call: the request travels as the message id, with the player
// as sender, and the id of the reply is the answer.
void fn_SendActorComm(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t request)
{
    Procedure frame(actor, kModel);
    AI_Message question{};
    AI_Msg_Reset(&question);
    question.id = request;
    question.sender = frame.self();
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, receiver, &question);
    *out = answer.id;
}

// The cone and the reach matter only when the candidate is kNoObject, because fn_ChooseTarget
// searches only then. The reach comes from the target held before the choice.
void fn_SelectTarget(ObjRef actor, std::int32_t* found, ObjRef candidate, std::int32_t force, std::int32_t cone)
{
    Procedure frame(actor, kModel);
    float reach = kTargetsReach;
    fn_GetTargetReach(actor, &reach);
    fn_ChooseTarget(actor, found, candidate, force, static_cast<float>(cone), reach, 14, SightOf(frame.object()));
}

// Checks that a target is within 3 units and looks for another if the current one is not. With
// needTarget 0 the answer is 1 and the target is left alone.
void fn_FindCloseTarget(ObjRef actor, std::int32_t* ok, std::int32_t needTarget)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // A carried second weapon ends the move at once, before any target is looked at.
    if (!instance || ObjectOf(Get(instance, mo_SecondWeapon)))
    {
        *ok = 0;
        return;
    }
    if (needTarget == 0)
    {
        *ok = 1;
        return;
    }
    const ObjRef target = Get(instance, mo_Target);
    // The order matters: the reference must resolve before the target is asked or measured.
    const bool close =
        ObjectOf(target) && Answers(actor, target, kCloseQuery) && TargetsDistance(player, ObjectOf(target)) <= kClose;
    if (!close)
    {
        ObjRef found = kNoObject;
        fn_FindActorAround(actor, &found, kTargetsEnemies, frame.self(), kNoObject, SightOf(player), 1.047198f, kClose,
                           64);
        if (found != kNoObject)
        {
            std::int32_t chosen = 0;
            fn_SelectTarget(actor, &chosen, found, 1, 0);
        }
    }
    // Read again because the selection may have replaced the target. If the search found nobody,
    // the old one is still held and fails here when it is too far away.
    OBJ_GameObject* now = ObjectOf(Get(instance, mo_Target));
    *ok = now && TargetsDistance(player, now) <= kClose;
}

// The steps build on each other: drop a target that refuses or is out of reach, drop one that is
// hidden, search again if none is left, then report. A target lost here can therefore be replaced
// in the same call.
void fn_UpdateTargetLock(ObjRef actor, std::int32_t* hasTarget)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *hasTarget = 0;
    if (!instance)
    {
        return;
    }
    // Kept for the comparison at the end, which needs the target as it was before any step changed
    // it.
    const ObjRef before = Get(instance, mo_Target);
    if (ObjectOf(before))
    {
        // The reach depends on the target held: a crow is dropped beyond 2, any other target
        // beyond 6.
        float reach = kTargetsReach;
        fn_GetTargetReach(actor, &reach);
        if (!Answers(actor, before, kStillTarget) || TargetsDistance(player, ObjectOf(before)) > reach)
        {
            fn_ClearTarget(actor);
        }
    }
    OBJ_GameObject* target = ObjectOf(Get(instance, mo_Target));
    if (target && AI_Flow_EveryFifthFrame(player))
    {
        MATH_Vector from{};
        MATH_Vector to{};
        AI_Obj_GetPosition(player, &from);
        AI_Obj_GetPosition(target, &to);
        ObjRef wall = kNoObject;
        // The player is passed first, so the ray runs from the target back to him. Hitting
        // nothing, or the player himself, means the view is free.
        fn_RayBetweenPoints(actor, &wall, from, to);
        OBJ_GameObject* hit = ObjectOf(wall);
        if (hit && hit != player)
        {
            fn_ClearTarget(actor);
            // An obstacle of this material that answers as a valid target becomes the new target.
            // The material belongs to the last ray, so no other ray may be cast between the two.
            if (AI_Col_GetReportMaterialIndex(player, kTargetsLastRayHit) == kSeeThroughMaterial &&
                Answers(actor, wall, kStillTarget))
            {
                std::int32_t chosen = 0;
                fn_SelectTarget(actor, &chosen, wall, 1, 0);
            }
        }
    }
    if (!ObjectOf(Get(instance, mo_Target)))
    {
        std::int32_t found = 0;
        fn_UpdateTarget(actor, &found);
    }
    // Compares references, so losing a target without a replacement also sets the flag. Finding
    // the same target again does not.
    if (Get(instance, mo_Target) != before)
    {
        Set(instance, mb_InFight, 1);
    }
    fn_HasTarget(actor, hasTarget);
}

} // namespace scripts::Talvan
