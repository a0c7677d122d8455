// Float to integer conversions for values that come from scripts or data: truncation toward zero,
// saturated at the target's limits, NaN gives 0.
#pragma once

#include <cstdint>
#include <limits>

template <typename T> T MATH_SaturateTo(double value)
{
    if (!(value == value))
    {
        return 0;
    }
    // The first value past the top is a power of two, exact as a double (2^63 and 2^64 included).
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (value <= low)
    {
        return std::numeric_limits<T>::min();
    }
    if (value >= high)
    {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

inline std::int32_t MATH_SaturateToInt(float value)
{
    return MATH_SaturateTo<std::int32_t>(value);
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
