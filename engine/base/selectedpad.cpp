/*
 * Compares only the low byte, so 256 matches pad 0.
 */
#include "engine/base/selectedpad.h"

std::uint8_t APP_SelectedPad = 0;

int APP_EqualsSelectedByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value) == APP_SelectedPad ? 1 : 0;
}
