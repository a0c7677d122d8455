// stand-in: see menutransition.h.
#include "menu/game/menutransition.h"

bool g_MenuTransitionActive = false;

bool APP_IsMenuTransitionActive()
{
    return g_MenuTransitionActive;
}
