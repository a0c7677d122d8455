// The pole and rope catch: a hanging rope within the hands' reach is taken from a fall or a wall run; a
// pole is reached in one orient step that ends in the pole behaviour.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// A catch starts in fn_TryCatchPoleOrRope, which picks a query slot, takes the nearest pole or
// rope element in it and turns down objects already held or just let go. Elements with the rope
// flag alone go to CatchRope, which prepares the strand and switches behaviour at once. The others
// go to CatchPole, which works out a place on the support and starts an orient step leading to the
// pole behaviour. Both refuse before they change the player's state, and the caller learns the
// result through out.
constexpr std::uint32_t kPoleKey = 0xBB000024;
constexpr std::uint32_t kRopeKey = 0x1E00000F;
constexpr std::int32_t kPolecatchOwnSlot = 0;
constexpr std::int32_t kPolecatchLineHit = 1;
// The rope and pole flags joined: the search accepts either kind, and the flags of the hit then
// decide which catch runs.
constexpr std::int32_t kPoleOrRope = 0x1000020;
constexpr std::int32_t kRopeFlag = 0x1000000;
constexpr std::int32_t kPoleFlag = 0x20;
constexpr std::int32_t kPoleElements = 0x30;
constexpr std::int32_t kReleaseTimer = 0;
constexpr std::int32_t kPolecatchGroundReport = 0x40;
constexpr std::int32_t kPolecatchWallReport = 0x80;
constexpr std::int32_t kPolecatchFallMode = 4;
constexpr std::int32_t kHoldMode = 9;
constexpr std::int32_t kPolecatchWallRunState = 1056;
constexpr std::int32_t kFallState = 1042;
constexpr std::int32_t kRopeState = 1096;
constexpr std::int32_t kFlipAction = 232;
constexpr std::int32_t kWalkUpAction = 242;
constexpr float kHandHeight = 1.419f;
// 45 and 135 degrees: between them an approach counts as from the side, outside them as from the
// front or back.
constexpr float kPolecatchQuarter = 0.785398f;
constexpr float kPolecatchThreeQuarters = 2.356194f;

// Any key other than kPoleKey gives the rope behaviour, so a third behaviour needs a change here
// as well as in the cache.
AI_Function* PolecatchBehaviour(std::uint32_t key)
{
    static KeyCache<2> cache({{type::Function, kPoleKey}, {type::Function, kRopeKey}});
    cache.Refresh();
    return cache.Function(key == kPoleKey ? 0 : 1);
}

// A wall or a ground contact on a surface of the kind (the report mask asks for all of its bits, so one
// query each).
bool TouchesSurface(OBJ_GameObject* player, std::int32_t kind)
{
    return AI_Col_FindReportByMaterial(player, kPolecatchWallReport, kind) != -1 ||
           AI_Col_FindReportByMaterial(player, kPolecatchGroundReport, kind) != -1;
}

// The slot to read: the player's own sphere on a pole or rope surface, else the caller's; -1 for none.
std::int32_t PolecatchSlotToRead(OBJ_GameObject* player, std::int32_t given)
{
    // A touch on kind 2 settles it at once; only without one are the material flags of report
    // 0x2000 used.
    std::int32_t kind = 2;
    if (!TouchesSurface(player, 2))
    {
        kind = AI_Col_GetReportMaterialFlags(player, 0x2000);
    }
    // Tested as a bit, so flags holding both 2 and 4 end here with the small sphere of 1.2; only a
    // value of exactly 4 gets the wider one of 3.0.
    if (kind & 2)
    {
        AI_Col_QuerySphereLocal(player, kPolecatchOwnSlot, {0.0f, 0.0f, 0.8f}, 1.2f);
        return kPolecatchOwnSlot;
    }
    if (kind == 4)
    {
        AI_Col_QuerySphereLocal(player, kPolecatchOwnSlot, {0.0f, 0.0f, 0.8f}, 3.0f);
        return kPolecatchOwnSlot;
    }
    // No fitting surface: the caller's earlier query serves, provided its number is a real slot.
    return IsQuerySlot(given) ? given : -1;
}

// A rope held at the hands: its action by the approach, the hands lowered on a front or back catch.
bool CatchRope(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, OBJ_GameObject* segment,
               OBJ_GameObject* owner)
{
    const MATH_Vector position = PositionOf(player);
    const MATH_Vector ownerPosition = PositionOf(owner);
    const float hands = position.z + kHandHeight;
    const float top = ownerPosition.z;
    const float length = AI_Mdf_GetStrandLength(segment);
    // The hands must be at least 1 unit from either end of the strand. With its top at height 10
    // and a length of 6, hands between 5 and 9 can catch; a strand shorter than 2 can never be
    // caught.
    if (hands > top - 1.0f || hands < top - (length - 1.0f))
    {
        return false;
    }
    MATH_Vector sight = SightOf(player);
    MATH_Vector snapped{};
    fn_vSnapDirToAxes(actor, &snapped, RefOf(owner), &sight);
    const MATH_Vector ownerSight = SightOf(owner);
    MATH_Vector z = MATH_ZAxis;
    // The signed angle from the snapped sight to the owner's sight tells the side of the approach,
    // and with it the action.
    const float angle = AI_Vec_SignedAngle(&snapped, &ownerSight, &z);
    std::int32_t action = 0;
    float offset = 0.0f;
    const std::int32_t state = Get(instance, mi_SubState);
    if (state == kPolecatchWallRunState)
    {
        action = angle > 0.0f ? 891 : 892;
    }
    else if (state == kFallState)
    {
        if (angle >= -kPolecatchThreeQuarters && angle <= -kPolecatchQuarter)
        {
            action = 892;
        }
        else if (angle >= kPolecatchQuarter && angle <= kPolecatchThreeQuarters)
        {
            action = 891;
        }
        else
        {
            action = Get(instance, mi_CurrentAction) == kFlipAction ? 893 : 894;
            // The reach test has left at least 1 unit of strand below the hands, so the limit
            // decides and he is lowered by 0.5.
            offset = -std::min(length - (top - hands), 0.5f);
        }
    }
    else
    {
        // Other states cannot catch a rope. Nothing has been stored yet, so the refusal leaves the
        // player as he was.
        return false;
    }
    Set(instance, mv_StrandCatchFrom, position);
    Set(instance, mo_ContactObject, RefOf(owner));
    Set(instance, mo_StrandSegment, RefOf(segment));
    Set(instance, mf_StrandCatchProgress, 0.0f);
    Set(instance, mf_StrandClimbSpeed, 0.0f);
    // The place for his feet, not his hands: 0.3 in front of the owner and at his own height. The
    // hand height is added when the strand is projected below.
    MATH_Vector hand = COL_Add(ownerPosition, COL_Mul(ownerSight, 0.3f));
    hand.z = position.z + offset;
    Set(instance, mv_StrandCatchTo, hand);
    Set(instance, mv_StrandAxis, snapped);
    MATH_Vector ownerX{};
    AI_Obj_GetWorldAxisX(owner, &ownerX);
    AI_Mdf_FatherStrandProject(segment, COL_Add(hand, {0.0f, 0.0f, kHandHeight}), COL_Mul(ownerX, -1.0f));
    AI_Dyn_SetFlags(player, 0, 0x40000000);
    fn_SetAction(actor, action);
    fn_SetState(actor, kHoldMode);
    fn_SetPlayerState(actor, kRopeState);
    fn_SwitchBehaviour(actor, PolecatchBehaviour(kRopeKey));
    return true;
}

// A pole: walked up to on foot when facing it, caught at once in the air.
bool CatchPole(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, std::int32_t slot, std::int32_t hit,
               OBJ_GameObject* object, std::int32_t flags, const MATH_Vector& direction)
{
    const MATH_Vector position = PositionOf(player);
    // Makes point 0 the bottom and point 1 the top; all distances below are counted from the
    // bottom.
    AI_Col_OrientQueryHit(slot, hit, MATH_ZAxis);
    MATH_Vector bottom{};
    MATH_Vector top{};
    MATH_Vector closest{};
    AI_Col_GetQueryHitPoint(slot, hit, 0, &bottom);
    AI_Col_GetQueryHitPoint(slot, hit, 1, &top);
    AI_Col_GetQueryHitClosestTo(slot, hit, position, &closest);
    const float length = COL_Length(COL_Sub(top, bottom));
    Set(instance, mf_HangObjectLength, length);
    float along = COL_Length(COL_Sub(bottom, closest));
    MATH_Vector toward = COL_Sub(closest, position);
    toward.z = 0.0f;
    // A player standing right on the axis has no flat direction to it, so the caller's direction
    // is used.
    toward = COL_LengthSq(toward) > 0.0f ? Unit(toward) : direction;
    const bool nearTop =
        along > length - 2.0f && AI_Col_FindConnectedQueryHit(slot, hit, kPolecatchLineHit, kPoleElements, 0) == -1;
    const bool nearBottom =
        along <= 0.5f && AI_Col_FindConnectedQueryHit(slot, hit, kPolecatchLineHit, kPoleElements, 1) == -1;
    const bool pole = (flags & kPoleFlag) != 0;
    float time = 0.1f;
    std::int32_t action = 0;
    if (Get(instance, mi_State) != kPolecatchFallMode)
    {
        // On foot the pole has to lie within 45 degrees of the given direction; 0.707107 is the
        // cosine of that angle. Only mf_HangObjectLength has been written before this refusal.
        if (COL_Dot(toward, direction) < 0.707107f)
        {
            return false;
        }
        action = kWalkUpAction;
        along = nearTop ? length - 0.5f : along + 0.5f;
        // The step to the pole lasts as long as the first item of the walk-up action, so movement
        // and animation finish together.
        time = AI_Act_GetItemDuration(player, kWalkUpAction, 0);
    }
    else
    {
        if (nearBottom)
        {
            along = 0.0f;
        }
        else if (nearTop)
        {
            along = length - 2.0f;
            time = 0.2f;
        }
        // PoleClimb knows action 264 and lets it play out before it sets the idle.
        action = pole ? 264 : 279;
        CatchPulse();
    }
    // From here on, fn_TryCatchPoleOrRope passes over this object, so the same support is not
    // caught twice.
    Set(instance, mo_ContactObject, RefOf(object));
    Set(instance, mb_ColumnHoldFlag, 0);
    fn_SetState(actor, kHoldMode);
    fn_SetPlayerState(actor, pole ? 1091 : 1092);
    AI_Obj_AttachToFather(player, object);
    MATH_Vector reach = Unit(COL_Sub(closest, position));
    MATH_Vector sight{};
    fn_vSnapDirToAxes(actor, &sight, RefOf(object), &reach);
    Set(instance, mv_StrandAxis, sight);
    // The chosen height along the support turned back into a point: bottom plus that distance
    // along the unit axis.
    MATH_Vector target = COL_Add(bottom, COL_Mul(Unit(COL_Sub(top, bottom)), along));
    Set(instance, mi_StrandMode, 0);
    if (pole)
    {
        SetupZde(actor, 3);
        fn_SetGrabPoint(actor, closest);
        // Stands him off by the radius plus 0.5, the distance PolePlace keeps: a radius of 0.3
        // gives 0.8. With another value here he would jump when the pole behaviour takes over.
        target = COL_Sub(target, COL_Mul(sight, AI_Col_GetQueryHitValue(slot, hit) + 0.5f));
        AI_Col_ChangeZoneMaskB(player, 6, 0x280);
    }
    AI_Col_ChangeZoneMaskB(player, 0, 0x200);
    SNDG_SetObjectSoundFlags(player, static_cast<std::uint32_t>(AI_Col_GetQueryHitExtra(slot, hit)));
    fn_ResetUpperLayerAction(actor);
    fn_SetClimbSubtype(actor, flags);
    fn_SnapSword(actor, 3, 0);
    fn_PlayFigureIdle(actor, 2, 0, 2.0f);
    fn_PlayFigureAction(actor, 0, 0.5f);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    // Moves and turns him to the target over the chosen time while the action plays, and names the
    // pole behaviour as the one to follow, for poles and radius-less elements alike.
    fn_TransitionToBhv_OrientToObject(actor, 0, target, sight, MATH_ZAxis, time, action, 0,
                                      PolecatchBehaviour(kPoleKey), kNoAction);
    fn_StartOrientStep(actor, 1, 0);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    AI_Dyn_SetFlags(player, 0, 0x40000000);
    return true;
}
} // namespace

// Sets out to 1 when a catch has begun and to 0 otherwise. The 0 is written before the first test,
// so each early return reports no catch.
void fn_TryCatchPoleOrRope(ObjRef actor, std::int32_t* out, std::int32_t slot, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    const std::int32_t read = PolecatchSlotToRead(player, slot);
    if (read == -1 || AI_Col_GetQueryHitCount(read) <= 0)
    {
        return;
    }
    const std::int32_t hit = AI_Col_FindNearestQueryHit(read, PositionOf(player), kPolecatchLineHit, kPoleOrRope);
    if (hit == -1)
    {
        return;
    }
    OBJ_GameObject* object = AI_Col_GetQueryHitObject(read, hit);
    // Already in contact with this object, so there is nothing new to catch.
    if (Get(instance, mo_ContactObject) == RefOf(object))
    {
        return;
    }
    float released = 0.0f;
    fn_GetTimerLeft(actor, &released, kReleaseTimer);
    // Keeps him from grabbing the object he has just left while the release timer still reads 0 or
    // more; another object may be caught at once.
    if (released >= 0.0f && Get(instance, mo_PrevFather) == RefOf(object))
    {
        return;
    }
    const std::int32_t flags = AI_Col_GetQueryHitInfo(read, hit);
    // For a strand the hit object is a segment, so the checks and the contact have to go by its
    // owner.
    if (flags & kRopeFlag)
    {
        OBJ_GameObject* owner = AI_Mdf_GetStrandOwner(object);
        if (!AI_Mdf_IsStrandGrabbable(object) || Get(instance, mo_ContactObject) == RefOf(owner))
        {
            return;
        }
        // Only the rope flag alone makes a free rope. With further bits, as in 0x1000020, the
        // element is held like a pole, with the owner as its object.
        if (flags == kRopeFlag)
        {
            *out = CatchRope(actor, player, instance, object, owner) ? 1 : 0;
            return;
        }
        object = owner;
    }
    *out = CatchPole(actor, player, instance, read, hit, object, flags, direction) ? 1 : 0;
}

} // namespace scripts::Talvan
