/*
 * Names the CrowMaster's variables for two shared routines, one finding the side a hit came from
 * and one resetting the last hurt. Both tables use mi_Hurt_Zone, so a side must be read before the
 * reset.
 */
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"

#include "scripts/enemies/common/common_sides.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
template <class T> consteval Var<T> V(const char* name)
{
    return VarOf<T>(kStatedRows, name);
}
constexpr common::HurtSideCopy kHurtSide = {
    .model = kModelKey,
    .position = V<MATH_Vector>("mv_Nav_Position"),
    .targetPosition = V<MATH_Vector>("mv_Target_Position"),
    .sight = V<MATH_Vector>("mv_Nav_Sight"),
    .direction = V<std::int32_t>("mi_Hurt_Zone"),
    .answers = {{2, 1, 0}, {1, 2, 0}, {3, 0, 1}, {0, 3, 2}},
};
// The attacker and object references are listed as integers at the same offsets, so that one
// integer list can hold them beside the plain numbers.
constexpr common::HurtClearCopy kClear = {
    .model = kModelKey,
    .flag = V<std::int32_t>("mi_Hurt_Type"),
    .zeroed = {V<std::int32_t>("mi_Hurt_Type"), V<std::int32_t>("mi_Hurt_Param4"), V<std::int32_t>("mi_Hurt_Strength"),
               V<std::int32_t>("mi_Hurt_Zone"), V<std::int32_t>("mi_Hurt_Param19"), V<std::int32_t>("mi_Hurt_Param14"),
               V<std::int32_t>("mi_Hurt_Flags"), V<std::int32_t>("mi_Hurt_ParamB19"),
               Var<std::int32_t>{V<ObjRef>("mo_Hurt_Attacker").offset},
               Var<std::int32_t>{V<ObjRef>("mo_Hurt_Object").offset}},
    .type = V<std::int32_t>("mi_Hurt_WeaponId"),
    .level = V<std::int32_t>("mi_Hurt_ParamB21"),
    .vectors = {V<MATH_Vector>("mv_Hurt_Position"), V<MATH_Vector>("mv_Hurt_Direction")},
    .damage = V<float>("mf_Hurt_Damage"),
    .extra = V<std::int32_t>("mi_Hurt_Word680"),
};
} // namespace

void fni_GetHurtSide(ObjRef actor, std::int32_t* out)
{
    common::GetHurtSide(kHurtSide, actor, out);
}

// fn_Msg_Hurt calls this as its last step, because its reply still depends on mi_Hurt_Type.
void fn_Hurt_Clear(ObjRef actor)
{
    common::Hurt_Clear(kClear, actor);
}

} // namespace scripts::CrowMaster
