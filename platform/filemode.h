// The Windows attributes of a Linux file mode: the read-only attribute is the owner-write bit.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <sys/types.h>

DWORD PLAT_AttributesOfMode(mode_t mode);
bool PLAT_IsReadOnlyMode(mode_t mode);
// Sets or clears the read-only attribute of the Linux path; 0, or the errno of the failure.
int PLAT_SetReadOnly(const std::string& nativePath, bool readOnly);
