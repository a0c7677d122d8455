// The script kit: what every compiled model is written with. The rules, in short:
// - A model lives in namespace scripts::<Model> in its subsystem's folder: <model>_model.h holds its
//   description (key, variables, registered keys, start data; type ids only), <model>.h what other models
//   call, .cpp files of one purpose each. Registered functions are `int f()`; procedures take the actor
//   first, as an object reference, and return results through pointers.
// - Registration: one constant table of rows per folder; rows carry a position only where the game fixes
//   one, the installer gives the others the lowest free one. Nothing is looked up by name or key while a
//   frame runs.
// - Variables are handles made from the description at compile time (one source for every offset) and are
//   read and written only through the checked accessors: outside the block, past an array's dimension or
//   without an instance a read gives zero and a write goes nowhere, with one diagnostic.
// - Values from data, messages and other scripts are outside input: integer division and float-to-int
//   conversion go through the machine's helpers, message loops are capped, and loops over data are
//   bounded by the data's own counts.
// - References are u32 words: 0, 1 and 2 (the actor slots, resolved at each use), the universe's
//   instance, or an object's address; only ObjectOf and InstanceOf turn them into pointers. Archive keys
//   are resolved once per world generation through a function's key cache; a key that names nothing
//   gives 0, never an address.
// - A procedure's frame restores the caller's four context values on every way out.
// - Tracks end through the track endings: 1000, stop, wait with a resume point, a world change's answer or
//   the destroy's answer.
// - A procedure of a model not built yet is a stand-in under its final name in its provider's folder.
// - Failed checks pass their fixed text to the diagnostic hook, which does nothing in the game.
#pragma once

#include "scripts/kit/arith.h"
#include "scripts/kit/description.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/registration.h"
#include "scripts/kit/surface.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
