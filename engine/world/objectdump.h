// Test aid: when TVM_OBJECT_DUMP names a file, the end of every frame appends one tab-separated line per
// object of the main world that has event tracks, animation, an AI instance, modifiers or a level-of-detail
// visual, was made at run time or was attached at run time, and of every object made at run time that its
// owner gave to another loaded world: frame number, game time in milliseconds, the object's key (hex) and
// name (the key again; for a run-time copy, the key of the loaded object its copies started from), the translation of
// its current matrix, the matrix's X-axis row, its second flags word (hex) and, with event tracks, track 0's cursor
// (event index and time in seconds); an animated object then adds "a", its action id, item, repeat counter, first
// player's first-track elapsed time and the world translations of its channels 2, 3, 5 and 6; an object with
// modifiers then adds "m" and its modifiers (modifierdump.h); an object with a text visual then adds "t" and the
// characters of its
// string 0; an animated object or one with a level-of-detail visual then adds "v" and the six words of its bounding
// volume; an object whose matrix carries axis scales then adds "s" and the X, Y and Z scales. While the sound listener
// exists, each frame first writes the line: frame number, game time in milliseconds, "listener" and the listener's
// position. Every frame then writes the camera's line: frame number, game time in milliseconds, "camera", the camera's
// position (as the next frame's render-option zone pass sees it) and, for renderer options 8, 21, 22, 25, 26
// and 27, the option's id, 1 or 0 for on or off, and its parameters (8: 1; 21: 8; 22: none; 25: 3; 26: 4; 27:
// 6). Unset, nothing is written.
#pragma once

struct OBJ_GameObject;

void ENG_DumpObjects();
// While the dump is on, the copy's line names the object it was made from (or that object's own origin);
// a removed object is forgotten, so that a later object at its address starts without one.
void ENG_NoteCopy(const OBJ_GameObject* copy, const OBJ_GameObject* source);
void ENG_ForgetCopy(const OBJ_GameObject* object);
