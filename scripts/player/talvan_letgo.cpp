// Letting go of whatever the player hangs on, with the drop action chosen from the wall below and the
// fall-start record that keeps him from catching the edge he just left; and the probes that tell whether
// his body fits above, ahead of or behind a point.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"

namespace scripts::Talvan
{
namespace
{
// Releases the player from his hold and tests free room around a point. The release settles the
// drop action first, while he is still attached, then detaches him, nudges him back from the wall,
// hands him to the leave-ground entry and finally writes the fall-start record from where he ended
// up. The room probes change nothing on the player and answer 0 when there is no player.
constexpr auto mf_ReleaseTurnTime = VarOf<float>(kVars, "mf_ReleaseTurnTime");
constexpr auto mb_CameraFlagA = VarOf<std::int32_t>(kVars, "mb_CameraFlagA");
constexpr auto mi_HangAction143 = VarOf<std::int32_t>(kVars, "mi_HangAction143");

constexpr std::int32_t kFirstFamilyIdle = 136;
constexpr std::int32_t kHighWallBits = 0x8005;
constexpr std::int32_t kLowWallBits = 0x1000A;
constexpr std::int32_t kHighWallDrop = 173;
constexpr std::int32_t kLetgoBodyZoneBits = 0x13;
constexpr float kReferenceBlend = 0.2f;
constexpr float kStepBack = 0.01f;
constexpr float kBodyRadius = 0.4f;
constexpr float kProbeReach = 0.7f;
constexpr MATH_Vector kHead{0.0f, 0.0f, 0.6f};
constexpr MATH_Vector kAbove{0.0f, 0.0f, 1.2f};

// The tests run in order and the first match wins. With mi_HangAction136 at 136, a wall result of
// 0x1 gives mi_HangAction144; with another value the same 0x1 is a high bit and gives 173. A
// result of 0x2 gives mi_HangAction144, and 0, or bits outside both masks, falls through to
// mi_HangAction143.
std::int32_t DropAction(ObjRef actor, const AI_Instance* instance)
{
    std::int32_t wall = 0;
    fn_FindEdgeBelowToHang(actor, &wall);
    if (Get(instance, mi_HangAction136) == kFirstFamilyIdle && wall != 0)
    {
        return Get(instance, mi_HangAction144);
    }
    if (wall & kHighWallBits)
    {
        return kHighWallDrop;
    }
    if (wall & kLowWallBits)
    {
        return Get(instance, mi_HangAction144);
    }
    return Get(instance, mi_HangAction143);
}

// Whether nothing collidable lies within the body's radius of the point.
bool NothingNear(OBJ_GameObject* player, const MATH_Vector& centre)
{
    constexpr std::int32_t kCapacity = 3;
    std::uint32_t near[kCapacity] = {};
    // Only a count of zero matters, so a buffer of three is enough.
    return AI_Col_CollectNearObjects(player, {near, kCapacity}, centre, kBodyRadius, -1, 0, 0, 2, kCapacity) == 0;
}

// The side's sign picks ahead or behind. For a unit direction (1, 0, 0), a point at x = 2 and side
// -1, the probe is centred at x = 1.3 and covers 0.9 to 1.7, so the point itself is outside it.
void FreeAlong(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction, float side)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (OBJ_GameObject* player = frame.object())
    {
        *out = NothingNear(player, COL_Add(point, COL_Mul(direction, side * kProbeReach))) ? 1 : 0;
    }
}
} // namespace

void fn_LetGoOfHang(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    // Read before mo_HangObject is cleared below, since the pole has to be told of the release.
    OBJ_GameObject* held = ObjectOf(Get(instance, mo_HangObject));
    if (held && IsOfModel(AI_InstanceOfObject(held), SwingPole::kModel))
    {
        SwingPole::fn_Release(RefOf(held));
        // The action is passed by address, so a swing pole can replace the caller's choice; if it
        // is still kNoAction afterwards, DropAction decides.
        fn_iGetTurnActionToChannel3(actor, &action);
    }
    Set(instance, mo_HangObject, kNoObject);
    fn_MoveBodyZones(actor, MATH_Vector{}, kReferenceBlend);
    if (action == kNoAction)
    {
        action = DropAction(actor, instance);
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_ReleaseTurnTime, now);
    Set(instance, mv_TurnTarget, MATH_Vector{});
    AI_Col_ChangeZoneMaskA(player, kLetgoBodyZoneBits, 0);
    AI_Obj_DetachFromFather(player);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    // The step back of 0.01 against his sight comes before he leaves the ground, so the fall
    // begins slightly clear of what he faces.
    AI_Obj_SetPosition(player, COL_Sub(position, COL_Mul(sight, kStepBack)));
    fn_LeaveGroundDefault(actor, action, 0, 0, kNoAction, 0, 0, 0);
    Set(instance, mb_CameraFlagA, 0);
    // Read again because the step back has moved him. The hang offset is added so that the record
    // marks the edge point he held and not his own origin: a position z of 10 with an offset z of
    // 1.5 records 11.5.
    AI_Obj_GetPosition(player, &position);
    const MATH_Vector start = COL_Add(position, Get(instance, mv_HangOffset));
    Set(instance, mb_WallingWallFound, 1);
    Set(instance, mv_WallingEntryPos, start);
    Set(instance, mf_WallingEntryZ, start.z);
    fn_SetGrabPoint(actor, MATH_Vector{});
}

void fn_IsSpaceFreeAbove(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector&)
{
    Procedure frame(actor, kModel);
    *out = 0;
    OBJ_GameObject* player = frame.object();
    if (!player)
    {
        return;
    }
    // Both tests start 0.6 above the point: the sphere of radius 0.4 covers heights 0.2 to 1.0,
    // and the ray looks for obstacles further up. Either one hitting makes the answer 0.
    const MATH_Vector centre = COL_Add(point, kHead);
    *out = NothingNear(player, centre) && !PlainRay(player, centre, kAbove) ? 1 : 0;
}

void fn_IsSpaceFreeAhead(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction)
{
    FreeAlong(actor, out, point, direction, 1.0f);
}

void fn_IsSpaceFreeBehind(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction)
{
    FreeAlong(actor, out, point, direction, -1.0f);
}

} // namespace scripts::Talvan
