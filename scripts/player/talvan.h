// The player's procedures that its behaviours and other models call. Each takes the player first (an
// object reference), makes it and its instance the script context for its run, and gives results
// through its out-arguments.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::Talvan
{

// Geometry and numbers.
void fn_fGetTimeToTravelAtSpeed(ObjRef actor, float* out, float distance, float speed);
void fn_fGetCoefNormWithBoundary(ObjRef actor, float* out, float coefficient, float minimum, float maximum);
void fn_fGetAngleDiff(ObjRef actor, float* out, float a, float b);
void fnb_IsWithinCube(ObjRef actor, std::int32_t* out, const MATH_Vector& p, const MATH_Vector& q, float halfSize);
void fn_vProjectOnPlaneAlongDir(ObjRef actor, MATH_Vector* out, const MATH_Vector& point, const MATH_Vector& planePoint,
                                const MATH_Vector& normal, const MATH_Vector& direction);
void fn_vProjectOnOriginPlaneAlongDir(ObjRef actor, MATH_Vector* out, const MATH_Vector& point,
                                      const MATH_Vector& normal, const MATH_Vector& direction);
void fn_vIntersectLinePlane(ObjRef actor, MATH_Vector* out, const MATH_Vector& planePoint, const MATH_Vector& normal,
                            const MATH_Vector& a, const MATH_Vector& b);
void fn_vIntersectSegmentPlane(ObjRef actor, MATH_Vector* out, const MATH_Vector& planePoint, const MATH_Vector& normal,
                               const MATH_Vector& a, const MATH_Vector& b);
// Flattens both given vectors in place.
void fn_vGetSideDirXY(ObjRef actor, MATH_Vector* out, MATH_Vector* p, MATH_Vector* q);
// Flattens the direction in place.
void fn_vSnapDirToAxes(ObjRef actor, MATH_Vector* out, ObjRef reference, MATH_Vector* direction);
void fn_iGetTurnActionToChannel3(ObjRef actor, std::int32_t* out);

// Actions and the second action layer.
void fn_SetAction(ObjRef actor, std::int32_t action);
void fn_SetActionWithParams(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t flags,
                            std::int32_t blend);
void fn_SetLayerAction(ObjRef actor, std::int32_t action);
void fn_SetLayer1Action(ObjRef actor, std::int32_t action);
void fn_StopLayerAction(ObjRef actor, std::int32_t frames);
void fn_GetLayerAction(ObjRef actor, std::int32_t* out);
void fn_IsLayerActionEnded(ObjRef actor, std::int32_t* out);
void fn_GetLayerItemFlags(ObjRef actor, std::int32_t* out);
void fn_SetAnimFrequency(ObjRef actor, std::int32_t player, float frequency);

// The unscaled clock and keyed timers.
void fn_GetRealTime(ObjRef actor, float* out);
void fn_IsRealTimeElapsed(ObjRef actor, std::int32_t* out, float start, float duration);
void fn_GetRealTimeRatio(ObjRef actor, float* out, float start, float duration);
void fn_StartRealTimer(ObjRef actor, std::int32_t timer, float duration);
void fn_GetTimerLeft(ObjRef actor, float* out, std::int32_t timer);

// State and behaviour switching under the behaviour lock.
void fn_SetState(ObjRef actor, std::int32_t state);
void fn_SwitchBehaviour(ObjRef actor, AI_Function* behaviour);
void fn_SwitchCurrentTrack(ObjRef actor, AI_Function* behaviour);
void fn_ForceBehaviour(ObjRef actor, AI_Function* behaviour);
// Every way off the ground or a hold: the ground variables reset, the camera told of the air (by message with
// notifyCamera), the leaving position recorded unless options bit 0 (bit 1 its flag), the action played (none
// for -2 or during the roll 27; as an attack of the kind when attackKind is 0 or more), then track 2 to the
// take-off (turning toward the stick from the ground behaviour) or straight to the fall.
void fn_LeaveGround(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump, std::int32_t transition,
                    std::int32_t transitionFlags, std::int32_t blend, std::int32_t options, std::int32_t notifyCamera,
                    std::int32_t attackKind);
void fn_LeaveGroundNoAttack(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                            std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                            std::int32_t options, std::int32_t notifyCamera);
void fn_LeaveGroundDefault(ObjRef actor, std::int32_t action, std::int32_t takeOff, std::int32_t jump,
                           std::int32_t transition, std::int32_t transitionFlags, std::int32_t blend,
                           std::int32_t options);
// Straight into the fall behaviour given (the air behaviour for the second) with the action, in step 1043.
void fn_EnterFall(ObjRef actor, std::int32_t action, AI_Function* behaviour);
void fn_EnterFallWithAction(ObjRef actor, std::int32_t action);
// The camera learns that the player is in the air: told by message when asked, with the sub-mode the
// camera flags choose.
void fn_SetCameraAirMode(ObjRef actor, std::int32_t notify);

// Setters and small procedures.
void fn_SetWeaponState(ObjRef actor, std::int32_t state);
void fn_SetSavedMode(ObjRef actor, std::int32_t mode);
void fn_WrapAngle(ObjRef actor, float* out, float angle);
void fn_IsShapeOn(ObjRef actor, std::int32_t* out);
void fn_IsShapeOff(ObjRef actor, std::int32_t* out);
void fn_ExcludeObject(ObjRef actor, ObjRef* out, ObjRef reference, ObjRef excluded);
// The object the player holds or works (mo_ContactObject).
void fn_SetContactObject(ObjRef actor, ObjRef object);
// The least time between two repeats of a reaction of the kind: 10 s for kind 4, never for the others.
void fn_fGetRepeatDelay(ObjRef object, float* out, std::int32_t ignored, std::int32_t kind);

// State and bookkeeping.
// Stores the sub-state step; leaving step 1000 (also for 1000 again) switches the weapons off first.
void fn_SetPlayerState(ObjRef actor, std::int32_t state);
// The clean-up when step 1000 is left: with the weapons active, every weapon and trail off; then the
// weapon state 1050.
void fn_WeaponOffOnLeave(ObjRef actor);
void fn_AllowRewindRecording(ObjRef actor, std::int32_t defer);
void fn_ForbidRewindRecording(ObjRef actor, std::int32_t defer);
// Clears the behaviour lock once track 2 runs the locked behaviour.
void fn_UpdateBehaviourLock(ObjRef actor);
std::int32_t fnb_IsInitialised(ObjRef actor, std::int32_t* out);
void fnb_ActionDiffersFrom74(ObjRef actor, std::int32_t* out);
void fnb_IsOnSplashGround(ObjRef actor, std::int32_t* out);
std::int32_t fni_GetInt1924(ObjRef actor, std::int32_t* out);
void fno_GetLinkedFigure(ObjRef actor, ObjRef* out);
void fno_GetLinkedPartner(ObjRef actor, ObjRef* out);
void fn_StampActionTime(ObjRef actor);
void fn_SetGrabPoint(ObjRef actor, const MATH_Vector& point);
void fn_GotoBehaviour(ObjRef actor, AI_Function* behaviour, std::int32_t action, std::int32_t state,
                      std::int32_t subState);
void fnb_IsOnCarrier(ObjRef actor, std::int32_t* out);
void fnb_IsAliveInFreeMode(ObjRef actor, std::int32_t* out);
void fnb_IsFree(ObjRef actor, std::int32_t* out);
void fnv_GetChannel1Pos(ObjRef actor, MATH_Vector* out);
void fnv_GetChannel3Pos(ObjRef actor, MATH_Vector* out);
void fn_AttachToCarrier(ObjRef actor, ObjRef target);
ObjRef fn_TeleportAndFace(ObjRef actor, const MATH_Vector& position, const MATH_Vector& direction);
// The push or pull given up (the object let go when one is held) or ended (the object let go), and back
// to movement along the sight.
void fn_AbortPushPull(ObjRef actor);
void fn_EndPushPull(ObjRef actor);
// The body form 0 or 1 from the interface object's form object (nothing without one); the form in use set
// again; the full switch the level scripts ask for; and the second form's per-frame life drain and power
// gain.
void fn_SetShape(ObjRef actor, std::int32_t form);
void fn_ReapplyShape(ObjRef actor);
void fn_SwitchShape(ObjRef actor, std::int32_t form);
void fn_UpdateSecondForm(ObjRef actor);
// The starting values of the variable block and the body: the channel objects, the zone and action
// tables; with `full` also the dynamics and the collision set-up (a form change rebuilds without them).
void fn_LocalInit(ObjRef actor, std::int32_t full);
// The helper objects on the body (the figure and its partner on channel 1, the reference object on the
// player), then the weapons, channel 50's object and the slot-2 object put back on it.
void fn_AttachHelperObjects(ObjRef actor);
// The teleport: placed and facing the sight, the fall measured from there, a held strand let go, and back
// to movement unless frozen for a cinematic (then state and zones stay).
void fn_TeleportTo(ObjRef actor, const MATH_Vector& position, const MATH_Vector& sight);
// Onto the ground below (nothing over a bottomless drop), the landing zone announced there.
void fn_SnapToGround(ObjRef actor);
// Letting go of the object held into the fall, turning back to the pelvis: the time recorded, a swing pole
// released and forgotten (an object of another model kept), the grab point cleared.
void fn_ReleaseObjectAndTurn(ObjRef actor);
void fn_FaceDirectionInWait(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
void fn_StartFxRamp(ObjRef actor, float duration, std::int32_t isShort);

// Collision zones, stick levels and speed. Body zones 0, 1 and 4 keep fixed offsets from one reference
// point, which moves linearly in time; a pulse jumps a zone to a big size and shrinks it back.
void SetupZde(ObjRef actor, std::int32_t mode);
void fn_iGetMovementActionBasedOnJoy(ObjRef actor, std::int32_t* out, float ratio);
void fn_ResetBodyZones(ObjRef actor);
void fn_ResetBodyZoneSizes(ObjRef actor);
void fn_MoveBodyZones(ObjRef actor, const MATH_Vector& reference, float duration);
void fn_UpdateBodyZones(ObjRef actor);
// Each frame the trails of the player's body (his object and his skeleton's bone objects) are kept enabled.
void fn_UpdateBodyModifiers(ObjRef actor);
void fn_ApplyBodyZones(ObjRef actor);
void fn_StartZonePulse(ObjRef actor, std::int32_t zone, float factor, float delay1, float delay2, float backTime);
void fn_UpdateZonePulse(ObjRef actor);
void fn_ApplyZonePulse(ObjRef actor);
std::int32_t fn_SetSpeed(ObjRef object, const MATH_Vector& speed);
// The fall started when nothing holds the player up (out 1), or out 0 while supported or when the check
// before the fall stops it; allowCatch 1 lets a fall near a hit object catch it.
void fn_Fall_StartIfUnsupported(ObjRef actor, std::int32_t* out, std::int32_t allowCatch);
void fn_ClampSpeed(ObjRef actor, float maximum);
void fn_RandomPush(ObjRef actor, float vertical, float horizontal);
void fn_DampRise(ObjRef actor);
void fn_CancelRise(ObjRef actor);
void fn_PushOutOfEnemy(ObjRef actor, std::int32_t* out, std::int32_t reportMask);
void fn_SlideToOrientTarget(ObjRef actor, float rate);

// Orient-to-object steps (index 0 or 1, one or two of them) and animation-driven motion.
void fn_SetNbBhv_OrientToObjectTransitions(ObjRef actor, std::int32_t count);
void fn_TransitionToBhv_OrientToObject(ObjRef actor, std::int32_t step, const MATH_Vector& position,
                                       const MATH_Vector& sight, const MATH_Vector& up, float duration,
                                       std::int32_t startAction, std::int32_t fitAnimation, AI_Function* next,
                                       std::int32_t endAction);
void fn_StartOrientStep(ObjRef actor, std::int32_t stopMotion, std::int32_t stopMotionEveryFrame);
void fn_ResetOrientSteps(ObjRef actor);
void fn_FitAnimToTime(ObjRef actor, std::int32_t animationPlayer, float seconds);
void fn_PrepareAnimMotion(ObjRef actor, const MATH_Vector& from, const MATH_Vector& to, const MATH_Vector& startSight,
                          const MATH_Vector& direction);
// Flags: bits 0-3 the position mode (1 approach, 2 displacement), bits 4-7 the turn mode (1, 2), bits
// 8-11 equal to 1 reverse the direction. Nothing happens at progress 0.
void fn_AnimMotionStep(ObjRef actor, std::int32_t flags, const MATH_Vector& from, const MATH_Vector& to,
                       const MATH_Vector& startSight, float angle, float distance, const MATH_Vector& direction);
void fn_MotionStep(ObjRef actor, std::int32_t flags, const MATH_Vector& from, const MATH_Vector& to,
                   const MATH_Vector& startSight, float angle, float distance, const MATH_Vector& direction,
                   float progress);

// The surroundings: rays (the filtered one through the level's ray object), the ground below and its
// material, room at the sides and on a spot. A ground probe runs again only after its period unless forced.
void fnb_AreSidesFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction);
void fnb_IsSplashGroundBelow(ObjRef actor, std::int32_t* out);
void fn_ProbeFootMaterial(ObjRef actor, const MATH_Vector& point, std::int32_t force);
void fn_ProbeGroundMaterial(ObjRef actor, const MATH_Vector& start, const MATH_Vector& ray, std::int32_t force);
void fnb_IsSpotFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction);
// The null point when nothing lies below.
void fn_vFindGroundBelow(ObjRef actor, MATH_Vector* out, const MATH_Vector& point, std::int32_t skipShort);
void fn_vGetGroundBelowPlayer(ObjRef actor, MATH_Vector* out);
// The jump target (the null point without a gap close ahead), along the sight or the given direction.
void fn_FindJumpTargetAhead(ObjRef actor);
void fn_FindJumpTargetAlong(ObjRef actor, const MATH_Vector& direction);
void fn_DrawJumpProbes(ObjRef actor);
// The player's free zone in the fight manager's: set at its position or cleared; moved along while set.
void fn_SetFreeZone(ObjRef actor, std::int32_t on);
void fn_MoveFreeZone(ObjRef actor);
// The fight manager's free zone of kind 8 that keeps fighters off a beam or an edge the player holds, at the
// point for the delay (-1 until replaced).
void InsertHoldFreeZone(const MATH_Vector& point, float delay);
// The fight manager's free zone of the id removed when it holds one.
void ClearFreeZone(std::int32_t zone);
// The objects touched in the reports of the mask: kickable ones are kicked (one alone only while walking to
// a target or 2 s after the take-off), listening ones are told of the hit (with need-two, only when two or
// more were touched). Out 1 when one was.
void fnb_KickTouchedObjects(ObjRef actor, std::int32_t* out, std::int32_t reportMask);
void fnb_NotifyTouchedObjects(ObjRef actor, std::int32_t* out, std::int32_t reportMask, std::int32_t needTwo);

// Edges, drops and walls; query slot 0 is filled by the probes that query.
void fn_FindHangTarget(ObjRef actor, MATH_Vector* out, float minimum, float maximum, float lowest, float highest);
// The flags of the highest edge just below the feet (0 for none); the edge point is kept.
void fn_FindEdgeBelowToHang(ObjRef actor, std::int32_t* out);
void fn_oGetObjectAtHangPoint(ObjRef actor, ObjRef* out);
// Read after the caller's downward ray: 8.75 where there is no usable ground, -1 for a steep hit within
// the maximum.
void fn_GetDropHeight(ObjRef actor, float* out, ObjRef rayHit, std::int32_t unused, const MATH_Vector& start,
                      float maximum);
void fn_bFindLedgeAt(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction,
                     float height);
void fn_PickWallHitFacing(ObjRef actor, std::int32_t* out, std::int32_t slot, const MATH_Vector& point,
                          std::int32_t typeMask, std::int32_t flagMask, float maximum, const MATH_Vector& direction);
void fn_vGetEdgeTransferPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& a, const MATH_Vector& b,
                              const MATH_Vector& c, const MATH_Vector& d, const MATH_Vector& e, const MATH_Vector& side,
                              float offset);
void fn_bOnBeamElement(ObjRef actor, std::int32_t* out);
void fn_iGetWallReportAgainst(ObjRef actor, std::int32_t* out, const MATH_Vector& direction, float limit);
void fn_vGetWallNormalAgainst(ObjRef actor, MATH_Vector* out, const MATH_Vector& direction, float limit);

// The climb onto a low obstacle edge ahead (0.7 to 2.5 above the feet), allowed while the climb window
// (keyed timer 20, armed for 0.5 s) runs: out 1 when the climb started.
void fn_ArmClimbOntoTimer(ObjRef actor, std::int32_t on);
void fn_TryClimbOnto(ObjRef actor, std::int32_t* out, std::int32_t mask, const MATH_Vector& direction);

// Bounces: the player turns away from the direction, stops, gets a rumble and falls playing the bounce
// action. The wall normal is the null point when there is no wall or the body already touches one within
// 60 degrees of it (except for the hang-edge kinds).
void fn_BounceOffWall(ObjRef actor, const MATH_Vector& direction);
void fn_vGetWallNormalAt(ObjRef actor, MATH_Vector* out, const MATH_Vector& point);
void fn_TryBounceOffWall(ObjRef actor, std::int32_t* out, std::int32_t airborne);
void fn_TryBounceOffWallHere(ObjRef actor, std::int32_t* out);
void fn_TryBounceOffRepellingGround(ObjRef actor, std::int32_t* out);
// A wall ledge at the player pushes it away by 2 units of speed.
void fn_bWallReaction(ObjRef actor, std::int32_t* out);

// The flat unit direction toward the element of the mask in the box ahead closest in angle to the scan
// direction (within the maximum angle and the distance), or the zero vector.
void fn_vScanForNearbyAutoOrientObject(ObjRef actor, MATH_Vector* out, const MATH_Vector& direction, float halfWidth,
                                       float distance, float maximumAngle, std::int32_t mask);

// Life and Ash. A cheat (0 to 4) fills or raises them; out is always 1. The stats come back from the
// player's instance record (out 1 when there was one). The refill at a reward pickup waits on keyed timer 34.
void fn_ActivateCheat(ObjRef actor, std::int32_t* out, std::int32_t cheat);
// The pad's cheat sequences, read once a frame outside fights: a completed one activates its cheat.
void fn_ReadCheatInput(ObjRef actor);
void fnb_RestoreFromRecord(ObjRef actor, std::int32_t* out);
void fn_RefillLifeAtObject(ObjRef actor, float* out);
void fn_EndRefillWait(ObjRef actor);
void fnb_IsRefillWaiting(ObjRef actor, std::int32_t* out);
// The upgrade counter (the upgrades and the power gauge: talvan_timepowers.h).
void fn_GetUpgradeCount(ObjRef actor, std::int32_t* out);

// Ground feedback: landing particles of the foot material with more puffs the longer the fall (none without
// a material), and a sound of kinds 1 to 4 (any kind then blocks it for 2 s; never in the second shape).
void fn_LandingParticles(ObjRef actor, const MATH_Vector& point, float fallHeight);
void fn_PlayRateLimitedSound(ObjRef actor, std::int32_t kind);
// The contact object's start, loop and stop sounds.
void fn_GetContactStartSound(ObjRef object, std::uint32_t* out);
void fn_GetContactLoopSound(ObjRef object, std::uint32_t* out);
void fn_GetContactStopSound(ObjRef object, std::uint32_t* out);

// The climb action set of the subtype (32, the pole set; any other is reported and only stored).
void fn_SetClimbSubtype(ObjRef actor, std::int32_t subtype);

// The wall action: one orient step to the target ending in the hang behaviour. The deferred one runs when
// keyed timer 33 has just run out (or at once when forced): out's id 0 nothing deferred, 1 waiting, 1 with
// parameter 1 started.
void fn_StartWallAction(ObjRef actor, float height, std::int32_t flags, const MATH_Vector& target, std::int32_t onTop,
                        const MATH_Vector& direction, const MATH_Vector& normal, std::int32_t startAction,
                        std::int32_t endAction);
void fn_RunDeferredWallAction(ObjRef actor, AI_Message* out, std::int32_t force);
// The wall or edge ahead along the direction: out 1 when its action started (or a deferred one did). Force
// skips the reach test; now drops a deferred action and defers none.
void fn_TryWallAction(ObjRef actor, std::int32_t* out, std::int32_t force, const MATH_Vector& direction,
                      std::int32_t now);
// The same along the sight, or along the horizontal speed (the sight when still).
void fn_TryWallActionAlongSight(ObjRef actor, std::int32_t* out, std::int32_t force);
void fn_TryWallActionAlongSpeed(ObjRef actor, std::int32_t* out);
// Out 1 when, with mode 1, the ground is lost under the player and a wall action or a fall started.
void fn_bCheckGroundLost(ObjRef actor, std::int32_t* out, std::int32_t mode);
// The edge in front of the body while in the air: out 1 when a catch, a landing or the hard landing started.
void fn_TryCatchEdge(ObjRef actor, std::int32_t* out);
// Out 1 when ground lies less than 3.1 below the height at the distance along the direction.
void fn_bIsGroundNear(ObjRef actor, std::int32_t* out, float distance, const MATH_Vector& direction, float height);
void fn_SetHangTypeFromFlags(ObjRef actor, std::int32_t flags);

// The input gate: every test gives 0 while AI timer 37 runs or the player's input is off. Quadrant 5
// asks for any quadrant but 0 (released).
void fn_IsInputAllowed(ObjRef actor, std::int32_t* out);
void fn_IsStickQuadrant(ObjRef actor, std::int32_t* out, std::int32_t quadrant);
void fn_IsStickWorldQuadrant(ObjRef actor, std::int32_t* out, std::int32_t quadrant);
void fn_IsStickQuadrantEnteredWithin(ObjRef actor, std::int32_t* out, float window, std::int32_t quadrant);
// The pad is not read: the press times are those of the pad the input reading reads.
void fn_WasButtonPressedWithin(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button, float window);

// The input reading, once a frame: the stick, its quadrants and the button times into the variables the
// behaviours read, the used latches cleared for released buttons. While the input is off everything is
// reset with the latches set, so that a button held through it acts only after a new press.
void fn_ReadInput(ObjRef actor);
void fn_ResetInputState(ObjRef actor);
// The button natives while the input is on, else 0. Down answers 255 for a held button.
void fn_IsButtonJustPressed(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button);
void fn_IsButtonDown(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button);
void fn_IsButtonJustReleased(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button);
// The hold time on release; while held, below 0 and falling until the maximum, which it then gives once
// and starts again; 0 otherwise.
void fn_GetButtonCharge(ObjRef actor, float* out, std::int32_t pad, std::int32_t button, float maximum);
// -1 while not held; while held 0, and the period once every period.
void fn_IsButtonHeldFor(ObjRef actor, float* out, std::int32_t pad, std::int32_t button, float period);
// The pad is not read, as for the press test.
void fn_WasButtonReleasedWithin(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button, float window);
// A fresh press of button 2, else of button 3, takes the first free slot of the attack queue.
void fn_QueueAttackButtons(ObjRef actor);
void fn_UpdateButton5Held(ObjRef actor);

// The rewind recorder records while rewinding is allowed here and the player allows it (the navigation map
// open leaves it as it is); the rewind manager is asked to hold rewinding for at least the seconds.
void fn_UpdateRewindRecording(ObjRef actor);
void fn_RequestRewindBudget(ObjRef actor, float seconds);
// The player's message loop (nothing while the grab has switched messages off): cinematic controls, hurts
// and what an accepted hurt tells the camera and the refill object held, and the events. The answer is
// 1000, or an event's destroy of the player himself, which ends the loop.
int fn_ProcessCommonMessages(ObjRef actor);
// The record of mi_SaveRecordId (none for -1) takes life, power, upgrades and weapons in four packed words.
void fn_SavePlayerRecord(ObjRef actor);
// Counts its calls; with the debug switch on, every tenth reports a father or the sticking flag.
void fn_CheckHierarchy(ObjRef actor);
// The time since the charge step started in step lengths (above 1 once it passed); 0 without a charge.
void fn_GetChargeStepRatio(ObjRef actor, float* out);
// The gauge full or empty; slow motion and the time power stopped for a hurt (their effects deleted) or for
// an event such as a death (their effects left to end); the gauge's maximum from the upgrade level.
void fn_RefillPower(ObjRef actor);
void fn_EmptyPower(ObjRef actor);
void fn_StopTimeEffectsForHurt(ObjRef actor);
void fn_StopTimeEffectsForEvent(ObjRef actor);
void fn_UpdatePowerMax(ObjRef actor);

// The linked figure: its tables, a requested action (row 0 to 4) held for seconds (-1 until it ends), an
// idle (row 0 to 8) and the idles that follow every 1 to 5 s; a row outside them plays nothing.
void fn_InitFigureTables(ObjRef actor);
void fn_PlayFigureAction(ObjRef actor, std::int32_t row, float hold);
void fn_PlayFigureIdle(ObjRef actor, std::int32_t row, std::int32_t play, float nextDelay);
void fn_UpdateFigureIdle(ObjRef actor);
void fn_ShowLinkedFigure(ObjRef actor, std::int32_t show);
void fn_FreezePlayer(ObjRef actor, std::int32_t freeze);
void fn_SetChannel3Particles(ObjRef actor, std::int32_t on);
// The rest action of the behaviour on track 2, its variation after a quiet time, and the upper layer's
// reach ended.
void fn_SetBehaviourRestAction(ObjRef actor);
void fn_UpdateIdleAction(ObjRef actor);
void fn_ResetUpperLayerAction(ObjRef actor);
// Generic dialog lines, while the combat manager counts other attackers of the player.
void fn_SayGenericLine(ObjRef actor, std::int32_t kind);
void fn_EndDialogLine(ObjRef actor);
void fn_ReleaseFromContact(ObjRef actor);
// The camera follower moved onto view 0's camera, or that camera without a follower.
void fno_SnapFollowerToCamera(ObjRef actor, ObjRef* out);
void fn_UpdateWorldResources(ObjRef actor);
// Kinds 0 to 2 set bits 0x1, 0x2 and 0x4 of the game state; others nothing.
void fn_SetGameStateBit(ObjRef actor, std::int32_t kind);

// Splash ground, or a reward pickup within 3 m and from half a unit below to two above the player.
void fnb_IsUsableObjectAhead(ObjRef actor, std::int32_t* out);
// A hot spot of the thin hang edges at the player: one orient step hangs it there (out 1). The
// interaction: drinking or a push in the direction (out 1 when either started).
void fn_GrabNearbyHotSpot(ObjRef actor, std::int32_t* out);
// The catch of the nearest climbable column of the query slot (0 or 1; -1 when the caller filled none, a
// climbable surface under the player gathers its own), trying to go along the direction: out 1 when
// one orient step toward the column climb started. The front form first gathers a box in front of the
// player into slot 1.
void fn_TryCatchColumn(ObjRef actor, std::int32_t* out, std::int32_t slot, const MATH_Vector& direction);
void fn_CatchColumnInFront(ObjRef actor, std::int32_t* out);
// The catch of the nearest pole or hanging rope of the query slot (as the column's; a pole or rope surface
// under the player gathers its own): out 1 when a rope was taken at the hands or one orient step toward
// the pole behaviour started.
void fn_TryCatchPoleOrRope(ObjRef actor, std::int32_t* out, std::int32_t slot, const MATH_Vector& direction);
// The catch of a swing column within reach of a fall or a wall run, approached from its front side: out 1
// when the player was handed to the strand slide with the catch action timed to the flight.
void fn_TryCatchSwingColumn(ObjRef actor, std::int32_t* out);
void fn_bTryInteract(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
// Body particles: splashes while acting on splash ground, drips after leaving it, a four-limb burst.
void fn_SplashWhileActing(ObjRef actor);
void fn_DripAfterSplash(ObjRef actor);
void fn_BurstFourGenerators(ObjRef actor);
// Particles where the player hits the ground, or a splash object on splash material.
void fn_GroundImpactEffects(ObjRef actor, float fallHeight);
// The contact object's start and loop sounds while pushing (once the loop no longer plays), and its stop.
void fn_StartContactSounds(ObjRef actor);
void fn_StopContactSounds(ObjRef actor);
// The channel-50 object's fixed placement; the grab distance of the held strand from the hand.
void fn_PlaceChannel50Object(ObjRef actor);
void fn_UpdateStrandGrabPoint(ObjRef actor);
// Drinking in water below full life, else the push of the nearest block face in the direction: out 1
// when either starts.
void fn_TryStartDrinkOrPush(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);

// The entries most behaviours call: movement (state 3, sub-state 1031) with the action unless -2, and
// along the sight with the wait, walk or run action (movement -1: by the stick); state 7 in the sub-state,
// track 2 left as it is with keepTrack. Foot placement mode 0 follows the animation, 1 lays the feet on
// the ground, blending at the rate (0 or below: at once) after the delay.
void fn_EnterMovement(ObjRef actor, std::int32_t action);
void fn_TransitionToMovementOnSight(ObjRef actor, std::int32_t movement, std::int32_t transition, std::int32_t flags,
                                    std::int32_t blend);
void fn_EnterState7(ObjRef actor, std::int32_t subState, std::int32_t keepTrack, std::int32_t action);
void fn_EnterState7WithoutAction(ObjRef actor, std::int32_t subState, std::int32_t keepTrack);
void fn_SetFootPlacementMode(ObjRef actor, std::int32_t mode, float rate, float delay);

// Out 1 when no object lies within 0.4 of the point 0.7 along (ahead) or against (behind) the direction, as
// given; above: nothing within 0.4 of the point raised by 0.6, nor 1.2 over that (the second vector unread).
void fn_IsSpaceFreeAhead(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction);
void fn_IsSpaceFreeBehind(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction);
void fn_IsSpaceFreeAbove(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& unused);
// Letting go of the hang into the fall with the action (-2: the drop the wall below chooses; a swing pole
// held turns the body to the pelvis instead); the fall starts at the position raised by the hang offset.
void fn_LetGoOfHang(ObjRef actor, std::int32_t action);

// The nearest target around the sight within the angle and range, when it runs the model (its key); else
// none.
void fn_FindTargetAround(ObjRef actor, ObjRef* out, std::uint32_t model, float angle, float range);
// Off the column, pole or strand into a fall with the action; -2 chooses the fall by the hold's step
// (1091, 1093 or 1096), any other step is refused and the player stays on. The sideways jump from a column
// at the height held, toward the left or right asked (out 1 when it started); the player's height on the
// held object rounded to half a metre.
void fn_ReleaseFromColumn(ObjRef actor, std::int32_t action);
void fn_TryColumnSideJump(ObjRef actor, std::int32_t* out, float height, std::int32_t left, std::int32_t right);
void fn_SnapHeightOnHangObject(ObjRef actor);

} // namespace scripts::Talvan
