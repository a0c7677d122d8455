/*
 * Precomputes six easing curves as tables of 300 samples and blends two values along one of them.
 * The constructor fills the tables, and Interpolate turns elapsed time into a fraction and then a
 * sample index. Linear blends skip the table and use the fraction directly.
 */
#include "menu/menuinterpolation.h"

#include "platform/staticorder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
std::unique_ptr<MenuInterpolation> g_interpolation PLAT_STATIC_STEP(PLAT_kStepMenuGlue);
PLAT_STATIC_MARK(g_interpolationMark, PLAT_kStepMenuGlue);
constexpr double kPi = 3.14159265358979323846;
} // namespace

MenuInterpolation::MenuInterpolation()
{
    // Slot 0, for MENU_CURVE_NONE, stays empty; IsCurve keeps it from being indexed.
    for (int32_t curve = MENU_CURVE_LINEAR; curve <= MENU_CURVE_CIRCLEDECEL; ++curve)
        m_tables[curve].resize(kSampleCount);
    for (int32_t i = 0; i < kSampleCount; ++i)
    {
        const double u = static_cast<double>(i) / kSampleCount;
        // Only the last curve samples the right edge of each step, so its final sample is exactly
        // 1, while the others start at exactly 0.
        const double next = static_cast<double>(i + 1) / kSampleCount;
        m_tables[MENU_CURVE_LINEAR][i] = static_cast<float>(u);
        m_tables[MENU_CURVE_SQUARE][i] = static_cast<float>(u * u);
        m_tables[MENU_CURVE_ROOT][i] = static_cast<float>(std::sqrt(u));
        m_tables[MENU_CURVE_SIN][i] = static_cast<float>(std::sin(u * kPi / 2.0));
        m_tables[MENU_CURVE_CIRCLE][i] = static_cast<float>(std::sqrt(1.0 - (u - 1.0) * (u - 1.0)));
        m_tables[MENU_CURVE_CIRCLEDECEL][i] = static_cast<float>(1.0 - std::sqrt(1.0 - next * next));
    }
}

float MenuInterpolation::Sample(int32_t curve, int32_t index) const
{
    if (!IsCurve(curve))
        return 0.0f;
    return m_tables[curve][std::clamp(index, 0, kSampleCount - 1)];
}

float MenuInterpolation::Interpolate(float from, float to, const MenuBlendRecord& record) const
{
    if (!IsCurve(record.curve))
        return from;
    // A duration of 0 must not be divided by.
    const float f = record.duration > 0.0f ? record.elapsed / record.duration : 1.0f;
    if (record.curve == MENU_CURVE_LINEAR)
        return from + (to - from) * f;
    // The index comes from the single-precision product (0.01 picks sample 3, not 2), cut to the table.
    const float scaled = f * static_cast<float>(kSampleCount);
    // The limits are tested as floats, before the conversion, so a huge fraction cannot overflow
    // the integer. A fraction of 0.5 picks sample 150; on the square curve that is 0.25, so a
    // blend from 0 to 100 gives 25.
    const int32_t index = scaled >= static_cast<float>(kSampleCount - 1) ? kSampleCount - 1
                          : scaled > 0.0f                                ? static_cast<int32_t>(scaled)
                                                                         : 0;
    return from + (to - from) * Sample(record.curve, index);
}

MenuInterpolation* MENU_GetInterpolation()
{
    // NULL until tables have been set; none are made on demand.
    return g_interpolation.get();
}

void MENU_SetInterpolation(MenuInterpolation* tables)
{
    g_interpolation.reset(tables);
}
