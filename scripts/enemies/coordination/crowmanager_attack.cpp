// The flock's attack answers to the combat managers: whether it may attack, whether it has a target, the
// attack's start and end, and the questions it asks its target.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowManager
{
namespace
{
// Whether another flock holds one of the attacker entries of the fight manager's first target.
bool AnotherFlockAttacks(ObjRef manager)
{
    // Starts at 0, so the answer stays no unless the fight manager writes another value.
    std::int32_t other = 0;
    Enemies_FightManager::fni_Target_HasCrowManagerAttacker(Keys()[kFightManager], &other, 0, manager);
    return other != 0;
}

// Starting from 1 leaves the leader in entry 0 out; from 0 takes the whole flock. The count is
// also held to kSlots, so the loop cannot run past the list.
void AllIntoFlockFlight(const AI_Instance* self, std::int32_t from)
{
    const std::int32_t count = Get(self, mi_ChildCount);
    for (std::int32_t i = from; i < count && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        Crow::fn_FlockFlight(GetAt(self, mao_Children, i));
    }
}
} // namespace

// Runs on each step but starts the attack once, guarded by kAttackStarted. It gives way to another
// flock even after it has started.
int bhv_Attack()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    if (AnotherFlockAttacks(manager))
    {
        // 0xF000 covers kAttackStarted (0x1000), so the attack starts afresh when the wait hands
        // back.
        ChangeFlags(self, 0xF000, 0);
        AI_Flow_SwitchTrack(2, Keys().Function(kAttackWaitFn));
        return kGoOn;
    }
    if (Get(self, mi_Flags) & kAttackStarted)
    {
        return kGoOn;
    }
    ChangeFlags(self, 0xE000, kAttackStarted);
    // Lets a later wait send the flock into flight again.
    Set(self, mi_ChildrenLaunched, 0);
    const ObjRef leader = GetAt(self, mao_Children, 0);
    // Only the registration with the fight manager needs target, fight actor and leader; the
    // orders to the crows follow either way.
    if (Get(self, mo_Target) != kNoObject && Get(self, mo_FightActor) != kNoObject && leader != kNoObject)
    {
        const ObjRef fight = Keys()[kFightManager];
        Enemies_FightManager::fn_Actor_SetTarget(fight, kMainActor, manager);
        Enemies_FightManager::fn_Actor_SetParamB(fight, manager, kMainActor);
    }
    Crow::fn_Attack(leader);
    AllIntoFlockFlight(self, 1);
    return kGoOn;
}

int bhv_AttackWait()
{
    AI_Instance* self = AI_CurInstance;
    if (!AnotherFlockAttacks(RefOf(AI_CurObject)))
    {
        AI_Flow_SwitchTrack(2, Keys().Function(kAttackFn));
        return kGoOn;
    }
    // Sends every crow, the leader too, into flock flight once per wait, rather than restarting
    // their behaviour on each step.
    if (Get(self, mi_ChildrenLaunched) == 0)
    {
        AllIntoFlockFlight(self, 0);
        Set(self, mi_ChildrenLaunched, 1);
    }
    return kGoOn;
}

// Code and flags travel in one word: 8 with 0x20000000 is sent as 0x20000008. An answer other than
// 1 counts as no.
void fnb_AskActor(ObjRef manager, std::int32_t* out, ObjRef actor, std::int32_t code, std::int32_t flags,
                  std::int32_t option)
{
    Procedure frame(manager, kModel);
    AI_Message request{};
    Morvek::fn_ActorComm_MakeMessage(manager, &request, code | flags, option, 0);
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, actor, &request);
    *out = answer.id == 1 ? 1 : 0;
}

// Writes 0 first, so each early return means no. A running cinematic, no target or no leader ends
// it before the target is asked.
void fni_CanAttack(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &cinematic);
    const ObjRef target = Get(self, mo_Target);
    const ObjRef leader = Get(self, mo_Leader);
    if (cinematic != 0 || target == kNoObject || leader == kNoObject)
    {
        return;
    }
    std::int32_t answer = 0;
    // The two questions count in opposite ways: a yes to code 8 forbids the attack, while code 14
    // needs a yes.
    fnb_AskActor(manager, &answer, target, 8, 0x20000000, 0);
    if (answer != 0)
    {
        return;
    }
    fnb_AskActor(manager, &answer, target, 14, 0x01000000, 0);
    if (answer == 0)
    {
        return;
    }
    // A leader that falls, is hurt, dead or beyond keeps the flock from attacking.
    AI_Instance* crow = InstanceOf(leader);
    // A leader that is not of the crow's model reads as mode 0, which does not block the attack.
    const std::int32_t mode = IsOfModel(crow, Crow::kModel) ? Get(crow, Crow::mi_Mode) : 0;
    *out = mode >= Crow::kFalling && mode <= 7 ? 0 : 1;
}

void fni_HasTarget(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mo_Target) != kNoObject ? 1 : 0;
}

// Zero ends the attack through fn_Attack_Done with result 0; any other value is stored as it
// comes.
void fn_SetAttackActive(ObjRef manager, std::int32_t value)
{
    if (value == 0)
    {
        fn_Attack_Done(manager, 0);
        return;
    }
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_AttackActive, value);
}

} // namespace scripts::CrowManager
