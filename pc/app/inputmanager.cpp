// stand-in: see inputmanager.h.
#include "pc/app/inputmanager.h"

bool InputManagerPC::Start(HWND window)
{
    return true;
}
