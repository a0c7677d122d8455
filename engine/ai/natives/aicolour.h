// The colour natives: pack and split 32-bit colours (byte 0 the least significant) and blend two of them.
// They act on no object: the call context stays as it is, so an object prefix reaches the next native.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// b0 | b1 << 8 | b2 << 16 | b3 << 24, each taken modulo 256. The object is not used.
std::int32_t AI_Vis_MakeColor(OBJ_GameObject* object, std::int32_t b0, std::int32_t b1, std::int32_t b2,
                              std::int32_t b3);
// DISP_ColorLerp with t clamped to 0..1; a NaN t counts as 0.
std::uint32_t AI_Vis_BlendColors(std::uint32_t a, std::uint32_t b, float t);

extern const AI_NativeRow AI_ColourRows[];
extern const std::size_t AI_ColourRowCount;
