/*
 * Lights or fades the CrowMaster's attached objects by handing the request, with a table of its
 * own variables, to the shared glow code.
 */
#include "scripts/enemies/crowmaster/crowmaster_visuals.h"

#include "scripts/enemies/common/common_glow.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
// Built from kStatedRows; the RowsMatch assertion in crowmaster_vars.h keeps these rows at the
// offsets kVars gives.
constexpr common::GlowTable kGlow = {
    RunOf<std::int32_t>(kStatedRows, "mai_Attachment_Mode"), RunOf<std::int32_t>(kStatedRows, "mai_Attachment_InUse"),
    RunOf<ObjRef>(kStatedRows, "mao_Attachment"), ArrayOf<float>(kStatedRows, "maf_Attachment_FadeTime"), false};
} // namespace

void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Procedure frame(actor, kModelKey);
    common::Glow_SetState(kGlow, frame.instance(), slot, state);
}

} // namespace scripts::CrowMaster
