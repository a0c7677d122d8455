// stand-in: see lastinputdevice.h.
#include "pc/app/lastinputdevice.h"

uint8_t INPUT_LastDevice = 0;
