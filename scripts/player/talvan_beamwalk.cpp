// The player walking on a beam: kept on the beam under him and steered along it and onto the beams that
// continue it, walking at a speed set by the stick, keeping a balance that the stick across pushes and
// random targets move, turning round, jumping forward, sideways, straight up or to a hang point,
// attacking, stepping off at the end or hanging from the beam when the balance is lost.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Runs one frame of the beam walk. bhv_BeamWalk gathers position, sight, stick and weapon into a
// Beam and hands it to Walking, where FindBeam adds the beam's hit and ends. The steps after it
// read their hits from collision slot 0 through that index, so FindBeam has to come first. End of
// beam, attack, jump and walk are then tried in order, and the first to return true stops the
// track; otherwise the player is turned, his balance tested and then moved. What lasts between
// frames, such as walk blend, sway and turn target, lives in the instance variables.
constexpr std::int32_t kBeamwalkBeams = 0x80400;
constexpr std::int32_t kWalkOnEnds = 0x43e00f;
// The connected-hit selector for what continues the beam at its end B (its point 1 once the beam is
// oriented along the sight): the query's end 0 joins the elements that meet the hit's second end; its end 1
// would join those that lead into the first end, behind the player.
constexpr std::int32_t kAheadOfB = 0;
constexpr std::int32_t kNoStepOff = 0x426000;
constexpr std::int32_t kHangEdge = 0x1000a;
constexpr std::int32_t kBeamwalkFallAction = 44;
constexpr std::int32_t kArmsLayerAction = 372;
constexpr std::int32_t kBeamAttack = 1502;
constexpr std::int32_t kBeamwalkEnterEvent = 10;
constexpr std::int32_t kBeamwalkLeaveEvent = 11;
constexpr std::int32_t kMaxContacts = 10;
// The stick has to exceed this, not just reach it. Walk rescales what is left, so 0.25 gives a
// speed of 0 and 1.0 gives 1.
constexpr float kStickDeadZone = 0.25f;
// Angles between stick and sight, in radians: forward jump below 45 degrees, sideways jump up to
// 135, walking up to 80, and random sway within 15 degrees of straight ahead or straight back (165
// and over).
constexpr float kForward = 0.785385f;
constexpr float kAcross = 2.356155f;
constexpr float kWalking = 1.39624f;
constexpr float kAlong = 0.261795f;
constexpr float kBack = 2.879745f;
constexpr std::uint32_t kNoBlend = 0x80000000u;
const MATH_Vector kBeamwalkUp{0.0f, 0.0f, 1.0f};

// Indices into the cache below, so the order here must match the order of its key list.
enum BeamwalkKey
{
    kBeamwalkEnterHook,
    kBeamwalkLeaveHook,
    kJumpFromBeam,
    kThinEdge,
    kHangBehaviour,
};

// The cache is built at the first call and refreshed at each one, so callers should fetch
// functions through here rather than keep them.
KeyCache<5>& BeamwalkKeys()
{
    static KeyCache<5> cache({{type::Function, 0x3D000A7E},
                              {type::Function, 0x3D000A7F},
                              {type::Function, 0x33000DD2},
                              {type::Function, kWallRunKey},
                              {type::Function, kHangKey}});
    cache.Refresh();
    return cache;
}

struct Beam
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    MATH_Vector position;
    MATH_Vector sight;
    MATH_Vector stick; // S: the stick's direction in the world, zero without stick
    // Without sign, so it can't tell left from right; code that needs the side reads
    // mf_StickAngleAlt again.
    float angle;       // a: how far the stick points from the sight
    bool armed;
    // Index into the results of collision slot 0, -1 until FindBeam succeeds; the fields from here
    // on mean nothing before that.
    std::int32_t hit;
    std::int32_t flags;
    MATH_Vector a;
    // The end ahead of the player, because the hit is oriented along his sight before its ends are
    // read.
    MATH_Vector b;
    MATH_Vector c; // the beam's point closest to the player
};

bool JustPressed(const Beam& w, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonJustPressed(w.actor, &out, Get(w.instance, mi_PadIndex), button);
    return out != 0;
}

// Called in each frame of the walk, before any test that could end it. A hook whose function can't
// be found is left out rather than registered as null.
void Listen(OBJ_GameObject* player)
{
    KeyCache<5>& keys = BeamwalkKeys();
    if (AI_Function* enter = keys.Function(kBeamwalkEnterHook))
    {
        AI_Flow_SetEventListener(player, player, kBeamwalkEnterEvent, enter);
    }
    if (AI_Function* leave = keys.Function(kBeamwalkLeaveHook))
    {
        AI_Flow_SetEventListener(player, player, kBeamwalkLeaveEvent, leave);
    }
}

// Used by both ways into the beam attack, so that the walk resumes afterwards with no speed and no
// lean.
void ClearBalance(const Beam& w)
{
    Set(w.instance, mb_StandInterrupt, 0);
    Set(w.instance, mi_ShimmySide, 0);
    Set(w.instance, mf_WalkBlend, 0.0f);
    Set(w.instance, mf_BeamSway, 0.0f);
}

// The layers take the balance: layer 1 leaning one way, layer 2 the other.
void ShowSway(const Beam& w)
{
    if (!AI_Ani_HasLayer(w.player, 1))
    {
        return;
    }
    const float sway = Get(w.instance, mf_BeamSway);
    AI_Ani_ResetLayers(w.player);
    // The clamp at zero leaves weight on one side at most: a sway of 0.4 gives layer 1 a weight of
    // 0.4 and layer 2 none, and -0.4 the reverse.
    AI_Ani_SetLayerWeight(w.player, 1, std::fmax(sway, 0.0f));
    AI_Ani_SetLayerWeight(w.player, 2, std::fmax(-sway, 0.0f));
    AI_Ani_SetBaseLayerBit(w.player, 1);
}

// With the weapon drawn, the action is started again whenever it has ended or another one is on
// the layer. Without it, the action is left to play out before the layer is cleared, and other
// layer actions are not touched.
void ArmsLayer(const Beam& w)
{
    std::int32_t layerAction = 0;
    std::int32_t ended = 0;
    fn_GetLayerAction(w.actor, &layerAction);
    fn_IsLayerActionEnded(w.actor, &ended);
    if (!w.armed)
    {
        if (layerAction == kArmsLayerAction && ended)
        {
            fn_SetLayerAction(w.actor, 0);
        }
    }
    else if (layerAction != kArmsLayerAction || ended)
    {
        fn_SetLayerAction(w.actor, kArmsLayerAction);
    }
}

// The beam under the player; false when there is none.
bool FindBeam(Beam& w)
{
    if (!AI_Col_QuerySphere(w.player, 0, w.position, 1.0f))
    {
        return false;
    }
    w.hit = AI_Col_FindNearestQueryHit(0, w.position, 1, kBeamwalkBeams);
    if (w.hit < 0)
    {
        return false;
    }
    w.flags = AI_Col_GetQueryHitInfo(0, w.hit);
    SNDG_SetObjectSoundFlags(w.player, static_cast<std::uint32_t>(AI_Col_GetQueryHitExtra(0, w.hit)));
    AI_Col_GetQueryHitClosestTo(0, w.hit, w.position, &w.c);
    // Must come before the two ends are read: points 0 and 1 follow the orientation, and
    // unoriented, the distances to the end ahead could measure to the end behind.
    AI_Col_OrientQueryHit(0, w.hit, w.sight);
    AI_Col_GetQueryHitPoint(0, w.hit, 0, &w.a);
    AI_Col_GetQueryHitPoint(0, w.hit, 1, &w.b);
    return true;
}

// The last contact around the player on the beam continuing this one along the walk, or on this beam
// ahead of the closest point, steers the walk toward it.
void Steer(const Beam& w)
{
    // mv_TurnTarget still holds this frame's stick direction, or the sight without stick, so the
    // stick picks the branch where several beams meet. The loop below then replaces it with the
    // direction to a contact.
    const std::int32_t next =
        AI_Col_FindConnectedQueryHitAlong(0, w.hit, 1, kBeamwalkBeams, Get(w.instance, mv_TurnTarget), kAheadOfB);
    std::int32_t indices[kMaxContacts] = {};
    MATH_Vector points[kMaxContacts] = {};
    // The returned count bounds the loop over two arrays of ten, hence the clamp on both sides.
    const std::int32_t count =
        std::clamp(AI_Col_RunQuery(0, w.position, 0.4f, 1, kBeamwalkBeams, {indices, kMaxContacts},
                                   {points, kMaxContacts}, kMaxContacts),
                   0, kMaxContacts);
    const MATH_Vector d = COL_Sub(w.b, w.a);
    for (std::int32_t i = count - 1; i >= 0; --i)
    {
        const bool ahead = indices[i] == w.hit && COL_Dot(COL_Sub(points[i], w.c), d) > 0.0f;
        if ((next >= 0 && indices[i] == next) || ahead)
        {
            // Flattened, this is null when the contact is straight above or below the player; the
            // earlier target is then kept. It also stays when no contact fits.
            const MATH_Vector toward = FlatUnit(COL_Sub(points[i], w.position));
            if (COL_LengthSq(toward) > 0.0f)
            {
                Set(w.instance, mv_TurnTarget, toward);
            }
            return;
        }
    }
}

// Near the far end: a wall top to step off onto, or a hang edge to walk onto. True when the frame ends.
bool EndOfBeam(const Beam& w)
{
    // Three bands of distance: from 2.0 on nothing happens, from 0.5 to 2.0 a wall top only gets
    // its hold free zone while the walk goes on, and below 0.5 the player leaves the beam. At 1.3
    // the zone is inserted with 1.0, at 0.3 with 2.0 and action 350 starts.
    const float toEnd = COL_Length(COL_Sub(w.b, w.position));
    if (!(toEnd < 2.0f))
    {
        return false;
    }
    const std::int32_t next = AI_Col_FindConnectedQueryHitAlong(0, w.hit, 1, kWalkOnEnds, w.sight, kAheadOfB);
    if (next < 0)
    {
        return false;
    }
    const std::int32_t flags = AI_Col_GetQueryHitInfo(0, next);
    if (flags & kNoStepOff)
    {
        return false;
    }
    const bool hangEdge = (flags & kHangEdge) != 0;
    if (toEnd >= 0.5f)
    {
        if (!hangEdge)
        {
            InsertHoldFreeZone(w.b, 1.0f);
        }
        return false;
    }
    if (!hangEdge)
    {
        InsertHoldFreeZone(w.b, 2.0f);
        Set(w.instance, mv_TurnStart, w.sight);
        fn_EnterMovement(w.actor, 350);
        return true;
    }
    MATH_Vector normal{};
    AI_Col_GetQueryHitNormal(0, next, &normal);
    fn_SetNbBhv_OrientToObjectTransitions(w.actor, 1);
    // Step 0 is filled in before fn_StartOrientStep runs it. It brings the player to the beam's
    // end facing against the edge's normal, takes its duration from action 351, and names the
    // behaviour that follows. Action 214 is passed here and stored again in mi_WallRunAction
    // below.
    fn_TransitionToBhv_OrientToObject(w.actor, 0, w.b, COL_Mul(normal, -1.0f), kBeamwalkUp,
                                      AI_Act_GetActionDuration(w.player, 351), 351, 0,
                                      BeamwalkKeys().Function(kThinEdge), 214);
    fn_StartOrientStep(w.actor, 0, 0);
    fn_PlayFigureIdle(w.actor, 4, 1, 3.0f);
    fn_SheatheMainWeaponBySide(w.actor, 0);
    Set(w.instance, mi_WallRunAction, 214);
    fn_SetState(w.actor, 8);
    fn_SetPlayerState(w.actor, 1081);
    return true;
}

// Button 2 attacks from the beam; every fifth frame an enemy near draws the attack or the drawn weapon
// may go away. True when the frame ends.
bool Attack(const Beam& w)
{
    if (JustPressed(w, 2))
    {
        ClearBalance(w);
        if (!w.armed)
        {
            Set(w.instance, mi_ColumnJumping, 1);
            fn_SetAction(w.actor, 360);
        }
        fn_PlayFigureIdle(w.actor, 6, 1, 3.0f);
        fn_SetPlayerState(w.actor, kBeamAttack);
        fn_SwitchBehaviour(w.actor, BeamwalkKeys().Function(kJumpFromBeam));
        return true;
    }
    // The button is tested before this, so a press is not delayed by the five-frame rhythm. What
    // follows changes the action or the weapon but returns false, so the rest of the frame still
    // runs.
    if (!AI_Flow_EveryFifthFrame(w.player))
    {
        return false;
    }
    std::int32_t out = 0;
    if (!w.armed)
    {
        fn_IsTargetNear(w.actor, &out);
        if (out)
        {
            fn_SetAction(w.actor, 360);
        }
    }
    else
    {
        fn_ShouldSheatheWeapon(w.actor, &out, 1);
        if (out)
        {
            fn_SheatheMainWeaponBySide(w.actor, 0);
        }
    }
    return false;
}

// Reads mb_JumpHasTarget from the instance, so each caller has to set it first; a value left from
// an earlier jump would otherwise be passed on.
void TakeOff(const Beam& w, std::int32_t action, std::int32_t transition, std::int32_t flags, std::int32_t blend)
{
    fn_LeaveGround(w.actor, action, 1, Get(w.instance, mb_JumpHasTarget), transition, flags, blend, 0, 1, -1);
}

// Gives layer 1 full weight for the jump, in place of the share the sway had given it in ShowSway.
void JumpLayer(const Beam& w)
{
    AI_Ani_SetLayerOptions(w.player, 1, 1, 0);
    AI_Ani_SetLayerWeight(w.player, 1, 1.0f);
    AI_Ani_RefreshPose(w.player);
}

// Straight up, to a hang point within reach when there is one.
void StraightJump(const Beam& w)
{
    Set(w.instance, mb_JumpHasTarget, 0);
    std::int32_t action = w.armed ? 354 : 353;
    std::int32_t grabbed = 0;
    // Tried before the hang search; when it grabs something, the jump is already taken care of and
    // there is no take-off here.
    fnb_TryRoomSearchFar(w.actor, &grabbed, -1, w.sight);
    if (grabbed)
    {
        fn_SheatheMainWeaponBySide(w.actor, 0);
        return;
    }
    // The search window moves ahead with the walking speed: at a frequency of 0 it runs from -0.5
    // to 1.5, at 30 from 0 to 2.
    const float x = Get(w.instance, mf_BeamAnimFrequency) / 60.0f;
    MATH_Vector hang{};
    fn_FindHangTarget(w.actor, &hang, x - 0.5f, x + 1.5f, 1.5f, 3.2f);
    if (!IsNullPoint(hang))
    {
        Set(w.instance, mb_JumpHasTarget, 1);
        Set(w.instance, mb_HangTargetSet, 1);
        const MATH_Vector offset{0.0f, -0.5f, 1.4f};
        Set(w.instance, mv_HangOffset, offset);
        Set(w.instance, mv_LedgePoint, hang);
        fn_SetupHangType(w.actor, Get(w.instance, mi_LedgeKind));
        action = (Get(w.instance, mi_LedgeKind) & (1 | 4)) ? 134 : 163;
        fn_SheatheMainWeaponBySide(w.actor, 1);
        // The body's place below the hang point: half a unit out along the ledge normal and 1.4
        // down. A point at (0, 0, 5) with normal (1, 0, 0) gives (0.5, 0, 3.6).
        MATH_Vector target = COL_Add(hang, COL_Mul(Get(w.instance, mv_LedgeNormal), -offset.y));
        target.z -= offset.z;
        Set(w.instance, mv_AutoTargetPoint, target);
    }
    TakeOff(w, action, kNoAction, 0, 0);
}

// Button 0: straight up, forward along the beam, or sideways off it. True when the frame ends.
bool Jump(const Beam& w)
{
    if (!JustPressed(w, 0))
    {
        return false;
    }
    ObjRef target = kNoObject;
    // Searches the full circle within 8 units; a target found makes the jump go straight up even
    // when the stick is pushed.
    fn_FindTargetAround(w.actor, &target, 0x3B00C0A7, 6.283185f, 8.0f);
    const bool stick = Get(w.instance, mf_StickAmountCopy) > kStickDeadZone;
    if (!stick || target != kNoObject)
    {
        StraightJump(w);
        return true;
    }
    if (w.angle < kForward)
    {
        // Cast one unit above the player's position and 1.2 along his sight; an obstacle there
        // turns the forward jump into a straight one.
        if (FilteredRay(w.player, COL_Add(w.position, kBeamwalkUp), COL_Mul(w.sight, 1.2f)))
        {
            StraightJump(w);
            return true;
        }
        AI_Obj_SetSightAndUp(w.player, FlatUnit(COL_Sub(w.b, w.a)), kBeamwalkUp);
        Set(w.instance, mb_JumpHasTarget, 0);
        TakeOff(w, 39, kNoAction, 0, 0);
        JumpLayer(w);
        return true;
    }
    // A press with the stick at 135 degrees or more is not used here; the frame goes on to Walk,
    // which starts the turn round beyond that angle.
    if (w.angle > kForward && w.angle < kAcross)
    {
        Set(w.instance, mf_BeamSway, 0.0f);
        AI_Col_ChangeZoneMaskA(w.player, 0x13, 0);
        Set(w.instance, mb_JumpHasTarget, 0);
        TakeOff(w, 39, Get(w.instance, mf_StickAngleAlt) < 0.0f ? 358 : 359, 0, 4);
        JumpLayer(w);
        return true;
    }
    return false;
}

// The action is set only when it differs, so standing does not restart it each frame. The blend is
// cleared so that the next walk builds up from zero.
void Idle(const Beam& w)
{
    const std::int32_t idle = w.armed ? 361 : 339;
    if (Get(w.instance, mi_CurrentAction) != idle)
    {
        fn_SetAction(w.actor, idle);
    }
    Set(w.instance, mf_WalkBlend, 0.0f);
}

// The walk along the beam. True when the frame ends (the turn round).
bool Walk(const Beam& w)
{
    if (w.angle > kAcross)
    {
        Set(w.instance, mv_TurnStart, w.stick);
        Set(w.instance, mf_WalkBlend, 0.0f);
        fn_SetAction(w.actor, static_cast<std::int32_t>(kNoBlend | (w.armed ? 347u : 346u)));
        return true;
    }
    // Between 80 and 135 degrees the player stands but the frame goes on, since Balance and Sway
    // must still run while the stick pushes across.
    if (w.angle > kWalking)
    {
        Idle(w);
        return false;
    }
    const float toEnd = COL_Length(COL_Sub(w.b, w.position));
    // Keeps him from walking off a beam that no other continues. EndOfBeam has already run, so
    // wall tops and hang edges to step onto were dealt with before this.
    if (toEnd < 0.5f && AI_Col_FindConnectedQueryHit(0, w.hit, 1, kBeamwalkBeams, kAheadOfB) < 0)
    {
        Idle(w);
        return false;
    }
    if (!(Get(w.instance, mf_StickAmountCopy) > kStickDeadZone))
    {
        Set(w.instance, mf_BeamAnimFrequency, 0.0f);
        if (!AI_Act_TestItemFlags(w.player, 0x02) || AI_Act_IsActionEnded(w.player))
        {
            Idle(w);
        }
        return false;
    }
    const float dt = AI_Time_GetFrameTime();
    float t = (Get(w.instance, mf_StickAmountCopy) - kStickDeadZone) / 0.75f;
    float rate = dt;
    // Close to the end ahead, the wanted speed drops to 0.2 whatever the stick says, and is
    // approached three times as fast. With a blend of 1.0 and a frame of 1/30 s, the rate is 0.1
    // and the blend falls to 0.92.
    if (toEnd < 1.2f && COL_Dot(COL_Sub(w.b, w.position), w.sight) > 0.0f)
    {
        t = 0.2f;
        rate = 3.0f * dt;
    }
    const float blend = Get(w.instance, mf_WalkBlend);
    // The rate is held to 1 so that a long frame lands on the wanted speed instead of passing it.
    const float walked = blend + (t - blend) * std::clamp(rate, 0.0f, 1.0f);
    Set(w.instance, mf_WalkBlend, walked);
    float frequency = 0.0f;
    fn_fGetCoefNormWithBoundary(w.actor, &frequency, walked, 15.0f, 60.0f);
    Set(w.instance, mf_BeamAnimFrequency, frequency);
    // The limits belong to the slower action: 45 still plays 340, and 30 still plays 342.
    const std::int32_t action = frequency > 45.0f ? 341 : frequency > 30.0f ? 340 : 342;
    if (Get(w.instance, mi_CurrentAction) != action)
    {
        fn_SetAction(w.actor, action);
    }
    fn_SetAnimFrequency(w.actor, 0, frequency);
    return false;
}

// The balance lost (or given up with button 1): the player drops to hang from the beam on the side it
// leans to.
bool Balance(const Beam& w)
{
    const bool button = PressedWithin(w.actor, w.instance, 1, 0.1f);
    // Sway clamps the balance to 1, so this limit is met exactly, in the frame after it was
    // reached. Random targets stay within 0.5, so it takes the stick across to get there.
    if (!(std::fabs(Get(w.instance, mf_BeamSway)) >= 1.0f) && !button)
    {
        return false;
    }
    fn_SheatheMainWeaponBySide(w.actor, 0);
    fn_PlayFigureIdle(w.actor, 3, 1, 3.0f);
    AI_Col_ChangeZoneMaskA(w.player, 0, 0x13);
    fn_SetHangTypeFromFlags(w.actor, w.flags);
    const float side = Get(w.instance, mf_StickAngleAlt) < 0.0f ? -1.0f : 1.0f;
    // 155 and 156 for a lost balance, 157 and 158 for the button, the lower one for the negative
    // side. Any beam flags other than exactly 0x400 shift the choice by 32, so 155 becomes 187.
    std::int32_t action = button ? (side < 0.0f ? 157 : 158) : (side < 0.0f ? 155 : 156);
    if (w.flags != 0x400)
    {
        action += 32;
    }
    fn_StartZonePulse(w.actor, 0, 0.75f, 0.5f, 0.9f, 0.1f);
    const MATH_Vector d = COL_Sub(w.b, w.a);
    const MATH_Vector r = TurnedBy(FlatUnit(d), side * 1.570796f);
    MATH_Vector p{};
    AI_Vec_ClosestPointOnSegmentMargin(&w.position, &w.a, &w.b, 0.7f, &p);
    fn_ProbeGroundMaterial(w.actor, COL_Sub(COL_Sub(p, COL_Mul(r, 0.5f)), kBeamwalkUp), r, 1);
    std::int32_t room = 0;
    fn_IsSpaceFreeAhead(w.actor, &room, w.c, COL_Mul(r, -1.0f));
    Set(w.instance, mf_HangStanceTime, RealNow(w.actor));
    // Without free space, an orient step takes him to p along the beam and hands over to the hang
    // behaviour; with it, the drop action is set directly.
    if (!room)
    {
        fn_SetNbBhv_OrientToObjectTransitions(w.actor, 1);
        fn_TransitionToBhv_OrientToObject(w.actor, 0, p, Unit(d), kBeamwalkUp, 0.1f, action, 0,
                                          BeamwalkKeys().Function(kHangBehaviour), kNoAction);
        fn_StartOrientStep(w.actor, 1, 1);
        fn_EnterState7WithoutAction(w.actor, 1073, 1);
        return true;
    }
    fn_SetAction(w.actor, action);
    fn_EnterState7WithoutAction(w.actor, 1073, 0);
    return true;
}

// The stick along the beam (or none) lets random targets move the balance; across it, the balance goes
// against the stick.
void Sway(const Beam& w)
{
    const float dt = AI_Time_GetFrameTime();
    float sway = Get(w.instance, mf_BeamSway);
    if (w.angle <= kAlong || w.angle >= kBack)
    {
        std::int32_t passed = 0;
        fn_IsRealTimeElapsed(w.actor, &passed, Get(w.instance, mf_BeamSwayTime), Get(w.instance, mf_BeamSwayInterval));
        if (passed)
        {
            Set(w.instance, mf_BeamSwayTime, RealNow(w.actor));
            Set(w.instance, mf_BeamSwayInterval, AI_Rand_Float(0.2f, 1.5f));
            Set(w.instance, mf_BeamSwayTarget, AI_Rand_Float(-0.5f, 0.5f));
        }
        // Closes part of the gap per frame: at 1/30 s a tenth of it, so from 0 toward 0.5 the
        // first step is 0.05.
        sway += (Get(w.instance, mf_BeamSwayTarget) - sway) * std::clamp(3.0f * dt, 0.0f, 1.0f);
    }
    else
    {
        // One unit per second, so holding the stick across from an even balance loses it in about
        // a second.
        sway += Get(w.instance, mf_StickAngleAlt) < 0.0f ? dt : -dt;
    }
    Set(w.instance, mf_BeamSway, std::clamp(sway, -1.0f, 1.0f));
    ShowSway(w);
}

int Walking(Beam& w)
{
    if (!FindBeam(w))
    {
        // With no beam underfoot, the turn target is cleared and the player leaves the ground in
        // the fall action.
        Set(w.instance, mv_TurnTarget, MATH_Vector{});
        fn_SetActionWithParams(w.actor, kBeamwalkFallAction, kBeamwalkFallAction, 16, 10);
        fn_LeaveGroundDefault(w.actor, kNoAction, 0, 0, kNoAction, 0, 0, 0);
        return StopTrack();
    }
    Steer(w);
    // The order decides when several apply: buttons 2 and 0 pressed in the same frame attack
    // rather than jump, and the end of the beam comes before both.
    if (EndOfBeam(w) || Attack(w) || Jump(w) || Walk(w))
    {
        return StopTrack();
    }
    MATH_Vector facing{};
    const MATH_Vector wanted = Get(w.instance, mv_TurnTarget);
    // Turns a fifth of the way toward the target in each frame: 90 degrees off, the first frame
    // turns him 18.
    AI_Vec_Slerp(&w.sight, &wanted, 0.2f, &facing);
    Set(w.instance, mv_TurnStart, facing);
    if (COL_LengthSq(facing) > 0.0f)
    {
        AI_Obj_SetSightAndUp(w.player, facing, kBeamwalkUp);
    }
    if (Balance(w))
    {
        return StopTrack();
    }
    Sway(w);
    return kGoOn;
}
} // namespace

int bhv_BeamWalk()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    Beam w{actor, procedure.instance(), procedure.object(), {}, {}, {}, 0.0f, false, -1, 0, {}, {}, {}};
    if (!w.instance)
    {
        return kGoOn;
    }
    Set(w.instance, mi_CommAction, 4);
    Set(w.instance, mi_CameraMode, 5);
    Set(w.instance, mi_CommPosition, 9);
    Listen(w.player);
    AI_Col_ChangeZoneMaskA(w.player, 0x13, 0);
    AI_Obj_GetPosition(w.player, &w.position);
    AI_Obj_GetSight(w.player, &w.sight);
    const float raw = Get(w.instance, mf_StickAngleAlt);
    w.angle = std::fabs(raw);
    Set(w.instance, mv_TurnStart, w.sight);
    if (Get(w.instance, mf_StickAmountCopy) > kStickDeadZone)
    {
        w.stick = TurnedBy(w.sight, -raw);
        Set(w.instance, mv_TurnTarget, w.stick);
    }
    else
    {
        Set(w.instance, mv_TurnTarget, w.sight);
    }
    std::int32_t armed = 0;
    fn_IsMainWeaponDrawnIdle(actor, &armed);
    w.armed = armed != 0;
    // In the first four frames of the armed turn round, a press of button 2 up to 0.2 seconds old
    // replaces the turn with the attack. It has to stand before the item test below, which can end
    // the frame while an action is still playing.
    if (Get(w.instance, mi_CurrentAction) == 347 && AI_Act_GetActionItem(w.player) == 0 &&
        AI_Ani_GetFrame(w.player, 0) < 4.0f && PressedWithin(w.actor, w.instance, 2, 0.2f))
    {
        ClearBalance(w);
        fn_SetActionWithParams(actor, 363, 363, 17, 6);
        fn_SetPlayerState(actor, kBeamAttack);
        fn_SwitchBehaviour(actor, BeamwalkKeys().Function(kJumpFromBeam));
        return StopTrack();
    }
    ArmsLayer(w);
    // An action item with this flag holds back steering, jumping and balance until the action
    // ends; the arms layer above is still kept up.
    if (AI_Act_TestItemFlags(w.player, 0x01) && !AI_Act_IsActionEnded(w.player))
    {
        return kGoOn;
    }
    return Walking(w);
}

} // namespace scripts::Talvan
