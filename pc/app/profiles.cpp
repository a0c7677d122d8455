// stand-in: see profiles.h.
#include "pc/app/profiles.h"

bool PCHD_LoadDefaultProfile()
{
    return true;
}

bool PCHD_LoadSafeProfile()
{
    return true;
}

bool PCHD_SaveDefaultProfile()
{
    return true;
}
