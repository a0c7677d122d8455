// stand-in: the cinematic model is not built yet. Its question whether a cinematic runs answers what a
// test sets (0 by default).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cinematic
{

void fni_IsCinematicRunning(ObjRef cinematic, std::int32_t* out);
// The stand-in's answer.
std::int32_t& RunningAnswer();

} // namespace scripts::Cinematic
