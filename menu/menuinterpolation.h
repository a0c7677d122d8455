// The sampled interpolation curves between keyframes.
#pragma once

#include "menu/framestate.h"

#include <array>
#include <cstdint>
#include <vector>

enum : int32_t
{
    MENU_CURVE_NONE = 0,
    MENU_CURVE_LINEAR = 1,
    MENU_CURVE_SQUARE = 2,
    MENU_CURVE_ROOT = 3,
    MENU_CURVE_SIN = 4,
    MENU_CURVE_CIRCLE = 5,
    MENU_CURVE_CIRCLEDECEL = 6,
};

class MenuInterpolation
{
public:
    static constexpr int32_t kSampleCount = 300;

    MenuInterpolation();
    // from + (to - from) x curve(elapsed / duration). A duration of 0 counts as the end of the pair; a curve
    // without a table gives the from value.
    float Interpolate(float from, float to, const MenuBlendRecord& record) const;
    // Sample i of a curve (1..6); 0 for a curve without a table.
    float Sample(int32_t curve, int32_t index) const;
    static bool IsCurve(int32_t curve) { return curve >= MENU_CURVE_LINEAR && curve <= MENU_CURVE_CIRCLEDECEL; }

private:
    std::array<std::vector<float>, 7> m_tables;
};

MenuInterpolation* MENU_GetInterpolation();
// The framework takes ownership; NULL destroys the current tables.
void MENU_SetInterpolation(MenuInterpolation* tables);
