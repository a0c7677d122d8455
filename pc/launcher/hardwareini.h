// The "Hardware.INI" that the launcher puts beside the game when there is none: the display modes,
// formats, capabilities ([CAPS], which agree with what the device reports) and options of the headless
// device.
#pragma once

inline constexpr const char* LCH_HARDWARE_INI = "Hardware.INI";

// Writes the options into the file (a Windows or Linux path); false when it cannot be written.
bool LCH_WriteDefaultHardwareIni(const char* fileName);
