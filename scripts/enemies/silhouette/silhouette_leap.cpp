// The Silhouette does not walk: it leaps to its location, or from there along its network of leap nodes,
// toward its target or away from it when it is near, drives its own speed through the air passing through
// geometry, hurts the first actor its body touches, lands and turns back to the target.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{
namespace
{
// An ordinary leap runs through 15, 17, 16, 12, 14 and 10. One started by an interaction enters at
// 131, goes on through 130 and 132, and joins the same flight at 12.
constexpr std::int32_t kStatePlan = 15;
constexpr std::int32_t kStatePlanFromInteraction = 130;
constexpr std::int32_t kStateTurn = 17;
constexpr std::int32_t kStateTakeOff = 16;
constexpr std::int32_t kStateFlight = 12;
constexpr std::int32_t kStateLanding = 14;
constexpr std::int32_t kStateLanded = 10;
constexpr std::int32_t kStateInteraction = 131;
constexpr std::int32_t kStateInteractionTakeOff = 132;
constexpr std::int32_t kActionTakeOff = 4;
constexpr std::int32_t kActionFlight = 5;
constexpr std::int32_t kActionLanding = 6;
// Up to this distance from its location the actor counts as being there, and Plan looks for the
// next node instead.
constexpr float kAlongNetwork = 6.0f;
constexpr std::int32_t kHitListSize = 5;
// Capacity of the buffer for touched objects; the count is cut to it before the loop.
constexpr std::int32_t kLeapTouchMost = 24;
constexpr std::int32_t kHurtDescription = 0x15EB14;
constexpr std::int32_t kHurtOptions = 0x200000;
constexpr float kLeapBreaksAtOnce = 9999.0f;

bool SharedFlagA(ObjRef me)
{
    std::int32_t set = 0;
    fnb_IsSharedFlagASet(me, &set);
    return set != 0;
}

// Sets destination, direction and remaining distance together, since Plan and Fly compare them
// with one another. From the origin to (3, 4, 0) the direction is (0.6, 0.8, 0) and the remaining
// distance 5.
void AimAt(AI_Instance* self, const MATH_Vector& destination)
{
    const MATH_Vector toGo = COL_Sub(destination, Get(self, mv_Nav_Position));
    Set(self, mv_LeapDestination, destination);
    Set(self, mv_LeapDirection, Unit(toGo));
    Set(self, mf_LeapRemaining, COL_Length(toGo));
}

void Plan(ObjRef me, AI_Instance* self, std::int32_t state)
{
    if (Get(self, mi_Dying) != 0)
    {
        fn_Dialog_RandomPlay(me, 4);
    }
    // For a leap from an interaction this is the start that Fly measures the time limit from, as
    // that way does not pass through kStateTakeOff.
    Set(self, mf_LeapStartTime, AI_Time_GetCurrent());
    const MATH_Vector location = PositionOf(Get(self, mo_Location));
    if (COL_Length(COL_Sub(Get(self, mv_Nav_Position), location)) <= kAlongNetwork)
    {
        ObjRef node = kNoObject;
        // Aims the leap itself when it finds a node, as the other branch does with AimAt; here
        // only the location has to be moved on.
        fno_Leap_NextNode(me, &node);
        if (node != kNoObject)
        {
            Set(self, mo_Location, node);
        }
    }
    else
    {
        AimAt(self, location);
    }
    if (Get(self, mo_Target) != kNoObject)
    {
        Enemies_FightManager::fn_Actor_SetTarget(Keys()[kFightManager], Get(self, mo_Target), Get(self, mo_Now_Me));
    }
    // A leap this short is not flown. With a near distance of 4, anything up to and including 6
    // goes straight to kStateLanded, where the actor turns back to its target.
    if (Get(self, mf_LeapNearDistance) * 1.5f >= Get(self, mf_LeapRemaining))
    {
        Set(self, mi_State, kStateLanded);
        return;
    }
    Set(self, mi_State, state == kStatePlanFromInteraction ? kStateInteractionTakeOff : kStateTurn);
}

void ChooseSpeed(AI_Instance* self)
{
    Set(self, mf_LeapSpeed,
        Get(self, mf_LeapRemaining) <= Get(self, mf_LeapNearDistance) ? Get(self, mf_LeapSpeedNear)
                                                                      : Get(self, mf_LeapSpeedFar));
}

// Runs on each frame of the flight: it either ends the leap or steers again at the destination, so
// a push off course is corrected on the next frame.
void Fly(ObjRef me, AI_Instance* self, OBJ_GameObject* object, float f)
{
    const MATH_Vector toGo = COL_Sub(Get(self, mv_LeapDestination), Get(self, mv_Nav_Position));
    // The product with the planned direction shrinks on approach and turns negative past the
    // destination. Rounding ends the leap slightly early: 0.4 still to go becomes 0 and counts as
    // arrived.
    const bool ahead = AI_RoundToInt(COL_Dot(toGo, Get(self, mv_LeapDirection))) > 0;
    // Ends a leap that never reaches its destination.
    const bool inTime = AI_Time_GetCurrent() - Get(self, mf_LeapStartTime) <= Get(self, mf_LeapMaxTime);
    if (!ahead || !inTime)
    {
        Set(self, mi_State, kStateLanding);
        Set(self, mf_LeapSpeed, 0.0f);
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(object, &speed);
        if (!common::IsZero(speed))
        {
            AI_Dyn_SetObjectSpeedMagnitude(object, 0.0f);
        }
        fn_Body_SetUpdate(me, 0);
        // Takes back the geometry flags and zone mask set on every flight frame below; without
        // this the actor would land still passing through geometry.
        AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
        AI_Col_ChangeZoneMaskA(object, 0x1, 0);
        return;
    }
    // Kept up to date so that ChooseSpeed can change to the near speed during the approach.
    Set(self, mf_LeapRemaining, COL_Length(toGo));
    const std::int32_t action = CurrentAction(object);
    if (ActionEnded(object))
    {
        if (action == kActionTakeOff)
        {
            Play(me, kActionFlight);
        }
        ChooseSpeed(self);
    }
    else if (action != kActionTakeOff || f > 0.5f)
    {
        ChooseSpeed(self);
    }
    // Serves to set the direction; its length is the distance left, so (3, 4, 0) would mean a
    // speed of 5. The next call replaces that with the chosen speed and must come second.
    AI_Dyn_SetSpeed(object, &toGo);
    AI_Dyn_SetObjectSpeedMagnitude(object, Get(self, mf_LeapSpeed));
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    AI_Col_ChangeZoneMaskA(object, 0, 0x1);
    fn_Leap_HitActors(me);
    // The body's update is turned on from the middle of the take-off onward, and not at all while
    // shared flag A is set.
    if (!SharedFlagA(me) && (action != kActionTakeOff || f >= 0.5f))
    {
        fn_Body_SetUpdate(me, 1);
    }
}
} // namespace

// Handles one state per run. The state is read once, so a change made in a case takes effect on
// the next run.
int bhv_Leap()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (BehaviourWaits(me, self, object))
    {
        return StopTrack();
    }
    // Read before any case plays a new action, so it belongs to the action that was running.
    const float f = common::Progress(object);
    const std::int32_t state = Get(self, mi_State);
    std::int32_t zone = 0;
    switch (state)
    {
    case kStatePlan:
    case kStatePlanFromInteraction:
        Plan(me, self, state);
        break;
    case kStateTurn:
    {
        const MATH_Vector direction = COL_Sub(Get(self, mv_LeapDestination), Get(self, mv_Nav_Position));
        // This case sets no state itself: the turn is given this behaviour and kStateTakeOff as
        // what comes after it.
        fn_TurnInPlace_Start(me, FunctionIn(self, mfn_Bhv_Leap), kStateTakeOff, direction, Get(self, mo_Location));
        break;
    }
    case kStateTakeOff:
        Play(me, kActionTakeOff);
        // Restarts the clock, so the time spent turning does not count against the limit in Fly.
        Set(self, mf_LeapStartTime, AI_Time_GetCurrent());
        Set(self, mi_State, kStateFlight);
        break;
    case kStateFlight:
        Fly(me, self, object, f);
        break;
    case kStateLanding:
        Set(self, mi_State, kStateLanded);
        fn_ZoneB32_Set(me, &zone, 0);
        AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
        Play(me, kActionLanding);
        break;
    case kStateLanded:
        // Waits for the landing action or, when Plan skipped the flight, for whatever action was
        // still playing.
        if (ActionEnded(object))
        {
            Set(self, mi_State, 51);
            fn_TurnInPlace_Start(me, FunctionIn(self, mfn_Bhv_Watch), 51,
                                 COL_Sub(Get(self, mv_Target_Offset), Get(self, mv_Nav_Sight)), Get(self, mo_Target));
        }
        break;
    case kStateInteraction:
        // Waits for the action fn_Interact_Leap played. The series is 35, 36, 37 with variant A
        // and 38, 39, 40 without, one action in each of the three interaction states.
        if (ActionEnded(object))
        {
            Set(self, mi_State, kStatePlanFromInteraction);
            Play(me, Get(self, mb_LeapVariantA) != 0 ? 36 : 39);
        }
        break;
    case kStateInteractionTakeOff:
        // Turns the sight toward the location in step with the action's progress; the call with
        // 1.0 at its end completes the turn.
        fn_SetSight(me, Get(self, mo_Location), f, 0);
        if (ActionEnded(object))
        {
            fn_SetSight(me, Get(self, mo_Location), 1.0f, 0);
            Play(me, Get(self, mb_LeapVariantA) != 0 ? 37 : 40);
            fn_ZoneB32_Set(me, &zone, 1);
            AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
            // Actions 37 and 40 are not the take-off action, so Fly chooses a speed and turns on
            // the body's update without waiting for half of the action.
            Set(self, mi_State, kStateFlight);
        }
        break;
    default:
        break;
    }
    return kGoOn;
}

// Chooses the node for the next leap, aims at it and returns it, or returns kNoObject and leaves
// the aim unchanged. It does not move mo_Location; Plan does that with the result.
void fno_Leap_NextNode(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    const LST_Pair* network = ADDR32_ToPtrAs<LST_Pair>(Get(self, mo_NetNode));
    if (!self || !network)
    {
        return;
    }
    const ObjRef holder = Get(self, mo_Network);
    const ObjRef location = Get(self, mo_Location);
    const ObjRef target = Get(self, mo_Target);
    ObjRef node = kNoObject;
    // A target at or within the near distance makes the actor leap away, to the linked node
    // farthest from it. Without a target, or with one farther off, it follows the network.
    if (target != kNoObject && Get(self, mi_NearDistance) >= TargetDistance(self))
    {
        NetManager::fno_GetFarthestLinkedNode(holder, &node, location, Get(self, mv_Target_Position));
    }
    else
    {
        node = RefOf(AI_Net_GetNextNode(ObjectOf(holder), network, ObjectOf(location), 2, 0));
    }
    if (node == kNoObject)
    {
        return;
    }
    AimAt(self, PositionOf(node));
    std::int32_t value = 0;
    // Reads the link between the old location and the new node, which works because mo_Location
    // has not been replaced yet.
    NetManager::fni_Network_GetLinkValue(holder, &value, location, node);
    Set(self, mi_LinkFlags, value);
    *out = node;
}

// Returns true only when the victim was not listed and has now been entered, so a true result
// means it may be hurt.
bool HitList_Take(ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* o = ObjectOf(victim);
    std::int32_t free = -1;
    for (std::int32_t i = 0; i < kHitListSize; ++i)
    {
        const ObjRef listed = GetAt(self, mao_HitList, i);
        if (listed != kNoObject && ObjectOf(listed) == o)
        {
            return false;
        }
        // Remembers the first free slot but keeps looking, because the victim may be listed in a
        // later one.
        if (listed == kNoObject && free == -1)
        {
            free = i;
        }
    }
    // A sixth actor is neither kept nor hurt: hurting it would repeat every frame it is touched.
    if (free == -1)
    {
        Diag_Hook("AI Error: ZDE history is out of bound. Need to use a bigger array");
        return false;
    }
    SetAt(self, mao_HitList, free, victim);
    return true;
}

// Called by Fly on each flight frame; together with the hit list it limits the leap to one hurt
// per listed actor and one new victim per frame.
void fn_Leap_HitActors(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = frame.object();
    if (!frame.instance())
    {
        return;
    }
    std::int32_t timePower = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &timePower);
    if (timePower == 1)
    {
        return;
    }
    std::uint32_t touched[kLeapTouchMost] = {};
    const std::int32_t count =
        std::min(AI_Col_CollectObjectsInZone(object, {touched, kLeapTouchMost}, 2, 2, -1, 0, 0), kLeapTouchMost);
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* o = ADDR32_ToPtrAs<OBJ_GameObject>(touched[i]);
        // Either of the two low flag bits is enough; objects with neither are passed over and do
        // not use up the frame's one candidate.
        if (!o || (AI_Obj_GetMiscFlags(o) & 0x3) == 0)
        {
            continue;
        }
        // Only the first such actor counts this frame.
        if (HitList_Take(actor, RefOf(o)))
        {
            fn_Leap_Hurt(actor, RefOf(o));
        }
        // Reached for an actor already listed too, so as long as it comes first among the touched
        // ones, another behind it is not hurt.
        return;
    }
}

// Builds the hurt message with the leaping actor as both sender and object and sends it through
// the combat manager. The answer is not used, so the leap goes on whatever the victim replies.
void fn_Leap_Hurt(ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message hurt{};
    AI_Msg_Reset(&hurt);
    hurt.sender = frame.self();
    hurt.object = frame.self();
    hurt.id = 1;
    hurt.i1 = kHurtDescription;
    hurt.i2 = kHurtOptions;
    // A victim running the container model gets 9999 instead of the leap's own damage.
    hurt.f1 = RunsModel(victim, kContainerModel) ? kLeapBreaksAtOnce : Get(self, mf_LeapDamage);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    hurt.vec2 = sight;
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorInteraction_Hurt(Keys()[kCombatManager], &answer, victim, hurt);
}

} // namespace scripts::Silhouette
