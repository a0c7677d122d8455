// stand-in: see disciple_standins.h.
#include "scripts/enemies/disciple/disciple_standins.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

#include <initializer_list>

namespace scripts::Disciple
{
namespace
{
void Log(const char* name, ObjRef me, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, me, values);
}

// Logs the call and gives the answer a test set, or the fallback.
void Answer(const char* name, ObjRef me, std::int32_t* out, std::int32_t fallback,
            std::initializer_list<double> values = {})
{
    // The call is logged before the answer is looked up, and under the same name, so a test uses
    // one string for both.
    Log(name, me, values);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer(name, fallback));
}
} // namespace

void fnm_ActorComm_Interact(ObjRef me, AI_Message* out, AI_Message* request)
{
    // A null request is logged with id 0.
    Log("Disciple::fnm_ActorComm_Interact", me, {static_cast<double>(request ? request->id : 0)});
    // The answer is optional; when given, it is reset so that the caller does not read an old
    // message.
    if (out)
    {
        AI_Msg_Reset(out);
    }
}

void fn_Cinematic_MergeActions(ObjRef me)
{
    Log("Disciple::fn_Cinematic_MergeActions", me);
}

void fnb_CinematicLink_Release(ObjRef me, std::int32_t* out)
{
    // The fallback of 1 lets a caller that waits for the release go on.
    Answer("Disciple::fnb_CinematicLink_Release", me, out, 1);
}

int bhv_Reaction()
{
    // A track function receives no object reference, so the log takes the object that is current
    // when the track runs.
    Log("Disciple::bhv_Reaction", RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Cinematic()
{
    Log("Disciple::bhv_Cinematic", RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Weapons_HitTest(ObjRef me)
{
    Log("Disciple::fn_Weapons_HitTest", me);
}

} // namespace scripts::Disciple
