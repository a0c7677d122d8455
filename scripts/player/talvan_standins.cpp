// stand-in: see talvan_standins.h.
#include "scripts/player/talvan_standins.h"

#include "engine/ai/natives/aiobjplace.h"

namespace scripts::Talvan
{
namespace
{
bool g_recording = false;

void Log(const char* procedure, ObjRef player, ObjRef object, std::int32_t value)
{
    if (g_recording)
    {
        CallLog().push_back({procedure, player, object, value});
    }
}
} // namespace

void fn_ForgetObject(ObjRef player, ObjRef object)
{
    Log("Talvan::fn_ForgetObject", player, object, 0);
}

void fn_ForgetTarget(ObjRef player, ObjRef actor)
{
    Log("Talvan::fn_ForgetTarget", player, actor, 0);
}

void fni_GetLife(ObjRef player, std::int32_t* out)
{
    Log("Talvan::fni_GetLife", player, kNoObject, 0);
    *out = Answers().life;
}

void fn_GetMaxLife(ObjRef player, std::int32_t* out)
{
    Log("Talvan::fn_GetMaxLife", player, kNoObject, 0);
    *out = Answers().maxLife;
}

void fn_GetWeaponObject(ObjRef player, ObjRef* out, std::int32_t weaponId)
{
    Log("Talvan::fn_GetWeaponObject", player, kNoObject, weaponId);
    *out = Answers().weapon;
}

void fnv_GetHeadPosition(ObjRef player, MATH_Vector* out)
{
    Log("Talvan::fnv_GetHeadPosition", player, kNoObject, 0);
    *out = {};
    AI_Obj_GetPosition(ObjectOf(player), out);
}

void fnm_ActorComm(ObjRef player, AI_Message* answer, AI_Message* request)
{
    Log("Talvan::fnm_ActorComm", player, kNoObject, request->id);
    AI_Msg_Reset(answer);
}

std::vector<StandInCall>& CallLog()
{
    static std::vector<StandInCall> log;
    return log;
}

StandInAnswers& Answers()
{
    static StandInAnswers answers;
    return answers;
}

void RecordCalls(bool on)
{
    g_recording = on;
    CallLog().clear();
    Answers() = {};
}

} // namespace scripts::Talvan
