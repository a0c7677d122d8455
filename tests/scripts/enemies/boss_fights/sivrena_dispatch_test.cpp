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

#include <cstring>
#include <functional>

namespace sivrena_dispatch_test
{
using namespace sivrena_fixture;

// The manager's answer for the boss is the boss's own.
template <class Out>
bool SameAnswer(ObjRef manager, ObjRef boss, void (*through)(ObjRef, Out*, ObjRef), void (*own)(ObjRef, Out*))
{
    // Both results start from zeroed values, so the comparison does not depend on leftover stack
    // contents.
    Out fromManager{};
    Out fromBoss{};
    // The two calls follow each other with no frame or change of state between them, so both
    // answers are drawn from the same situation.
    through(manager, &fromManager, boss);
    own(boss, &fromBoss);
    // Comparing bytes lets one template serve whole numbers and vectors alike. It also demands bit
    // equality, without the tolerance a float check would give.
    return std::memcmp(&fromManager, &fromBoss, sizeof(Out)) == 0;
}

// One boss goes through all the rows in their written order, so what a row changes is seen by
// those after it. Rows therefore put back some of what they alter, such as the weapon slot, the
// grid status and the allied type. Keep that in mind when adding or moving a row.
TEST_F(SivrenaTest, EachDispatcherOfTheCombatManagerReachesTheBoss)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mo_Target, kMainActor);
    // The lambdas capture the locals by reference, which holds because they are run in the loop at
    // the end of this same function.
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
             // The fixture gives the boss allied type 1, so asking about type 2 must answer that
             // it is another one.
             std::int32_t other = 0;
             Combat_Manager::fni_ActorInfo_IsOtherAlliedType(manager, &other, 2, me);
             return other == 1;
         }},
        {"can attack",
         [&] { return SameAnswer(manager, me, Combat_Manager::fni_ActorInfo_CanAttack, S::fnb_Attack_InReach); }},
        {"can perform attack", [&]
         { return SameAnswer(manager, me, Combat_Manager::fni_ActorInfo_CanPerformAttack, S::fni_CanPerformAttack); }},
        {"toggle attack",
         [&]
         {
             Combat_Manager::fn_ActorInfo_ToggleAttack(manager, me, 1);
             return Get(b, S::mi_Attack_Requested) == 1;
         }},
        {"info vector",
         [&] { return SameAnswer(manager, me, Combat_Manager::fnv_GetActorInfoVector, S::fnv_GetBodyPartPosition); }},
        {"aim point",
         [&] { return SameAnswer(manager, me, Combat_Manager::fnv_GetActorAimPoint, S::fnv_GetAimPosition); }},
        {"take weapon",
         [&]
         {
             OBJ_GameObject* weapon = QuietActor(scripts::Weapon::kModel);
             SetAt(b, S::mao_Attachment, 0, RefOf(weapon));
             // The third result starts at 1, so kNoObject can only come from the call writing it,
             // the refusal of an index past the first two.
             ObjRef first = kNoObject, third = 1;
             Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &first, me, 0);
             Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &third, me, 2);
             SetAt(b, S::mao_Attachment, 0, kNoObject);
             return first == RefOf(weapon) && third == kNoObject;
         }},
        {"hurt",
         [&]
         {
             // The row demands exactly one message, so the list is emptied first. The reply starts
             // at -1 to tell a written 0 from no answer.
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
             // The cell is copied before the status changes, so both lookups ask about the same
             // point. Status 0 must free it and status 1 must hold it again, which leaves the grid
             // as it was for later rows.
             const MATH_Vector cell = Get(b, S::mv_Grid_HeldCell);
             Combat_Manager::fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 0);
             const bool lifted = AI_Grid_GetCellAtPoint(&cell) != S::kCellHeld;
             Combat_Manager::fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 1);
             return lifted && AI_Grid_GetCellAtPoint(&cell) == S::kCellHeld;
         }},
        {"reference removal",
         [&]
         {
             // The reference has to name the object the boss holds: it is stored first, then
             // removed by the same reference, and the boss's variable must be cleared.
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
             // The boss was made with fight 0, so reading 1 afterwards shows that the flags were
             // not just stored but also turned into a fight number.
             Combat_Manager::fn_Setup_Actor_Flags(manager, me, 0x8000);
             return Get(b, S::mi_Setup_Flags) == 0x8000 && Get(b, S::mi_Fight) == 1;
         }},
        {"allied-type set-up",
         [&]
         {
             // Type 2 differs from the fixture's 1, so the change is visible. It is set back to 1
             // before the row returns, because the communication row still follows.
             Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 2);
             const bool set = Get(b, S::mi_AlliedType) == 2;
             Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 1);
             return set;
         }},
        {"actor communication",
         [&]
         {
             AI_Message request{};
             // The id joins the question's class, 0x100000, with its code, 1. An answer with id 1
             // means yes, and the sender shows that the boss itself replied.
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
        // A failed expectation does not stop the loop, so one run names all the dispatchers that
        // miss the boss.
        EXPECT_TRUE(row.reached()) << row.dispatcher;
    }
}

} // namespace sivrena_dispatch_test
