// The fade switch: its registered functions and procedure.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_fadeswitch_model.h"

#include <cstdint>

namespace scripts::IO_FadeSwitch
{

// Only Events: 206 fades on, 207 off, +44 not 0 at once; another id ends the reading for the frame.
int bhv_Messages();
int bhv_Setup();
int bhv_MakeUnique();
int bhv_Fade();

// The fade turns round from where it stands towards the target.
void fn_StartFade(ObjRef fader, std::int32_t target, std::int32_t instant);

} // namespace scripts::IO_FadeSwitch
