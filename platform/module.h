// Module handles: the executable is the only module (the program loads no library, platform/library.h).
#pragma once

#include "platform/library.h"
#include "platform/wintypes.h"

// With no name: the executable's handle, the address of its first mapped byte, as on the original system.
// With a name: NULL with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(LPCSTR moduleName);
