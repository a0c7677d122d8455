// Level tables: decibels to amplitude and back, and the twelve fade curves.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

inline constexpr std::int32_t SND_C_FADE_CURVE_COUNT = 12;

extern "C"
{
SndReal SND_fn_rDbToAmplitudeSnd(SndReal level);
SndReal SND_fn_rDbToAmplitudeShiftSnd(SndReal level, std::int32_t shift);
SndReal SND_fn_rPercentToDbSnd(SndReal percent);
SndReal SND_fn_rFadeCurveSnd(SndReal position, std::int32_t curve);
// The level at a point of a fade from one level to another along a curve.
SndReal SND_fn_rCrossFadeSnd(SndReal position, std::int32_t curve, SndReal from, SndReal to);
}

// The curve's value at index 0..127 (no clamping of the index).
SndReal SND_FadeCurveEntry(std::int32_t curve, std::int32_t index);
