// stand-in: see assassin.h.
#include "scripts/enemies/assassin/assassin.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/vars.h"

namespace scripts::Assassin
{

void fno_GetWeapon(ObjRef object, ObjRef* out)
{
    *out = Get(InstanceOf(object), Enemies_Spawner::kAssassinWeapon);
}

void fnm_ActorComm_Queries(ObjRef, AI_Message* out, const AI_Message& request)
{
    AI_Msg_Reset(out);
    const auto word = static_cast<std::uint32_t>(request.id);
    if (word & common::kCommCanIDo)
    {
        out->id = (request.id & (0x2 | 0x4 | 0x8 | 0x200)) != 0 ? 1 : 0;
    }
    else if (word & common::kCommAreYou)
    {
        out->id = (request.id & 0x2) != 0 ? 1 : 0;
    }
}

void fn_Fight_Engage(ObjRef actor)
{
    constexpr auto mi_Flags = VarOf<std::int32_t>(kStatedRows, "mi_Flags");
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    const std::int32_t flags = Get(self, mi_Flags);
    if (flags & 0x40)
    {
        Set(self, mi_Flags, (flags & ~0x40) | 0x80);
    }
}

} // namespace scripts::Assassin
