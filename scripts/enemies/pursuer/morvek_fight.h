// What the final fight's phases share: one frame's view of the Morvek and its target, the questions it
// asks the target, the ground grab and the leap's states. Phase 0 attacks, 1 lies down, 2 hunts, 3 kills.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Morvek
{

struct FightTurn
{
    ObjRef me;
    OBJ_GameObject* object;
    AI_Instance* self;
    // The squared horizontal distance to the target, the frame time and the current action's ratio.
    float d2;
    float dt;
    float ratio;
};

void FightAttack(const FightTurn& t);
void FightDown(const FightTurn& t);
void FightHunt(const FightTurn& t);
void FightKill(ObjRef me, AI_Instance* self, OBJ_GameObject* object);

// The target's answers: down (it lies on the ground) and whether it can be grabbed from there.
bool TargetIsDown(const FightTurn& t);
bool TargetCanBeGrabbed(const FightTurn& t);
// The down answer's time grows; past 2 s the kill starts (close under 5, far otherwise). The attack
// cooldown is 4 s in any case.
void CountTargetDown(const FightTurn& t);
// Held in the grab-able state for more than 2 s, the first ground tentacle rises under the target.
void GroundGrab(const FightTurn& t);
// A hit of the body tentacles: with one chance in two the taunting action (state 115), else a 2 s
// cooldown and a new decision; a line when the last one is long over.
void AfterHit(const FightTurn& t);
// Whether the current action is this one and has ended.
bool Ended(const FightTurn& t, std::int32_t action);

// The teleport point a leap of the fight aims for: a random level-2 point below hit-point level 3, else
// the level-1 point; kept in mo_Teleport_Target, reported when there is none.
ObjRef ChooseTeleport(const FightTurn& t);
// The leap from mv_Jump_Start to mv_Jump_Target: the control point between them raised by the height,
// the time at 18 units per second (1 s for none), optionally turned towards the target, weightless, its
// light off, action 143.
void LeapPrepare(const FightTurn& t, float height, bool turn);
// Action 143 ends into the flight (125) at the rate that fits the leap's time; the curve is flown until
// its progress reaches 1, then action 126 and the landing state.
void LeapFlight(const FightTurn& t, std::int32_t landing);
// Action 126 ends into 145; at its end (or past its half when halfway), the Morvek stands again: true.
bool LeapLanding(const FightTurn& t, bool halfway);

} // namespace scripts::Morvek
