/*
 * Does the arithmetic of 16.16 reals in 64-bit integers or doubles and brings results back to 32
 * bits. Multiplications wrap on overflow, while divisions and conversions from double give
 * SND_C_REAL_INVALID. The quick forms drop low bits of their operands first, so they can differ
 * slightly from the full ones.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The wrap of a 32-bit register, without signed overflow.
SndReal Wrap(std::int64_t value)
{
    return static_cast<SndReal>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}
}

// The value is already scaled by 65536: 98304.0 gives 1.5.
SndReal SND_RealFromDouble(double value)
{
    if (!std::isfinite(value))
    {
        return SND_C_REAL_INVALID;
    }
    const double cut = std::trunc(value);
    if (cut < -2147483648.0 || cut > 2147483647.0)
    {
        return SND_C_REAL_INVALID;
    }
    return static_cast<SndReal>(cut);
}

extern "C" SndReal SND_fn_rMulRealRealSnd(SndReal a, SndReal b)
{
    // Magnitudes by 16-bit halves, sign afterwards: the magnitude is cut toward zero.
    const std::uint64_t ma = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(a)));
    const std::uint64_t mb = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(b)));
    // Shifting the magnitude cuts toward zero: raw -1 times 0.5 gives 0, where shifting the signed
    // product would give -1.
    const std::uint64_t magnitude = (ma * mb) >> 16;
    const bool negative = (a < 0) != (b < 0);
    const std::uint64_t result = negative ? (0 - magnitude) : magnitude;
    return static_cast<SndReal>(static_cast<std::uint32_t>(result));
}

extern "C" SndReal SND_fn_rMulRealRealQuickSnd(SndReal a, SndReal b)
{
    // Each operand loses its low 8 bits, so 1.5 * 2.0 is 384 * 512 = 196608, or 3.0, but a
    // positive operand below 1/256 counts as 0.
    return Wrap(static_cast<std::int64_t>(a >> 8) * static_cast<std::int64_t>(b >> 8));
}

extern "C" SndReal SND_fn_rDivRealRealSnd(SndReal a, SndReal b)
{
    if (b == 0)
    {
        return SND_C_REAL_INVALID;
    }
    return SND_RealFromDouble(static_cast<double>(a) / static_cast<double>(b) * 65536.0);
}

extern "C" SndReal SND_fn_rDivRealRealQuickSnd(SndReal a, SndReal b)
{
    const std::int64_t wa = a;
    const std::int64_t wb = b;
    const std::int64_t absA = wa < 0 ? -wa : wa;
    const std::int64_t absB = wb < 0 ? -wb : wb;
    std::int64_t quotient = 0;
    // The size of a decides where precision is given up. Below 0.5 nothing is dropped before the
    // division.
    if (absA < 0x8000)
    {
        if (wb == 0)
        {
            return SND_C_REAL_INVALID;
        }
        quotient = (wa * 65536) / wb;
    }
    else if (absA < 0x800000)
    {
        // A divisor from 0 to below 1/256 becomes 0 here and is treated as a division by zero.
        const std::int64_t divisor = wb >> 8;
        if (divisor == 0)
        {
            return SND_C_REAL_INVALID;
        }
        quotient = (wa * 256) / divisor;
    }
    else if (absB <= 0x8000)
    {
        if (wb == 0)
        {
            return SND_C_REAL_INVALID;
        }
        quotient = (wa / wb) * 65536;
    }
    else
    {
        // b is beyond 0.5 in magnitude here, so the shifted divisor cannot be 0. 200.0 / 3.0 gives
        // 17066 * 256, about 66.664.
        quotient = (wa / (wb >> 8)) * 256;
    }
    if (quotient < INT32_MIN || quotient > INT32_MAX)
    {
        return SND_C_REAL_INVALID;
    }
    return static_cast<SndReal>(quotient);
}

extern "C" SndReal SND_fn_rAbsRealSnd(SndReal a)
{
    // The lowest value has no positive counterpart and wraps to itself, so SND_C_REAL_INVALID
    // stays as it is.
    return Wrap(a < 0 ? -static_cast<std::int64_t>(a) : a);
}

extern "C" SndRealTwin SND_fn_rtSndRealToSndRealTwin(SndReal first, SndReal second)
{
    // Keeps bits 8 to 23, so 1.5 becomes 0x0180; values outside -128 to just under 128 lose their
    // upper bits.
    const std::uint32_t high = (static_cast<std::uint32_t>(first) >> 8) & 0xFFFF;
    const std::uint32_t low = (static_cast<std::uint32_t>(second) >> 8) & 0xFFFF;
    return static_cast<SndRealTwin>((high << 16) | low);
}

extern "C" void SND_fn_vSndRealTwinToSndReal(SndRealTwin twin, SndReal* first, SndReal* second)
{
    // Each half passes through a signed 16-bit type to regain its sign: 0x0180FF00 unpacks to 1.5
    // and -1.0.
    const std::uint32_t word = static_cast<std::uint32_t>(twin);
    if (first)
    {
        *first = static_cast<SndReal>(static_cast<std::int16_t>(word >> 16)) * 256;
    }
    if (second)
    {
        *second = static_cast<SndReal>(static_cast<std::int16_t>(word & 0xFFFF)) * 256;
    }
}
