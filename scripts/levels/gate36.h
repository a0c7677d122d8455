// The gate with a life upgrade and a video. Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate36
{

// Life upgrade bit 64.
void fn_Gate_GiveLifeUpgrade(ObjRef gate);
// The interface's flag 4 set; by its flag 8 game stage 14 and video 652, or 17 and 653; out the video's
// answer.
void fn_Gate_PlayStageVideo(ObjRef gate, std::int32_t* out);

} // namespace scripts::Gate36
