// The boss model's animation frequency, and its small set-up answers: the filter of its target search and
// the marks of its hit count.
#include "scripts/enemies/boss_fights/sivrena_body.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_animfreq.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
// Built at compile time from the model key and the stated rows. The three functions below pass
// this one record with the actor, so they work on the same variables.
constexpr common::AnimFreqCopy kFrequency = common::AnimFreqCopyOf(kModelKey, kStatedRows);
} // namespace

void fn_AnimFrequency_SetTarget(ObjRef actor, std::int32_t on, float factor)
{
    common::AnimFrequency_SetTarget(kFrequency, actor, on, factor);
}
void fn_AnimFrequency_Update(ObjRef actor)
{
    common::AnimFrequency_Update(kFrequency, actor);
}
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t applyNow)
{
    common::AnimFrequency_Reset(kFrequency, actor, applyNow);
}

void fni_GetTargetFilter(ObjRef actor, std::int32_t* out)
{
    // The helper works from the set-up flags and this extra word; fno_FindTarget tests the same
    // word when it picks its own filter.
    common::GetTargetFilter(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Setup_Flags"),
                            VarOf<std::int32_t>(kStatedRows, "mi_Filter_Word1732"), actor, out);
}

void fn_Hurt_MarkHits(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    // The count is read once and written to both marks, so they start equal, and a later
    // difference from mi_Hits_Taken is the change since this call.
    const std::int32_t hits = Get(self, mi_Hits_Taken);
    Set(self, mi_Hits_MarkA, hits);
    Set(self, mi_Hits_MarkB, hits);
}

} // namespace scripts::Sivrena
