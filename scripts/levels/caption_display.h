// The caption display: what the sectors, the camera and interface scripts and the hint manager call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/levels/caption_display_model.h"

#include <cstdint>

namespace scripts::Caption_Display
{

int bhv_Messages();
int bhv_Setup();
int bhv_Display();
int bhv_FadeIn();
int bhv_FadeOut();

// Starts the sequence of the text key from its first entry; a key of 0 does nothing.
void fn_Caption_Show(ObjRef caption, std::int32_t key);
// Ends the running sequence with a fade out.
void fn_Caption_Hide(ObjRef caption);
// 255 while a sequence runs, else 0.
void fn_Caption_GetState(ObjRef caption, std::int32_t* out);
// The text key of a caption code; 0 for a code the table lacks.
void fn_Caption_GetTextKey(ObjRef caption, std::int32_t* out, std::int32_t code);
// Shows the running sequence's next line.
void fn_Caption_NextLine(ObjRef caption);

} // namespace scripts::Caption_Display
