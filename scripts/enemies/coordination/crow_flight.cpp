// The crow's five flight behaviours (track 2): take-off and free flight, flock flight, the flight to its
// layout slot, the approach and the strike flight, built from the shared steps of one flight: activation,
// flapping, steering, bank and look.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>

namespace scripts::Crow
{
namespace
{
constexpr std::int32_t kActionFly = 7;
constexpr std::int32_t kActionHover = 14;
constexpr std::int32_t kActionStrikeA = 15;
constexpr std::int32_t kActionStrikeB = 16;
// Equals pi/4, or 45 degrees to either side.
constexpr float kMaxBank = 0.785398f;
// The cooldown given when the crow enters the strike flight from its approach or goes back to its
// slot; kStrikeRest is the longer one given as a strike starts.
constexpr float kStrikeCooldown = 1.5f;
constexpr float kStrikeRest = 2.5f;

bool FlightIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    return COL_Length(COL_Sub(a, b));
}

// One frame's flight: the crow, its block and its frame time.
struct Flight
{
    // The block is a live pointer, so one step sees what an earlier step of the same frame stored.
    // The frame time is read once and stays the same for all of them.
    ObjRef crow;
    OBJ_GameObject* object;
    AI_Instance* self;
    float t;
};

Flight Current()
{
    return {RefOf(AI_CurObject), AI_CurObject, AI_CurInstance, AI_Time_GetFrameTime()};
}

// A new flap starts only when the running action has ended; setting it every frame would restart
// it before it could play through.
void Flap(const Flight& f)
{
    if (AI_Act_IsActionEnded(f.object) != 0)
    {
        AI_Act_SetAction(f.object, kActionFly);
    }
}

// The velocity turned towards the steer target; the previous one is kept.
void Steer(const Flight& f)
{
    MATH_Vector velocity = Get(f.self, mv_Velocity);
    // Kept before the new velocity is stored, because the bank is worked out from the turn between
    // the two. Steer must therefore come before BankOnVelocity.
    Set(f.self, mv_PreviousVelocity, velocity);
    MATH_Vector result{};
    fnv_Steer(f.crow, &result, Get(f.self, mv_SteerTarget), &velocity);
    Set(f.self, mv_Velocity, result);
}

// Hands the stored velocity to the dynamics. The paths that use Move shift the crow themselves and
// skip this step.
void ApplySpeed(const Flight& f)
{
    const MATH_Vector velocity = Get(f.self, mv_Velocity);
    AI_Dyn_SetSpeed(f.object, &velocity);
}

// The roll moves towards the turn from `from` to `axis` times the gain (0 when level), bounded to a
// quarter turn; the up vector is the vertical turned about the axis by the roll.
MATH_Vector Bank(const Flight& f, const MATH_Vector& axis, const MATH_Vector& from, float gain, float rate, bool level)
{
    float target = 0.0f;
    if (!level)
    {
        // With a gain of 30 an angle of about 0.026 already reaches the bound, so even a slight
        // turn gives the full bank as the goal; the rate decides how quickly the roll gets there.
        target = std::clamp(AI_Vec_SignedAngle(&axis, &from, &MATH_ZAxis) * gain, -kMaxBank, kMaxBank);
    }
    // Bounded so that a long frame cannot carry the roll past its goal. A rate of 0.02 moves a
    // level crow towards 0.785 by about 0.016.
    const float k = std::clamp(rate, 0.0f, 1.0f);
    const float roll = (1.0f - k) * Get(f.self, mf_Roll) + k * target;
    Set(f.self, mf_Roll, roll);
    // The native takes this pointer as non-const, so it gets a copy.
    MATH_Vector turnAxis = axis;
    MATH_Vector up{};
    AI_Vec_RotateAroundAxis(&MATH_ZAxis, &turnAxis, roll, &up);
    return up;
}

MATH_Vector BankOnVelocity(const Flight& f, float gain, float rate, bool eitherNullLevels)
{
    const MATH_Vector velocity = Get(f.self, mv_Velocity);
    const MATH_Vector previous = Get(f.self, mv_PreviousVelocity);
    // A null velocity gives no direction to measure a turn from, so the roll goes back towards 0.
    // Callers choose whether a null current velocity counts as well as a null previous one.
    const bool level = FlightIsZero(previous) || (eitherNullLevels && FlightIsZero(velocity));
    return Bank(f, velocity, previous, gain, rate, level);
}

// The look direction from the sight towards the wanted direction at the rate (not clamped).
MATH_Vector LookTowards(const Flight& f, const MATH_Vector& wanted, float rate)
{
    // A rate above 1 goes past the wanted direction: 20 times the frame time does so on frames
    // longer than 0.05.
    return Lerp(Get(f.self, mv_Sight), wanted, rate);
}

MATH_Vector ToTargetFlat(const Flight& f)
{
    return Flat(COL_Sub(Get(f.self, mv_TargetPosition), Get(f.self, mv_Position)));
}

void Orient(const Flight& f, const MATH_Vector& look, const MATH_Vector& up)
{
    AI_Obj_SetSightAndUp(f.object, look, up);
}

// Starts from the position the object has now rather than the stored mv_Position. The step is a
// displacement, so callers have already multiplied by the frame time.
void Move(const Flight& f, const MATH_Vector& step)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(f.object, &at);
    AI_Obj_SetPosition(f.object, COL_Add(at, step));
}

// Steering, bank on the velocity and a look along the flat line to the target.
void SteerBankLook(const Flight& f, float gain, float bankRate, bool eitherNullLevels, float lookRate)
{
    // The order counts: steering renews both velocities, the dynamics get the new one, and the
    // bank then compares the pair.
    Steer(f);
    ApplySpeed(f);
    const MATH_Vector up = BankOnVelocity(f, gain, bankRate, eitherNullLevels);
    Orient(f, Unit(LookTowards(f, ToTargetFlat(f), lookRate)), up);
}

bool MainActorIs(ObjRef crow, const MainActorQuestion& question)
{
    std::int32_t yes = 0;
    fni_MainActor_AskValue(crow, &yes, question.word, question.value);
    return yes != 0;
}

// Free flight (205) and flight to a destination (305): the leader flies straight to the destination,
// the others steer with the free crows or the flock.
void FreeFlight(const Flight& f)
{
    const MATH_Vector sight = Get(f.self, mv_Sight);
    if (Get(f.self, mi_IsLeader) != 0)
    {
        // The aim is 1.2 above the destination. Far away this hardly shows, but it steepens the
        // path as the crow gets close: at 12 away on the level, the rise is one in ten.
        const MATH_Vector toward =
            COL_Add(COL_Sub(Get(f.self, mv_Destination), Get(f.self, mv_Position)), MATH_Vector{0.0f, 0.0f, 1.2f});
        const MATH_Vector d = Unit(toward);
        const MATH_Vector up = Bank(f, d, sight, 30.0f, f.t, false);
        Orient(f, Unit(LookTowards(f, d, 5.0f * f.t)), up);
        Move(f, COL_Mul(d, 5.0f * f.t));
        return;
    }
    const ObjRef manager = Get(f.self, mo_Manager);
    // Followers take their direction from the manager, so without one there is nothing to fly by
    // and the crow holds still this frame.
    if (manager == kNoObject)
    {
        Diag_Hook("Crow::bhv_Fly : a following crow has no manager");
        return;
    }
    MATH_Vector steering{};
    // The last argument is 1 in free flight (205) and 0 on the way to a destination (305).
    CrowManager::fnv_GetFlockSteering(manager, &steering, f.crow, Get(f.self, mi_SubState) == 205 ? 1 : 0);
    // A null steering leaves the crow where it is and as it is this frame.
    if (FlightIsZero(steering))
    {
        Diag_Hook("Crow::bhv_Fly : no flock steering");
        return;
    }
    const MATH_Vector up = Bank(f, steering, sight, 30.0f, f.t, false);
    const MATH_Vector look = Unit(LookTowards(f, steering, 2.0f * f.t));
    Orient(f, look, up);
    // The step follows the new look, not the steering itself, so the crow flies a curve into its
    // new heading instead of sliding sideways.
    Move(f, COL_Mul(look, 5.0f * f.t));
}

// The cheap conditions come first: the manager's attack is on, the crow is within 0.3 of its point
// and the cooldown is exactly 0. Only then is the main actor asked, which can take up to six
// questions.
void StartStrikeIfClear(const Flight& f)
{
    std::int32_t active = 0;
    CrowManager::fni_GetAttackActive(Get(f.self, mo_Manager), &active);
    if (active == 0 || Distance(Get(f.self, mv_Position), Get(f.self, mv_SteerTarget)) > 0.3f ||
        Get(f.self, mf_StrikeCooldown) != 0.0f)
    {
        return;
    }
    std::int32_t blocked = 0;
    fni_MainActor_Is(f.crow, &blocked, kStrikeBlocking);
    if (blocked != 0)
    {
        return;
    }
    AI_Col_ChangeZoneMaskA(f.object, 0x1, 0);
    Set(f.self, mf_StrikeCooldown, kStrikeRest);
    // While either action is current, bhv_StrikeFlight runs Striking instead of StrikeFlying.
    AI_Act_SetAction(f.object, AI_Rand_Int(0, 2) == 0 ? kActionStrikeB : kActionStrikeA);
}

void StrikeFlying(const Flight& f)
{
    Steer(f);
    if (MainActorIs(f.crow, kIsPosition4))
    {
        Set(f.self, mf_BobTime, 0.0f);
    }
    else
    {
        // The bob is added after steering and before the speed is applied, and it stays in the
        // stored velocity that the next frame steers from. At a bob time of 0.3 it adds about 0.40
        // sideways and 0.47 upwards.
        const float bob = Get(f.self, mf_BobTime) + f.t;
        Set(f.self, mf_BobTime, bob);
        MATH_Vector side{};
        AI_Obj_GetWorldAxisX(f.object, &side);
        MATH_Vector velocity = COL_Add(Get(f.self, mv_Velocity), COL_Mul(side, 0.4f * std::sin(5.0f * bob)));
        velocity.z += 0.6f * std::sin(3.0f * bob);
        Set(f.self, mv_Velocity, velocity);
    }
    ApplySpeed(f);
    const MATH_Vector up = BankOnVelocity(f, 30.0f, f.t, true);
    Orient(f, Unit(LookTowards(f, ToTargetFlat(f), 15.0f * f.t)), up);
    StartStrikeIfClear(f);
    if (AI_Act_IsActionEnded(f.object) != 0)
    {
        AI_Act_SetAction(f.object, kActionHover);
    }
}

// The velocity is not steered during a strike; the crow turns and banks on the one already stored.
void Striking(const Flight& f)
{
    const ObjRef target = Get(f.self, mo_Target);
    OBJ_GameObject* targetObject = ObjectOf(target);
    if (targetObject && Get(f.self, mi_StrikeAllowed) != 0 && Get(f.self, mi_StrikeLanded) == 0 &&
        AI_Col_IsObjectInBV(f.object, targetObject) != 0)
    {
        // Marks the strike as landed so that later frames of contact send no second hurt. The mark
        // is lifted when the strike action ends.
        Set(f.self, mi_StrikeLanded, 1);
        fn_SendHurt(f.crow, target, 0, 1, 5, 5, 0, 0, Get(f.self, mi_StrikeHurt), MATH_Vector{},
                    Get(f.self, mv_Position), 0.1f);
    }
    if (AI_Act_IsActionEnded(f.object) != 0)
    {
        Set(f.self, mi_StrikeAllowed, 0);
        Set(f.self, mi_StrikeLanded, 0);
        // Leaving the strike action is what brings the crow back to StrikeFlying on the next
        // frame.
        AI_Act_SetAction(f.object, kActionHover);
    }
    // A crow that has come to a stop has no direction to bank on, so it starts afresh towards its
    // slot and the rest is skipped.
    if (FlightIsZero(Get(f.self, mv_Velocity)))
    {
        fn_GoToSlot(f.crow);
        return;
    }
    const MATH_Vector up = BankOnVelocity(f, 30.0f, f.t, true);
    const MATH_Vector look =
        Unit(LookTowards(f, Flat(COL_Sub(Get(f.self, mv_SteerTarget), Get(f.self, mv_Position))), 5.0f * f.t));
    // Either vector can be null, for instance when the steer target lies straight above or below
    // the crow; the present orientation is then kept.
    if (!FlightIsZero(look) && !FlightIsZero(up))
    {
        Orient(f, look, up);
    }
}
} // namespace

int bhv_FlyToSlot()
{
    const Flight f = Current();
    CheckActive(f.crow);
    MATH_Vector centre{};
    fnv_GetSlotCentre(f.crow, &centre);
    // Renewed every frame, as the slot lies around a target that can move.
    Set(f.self, mv_SteerTarget, centre);
    // Arrival is judged only when an action ends, so no flap is cut short. Within 2.5 of the
    // centre the crow passes to the strike flight if the main actor says yes to kIsLife1, and
    // otherwise hovers; farther away it flaps on.
    if (AI_Act_IsActionEnded(f.object) != 0)
    {
        if (Distance(Get(f.self, mv_Position), centre) <= 2.5f)
        {
            if (MainActorIs(f.crow, kIsLife1))
            {
                Set(f.self, mv_Velocity, MATH_Vector{});
                Set(f.self, mf_ArrivalValue, 0.0f);
                // The null steer target lasts only until bhv_StrikeFlight sets its own on its
                // first frame.
                Set(f.self, mv_SteerTarget, MATH_Vector{});
                Set(f.self, mi_SubState, 303);
                AI_Act_SetAction(f.object, kActionFly);
                AI_Flow_SwitchCurrentTrack(Keys().Function(kStrikeFlightFn));
                // Returning here keeps the null velocity; the steering below would replace it at
                // once.
                return kGoOn;
            }
            AI_Act_SetAction(f.object, kActionHover);
        }
        else
        {
            AI_Act_SetAction(f.object, kActionFly);
        }
    }
    Steer(f);
    ApplySpeed(f);
    const MATH_Vector up = BankOnVelocity(f, 20.0f, f.t, false);
    Orient(f, Unit(LookTowards(f, ToTargetFlat(f), f.t)), up);
    fn_UpdateFlapFrequency(f.crow);
    return kGoOn;
}

int bhv_Approach()
{
    const Flight f = Current();
    CheckActive(f.crow);
    MATH_Vector centre{};
    fnv_GetSlotCentre(f.crow, &centre);
    const MATH_Vector target = Get(f.self, mv_TargetPosition);
    // A zero centre means the crow has no slot, so it aims beside and above the target instead.
    // For a target at (10, 5, 0) that is (12, 7, 4).
    Set(f.self, mv_SteerTarget, FlightIsZero(centre) ? COL_Add(target, MATH_Vector{2.0f, 2.0f, 4.0f}) : centre);
    // Measured to the target itself, not to the steer target, which may lie well away from it.
    const float distance = Distance(Get(f.self, mv_Position), target);
    if (distance <= 3.0f && AI_Act_IsActionEnded(f.object) != 0)
    {
        Set(f.self, mf_StrikeCooldown, kStrikeCooldown);
        AI_Act_SetAction(f.object, kActionFly);
        AI_Flow_SwitchCurrentTrack(Keys().Function(kStrikeFlightFn));
        return kGoOn;
    }
    Flap(f);
    Steer(f);
    ApplySpeed(f);
    // The bank follows the turn fifteen times faster here than in the flight to the slot; Bank
    // bounds the rate to 1 on long frames.
    const MATH_Vector up = BankOnVelocity(f, 30.0f, 15.0f * f.t, false);
    // Near the target the crow turns to it (the look kept unnormalised); farther it looks where it flies.
    const MATH_Vector look =
        distance <= 5.0f ? LookTowards(f, ToTargetFlat(f), 15.0f * f.t) : Unit(Get(f.self, mv_Velocity));
    Orient(f, look, up);
    fn_UpdateFlapFrequency(f.crow);
    return kGoOn;
}

int bhv_StrikeFlight()
{
    const Flight f = Current();
    if (Get(f.self, mi_IsLeader) == 0 && Get(f.self, mi_Attacker) == 0)
    {
        fn_FlockFlight(f.crow);
    }
    CheckActive(f.crow);
    MATH_Vector strikeAt{};
    fnv_GetStrikePosition(f.crow, &strikeAt);
    Set(f.self, mv_SteerTarget, strikeAt);
    // The running action is the only record of whether a strike is under way.
    const std::int32_t action = AI_Act_GetAction(f.object);
    if (action != kActionStrikeA && action != kActionStrikeB)
    {
        StrikeFlying(f);
    }
    else
    {
        Striking(f);
    }
    return kGoOn;
}

int bhv_Fly()
{
    const Flight f = Current();
    CheckActive(f.crow);
    // Sub-state 305 is left out because its leader flies to mv_Destination and its followers use
    // the manager's steering. For the others the slot number spreads the crows: slot 3 gets a
    // point 3 along y and 3 above the target.
    if (FlightIsZero(Get(f.self, mv_SteerTarget)) && Get(f.self, mi_SubState) != 305)
    {
        Diag_Hook("Crow::bhv_Fly : no steer target", {static_cast<float>(f.crow)});
        const float s = static_cast<float>(Get(f.self, mi_Slot));
        Set(f.self, mv_SteerTarget, COL_Add(Get(f.self, mv_TargetPosition), MATH_Vector{0.0f, s, s}));
    }
    Flap(f);
    // In any other mode the crow flaps on the spot and this behaviour does not move it.
    if (Get(f.self, mi_Mode) != 2)
    {
        return kGoOn;
    }
    const std::int32_t sub = Get(f.self, mi_SubState);
    // Sub-state 203 moves through the dynamics, while 205 and 305 set the position directly. Any
    // other value leaves only the flapping.
    if (sub == 203)
    {
        SteerBankLook(f, 30.0f, f.t, true, 20.0f * f.t);
        fn_UpdateFlapFrequency(f.crow);
    }
    else if (sub == 205 || sub == 305)
    {
        FreeFlight(f);
        fn_UpdateFlapFrequency(f.crow);
    }
    return kGoOn;
}

int bhv_FlockFlight()
{
    const Flight f = Current();
    const ObjRef manager = Get(f.self, mo_Manager);
    if (Get(f.self, mi_IsLeader) != 0)
    {
        // Starts at 1 so that the leader attacks only when the manager really answers 0.
        std::int32_t launched = 1;
        CrowManager::fni_GetChildrenLaunched(manager, &launched);
        if (launched == 0)
        {
            fn_Attack(f.crow);
        }
    }
    Flap(f);
    const std::int32_t slot = Get(f.self, mi_Slot);
    // The height wanted above the target, one more for each slot so that the crows fly in layers.
    // Slot 3 flies at 7, or at 18 while the main actor answers yes to kIsPosition4.
    const float climb = (MainActorIs(f.crow, kIsPosition4) ? 15.0f : 4.0f) + static_cast<float>(slot);
    const MATH_Vector d = Unit(ToTargetFlat(f));
    MATH_Vector sight{};
    AI_Obj_GetSight(f.object, &sight);
    MATH_Vector heading{};
    AI_Vec_Slerp(&sight, &d, f.t, &heading);
    // The heading is kept level; height is handled on its own through velocity.z.
    heading.z = 0.0f;
    AI_Obj_SetSightAndUp(f.object, heading, MATH_ZAxis);
    AI_Obj_SetSight(f.object, heading);
    // Read back after being set, so the movement below follows the sight the object really has.
    AI_Obj_GetSight(f.object, &sight);
    // Neighbouring slots get different speeds, which loosens the flock: slots 3, 4 and 5 fly at 3,
    // 3.5 and 4.
    const float speed = (3.0f + 0.5f * static_cast<float>(slot % 3)) * f.t;
    // Here the velocity is this frame's displacement.
    MATH_Vector velocity = COL_Mul(sight, speed);
    // Closes a share of the height gap equal to the frame time: a crow 10 too low rises 0.2 in a
    // frame of 0.02, and more slowly as it nears its layer.
    velocity.z += f.t * (Get(f.self, mv_TargetPosition).z + climb - Get(f.self, mv_Position).z);
    Set(f.self, mv_Velocity, velocity);
    Move(f, velocity);
    const MATH_Vector up = BankOnVelocity(f, 30.0f, f.t, true);
    MATH_Vector turned{};
    AI_Vec_Slerp(&sight, &d, f.t, &turned);
    Orient(f, Unit(LookTowards(f, turned, 20.0f * f.t)), up);
    // Stored only after the bank, which still needs last frame's value; stored earlier, both
    // velocities would be equal and the crow would not roll.
    Set(f.self, mv_PreviousVelocity, velocity);
    fn_UpdateFlapFrequency(f.crow);
    return kGoOn;
}

void fn_GoToSlot(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    // The track switch at the end acts on the current track whatever crow was passed, so a crow
    // without an instance must stop here.
    if (!self)
    {
        return;
    }
    Set(self, mf_StrikeCooldown, kStrikeCooldown);
    Set(self, mi_Mode, 3);
    Set(self, mi_SubState, 300);
    // The speed of the strike is dropped, so the flight to the slot builds up its own from rest.
    Set(self, mv_Velocity, MATH_Vector{});
    MATH_Vector centre{};
    fnv_GetSlotCentre(crow, &centre);
    Set(self, mv_SteerTarget, centre);
    AI_Act_SetAction(frame.object(), kActionFly);
    // Replaces the behaviour on the track now running, so this is meant to be called from one of
    // the flight behaviours.
    AI_Flow_SwitchCurrentTrack(Keys().Function(kFlyToSlotFn));
}

} // namespace scripts::Crow
