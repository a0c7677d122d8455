// Checks of the demo's transform and motion modifiers on the object dump (engine/modifiers/modifierdump.h)
// of a run with fixed 1/60 s frames, so that a line's frame number gives its game time exactly.
#pragma once

#include "tests/engine/world/modifierdump.h"

// The lantern's rod keeps its first length within 1e-4, and its swing period (between successive zero
// crossings of the rod's x in the same direction) lies within 2% of 2 pi sqrt(L / 10); at least two
// periods are seen.
void CheckDemoLantern(const ModifierDump& objects);
// Every link of the chain lies its rest length (1e-4) from its predecessor in every line that lists them;
// the head follows the walking actor.
void CheckDemoChain(const ModifierDump& objects);
// The fan's z channel equals its ramp (0 to 2 pi over 2 s) of the frame times accumulated since its first
// line (1e-3 radians), and its matrix is turned by that angle about z.
void CheckDemoFan(const ModifierDump& objects);
// The bauble's father-relative translation stays inside its spring's box in every line, and the spring
// moves it; in every line it hangs on the actor's last channel (as far from the channel as that translation
// is long), which the turning bones move about the actor.
void CheckDemoBauble(const ModifierDump& objects);
// Every other motion object lists its one record with finite values that change over the run.
void CheckDemoMotionRecords(const ModifierDump& objects);
