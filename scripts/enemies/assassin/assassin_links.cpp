/*
 * Binds the enemies' shared spawner, speech and timing procedures to the Assassin's model key and
 * variables, so the functions here only forward.
 */
#include "scripts/enemies/assassin/assassin_links.h"

#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/common/common_lifelinks.h"
#include "scripts/enemies/common/common_slide.h"

namespace scripts::Assassin
{
namespace
{
// The variables are found by name in kStatedRows, so renaming a row there must be followed here.
constexpr common::SpawnerLinkCopy kSpawner = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Spawner"),
                                              VarOf<std::int32_t>(kStatedRows, "mi_Flags"), 0x204, "destroyed"};
constexpr common::SpeechCopy kSpeech = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_DialogId")};
} // namespace

void fn_Spawner_NotifyLife(ObjRef actor)
{
    common::Spawner_NotifyLife(kSpawner, actor);
}
void fn_Spawner_NotifyDestroy(ObjRef actor)
{
    common::Spawner_NotifyDestroy(kSpawner, actor);
}
void fn_Dialog_EndSpeech(ObjRef actor)
{
    common::Dialog_EndSpeech(kSpeech, actor);
}
// The factors 0.75 and 1.25 spread the due times: a delay of 8 at clock 100 falls between 106 and
// 110.
void fnf_RandomDueTime(ObjRef actor, float* out, float delay)
{
    common::RandomDueTime(kModelKey, VarOf<float>(kStatedRows, "mf_Now"), 0.75f, 1.25f, actor, out, delay);
}

} // namespace scripts::Assassin
