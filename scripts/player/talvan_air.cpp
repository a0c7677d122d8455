// The flight: while in the air (step 1042) the player records the apex, screams on a long fall, catches
// the ledge its take-off aimed at, grabs what is in reach, catches edges, lands, jumps off a wall inside
// the window or runs a short wall action (step 1043), and turns toward the direction it asked for. Below
// the world's floor the player is lost, every frame it stays there.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiinput.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_land.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// The test in bhv_Air is strict: a player at exactly -600 still flies, and only one below that
// height is lost.
constexpr float kWorldFloor = -600.0f;
constexpr std::int32_t kInAir = 1042;
constexpr std::int32_t kWallAction = 1043;
constexpr std::int32_t kGroundReport = 0x40;
constexpr std::int32_t kWallReport = 0x80;
constexpr std::int32_t kFallAction = 44;
constexpr float kWallStepTime = 0.133f;
// Stands in for a report selector right after a ray: ReachForWall passes it to read the material
// of what PlainRay has just hit.
constexpr std::int32_t kLastRayHit = 0xFFFF;
const MATH_Vector kUp{0.0f, 0.0f, 1.0f};

// Filled anew by each bhv_Air call and handed to the helpers. The action is read once, so a helper
// that starts another action leaves this copy as it was, and later tests in the same frame still
// compare the old one. airInput stays 0 until InAir sets it.
struct Frame
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    std::int32_t action;
    std::int32_t airInput;
};

bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

enum AirKey
{
    kAirSelf,
    kAirGlobal,
    kAirInterface,
};

// The AirKey enumerators index this list, so both must keep the same order; a new key needs its
// place in each and a larger cache size.
KeyCache<3>& Keys()
{
    static KeyCache<3> cache(
        {{type::Function, kAirKey}, {type::Object, Global::kObjectKey}, {type::Object, 0x320031FA}});
    cache.Refresh();
    return cache;
}

bool Elapsed(ObjRef actor, float start, float duration)
{
    std::int32_t out = 0;
    fn_IsRealTimeElapsed(actor, &out, start, duration);
    return out != 0;
}

bool JumpJustPressed(const Frame& f)
{
    std::int32_t out = 0;
    fn_IsButtonJustPressed(f.actor, &out, Get(f.instance, mi_PadIndex), 0);
    return out != 0;
}

// Zeroes the drive and leaves the speed alone, which is why CatchLedge clears the speed with a
// call of its own.
void StopForces(OBJ_GameObject* player)
{
    const MATH_Vector zero{};
    AI_Dyn_SetDrive(player, &zero);
}

// One orient step of the wall actions: the sight given, the start action, back to the flight.
void WallStep(const Frame& f, const MATH_Vector& sight, std::int32_t startAction)
{
    // Both callers set step 1043 after this call, so the flight behaviour continues in OnWall once
    // the orient step hands control back.
    fn_SetNbBhv_OrientToObjectTransitions(f.actor, 1);
    fn_TransitionToBhv_OrientToObject(f.actor, 0, MATH_Vector{kNullPoint, kNullPoint, kNullPoint}, sight, kUp,
                                      kWallStepTime, startAction, 0, Keys().Function(kAirSelf), kNoAction);
    fn_StartOrientStep(f.actor, 0, 1);
}

// Frees a player who hangs still in a falling action. The push needs one of the listed actions,
// half a second since mf_UnstickTime, more than 20 still frames and a ground or wall report. The
// count is not reset after a push, so the push repeats while all of that holds.
void Unstick(const Frame& f)
{
    const bool stuckAction = IsOneOf(f.action, {44, 54, 55, 60, 433});
    const bool waited = Elapsed(f.actor, Get(f.instance, mf_UnstickTime), 0.5f);
    if (stuckAction)
    {
        Set(f.instance, mi_CameraMode, 2);
    }
    // Still frames from before the half second, or from another action, must not count toward the
    // 21, so the counter restarts here.
    if (!stuckAction || !waited)
    {
        Set(f.instance, mi_StillFrames, 0);
        return;
    }
    if (Get(f.instance, mi_StillFrames) >= 21 &&
        (AI_Col_HasReport(f.player, kWallReport) || AI_Col_HasReport(f.player, kGroundReport)))
    {
        fn_RandomPush(f.actor, 10.0f, 3.0f);
    }
}

// Runs before the helpers that read airInput, because it may take that input away: during the
// early items of actions 76, 79 and 63 the player can neither reach for a wall nor catch a ledge
// or edge. Actions 33 and 559 lose only the landing zone and keep the input.
void UpdateZones(Frame& f)
{
    const std::int32_t item = AI_Act_GetActionItem(f.player);
    if (((f.action == 76 || f.action == 79) && item < 2) || (f.action == 63 && item == 0))
    {
        f.airInput = 0;
        fn_ClearLandingZone(f.actor);
    }
    else if (f.action == 33 || f.action == 559)
    {
        fn_ClearLandingZone(f.actor);
    }
    else
    {
        fn_AnnounceLandingZoneHere(f.actor);
    }
    if (f.action == 275 || f.action == 284)
    {
        MATH_Vector up{};
        AI_Obj_GetWorldAxisZ(f.player, &up);
        // The tilt fades at a rate tied to frame time: a frame of 0.02 s blends a tenth of the way
        // to upright. The clamp keeps a frame longer than 0.2 s from overshooting.
        const float t = std::clamp(AI_Time_GetFrameTime() * 5.0f, 0.0f, 1.0f);
        MATH_Vector blended{};
        AI_Vec_Lerp(&up, &kUp, t, &blended);
        AI_Obj_SetUpAndSight(f.player, SightOf(f.player), blended);
    }
}

// Starts the reaching gesture toward a wall ahead on a fresh jump press. mb_WallReach allows it
// once until Land or JumpOffWall clears the flag, and WallContact later reads it to choose the
// start action.
void ReachForWall(const Frame& f)
{
    if (!f.airInput || !JumpJustPressed(f) || IsOneOf(f.action, {33, 63, 76, 79, 353, 559}) ||
        Get(f.instance, mb_WallReach))
    {
        return;
    }
    // The unit up vector doubles as an offset, so the ray starts one unit above the player's
    // position and runs four units along his sight.
    const MATH_Vector start = COL_Add(PositionOf(f.player), kUp);
    if (!PlainRay(f.player, start, COL_Mul(SightOf(f.player), 4.0f)) ||
        (AI_Col_GetReportMaterialFlags(f.player, kLastRayHit) & 0xE) != 0)
    {
        return;
    }
    Set(f.instance, mb_WallReach, 1);
    MATH_Vector hit{};
    AI_Col_GetLastHitPoint(f.player, &hit);
    // The flag is set at any distance, the gesture only beyond 1.5 units. A wall 3 units off gets
    // layer action 238; one at 1.2 units gets the flag alone, and WallContact then keeps its usual
    // start action.
    if (COL_Length(COL_Sub(hit, start)) > 1.5f)
    {
        fn_SetLayerAction(f.actor, 238);
    }
}

// The ledge the take-off aimed at, once falling: hung from, or the fall action when it is gone.
bool CatchLedge(const Frame& f, float height)
{
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(f.player, &speed);
    if (!f.airInput || !Get(f.instance, mb_HangTargetSet) || !(speed.z < 0.0f))
    {
        return false;
    }
    // The aim is spent before the search, so each aimed take-off gets one attempt, made on the
    // first falling frame with air input, whether or not an object is found.
    Set(f.instance, mb_HangTargetSet, 0);
    Set(f.instance, mb_AirFlag776, 0);
    ObjRef found = kNoObject;
    fn_oGetObjectAtHangPoint(f.actor, &found);
    if (found == kNoObject)
    {
        // Returning false lets the rest of the frame run, so grabs, edges and landing are still
        // tried after the fall action has been set.
        fn_SetAction(f.actor, kFallAction);
        return false;
    }
    const MATH_Vector ledge = Get(f.instance, mv_LedgePoint);
    fn_AttachToCarrier(f.actor, found);
    fn_SetSpeed(f.actor, MATH_Vector{});
    // Two points are in play: the body goes to mv_AutoTargetPoint, while the material probe and
    // the particles use the ledge point itself.
    AI_Obj_SetPosition(f.player, Get(f.instance, mv_AutoTargetPoint));
    fn_ProbeFootMaterial(f.actor, COL_Add(COL_Add(ledge, {0.0f, 0.0f, 0.5f}), COL_Mul(SightOf(f.player), 0.1f)), 1);
    fn_LandingParticles(f.actor, ledge, height);
    fn_SetState(f.actor, state::Hanging);
    std::int32_t step = substate::HangingEntry;
    // Action 204 continues into its own action 205 and step 1071. Any other action enters the
    // common hanging step, with the body zones moved and the hang idle started here.
    if (f.action == 204)
    {
        fn_SetAction(f.actor, 205);
        step = 1071;
    }
    else
    {
        // A swing object caught is held and starts from rest.
        if (IsOfModel(AI_InstanceOfObject(ObjectOf(found)), SwingPole::kModel))
        {
            Set(f.instance, mo_ContactObject, found);
            SwingPole::fn_Grab(found, 0);
        }
        fn_MoveBodyZones(f.actor, {0.0f, 0.3f, 0.0f}, 0.5f);
        AI_Col_ChangeZoneMaskA(f.player, 0, 18);
        fn_PlayFigureIdle(f.actor, 1, 0, 5.0f);
        fn_PlayFigureAction(f.actor, 0, 0.5f);
        fn_PlayHangIdle(f.actor);
    }
    AI_Col_ChangeZoneMaskB(f.player, 32, 512);
    StopForces(f.player);
    Set(f.instance, mf_WalkBlend, 0.0f);
    Set(f.instance, mb_AirFlag1396, 0);
    fn_EnterState7WithoutAction(f.actor, step, 0);
    return true;
}

// A grab of something in reach, or a swing column: true when one took over.
bool Grab(const Frame& f)
{
    // Items with flag 8 or 16 refuse a grab; WallContact tests the same pair before its wall
    // action.
    if (AI_Act_TestItemFlags(f.player, 8 | 16) != 0)
    {
        return false;
    }
    std::int32_t caught = 0;
    fnb_TryRoomSearchFar(f.actor, &caught, -1, SightOf(f.player));
    // The swing column is tried only when the room search found nothing, so at most one of the two
    // can take the player.
    if (!caught)
    {
        fn_TryCatchSwingColumn(f.actor, &caught);
    }
    if (caught)
    {
        fn_SnapSword(f.actor, 0, 3);
        StopForces(f.player);
        AI_Col_ChangeZoneMaskB(f.player, 0, 512);
    }
    return caught != 0;
}

// Runs when InAir sees a ground report after the apex. It resets the flight's flags and attaches
// the player to what he stands on, then lets fn_HandleAirContacts decide whether this is a real
// landing or a slip, bounce or push.
void Land(const Frame& f, float height)
{
    Set(f.instance, mb_AirFlag1396, 0);
    Set(f.instance, mb_AirFlag928, 0);
    Set(f.instance, mb_WallReach, 0);
    Set(f.instance, mi_ResetMoveAction, 1);
    // A player walking to a target keeps his contact object through the landing.
    if (!Get(f.instance, mb_WalkToTarget))
    {
        Set(f.instance, mo_ContactObject, kNoObject);
    }
    AI_Mdf_SetType24Value(f.player, 1);
    // Must come before the contacts are handled: fn_SlipOffObject detaches the player again, and
    // attaching after it would tie him back to the object he is sliding off.
    fn_AttachToCarrier(f.actor, RefOf(AI_Col_GetReportOtherObject(f.player, kGroundReport)));
    std::int32_t accepted = 0;
    fn_HandleAirContacts(f.actor, &accepted, f.airInput);
    // Not accepted means that a contact reaction took over or that its half-second wait is still
    // running. InAir ends the frame either way, and a ground report still present on the next
    // flight frame brings the player back here.
    if (accepted)
    {
        fn_Land(f.actor, f.airInput, height);
    }
}

// A short chance to chain another wall jump: before frame 6 of action 74, or before frame 2 of 236
// and 237, the actions OnWall sets when a wall action ends without a jump. The press may be up to
// 0.1 s old.
bool WallJumpWindow(const Frame& f)
{
    const float frame = AI_Ani_GetFrame(f.player, 0);
    const bool open = (f.action == 74 && frame < 6.0f) || ((f.action == 236 || f.action == 237) && frame < 2.0f);
    if (!open || !PressedWithin(f.actor, f.instance, 0, 0.1f))
    {
        return false;
    }
    Set(f.instance, mo_ContactObject, kNoObject);
    WallStep(f, SightOf(f.player), f.action == 236 ? 234 : 235);
    const MATH_Vector position = PositionOf(f.player);
    Set(f.instance, mv_TakeOffPos, position);
    Set(f.instance, mf_TakeOffHeight, position.z);
    // Clearing the flag starts a new apex search: InAir records the height again on the first
    // frame without upward speed, so the fall is not measured from the earlier jump.
    Set(f.instance, mb_TakeOffFlag, 0);
    fn_SetCameraAirMode(f.actor, 1);
    fn_SetPlayerState(f.actor, kWallAction);
    return true;
}

// The lowest of the wall contact points, relative to the player's height.
float LowestContact(const Frame& f, MATH_Vector* lowest)
{
    MATH_Vector points[15]{};
    const std::int32_t count = AI_Col_CollectReportPoints(f.player, {points, 15}, 15, kWallReport);
    const float z = PositionOf(f.player).z;
    // With no contact this value is returned and the output point stays untouched; WallContact
    // then stops at its test for more than 1 unit. With the player at height 10 and contacts at
    // 10.4 and 11.2, the result is 0.4.
    float best = 1.0e9f;
    // The count is checked against the array size as well, so a larger reported count cannot read
    // past the 15 points.
    for (std::int32_t i = 0; i < count && i < 15; ++i)
    {
        if (points[i].z - z < best)
        {
            best = points[i].z - z;
            *lowest = points[i];
        }
    }
    return best;
}

// The wall met in the air: touched objects, then the short wall action that faces the wall. True when
// the frame ends here.
bool WallContact(const Frame& f, float height)
{
    std::int32_t out = 0;
    if (AI_Act_TestItemFlags(f.player, 8))
    {
        fn_TryWallAttackOnButton(f.actor, &out);
        if (out)
        {
            return true;
        }
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(f.player, &speed);
    const MATH_Vector flat{speed.x, speed.y, 0.0f};
    // Objects are notified only when the horizontal speed is above 0.1 (0.01 squared); the kick
    // below runs at any speed. The 192 covers ground and wall reports, 64 and 128.
    if (COL_LengthSq(flat) > 0.01f)
    {
        fnb_NotifyTouchedObjects(f.actor, &out, 192, 0);
    }
    fnb_KickTouchedObjects(f.actor, &out, 192);
    if (out)
    {
        return true;
    }
    fn_PushOutOfEnemy(f.actor, &out, kWallReport);
    if (out)
    {
        return true;
    }
    // Refusals that let the frame go on, so the attack inputs and the turn in InAir still run. The
    // later returns of true end the frame instead.
    if (!f.airInput || AI_Act_TestItemFlags(f.player, 8 | 16) || !(height < 6.0f) || f.action == 73 ||
        AI_Col_GetReportMaterialIndex(f.player, kWallReport) == 54 ||
        (AI_Col_GetReportMaterialFlags(f.player, kWallReport) & 0x4220) != 0)
    {
        return false;
    }
    StopForces(f.player);
    MATH_Vector contact{};
    const float d = LowestContact(f, &contact);
    // The wall action waits while the player rises with a contact below 1 unit, and whenever the
    // lowest contact is above 1 unit. Falling with a contact at 0.4 goes on; rising with the same
    // contact ends the frame here.
    if ((speed.z > 0.0f && d < 1.0f) || d > 1.0f)
    {
        return true;
    }
    const MATH_Vector position = PositionOf(f.player);
    const MATH_Vector sight = SightOf(f.player);
    // With no wall within 4 units straight ahead, the contact itself must lie within 60 degrees
    // (1.047198 radians) of the sight.
    if (!PlainRay(f.player, COL_Add(position, kUp), COL_Mul(sight, 4.0f)))
    {
        const MATH_Vector toContact = COL_Sub(contact, position);
        if (AI_Vec_Angle(&sight, &toContact) > 1.047198f)
        {
            return true;
        }
    }
    fnb_TryRoomSearchFar(f.actor, &out, -1, sight);
    if (out)
    {
        fn_SnapSword(f.actor, 0, 3);
        return true;
    }
    MATH_Vector n{};
    if (!AI_Col_GetReportNormalDir(f.player, kWallReport, &sight, 0.5f, &n))
    {
        return false;
    }
    // Removes the part of the horizontal speed that points into the wall. With speed (3, 4, 0) and
    // normal (-1, 0, 0), the dot product is -3 and (0, 4, 0) remains. Less than 0.4 left means a
    // nearly head-on hit, refused except in action 284.
    const MATH_Vector along = COL_Sub(flat, COL_Mul(n, COL_Dot(flat, n)));
    if (COL_Length(along) < 0.4f && f.action != 284)
    {
        return false;
    }
    // The normal points away from the wall, hence the minus sign: the player must face the wall
    // within 60 degrees, and the current item must carry flag 128.
    if (!AI_Act_TestItemFlags(f.player, 128) || !(-COL_Dot(sight, n) > 0.5f))
    {
        return false;
    }
    // A floor close below refuses the wall action unless a beam or hot spot lies on it.
    if (FilteredRay(f.player, position, {0.0f, 0.0f, -1.6f}))
    {
        MATH_Vector floor{};
        AI_Col_GetLastHitPoint(f.player, &floor);
        // A floor within 1.6 units is tolerated only if the half-unit sphere around the hit finds
        // a matching object; a negative index means none.
        if (!AI_Col_QuerySphere(f.player, 0, floor, 0.5f) || AI_Col_FindNearestQueryHit(0, floor, 1, 0x80400) < 0)
        {
            return false;
        }
    }
    FX_Manager::fn_Rumble_Add(Keys()[kAirInterface], 1, 0.1f, 165, 165);
    AI_Col_ChangeZoneMaskB(f.player, 0, 512);
    std::int32_t layerAction = 0;
    fn_GetLayerAction(f.actor, &layerAction);
    std::int32_t layerEnded = 0;
    fn_IsLayerActionEnded(f.actor, &layerEnded);
    std::int32_t start = Get(f.instance, mb_JumpOffSide) ? 234 : 235;
    // The long reach pays off only when its gesture has finished: action 239 then replaces the
    // side-dependent start. OnWall gives 239 no attack and no jump.
    if (Get(f.instance, mb_WallReach) && layerAction == 238 && layerEnded)
    {
        start = 239;
        fn_SetLayerAction(f.actor, 2);
    }
    WallStep(f, COL_Mul(n, -1.0f), start);
    fn_SetPlayerState(f.actor, kWallAction);
    return true;
}

// Turns the sight over 0.2 s from a stored start to a stored target; a zero target means no turn
// is pending. Each frame blends from the start and not from the current sight, so the result
// depends on elapsed time alone: at 0.1 s it is halfway.
void AutoOrient(const Frame& f)
{
    const MATH_Vector target = Get(f.instance, mv_TurnTarget);
    if (IsZero(target))
    {
        return;
    }
    float r = 0.0f;
    fn_GetRealTimeRatio(f.actor, &r, Get(f.instance, mf_TurnStartTime), 0.2f);
    const MATH_Vector from = Get(f.instance, mv_TurnStart);
    AI_Obj_SetSightAndUp(f.player, COL_Add(from, COL_Mul(COL_Sub(target, from), r)), kUp);
    if (r >= 1.0f)
    {
        Set(f.instance, mv_TurnTarget, MATH_Vector{});
    }
}

// The order is the priority: the aimed ledge, then grabs, edges, landing, and walls last. A step
// that takes the player over returns StopTrack, so nothing later in the frame can move him out of
// the state it has just entered.
int InAir(Frame& f)
{
    if (f.action == 74)
    {
        fn_CancelRise(f.actor);
    }
    f.airInput = AI_Act_TestNextItemBits(f.player, 4096) ? 0 : 1;
    fn_BufferFollowUpInput(f.actor);
    Unstick(f);
    UpdateZones(f);
    ReachForWall(f);
    const bool hangPending = Get(f.instance, mb_HangTargetSet) != 0 || Get(f.instance, mi_Int780) != 0;
    // An ended action turns into the fall with the stored leave speed, unless a ledge aim is
    // pending. mb_AirFlag776 lifts that hold, and action 55 is left to stay ended.
    if ((!hangPending || Get(f.instance, mb_AirFlag776)) && AI_Act_IsActionEnded(f.player) && f.action != 55)
    {
        const MATH_Vector leave = Get(f.instance, mv_AirLeaveSpeed);
        AI_Dyn_SetSpeed(f.player, &leave);
        fn_SetAction(f.actor, kFallAction);
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(f.player, &speed);
    const MATH_Vector position = PositionOf(f.player);
    // The first frame without upward speed is the apex, and its height replaces the take-off
    // height. Leaving from 10, peaking at 12.5 and now at 3 gives a fall of 9.5, enough for the
    // scream.
    if (!Get(f.instance, mb_TakeOffFlag) && !(speed.z > 0.0f))
    {
        Set(f.instance, mi_Movement, 2);
        Set(f.instance, mb_TakeOffFlag, 1);
        Set(f.instance, mf_TakeOffHeight, position.z);
    }
    const bool pastApex = Get(f.instance, mb_TakeOffFlag) != 0;
    const float height = Get(f.instance, mf_TakeOffHeight) - position.z;
    if (height > 9.0f && !Get(f.instance, mb_ScreamDone) && Elapsed(f.actor, Get(f.instance, mf_UnstickTime), 0.3f))
    {
        Set(f.instance, mb_ScreamDone, 1);
        AI_Snd_AdvanceSequence();
    }
    if (pastApex && height > 0.1f)
    {
        std::int32_t touched = 0;
        AI_Col_ChangeZoneMaskB(f.player, 512, 0);
        fnb_NotifyTouchedObjects(f.actor, &touched, 8192, 0);
    }
    if (CatchLedge(f, height))
    {
        return StopTrack();
    }
    Set(f.instance, mi_Int780, 0);
    // Grabs work at any height while rising, but stop once the player has fallen 7 units from the
    // apex.
    if ((!pastApex || height < 7.0f) && Grab(f))
    {
        return StopTrack();
    }
    // For its first 9 animation frames action 397 skips everything below, landing included.
    if (f.action == 397 && AI_Ani_GetFrame(f.player, 0) < 9.0f)
    {
        return kGoOn;
    }
    const bool aimed =
        (Get(f.instance, mb_HangTargetSet) || Get(f.instance, mi_Int780)) && !Get(f.instance, mb_AirFlag776);
    std::int32_t caught = 0;
    if (f.airInput && !aimed && f.action != 33 && f.action != 328)
    {
        fn_TryCatchEdge(f.actor, &caught);
    }
    if (caught)
    {
        AI_Col_ChangeZoneMaskB(f.player, 0, 512);
        Set(f.instance, mb_AirFlag928, 0);
        Set(f.instance, mb_AirFlag1396, 0);
        Set(f.instance, mb_HangTargetSet, 0);
        Set(f.instance, mb_AirFlag776, 0);
        StopForces(f.player);
        return StopTrack();
    }
    // The apex is required because a ground report while still rising, as at take-off, is not a
    // landing.
    if (AI_Col_HasReport(f.player, kGroundReport) && pastApex)
    {
        Land(f, height);
        return StopTrack();
    }
    if (WallJumpWindow(f) || (AI_Col_HasReport(f.player, kWallReport) && WallContact(f, height)))
    {
        return StopTrack();
    }
    const float frame = AI_Ani_GetFrame(f.player, 0);
    // Between frames 5 and 9 of action 559, button 2 or 3 pressed in the last 0.2 s starts its own
    // attack. Button 2 is tested first and wins when both were pressed.
    if (f.action == 559 && frame > 5.0f && frame < 9.0f)
    {
        if (PressedWithin(f.actor, f.instance, 2, 0.2f))
        {
            fn_StartAttackFromTable(f.actor, 561, 52);
            return kGoOn;
        }
        if (PressedWithin(f.actor, f.instance, 3, 0.2f))
        {
            fn_StartAttackFromTable(f.actor, 562, 53);
        }
        return kGoOn;
    }
    if (AI_Act_TestItemFlags(f.player, 32))
    {
        fn_UpdateWallingAttackBlend(f.actor);
    }
    AutoOrient(f);
    return kGoOn;
}

// Turns the player away from the wall and sends him back to the flight. The scan for something to
// face starts from the reversed sight, which is also the fallback when it returns a zero
// direction.
void JumpOffWall(const Frame& f)
{
    MATH_Vector sight = COL_Mul(SightOf(f.player), -1.0f);
    AI_Obj_SetSightAndUp(f.player, sight, kUp);
    MATH_Vector direction{};
    fn_vScanForNearbyAutoOrientObject(f.actor, &direction, sight, 3.0f, 8.0f, 0.52359f, 0x800230);
    if (IsZero(direction))
    {
        direction = sight;
    }
    const std::int32_t side = Get(f.instance, mb_JumpOffSide);
    std::int32_t action = side ? 233 : 232;
    // The side picks 232 or 233 first; wall actions 889, 916, 917 and 973 then replace it with
    // their own jump.
    action = f.action == 889 ? 888 : (f.action == 916 || f.action == 917) ? 918 : f.action == 973 ? 974 : action;
    fn_SetAction(f.actor, action);
    fn_PlayFigureAction(f.actor, 0, 0.5f);
    Set(f.instance, mb_WallReach, 0);
    // Flipping the side makes jumps in a row alternate: 232 now, 233 from the next wall.
    // WallContact and OnWall read the same flag for their actions.
    Set(f.instance, mb_JumpOffSide, side ? 0 : 1);
    const MATH_Vector position = PositionOf(f.player);
    Set(f.instance, mv_TakeOffPos, position);
    Set(f.instance, mb_TakeOffFlag, 0);
    AI_Obj_SetSightAndUp(f.player, direction, kUp);
    AI_Obj_DetachFromFather(f.player);
    // A turn still pending from before the wall would otherwise let AutoOrient pull the sight off
    // the new direction.
    Set(f.instance, mv_TurnTarget, MATH_Vector{});
    fn_SetPlayerState(f.actor, kInAir);
    AI_Obj_SetPosition(f.player, COL_Add(position, COL_Mul(sight, -0.02f)));
}

int OnWall(const Frame& f)
{
    Set(f.instance, mi_CommPosition, 3);
    Set(f.instance, mi_WallRunPhase, 2);
    if (f.action == 239 && AI_Col_HasReport(f.player, kGroundReport))
    {
        fn_SetPlayerState(f.actor, kInAir);
    }
    // An item with flag 1 holds the player on the wall until the action ends; without that flag,
    // attack and jump are tried at once.
    if (AI_Act_TestItemFlags(f.player, 1) && !AI_Act_IsActionEnded(f.player))
    {
        return kGoOn;
    }
    if (f.action != 239)
    {
        std::int32_t out = 0;
        fn_TryAirAttack(f.actor, &out, COL_Mul(SightOf(f.player), -1.0f));
        if (out)
        {
            return kGoOn;
        }
        // Item flag 64 jumps without a press and even while jumping is disabled. Otherwise a press
        // up to 0.5 s old counts, so one made during the hold above is not lost.
        if (AI_Act_TestItemFlags(f.player, 64) ||
            (!Get(f.instance, mb_JumpDisabled) && PressedWithin(f.actor, f.instance, 0, 0.5f)))
        {
            JumpOffWall(f);
            return kGoOn;
        }
    }
    // No jump came: the wall action passes into 236 or 237, whose first two frames give
    // WallJumpWindow a last chance.
    if (f.action == 234 || f.action == 235)
    {
        fn_SetAction(f.actor, Get(f.instance, mb_JumpOffSide) ? 237 : 236);
    }
    else if (f.action == 239)
    {
        fn_SetAction(f.actor, kFallAction);
    }
    else
    {
        AI_Obj_DetachFromFather(f.player);
        Set(f.instance, mv_TurnTarget, MATH_Vector{});
    }
    fn_SetPlayerState(f.actor, kInAir);
    return kGoOn;
}
} // namespace

int bhv_Air()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    Frame f{actor, procedure.instance(), procedure.object(), 0, 0};
    if (!f.instance)
    {
        return kGoOn;
    }
    // Cleared before the step runs, so that a zone announced by UpdateZones in this frame is not
    // wiped.
    fn_ClearLandingZoneOnFloor(actor);
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(f.player, &gravity);
    // Only reported; the flight goes on without gravity.
    if (IsZero(gravity))
    {
        Diag_Hook("Talvan->bhv_Air : null gravity vector.");
    }
    if (PositionOf(f.player).z < kWorldFloor)
    {
        Global::fn_OnPlayerDeath(RefOf(Keys().Object(kAirGlobal)));
        return kGoOn;
    }
    f.action = Get(f.instance, mi_CurrentAction);
    const std::int32_t step = Get(f.instance, mi_SubState);
    if (step == kInAir)
    {
        return InAir(f);
    }
    return step == kWallAction ? OnWall(f) : kGoOn;
}

} // namespace scripts::Talvan
