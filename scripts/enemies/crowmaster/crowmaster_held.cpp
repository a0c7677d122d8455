/*
 * Ties the enemies' shared carrying code to the CrowMaster's own variables. Three constant tables
 * name the variables and callbacks for the held weapon, the attachments and the remains, and each
 * function passes its table on with its arguments. The weapon and attachment tables share one self
 * reference.
 */
#include "scripts/enemies/crowmaster/crowmaster_held.h"

#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr auto kHeldNowMe = VarOf<ObjRef>(kStatedRows, "mo_Now_Me");
// The entries are positional, so their order must follow HeldCopy's fields; the object variables
// have one type, and two of them swapped would still compile. Letting go runs through the
// CrowMaster's own fn_HeldWeapon_Release, given as a callback.
constexpr common::HeldCopy kHeld = {kModelKey,
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_Held"),
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_Hand"),
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_SecondHolder"),
                                    kHeldNowMe,
                                    fn_HeldWeapon_Release,
                                    true,
                                    false};
// RunOf names a run of variables, read by index, where VarOf names a single one. The empty braces
// leave their entry at its default.
constexpr common::AttachmentCopy kAttachments = {kModelKey,
                                                 RunOf<ObjRef>(kStatedRows, "mao_Attachment"),
                                                 RunOf<std::int32_t>(kStatedRows, "mai_Attachment_InUse"),
                                                 RunOf<ObjRef>(kStatedRows, "mao_Attachment_Weapon"),
                                                 {},
                                                 kHeldNowMe,
                                                 common::kNone<std::int32_t>,
                                                 true};
// fn_Grid_ReleaseCell goes in as a callback, next to the mb_Grid_Active variable it belongs with,
// so the shared code can give up the cell.
constexpr common::RemainsCopy kRemains = {kModelKey,
                                          VarOf<ObjRef>(kStatedRows, "mo_Remains_Template"),
                                          VarOf<ObjRef>(kStatedRows, "mo_Location"),
                                          VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position"),
                                          VarOf<std::int32_t>(kStatedRows, "mb_Grid_Active"),
                                          fn_Grid_ReleaseCell};
} // namespace

void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon)
{
    common::Weapon_AttachToHand(kHeld, actor, weapon);
}

void fn_Hold_Attach(ObjRef actor, std::int32_t doIt)
{
    common::Hold_Attach(kHeld, actor, doIt);
}

void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templateObject)
{
    common::Attachment_Create(kAttachments, actor, slot, channel, templateObject);
}

void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy)
{
    common::Attachment_Release(kAttachments, actor, slot, destroy);
}

void fn_Template_SpawnAtActor(ObjRef actor)
{
    common::Template_SpawnAtActor(kRemains, actor);
}

} // namespace scripts::CrowMaster
