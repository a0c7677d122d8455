/*
 * Connects the boss's own fields to the glow and wound effects shared with other enemies. The glow
 * procedures open a frame for the actor and pass its instance on with one common table, so they
 * all work on the same attachment fields.
 */
#include "scripts/enemies/boss_fights/sivrena_visuals.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_glow.h"
#include "scripts/enemies/common/common_visuals.h"

namespace scripts::Sivrena
{
namespace
{
// The fields are looked up by their names in kStatedRows, so a renamed row has to be renamed here
// too. The fade times listed here are counted down by bhv_Update.
constexpr common::GlowTable kGlow = {
    RunOf<std::int32_t>(kStatedRows, "mai_Attachment_Mode"), RunOf<std::int32_t>(kStatedRows, "mai_FX_State"),
    RunOf<ObjRef>(kStatedRows, "mao_Attachment"), ArrayOf<float>(kStatedRows, "maf_Attachment_FadeTime"), false};
constexpr common::WoundCopy kWound = {kModelKey, VarOf<float>(kStatedRows, "mf_Hurt_Damage"),
                                      VarOf<std::int32_t>(kStatedRows, "mi_HP_Max"),
                                      VarOf<ObjRef>(kStatedRows, "mo_Bone_Pelvis"), true};
} // namespace

void fn_FX_WoundLevel_Update(ObjRef actor)
{
    common::FX_WoundLevel_Update(kWound, actor);
}

void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Procedure frame(actor, kModelKey);
    common::Glow_SetState(kGlow, frame.instance(), slot, state);
}

void fn_FX_Flash_Start(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    common::Glow_FlashStart(kGlow, frame.instance());
}

void fn_FX_Flash_Update(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    common::Glow_Update(kGlow, frame.instance());
}

} // namespace scripts::Sivrena
