/*
 * Binds the shared glow and wound routines to the Silhouette: two compile-time tables locate its
 * attachment arrays, hurt damage, maximum HP and pelvis, and each function hands one of them to
 * the common code. The glow functions open a procedure frame first and pass on its instance, while
 * the wound update passes the actor itself.
 */
#include "scripts/enemies/silhouette/silhouette_visuals.h"

#include "scripts/enemies/common/common_glow.h"
#include "scripts/enemies/common/common_visuals.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
constexpr common::GlowTable kGlow = {
    RunOf<std::int32_t>(kStatedRows, "mai_Attachment_Mode"), RunOf<std::int32_t>(kStatedRows, "mai_Attachment_InUse"),
    RunOf<ObjRef>(kStatedRows, "mao_Attachment"), ArrayOf<float>(kStatedRows, "maf_Attachment_FadeTime"), true};
constexpr common::WoundCopy kWound = {kModelKey, VarOf<float>(kStatedRows, "mf_Hurt_Damage"),
                                      VarOf<std::int32_t>(kStatedRows, "mi_HPMax"),
                                      VarOf<ObjRef>(kStatedRows, "mo_Bone_Pelvis"), false};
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

void fn_FX_Flash_Update(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    common::Glow_Update(kGlow, frame.instance());
}

} // namespace scripts::Silhouette
