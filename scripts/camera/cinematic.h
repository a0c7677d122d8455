// The cinematic: a scripted path that plays its own event tracks with the camera attached to it, moves up
// to 16 actors and hands the camera back to the camera manager. Its saved record remembers whether it was
// played, so that a reload or a replay puts the actors at their end instead of playing again; the player
// may skip it (fast-forward). Every procedure takes the cinematic first, but the counters (the `Global`
// object). Whether the cinematic has played is its int at byte 1172, where other models read it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cinematic
{

// Registered functions.
int bhv_Init();
int bhv_Restore();
int bhv_ProcessMessages();
int bhv_Play();
int bhv_OnRemoved();
int bhv_SaveState();

// Whether a cinematic runs: the interface object counts them.
void fni_IsCinematicRunning(ObjRef global, std::int32_t* out);
// One more running cinematic; one less, never below 0.
void fn_RaiseRunningCount(ObjRef global);
void fn_LowerRunningCount(ObjRef global);

// Started by the requester (none: by a message) unless a stop was asked: the camera is asked of the
// manager and the cinematic begins as soon as it may.
void fn_Start(ObjRef cinematic, ObjRef requester);
// Ended, kept from starting again, and the manager out of its cinematic mode.
void fn_Stop(ObjRef cinematic);
// Begins and attaches the camera when it is not attached and the cinematic is ready to start.
void fnb_BeginIfReady(ObjRef cinematic, std::int32_t* out);
void fn_Begin(ObjRef cinematic);
void fn_AttachCamera(ObjRef cinematic);
// A factor below 0 stops the fast-forward; the first one stops the subtitles and the music.
void fn_SetFastForward(ObjRef cinematic, float factor);
void fn_StopFastForward(ObjRef cinematic);
void fn_StopMusic(ObjRef cinematic);
// Only while the play track runs: actors restored, counter lowered, broadcasts, notifications, record.
void fn_End(ObjRef cinematic);
// Its object goes while the camera is attached: the manager gets the camera back, the actors stay.
void fn_AbortOnRemoval(ObjRef cinematic);

// The saved record: flags 1 (toggles on each save of a played cinematic), 2 (played), 4 (play asked),
// 0x200 (the end state is to be restored). Flag set: the save counts an attached cinematic as played.
void fn_SaveRecord(ObjRef cinematic, std::int32_t flag);
void fn_LoadRecord(ObjRef cinematic);

// The actors: prepared when the camera attaches, given back at the end, or put at their end state when
// the record says the cinematic was played.
void fn_SetupCinematic(ObjRef cinematic);
void fn_RestoreActors(ObjRef cinematic);
void fn_ApplyEndState(ObjRef cinematic);
void fnb_PlayerUsesParts(ObjRef camera, std::int32_t* out);

void fnb_IsCameraAttached(ObjRef cinematic, std::int32_t* out);
void fnb_HasEnded(ObjRef cinematic, std::int32_t* out);
void fno_GetRequester(ObjRef cinematic, ObjRef* out);
void fnb_IsSkippable(ObjRef cinematic, std::int32_t* out);
void fn_SetSkippable(ObjRef cinematic, std::int32_t value);
// 1.0 when its object's removal cut it short.
void fnf_GetAbortedValue(ObjRef cinematic, float* out);
// No stop asked, not ended and a play asked.
void fnb_IsReadyToStart(ObjRef cinematic, std::int32_t* out);

inline constexpr std::int32_t kActorSlots = 16;
// The actor in slot 0 to 15; an index above 15 is reported and stores nothing.
void fn_SetActor(ObjRef cinematic, ObjRef actor, std::int32_t index);
// Where the slot's place marker stands.
void fnv_GetActorPlacePosition(ObjRef cinematic, MATH_Vector* out, std::int32_t index);
void fni_HasPlayed(ObjRef cinematic, std::int32_t* out);
// A cinematic of play mode 5, 6 or 7 made ready to play again after an insert: its flags cleared, its record
// value 65, its event tracks reset and its matrices refreshed. Other modes stay ended.
void fn_Rearm(ObjRef cinematic);
void fnf_GetFieldOfView(ObjRef cinematic, float* out);
// The interface object's hold value: no thrower starts a throw while it is not 0.
void fni_GetHold(ObjRef global, std::int32_t* out);

} // namespace scripts::Cinematic
