// The sequence puzzle: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_sequencepuzzle_model.h"

#include <cstdint>

namespace scripts::IO_SequencePuzzle
{

// 110 solves at once, 111 makes the next report fail, 7/1 saves, Event 206 is an element's report.
int bhv_Messages();
int bhv_VisualSetup();
int bhv_Init();
int bhv_Save();
// Runs the elements' fades; the end of the last element's fade in solves the puzzle on the next run.
int bhv_Fade();

void fn_LightElement(ObjRef puzzle, std::int32_t element);
void fn_PutOutElement(ObjRef puzzle, std::int32_t element);
void fn_Solve(ObjRef puzzle);
// Raises the interface object's flag bit that the source's int at byte 124 names.
void fn_RaiseCinematicFlag(ObjRef source);
void fn_Request(ObjRef puzzle);
void fn_Mem_Save(ObjRef puzzle);
void fn_Mem_Load(ObjRef puzzle);

} // namespace scripts::IO_SequencePuzzle
