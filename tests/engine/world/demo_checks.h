// What the demo's scripted objects must do in the running game, whichever twin of their tracks runs: each
// check runs on the super world the start list was loaded into, from its first frame, at 1/60 s.
#pragma once

#include <functional>

struct OBJ_GameObject;

// Steps the game time by a 60 Hz frame on the clock's microsecond grid, then runs the engine's update.
void StepOneFrame();

// Closes every world the start list loaded, as the world reset does, and sets the clock back.
void CloseTheStartList();

// Round after round, loads the start list into a new super world (loadStartList), runs 150 frames (past
// the first copies, emitter entries, effects and text snapshot the demo's scripts make) and closes everything with the
// world reset: after two rounds (the first grows the loader's maps and the engine's shared records), each
// round leaves the default allocator exactly as it found it.
void ExpectEachStartListRoundGivesBackAllItTook(const std::function<void()>& loadStartList);

// Steps the engine to frame 420, checking the effects the FX Director's timeline made in their frames.
void ExpectTheDemoFxTimeline(const OBJ_GameObject* director);
// The effects cube sets off an explosion at its first frame and 3 s later: four emitters each, owned by
// the cube, drawn with the materials object's sub-materials 1, 2, 1 and 0 (181 frames; emitters end in
// the render pass, which these checks do not run).
void ExpectTheDemoFxCubeExplodes(const OBJ_GameObject* cube, const OBJ_GameObject* materials);
// From the first frame: the interface cube's compound element (its five components) and level gauge,
// drawn with its material, the interface materials' list; the levels rising over 2 s; the bar's flash
// restarted at 1 s; the minimap tracking the cube and the prop, its mask toggled at 3 s.
void ExpectTheDemoInterface(const OBJ_GameObject* cube, const OBJ_GameObject* materials, const OBJ_GameObject* prop);
// Probe settles on the inner wall's face at its first frame and stays there (30 frames).
void ExpectTheProbeStandsOnTheWallsFace(const OBJ_GameObject* probe);
// Trigger sets its user flag once the crate is inside its zone, never while the crate is above it: the
// crate is lowered step by step through the zone's top (z = 2) as a fall would (60 frames).
void ExpectTheTriggerSeesTheCrateOnlyInsideItsZone(const OBJ_GameObject* trigger, OBJ_GameObject* crate);

struct AI_Instance;
// Steps the engine at 60 Hz through 7.2 s of game time, checking Spinner's rise, sink and turn, Moon
// circling it from 0.5 s, the copy the Director makes at 1 s, flags at 2 s and destroys at 3 s, the
// recolour at 4 s and the tracks' pause from 5 s to 6 s.
void ExpectTheSpinnerScene(OBJ_GameObject* spinner, OBJ_GameObject* moon, OBJ_GameObject* cube,
                           const AI_Instance* director);
// Steps the engine at 60 Hz through 6 s of game time: the Dancer plays action 0 until 3 s, action 1 from
// the first frame at or after 3 s until it ends, then action 2 from its frame 30.
void ExpectTheDancerPlaysItsActions(OBJ_GameObject* dancer, const AI_Instance* instance);
// Steps the engine at 60 Hz through 2.5 s of game time: after every frame the Clock's string 0 holds the
// AI clock's time in seconds with one decimal, within 0.1 of the game time.
void ExpectTheClockShowsTheGameTime(OBJ_GameObject* clock);
// Steps the engine at 60 Hz through 3.5 s of game time: the Fountain's generator keeps its own entry and
// gains one more in the first frame at or after 1, 2 and 3 s, each at the fountain's place moved by its
// row's offset, under the key the next-key native gave before that frame: three consecutive keys.
void ExpectTheFountainAddsItsEntries(OBJ_GameObject* fountain, const AI_Instance* instance);
// Steps the engine at 60 Hz through 7.6 s of game time, applying Cue's display-pass records after each
// update as the world display does: from the first frame on, the bauble hangs on the last channel of the
// actor it was loaded on, and the Totem and the Obelisk, loaded with empty bounding volumes, have the
// volumes their reset gives them (demovolumeboxes.h); Stagehand prints what StagehandPrints lists; once it
// has grabbed the rope through its knot, the knot's rope holds its segment 1 at the grab distance 1.0; Cue's
// effect sequence modifier is disabled from Stagehand's disabling step on, and never before.
void ExpectTheStagehandsTimeline(OBJ_GameObject* cue, OBJ_GameObject* knot, const OBJ_GameObject* bauble,
                                 const OBJ_GameObject* totem, const OBJ_GameObject* obelisk,
                                 const AI_Instance* instance);
