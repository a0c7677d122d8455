// The alignment puzzle: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_alignpuzzle_model.h"

#include <cstdint>

namespace scripts::IO_AlignPuzzle
{

// 7/1 saves, Event 111 switches the switchables, any other message from an element is its report.
int bhv_Messages();
int bhv_Init();
int bhv_Save();
// The installation's fade towards the power state; the power objects switch at the switch time.
int bhv_Fade();

void fn_Mem_Save(ObjRef puzzle);
void fn_Mem_Load(ObjRef puzzle);
// A rotating element's report: changed 1 when it became correct, the solved state when it became incorrect.
void fn_CheckAngle(ObjRef puzzle, std::int32_t* changed);
void fn_CheckToggle(ObjRef puzzle, std::int32_t* changed);
// Every present element correct (a puzzle without elements is solved).
void fn_IsSolved(ObjRef puzzle, std::int32_t* solved);
void fn_ElementFeedback(ObjRef puzzle, std::int32_t element, std::int32_t state);
void fn_SetLink(ObjRef puzzle, std::int32_t link, std::int32_t state, std::int32_t value);
void fn_InitLinks(ObjRef puzzle);
void fn_InitVisuals(ObjRef puzzle);
void fn_StartFade(ObjRef puzzle, std::int32_t state);
void fn_SetGlow(ObjRef puzzle, float level);
// A negative angle into [0, 2 pi), a positive one into (0, 2 pi]: 2 pi itself stays.
void fn_NormaliseAngle(ObjRef puzzle, float* out, float angle);
void fn_Request(ObjRef puzzle);

} // namespace scripts::IO_AlignPuzzle
