// Morvek's head look (actions 132 to 136 stop it; no distance or action-item test), its weapon slots and life
// tiers, the bookkeeping of its attacks and hurts, and the end of the line it speaks.
#include "scripts/enemies/pursuer/morvek_body.h"

#include "scripts/enemies/common/common_lifelinks.h"
#include "scripts/enemies/common/common_lookat.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{
namespace
{
// Two of these variables, the last attack and the wait flags, are written by
// fn_Action_RememberAttack, and the two hurt words by fn_Hurt_ClearType. The actor mode is only
// read here.
constexpr auto kBodyInfoActorMode = VarOf<std::int32_t>(kStatedRows, "mi_Info_ActorMode");
constexpr auto mi_Attack_Last = VarOf<std::int32_t>(kStatedRows, "mi_Attack_Last");
constexpr auto kBodyWaitFlags = VarOf<std::int32_t>(kStatedRows, "mi_WaitFlags");
constexpr auto kBodyHurtType = VarOf<std::int32_t>(kStatedRows, "mi_Hurt_Type");
constexpr auto mi_Hurt_Aux = VarOf<std::int32_t>(kStatedRows, "mi_Hurt_Aux");
constexpr std::int32_t kFinalFight = 2;
constexpr std::int32_t kAttackWait = 0x200;

consteval common::LookAtCopy MakeLookAt()
{
    // The common copy is filled from the head bone variable first and the fields below then
    // override parts of it, so the order matters. It all happens at compile time, and kLookAt is a
    // constant with no start-up cost.
    common::LookAtCopy c = common::LookAtCopyOf(kModelKey, kStatedRows, "mo_Bone_Head");
    c.quietFirst = 132;
    c.quietLast = 136;
    c.testsDistanceAndItem = false;
    return c;
}
constexpr common::LookAtCopy kLookAt = MakeLookAt();
constexpr common::SpeechCopy kSpeech = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Taunt_Result"),
                                        VarOf<ObjRef>(kStatedRows, "mo_Now_Me")};
} // namespace

void fn_LookAt_Update(ObjRef actor)
{
    common::LookAt_Update(kLookAt, actor, 0, kNoObject, common::kLookAtFixedLimits);
}

void fn_Setup_Weapon(ObjRef actor, ObjRef weapon)
{
    // The slots are passed as a run of variables instead of a single one, so the common procedure
    // can reach more than one weapon.
    common::Setup_Weapon(kModelKey, RunOf<ObjRef>(kStatedRows, "mao_WeaponSlot"), actor, weapon);
}

void fni_Life_GetTier_Head(ObjRef actor, std::int32_t* out)
{
    // Head and body points are separate variables with separate full values, so the two tiers can
    // differ at the same moment.
    common::Life_GetTier(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_HeadHP"), 30000.0f, actor, out);
}

void fni_Life_GetTier_Body(ObjRef actor, std::int32_t* out)
{
    common::Life_GetTier(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_HP"), 20000.0f, actor, out);
}

void fn_Action_RememberAttack(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    const bool finalFight = Get(self, kBodyInfoActorMode) == kFinalFight;
    const std::int32_t first = finalFight ? 91 : 13;
    const std::int32_t last = finalFight ? 111 : 23;
    // Both ends of the range count. In mode 2, action 95 is kept and action 20 ignored; in the
    // other modes it is the reverse. An ignored action leaves the last attack and the flags as
    // they were.
    if (self && action >= first && action <= last)
    {
        Set(self, mi_Attack_Last, action);
        // Only bit 0x200 goes and the other wait flags stay: 0x201 becomes 0x001.
        Set(self, kBodyWaitFlags, Get(self, kBodyWaitFlags) & ~kAttackWait);
    }
}

void fn_Hurt_ClearType(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    // Both words are cleared together, so the second never outlives the hurt type it was stored
    // with.
    Set(frame.instance(), kBodyHurtType, 0);
    Set(frame.instance(), mi_Hurt_Aux, 0);
}

void fn_Dialog_EndSpeech(ObjRef actor)
{
    // The cinematic link calls this from its start and its stop, so that a line does not run on
    // into the cinematic.
    common::Dialog_EndSpeech(kSpeech, actor);
}

} // namespace scripts::Morvek
