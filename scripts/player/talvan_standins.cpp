// stand-in: see talvan_standins.h.
#include "scripts/player/talvan_standins.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
void fn_SetWorldAlternative(ObjRef player, std::int32_t alternative)
{
    LogStandIn("fn_SetWorldAlternative", player, {static_cast<double>(alternative)});
}

void fnb_IsWraith(ObjRef player, std::int32_t* out)
{
    LogStandIn("fnb_IsWraith", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fnb_IsWraith"));
}

void fni_GetMoveState(ObjRef player, std::int32_t* out)
{
    LogStandIn("fni_GetMoveState", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fni_GetMoveState", 0.0));
}

void fni_NotMode74(ObjRef player, std::int32_t* out)
{
    LogStandIn("fni_NotMode74", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fni_NotMode74", 1.0));
}

void fnb_CanLookAround(ObjRef player, std::int32_t* out)
{
    LogStandIn("fnb_CanLookAround", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fnb_CanLookAround", 1.0));
}

void fnf_GetFallDistance(ObjRef player, float* out)
{
    LogStandIn("fnf_GetFallDistance", player, {});
    *out = static_cast<float>(StandInAnswer("fnf_GetFallDistance", 0.0));
}

void fnv_GetHeadPosition(ObjRef player, MATH_Vector* out)
{
    LogStandIn("fnv_GetHeadPosition", player, {});
    *out = {};
    AI_Obj_GetPosition(ObjectOf(player), out);
}

void fnv_GetFirstAimPoint(ObjRef player, MATH_Vector* out)
{
    LogStandIn("fnv_GetFirstAimPoint", player, {});
    *out = {};
    AI_Obj_GetPosition(ObjectOf(player), out);
}

void fni_GetValueF(ObjRef player, std::int32_t* out)
{
    LogStandIn("fni_GetValueF", player, {});
    *out = 0;
}

void fn_StoreFlag(ObjRef player, std::int32_t value)
{
    LogStandIn("fn_StoreFlag", player, {static_cast<double>(value)});
}

void fnf_GetAttackPower(ObjRef player, float* out, std::int32_t kind)
{
    LogStandIn("fnf_GetAttackPower", player, {static_cast<double>(kind)});
    *out = static_cast<float>(StandInAnswer("fnf_GetAttackPower", 1.0));
}

void fn_Weapon_Take(ObjRef player, ObjRef weapon, std::int32_t held)
{
    LogStandIn("fn_Weapon_Take", player, {static_cast<double>(weapon), static_cast<double>(held)});
}

void fn_Weapon_ReattachHands(ObjRef player, std::int32_t a, std::int32_t b)
{
    LogStandIn("fn_Weapon_ReattachHands", player, {static_cast<double>(a), static_cast<double>(b)});
}

void fn_BossFight_Set(ObjRef player, std::int32_t value)
{
    LogStandIn("fn_BossFight_Set", player, {static_cast<double>(value)});
    Procedure frame(player, kModel);
    if (AI_Instance* self = frame.instance())
    {
        Set(self, VarOf<std::int32_t>(kVars, "mi_SavedWord"), value);
    }
}

void fn_ResetForEntry(ObjRef player)
{
    LogStandIn("fn_ResetForEntry", player, {});
}

void fno_GetUpgrade(ObjRef player, ObjRef* out, std::int32_t list, std::int32_t entry)
{
    LogStandIn("fno_GetUpgrade", player, {static_cast<double>(list), static_cast<double>(entry)});
    *out = kNoObject;
}

void fni_GetCount(ObjRef player, std::int32_t* out, std::int32_t kind)
{
    LogStandIn("fni_GetCount", player, {static_cast<double>(kind)});
    *out = static_cast<std::int32_t>(StandInAnswer("fni_GetCount"));
}

void fn_TakeCameraSight(ObjRef player, std::int32_t* out, MATH_Vector sight)
{
    LogStandIn("fn_TakeCameraSight", player, {sight.x, sight.y, sight.z});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_TakeCameraSight"));
}

void fn_SetPlayerZoneEffect(ObjRef player, std::int32_t on)
{
    LogStandIn("fn_SetPlayerZoneEffect", player, {static_cast<double>(on)});
}

void fn_EndInteraction(ObjRef player)
{
    LogStandIn("fn_EndInteraction", player, {});
}

void fn_AfterPlace(ObjRef player)
{
    LogStandIn("fn_AfterPlace", player, {});
}

void fn_SetHiddenByCamera(ObjRef player, std::int32_t hidden)
{
    LogStandIn("fn_SetHiddenByCamera", player, {static_cast<double>(hidden)});
}

void fni_GetPartsFlag(ObjRef player, std::int32_t* out)
{
    LogStandIn("fni_GetPartsFlag", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fni_GetPartsFlag"));
}

void fn_CanTakeCheckpoint(ObjRef player, std::int32_t* out)
{
    LogStandIn("fn_CanTakeCheckpoint", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_CanTakeCheckpoint", 1.0));
}

void fn_IsPlayerReady(ObjRef player, std::int32_t* out)
{
    LogStandIn("fn_IsPlayerReady", player, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_IsPlayerReady", 1.0));
}

void fn_GetCurrentWeaponCount(ObjRef player, std::int32_t* out, std::int32_t flag)
{
    LogStandIn("fn_GetCurrentWeaponCount", player, {static_cast<double>(flag)});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_GetCurrentWeaponCount"));
}

void fn_TakeHeldObject(ObjRef player, ObjRef object, std::int32_t flag)
{
    LogStandIn("fn_TakeHeldObject", player, {static_cast<double>(object), static_cast<double>(flag)});
}

void fn_CatchTest(ObjRef player, AI_Message* out)
{
    LogStandIn("fn_CatchTest", player, {});
    *out = AI_Message{};
}

void fn_FallPreCheck(ObjRef player, std::int32_t* out, MATH_Vector sight, std::int32_t a, std::int32_t b)
{
    LogStandIn("fn_FallPreCheck", player, {sight.x, sight.y, sight.z, static_cast<double>(a), static_cast<double>(b)});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_FallPreCheck"));
}

void fn_ChangeMode(ObjRef player, std::int32_t mode, float time, std::int32_t flag)
{
    LogStandIn("fn_ChangeMode", player, {static_cast<double>(mode), time, static_cast<double>(flag)});
}

void fn_StartAction(ObjRef player, std::int32_t action, std::int32_t a, std::int32_t b, std::int32_t c,
                    std::int32_t d, std::int32_t e, std::int32_t flag)
{
    LogStandIn("fn_StartAction", player,
               {static_cast<double>(action), static_cast<double>(a), static_cast<double>(b), static_cast<double>(c),
                static_cast<double>(d), static_cast<double>(e), static_cast<double>(flag)});
}

} // namespace scripts::Talvan
