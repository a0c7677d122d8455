// The CrowMaster's weapon slot and life tier, and its spawner and dialog links: the child its spawner knows
// is its own object, it speaks generic lines of category 5 only in fight configuration 32.
#include "scripts/enemies/crowmaster/crowmaster_body.h"

#include "scripts/enemies/common/common_lifelinks.h"
#include "scripts/enemies/common/common_notices.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/crowmaster/crowmaster_figure.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr auto kLinksNowMe = VarOf<ObjRef>(kStatedRows, "mo_Now_Me");
// Shared by kDialog and kSpeech, so that fn_Dialog_EndSpeech works on the same line variable that
// fn_Dialog_RandomPlay uses. Giving the two tables different variables would part them.
constexpr auto mi_DialogId = VarOf<std::int32_t>(kStatedRows, "mi_DialogId");
constexpr common::SpawnerLinkCopy kSpawner = {
    .model = kModelKey, .spawner = VarOf<ObjRef>(kStatedRows, "mo_Spawner"), .child = kLinksNowMe};
// Positional, with two callbacks: the CrowMaster's own line player and its visual step of dying.
// The line player is defined further down, so this table relies on its declaration in a header.
constexpr common::DeathCopy kDeath = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Dying"), fn_Dialog_RandomPlay,
                                      fn_Death_VisualStep};
constexpr common::DialogCopy kDialog = {.model = kModelKey,
                                        .lastLine = mi_DialogId,
                                        .category = 5,
                                        .keepsEveryResult = true,
                                        .speaker = kLinksNowMe,
                                        .fightMode = VarOf<std::int32_t>(kStatedRows, "mi_Info_FightMode"),
                                        .speakingMode = 32};
constexpr common::SpeechCopy kSpeech = {kModelKey, mi_DialogId, kLinksNowMe};
} // namespace

// Hands over the whole run of weapon slot variables, not one slot; which slot the weapon goes to
// is left to the shared code.
void fn_Setup_Weapon(ObjRef actor, ObjRef weapon)
{
    common::Setup_Weapon(kModelKey, RunOf<ObjRef>(kStatedRows, "mao_WeaponSlot"), actor, weapon);
}

// The tier is worked out from mi_HP together with the figure 300, passed as a float although the
// health is an integer.
void fni_Life_GetTier(ObjRef actor, std::int32_t* out)
{
    common::Life_GetTier(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_HP"), 300.0f, actor, out);
}

void fn_Spawner_ReleaseReference(ObjRef actor)
{
    common::Spawner_ReleaseReference(kSpawner, actor);
}

void fn_Death_Start(ObjRef actor)
{
    common::Death_Start(kDeath, actor);
}

void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t index)
{
    common::Dialog_RandomPlay(kDialog, actor, index);
}

// fn_Msg_Hurt calls this before it looks at the sender, so even a hurt without one ends the
// speech.
void fn_Dialog_EndSpeech(ObjRef actor)
{
    common::Dialog_EndSpeech(kSpeech, actor);
}

} // namespace scripts::CrowMaster
