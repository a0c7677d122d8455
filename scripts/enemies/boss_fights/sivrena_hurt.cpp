/*
 * Binds the shared hurt reset to this model: a table built at compile time names the fields that
 * hold the last hurt, and fn_Hurt_Clear hands that table and the actor to common::Hurt_Clear.
 */
#include "scripts/enemies/boss_fights/sivrena_hurt.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_sides.h"

namespace scripts::Sivrena
{
namespace
{
template <class T> consteval Var<T> V(const char* name)
{
    return VarOf<T>(kStatedRows, name);
}
// The two object references enter the zeroed list by their offsets, retyped as integers, because
// that list holds integer variables.
constexpr common::HurtClearCopy kClear = {
    .model = kModelKey,
    .flag = V<std::int32_t>("mi_Hurt_Kind"),
    .zeroed = {V<std::int32_t>("mi_Hurt_Kind"), V<std::int32_t>("mi_Hurt_Sub"), V<std::int32_t>("mi_Hurt_Strength"),
               V<std::int32_t>("mi_Hurt_Direction"), V<std::int32_t>("mi_Hurt_Bits19"),
               V<std::int32_t>("mi_Hurt_Bits14"), V<std::int32_t>("mi_Hurt_Flags"),
               V<std::int32_t>("mi_Hurt_Bits44_19"), Var<std::int32_t>{V<ObjRef>("mo_Attacker").offset},
               Var<std::int32_t>{V<ObjRef>("mo_HurtObject").offset}},
    .type = V<std::int32_t>("mi_Hurt_Type"),
    .level = V<std::int32_t>("mi_Hurt_Bits44_21"),
    .vectors = {V<MATH_Vector>("mv_AttackerPosition"), V<MATH_Vector>("mv_HurtDirection")},
    .damage = V<float>("mf_Hurt_Damage"),
    .extra = V<std::int32_t>("mi_Hurt_Word624"),
};
} // namespace

void fn_Hurt_Clear(ObjRef actor)
{
    common::Hurt_Clear(kClear, actor);
}

} // namespace scripts::Sivrena
