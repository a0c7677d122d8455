// The hazard zone: its registered functions and procedures. Every procedure takes the hazard first.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_hazard_model.h"

namespace scripts::IO_Hazard
{

// 110 or Event 206 switch on, 111 or Event 207 off (or the configured pair, after which the rest of the
// queue waits); 7/1 saves.
int bhv_Messages();
// While on: the actors inside are hurt, every frame or every other (every fifth for the grid kind once its
// period ran out) while the main actor touches the ground report.
int bhv_Hurt();
int bhv_Init();
int bhv_Start();
int bhv_Save();

// The hurt message for the actor: from the hazard's place, or for the grid kind from the centre of the
// grid cell under the actor.
void fn_BuildHurtMessage(ObjRef hazard, AI_Message* out, ObjRef actor);
// On (16) or off (0) under the owner key.
void fn_Mem_Save(ObjRef hazard);
void fn_Mem_Load(ObjRef hazard);

} // namespace scripts::IO_Hazard
