// The surface of the loose weapon: the procedures the holders, the player, the camera and the interface
// call on a weapon.
#include "scripts/enemies/coordination/surface.h"

#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/coordination/weapon.h"

namespace scripts::coordination
{
namespace
{
using namespace surface_rows;

// Each row pairs a procedure's qualified name with a caller of one shape, actor and k. Where the
// arguments fit a shared template the row instantiates it; elsewhere a lambda without captures
// builds them. The name and the procedure are written separately and nothing ties them together,
// so a copied row needs both changed.
constexpr SurfaceRow kWeaponRows[] = {
    {"Weapon::fn_Holder_Set", WithObject<Weapon::fn_Holder_Set>},
    {"Weapon::fn_Holder_Clear", Plain<Weapon::fn_Holder_Clear>},
    {"Weapon::fn_Holder_Release", Plain<Weapon::fn_Holder_Release>},
    {"Weapon::fn_Register", Plain<Weapon::fn_Register>},
    {"Weapon::fn_UnRegister", Plain<Weapon::fn_UnRegister>},
    {"Weapon::fn_Action_Activate", Plain<Weapon::fn_Action_Activate>},
    {"Weapon::fn_Action_DropOnGround", Plain<Weapon::fn_Action_DropOnGround>},
    {"Weapon::fn_Action_Throw",
     [](ObjRef actor, int k) { Weapon::fn_Action_Throw(actor, HostileVector(k), HostileInt(k), Other(actor, k)); }},
    {"Weapon::fn_Fall_Start", Ask<Weapon::fn_Fall_Start>},
    {"Weapon::fni_Durability_Consume",
     [](ObjRef actor, int k)
     {
         // The out value is a local that is dropped after the call: the row exercises the
         // procedure's write, and nothing here checks the answer.
         std::int32_t out = 0;
         Weapon::fni_Durability_Consume(actor, &out, HostileInt(k));
     }},
    {"Weapon::fn_Grip_Set", WithObject<Weapon::fn_Grip_Set>},
    {"Weapon::fn_Worn_Set", WithObject<Weapon::fn_Worn_Set>},
    {"Weapon::fn_MainHold_Set", WithObject<Weapon::fn_MainHold_Set>},
    {"Weapon::fn_Spare_Set", [](ObjRef actor, int k) { Weapon::fn_Spare_Set(actor, Other(actor, k), HostileInt(k)); }},
    {"Weapon::fn_Grip_Clear", AtIndex<Weapon::fn_Grip_Clear>},
    {"Weapon::fn_Worn_Clear", AtIndex<Weapon::fn_Worn_Clear>},
    {"Weapon::fn_MainHold_Clear", AtIndex<Weapon::fn_MainHold_Clear>},
    {"Weapon::fn_Spare_Clear", AtIndex<Weapon::fn_Spare_Clear>},
    {"Weapon::fn_SetHoldMode", AtIndex<Weapon::fn_SetHoldMode>},
    {"Weapon::fn_SetThrowSpeed", [](ObjRef actor, int k) { Weapon::fn_SetThrowSpeed(actor, HostileFloat(k)); }},
    {"Weapon::fn_BlockSound_Play", Plain<Weapon::fn_BlockSound_Play>},
    {"Weapon::fn_Hurt",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // One value fills all seven code arguments, so the packing in fn_Hurt meets the same
         // extreme in every field at once.
         const std::int32_t v = HostileInt(k);
         // An odd k makes the weapon its own target, an even k the main actor. The two vectors
         // overlap: with k = 4 the first takes floats 4, 5 and 6, the second 5, 6 and 7.
         Weapon::fn_Hurt(actor, &out, Other(actor, k), v, v, v, v, v, v, v, HostileFloat(k), HostileVector(k),
                         HostileVector(k + 1));
     }},
    {"Weapon::fn_Reference_UnregisterFromActor", WithObject<Weapon::fn_Reference_UnregisterFromActor>},
    {"Weapon::fn_Reference_Remove", WithObject<Weapon::fn_Reference_Remove>},
    {"Weapon::fn_CameraMessage_Send", AtIndex<Weapon::fn_CameraMessage_Send>},
    {"Weapon::fnf_GetThrowHitDistance", AskOf<float, Weapon::fnf_GetThrowHitDistance>},
    {"Weapon::fnv_GetClosestBladePoint",
     [](ObjRef actor, int k)
     {
         MATH_Vector out{};
         Weapon::fnv_GetClosestBladePoint(actor, &out, HostileVector(k));
     }},
    {"Weapon::fnv_GetTipPosition", AskOf<MATH_Vector, Weapon::fnv_GetTipPosition>},
    {"Weapon::fni_Throw_Damage",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The hostile int lands in the early argument, where any nonzero value picks the
         // near-object test and zero picks the ray.
         Weapon::fni_Throw_Damage(actor, &out, HostileInt(k));
     }},
    {"Weapon::fn_ProfileFlag_Set", AtIndex<Weapon::fn_ProfileFlag_Set>},
    {"Weapon::fni_GetMainHolder", AskOf<ObjRef, Weapon::fni_GetMainHolder>},
    {"Weapon::fni_GetMainValue", Ask<Weapon::fni_GetMainValue>},
    {"Weapon::fni_GetGripValue", Ask<Weapon::fni_GetGripValue>},
    {"Weapon::fni_GetDurability", Ask<Weapon::fni_GetDurability>},
    {"Weapon::fni_GetDurabilityMax", Ask<Weapon::fni_GetDurabilityMax>},
    {"Weapon::fni_GetWeaponType", Ask<Weapon::fni_GetWeaponType>},
    {"Weapon::fni_GetWeaponClass", Ask<Weapon::fni_GetWeaponClass>},
    {"Weapon::fni_GetValue216", Ask<Weapon::fni_GetValue216>},
    {"Weapon::fni_GetValue220", Ask<Weapon::fni_GetValue220>},
    {"Weapon::fni_GetValue328", Ask<Weapon::fni_GetValue328>},
    {"Weapon::fni_Weapon_GetWarningLevel", Ask<Weapon::fni_Weapon_GetWarningLevel>},
    {"Weapon::fnv_GetTipOffset", AskOf<MATH_Vector, Weapon::fnv_GetTipOffset>},
    {"Weapon::fnv_GetThrowDirection", AskOf<MATH_Vector, Weapon::fnv_GetThrowDirection>},
};
} // namespace

// The rows sit in a namespace-scope array with static storage, so they outlive the call and the
// caller has nothing to free.
Surface WeaponSurfaceTable()
{
    // No row count is passed here, so a row added to the array needs no second edit.
    return kWeaponRows;
}

} // namespace scripts::coordination
