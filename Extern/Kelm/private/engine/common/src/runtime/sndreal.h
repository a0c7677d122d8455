// The sound library's 16.16 fixed-point real and its packed 8.8 pair.
#pragma once

#include <cstdint>

using SndReal = std::int32_t;
using SndRealTwin = std::int32_t;

inline constexpr SndReal SND_C_ONE = 0x10000;
inline constexpr SndReal SND_C_SILENCE_DB = static_cast<SndReal>(0xFFA00000);  // -96.0 dB
// What an out-of-range or undefined conversion gives.
inline constexpr SndReal SND_C_REAL_INVALID = static_cast<SndReal>(0x80000000);

extern "C"
{
SndReal SND_fn_rMulRealRealSnd(SndReal a, SndReal b);
SndReal SND_fn_rMulRealRealQuickSnd(SndReal a, SndReal b);
SndReal SND_fn_rDivRealRealSnd(SndReal a, SndReal b);
SndReal SND_fn_rDivRealRealQuickSnd(SndReal a, SndReal b);
SndReal SND_fn_rAbsRealSnd(SndReal a);
SndRealTwin SND_fn_rtSndRealToSndRealTwin(SndReal first, SndReal second);
void SND_fn_vSndRealTwinToSndReal(SndRealTwin twin, SndReal* first, SndReal* second);
}

// Conversions between SndReal and floating point, cut toward zero; out of range gives SND_C_REAL_INVALID.
SndReal SND_RealFromDouble(double value);
inline double SND_RealToDouble(SndReal value) { return value / 65536.0; }
