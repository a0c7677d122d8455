// stand-in: see talvan_standins.h.
#include "scripts/player/talvan_standins.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{
// Records calls to a set of the player's procedures and gives plain answers, without changing the
// player. Each hands its name, the player and its arguments, as doubles in the order of the
// parameters, to LogStandIn; those with a result then write out. Most numeric answers come from
// StandInAnswer under the same name, so the two name strings in a procedure have to agree.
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

// The kind is logged but does not choose the answer, so all kinds share one factor. The default of
// 1 leaves a multiplied value as it is: 40 stays 40.
void fnf_GetAttackPower(ObjRef player, float* out, std::int32_t kind)
{
    LogStandIn("fnf_GetAttackPower", player, {static_cast<double>(kind)});
    *out = static_cast<float>(StandInAnswer("fnf_GetAttackPower", 1.0));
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

// As with the attack power, the kind goes into the log only, and one answer serves all kinds.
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

void fn_GetCurrentWeaponCount(ObjRef player, std::int32_t* out, std::int32_t flag)
{
    LogStandIn("fn_GetCurrentWeaponCount", player, {static_cast<double>(flag)});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_GetCurrentWeaponCount"));
}

void fn_CatchTest(ObjRef player, AI_Message* out)
{
    LogStandIn("fn_CatchTest", player, {});
    *out = AI_Message{};
}

void fn_FallPreCheck(ObjRef player, std::int32_t* out, MATH_Vector sight, std::int32_t a, std::int32_t b)
{
    // The sight takes the first three logged values, followed by a and b. An answer other than 0
    // stops the fall.
    LogStandIn("fn_FallPreCheck", player, {sight.x, sight.y, sight.z, static_cast<double>(a), static_cast<double>(b)});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_FallPreCheck"));
}

} // namespace scripts::Talvan
