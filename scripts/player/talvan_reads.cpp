#include "scripts/player/talvan_reads.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
template <class T> T Read(ObjRef player, Var<T> var)
{
    Procedure frame(player, kModel);
    return Get(frame.instance(), var);
}
} // namespace

void fni_GetPlayerInt1056(ObjRef player, std::int32_t* out)
{
    *out = static_cast<std::int32_t>(Read(player, mo_Target));
}

void fni_GetPlayerInt5264(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mi_LifeMax);
}

void fni_GetPlayerInt1924(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mi_StrandSwingLevel);
}

void fni_GetPlayerInt4976(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mb_MoveSetSpecial);
}

void fni_IsPlayerState2(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mi_MainWeaponHandPos) == 2 ? 1 : 0;
}

void fni_GetPlayerItem(ObjRef player, ObjRef* out, std::int32_t kind)
{
    *out = kind == 0 ? Read(player, mo_MainWeapon) : kind == 1 ? Read(player, mo_SecondWeapon) : kNoObject;
}

} // namespace scripts::Talvan
