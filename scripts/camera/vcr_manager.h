// The rewind manager: starts a rewind at the player's request, ramps the recorder's speed while it runs
// and ends it, shows the rewind screen effect, and keeps the time during which rewinding stays blocked.
// Procedures take the manager object first.
#pragma once

#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::VCR_Manager
{

// started 1 when the rewind began, 0 while one already runs (then nothing changes). A time of 0 asks for
// 10 s; a time above 10 s is reported and used.
void fn_StartRewind(ObjRef manager, std::int32_t* started, float time, std::int32_t holdButton,
                    std::int32_t resetRecorder);
// The rewind screen effect (kind 26) on the manager, its id into mi_EffectId.
void fn_CreateRewindEffect(ObjRef manager);
// Blocks rewinding for at least the seconds: a longer block than the one running replaces it and
// empties the recorder's rewind time.
void fn_RaiseRewindHold(ObjRef manager, float seconds);
// One frame of the block: it runs down, and while it lasts the rewind time stays empty.
void fn_RunBlockTimer(ObjRef manager);

int bhv_Start();
int bhv_BlockTimer();
int bhv_Rewind();
int bhv_ClearPresent();
int bhv_Messages();

} // namespace scripts::VCR_Manager
