// Float to integer conversions for values that come from scripts or data: truncation toward zero,
// saturated at the target's limits, NaN gives 0.
#pragma once

#include <cstdint>

inline std::int32_t MATH_SaturateToInt(float value)
{
    if (!(value == value))
    {
        return 0;
    }
    if (value >= 2147483647.0f)
    {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f)
    {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

// 0 to 255.
inline std::uint8_t MATH_SaturateToByte(float value)
{
    const std::int32_t i = MATH_SaturateToInt(value);
    return static_cast<std::uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
}

// A blend factor that is never NaN: NaN gives 0.
inline float MATH_SafeFactor(float value)
{
    return value == value ? value : 0.0f;
}
