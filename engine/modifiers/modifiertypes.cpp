// stand-in: see modifiertypes.h.
#include "engine/modifiers/modifiertypes.h"

void MDF_RegisterTypes() {}
