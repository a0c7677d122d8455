// The jump toward an automatic target found along a direction, the special move against a target the stick
// picks, and the deflection of a move request pushing into a wall: a stop, a slide along it or a walk.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Angles in radians: a quarter turn is 90 degrees, an eighth 45 and a twelfth 30. The wall code
// compares them with the angle between the move and the direction into the wall.
constexpr float kTargetjumpQuarter = 1.570796f;
constexpr float kEighth = 0.785398f;
constexpr float kTwelfth = 0.523599f;
constexpr float kScanAngle = 0.52359f;
constexpr std::int32_t kWallTimer = 20;
constexpr std::int32_t kSlipperyMaterial = 46;
constexpr std::int32_t kTakeOffAction = 39;
constexpr std::int32_t kSpecialMove = 11;
constexpr std::int32_t kStop = 0;
constexpr std::int32_t kTargetjumpWalk = 1;

// True for a press made within the last 0.2 s, so a press slightly ahead of the check still
// counts.
bool TargetjumpPressed(ObjRef actor, AI_Instance* instance, std::int32_t button)
{
    std::int32_t out = 0;
    fn_WasButtonPressedWithin(actor, &out, Get(instance, mi_PadIndex), button, 0.2f);
    return out != 0;
}
} // namespace

// Prepares the turn that bhv_JumpTakeOff plays and starts the leave action. The out value becomes
// 1 only when a target point exists. Without one the function returns early, with mv_TurnTarget
// left at the given direction and mi_TargetJumpValue at 0.
void fn_JumpToAutoTarget(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    Set(instance, mb_JumpOnTakeOff, 0);
    Set(instance, mi_TargetJumpValue, 0);
    MATH_Vector found{};
    // The second scan, with its larger distances and other flag word, runs only when this one
    // returns the zero vector.
    fn_vScanForNearbyAutoOrientObject(actor, &found, direction, 1.3f, 7.0f, kScanAngle, 0x1800200);
    if (IsZero(found))
    {
        fn_vScanForNearbyAutoOrientObject(actor, &found, direction, 2.0f, 8.0f, kScanAngle, 0x1800000);
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    if (IsZero(found))
    {
        // This search has no out parameter. Its result is read back from mv_AutoTargetPoint below,
        // where the null point means that nothing was found.
        fn_FindJumpTargetAlong(actor, direction);
    }
    else
    {
        // The scan result is used as a direction: from (2, 3, 0) with found (1, 0, 0) the point is
        // (8, 3, 0).
        Set(instance, mv_AutoTargetPoint, COL_Add(position, COL_Mul(found, 6.0f)));
    }
    Set(instance, mv_TurnTarget, direction);
    MATH_Vector point = Get(instance, mv_AutoTargetPoint);
    if (IsNullPoint(point))
    {
        return;
    }
    // Only the local copy loses its height, so the turn and the distance are horizontal.
    // mv_AutoTargetPoint keeps its own height for the jump itself.
    point.z = position.z;
    Set(instance, mv_TurnTarget, FlatUnit(COL_Sub(point, PositionOf(player))));
    Set(instance, mi_TargetJumpValue, Get(instance, mi_TargetJumpSource));
    const float d = COL_Length(COL_Sub(point, position));
    fn_LeaveGroundNoAttack(actor, kTakeOffAction, 1, 1, kNoAction, 0, 0, 2, 1);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    // Start sight, target direction, start time and duration belong together: bhv_JumpTakeOff
    // interpolates between the two directions over these 0.13 s. The direction is worked out again
    // from the position the player has after the leave call.
    Set(instance, mv_TurnStart, sight);
    Set(instance, mv_TurnTarget, FlatUnit(COL_Sub(point, PositionOf(player))));
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_TurnStartTime, now);
    SetAt(instance, maf_JumpParams, 0, 0.13f);
    // The flag was cleared on entry, so a value here was set by one of the calls in between.
    if (Get(instance, mb_JumpOnTakeOff))
    {
        fn_SheatheMainWeapon(actor, 506);
    }
    else
    {
        fn_SheatheMainWeaponBySide(actor, 0);
    }
    const float nearest = Get(instance, mf_TargetJumpNear);
    const float farthest = Get(instance, mf_TargetJumpFar);
    // A range of no length (data that sets both ends alike) gives the full weight.
    const float range = farthest - nearest;
    // The upper bound is never below the lower one, because std::clamp is undefined when they are
    // reversed.
    const float clamped = std::clamp(d, nearest, std::max(nearest, farthest));
    // The factor 1.2 brings the weight to 1 at five sixths of the range. With near 2 and far 6, a
    // distance of 4 gives 2 / 4 * 1.2 = 0.6, and from about 5.33 on the weight stays at 1.
    const float weight = range > 0.0f ? std::min((clamped - nearest) / range * 1.2f, 1.0f) : 1.0f;
    AI_Ani_SetLayerOptions(player, 1, 1, 0);
    AI_Ani_SetLayerWeight(player, 1, weight);
    *out = 1;
}

// Acts only in substates 1124 and 1126 after a recent press of button 2 or 3. Past that gate the
// move is requested and out becomes 1, even when the search finds nobody.
void fn_TrySpecialMoveOnTarget(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const std::int32_t step = Get(instance, mi_SubState);
    if ((step != 1124 && step != 1126) ||
        !(TargetjumpPressed(actor, instance, 2) || TargetjumpPressed(actor, instance, 3)))
    {
        return;
    }
    std::int32_t found = 0;
    const ObjRef preset = Get(instance, mo_PresetTarget);
    // A preset target takes precedence over the stick. The force argument of 1 lets it replace a
    // target already held.
    if (preset != kNoObject)
    {
        fn_SelectTarget(actor, &found, preset, 1, 0);
    }
    else
    {
        std::int32_t entered = 0;
        fn_IsStickQuadrantEnteredWithin(actor, &entered, 0.3f, 5);
        // A stick quadrant entered within 0.3 s wins, then the current stick angle if the push is
        // above 0.25. Otherwise the angle is 0 and the search goes straight ahead.
        const float angle = entered                                   ? Get(instance, mf_StickQuadrantAngle)
                            : Get(instance, mf_StickStrength) > 0.25f ? Get(instance, mf_StickAngle)
                                                                      : 0.0f;
        MATH_Vector sight{};
        AI_Obj_GetSight(player, &sight);
        const float c = std::cos(-angle);
        const float s = std::sin(-angle);
        // Turns the sight by minus the angle about the vertical axis. With sight (1, 0, 0) and an
        // angle of 90 degrees the search direction is (0, -1, 0).
        const MATH_Vector search{sight.x * c - sight.y * s, sight.x * s + sight.y * c, sight.z};
        float reach = 0.0f;
        fn_GetTargetReach(actor, &reach);
        ObjRef actorFound = kNoObject;
        // No actor is excluded, so the current target may be picked again. The reach was read from
        // that target and is 2 for a crow, otherwise 6.
        fn_FindActorAround(actor, &actorFound, 1, frame.self(), kNoObject, search, 1.047198f, reach, 14);
        if (actorFound != kNoObject)
        {
            fn_SelectTarget(actor, &found, actorFound, 1, 0);
        }
    }
    AI_Message started{};
    // mo_Target is read after the selection, so the move goes to the new target, or to the one
    // already held if nothing was found.
    fn_PerformFightMove(actor, &started, Get(instance, mo_Target), kSpecialMove, 0.0f, 0);
    *out = 1;
}

// Hands back a direction in vec1, a strength in f1 and a verdict in i1: -1 for no change of gait,
// 0 for a stop, 1 for a walk. The defaults are written first, so every early return passes the
// request through unchanged.
void fn_DeflectMoveOnWall(ObjRef actor, AI_Message* out, std::int32_t allowed, float strength, MATH_Vector* direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    AI_Msg_Reset(out);
    out->vec1 = *direction;
    out->f1 = strength;
    out->i1 = -1;
    AI_Message stick{};
    fn_GetStickMoveRequest(actor, &stick);
    const MATH_Vector move = stick.vec2;
    std::int32_t report = -1;
    fn_iGetWallReportAgainst(actor, &report, move, 0.0f);
    if (report < 0)
    {
        fn_ArmClimbOntoTimer(actor, 0);
        return;
    }
    fn_ArmClimbOntoTimer(actor, 1);
    // Tested after the timer call, so even a weak push against a wall counts for the timer.
    if (IsZero(move) || strength < 0.25f)
    {
        return;
    }
    MATH_Vector normal{};
    AI_Col_GetReportNormal(player, report, &normal);
    normal.z = 0.0f;
    const float flat = COL_Length(normal);
    // A normal that points straight up or down has no horizontal part, and dividing by its length
    // would fail.
    if (flat == 0.0f)
    {
        return;
    }
    normal = COL_Mul(normal, 1.0f / flat);
    const MATH_Vector away = COL_Mul(normal, -1.0f);
    // The second vector points into the wall, so 0 is a head-on push and 90 degrees is a move
    // parallel to it. The sign tells the side.
    const float a = AI_Vec_SignedAngle(&move, &away, &MATH_ZAxis);
    // Along the wall: the normal a quarter turn toward the side the move leans to.
    const float turn = a > 0.0f ? -kTargetjumpQuarter : a < 0.0f ? kTargetjumpQuarter : 0.0f;
    // For an exact head-on push the turn is 0 and this is the normal itself. That value only
    // reaches the probe, since an angle of 0 never gets to the slide branches.
    const MATH_Vector along{normal.x * std::cos(turn) - normal.y * std::sin(turn),
                            normal.x * std::sin(turn) + normal.y * std::cos(turn), 0.0f};
    std::int32_t wallAlong = -1;
    fn_ProbeWallAlongDir(actor, &wallAlong, COL_Mul(along, 0.6f));
    const float angle = std::fabs(a);
    MATH_Vector v = *direction;
    float s = strength;
    if (AI_Col_GetReportMaterialIndex(player, report) == kSlipperyMaterial && angle < kTargetjumpQuarter)
    {
        out->i1 = kStop;
    }
    else if (angle < kTwelfth || wallAlong >= 0)
    {
        float left = 0.0f;
        fn_GetTimerLeft(actor, &left, kWallTimer);
        if (left < 0.0f)
        {
            out->i1 = kStop;
        }
        else if (left < 0.25f)
        {
            out->i1 = allowed < 2 ? kStop : kTargetjumpWalk;
            if (allowed >= 2)
            {
                s = GetAt(instance, maf_StickLevels, 1);
            }
        }
    }
    else if (angle <= kEighth)
    {
        v = along;
        if (allowed >= 1)
        {
            const float walk = GetAt(instance, maf_StickLevels, 1);
            out->i1 = kTargetjumpWalk;
            // Falls from a third of the way between the two stick levels at 30 degrees to the walk
            // level at 45. With levels 0.5 and 0.8, 30 degrees gives 0.6. If allowed is 0, only
            // the direction changes.
            s = (kEighth - angle) / kEighth * (GetAt(instance, maf_StickLevels, 2) - walk) + walk;
        }
    }
    else if (angle <= kTargetjumpQuarter)
    {
        // A shallow push slides along the wall at full strength. Beyond 90 degrees the move leads
        // away from the wall and is left alone.
        v = along;
    }
    *direction = v;
    out->vec1 = v;
    out->f1 = s;
}

} // namespace scripts::Talvan
