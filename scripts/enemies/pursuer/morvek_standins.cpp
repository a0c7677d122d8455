// stand-in: see morvek_standins.h.
#include "scripts/enemies/pursuer/morvek_standins.h"

#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Morvek
{

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b)
{
    Talvan::LogStandIn("Morvek::fn_Action_Change", actor,
                       {static_cast<double>(action), static_cast<double>(transition), static_cast<double>(a),
                        static_cast<double>(b)});
}

void fn_Reset_Variables(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_Reset_Variables", actor, {});
}

void fn_LookAt_Update(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_LookAt_Update", actor, {});
}

void fn_FX_Flash_Start(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_FX_Flash_Start", actor, {});
}

void fn_FX_Flash_Update(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_FX_Flash_Update", actor, {});
}

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim)
{
    Talvan::LogStandIn("Morvek::fn_Hurt_History_Add", actor, {static_cast<double>(victim)});
    fn_Hit_Send(actor, victim);
}

void fni_Life_GetTier(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const float x = static_cast<float>(Get(frame.instance(), mi_HP)) / 20000.0f;
    *out = x > 0.66f ? 1 : x >= 0.33f ? 2 : 3;
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

void fn_Hurt_History_Add(ObjRef tentacle, ObjRef victim)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Hurt_History_Add", tentacle, {static_cast<double>(victim)});
    if (victim == kNoObject)
    {
        return;
    }
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t free = -1;
    for (std::int32_t i = static_cast<std::int32_t>(mao_Hit_History.count) - 1; i >= 0; --i)
    {
        const ObjRef held = GetAt(self, mao_Hit_History, i);
        if (Designates(held, victim))
        {
            free = -2;
            break;
        }
        free = held == kNoObject ? i : free;
    }
    if (free >= 0)
    {
        SetAt(self, mao_Hit_History, free, victim);
    }
    fn_Hit_Send(tentacle, victim);
}

void fn_Zone_Toggle(ObjRef tentacle, std::int32_t index)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Zone_Toggle", tentacle, {static_cast<double>(index)});
}

} // namespace scripts::Morvek_Tentacule

namespace scripts::ActorHelper
{

void fn_ReleaseOwner(ObjRef holder, ObjRef actor)
{
    Talvan::LogStandIn("ActorHelper::fn_ReleaseOwner", holder, {static_cast<double>(actor)});
}

} // namespace scripts::ActorHelper
