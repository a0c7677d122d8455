// The colour pulse: its registered functions and its colour procedures (pure arithmetic on a 32-bit
// colour, in the machine's wrapping operators).
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_colorpulse_model.h"

#include <cstdint>

namespace scripts::IO_ColorPulse
{

int bhv_Init();
int bhv_Pulse();

void fn_GetByte0(ObjRef object, std::int32_t* out, std::int32_t colour);
void fn_GetByte1(ObjRef object, std::int32_t* out, std::int32_t colour);
void fn_GetByte2(ObjRef object, std::int32_t* out, std::int32_t colour);
// The top byte as the shift gives it (a sign-extended colour keeps its sign).
void fn_GetByte3(ObjRef object, std::int32_t* out, std::int32_t colour);
// b0 + (b1 AND 0xFFFFFF) x 256 + (b2 << 16) + (b3 << 24).
void fn_MakeColor(ObjRef object, std::int32_t* out, std::int32_t b0, std::int32_t b1, std::int32_t b2, std::int32_t b3);

} // namespace scripts::IO_ColorPulse
