// The device names of the system the layer stands for: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in
// any letter case and with or without an extension ("con.txt"), name devices there, so no file or folder can
// be made under them.
#pragma once

#include <string_view>

// Whether the last component of the path (a trailing separator aside) is a device name.
bool PLAT_IsDeviceName(std::string_view path);
