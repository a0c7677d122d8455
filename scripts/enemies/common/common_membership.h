// How a boss or lone enemy enters and leaves the three enemy managers, gives back an attack turn and cries
// for help. Each procedure is one body over a copy: the model, the handles of the variables it uses and the
// model procedure it calls.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

struct MembershipCopy
{
    ModelKey model{0};
    Var<std::int32_t> mode = kNone<std::int32_t>;
    // The actor's own object variable; none: the actor itself.
    Var<ObjRef> me = kNone<ObjRef>;
    Var<std::int32_t> alliedType = kNone<std::int32_t>;
    Var<ObjRef> target = kNone<ObjRef>;
    // The attack-granted flag (its bits of the word) and the variables cleared with it.
    Var<std::int32_t> attackGranted = kNone<std::int32_t>;
    std::int32_t attackGrantedBits = -1;
    Var<std::int32_t> attackCleared[2] = {kNone<std::int32_t>, kNone<std::int32_t>};
    // What a cry for help sets: two flags to 1, two objects to the target; and the position it cries from.
    Var<std::int32_t> cryFlags[2] = {kNone<std::int32_t>, kNone<std::int32_t>};
    Var<ObjRef> cryTargets[2] = {kNone<ObjRef>, kNone<ObjRef>};
    Var<MATH_Vector> position = kNone<MATH_Vector>;
    void (*setTarget)(ObjRef actor, ObjRef target) = nullptr;
};

// Joins (join not 0) unless the actor mode is online (4), or leaves unless it is offline (2) or released (5),
// each manager only while the universe uses it; the actor manager files the actor under its allied type.
void CombatManager_Toggle(const MembershipCopy& copy, ObjRef actor, std::int32_t join);
// Joins the actor manager, the fight manager with the target, then the combat manager (its answer not read).
void CombatManager_JoinWithTarget(const MembershipCopy& copy, ObjRef actor);
// With an attack granted: the grant cleared, and the fight manager hears the turn given back.
void Fight_AttackDone(const MembershipCopy& copy, ObjRef actor, std::int32_t quick);
// A granted attack (non-zero) waits in the grant word; 0 gives the turn back. A grant word beyond the
// actor's block is reported and written nowhere.
void ActorInfo_ToggleAttack(const MembershipCopy& copy, ObjRef actor, std::int32_t value);
// For a target: it becomes the target, the copy's flags and objects are set and the combat manager records
// a zone of 10 round the actor.
void CryForHelp_AddZone(const MembershipCopy& copy, ObjRef actor, ObjRef target);

} // namespace scripts::common
