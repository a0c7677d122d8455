// The Silhouette's answers to the combat manager: its information by flag, its availability, its weapons,
// the set-up values a spawner gives it (flags, allied type, location), its attack turn and the two attack
// questions, the small getters and clears, and its slow-motion step list.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/silhouette/silhouette_comm.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kCombatanswersLinkOffGrid = 0x1;
constexpr std::int32_t kFlagEngage = 0x1;
constexpr std::int32_t kFlagAttackSelection = 0x10;
constexpr std::int32_t kFlagMainActorOnly = 0x80;
constexpr std::int32_t kStepsMost = 6;
constexpr std::int32_t kStepsArmed = -2;
// The states in which the actor is not available: set-up, the fall, the scripted holds, the kill, death.

bool Available(ObjRef me, std::int32_t testLeap)
{
    std::int32_t yes = 0;
    // A non-zero testLeap also refuses an actor whose current action keeps it busy; zero leaves
    // that test out.
    fnb_IsAvailable(me, &yes, testLeap);
    return yes != 0;
}

// Reaching the floor is enough: with a floor of 20, an HP of 20 counts and 21 does not. The floor
// need not be zero, so this is not a test for death.
bool AtFloor(const AI_Instance* self)
{
    return Get(self, mi_HP) <= Get(self, mi_HPFloor);
}

LST_Pair* NetworkOf(ObjRef location)
{
    return AI_Net_GetFirstNode(ObjectOf(location));
}
} // namespace

// Answers one question per call, even when several flags are set. The identity flags shared with
// other enemies are tried first, then the chain below from top to bottom: if Info_Identity claims
// nothing, 0x600 is answered as 0x400 (available), not as 0x200 (its opposite). A flag that no
// branch knows, or an actor without an instance, gives 0.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // The first flag set decides, in this order.
    if (const auto identity =
            common::Info_Identity(flags, {Get(self, mi_Info3120), Get(self, mi_HP), Get(self, mi_HPMax),
                                          Get(self, mi_AlliedType), Get(self, mi_ActorMode)}))
    {
        *out = *identity;
    }
    else if (flags & 0x40)
    {
        *out = (Get(self, mi_Flags16) & 0x40) != 0 ? 1 : 0;
    }
    else if (flags & 0x400)
    {
        *out = Available(actor, 0) ? 1 : 0;
    }
    else if (flags & 0x800)
    {
        *out = 1;
    }
    else if (flags & (0x1000000 | 0x800000))
    {
        *out = Available(actor, 1) ? 1 : 0;
    }
    else if (flags & 0x8000)
    {
        *out = AtFloor(self) ? 1 : 0;
    }
    else if (flags & 0x10000)
    {
        *out = AtFloor(self) && Get(self, mi_Dying) == 0 ? 1 : 0;
    }
    else if (flags & 0x200)
    {
        *out = Available(actor, 0) ? 0 : 1;
    }
    else if (flags & 0x1000)
    {
        *out = Available(actor, 1) ? 1 : 0;
    }
}

// Only slots 0 and 1 are answered. fn_Reference_RemoveFromActor also walks a slot 2 of the same
// array, but asking for it here gives no object.
void fno_GetWeapon(ObjRef actor, ObjRef* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    *out = slot == 0 || slot == 1 ? GetAt(frame.instance(), mao_Attachment, slot) : kNoObject;
}

// Stores the flags whole, then starts a fight only if three bits agree. 0x91 (0x80, 0x10 and 0x1)
// engages the main actor; 0x90 is stored and nothing more happens; 0x11 reports an unknown
// selection and then a missing target; 0x01 reports only the missing target.
void fn_Setup_Actor_Flags(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_ActorFlags, flags);
    ObjRef toAttack = kNoObject;
    if (flags & kFlagAttackSelection)
    {
        if (flags & kFlagMainActorOnly)
        {
            toAttack = kMainActor;
        }
        else
        {
            Diag_Hook("Setup_Actor_Flag: Fight Mode: Attack Selection: unknown");
        }
    }
    if ((flags & kFlagEngage) == 0)
    {
        return;
    }
    if (toAttack == kNoObject)
    {
        Diag_Hook("Setup_Actor_Flag: NO Target specified to attack");
    }
    else if (flags & kFlagAttackSelection)
    {
        // Passes the location as it is stored at this moment, so one given through
        // fn_Setup_Actor_Location after the flags comes too late for this call.
        fn_AnimSync_Setup(actor, Get(self, mo_Location), 1);
        fn_Target_Engage(actor, toAttack);
    }
}

void fn_Setup_Actor_AlliedType(ObjRef actor, std::int32_t type)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlliedType, type);
}

void fn_Setup_Actor_Location(ObjRef actor, ObjRef location)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || location == kNoObject)
    {
        return;
    }
    // Has to be stored before the two calls below: fnb_Location_IsLeapNetwork takes no location
    // and reads this variable, and fn_Location_StartNetwork reads it again for the link value.
    Set(self, mo_Location, location);
    std::int32_t network = 0;
    fnb_Location_IsLeapNetwork(actor, &network);
    Set(self, mb_NoLocationPath, network != 0 ? 0 : 1);
    if (network != 0)
    {
        fn_Location_StartNetwork(actor, location);
    }
}

// Judges the stored location by the object behind its first network node: that object must run the
// leap node model. A location without a network gives 0.
void fnb_Location_IsLeapNetwork(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const LST_Pair* network = NetworkOf(Get(frame.instance(), mo_Location));
    *out = network && RunsModel(RefOf(AI_Net_DerefNode(network)), kLeapNodeModel) ? 1 : 0;
}

void fn_Location_StartNetwork(ObjRef actor, ObjRef location)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || location == kNoObject)
    {
        return;
    }
    // Cleared first because the bits are written again only when a next node is found. Otherwise
    // the old location's bit 0 would stay set and go on suspending the grid keeping and making the
    // actor unavailable.
    Set(self, mi_LinkFlags, 0);
    LST_Pair* network = NetworkOf(location);
    // Stored before the null test, so that a location without a network also replaces the node of
    // the previous one.
    Set(self, mo_NetNode, ADDR32_FromPtr(network));
    if (!network)
    {
        return;
    }
    const ObjRef holder = RefOf(AI_Net_DerefNode(network));
    Set(self, mo_Network, holder);
    OBJ_GameObject* next = AI_Net_GetNextNode(frame.object(), network, ObjectOf(location), 6, 0);
    if (next)
    {
        std::int32_t value = 0;
        // The link starts at the stored mo_Location, while the next node was looked up from the
        // parameter. Both must be the same object, which fn_Setup_Actor_Location ensures by
        // storing it before the call.
        NetManager::fni_Network_GetLinkValue(holder, &value, Get(self, mo_Location), RefOf(next));
        Set(self, mi_LinkFlags, value);
    }
}

// Only switching on writes the flag here; switching off goes through fn_Fight_AttackDone instead.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    if (value != 0)
    {
        Set(frame.instance(), mb_AttackFlag, value);
        return;
    }
    fn_Fight_AttackDone(actor, 0);
}

// Measures against the target data kept in the instance, which is why the object parameter has no
// name: passing another object does not change the answer. The target must be near on the flat, in
// front of the actor and not too far above or below. The special behaviour, or an mi_Init596 other
// than 1, gives 0 at once.
void fnb_IsTargetInRange(ObjRef actor, std::int32_t* out, ObjRef, std::int32_t full, std::int32_t margin)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || RunsBehaviour(self, mfn_Bhv_Special) || Get(self, mi_Init596) != 1)
    {
        return;
    }
    const float n = static_cast<float>(Get(self, mi_NearDistance));
    // Ranges stay squared to match the squared distance below. A near distance of 3 gives 9 when
    // full and (3 - 1) squared, 4, otherwise.
    float range = full != 0 ? n * n : (n - 1.0f) * (n - 1.0f);
    if (margin != 0)
    {
        // The margin is in squared units as well: 2 added to a range of 4 gives 6, a reach of
        // about 2.45 and not 4.
        range += Get(self, mf_AttackRangeMargin);
    }
    MATH_Vector speed{};
    fnv_GetTargetSmoothedSpeed(actor, &speed);
    const MATH_Vector v = COL_Add(COL_Sub(speed, Get(self, mv_Target_Position)), Get(self, mv_Nav_Position));
    const bool inRange = v.x * v.x + v.y * v.y < range;
    // The direction runs from the target to the actor, so a negative product means that the sight
    // points towards the target.
    const bool facing = COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Target_DirToMeXY)) < 0.0f;
    if (!inRange || !facing)
    {
        return;
    }
    // The permitted height difference comes from the ground slope helper; a difference equal to it
    // still passes.
    float height = 0.0f;
    common::fnf_GroundSlope_Select(actor, &height, 1.0f, 1.5f);
    *out = std::fabs(Get(self, mv_Target_SmoothedOffsetToMe).z) > height ? 0 : 1;
}

// Asks for the range up to twice. Once the attack flag is set, a failed first try is repeated with
// the short range plus the margin. With a near distance of 3, a margin of 2 and the short range in
// use, a squared distance of 5 fails against 4 but passes against 6, so a small step back does not
// end the attack.
void fni_ActorInfo_CanAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    fnb_IsTargetInRange(actor, out, target, Get(self, mb_AttackRangeFull), 0);
    if (*out == 0 && Get(self, mb_AttackFlag) != 0)
    {
        fnb_IsTargetInRange(actor, out, target, 0, 1);
    }
}

// Stricter than fni_ActorInfo_CanAttack: the start delay must be exactly zero, a main actor target
// is questioned first, and there is no second try with the margin. The two can therefore differ
// for the same target while the attack flag is set.
void fni_ActorInfo_CanPerformAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject || Get(self, mf_AttackStartDelay) != 0.0f)
    {
        return;
    }
    // Compares the resolved objects, so another reference to the main actor's object matches too.
    // Any other target skips the two questions.
    if (ObjectOf(target) == ObjectOf(kMainActor))
    {
        std::int32_t busy = 0;
        fnb_ActorComm_Ask(actor, &busy, kMainActor, 0x20000000, 8, 0);
        std::int32_t allowed = 0;
        fnb_ActorComm_Ask(actor, &allowed, kMainActor, 0x01000000, 0xE, 0);
        // The first question must be answered with no and the second with yes; an answer left at 0
        // counts as no, so it blocks through the second.
        if (busy != 0 || allowed == 0)
        {
            return;
        }
    }
    if (!RunsBehaviour(self, mfn_Bhv_Special))
    {
        fnb_IsTargetInRange(actor, out, target, Get(self, mb_AttackRangeFull), 0);
    }
}

void fnv_GetTargetSmoothedSpeed(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_Target_SmoothedSpeed);
}

void fnv_GetNavSmoothedSpeed(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_Nav_SmoothedSpeed);
}

void fn_AlertA_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlertA_State, 0);
}

void fn_LookAt_ClearWeight(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), maf_LookAt_Weight, 0.0f);
}

// Makes the actor forget an object wherever it is referenced. Attachments and the target go first,
// through their own functions, and the rest is then swept by the variable table. The sweep writes
// plain words, so running it first could blank a reference before fn_Weapon_Set or fn_SetTarget
// had been called for it.
void fn_Reference_RemoveFromActor(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* gone = ObjectOf(object);
    if (!self || !gone)
    {
        return;
    }
    bool cleared = false;
    for (std::int32_t slot = 0; slot < 3; ++slot)
    {
        // The object is known to be non-null here, so a slot that resolves to nothing can never
        // match.
        if (ObjectOf(GetAt(self, mao_Attachment, slot)) == gone)
        {
            fn_Weapon_Set(actor, slot, kNoObject, kNoObject, 0);
            SetAt(self, mao_Attachment, slot, kNoObject);
            cleared = true;
        }
    }
    if (ObjectOf(Get(self, mo_Target)) == gone)
    {
        fn_SetTarget(actor, kNoObject);
        cleared = true;
    }
    for (const VarRow& v : kVars)
    {
        if (v.type != type::Object || v.alias)
        {
            continue;
        }
        // An array row keeps one 4-byte word per dimension ahead of its elements. With an offset
        // of 100 and one dimension the elements start at 104, and element 2 is at 112.
        const std::uint32_t first = v.offset + 4 * Dimensions(v);
        for (std::uint32_t i = 0; i < v.count; ++i)
        {
            const Var<ObjRef> word{first + 4 * i};
            if (ObjectOf(Get(self, word)) == gone)
            {
                Set(self, word, kNoObject);
                cleared = true;
            }
        }
    }
    // Reached with nothing cleared when no variable referred to the object; this is only reported.
    if (!cleared)
    {
        Diag_Hook("Object Model Type is NOT supported");
    }
}

} // namespace scripts::Silhouette
