// What the combat manager's dispatchers reach of the boss: each question, grant, set-up, hurt, grid status,
// reference and communication asked through the manager lands on the boss's own answer.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/boss_fights/sivrena_actorloop.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_bodypart.h"
#include "scripts/enemies/boss_fights/sivrena_reach.h"
#include "scripts/enemies/coordination/actorcomm.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sivrena_fixture;

namespace
{

bool SameVector(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(SivrenaTest, EachDispatcherOfTheCombatManagerReachesTheBoss)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mo_Target, kMainActor);
    const struct
    {
        const char* dispatcher;
        std::function<bool()> reached;
    } rows[] = {
        {"type, health and maximum",
         [&]
         {
             std::int32_t kind = 0, hp = 0, max = 0;
             Combat_Manager::fni_GetActorType(manager, &kind, me);
             Combat_Manager::fni_GetActorHP(manager, &hp, me);
             Combat_Manager::fni_GetActorMaxHP(manager, &max, me);
             return kind == S::kKindSivrena && hp == 100 && max == 100;
         }},
        {"allied type",
         [&]
         {
             std::int32_t other = 0;
             Combat_Manager::fni_ActorInfo_IsOtherAlliedType(manager, &other, 2, me);
             return other == 1;
         }},
        {"can attack",
         [&]
         {
             std::int32_t through = -1, own = -2;
             Combat_Manager::fni_ActorInfo_CanAttack(manager, &through, me);
             S::fnb_Attack_InReach(me, &own);
             return through == own;
         }},
        {"can perform attack",
         [&]
         {
             std::int32_t through = -1, own = -2;
             Combat_Manager::fni_ActorInfo_CanPerformAttack(manager, &through, me);
             S::fni_CanPerformAttack(me, &own);
             return through == own;
         }},
        {"toggle attack",
         [&]
         {
             Combat_Manager::fn_ActorInfo_ToggleAttack(manager, me, 1);
             return Get(b, S::mi_Attack_Requested) == 1;
         }},
        {"info vector",
         [&]
         {
             MATH_Vector through{}, own{1.0f, 2.0f, 3.0f};
             Combat_Manager::fnv_GetActorInfoVector(manager, &through, me);
             S::fnv_GetBodyPartPosition(me, &own);
             return SameVector(through, own);
         }},
        {"aim point",
         [&]
         {
             MATH_Vector through{}, own{1.0f, 2.0f, 3.0f};
             Combat_Manager::fnv_GetActorAimPoint(manager, &through, me);
             S::fnv_GetAimPosition(me, &own);
             return SameVector(through, own);
         }},
        {"take weapon",
         [&]
         {
             OBJ_GameObject* weapon = QuietActor(scripts::Weapon::kModel);
             SetAt(b, S::mao_Attachment, 0, RefOf(weapon));
             ObjRef first = kNoObject, third = 1;
             Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &first, me, 0);
             Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &third, me, 2);
             SetAt(b, S::mao_Attachment, 0, kNoObject);
             return first == RefOf(weapon) && third == kNoObject;
         }},
        {"hurt",
         [&]
         {
             m_diagnostics.clear();
             AI_Message hurt{};
             hurt.id = 1;
             hurt.sender = RefOf(Plain());
             hurt.f1 = 30.0f;
             std::int32_t reply = -1;
             Combat_Manager::fni_ActorInteraction_Hurt(manager, &reply, me, hurt);
             return reply == 0 && m_diagnostics == std::vector<std::string>{"Real Hurt are NOT supported yet."};
         }},
        {"grid status",
         [&]
         {
             const MATH_Vector cell = Get(b, S::mv_Grid_HeldCell);
             Combat_Manager::fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 0);
             const bool lifted = AI_Grid_GetCellAtPoint(&cell) != S::kCellHeld;
             Combat_Manager::fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 1);
             return lifted && AI_Grid_GetCellAtPoint(&cell) == S::kCellHeld;
         }},
        {"reference removal",
         [&]
         {
             OBJ_GameObject* held = QuietActor(scripts::Weapon::kModel);
             Set(b, S::mo_Held, RefOf(held));
             Combat_Manager::fn_Reference_RemoveFromActor(manager, me, RefOf(held));
             return Get(b, S::mo_Held) == kNoObject;
         }},
        {"spawner",
         [&]
         {
             const ObjRef spawner = RefOf(QuietActor(Enemies_Spawner::kModel));
             Combat_Manager::fn_Setup_Actor_Spawner(manager, me, spawner);
             return Get(b, S::mo_Spawner) == spawner;
         }},
        {"location",
         [&]
         {
             const ObjRef location = RefOf(Plain());
             Combat_Manager::fn_Setup_Actor_Location(manager, me, location);
             return Get(b, S::mo_HeightReference) == location;
         }},
        {"set-up flags",
         [&]
         {
             Combat_Manager::fn_Setup_Actor_Flags(manager, me, 0x8000);
             return Get(b, S::mi_Setup_Flags) == 0x8000 && Get(b, S::mi_Fight) == 1;
         }},
        {"allied-type set-up",
         [&]
         {
             Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 2);
             const bool set = Get(b, S::mi_AlliedType) == 2;
             Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 1);
             return set;
         }},
        {"actor communication",
         [&]
         {
             AI_Message request{};
             request.id = 0x100000 | 1;
             request.sender = kMainActor;
             request.i1 = 2;
             AI_Message answer{};
             Combat_Manager::fnm_ActorComm(&answer, me, &request);
             return answer.id == 1 && answer.sender == me;
         }},
    };
    for (const auto& row : rows)
    {
        EXPECT_TRUE(row.reached()) << row.dispatcher;
    }
}

} // namespace
