// stand-in: see sivrena_standins.h.
#include "scripts/enemies/boss_fights/sivrena_standins.h"

#include "engine/ai/aimessages.h"
#include "platform/addr32.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Sivrena
{

// Answers 0 whatever is asked, so a caller here never sees the way as blocked; the argument shows
// up only in the log.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which)
{
    Talvan::LogStandIn("Sivrena::fnb_Navigation_BlockedAhead", actor, {static_cast<double>(which)});
    *out = 0;
}

// The object parameter is unnamed and is not logged. The answer is looked up under the function's
// own name, and the cast to an integer drops any fraction.
void fnb_Target_WithinReach(ObjRef actor, std::int32_t* out, ObjRef, std::int32_t useReach,
                            std::int32_t addExtra)
{
    Talvan::LogStandIn("Sivrena::fnb_Target_WithinReach", actor,
                       {static_cast<double>(useReach), static_cast<double>(addExtra)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_Target_WithinReach"));
}

// Answers 0 for each flag, as if no setup bit were set. The signature matches the one in
// sivrena_staging.cpp, so a program can link only one of the two; the same goes for the other
// procedures defined in both places.
void fnb_SetupFlag(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("Sivrena::fnb_SetupFlag", actor, {static_cast<double>(flag)});
    *out = 0;
}

// Only the call is recorded. The mode is not stored, so code that reads it back afterwards sees no
// change.
void fn_Mode_Set(ObjRef actor, std::int32_t mode)
{
    Talvan::LogStandIn("Sivrena::fn_Mode_Set", actor, {static_cast<double>(mode)});
}

void fn_Head_RandomAction(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Head_RandomAction", actor, {});
}

// The log holds action, a and b in this order; a check on the log has to read them by position.
void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("Sivrena::fn_Action_OnLeave", actor,
                       {static_cast<double>(action), static_cast<double>(a), static_cast<double>(b)});
}

void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("Sivrena::fn_Action_OnEnter", actor,
                       {static_cast<double>(action), static_cast<double>(a), static_cast<double>(b)});
}

// The pointer is logged as its 32-bit address, which a double holds exactly, so it can be compared
// with a stored behaviour.
void fn_Behaviour_OnLeave(ObjRef actor, AI_Function* function)
{
    Talvan::LogStandIn("Sivrena::fn_Behaviour_OnLeave", actor,
                       {static_cast<double>(ADDR32_FromPtr(function))});
}

void fn_Behaviour_ReportMode(ObjRef actor, AI_Function* function)
{
    Talvan::LogStandIn("Sivrena::fn_Behaviour_ReportMode", actor,
                       {static_cast<double>(ADDR32_FromPtr(function))});
}

void fn_Attack_SendHurt(ObjRef actor, ObjRef victim)
{
    Talvan::LogStandIn("Sivrena::fn_Attack_SendHurt", actor, {static_cast<double>(victim)});
}

void fni_Attack_CountRest(ObjRef actor, std::int32_t action)
{
    Talvan::LogStandIn("Sivrena::fni_Attack_CountRest", actor, {static_cast<double>(action)});
}

void fn_Spawned_Attach(ObjRef actor, ObjRef object)
{
    Talvan::LogStandIn("Sivrena::fn_Spawned_Attach", actor, {static_cast<double>(object)});
}

void fn_Guard_Update(ObjRef actor, std::int32_t event)
{
    Talvan::LogStandIn("Sivrena::fn_Guard_Update", actor, {static_cast<double>(event)});
}

// The flag is logged but does not affect the answer, which depends on the name alone.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Talvan::LogStandIn("Sivrena::fni_GetActorInfo", actor, {static_cast<double>(flag)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fni_GetActorInfo"));
}

// The reply is left unwritten, so the caller must fill it in beforehand. The request is read for
// its id and sender and must not be null.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Talvan::LogStandIn("Sivrena::fnm_ActorComm_Interact", actor,
                       {static_cast<double>(request->id), static_cast<double>(request->sender)});
}

void fn_Spawner_Leave(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Spawner_Leave", actor, {});
}

void fn_Setup_HP(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Setup_HP", actor, {});
}

void fn_Attack_Setup(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Attack_Setup", actor, {});
}

// Writes no thresholds, values or done flags; a caller that needs relay entries has to set those
// variables itself.
void fn_Relay_Setup(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Relay_Setup", actor, {});
}

// Likewise leaves the music entries and their flags as they are.
void fn_Music_Setup(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Music_Setup", actor, {});
}

// One answer serves all actions; the action asked about can be seen only in the log.
void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action)
{
    Talvan::LogStandIn("Sivrena::fnf_Attack_GetRange", actor, {static_cast<double>(action)});
    *out = static_cast<float>(Talvan::StandInAnswer("Sivrena::fnf_Attack_GetRange"));
}

} // namespace scripts::Sivrena
