// stand-in: see gameinput.h.
#include "pc/app/gameinput.h"

void APP_UpdateInput() {}

int APP_IsButtonPressed(int pad, int bit)
{
    return 0;
}
