/*
 * Ties the shared code for a carried weapon and for remains to this model. Each of the two
 * functions forwards to common with its own constant bundle of variables and callbacks, through
 * which the shared code reaches this model's weapon release, grid release and ray cast.
 */
#include "scripts/enemies/silhouette/silhouette_held.h"

#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
// Filled by position, so the entries must keep the order of HeldCopy's members; kNone holds the
// place of a variable this model does not supply.
constexpr common::HeldCopy kHeld = {kModelKey,
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_Held"),
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_Hand"),
                                    common::kNone<ObjRef>,
                                    VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
                                    fn_HeldWeapon_Release,
                                    false,
                                    true,
                                    VarOf<ObjRef>(kStatedRows, "mo_Bone_Pelvis")};
// Also positional. The last two entries are functions of this model that the shared code receives
// as callbacks.
constexpr common::RemainsCopy kRemains = {kModelKey,
                                          VarOf<ObjRef>(kStatedRows, "mo_Remains_Template"),
                                          VarOf<ObjRef>(kStatedRows, "mo_Remains_World"),
                                          VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position"),
                                          VarOf<std::int32_t>(kStatedRows, "mb_Grid_Active"),
                                          fn_Grid_ReleaseCell,
                                          fn_RayCast};
} // namespace

void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon)
{
    common::Weapon_AttachToHand(kHeld, actor, weapon);
}

void fn_Template_SpawnAtActor(ObjRef actor)
{
    common::Template_SpawnAtActor(kRemains, actor);
}

} // namespace scripts::Silhouette
