// The fight manager's family dispatch, keyed by the actor kinds the combat manager answers. Each enemy
// family adds its row with its attack procedures.
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/boss_fights/sivrena_actorloop.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_fight.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_setup.h"
#include "scripts/enemies/pursuer/morvek.h"

namespace scripts::Enemies_FightManager
{
namespace
{
// Kinds that take part in fights but start no attack through the manager.
void NoAttack(ObjRef, ObjRef, std::int32_t) {}

// The general attack of a family: with a target found its attack; else its attack tested, then made.
template <void (*Find)(ObjRef, ObjRef*), void (*Attack)(ObjRef, std::int32_t*, std::int32_t)>
void GeneralAttack(ObjRef actor)
{
    ObjRef target = kNoObject;
    Find(actor, &target);
    std::int32_t yes = 0;
    if (target == kNoObject)
    {
        Attack(actor, &yes, 1);
        if (yes == 0)
        {
            return;
        }
    }
    Attack(actor, &yes, 0);
}

// The Horde's taunts of states 50, 51 and 53 while shared timer 8 is free; otherwise its general attack in
// states 50 and 51, one frame in five.
void HordeAttack(ObjRef manager, ObjRef actor, std::int32_t id)
{
    constexpr std::int32_t kTauntTimer = 8;
    if (id != 50 && id != 51 && id != 53)
    {
        return;
    }
    std::int32_t special = 0;
    Horde::fni_Attack_Special(actor, &special, 1);
    std::int32_t running = 0;
    fni_Timer_IsRunning(manager, &running, kTauntTimer);
    if (special != 0 && running == 0)
    {
        Horde::fni_Attack_Special(actor, &special, 0);
        return;
    }
    if (id != 53 && AI_Flow_EveryFifthFrame(ObjectOf(actor)) != 0)
    {
        GeneralAttack<Horde::fno_FindAttackTarget, Horde::fni_Attack>(actor);
    }
}

// The Disciple's kinds: from the wait (id 3) its stand-by attack while timer 8 is free; otherwise, in ids 3
// and 20, one frame in five its general attack (the special move choice), and its attack from the stance
// whenever that found nothing to do or on the other frames and ids.
void DiscipleAttack(ObjRef manager, ObjRef actor, std::int32_t id)
{
    constexpr std::int32_t kSpecialTimer = 8;
    std::int32_t yes = 0;
    if (id == 3)
    {
        Disciple::fnb_Attack_FromWait(actor, &yes, 1);
        std::int32_t running = 0;
        fni_Timer_IsRunning(manager, &running, kSpecialTimer);
        if (yes != 0 && running == 0)
        {
            Disciple::fnb_Attack_FromWait(actor, &yes, 0);
            return;
        }
    }
    if ((id == 3 || id == 20) && AI_Flow_EveryFifthFrame(ObjectOf(actor)) != 0)
    {
        ObjRef target = kNoObject;
        Disciple::fno_Attack_FindActorInFront(actor, &target);
        if (target == kNoObject)
        {
            Disciple::fnb_Attack_ChooseSpecial(actor, &yes, 1);
            if (yes == 0)
            {
                Disciple::fnb_Attack_FromStance(actor, &yes, 0);
                return;
            }
        }
        Disciple::fnb_Attack_ChooseSpecial(actor, &yes, 0);
        return;
    }
    Disciple::fnb_Attack_FromStance(actor, &yes, 0);
}

// The kinds whose general attack runs in id 1 only, one frame in five.
template <void (*Find)(ObjRef, ObjRef*), void (*Attack)(ObjRef, std::int32_t*, std::int32_t)>
void FirstIdAttack(ObjRef, ObjRef actor, std::int32_t id)
{
    if (id == 1 && AI_Flow_EveryFifthFrame(ObjectOf(actor)) != 0)
    {
        GeneralAttack<Find, Attack>(actor);
    }
}

// The CrowMaster's kinds: its engagement decision.
constexpr auto CrowMasterAttack = FirstIdAttack<CrowMaster::fno_FindAttackTarget, CrowMaster::fnb_Fight_Decide>;
// The Brute's kinds: the special move choice.
constexpr auto BruteAttack = FirstIdAttack<Brute::fno_Attack_FindActorInFront, Brute::fnb_Attack_ChooseSpecial>;

// The two bosses' kinds: in ids 51 and 53 an idle speech while shared timer 8 is free; otherwise, in id 51,
// their general attack (an engagement).
void BossAttack(ObjRef manager, ObjRef actor, std::int32_t id)
{
    constexpr std::int32_t kSpeechTimer = 8;
    if (id == 51 || id == 53)
    {
        std::int32_t offered = 0;
        Sivrena::fnb_IdleAction_Offer(actor, &offered, 1);
        std::int32_t running = 0;
        fni_Timer_IsRunning(manager, &running, kSpeechTimer);
        if (offered != 0 && running == 0)
        {
            Sivrena::fnb_IdleAction_Offer(actor, &offered, 0);
            return;
        }
    }
    if (id == 51)
    {
        GeneralAttack<Sivrena::fno_FindTarget, Sivrena::fnb_Engage_Offer>(actor);
    }
}

// Morvek's kind: in id 1, one frame in five, its general attack. Its target search finds none and its
// decision answers no when only tested, so the fight manager never starts its attacks.
void FindsNone(ObjRef, ObjRef* out)
{
    *out = kNoObject;
}
constexpr auto MorvekAttack = FirstIdAttack<FindsNone, Morvek::fnb_Fight_Decide>;

constexpr FamilyRow kRows[] = {
    {0x1, DiscipleAttack},    {0x2, DiscipleAttack}, {0x4, DiscipleAttack},    {0x8, NoAttack},
    {0x20, CrowMasterAttack}, {0x80, NoAttack},      {0x200, BruteAttack},     {0x400, CrowMasterAttack},
    {0x800, BruteAttack},     {0x2000, NoAttack},    {0x4000, HordeAttack},    {0x8000, NoAttack},
    {0x20000, BossAttack},    {0x40000, BossAttack}, {0x100000, MorvekAttack},
};
} // namespace

const FamilyRow* FamilyTable::Find(std::int32_t kind) const
{
    for (const FamilyRow& row : m_rows)
    {
        if (row.kind == kind)
        {
            return &row;
        }
    }
    for (const FamilyRow& row : m_testRows)
    {
        if (row.kind == kind)
        {
            return &row;
        }
    }
    return nullptr;
}

FamilyTable& Families()
{
    static FamilyTable table(kRows);
    return table;
}

} // namespace scripts::Enemies_FightManager
