// What the pages keep for the menu messages.
#include "pc/app/menupagestate.h"

APP_MenuPageState APP_MenuPages;
