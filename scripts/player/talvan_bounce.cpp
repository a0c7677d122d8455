// The bounces off walls the player cannot use and off ground that throws it back: it turns away, stops,
// gets a short rumble and plays the bounce action as it falls; and the push out of a wall ledge.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Looks for a wall edge, repelling ground or a wall ledge at the player and throws him back from
// it. The functions that report through an integer out set it to 0 first and to 1 once they have
// acted. For the bounces, the hit's direction is checked against the body's contact reports, then
// the action is chosen, and then the player is turned and stopped. The ledge push only adds to his
// speed and leaves action and facing alone.
constexpr std::uint32_t kInterfaceKey = 0x320031FA;
constexpr std::int32_t kWallSlot = 1;
constexpr std::int32_t kBodyReports = 0x80;
constexpr std::int32_t kFootReports = 0x40;
constexpr std::int32_t kUsableWallFlags = 0x1000A;
constexpr std::int32_t kWallLedgeFlags = 0x40000;
constexpr std::int32_t kRepellingGround = 0x80000;
constexpr std::uint32_t kBounceFallingFlag = 0x40000000;
constexpr std::int32_t kMostBodyReports = 16;
constexpr float kSixtyDegreesCosine = 0.5f;

// An action number with the restart bit already set, and the parameter that goes with it.
struct BounceAction
{
    std::int32_t action;
    std::int32_t parameter;
};

// Action 60 restarted with parameter 58; 59 when the player was not running and the next item asks for it.
// The airborne variant is 433.
BounceAction Bounce(OBJ_GameObject* player, const AI_Instance* instance, bool airborne)
{
    constexpr std::int32_t restart = static_cast<std::int32_t>(kRestartActionBit);
    if (airborne)
    {
        return {433 | restart, 433};
    }
    const std::int32_t action = Get(instance, mi_CurrentAction);
    // Depends on the action still playing, so callers choose the bounce before they start it.
    // Running, the parameter is 58 whatever the next item asks.
    const bool running = action == 428 || action == 419;
    return {60 | restart, !running && AI_Act_TestNextItemBits(player, 0x1000) ? 59 : 58};
}

void Fall(ObjRef actor, const BounceAction& bounce)
{
    fn_LeaveGroundDefault(actor, bounce.action, 0, 0, bounce.parameter, 16, 4, 1);
}

// Whether a body report's normal lies within 60 degrees of the direction.
bool BodyReportAlong(OBJ_GameObject* player, const MATH_Vector& direction)
{
    MATH_Vector normals[kMostBodyReports] = {};
    // The loop is bounded by the array as well as by the returned count. Without reports the
    // answer is false. A normal 45 degrees off gives 0.71 and counts, one at 75 degrees gives 0.26
    // and doesn't.
    const std::int32_t count = AI_Col_CollectReportNormals(player, {normals, kMostBodyReports}, kBodyReports);
    for (std::int32_t i = 0; i < count && i < kMostBodyReports; ++i)
    {
        if (COL_Dot(normals[i], direction) >= kSixtyDegreesCosine)
        {
            return true;
        }
    }
    return false;
}

// The slot's edge hit for the point, or -1.
std::int32_t EdgeAt(OBJ_GameObject* player, std::int32_t slot, const MATH_Vector& point, std::int32_t flags)
{
    // The result is an index into this slot, so the caller must read normal and flags from the
    // same slot before querying it again.
    AI_Col_QuerySphere(player, slot, point, 0.5f);
    return AI_Col_FindNearestQueryHit(slot, point, kEdgeHit, flags);
}

void StampBounce(ObjRef actor, AI_Instance* instance)
{
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_AirContactTime, now);
}
} // namespace

// Turns and stops the player but sets no action: both callers here follow it with Fall. The turn
// target is cleared too, so the old one does not outlive the bounce.
void fn_BounceOffWall(ObjRef actor, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mb_TakeOffFlagB, 0);
    StampBounce(actor, instance);
    static KeyCache<1> cache({{type::Object, kInterfaceKey}});
    cache.Refresh();
    FX_Manager::fn_Rumble_Add(cache[0], 1, 0.15f, 180, 180);
    fn_SetSpeed(actor, MATH_Vector{});
    AI_Obj_SetUpAndSight(frame.object(), COL_Mul(direction, -1.0f), MATH_ZAxis);
    Set(instance, mv_TurnTarget, MATH_Vector{});
}

void fn_vGetWallNormalAt(ObjRef actor, MATH_Vector* out, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = {kNullPoint, kNullPoint, kNullPoint};
    const std::int32_t hit = EdgeAt(player, kWallSlot, point, kEdgeFlags);
    if (hit < 0)
    {
        return;
    }
    MATH_Vector n{};
    AI_Col_GetQueryHitNormal(kWallSlot, hit, &n);
    // Walls with one of the usable flags skip the body test. For the others, a body contact facing
    // the same way rules the wall out: with n = (1, 0, 0), a report of (0.8, 0.6, 0) gives 0.8,
    // and the null point stays in out.
    if ((AI_Col_GetQueryHitInfo(kWallSlot, hit) & kUsableWallFlags) == 0 && BodyReportAlong(player, n))
    {
        return;
    }
    *out = n;
}

void fn_TryBounceOffWall(ObjRef actor, std::int32_t* out, std::int32_t airborne)
{
    Procedure frame(actor, kModel);
    MATH_Vector n{};
    fn_vGetWallNormalAt(actor, &n, PositionOf(frame.object()));
    *out = 0;
    if (IsNullPoint(n))
    {
        return;
    }
    const BounceAction bounce = Bounce(frame.object(), frame.instance(), airborne != 0);
    fn_BounceOffWall(actor, n);
    Fall(actor, bounce);
    *out = 1;
}

// Unlike fn_TryBounceOffWall, this sets the action itself and raises the falling flag instead of
// going through fn_LeaveGroundDefault. It gives no rumble and has no airborne variant.
void fn_TryBounceOffWallHere(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const std::int32_t hit = EdgeAt(player, kProbeSlot, PositionOf(player), kEdgeFlags);
    if (hit < 0)
    {
        return;
    }
    MATH_Vector n{};
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &n);
    if ((AI_Col_GetQueryHitInfo(kProbeSlot, hit) & kUsableWallFlags) == 0 && BodyReportAlong(player, n))
    {
        return;
    }
    Set(instance, mv_TurnTarget, MATH_Vector{});
    const BounceAction bounce = Bounce(player, instance, false);
    fn_SetActionWithParams(actor, bounce.action, bounce.parameter, 16, 4);
    AI_Dyn_SetFlags(player, 0, kBounceFallingFlag);
    fn_SetSpeed(actor, MATH_Vector{});
    AI_Obj_SetUpAndSight(player, COL_Mul(n, -1.0f), MATH_ZAxis);
    StampBounce(actor, instance);
    *out = 1;
}

void fn_TryBounceOffRepellingGround(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (AI_Col_FindReportByMaterial(player, kFootReports, kRepellingGround) == -1)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    const MATH_Vector back = COL_Mul(sight, -1.0f);
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector f{};
    // Straight back, turned by a random angle of up to 45 degrees either way. fn_BounceOffWall
    // negates it, so the vector it orients the player with is his present sight turned by that
    // same angle.
    AI_Vec_RotateAroundAxis(&back, &axis, AI_Rand_Float(-0.785398f, 0.785398f), &f);
    // A body contact whose normal lies within 60 degrees of the chosen direction cancels the
    // bounce. The angle is drawn anew at the next call, so the answer can differ then.
    if (BodyReportAlong(player, f))
    {
        return;
    }
    const BounceAction bounce = Bounce(player, frame.instance(), false);
    fn_BounceOffWall(actor, f);
    Fall(actor, bounce);
    *out = 1;
}

void fn_bWallReaction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const MATH_Vector position = PositionOf(player);
    AI_Col_QuerySphereLocal(player, kWallSlot, {0.0f, 0.0f, 0.0f}, 0.4f);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kWallSlot, position, kEdgeHit, kWallLedgeFlags);
    if (hit < 0)
    {
        return;
    }
    MATH_Vector at{};
    AI_Col_GetQueryHitNearQuery(kWallSlot, hit, &at);
    // Points flat from the ledge to the player. It is null when he is straight above or below the
    // contact, and a null vector has no direction to lengthen, so the reversed wall normal stands
    // in.
    MATH_Vector away{position.x - at.x, position.y - at.y, 0.0f};
    if (AI_Vec_IsNull(&away))
    {
        AI_Col_GetQueryHitNormal(kWallSlot, hit, &away);
        away = COL_Mul(away, -1.0f);
    }
    // The push has the same strength at any distance: contact on his left along x gives (2, 0, 0),
    // and a speed of (-1, 0, 3) becomes (1, 0, 3).
    AI_Vec_SetLength(&away, 2.0f);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    fn_SetSpeed(actor, COL_Add(speed, away));
    *out = 1;
}

} // namespace scripts::Talvan
