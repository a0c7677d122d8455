// The selected pad byte: the one game pad the scripts treat as theirs (nothing changes it from 0).
#pragma once

#include <cstdint>

extern std::uint8_t APP_SelectedPad;

// 1 when the low 8 bits of the value equal the selected pad byte.
int APP_EqualsSelectedByte(std::int32_t value);
