// The player's handling of the cinematic control messages and his side of a cinematic's set-up.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Command msg_int1: 1 saves the record, 2 freezes (state 17, the hold behaviour), 3 releases by the exit
// mode (msg_float2) with the weapon flags (msg_float1), 5 is accepted. A dead player refuses 2 and 3;
// handled 0 for those and for an unknown command.
void fnb_ProcessCinematicMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message);
// The player stopped and, when the cinematic lists him, put on its mark; then snapped to the ground
// unless flags bit 0x200 or the communication action 4.
void fn_SetupForCinematic(ObjRef actor, std::int32_t flags, ObjRef cinematic);

} // namespace scripts::Talvan
