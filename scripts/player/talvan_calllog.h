// stand-in: the log that the other models' stand-ins write while a test records (the player's own are all
// built), and the answers a test gives them; it goes when the last of those stand-ins is replaced.
#pragma once

#include "scripts/kit/objref.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace scripts::Talvan
{

struct StandInCall
{
    std::string name;
    ObjRef actor;
    std::vector<double> values; // the arguments after the actor (a double holds a reference exactly)
};
// The calls since recording was last turned on. Off by default, so that the running game keeps no log.
std::vector<StandInCall>& StandInLog();
// Turns recording on or off; either way the log starts empty and every answer goes back to 0.
void RecordStandIns(bool on);
void LogStandIn(const char* name, ObjRef actor, std::initializer_list<double> values);
// Whether the named stand-in was called since recording was turned on.
bool StandInCalled(const char* name);
// What the named stand-in answers: its fallback until a test sets it.
void SetStandInAnswer(const char* name, double answer);
double StandInAnswer(const char* name, double fallback = 0.0);

} // namespace scripts::Talvan
