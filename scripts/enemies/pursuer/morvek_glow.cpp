/*
 * Passes the glow calls on to the common glow code, giving it this model's table and the instance
 * found for the actor.
 */
#include "scripts/enemies/pursuer/morvek_glow.h"

#include "scripts/enemies/common/common_glow.h"
#include "scripts/enemies/pursuer/morvek_rows.h"

namespace scripts::Morvek
{
namespace
{
// The table holds only where the attachment arrays lie in the rows, not their values, so one
// constant serves every actor of the model.
constexpr common::GlowTable kGlow = {RunOf<std::int32_t>(kStatedRows, "mai_Attachment_Mode"),
                                     {},
                                     RunOf<ObjRef>(kStatedRows, "mao_Attachment"),
                                     ArrayOf<float>(kStatedRows, "maf_Attachment_FadeTime"),
                                     false};
} // namespace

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

} // namespace scripts::Morvek
