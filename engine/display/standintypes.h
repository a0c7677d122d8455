// stand-in: the text type is not built yet. It makes records of its kind whose loader reads nothing after
// the block header; it draws nothing and marks no textures.
#pragma once

#include "engine/display/gobjtypes.h"

void DISP_Text_RegisterType();
