// The fall started when nothing holds the player up: three rays probe the ground under him; unsupported
// (and with no deferred wall action starting now) he is freed from his father, stood upright, pushed off
// the wall he touches and given a falling speed, his weapons, trails and foot placement go off and he falls.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto mi_PushOffMode = VarOf<std::int32_t>(kVars, "mi_PushOffMode");
constexpr auto mi_MoveState = VarOf<std::int32_t>(kVars, "mi_MoveState");
constexpr auto mv_CarriedVelocity = VarOf<MATH_Vector>(kVars, "mv_CarriedVelocity");

constexpr std::int32_t kWallContact = 0x40;
constexpr std::int32_t kPassThroughWall = 8;
constexpr float kProbeSpread = 0.2f;
constexpr float kProbeRaise = 0.5f;
constexpr MATH_Vector kProbeRay = {0.0f, 0.0f, -2.0f};
constexpr std::int32_t kProbeKind = 1;
constexpr float kSupportGap = 0.2f;
constexpr std::int32_t kQuerySlot = 0;
constexpr float kSphere = 0.2f;
constexpr std::int32_t kEdgeKind = 1;
constexpr std::int32_t kLooseEdges = 0x1020;
constexpr float kFallstartPush = 0.2f;
constexpr float kFastest = 5.0f;
constexpr float kSlowest = 3.0f;
constexpr float kLeastDrop = -1.0f;
constexpr std::int32_t kReducedPushOff = 2;
constexpr std::int32_t kNextItemReduced = 0x1000;
constexpr float kReduced = 0.7f;
constexpr std::uint32_t kFreeFallFlag = 0x40000000u;
constexpr MATH_Vector kReducedForce = {3.0f, 3.0f, 0.0f};
constexpr std::int32_t kNoFallAction = 4;
constexpr std::int32_t kKeepAction = -2;
constexpr std::int32_t kActionKeptFall = 430;
constexpr std::int32_t kFallCatching = 55;
constexpr std::int32_t kFall = 54;
// The feet follow the animation again at once.
constexpr float kFootBlend = 10.0f;

// The ground under the player: supported when a probe ray finds ground within 0.2 below him and no loose
// edge touches him. The object the last ray hit is kept.
bool Supported(OBJ_GameObject* player, const MATH_Vector& position, const MATH_Vector& sight, OBJ_GameObject** lastHit)
{
    MATH_Vector axisX{};
    AI_Obj_GetWorldAxisX(player, &axisX);
    const MATH_Vector raise{0.0f, 0.0f, kProbeRaise};
    const MATH_Vector probes[] = {COL_Add(COL_Add(position, COL_Mul(sight, kProbeSpread)), raise),
                                  COL_Add(COL_Add(position, COL_Mul(axisX, kProbeSpread)), raise),
                                  COL_Add(COL_Sub(position, COL_Mul(axisX, kProbeSpread)), raise)};
    for (const MATH_Vector& probe : probes)
    {
        OBJ_GameObject* ground = FilteredRay(player, probe, kProbeRay, kProbeKind);
        if (!ground)
        {
            continue;
        }
        *lastHit = ground;
        MATH_Vector hit{};
        AI_Col_GetLastHitPoint(player, &hit);
        if (position.z - hit.z < kSupportGap)
        {
            AI_Col_QuerySphereLocal(player, kQuerySlot, MATH_Vector{}, kSphere);
            return AI_Col_FindNearestQueryHit(kQuerySlot, position, kEdgeKind, kLooseEdges) == -1;
        }
    }
    return false;
}

// Away from the wall touched, or along the sight when the contact lies straight above or below him.
MATH_Vector PushDirection(OBJ_GameObject* player, const MATH_Vector& position, const MATH_Vector& sight, bool wall)
{
    MATH_Vector n = sight;
    if (wall)
    {
        MATH_Vector contact{};
        AI_Col_GetReportPoint(player, kWallContact, &contact);
        n = COL_Sub(position, contact);
        if (AI_Math_IsNear(n.x, 0.0f, 0.01f) && AI_Math_IsNear(n.y, 0.0f, 0.01f))
        {
            n = sight;
        }
    }
    n.z = 0.0f;
    AI_Vec_NormalizeXY(&n);
    return n;
}

// The speed plus the push, at most 5 long, falling by at least 1, then at least 3 long.
MATH_Vector FallSpeed(const MATH_Vector& speed, const MATH_Vector& push)
{
    MATH_Vector v = COL_Add(speed, COL_Mul(push, kFallstartPush));
    if (COL_Length(v) > kFastest)
    {
        v = ScaledTo(v, kFastest);
    }
    v.z = std::fmin(v.z, kLeastDrop);
    if (COL_Length(v) < kSlowest)
    {
        v = ScaledTo(v, kSlowest);
    }
    return v;
}
} // namespace

void fn_Fall_StartIfUnsupported(ObjRef actor, std::int32_t* out, std::int32_t allowCatch)
{
    *out = 0;
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    const bool wall = AI_Col_HasReport(player, kWallContact) != 0;
    OBJ_GameObject* lastHit = wall ? AI_Col_GetReportOtherObject(player, kWallContact) : nullptr;
    const bool throughWall = lastHit && AI_Obj_TestExtendedBits(lastHit, kPassThroughWall) != 0;
    if (!throughWall && Supported(player, position, sight, &lastHit))
    {
        return;
    }
    AI_Message hold{};
    fn_RunDeferredWallAction(frame.self(), &hold, 0);
    if (hold.i1 != 0 && hold.id != 0)
    {
        *out = 1;
        return;
    }
    AI_Obj_DetachFromFather(player);
    AI_Obj_SetUp(player, {0.0f, 0.0f, 1.0f});
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    const MATH_Vector v = FallSpeed(speed, PushDirection(player, position, sight, wall));
    fn_SetSpeed(frame.self(), v);
    if (Get(self, mi_PushOffMode) == kReducedPushOff || AI_Act_TestNextItemBits(player, kNextItemReduced) != 0)
    {
        fn_SetSpeed(frame.self(), COL_Mul(v, kReduced));
        AI_Dyn_SetFlags(player, 0, kFreeFallFlag);
        AI_Dyn_SetDrive(player, &kReducedForce);
    }
    fn_SetWeaponActivation(frame.self(), -1, 0, 1);
    fn_SetObjectTrailActivation(frame.self(), -1, 0);
    fn_SetFootPlacementMode(frame.self(), 0, kFootBlend, 0.0f);
    Set(self, mv_CarriedVelocity, MATH_Vector{});
    if (Get(self, mi_MoveState) != kNoFallAction)
    {
        std::int32_t stop = 0;
        // A wall or edge in front that takes him at once stops the fall.
        fn_TryWallAction(frame.self(), &stop, 1, sight, 1);
        if (stop != 0)
        {
            return;
        }
        std::int32_t action = kFall;
        if (AI_Act_GetAction(player) == kActionKeptFall)
        {
            action = kKeepAction;
        }
        else if (allowCatch != 0 && lastHit)
        {
            action = kFallCatching;
        }
        // Without a catch the leaving position of the hold he came from is kept.
        fn_LeaveGroundDefault(frame.self(), action, 0, 0, kKeepAction, 0, 0, allowCatch == 0 ? 1 : 0);
    }
    *out = 1;
}

} // namespace scripts::Talvan
