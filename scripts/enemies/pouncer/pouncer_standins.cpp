// stand-in: see pouncer_standins.h.
#include "scripts/enemies/pouncer/pouncer_standins.h"

namespace scripts::Pouncer
{
namespace
{
// Off until RecordSteps turns it on, so calls made outside a recording add nothing.
bool g_recording = false;

void Log(const char* step)
{
    if (g_recording)
    {
        StepLog().emplace_back(step);
    }
}
} // namespace

void fnm_ActorComm_Interact(ObjRef, AI_Message*, const AI_Message&)
{
    Log("Pouncer::fnm_ActorComm_Interact");
}

void fnm_Hurt(ObjRef, AI_Message*, const AI_Message&)
{
    Log("Pouncer::fnm_Hurt");
}

void fnm_AnimEvent(ObjRef, AI_Message*, const AI_Message&)
{
    Log("Pouncer::fnm_AnimEvent");
}

void fn_Flags_Apply(ObjRef)
{
    Log("Pouncer::fn_Flags_Apply");
}

void fn_Doubles_Destroy(ObjRef)
{
    Log("Pouncer::fn_Doubles_Destroy");
}

void fn_Arrival_Announce(ObjRef)
{
    Log("Pouncer::fn_Arrival_Announce");
}

std::vector<std::string>& StepLog()
{
    // Built on the first call and kept from then on, so the reference handed out stays valid while
    // the contents change.
    static std::vector<std::string> log;
    return log;
}

void RecordSteps(bool on)
{
    g_recording = on;
    // Turning recording off clears the log too, so the names have to be read before that.
    StepLog().clear();
}

} // namespace scripts::Pouncer
