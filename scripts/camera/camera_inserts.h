// The camera taken into an insert (a zone or a cinematic that a trigger starts) and brought back, the cut
// to a special placement when the player is hit, and the screen fades.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// The trigger's insert starts: a running one is finished first; kind 3 (a cinematic target) holds the
// rewind a quarter second.
void fn_SetInsertTrigger(ObjRef camera, ObjRef trigger, ObjRef target, std::int32_t kind);
// Not while the main actor is in position state 2 or falls from high.
void fnb_IsReadyForInsert(ObjRef camera, std::int32_t* out);
// Ends a special cut, slow motion and a transition, leaves the alternate or free-look sub-mode and holds
// the camera with the fixed behaviour.
void fn_EnterInsertMode(ObjRef camera);
// An insert entered by a transition of the time; param makes its effect play always.
void fn_StartInsertTrans(ObjRef camera, ObjRef target, float time, std::int32_t param, std::int32_t kind);
// An insert entered by a cut: the zone selection or the cinematic's attach makes the cut.
void fn_StartInsertCut(ObjRef camera, ObjRef target, std::int32_t kind);
// An insert left by an exit move from where the camera stands.
void fn_StartInsertExit(ObjRef camera, ObjRef target, float time, std::int32_t param, std::int32_t kind);
// An insert left by a cut.
void fn_EndInsert(ObjRef camera, ObjRef target, std::int32_t kind);
// The insert is over on the camera's side: the rewind held a moment, a cinematic target of kind 3
// re-armed, the zone behaviour back (the default zone without a current one).
void fn_EndInsertOnCamera(ObjRef camera, ObjRef trigger, ObjRef target, std::int32_t kind);

void fnb_IsSubModeFreeLook(ObjRef camera, std::int32_t* out);

// The full-screen colour fade (colour 0xAARRGGBB, times in seconds).
void fn_ScreenFade(ObjRef camera, std::uint32_t colour, float fadeIn, float hold, float fadeOut);
void fn_FadeToBlack(ObjRef camera);

// Type 3 commits a direct placement of kind 3 without a time limit; other types are reported.
void fn_CC_AskForCut(ObjRef camera, std::int32_t type);
// The player was hit: an attacker of the cutting model with the flag and a kind of 1, 2, 7 or 12 cuts.
void fn_CC_OnPlayerHit(ObjRef camera, ObjRef attacker, std::int32_t kind, std::int32_t flag);

} // namespace scripts::Camera
