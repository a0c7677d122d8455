// stand-in: the player model is not built yet. Its procedures that the coordination models call log what
// they are handed, while a test records, and answer what the test sets.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

namespace scripts::Talvan
{

// The player drops every reference it keeps to the object.
void fn_ForgetObject(ObjRef player, ObjRef object);
// The player stops fighting the actor, which leaves the fight.
void fn_ForgetTarget(ObjRef player, ObjRef actor);
void fni_GetLife(ObjRef player, std::int32_t* out);
void fn_GetMaxLife(ObjRef player, std::int32_t* out);
// The player's weapon object of the id.
void fn_GetWeaponObject(ObjRef player, ObjRef* out, std::int32_t weaponId);
// The stand-in gives the player's position.
void fnv_GetHeadPosition(ObjRef player, MATH_Vector* out);
// The player's answer to another actor's request; the stand-in's is empty.
void fnm_ActorComm(ObjRef player, AI_Message* answer, AI_Message* request);

struct StandInCall
{
    const char* procedure;
    ObjRef player;
    ObjRef object;       // the object argument, 0 without one
    std::int32_t value;  // the int argument, 0 without one
};
// The calls since recording was last turned on. Off by default, so that the running game keeps no log.
std::vector<StandInCall>& CallLog();
// Turns recording on or off; either way the log starts empty and the answers are the defaults.
void RecordCalls(bool on);

// What the stand-ins answer.
struct StandInAnswers
{
    std::int32_t life = 1;
    std::int32_t maxLife = 1;
    ObjRef weapon = kNoObject;
};
StandInAnswers& Answers();

} // namespace scripts::Talvan
