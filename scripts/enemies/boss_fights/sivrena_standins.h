// stand-in: the boss model's own procedures are not built yet. Each logs its call in the player stand-ins'
// log (talvan_calllog.h) while a test records and answers 0.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

// Whether the cell ahead of the sampled position (which 1: the front) and its two neighbours are all taken.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which);
// The combat manager's information by flag: the actor mode (0x80) from the boss's mode, 0 for the rest.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
// Whether the receiver answers yes (id 1) to the question.
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category,
                       std::int32_t question, std::int32_t parameter);
// Whether the target is within the boss's attack reach: what a test set (0 otherwise).
void fnb_Target_WithinReach(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t useReach,
                            std::int32_t addExtra);
// Whether the set-up flag is set.
void fnb_SetupFlag(ObjRef actor, std::int32_t* out, std::int32_t flag);
// The action change through the boss's hooks (action -1 changes nothing).
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b);
// Track 2 runs the behaviour.
void fn_Behaviour_Switch(ObjRef actor, std::uint32_t behaviour);
// The boss's mode changes (nothing when it already has it).
void fn_Mode_Set(ObjRef actor, std::int32_t mode);
// The key's entry of the per-key float table is taken out.
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key);

} // namespace scripts::Sivrena
