// The ride on a brute's back: the climb on, the seat with its sway and the feet and hand held on the
// brute's body, the moves between the seat and its two sides, the jump off and the attack from the back.
// The player is kept on the brute's channel objects every frame; the brute (mo_Target) hears his moves.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiik.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Runs the ride as a chain of steps: bhv_BruteRide builds a Ride from the current object and hands
// it to the function for mi_SubState. A step usually places the player, waits until his action
// ends or allows a change, then picks the next action and sub-state. What must last from run to
// run lies in the instance vars: the move's actions, the two places of its blend and the stick
// direction. A move from the seat to a side starts in Riding, crosses in Moving and ends in
// AtSide; the way back goes through them in reverse.
constexpr auto mi_RideActionHold = VarOf<std::int32_t>(kVars, "mi_RideActionHold");
constexpr auto mv_RideStickDir = VarOf<MATH_Vector>(kVars, "mv_RideStickDir");
constexpr auto mo_Foot1Effector = VarOf<std::uint32_t>(kVars, "mo_Foot1Effector");
constexpr auto mo_Foot2Effector = VarOf<std::uint32_t>(kVars, "mo_Foot2Effector");

// talvan_brute.cpp writes 2801 and 2807 under its own names, kClimbStep and kSidePlaceStep, so the
// values have to stay equal.
enum Step
{
    kClimbOn = 2801,
    kMountUp = 2802,
    kRiding = 2803,
    kMoving = 2805,
    kAtSide = 2806,
    kPlaced = 2807,
    kBackAttack = 2808,
};
constexpr std::int32_t kSeat = 55;
constexpr std::int32_t kSide73 = 73;
constexpr std::int32_t kSide74 = 74;
constexpr std::int32_t kSeatIdle = 941;
constexpr std::int32_t kKeepHold = 0;
constexpr float kStickStrength = 0.25f;
// Cosine of 45 degrees, the limit for the dot product of two unit vectors.
constexpr float kWithin45 = 0.707107f;
constexpr float kPressWindow = 0.2f;
constexpr std::int32_t kInteraction = 0x100000;
constexpr std::int32_t kCanAttackQuery = 0x01000001;
constexpr std::uint32_t kBruterideAirFlag = 0x40000000u;
constexpr std::int32_t kBruterideBodyZoneBits = 0x13;
const MATH_Vector kBruterideUp{0.0f, 0.0f, 1.0f};

// A move's actions: start, loop, end and the side's hold (0 keeps the hold).
struct MoveSet
{
    std::int32_t start, loop, end, hold;
};
// The moves across share loop, end and hold with the move from the seat to the same side: 963 and
// 964 both lead to 965, 966 and 972. Loops 961 and 968 belong only to the ways back, and Moving
// recognises those by them.
constexpr MoveSet kSeatTo74{964, 965, 966, 972};
constexpr MoveSet kSeatTo73{957, 958, 959, 971};
constexpr MoveSet k73ToSeat{960, 961, 962, kKeepHold};
constexpr MoveSet k74ToSeat{967, 968, 969, kKeepHold};
constexpr MoveSet k73To74{963, 965, 966, 972};
constexpr MoveSet k74To73{970, 958, 959, 971};

// Built anew for each run. The brute is read once, so it stays usable in that run even after
// ClearRide has emptied mo_Target.
struct Ride
{
    Ride()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object()),
          brute(instance ? Get(instance, mo_Target) : kNoObject)
    {
    }
    ObjRef Channel(std::int32_t id) const
    {
        ObjRef out = kNoObject;
        Brute::fno_HotSpot_Get(brute, &out, id);
        return out;
    }
    std::int32_t Action() const { return Get(instance, mi_CurrentAction); }
    bool Ended() const { return AI_Act_IsActionEnded(player) != 0; }
    std::int32_t Interact(std::int32_t n) const
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, actor, brute, kInteraction + n);
        return answer;
    }
    bool PressedWithin(std::int32_t button) const
    {
        std::int32_t pressed = 0;
        fn_WasButtonPressedWithin(actor, &pressed, Get(instance, mi_PadIndex), button, kPressWindow);
        return pressed != 0;
    }
    // Members are initialised in this order and depend on it: frame needs actor, instance and
    // player need frame, and brute needs instance.
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    ObjRef brute;
};

MATH_Vector ZAxisOf(OBJ_GameObject* object)
{
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(object, &z);
    return z;
}

// On the object: its position, its sight, its Z axis as up.
void PlaceOn(const Ride& r, ObjRef place)
{
    OBJ_GameObject* object = ObjectOf(place);
    if (!object)
    {
        return;
    }
    AI_Obj_SetPosition(r.player, PositionOf(object));
    AI_Obj_SetSightAndUp(r.player, SightOf(object), ZAxisOf(object));
}

float Progress(OBJ_GameObject* player)
{
    const std::int32_t count = AI_Ani_GetFrameCount(player, 0);
    // Frame 15 of 30 gives 0.5. Without frames the result is 0, which avoids the division and
    // leaves a blend at its start.
    return count > 0 ? AI_Ani_GetFrame(player, 0) / static_cast<float>(count) : 0.0f;
}

void Play(const Ride& r, std::int32_t action)
{
    fn_SetAction(r.actor, action);
}

void Take(const Ride& r, const MoveSet& set)
{
    Set(r.instance, mi_RideActionStart, set.start);
    Set(r.instance, mi_RideActionLoop, set.loop);
    Set(r.instance, mi_RideActionEnd, set.end);
    // The ways back to the seat carry 0, so the hold of the side last taken stays stored.
    if (set.hold != kKeepHold)
    {
        Set(r.instance, mi_RideActionHold, set.hold);
    }
}

void KeepStickDirection(const Ride& r)
{
    MATH_Vector stick = Get(r.instance, mv_Stick);
    AI_Vec_Normalize(&stick, &stick);
    Set(r.instance, mv_RideStickDir, stick);
}

// The feet and the first hand on their channels of the brute's body.
void PlaceEffectors(const Ride& r)
{
    const struct
    {
        std::int32_t channel;
        Var<std::uint32_t> effector;
    } limbs[] = {{56, mo_Foot1Effector}, {57, mo_Foot2Effector}, {70, mo_Hand1Effector}};
    for (const auto& limb : limbs)
    {
        OBJ_GameObject* target = ObjectOf(r.Channel(limb.channel));
        OBJ_GameObject* effector = ObjectOf(Get(r.instance, limb.effector));
        // A limb without its channel object or effector is passed over; the others are still
        // placed.
        if (!target || !effector)
        {
            continue;
        }
        AI_Obj_SetSightAndUp(effector, SightOf(target), ZAxisOf(target));
        AI_Mdf_Type25PlaceEnd(effector, PositionOf(target));
    }
}

void BruterideSway(const Ride& r, bool withEffectors)
{
    // Feet and hand are held only while he is on the seat; at the sides the sway runs alone.
    if (withEffectors)
    {
        PlaceEffectors(r);
    }
    fn_UpdateRideSway(r.actor);
}

void ClearRide(const Ride& r)
{
    Set(r.instance, mo_Target, kNoObject);
    Set(r.instance, mo_PlaceFrom, kNoObject);
    Set(r.instance, mo_PlaceTo, kNoObject);
}

int ClimbOn(const Ride& r)
{
    const float t = Progress(r.player);
    MATH_Vector at{};
    const MATH_Vector from = Get(r.instance, mv_BlendFromPos);
    const MATH_Vector to = GetAt(r.instance, mav_BlendToPos, 0);
    AI_Vec_Lerp(&from, &to, t, &at);
    AI_Obj_SetPosition(r.player, at);
    MATH_Vector sight{};
    const MATH_Vector fromSight = Get(r.instance, mv_BlendFromSight);
    const MATH_Vector toSight = GetAt(r.instance, mav_BlendToSight, 0);
    AI_Vec_Slerp(&fromSight, &toSight, t, &sight);
    AI_Obj_SetSightAndUp(r.player, sight, kBruterideUp);
    if (!r.Ended())
    {
        return kGoOn;
    }
    if (r.Interact(50) == 0)
    {
        fn_LeaveGroundDefault(r.actor, 44, 0, 0, 44, 16, 10, 1);
    }
    Play(r, Get(r.instance, mi_RideActionStart));
    fn_SetPlayerState(r.actor, kMountUp);
    return StopTrack();
}

int MountUp(const Ride& r)
{
    if (!r.Ended())
    {
        return kGoOn;
    }
    // The stored actions mark how far he is. After 931 has ended comes the loop 936, then the end
    // 940, then the idle 941 together with the change to Riding.
    const std::int32_t action = r.Action();
    if (action == Get(r.instance, mi_RideActionStart))
    {
        Play(r, Get(r.instance, mi_RideActionLoop));
    }
    else if (action == Get(r.instance, mi_RideActionLoop))
    {
        r.Interact(150);
        Play(r, Get(r.instance, mi_RideActionEnd));
    }
    else
    {
        // Zeroed so that the sway starts from rest and not from an earlier lean.
        Set(r.instance, mv_RideVector, MATH_Vector{});
        Play(r, kSeatIdle);
        fn_SetPlayerState(r.actor, kRiding);
    }
    return StopTrack();
}

void JumpOff(const Ride& r)
{
    ClearRide(r);
    AI_Dyn_SetFlags(r.player, 0, kBruterideAirFlag);
    // The seat gave him the brute's tilt through PlaceOn, so sight and up are levelled before the
    // fall.
    MATH_Vector sight = SightOf(r.player);
    sight.z = 0.0f;
    AI_Vec_Normalize(&sight, &sight);
    AI_Obj_SetSightAndUp(r.player, sight, kBruterideUp);
    fn_EnterFallWithAction(r.actor, 973);
    const MATH_Vector at = PositionOf(r.player);
    Set(r.instance, mv_WallingEntryPos, at);
    Set(r.instance, mf_WallingEntryZ, at.z);
    Set(r.instance, mb_WallingWallFound, 1);
    AI_Col_ChangeZoneMaskA(r.player, kBruterideBodyZoneBits, 0);
    fn_MoveBodyZones(r.actor, {}, 0.15f);
    fn_SetHandPlacementMode(r.actor, 0, 10.0f);
}

int Riding(const Ride& r)
{
    PlaceOn(r, r.Channel(kSeat));
    // While this flag is set, neither buttons nor stick are read. After that the order below
    // decides: a started move first, then the attack, the stick and last the jump off.
    if (AI_Act_TestItemFlags(r.player, 1))
    {
        BruterideSway(r, true);
        return kGoOn;
    }
    const std::int32_t action = r.Action();
    if (action == Get(r.instance, mi_RideActionStart))
    {
        // Moving begins the moves across without setting their places, so that is done here: 963
        // leads from the seat to channel 74, 970 to 73.
        if (action == k73To74.start || action == k74To73.start)
        {
            Set(r.instance, mo_PlaceTo, r.Channel(action == k73To74.start ? kSide74 : kSide73));
            Set(r.instance, mo_PlaceFrom, r.Channel(kSeat));
        }
        Play(r, Get(r.instance, mi_RideActionLoop));
        fn_SetPlayerState(r.actor, kMoving);
        return StopTrack();
    }
    if (r.PressedWithin(2))
    {
        std::int32_t agreed = 0;
        fn_SendActorComm(r.actor, &agreed, r.brute, kCanAttackQuery);
        // Refused presses play 942, then 943 and 942 in turn. If the brute agrees during 942, the
        // attack opens with 945, otherwise with 946.
        if (agreed == 0)
        {
            Play(r, action == 942 ? 943 : 942);
            return StopTrack();
        }
        Play(r, action == 942 ? 945 : 946);
        Set(r.instance, mo_PlaceTo, r.Channel(kSeat));
        fn_SetPlayerState(r.actor, kBackAttack);
        return StopTrack();
    }
    if (Get(r.instance, mf_StickStrength) > kStickStrength)
    {
        KeepStickDirection(r);
        Set(r.instance, mo_PlaceFrom, r.Channel(kSeat));
        // An angle of 0 counts towards 74. The sub-state stays Riding while start action 964 or
        // 957 plays; the branch on the start action above then goes on to the loop.
        const bool to74 = Get(r.instance, mf_StickAngle) >= 0.0f;
        Set(r.instance, mo_PlaceTo, r.Channel(to74 ? kSide74 : kSide73));
        const MoveSet& set = to74 ? kSeatTo74 : kSeatTo73;
        Take(r, set);
        Play(r, set.start);
        return StopTrack();
    }
    // The brute is asked only after a press, and an answer of 0 leaves the player seated.
    if (r.PressedWithin(0) && r.Interact(151) != 0)
    {
        JumpOff(r);
        return StopTrack();
    }
    if (action != kSeatIdle)
    {
        Play(r, kSeatIdle);
    }
    BruterideSway(r, true);
    return kGoOn;
}

int Moving(const Ride& r)
{
    OBJ_GameObject* from = ObjectOf(Get(r.instance, mo_PlaceFrom));
    OBJ_GameObject* to = ObjectOf(Get(r.instance, mo_PlaceTo));
    // Both places are read again in each run, so the blend follows the brute as it moves. If one
    // is missing he is not moved, but the action still runs out and the step goes on.
    if (from && to)
    {
        const float t = Progress(r.player);
        const MATH_Vector a = PositionOf(from), b = PositionOf(to);
        const MATH_Vector sa = SightOf(from), sb = SightOf(to);
        const MATH_Vector ua = ZAxisOf(from), ub = ZAxisOf(to);
        MATH_Vector at{}, sight{}, up{};
        AI_Vec_Lerp(&a, &b, t, &at);
        AI_Vec_Slerp(&sa, &sb, t, &sight);
        AI_Vec_Slerp(&ua, &ub, t, &up);
        AI_Obj_SetPosition(r.player, at);
        AI_Obj_SetSightAndUp(r.player, sight, up);
    }
    if (!r.Ended())
    {
        return kGoOn;
    }
    const std::int32_t action = r.Action();
    const bool toSeat = action == k73ToSeat.loop || action == k74ToSeat.loop;
    if (toSeat && Get(r.instance, mf_StickStrength) > kStickStrength)
    {
        const float angle = Get(r.instance, mf_StickAngle);
        // Coming from 74 a negative angle carries him on to 73, and from 73 a positive one on to
        // 74. At exactly 0 he stops at the seat.
        const bool across = action == k74ToSeat.loop ? angle < 0.0f : angle > 0.0f;
        if (across)
        {
            // The direction the stick takes now is the one the side's hold keeps to.
            KeepStickDirection(r);
            const MoveSet& set = action == k74ToSeat.loop ? k74To73 : k73To74;
            Take(r, set);
            Play(r, set.start);
            // Riding keeps him on the seat while the start of the move across plays.
            fn_SetPlayerState(r.actor, kRiding);
            return StopTrack();
        }
    }
    Play(r, Get(r.instance, mi_RideActionEnd));
    Set(r.instance, mv_RideVector, MATH_Vector{});
    // When 965 has ended, 966 plays and AtSide follows; when 961 has ended, 962 plays and Riding
    // follows.
    fn_SetPlayerState(r.actor, toSeat ? kRiding : kAtSide);
    return StopTrack();
}

bool StickKeepsTheSide(const Ride& r)
{
    if (Get(r.instance, mf_StickStrength) < kStickStrength)
    {
        return false;
    }
    MATH_Vector stick = Get(r.instance, mv_Stick);
    AI_Vec_Normalize(&stick, &stick);
    // With (0, 1, 0) kept, a stick at (0.6, 0.8, 0) gives 0.8 and holds the side; (0.8, 0.6, 0)
    // gives 0.6 and lets go.
    return COL_Dot(stick, Get(r.instance, mv_RideStickDir)) >= kWithin45;
}

int AtSide(const Ride& r)
{
    PlaceOn(r, Get(r.instance, mo_PlaceTo));
    if (AI_Act_TestItemFlags(r.player, 1))
    {
        BruterideSway(r, false);
        return kGoOn;
    }
    const std::int32_t action = r.Action();
    const std::int32_t hold = Get(r.instance, mi_RideActionHold);
    if (action == Get(r.instance, mi_RideActionStart))
    {
        Play(r, Get(r.instance, mi_RideActionLoop));
        // Changed only as the way back enters its loop. Any earlier, PlaceOn above would put him
        // on the seat while the start action still plays.
        Set(r.instance, mo_PlaceTo, r.Channel(kSeat));
        fn_SetPlayerState(r.actor, kMoving);
        return StopTrack();
    }
    // After the move's end action the hold is played whatever the stick does; the stick counts
    // only once the hold itself is running.
    if (action != hold || StickKeepsTheSide(r))
    {
        if (action != hold)
        {
            Play(r, hold);
        }
        BruterideSway(r, false);
        return kGoOn;
    }
    // The stored hold tells the side: 971 means 73, otherwise 74.
    const bool from73 = hold == kSeatTo73.hold;
    Set(r.instance, mo_PlaceFrom, r.Channel(from73 ? kSide73 : kSide74));
    const MoveSet& set = from73 ? k73ToSeat : k74ToSeat;
    Take(r, set);
    Play(r, set.start);
    return StopTrack();
}

int BackAttack(const Ride& r)
{
    // Empty once ClearRide has run below, and from then on he is no longer held on the brute.
    if (Get(r.instance, mo_PlaceTo) != kNoObject)
    {
        PlaceOn(r, Get(r.instance, mo_PlaceTo));
    }
    if (!r.Ended())
    {
        return kGoOn;
    }
    const std::int32_t action = r.Action();
    if (action == 945 || action == 946)
    {
        Play(r, 947);
        r.Interact(153);
    }
    else if (action == 947)
    {
        Play(r, 948);
    }
    else if (action == 948)
    {
        const std::int32_t answer = r.Interact(154);
        // The results have to stay within 949 to 952, because the next branch tests that range and
        // adds 4 for the follow-up: 950 leads to 954.
        Play(r, answer == 0 ? 949 : answer == 3 ? 950 : answer == 1 ? 951 : 952);
    }
    else if (action >= 949 && action <= 952)
    {
        ClearRide(r);
        AI_Obj_SetSightAndUp(r.player, SightOf(r.player), kBruterideUp);
        fn_SetHandPlacementMode(r.actor, 0, 10.0f);
        AI_Col_ChangeZoneMaskA(r.player, kBruterideBodyZoneBits, 0);
        Play(r, action + 4);
    }
    else if (action >= 953 && action <= 956)
    {
        fn_SnapToGround(r.actor);
        fn_SetSpeed(r.actor, {});
        fn_EnterFightByAction(r.actor, 522);
    }
    return StopTrack();
}
} // namespace

int bhv_BruteRide()
{
    const Ride r;
    if (!r.instance || !r.player)
    {
        return kGoOn;
    }
    switch (Get(r.instance, mi_SubState))
    {
    case kClimbOn:
        return ClimbOn(r);
    case kMountUp:
        return MountUp(r);
    case kRiding:
        return Riding(r);
    case kMoving:
        return Moving(r);
    case kAtSide:
        return AtSide(r);
    case kPlaced:
        // This step has no way on of its own; he stays on the side place until another procedure,
        // such as fn_StartBrutePushOff, changes the state.
        PlaceOn(r, Get(r.instance, mo_PlaceTo));
        return kGoOn;
    case kBackAttack:
        return BackAttack(r);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
