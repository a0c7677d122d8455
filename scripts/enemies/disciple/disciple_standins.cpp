// stand-in: see disciple_standins.h.
#include "scripts/enemies/disciple/disciple_standins.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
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
    Log(name, me, values);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer(name, fallback));
}

double D(const MATH_Vector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
} // namespace

void fni_Weapon_GetAttackValue(ObjRef disciple, std::int32_t* out, std::int32_t* second)
{
    Log("Disciple::fni_Weapon_GetAttackValue", disciple);
    *out = 0;
    *second = 0;
}

void fn_Hurt_Send(ObjRef disciple, std::int32_t x, std::int32_t b, std::int32_t c, std::int32_t d,
                  std::int32_t f, std::int32_t g, std::int32_t word, float value, const MATH_Vector& vector,
                  std::uint32_t block, std::int32_t last)
{
    Log("Disciple::fn_Hurt_Send", disciple,
        {static_cast<double>(x), static_cast<double>(b), static_cast<double>(c), static_cast<double>(d),
         static_cast<double>(f), static_cast<double>(g), static_cast<double>(word), value, vector.x, vector.y,
         vector.z, static_cast<double>(block), static_cast<double>(last)});
}

void fnm_ActorComm_Interact(ObjRef me, AI_Message* out, AI_Message* request)
{
    Log("Disciple::fnm_ActorComm_Interact", me, {static_cast<double>(request ? request->id : 0)});
    if (out)
    {
        AI_Msg_Reset(out);
    }
}

void fn_ActorComm_NotifyMain(ObjRef me, std::int32_t a, std::int32_t b)
{
    Log("Disciple::fn_ActorComm_NotifyMain", me, {static_cast<double>(a), static_cast<double>(b)});
}

void fn_Push_FromObject(ObjRef me, ObjRef object, std::int32_t a, std::int32_t b, const MATH_Vector& v)
{
    Log("Disciple::fn_Push_FromObject", me,
        {static_cast<double>(object), static_cast<double>(a), static_cast<double>(b), v.x, v.y, v.z});
}

void fn_Recover_MarkSteer(ObjRef me)
{
    Log("Disciple::fn_Recover_MarkSteer", me);
}

void fn_Sight_FaceImpact(ObjRef me, std::int32_t flag)
{
    Log("Disciple::fn_Sight_FaceImpact", me, {static_cast<double>(flag)});
}

void fn_ZoneMaskA_Change(ObjRef me, std::int32_t set, std::int32_t clear)
{
    Log("Disciple::fn_ZoneMaskA_Change", me, {static_cast<double>(set), static_cast<double>(clear)});
    Procedure frame(me, kModel);
    if (frame.instance())
    {
        AI_Col_ChangeZoneMaskA(frame.object(), set, clear);
    }
}

void fnb_Ground_IsBelow(ObjRef me, std::int32_t* out, float value)
{
    Answer("Disciple::fnb_Ground_IsBelow", me, out, 0, {value});
}

void fni_Grid_FindLanding(ObjRef me, std::int32_t* out, std::int32_t mode, const MATH_Vector& a, float radiusA,
                          const MATH_Vector& b, float radiusB)
{
    Answer("Disciple::fni_Grid_FindLanding", me, out, 0,
           {static_cast<double>(mode), a.x, a.y, a.z, radiusA, b.x, b.y, b.z, radiusB});
}

void fni_Guard_ChooseAction(ObjRef me, std::int32_t* out, std::int32_t flag, std::int32_t direction)
{
    Answer("Disciple::fni_Guard_ChooseAction", me, out, -1,
           {static_cast<double>(flag), static_cast<double>(direction)});
}

void fni_Reaction_NextAction(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Log("Disciple::fni_Reaction_NextAction", me, {static_cast<double>(action)});
    Procedure frame(me, kModel);
    const std::int32_t stance = Get(frame.instance(), mi_Guard_Stance);
    *out = stance == -1 || action == 29 || action == 30 ? action : stance;
}

void fn_Cinematic_MergeActions(ObjRef me)
{
    Log("Disciple::fn_Cinematic_MergeActions", me);
}

void fnb_CinematicLink_Release(ObjRef me, std::int32_t* out)
{
    Answer("Disciple::fnb_CinematicLink_Release", me, out, 1);
}

int bhv_HeadLook()
{
    Log("Disciple::bhv_HeadLook", RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_RewindSync()
{
    Log("Disciple::bhv_RewindSync", RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Reaction()
{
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
