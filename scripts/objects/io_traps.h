// The trap model: what other scripts and the trap's own tracks call. Every procedure takes the trap
// first; a trap of another model changes nothing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_traps_model.h"

#include <cstdint>

namespace scripts::IO_Traps
{

// The kind word of any block (byte 240), whatever its model; 0 without one.
void fn_GetKind(ObjRef trap, std::int32_t* out);

// Sets the mode and its time, and gives track 2 the function of the mode: none for idle, the warm-up for
// 1 and 2, the active phase for 4, the retraction for 7; other modes keep the track as it is.
void fn_SetMode(ObjRef trap, std::int32_t mode);
// Sets the action (bit 31 restarts a running one) and scales animation player 0 by the trap's speed factor.
void fn_PlayAction(ObjRef trap, std::int32_t action);
// The factor the message track eases the animation speed towards.
void fn_SetSpeedTarget(ObjRef trap, float factor);
void fn_SetTravelTarget(ObjRef trap, float offset);
void fn_IsTravelDone(ObjRef trap, std::int32_t* out);
// Moves the travel offset one frame towards its target along the trap's sight axis, reflecting an
// overshoot; the position it computes is kept, not applied.
void fn_TravelStep(ObjRef trap);
// One frame of a sliding trap's legs: moves it, and at the end of a leg starts the next. Complete when
// back at rest with a stop requested, or after a single run's return leg.
void fn_TravelCheck(ObjRef trap, std::int32_t* complete);

// The active phase (track 2, modes 4 to 6): the start delay, the hurting cycle with the kind's check, the
// pause between cycles; a stop asked ends the cycle at the check's next completion.
int bhv_Active();
// The starts of the kinds: each first sets a fresh outward leg from where the trap stands.
void fn_Start_Floor(ObjRef trap);
void fn_Start_Weapon(ObjRef trap);
void fn_Start_Thrust(ObjRef trap);
void fn_Start_Slider(ObjRef trap);
void fn_Start_BladeWall(ObjRef trap);
void fn_Start_Crusher(ObjRef trap);
void fn_Start_Ram(ObjRef trap);
void fn_Start_Catch(ObjRef trap);
void fn_Start_SpikeLine(ObjRef trap);
// The floor trap's cycle is complete once nothing sets it off any more, or half a second after its start.
void fn_Check_Floor(ObjRef trap, std::int32_t* complete);

// The warm-up (track 2, modes 1 to 3): eight idle frames once, the warm-up time, a floor trap's trigger
// or a spike line's next hole, the warm-up action, then the active phase (or the retraction when a stop
// is asked).
int bhv_WarmUp();
// The retraction (track 2, modes 7 to 9): its delay, the kind's stop, the retract action, the rest of
// floor traps and spike lines before they warm up again, or the end of the cycle.
int bhv_Retract();
void fn_Stop_Slider(ObjRef trap);
void fn_Stop_Ram(ObjRef trap);
void fn_Stop_Crusher(ObjRef trap);
// Back at the rest position with the travel reset.
void fn_ReturnToRest(ObjRef trap);
// Each linked object is told Event 207 after its delay (at once for 0).
void fn_NotifyLinkedOff(ObjRef trap);
void fn_Effects_Floor(ObjRef trap);
void fn_Effects_Spike(ObjRef trap);
void fn_Effects_Crusher(ObjRef trap);

// Whether a floor trap (an actor in its zone 2 whom the player's answer lets set it off) or a spike line
// (a hole stepped on, queued) is set off; a single run always is. Raises the interface object's trigger
// flag when something touches it.
void fn_IsTriggered(ObjRef trap, std::int32_t* triggered);
void fn_Check_SpikeLine(ObjRef trap, std::int32_t* complete);
// The hole queue: 15 entries of five bits, 31 empty (read as -1).
void fn_GetQueuedHole(ObjRef trap, std::int32_t* hole, std::int32_t entry);
// The first empty entry; 0 when the queue is full.
void fn_GetQueueLength(ObjRef trap, std::int32_t* length);
void fn_IsHoleQueued(ObjRef trap, std::int32_t* queued, std::int32_t hole);
// Takes the front entry (-1 when empty); the others move up.
void fn_PopQueuedHole(ObjRef trap, std::int32_t* hole);
// Places the trap at the hole, facing as it does.
void fn_MoveToHole(ObjRef trap, std::int32_t hole);
void fn_IsHoleFree(ObjRef trap, std::int32_t* free);
void fn_ReleaseHoleLock(ObjRef line, std::int32_t slot);
// The driven trap at its new hole: the spike shows and warms up from now on.
void fn_HoleArrived(ObjRef trap);
// Moves the driven trap to the front hole of the queue once nothing stands on it and the trap is free.
void fn_AdvanceHole(ObjRef line);
// Track 1 of a spike line.
int bhv_SpikeLine();

// The set-up (track 4): two frames after the start, the emitters, and the hurt type, hurting zones,
// weapons, effects and geometry of the kind; a spike line's holes and driven trap. Stops its track.
int bhv_Setup();
// A copy of the template carried by the trap's animation channel object, not hurting until armed; none
// without the channel object or the template.
void fn_AttachWeapon(ObjRef trap, ObjRef* weapon, std::int32_t channel, ObjRef from);
// The line's last hole, empty queue, first hole, and its driven trap: a sleeping copy of the line with an
// instance of its own.
void fn_SpikeLine_Setup(ObjRef trap);

// Which side of the blade wall the activator stands on sets its action: side 1 the one-shot action,
// side 2 the looping one.
void fn_BladeWall_ChooseSide(ObjRef trap);
// The side of the wall the point lies on, 1 or 2, each tested from the wall's edge on that side; 0 when the
// point lies between the two edges.
void fn_BladeWall_GetSide(ObjRef trap, std::int32_t* side, const MATH_Vector& point);

// The message track (track 0): takes the waiting messages newest first, then expires the victim slots
// and eases the animation speed.
int bhv_Messages();

// Starts a cycle when idle (the main actor activating when none is given); with a stop pending, cancels
// it while warming up or active, and counts a pending start while retracting.
void fn_Activate(ObjRef trap, ObjRef activator);
void fn_ActivateHoleTrap(ObjRef trap, ObjRef activator);
// Asks the running cycle to end; a second request counts a pending stop.
void fn_RequestStop(ObjRef trap);
// Hurting zones of the trap and its parts on (off), with the navigation cells of a floor trap.
void fn_Arm(ObjRef trap);
void fn_Disarm(ObjRef trap);
void fn_BlockGrid(ObjRef trap);
void fn_UnblockGrid(ObjRef trap);
// Frees the victim slots whose re-hit delay has run out.
void fn_ExpireVictims(ObjRef trap);
void fn_ClearVictims(ObjRef trap);
// Detaches the victims hanging on the trap or one of its parts; the slots keep them.
void fn_ReleaseVictims(ObjRef trap);
void fn_SetHurtInfo(ObjRef trap, std::int32_t value);
// Moves the animation speed factor towards its target at 0.5 a second.
void fn_EaseAnimSpeed(ObjRef trap);
// The running mode (0 once a stop is asked) under the owner key; a spike line's driven trap saves nothing.
void fn_Mem_Save(ObjRef trap);

// What the player's hurt reaction reads of the trap that hurt it.
void fn_IsSpikeLine(ObjRef trap, std::int32_t* out);
void fn_IsPushAlongTravel(ObjRef trap, std::int32_t* out);
void fn_GetHurtDirection(ObjRef trap, MATH_Vector* out);

// Checks the set-up, resets the cycle and makes the configured push direction a world unit vector.
int bhv_Init();
// Restores the saved state and starts the message track.
int bhv_Start();
// Saves, then destroys the trap's effects, emitters, parts and a spike line's driven trap; a destroy that
// ends the frame's work is returned at once.
int bhv_Cleanup();
// Every frame: the emitters and effects follow the trap, and changed modifier and arm requests are applied.
int bhv_Sync();
int bhv_Save();
// A trap saved while running starts running.
void fn_Mem_Load(ObjRef trap);
// The spike line forgets its driven trap when it is that trap; the driven trap forgets its line.
void fn_ForgetHoleTrap(ObjRef line, ObjRef trap);
void fn_ClearHoleOwner(ObjRef trap);

// Hurts the actors touching the trap's hurting zone, or else its parts' zones, once per re-hit window.
void fn_DetectHits(ObjRef trap);
// Records the victim in a free slot; added is 0 when it is recorded already or no slot is free, so that
// an actor beyond the two slots is not hurt until one frees.
void fn_AddVictim(ObjRef trap, std::int32_t* added, ObjRef victim);
// The hurt message (id 1) of the trap's kind to the victim, the part being the object that touched it.
void fn_SendHurt(ObjRef trap, ObjRef victim, ObjRef part);
// The direction a sliding trap of kind 5 pushes the victim, from its anchors, its travel and its set push.
void fn_ComputePushDirection(ObjRef trap, ObjRef victim);
// Writes the hole (0 to 14, -1 for empty) into the queue entry (0 to 14).
void fn_SetQueueEntry(ObjRef trap, std::int32_t entry, std::int32_t hole);
void fn_ClearHoleQueue(ObjRef trap);
// A hit by the driven trap: the line empties its queue and warms up again.
void fn_RestartHoleWarmUp(ObjRef line);

// The check of the catching trap: its legs, catching the main actor on the way out and letting it go near
// the end of the outward leg, with its approach and stop sounds.
void fn_Check_Catch(ObjRef trap, std::int32_t* complete);
// Tells the combat manager that the catching trap holds (500) or releases (501) the main actor.
void fn_Catch_NotifyCombat(ObjRef trap, std::int32_t code);

} // namespace scripts::IO_Traps
