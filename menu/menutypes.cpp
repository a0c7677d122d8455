/*
 * Does the integer arithmetic of the menu boxes and the numeric conversions around it. Coordinates
 * are stored in 16 bits, so sums are formed in a wider type and then clamped, which makes a box
 * stick at the limit instead of wrapping to the other side.
 */
#include "menu/menutypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// NaN gives 0, and the limits are tested before the cast because converting an out-of-range double
// is undefined. As a byte, 300.5 gives 255 and -2.7 gives 0; as int16_t, -2.7 gives -2.
template <typename T> T TruncSaturate(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (t >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}
} // namespace

void MenuBox::MoveTo(int x, int y)
{
    const int width = right - left;
    const int height = bottom - top;
    left = MENU_ClampToInt16(x);
    top = MENU_ClampToInt16(y);
    // The far edges are measured from the clamped near ones: x = -40000 with width 100 gives left
    // -32768 and right -32668. Near the upper limit the box shrinks, as right stops at 32767.
    right = MENU_ClampToInt16(static_cast<int64_t>(left) + width);
    bottom = MENU_ClampToInt16(static_cast<int64_t>(top) + height);
}

void MenuBox::UnionWith(const MenuBox& other)
{
    // A default box is the single point (0, 0), not an empty box, so a union with it stretches to
    // the origin.
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void MenuBox::Offset(int x, int y)
{
    left = MENU_ClampToInt16(static_cast<int64_t>(left) + x);
    right = MENU_ClampToInt16(static_cast<int64_t>(right) + x);
    top = MENU_ClampToInt16(static_cast<int64_t>(top) + y);
    bottom = MENU_ClampToInt16(static_cast<int64_t>(bottom) + y);
}

bool MENU_IsAcceptKey(int32_t code)
{
    return code == MENU_KEY_ENTER || code == MENU_KEY_PAD_ACCEPT;
}

bool MENU_IsBackKey(int32_t code)
{
    return code == MENU_KEY_ESCAPE || code == MENU_KEY_PAD_BACK || code == MENU_KEY_PAD_BACK2;
}

int16_t MENU_TruncToInt16(double value)
{
    return TruncSaturate<int16_t>(value);
}

int32_t MENU_TruncToInt32(double value)
{
    return TruncSaturate<int32_t>(value);
}

uint8_t MENU_TruncToByte(double value)
{
    return TruncSaturate<uint8_t>(value);
}

int16_t MENU_ClampToInt16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

float MENU_FrameSeconds(int32_t frameDurationMs, int32_t frame)
{
    // 33 ms at frame 30 gives 990, which is 0.99 seconds.
    const int64_t product = static_cast<int64_t>(frameDurationMs) * frame;
    return static_cast<float>(static_cast<double>(product) * 0.001);
}
