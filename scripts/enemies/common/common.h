// The procedures that every enemy family shares. The bodies here work on plain values: each family's
// procedures are wrappers that read their own variables, call them with their own parameters and write the
// results back.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <span>

struct AI_Message;
struct OBJ_GameObject;

namespace scripts::common
{

// b when the object stands on a ground contact whose normal leans more than 0.05 from the vertical, else a.
void fnf_GroundSlope_Select(ObjRef object, float* out, float a, float b);
// Whether query slot 1, filled with the volume below and ahead of the object (narrow and long, or wide and
// short), meets ground near the position.
bool GroundBelow(OBJ_GameObject* object, const MATH_Vector& position, bool wide);

// Actions. How a family's transition differs from the Disciple's: the transition record's second byte,
// whether an action of -1 is reported, whether a plain set is recorded first and always restarts, and
// whether a transition is recorded.
struct TransitionRules
{
    std::int32_t recordByte = 16;
    bool reportsInvalidAction = false;
    bool recordsFirstAndRestarts = false;
    // A plain set records the asked action before it is set, not the action playing after it.
    bool recordsBeforeSet = false;
    bool recordsTransition = true;
    // The bits of the transition handed to the action kit.
    std::int32_t transitionMask = 0xFFFF;
};
using RememberFn = void (*)(ObjRef actor, std::int32_t action, std::int32_t force);
// Sets the action on the object: a plain set restarts a current action that has not ended (bit 31); a
// transition of 20 or less is reported and used. The action set is recorded through remember.
void fn_Action_Transition(ObjRef actor, OBJ_GameObject* object, std::int32_t action, std::int32_t transition,
                          const TransitionRules& rules, RememberFn remember);
// With force, or an action other than the newest entry: the entries move down by one (the oldest is lost)
// and the action becomes the newest. False when nothing changed.
bool fn_Action_Remember(std::span<std::int32_t> history, std::int32_t action, std::int32_t force);

// The grid. A cell is free unless it has bit 0x20 (an actor's mark) or its low five bits are 2 (a wall).
bool CellIsFree(std::int32_t value);
bool CellFreeAt(const MATH_Vector& point);
// The four cells one unit from the point along the axes are all free.
bool NeighboursFree(const MATH_Vector& point);

// A blocked cell for the wall keeping: both bits 0x8 and 0x10, or an actor's mark 0x20.
bool CellIsBlocked(const MATH_Vector& point);
// Whether none of the four cells one unit from the point along the axes is blocked.
void fnb_Grid_IsPointClear(ObjRef actor, std::int32_t* out, const MATH_Vector& point);

// An actor's occupation mark: whether it is on, the cell's value before it, and the cell's centre.
struct GridMark
{
    std::int32_t marked = 0;
    std::int32_t previous = 0;
    MATH_Vector centre{};
};
// The marked cell gets its previous value back (when marked and a grid is loaded).
void RestoreCell(const GridMark& mark);
// The marked cell gets the mark again (when marked, marking on and a grid is loaded).
void MarkCell(const GridMark& mark, bool marking);
// The mark follows the position's cell: the old cell restored, a cell another actor marked left alone.
void UpdateOccupation(GridMark& mark, const MATH_Vector& position);
// The grid slide: a point in a cell sharing a bit with the mask falls back to the last good point along
// each blocked axis (x when the cell at (P.x, G.y) is blocked too, y when the cell at (G.x, P.y) is), or
// entirely when neither axis moved it (or, for the families that say so, when neither axis test was
// blocked). The point is changed in place and answered in out.
enum class SlideFallback
{
    WhenUnmoved,
    WhenNoAxisBlocked,
};
void fnv_Grid_Slide(ObjRef actor, MATH_Vector* out, MATH_Vector* point, const MATH_Vector& lastGood, std::int32_t mask,
                    SlideFallback fallback = SlideFallback::WhenUnmoved);

// Paths: points with the destination end at index 0, walked from the highest index down.
// How a family's clean-up differs: whether a repeated first point makes the reference direction start
// from the third, whether the loop may keep the point before the last, and whether the entry after the
// last is zeroed (below 29 points).
struct CleanUpRules
{
    bool referenceSkipsRepeat = true;
    bool keepsBeforeLast = true;
    bool zeroesAfter = true;
};
// Drops the points where the horizontal direction does not change (mirrored steps count as unchanged);
// n = 1 gives 0, n <= 0 gives -1.
std::int32_t fni_Path_CleanUp(std::span<MATH_Vector> path, std::int32_t count, const CleanUpRules& rules = {});
// Points 1 .. n-2 step a unit off the one blocked axis neighbour, or diagonally out of a corner of two
// (not a corridor), where fnb_Grid_IsPointClear holds for the new spot; the offsets in the order +x, -x,
// -y, +y. A blocked cell has both bits 0x8 and 0x10, or 0x20. With debug, each candidate is reported.
void fn_Navigation_PathAvoidWalls(std::span<MATH_Vector> path, std::int32_t count, bool debug);
// Moves points 1 .. n-1 a unit away from blocked axis neighbours where the new spot's neighbours are all
// free; the offsets are tried in the family's order.
void fn_Path_KeepOffWalls(std::span<MATH_Vector> path, std::int32_t count, std::span<const MATH_Vector> offsets);
// The current point lies behind while the next one is nearly straight ahead.
bool fni_Path_CanSkipPoint(std::span<const MATH_Vector> path, std::int32_t index, const MATH_Vector& position,
                           float sineLimit);
// The index after this frame's step: the current point reached (within 0.35 per axis below speed 0.75,
// else 0.5) or skipped gives the next one (-1 past the destination); otherwise the same.
std::int32_t fn_Path_Follow(std::span<const MATH_Vector> path, std::int32_t index, const MATH_Vector& position,
                            float speed, float sineLimit);

// The combat manager's search for a slot of its fight layout next to the target, and what it found: the
// slot (-1 none; then nothing else is read), the middle of its two corners, the two results and the value.
struct LayoutSlot
{
    std::int32_t slot;
    MATH_Vector centre;
    std::int32_t resultA;
    std::int32_t resultB;
    float value;
};
LayoutSlot LayoutSlot_Find(ObjRef combat, ObjRef target, ObjRef searcher, std::int32_t flags);

// Line-of-sight requests. A request may be posted when none is pending, the ray's cooldown is over, the
// family's fight behaviour runs on track 2 and no cinematic runs, tested in this order.
bool SightRequest_IsAllowed(std::int32_t pending, float cooldown, bool fighting, bool (*cinematicRunning)());
// A post within 0.2 s of the previous one is reported with the family's text and accepted all the same.
void SightRequest_Post(float elapsed, const char* tooMany);
// The ray that answers a pending request, rationed among all actors by the combat manager's countdown:
// while it runs nothing is cast (cast false); otherwise it starts again and a ray from a unit above the
// position runs along toTarget when there is a target, else to the other subject; seen when it hits nothing
// or the subject itself.
struct SightRay
{
    bool cast;
    bool seen;
    MATH_Vector from;
    MATH_Vector ray;
};
SightRay SightRay_Cast(ObjRef combat, OBJ_GameObject* caster, const MATH_Vector& position, ObjRef target,
                       const MATH_Vector& toTarget, ObjRef other);

// Sight turning: a step that grows with the speed of what the actor does turns its sight about the
// vertical toward the wanted direction. The speed's factor near the current path point: 4 within a squared
// 2, falling to 0 at a squared 5, 1 beyond.
float fnf_Turn_PathFactor(float distanceSq);
// This frame's step: undriven (no lock, no pause) it decays by 90 a second and turns only while it lasts;
// driven it grows by speed x frame time, at most most.
float fnf_Turn_Step(float step, bool driven, float speed, float dt, bool* turns, float most = 0.785398f);
// Turns the object from sight toward wanted (not zero) by the step, never past it, horizontally, its velocity
// kept in its own frame; whether it turned (the step becomes 0 when it already faces wanted). A turned facing
// below the horizontal is reported with the text (none when null) and set all the same.
bool fnb_Turn_Toward(OBJ_GameObject* object, const MATH_Vector& wanted, const MATH_Vector& sight, float* step,
                     const char* negativeZ);
// The eased turn: the object's sight becomes the spherical interpolation from sight toward wanted by t,
// flattened and normalised, with up (0, 0, 1); the carried speed keeps its place in the object's own frame
// and becomes its speed. False when the interpolation is the null vector (nothing turns). A turned sight
// below the horizontal is reported before it is flattened; a vertical one, of no horizontal length, is not
// set.
bool fnb_Turn_Eased(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& wanted, float t,
                    const MATH_Vector& carried);
// The instant turn: the sight set at once toward a point. The direction on the ground from the position to
// the point (the sight itself when they coincide: within the engine's tolerance with nearZero, else exactly)
// is reversed when keepSide and it lies behind the sight, and taken a blend of the way from the sight. The
// velocity, held in the actor's own frame, turns with it and is answered in velocity for the family's own
// setter. The unit direction is answered; one of no horizontal length keeps the sight (reported with the
// text, none when null) and answers false.
struct InstantTurn
{
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector velocity{};
    float blend = 1.0f;
    bool keepSide = false;
    bool nearZero = false;
};
bool fnb_Turn_Instant(OBJ_GameObject* object, const InstantTurn& turn, const MATH_Vector& point, MATH_Vector* direction,
                      MATH_Vector* velocity, const char* noDirection);

// Forced moves: a push for a time along a direction (kind 1 toward an object, 2 along a given direction,
// 3 along the sight) at a speed that ramps toward its aim, moving s squared a frame (s = frame time x
// speed, at most 0.1); or a slide (kind 4) from a start to an end point over its whole time, whatever the
// speed. A family reads its variables into the record, runs a frame and writes them back, then carries out
// the step: place the actor (no new sight), move it by the vector (its move procedure), and when the move is
// over, its stop.
struct ForcedMove
{
    std::int32_t kind = 0;
    float duration = 0.0f;  // a push's time left; a slide's whole time
    float remaining = 0.0f; // a slide's time left
    float speed = 0.0f;
    float aimedSpeed = 0.0f;
    float rise = 0.0f; // per second
    float fall = 0.0f; // per second
    MATH_Vector direction{};
    MATH_Vector start{};
    MATH_Vector end{};
};
struct ForcedMoveStep
{
    bool place = false;
    MATH_Vector point{};
    bool move = false;
    MATH_Vector by{};
    bool stop = false;
};
// The push's direction by the kind; zero for a kind without one or an object that is gone.
MATH_Vector ForcedMove_Direction(std::int32_t kind, ObjRef toward, const MATH_Vector& direction,
                                 const MATH_Vector& sight, const MATH_Vector& position);
ForcedMoveStep ForcedMove_Update(ForcedMove& move, const MATH_Vector& position, float dt);
// A knock-back while it lasts: the time runs down (off at 0), the ramp climbs by 10 a second to 1, and the
// velocity is the direction at the length frame time x speed x ramp; false once it is over.
struct Knockback
{
    bool on = false;
    float time = 0.0f;
    float ramp = 0.0f;
};
bool Knockback_Update(Knockback& knockback, const MATH_Vector& direction, float speed, float dt, MATH_Vector* velocity);

// Slow motion: a stack of up to six stages (time, speed); the actor's time factor eases toward the speed
// of the top stage over its time and stays there until it runs out. Two times are hold markers, never
// counted down: while the main actor's special mode holds, and while the global slow motion owns the stage.
// A family reads its variables into the stack, runs the step and writes it back.
inline constexpr std::int32_t kSlowMotionIdle = -2;
inline constexpr float kSlowMotionHoldSpecial = 100000000.0f;
inline constexpr float kSlowMotionHoldOwned = 88888888.0f;
struct SlowMotionStack
{
    static constexpr std::int32_t kStages = 6;
    std::int32_t count = 0; // kSlowMotionIdle: idle, the time factor left alone
    float remaining[kStages]{};
    float duration[kStages]{};
    float speed[kStages]{};
};
// A full stack ignores the push; an idle one counts as empty.
void SlowMotion_Push(SlowMotionStack& stack, float time, float speed);
// Writes the stage and raises the count to it; false (nothing written) for an index outside 0 to 5.
bool SlowMotion_SetStage(SlowMotionStack& stack, std::int32_t index, float time, float speed);
// The speeds from the first stage up multiplied by speed over stage 0's, while stages exist and that differs.
void SlowMotion_Rescale(SlowMotionStack& stack, std::int32_t first, float speed);
// The stages from the top down take the frame's real time; one that runs out is popped and passes what it
// did not use to the one below. A stage left holding asks its family to suspend (the special hold is off) or
// to release (the owned hold without the global slow motion this frame).
enum class SlowMotionAfter
{
    Nothing,
    Suspend,
    Release,
};
// A stage that runs out has reached its factor: the applied factor becomes it, so the stage below starts
// from there.
SlowMotionAfter SlowMotion_CountDown(SlowMotionStack& stack, float dt, bool ownedApplied, bool hold, float* applied);
// The top stage's factor: each frame the applied factor (1.0 for an empty stack) moves toward the stage's own
// by the share of the stage's time that has passed, so the ease is quicker than a straight line; a held
// stage keeps it where it is. A factor of 0 or below becomes 0.0001 and sets invalid.
float SlowMotion_TopFactor(const SlowMotionStack& stack, float applied, bool* invalid);
// The combat manager's object, whose flags and storage every family's slow motion reads (resolved once
// per world generation).
ObjRef SlowMotion_CombatManager();

// The player-float table: keyed float channels, each with up to five stacked levels that run from a start
// to an end value over a time; the highest level plays, and when it runs out the one below continues.
struct PlayerFloatTable
{
    static constexpr std::int32_t kSlots = 4;
    static constexpr std::int32_t kLevels = 5;
    std::int32_t keys[kSlots]{};
    std::int32_t count = 0;
    std::int32_t levels[kSlots]{};
    float start[kSlots][kLevels]{};
    float end[kSlots][kLevels]{};
    float remaining[kSlots][kLevels]{};
    float duration[kSlots][kLevels]{};
    float value[kSlots]{};
};
enum class PlayerFloatSet
{
    Stored,
    LevelRefused, // a level outside 0 to 4: the table is unchanged
    Full,         // a new key with every slot taken: the table is unchanged
};
// The slot of the key (first match), -1 for none.
std::int32_t PlayerFloat_Find(const PlayerFloatTable& table, std::int32_t key);
// Stores the level of the key, taking the next slot for a new key; a level at or above the slot's count
// becomes the playing one and its start value the slot's value at once.
PlayerFloatSet PlayerFloat_Set(PlayerFloatTable& table, std::int32_t key, std::int32_t level, float start, float end,
                               float duration);
void PlayerFloat_CopySlot(PlayerFloatTable& table, std::int32_t from, std::int32_t to);
// The last used slot moves into the key's slot, and the last slot is emptied; a key without a slot is
// ignored.
void PlayerFloat_Remove(PlayerFloatTable& table, std::int32_t key);
void PlayerFloat_Clear(PlayerFloatTable& table);
// Runs each used slot's playing level on by the elapsed seconds; a level that runs out hands what it did not
// use to the level below, and a slot whose level 0 runs out is removed.
void PlayerFloat_Update(PlayerFloatTable& table, float elapsed);

// Membership of the three enemy managers: each is joined or left only while its switch in the game state
// is set. Joining adds the actor with type 1 to the actor manager, joins the combat manager with the allied
// type (a refusal is reported and the actor still goes into its actor array) and registers with the fight
// manager; leaving takes it out of all three, the actor manager by the allied type. A family whose join
// files the actor under its allied type passes it as the actor type, so that its leave finds it.
struct ManagerSet
{
    ObjRef actorManager = kNoObject;
    ObjRef combatManager = kNoObject;
    ObjRef fightManager = kNoObject;
    ObjRef gameState = kNoObject;
};
void Managers_Join(const ManagerSet& managers, ObjRef me, std::int32_t alliedType, std::int32_t actorType = 1);
void Managers_Leave(const ManagerSet& managers, ObjRef me, std::int32_t alliedType);
// The lone fighters' leave: released by the combat manager, released from its target and unregistered
// by the fight manager, taken out of the actor manager by the allied type.
void Managers_LeaveTarget(const ManagerSet& managers, ObjRef me, std::int32_t alliedType, ObjRef target);
// The end of an attack turn as the fight manager hears it: the attacker's granted flag (0x2000000) and the
// target's under-attack flag (0x1000000) cleared, then the target's attack done with the value.
void AttackTurn_GiveBack(ObjRef fightManager, ObjRef me, ObjRef target, std::int32_t done);
// Whether the combat manager counts the other actor an opponent of the allied type: a fighter of another
// type.
bool IsOpponent(ObjRef combatManager, std::int32_t alliedType, ObjRef other);

// Hits. The history of the actors one attack struck: a victim already in it is known, else it takes the
// first free entry; a full history is reported and keeps the victim out.
enum class HistoryEntry
{
    Known,
    Recorded,
    Full,
};
HistoryEntry History_Record(std::span<ObjRef> history, ObjRef victim);
// The objects on the segment between the corners of a weapon's blade zone (3), at most as many as met holds.
std::int32_t Blade_Collect(OBJ_GameObject* blade, std::span<std::uint32_t> met);
// A hurt goes at once through the combat manager's hurt interaction, or with a delay other than 0 (in
// seconds) straight to the victim.
void Hurt_Deliver(ObjRef combat, ObjRef victim, const AI_Message& hurt, float delay);
// Impact particles where an actor hits the world: at its channel's object (channel above 0) or the contact
// report of the mask, else at its position; a burst of the contact's material (0 counts as 1), then the
// force's extra bursts scattered round it (2, 4 or 6 from a force of 2, 5 or 8, spread 0.4, 0.6 or 0.8 times
// the scale).
struct ImpactBurst
{
    std::int32_t channel = 0;
    std::int32_t mask = 0;
    float force = 0.0f;
    float scale = 0.0f;
};
void ImpactParticles(OBJ_GameObject* actor, ObjRef global, const MATH_Vector& position, const ImpactBurst& burst);

// Head look: the head turns toward a target within yaw and pitch limits from the body's axes while it may
// look, its weight growing by 10 a second; otherwise the weight fades by 10 a second toward the head's own
// forward direction (an action change while not looking sets it back to 1). The look eases toward its goal
// and blends with the forward direction by the weight. A family fills the frame from its object, runs the
// step and, when it answers true, sets the head's axes raw from the forward and side vectors and its sight to
// the negated look.
struct HeadLook
{
    MATH_Vector look{};
    MATH_Vector goal{};
    float weight = 0.0f;
    std::int32_t action = 0;
};
struct HeadLookFrame
{
    bool possible = false;
    bool hasHead = false;
    std::int32_t action = 0;
    float dt = 0.0f;
    // The yaw from the body's sight, each side tested alone (min below 0, max above), and the pitch from the
    // horizontal, down and up.
    float yawMin = 0.0f;
    float yawMax = 0.0f;
    float pitchDown = 0.0f;
    float pitchUp = 0.0f;
    // Whether the horizontal heading takes the body's own tilt (the sight's z) before the yaw is measured.
    bool keepsBodyTilt = false;
    // How the yaw and the pitch are measured from a to b about the axis: the angle between them signed by
    // the side (AI_Vec_SignedAngle) when null.
    float (*signedAngle)(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& axis) = nullptr;
    MATH_Vector forward{}; // the head's own forward direction
    MATH_Vector head{};    // the head's position
    MATH_Vector target{};  // the looked-at actor's position
    MATH_Vector sight{};   // the body's sight
    MATH_Vector axisX{};   // the body's world axes
    MATH_Vector axisZ{};
};
bool HeadLook_Update(HeadLook& look, const HeadLookFrame& frame, MATH_Vector* forward, MATH_Vector* side);

} // namespace scripts::common
