/*
 * Binds the boss's weapon and attachment variables to the common carrying code through two
 * constant tables. Attaching, holding and the attachment slots are thin calls into that code.
 * Dropping is written here and is also handed to the common code as a callback, so both sides
 * share mo_Held as the record of what is carried.
 */
#include "scripts/enemies/boss_fights/sivrena_held.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
constexpr auto kHeldNowMe = VarOf<ObjRef>(kStatedRows, "mo_Now_Me");
// The initialisers are positional, so their order must follow the fields of HeldCopy; several have
// the same type, and swapping two would still compile.
constexpr common::HeldCopy kHeld = {kModelKey,
                                    mo_Held,
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_Hand"),
                                    VarOf<ObjRef>(kStatedRows, "mo_Weapon_SecondHolder"),
                                    kHeldNowMe,
                                    fn_Weapon_Drop,
                                    false,
                                    true};
constexpr common::AttachmentCopy kHeldAttachments = {kModelKey,
                                                     RunOf<ObjRef>(kStatedRows, "mao_Attachment"),
                                                     RunOf<std::int32_t>(kStatedRows, "mai_FX_State"),
                                                     RunOf<ObjRef>(kStatedRows, "mao_Attachment_Weapon"),
                                                     RunOf<std::int32_t>(kStatedRows, "mai_Attachment_Mode"),
                                                     kHeldNowMe,
                                                     VarOf<std::int32_t>(kStatedRows, "mi_BossKind"),
                                                     false};
} // namespace

void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon)
{
    common::Weapon_AttachToHand(kHeld, actor, weapon);
}

// Does nothing with empty hands, so it can be called ahead of any attach, as the hurt hook does.
void fn_Weapon_Drop(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    const ObjRef weapon = Get(self, mo_Held);
    if (weapon == kNoObject)
    {
        return;
    }
    // A weapon removed meanwhile is only forgotten.
    if (ObjectOf(weapon))
    {
        // The hold is cleared before the weapon is activated, so it is no longer held when its own
        // action starts.
        Weapon::fn_MainHold_Clear(weapon, 0);
        Weapon::fn_Action_Activate(weapon);
    }
    // Done whether or not the weapon still resolved; a second call then stops at the test above.
    Set(self, mo_Held, kNoObject);
}

void fn_Hold_Attach(ObjRef actor, std::int32_t doIt)
{
    common::Hold_Attach(kHeld, actor, doIt);
}

void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templateObject)
{
    common::Attachment_Create(kHeldAttachments, actor, slot, channel, templateObject);
}

void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy)
{
    common::Attachment_Release(kHeldAttachments, actor, slot, destroy);
}

} // namespace scripts::Sivrena
