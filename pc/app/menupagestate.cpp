// stand-in: see menupagestate.h.
#include "pc/app/menupagestate.h"

APP_MenuPageState APP_MenuPages;
