// The twin fader: its registered functions and procedures. Sides are a selection: 1 the first, 2 the
// second, 3 both.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_twinfader_model.h"

#include <cstdint>

namespace scripts::IO_TwinFader
{

int bhv_Messages();
int bhv_Init();
int bhv_Unregister();
// The selected sides' elements from shown to hidden or back; delayed systems start only while fading in.
int bhv_Fade();

// The activation messages, then the ambient systems on.
void fn_Activate(ObjRef fader);
// The structure hidden without collision and the ambient systems off.
void fn_Shutdown(ObjRef fader);
void fn_FadeIn(ObjRef fader, std::int32_t sides);
void fn_FadeOut(ObjRef fader, std::int32_t sides);
void fn_SwitchOff(ObjRef fader, std::int32_t sides);
void fn_Request(ObjRef fader);

} // namespace scripts::IO_TwinFader
