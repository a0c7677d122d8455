// stand-in: the player model is not built yet. Its procedures that the coordination models call log what
// they are handed, while a test records, and answer what the test sets.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

namespace scripts::Talvan
{

// The player drops every reference it keeps to the object.
void fn_ForgetObject(ObjRef player, ObjRef object);

struct ForgetCall
{
    ObjRef player;
    ObjRef object;
};
// The calls since recording was last turned on. Off by default, so that the running game keeps no log.
std::vector<ForgetCall>& ForgetLog();
// Turns recording on or off; either way the log starts empty.
void RecordForgets(bool on);

} // namespace scripts::Talvan
