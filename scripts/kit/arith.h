// Arithmetic on values from data: counters may hold any value, so sums wrap as the machine's operators
// do instead of overflowing; angles may be any float, so they are brought into range in one step.
#pragma once

#include <cmath>
#include <cstdint>

namespace scripts
{

inline std::int32_t WrappingSum(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrappingProduct(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline std::int32_t WrappingDifference(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// An angle in degrees brought into -180..180 as stepping by 360 towards 0 would bring it (540 gives 180,
// -540 gives -180, -190 gives 170), without stepping: a huge value ends too. Not a finite value: 0.
inline float WrapDegrees(float degrees)
{
    if (!std::isfinite(degrees))
    {
        return 0.0f;
    }
    if (std::fabs(degrees) <= 180.0f)
    {
        return degrees;
    }
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f)
    {
        wrapped -= 360.0f;
    }
    else if (wrapped < -180.0f)
    {
        wrapped += 360.0f;
    }
    return wrapped;
}

// An angle in radians brought into [0, 2 pi) in one step, as adding or taking away the scripts' 6.283185
// until it lies there would bring it. Not a finite value: 0.
inline float WrapTurn(float radians)
{
    constexpr float kTurn = 6.283185f;
    if (!std::isfinite(radians))
    {
        return 0.0f;
    }
    if (radians >= 0.0f && radians < kTurn)
    {
        return radians;
    }
    float wrapped = std::fmod(radians, kTurn);
    if (wrapped < 0.0f)
    {
        wrapped += kTurn;
    }
    return wrapped >= kTurn ? 0.0f : wrapped;
}

// As WrapTurn, but a positive angle comes into (0, 2 pi], as taking away 6.283185 while it is greater
// would bring it: 2 pi and its multiples stay a full turn.
inline float WrapTurnClosed(float radians)
{
    const float wrapped = WrapTurn(radians);
    return radians > 0.0f && wrapped == 0.0f ? 6.283185f : wrapped;
}

// A value above the period brought down by whole periods until it is not, in one step: it ends in
// (0, period]. A period of 0 or less (or a value not finite) leaves the value as it is.
inline float StepDownInto(float value, float period)
{
    if (!(period > 0.0f) || !std::isfinite(value) || !(value > period))
    {
        return value;
    }
    return value - period * std::ceil((value - period) / period);
}

// A negative value raised by whole periods until it is not, in one step: it ends in [0, period).
// A period of 0 or less (or a value not finite) leaves the value as it is.
inline float StepUpInto(float value, float period)
{
    if (!(period > 0.0f) || !std::isfinite(value) || !(value < 0.0f))
    {
        return value;
    }
    return value + period * std::ceil(-value / period);
}

} // namespace scripts
