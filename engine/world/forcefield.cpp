// stand-in: see forcefield.h.
#include "engine/world/forcefield.h"

void FF_Init() {}

void FF_Free() {}

void FF_SingleSourceReceiver::Destroy()
{
    delete this;
}

void FF_ZoneReceiver::Destroy()
{
    delete this;
}
