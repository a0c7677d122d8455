// The player against a wall after running or jumping into it: on the first frame of contact it runs along
// the wall (a glancing contact), runs up it (facing it), climbs to a ledge in reach or drops off; then it
// drives the run until the player falls, jumps off, catches something, lands or reaches a ledge.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// The values of mi_SubState that bhv_Walling dispatches on: 1051 for the contact, 1052 up the
// wall, 1054 for the end of the run up and 1056 along the wall. 1073 and 1071 below are passed on
// to state 7 when the player leaves for a ledge or drops.
constexpr std::int32_t kContact = 1051;
constexpr std::int32_t kWallingRunUp = 1052;
constexpr std::int32_t kRunEnd = 1054;
constexpr std::int32_t kRunAlong = 1056;
constexpr std::int32_t kWallingHanging = 1073;
constexpr std::int32_t kWallingDropping = 1071;
constexpr std::int32_t kWallingWallReports = 0x80;
constexpr std::int32_t kWallingGroundReport = 0x40;
constexpr std::int32_t kSlipperyWall = 0x40000;
constexpr std::int32_t kWallingActorWall = 0x20;
constexpr std::uint32_t kWallingFallingFlag = 0x40000000;
constexpr std::int32_t kWallingFallAction = 44;
constexpr std::int32_t kLastRay = 0xFFFF;
constexpr float kWallingFacingCosine = 0.866025f;
constexpr float kApproachAngle = 0.523599f;
const MATH_Vector kWallingUp{0.0f, 0.0f, 1.0f};

// The walling records under the names they carry here.
constexpr auto mv_ContactNormal = mv_WallingDir;
constexpr auto mi_ContactTestInverted = mb_WallingFront;
constexpr auto mv_WallNormal = VarOf<MATH_Vector>(kVars, "mv_WallingKnockDir");
constexpr auto mv_WallRunLastNormal = VarOf<MATH_Vector>(kVars, "mv_WallingContactDir");
constexpr auto mv_WallRunDir = VarOf<MATH_Vector>(kVars, "mv_WallingVelocity");
constexpr auto mv_WallRunStartSight = VarOf<MATH_Vector>(kVars, "mv_WallingAux");
constexpr auto mf_WallContactTime = VarOf<float>(kVars, "mf_WallingContactTime");
constexpr auto mf_WallContactHeight = VarOf<float>(kVars, "mf_WallContactHeight");
constexpr auto mf_WallRunBaseHeight = VarOf<float>(kVars, "mf_WallingStartZ");
constexpr auto mi_GroundMaterial = VarOf<std::int32_t>(kVars, "mi_ProbeMaterial");
// Despite its name it holds the attack button chosen during the run up: 0 for none yet, 1 for
// button 2, 2 for button 3.
constexpr auto mi_WallRunJumpButton = VarOf<std::int32_t>(kVars, "mi_WallingAttackKind");
constexpr auto mf_WallRunEndTime = VarOf<float>(kVars, "mf_WallingAttackTime");

// Indexes for WallingKeys(); the order must match the initialiser list there.
enum WallingKey
{
    kWallingEnterHook,
    kWallingLeaveHook,
    kWallingHang,
    kWallingFreeZones,
};

KeyCache<4>& WallingKeys()
{
    static KeyCache<4> cache({{type::Function, 0x3D00003D},
                              {type::Function, 0x3D00003C},
                              {type::Function, kHangKey},
                              {type::Object, 0x3207CC76}});
    cache.Refresh();
    return cache;
}

// What the step functions share during one frame. Position, sight and action are read once in
// bhv_Walling and not updated when a step moves or turns the player, so a step that does so keeps
// its own copy.
struct WallingWall
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    std::int32_t action;
    MATH_Vector position;
    MATH_Vector sight;
};

bool WallingElapsed(const WallingWall& w, float start, float duration)
{
    std::int32_t out = 0;
    fn_IsRealTimeElapsed(w.actor, &out, start, duration);
    return out != 0;
}

bool WallingJustPressed(const WallingWall& w, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonJustPressed(w.actor, &out, Get(w.instance, mi_PadIndex), button);
    return out != 0;
}

bool WallingWeaponDrawn(const WallingWall& w)
{
    std::int32_t out = 0;
    fn_IsMainWeaponDrawnIdle(w.actor, &out);
    return out != 0;
}

// Zero counts as positive. The result is never 0, which matters because it scales axes that must
// not vanish.
float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// A zero direction is ignored and the player keeps his present sight.
void WallingFace(const WallingWall& w, const MATH_Vector& sight)
{
    if (COL_LengthSq(sight) > 0.0f)
    {
        AI_Obj_SetSightAndUp(w.player, sight, kWallingUp);
    }
}

// The run families: the number with its two lower variants.
bool InFamily(std::int32_t action, std::int32_t family)
{
    return action <= family && action >= family - 2;
}

// With noSet 0 the callers ignore the result; with 1 they use the returned number as the
// transition into a fall. It is kNoAction if nothing is filled in.
std::int32_t RunAction(const WallingWall& w, std::int32_t action, std::int32_t noSet)
{
    std::int32_t out = kNoAction;
    fn_GetWallingVariantAction(w.actor, &out, action, noSet);
    return out;
}

// Takes the upward motion out before clamping the speed to 5, so a player who loses the wall does
// not go on climbing in the air.
void SlowDown(const WallingWall& w)
{
    fn_CancelRise(w.actor);
    fn_ClampSpeed(w.actor, 5.0f);
    AI_Dyn_SetFlags(w.player, 0, kWallingFallingFlag);
}

// Returns StopTrack(), so a step can leave the ground and end itself in one return statement.
int WallingFall(const WallingWall& w, std::int32_t action, std::int32_t transition = kNoAction, std::int32_t bytesA = 0,
                std::int32_t bytesB = 0, std::int32_t options = 0)
{
    fn_LeaveGroundDefault(w.actor, action, 0, 0, transition, bytesA, bytesB, options);
    return StopTrack();
}

int SlowFall(const WallingWall& w, std::int32_t transition = kNoAction, std::int32_t bytesA = 0,
             std::int32_t bytesB = 0, std::int32_t options = 0)
{
    SlowDown(w);
    return WallingFall(w, kWallingFallAction, transition, bytesA, bytesB, options);
}

// The position stored here is the one WallingRunUp later measures a ledge against, in its height
// limit of 5.1 over the take-off.
void RecordTakeOff(const WallingWall& w, std::int32_t flag)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(w.player, &position);
    Set(w.instance, mv_TakeOffPos, position);
    Set(w.instance, mf_TakeOffHeight, position.z);
    Set(w.instance, mb_TakeOffFlag, flag);
}

void WallingJumpOff(const WallingWall& w, std::int32_t action, std::int32_t side)
{
    AI_Dyn_SetFlags(w.player, 0, kWallingFallingFlag);
    Set(w.instance, mb_JumpOffSide, side);
    fn_EnterFallWithAction(w.actor, action);
}

// A wall of an actor: the combat manager decides and the frame ends.
bool ActorWall(const WallingWall& w)
{
    if (!(AI_Col_GetReportMaterialFlags(w.player, kWallingWallReports) & kWallingActorWall))
    {
        return false;
    }
    std::int32_t out = 0;
    fn_HandleWallMaterialContact(w.actor, &out);
    return true;
}

// Searches from one unit above the player's position. A null point means that no ledge was found,
// so callers test the result with IsNullPoint before using it.
MATH_Vector FindLedge(const WallingWall& w, const MATH_Vector& direction, float reach)
{
    MATH_Vector ledge{};
    MATH_Vector along = direction;
    fn_FindHangPoint(w.actor, &ledge, COL_Add(w.position, kWallingUp), &along, reach);
    return ledge;
}

// One orient step onto the ledge, hanging from it; the hang behaviour follows the step.
void ClimbToLedge(const WallingWall& w, const MATH_Vector& ledge, const MATH_Vector& sight)
{
    const std::int32_t hang = Get(w.instance, mi_HangAction);
    fn_SetNbBhv_OrientToObjectTransitions(w.actor, 1);
    fn_TransitionToBhv_OrientToObject(w.actor, 0, COL_Sub(ledge, HandOffsetInWorld(w.player, w.instance)), sight,
                                      kWallingUp, 0.4f, hang, 0, WallingKeys().Function(kWallingHang), hang);
    fn_StartOrientStep(w.actor, 1, 0);
    fn_MoveBodyZones(w.actor, {0.0f, 0.3f, 0.0f}, 0.5f);
    fn_EnterState7WithoutAction(w.actor, kWallingHanging, 1);
}

// The first frame on the wall. It rules out the cases without a run first (no report, a slippery
// wall or splash ground, no usable normal, an actor's wall), then compares the approach with the
// wall's normal to choose between running along it and going up it.
int Contact(const WallingWall& w)
{
    if (!AI_Col_HasReport(w.player, kWallingWallReports))
    {
        return SlowFall(w);
    }
    // WallingRunUp uses this height, relative to the base height, to weaken the climb.
    Set(w.instance, mf_WallContactHeight, w.position.z);
    Set(w.instance, mi_GroundMaterial, AI_Col_GetReportMaterialByte(w.player, kWallingWallReports));
    std::int32_t splash = 0;
    fnb_IsSplashGroundBelow(w.actor, &splash);
    if ((AI_Col_GetReportMaterialFlags(w.player, kWallingWallReports) & kSlipperyWall) || splash)
    {
        SlowDown(w);
        MATH_Vector normal{};
        AI_Col_GetReportNormal(w.player, kWallingWallReports, &normal);
        // The angle between the sight and the way straight into the wall picks the transition:
        // beyond 30 degrees to one side 114, to the other 115, and 73 for a nearly straight
        // approach.
        const float a = SignedAngle(w.sight, COL_Mul(FlatUnit(normal), -1.0f), kWallingUp);
        const std::int32_t transition = a < -kApproachAngle ? 114 : a > kApproachAngle ? 115 : 73;
        return WallingFall(w, kWallingFallAction, transition, 16, 0);
    }
    fn_AttachToCarrier(w.actor, RefOf(AI_Col_GetReportOtherObject(w.player, kWallingWallReports)));
    Set(w.instance, mf_WallContactTime, RealNow(w.actor));
    // Used as the direction in which the player came, in spite of the name: the facing test below
    // negates it before comparing it with the normal.
    const MATH_Vector contact = Get(w.instance, mv_ContactNormal);
    MATH_Vector n{};
    // Without the inverted flag the normals of all wall reports are summed, which evens out
    // several contacts. With it, one normal selected by the contact direction is wanted, and not
    // finding one ends in a slow fall.
    if (!Get(w.instance, mi_ContactTestInverted))
    {
        AI_Col_SumReportNormals(w.player, kWallingWallReports, &n);
    }
    else if (!AI_Col_GetReportNormalDir(w.player, kWallingWallReports, &contact, 0.707107f, &n))
    {
        return SlowFall(w);
    }
    n = FlatUnit(n);
    Set(w.instance, mv_WallNormal, n);
    // The null vector is a marker: it tells RunAlong that its first frame is still to come.
    Set(w.instance, mv_WallRunLastNormal, MATH_Vector{});
    AI_Dyn_SetFlags(w.player, kWallingFallingFlag, 0);
    const MATH_Vector against = COL_Mul(n, -1.0f);
    // Points into the wall. RunAlong renews it each time it follows a new normal, so it stays
    // right on a bent wall.
    AI_Dyn_SetAuxVector2(w.player, &against);
    AI_Dyn_SetAuxValue2(w.player, 0.3f);
    if (ActorWall(w))
    {
        return StopTrack();
    }
    // Head-on means within 30 degrees of straight into the wall; a wider approach counts as
    // glancing.
    if (!(COL_Dot(COL_Mul(contact, -1.0f), n) > kWallingFacingCosine))
    {
        // Glancing: the run along the wall.
        const float k = COL_Dot(contact, n);
        const MATH_Vector v = COL_Sub(w.sight, COL_Mul(n, k));
        const float a = SignedAngle(contact, v, kWallingUp);
        // The approach is turned into the plane of the wall and then tilted upwards by 0.707107
        // radians; the sign keeps the tilt upward for runs to either side. Coming in along (0.8,
        // 0.6, 0) with the same sight against a normal of (0, -1, 0), k is -0.6, v is (0.8, 0, 0),
        // and the run becomes about (4.56, 0, 3.90).
        MATH_Vector dir = TurnedAbout(TurnedAbout(contact, kWallingUp, a), n, -Sign(a) * 0.707107f);
        Set(w.instance, mv_WallRunDir, COL_Mul(dir, 6.0f));
        RunAction(w, SignedAngle(n, COL_Mul(contact, -1.0f), kWallingUp) > 0.0f ? 90 : 93, 0);
        // The part of the approach that runs along the wall, flattened and brought to length 10,
        // gives the direction of the free zone.
        MATH_Vector along = COL_Sub(contact, COL_Mul(n, k));
        along.z = 0.0f;
        AI_Vec_SetLength(&along, 10.0f);
        Enemies_FightManager::fn_FreeZone_Insert(WallingKeys()[kWallingFreeZones], RefOf(w.player), kNoObject, 2, 50,
                                                 w.position, 1.5f, along, 0, 2.0f, 0.0f);
        // Just the step changes here; RunAlong takes over on the next frame, as bhv_Walling has
        // already read the step for this one.
        Set(w.instance, mi_SubState, kRunAlong);
        return kGoOn;
    }
    // Under action 67 there is no search for a ledge and no run up: the player faces the wall and
    // goes into the drop.
    if (w.action == 67)
    {
        WallingFace(w, against);
        fn_EnterState7(w.actor, kWallingDropping, 0, 68);
        return StopTrack();
    }
    // A ledge within 2.0 is climbed at once; the run up starts when there is none.
    const MATH_Vector ledge = FindLedge(w, against, 2.0f);
    if (IsNullPoint(ledge))
    {
        WallingFace(w, against);
        fn_SetAction(w.actor, 62);
        fn_SetPlayerState(w.actor, kWallingRunUp);
        return kGoOn;
    }
    ClimbToLedge(w, ledge, against);
    return StopTrack();
}

// One frame of the run up. The height is corrected first, then the ways out are tried in a fixed
// order: room search, strand, ledge, falling, jumping off and, when the action has ended, the
// attack. The first that succeeds ends the step.
int WallingRunUp(const WallingWall& w)
{
    const MATH_Vector last = Get(w.instance, mv_LastPos);
    // Scales the height gained since the last frame, so a contact higher above the base gives a
    // shorter climb. With a contact 1.305 above the base the factor is 0.5, and a rise from 2.0 to
    // 2.2 is cut to 2.1.
    const float damping =
        1.0f - (Get(w.instance, mf_WallContactHeight) - Get(w.instance, mf_WallRunBaseHeight)) / 2.61f;
    MATH_Vector position = w.position;
    position.z = last.z + (position.z - last.z) * damping;
    AI_Obj_SetPosition(w.player, position);
    Set(w.instance, mi_WallRunPhase, 1);
    std::int32_t out = 0;
    // Fills kProbeSlot, which is handed to the room search directly below and queried again when a
    // ledge is found, so the query has to come first.
    AI_Col_QuerySphereLocal(w.player, kProbeSlot, {0.0f, -0.2f, 1.0f}, 0.5f);
    fnb_TryRoomSearchFar(w.actor, &out, kProbeSlot, w.sight);
    if (out)
    {
        return StopTrack();
    }
    // Comparing the stored item with the live one limits the attempt to the change from item 0 to
    // item 1.
    if (Get(w.instance, mi_ActionItem) == 0 && AI_Act_GetActionItem(w.player) == 1)
    {
        fn_CatchStrand(w.actor, &out);
        if (out)
        {
            return StopTrack();
        }
    }
    const MATH_Vector ledge = FindLedge(w, w.sight, 2.1f);
    if (!IsNullPoint(ledge))
    {
        // The limit counts from the take-off, not from the present height. After a take-off at 1.0
        // a ledge at 5.5 is climbed, while one at 6.5 is 5.5 up and out of reach; it then leads to
        // an attack once it is less than 1.2 above the player.
        if (ledge.z - Get(w.instance, mv_TakeOffPos).z < 5.1f)
        {
            const std::int32_t hit = AI_Col_FindNearestQueryHit(kProbeSlot, ledge, kEdgeHit, kEdgeFlags);
            OBJ_GameObject* object = hit >= 0 ? AI_Col_GetQueryHitObject(kProbeSlot, hit) : nullptr;
            // The player is attached to the object at the ledge unless it carries extended bit
            // 0x20. No hit, or a hit without an object, leaves his carrier as it is.
            if (object && !AI_Obj_TestExtendedBits(object, 0x20))
            {
                fn_AttachToCarrier(w.actor, RefOf(object));
            }
            ClimbToLedge(w, ledge, w.sight);
            return StopTrack();
        }
        if (ledge.z - position.z < 1.2f)
        {
            fn_StartWallingAttack(w.actor, &out);
        }
    }
    const bool ahead = FilteredRay(w.player, COL_Add(position, kWallingUp), w.sight) != nullptr;
    // The first attack button is kept for the rest of the run, so later presses do not change it.
    // If both are pressed in the same frame, button 2 wins.
    if (Get(w.instance, mi_WallRunJumpButton) == 0)
    {
        const std::int32_t button = WallingJustPressed(w, 2) ? 1 : WallingJustPressed(w, 3) ? 2 : 0;
        Set(w.instance, mi_WallRunJumpButton, button);
        if (button && !WallingWeaponDrawn(w))
        {
            fn_DrawMainWeaponBySide(w.actor, 1);
        }
    }
    std::int32_t released = 0;
    fn_WasButtonReleasedWithin(w.actor, &released, Get(w.instance, mi_PadIndex), 5, 0.3f);
    // Letting go of button 5 ends the climb, but not after an attack button has been chosen: the
    // run then goes on towards the attack.
    if (released && Get(w.instance, mi_WallRunJumpButton) == 0)
    {
        return WallingFall(w, 74);
    }
    // No wall ahead at one unit above the feet, report 0x100000, or material bit 0x10000 on the
    // last ray each end the run in the same fall.
    if (!ahead || AI_Col_HasReport(w.player, 0x100000) || (AI_Col_GetReportMaterialFlags(w.player, kLastRay) & 0x10000))
    {
        return WallingFall(w, 74);
    }
    // Button 0 jumps off the wall. The take-off is recorded with flag 0 here, whereas the jump out
    // of a run along the wall uses 1.
    if (WallingJustPressed(w, 0))
    {
        WallingJumpOff(w, 75, 0);
        RecordTakeOff(w, 0);
        return StopTrack();
    }
    if (AI_Act_IsActionEnded(w.player))
    {
        fn_StartWallingAttack(w.actor, &out);
    }
    return kGoOn;
}

int RunEnd(const WallingWall& w)
{
    if (AI_Act_TestItemFlags(w.player, 0x20))
    {
        fn_UpdateWallingAttackBlend(w.actor);
    }
    const float end = Get(w.instance, mf_WallRunEndTime);
    // An end time of 0 means that none is set, so the fall waits until a real time has been stored
    // and 0.2 has passed since.
    if (end != 0.0f && WallingElapsed(w, end, 0.2f))
    {
        return WallingFall(w, kNoAction);
    }
    return kGoOn;
}

// The catches and attacks a run along the wall may turn into: true when one took over.
bool TakenOver(const WallingWall& w)
{
    std::int32_t out = 0;
    fn_TryCatchSwingColumn(w.actor, &out);
    if (out)
    {
        return true;
    }
    fnb_TryRoomSearchFar(w.actor, &out, -1, w.sight);
    if (out)
    {
        fn_SnapSword(w.actor, 3, 0);
        return true;
    }
    fn_UpdateWallingKind(w.actor, &out);
    if (out && PressedWithin(w.actor, w.instance, 2, 0.2f))
    {
        fn_StartWallingSideAttack(w.actor, &out);
        if (out)
        {
            return true;
        }
    }
    fn_GrabNearbyHotSpot(w.actor, &out);
    return out != 0;
}

// One frame of the run along the wall. After the catches it checks that the wall is still there
// and usable, turns the sight and the run direction to follow the normal, and then changes the
// action, jumps off or lands.
int RunAlong(const WallingWall& w)
{
    Set(w.instance, mi_WallRunPhase, 2);
    if (TakenOver(w))
    {
        return StopTrack();
    }
    // When the wall ends, the player is turned back to the sight kept from the straight part
    // before he falls, so the last bend does not decide where he faces.
    if (!AI_Col_HasReport(w.player, kWallingWallReports))
    {
        const MATH_Vector start = Get(w.instance, mv_WallRunStartSight);
        if (!AI_Vec_IsNull(&start))
        {
            WallingFace(w, start);
        }
        return SlowFall(w, kNoAction, 0, 0, 1);
    }
    if (ActorWall(w))
    {
        return StopTrack();
    }
    MATH_Vector n{};
    AI_Col_SumReportNormals(w.player, kWallingWallReports, &n);
    n = FlatUnit(n);
    MATH_Vector sight = w.sight;
    MATH_Vector lastNormal = Get(w.instance, mv_WallRunLastNormal);
    // A null last normal marks the first frame of the run. The cross product gives the sight along
    // the wall, and s picks the sense nearer to the old sight: with n (0, -1, 0) and s -1 it is
    // (1, 0, 0). The sideways axis, read after the turn, then stands in as the reference normal.
    if (AI_Vec_IsNull(&lastNormal))
    {
        const float s = Sign(SignedAngle(n, COL_Mul(w.sight, -1.0f), kWallingUp));
        sight = COL_Cross(n, {0.0f, 0.0f, s});
        WallingFace(w, sight);
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(w.player, &x);
        lastNormal = COL_Mul(x, s);
        Set(w.instance, mv_WallRunLastNormal, lastNormal);
        Set(w.instance, mv_WallNormal, lastNormal);
        Set(w.instance, mv_WallRunStartSight, sight);
    }
    const std::int32_t material = AI_Col_GetReportMaterialFlags(w.player, kWallingWallReports);
    if (material & kSlipperyWall)
    {
        return SlowFall(w, 114, 16, 0, 1);
    }
    if (material & 0x30000)
    {
        return SlowFall(w, kNoAction, 0, 0, 1);
    }
    const MATH_Vector wallNormal = Get(w.instance, mv_WallNormal);
    // About 5 degrees: the sight points into the recorded wall by more than that. He is then
    // turned a quarter away from that wall's normal, to the side given by item flag 0x02, and
    // falls.
    if (COL_Dot(sight, wallNormal) < -0.087156f)
    {
        const float quarter = AI_Act_TestItemFlags(w.player, 0x02) ? -1.570796f : 1.570796f;
        WallingFace(w, TurnedAbout(wallNormal, kWallingUp, quarter));
        AI_Dyn_SetFlags(w.player, 0, kWallingFallingFlag);
        const MATH_Vector drive{1.0f, 1.0f, 0.0f};
        AI_Dyn_SetDrive(w.player, &drive);
        return SlowFall(w, kNoAction, 0, 0, 1);
    }
    // The comparison is exact on purpose of the bend test below: the reference sight and normal
    // move on just when two successive normals are equal. On a curve the normal keeps changing, so
    // the reference stays at the last flat part and the bend adds up.
    if (n.x == lastNormal.x && n.y == lastNormal.y && n.z == lastNormal.z)
    {
        Set(w.instance, mv_WallRunStartSight, sight);
        Set(w.instance, mv_WallNormal, n);
    }
    // Stored after the comparison above, which needs the value from the previous frame.
    Set(w.instance, mv_WallRunLastNormal, n);
    const MATH_Vector against = COL_Mul(n, -1.0f);
    AI_Dyn_SetAuxVector2(w.player, &against);
    // Along the wall, the way the run goes.
    const MATH_Vector c = COL_Cross(kWallingUp, n);
    const MATH_Vector runDir = Get(w.instance, mv_WallRunDir);
    const MATH_Vector flatRun = FlatUnit(runDir);
    // Picks whichever of the two directions along the wall agrees with the run so far, so a new
    // normal cannot reverse it.
    const float f = Sign(COL_Dot(flatRun, c));
    sight = COL_Mul(c, f);
    WallingFace(w, sight);
    const MATH_Vector axis{0.0f, 0.0f, f};
    // Turning about the vertical axis brings the run into line with the wall and leaves its upward
    // part unchanged.
    Set(w.instance, mv_WallRunDir, TurnedAbout(runDir, axis, SignedAngle(flatRun, sight, axis)));
    const MATH_Vector start = Get(w.instance, mv_WallRunStartSight);
    // More than 60 degrees of bend since the reference sight throws the player off the wall. The
    // angle is signed about an axis that flips with the running direction, so a bend counts to one
    // side only, whichever way he runs.
    if (!AI_Vec_IsNull(&start) && SignedAngle(sight, start, axis) > 1.047198f)
    {
        AI_Dyn_SetFlags(w.player, 0, kWallingFallingFlag);
        MATH_Vector sum{};
        AI_Col_SumReportNormals(w.player, kWallingWallReports, &sum);
        WallingFace(w, COL_Mul(FlatUnit(sum), -1.0f));
        WallingJumpOff(w, 234, 1);
        return StopTrack();
    }
    // The run goes through stages: families 90 and 93 (with 906 and 907) lead to 96 or 99, and the
    // end of those leads to a fall. Releasing button 5 brings the second stage early, but not
    // within 0.1 of the contact, so the first stage is seen at least briefly.
    const bool ended = AI_Act_IsActionEnded(w.player) != 0;
    const bool along = InFamily(w.action, 90) || w.action == 906;
    const bool alongOther = InFamily(w.action, 93) || w.action == 907;
    if (!Get(w.instance, mb_Button5Held) && WallingElapsed(w, Get(w.instance, mf_WallContactTime), 0.1f) &&
        (along || alongOther))
    {
        RunAction(w, along ? 96 : 99, 0);
    }
    else if (ended && (along || alongOther))
    {
        RunAction(w, AI_Act_TestItemFlags(w.player, 0x02) ? 96 : 99, 0);
    }
    else if (ended && (InFamily(w.action, 96) || InFamily(w.action, 99)))
    {
        AI_Dyn_SetFlags(w.player, 0, kWallingFallingFlag);
        // Called with noSet 1 because the number is wanted as the transition into the fall, not as
        // the action to play now.
        const std::int32_t transition = RunAction(w, AI_Act_TestItemFlags(w.player, 0x02) ? 102 : 105, 1);
        return SlowFall(w, transition, 16, 4, 1);
    }
    // Without a ground report he is still in the run. Button 0 jumps off, and so does button 3
    // within 0.2 if the weapon is drawn; otherwise the run goes on.
    if (!AI_Col_HasReport(w.player, kWallingGroundReport))
    {
        if (!WallingJustPressed(w, 0) && !(PressedWithin(w.actor, w.instance, 3, 0.2f) && WallingWeaponDrawn(w)))
        {
            return kGoOn;
        }
        AI_Dyn_SetFlags(w.player, 0, kWallingFallingFlag);
        // Read before WallingJumpOff, since the item flags belong to the action that is playing
        // and the jump enters another one. With neither flag set no jump follows and the step goes
        // on, though the take-off is recorded.
        const bool jumped = AI_Act_TestItemFlags(w.player, 0x02) || AI_Act_TestItemFlags(w.player, 0x04);
        if (AI_Act_TestItemFlags(w.player, 0x02))
        {
            WallingJumpOff(w, 120, 1);
        }
        else if (AI_Act_TestItemFlags(w.player, 0x04))
        {
            WallingJumpOff(w, 121, 0);
        }
        RecordTakeOff(w, 1);
        return jumped ? StopTrack() : kGoOn;
    }
    // The ground is reached: the contact object is cleared and foot placement is switched on
    // again. A hot spot in reach is preferred to plain movement, and the step ends either way.
    Set(w.instance, mo_ContactObject, 0u);
    fn_SetFootPlacementMode(w.actor, 1, 10.0f, 0.0f);
    std::int32_t grabbed = 0;
    fn_GrabNearbyHotSpot(w.actor, &grabbed);
    if (!grabbed)
    {
        fn_TransitionToMovementOnSight(w.actor, -1, kNoAction, 0, 0);
    }
    return StopTrack();
}
} // namespace

// Runs one frame: it fills the shared snapshot, publishes the communication and camera values, and
// calls the function for the current step. That function's result is returned as it is, so kGoOn
// keeps the behaviour running and StopTrack() ends the frame's track.
int bhv_Walling()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    WallingWall w{actor, procedure.instance(), procedure.object(), 0, {}, {}};
    if (!w.instance)
    {
        return kGoOn;
    }
    KeyCache<4>& keys = WallingKeys();
    ListenToTrackChange(w.player, keys.Function(kWallingEnterHook), keys.Function(kWallingLeaveHook));
    const std::int32_t step = Get(w.instance, mi_SubState);
    // Taken from the step as it was at the start of the frame. When Contact begins a run, the
    // camera and communication values for running therefore follow one frame later.
    const bool running = step == kWallingRunUp || step == kRunAlong;
    Set(w.instance, mi_CommPosition, 4);
    Set(w.instance, mi_CommAction, running ? 4 : 0);
    Set(w.instance, mi_CameraMode, running ? 9 : 0);
    w.action = Get(w.instance, mi_CurrentAction);
    AI_Obj_GetPosition(w.player, &w.position);
    AI_Obj_GetSight(w.player, &w.sight);
    switch (step)
    {
    case kContact:
        return Contact(w);
    case kWallingRunUp:
        return WallingRunUp(w);
    case kRunEnd:
        return RunEnd(w);
    case kRunAlong:
        return RunAlong(w);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
