// stand-in: see pouncer_standins.h.
#include "scripts/enemies/pouncer/pouncer_standins.h"

namespace scripts::Pouncer
{
namespace
{
bool g_recording = false;

void Log(const char* step)
{
    if (g_recording)
    {
        StepLog().emplace_back(step);
    }
}
} // namespace

void fn_Sense(ObjRef)
{
    Log("Pouncer::fn_Sense");
}

void fnm_ActorComm_Interact(ObjRef, AI_Message*, const AI_Message&)
{
    Log("Pouncer::fnm_ActorComm_Interact");
}

void fnm_ActorComm_Queries(ObjRef, AI_Message*, const AI_Message&)
{
    Log("Pouncer::fnm_ActorComm_Queries");
}

void fn_Grid_Occupy(ObjRef)
{
    Log("Pouncer::fn_Grid_Occupy");
}

void fn_Arrival_Announce(ObjRef)
{
    Log("Pouncer::fn_Arrival_Announce");
}

std::vector<std::string>& StepLog()
{
    static std::vector<std::string> log;
    return log;
}

void RecordSteps(bool on)
{
    g_recording = on;
    StepLog().clear();
}

} // namespace scripts::Pouncer
