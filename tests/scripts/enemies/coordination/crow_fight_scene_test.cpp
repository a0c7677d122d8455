// A flock's fight in frames beside the combat, fight and actor managers on a floor with a navigation grid:
// engaged by 110 and sent along its path by 107, it reaches the main actor and, once the fight manager
// grants its turn, attacks with its leader; the leader strikes the main actor once per strike, whose hurt
// arrives 0.1 s later; the main actor's hits kill the crows and the last kill takes the flock out of the
// fight.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace crow_fight_scene_test
{
namespace CM = scripts::CrowManager;
using namespace combat_manager_fixture;

// The main actor's answers, which the player's model would give: it may be attacked (the flock asks before
// its turn is granted) and is in none of the actions the flock waits out.
void MainActorAnswers(ObjRef, AI_Message* answer, AI_Message* request)
{
    constexpr std::int32_t kMayBeAttacked = 0x01000000 | 14;
    answer->id = request->id == kMayBeAttacked ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kMainActorRows[] = {{scene_models::kReceiver.key, MainActorAnswers}};

class CrowFightScene : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels = {&CM::kModel, &Crow::kModel, &scene_models::kReceiver};
        puppetModel = &scene_models::kReceiver;
        CombatManagerTest::SetUp();
        AI_Obj_ChangeControlFlags(Puppet(), kControlActive, 0);
        StartWithProbes();
        StartFightManager();
        Actor(Actor_Manager::kModel);
        Floor();
        crowTemplate = Actor(Crow::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        AI_Obj_SetPosition(crowTemplate, {0.0f, 0.0f, -50.0f});
        flockObject = Actor(CM::kModel);
        flock = RefOf(flockObject);
        Set(Flock(), CM::mo_CrowTemplate, RefOf(crowTemplate));
        Set(Flock(), CM::mi_SpawnCount, 3);
        // No path yet, as the flock's data starts it.
        Set(Flock(), CM::mi_PathPointIndex, -1);
        for (int i = 0; i < 3; ++i)
        {
            OBJ_GameObject* location = Plain();
            const MATH_Vector at{8.0f + 2.0f * static_cast<float>(i), 10.0f, 1.0f};
            AI_Obj_SetPosition(location, at);
            SetAt(Flock(), CM::mao_SlotLocation, i, RefOf(location));
            slots.push_back(at);
        }
        driver = Plain();
        Frame();
    }
    void TearDown() override
    {
        AI_RaiseEvent(flockObject, kEventRemoval);
        CombatManagerTest::TearDown();
    }
    AI_Instance* Flock() { return AI_InstanceOfObject(flockObject); }
    OBJ_GameObject* Child(int i) { return ObjectOf(GetAt(Flock(), CM::mao_Children, i)); }
    // The harness does not step the dynamics: each crow on a steered flight moves by its speed here.
    static void Integrate(const std::vector<OBJ_GameObject*>& crows)
    {
        for (OBJ_GameObject* crow : crows)
        {
            AI_Instance* block = AI_InstanceOfObject(crow);
            const std::int32_t sub = Get(block, Crow::mi_SubState);
            if (AI_Obj_WasDestroyed(crow) || (sub != 203 && sub != 300 && sub != 301 && sub != 303))
            {
                continue;
            }
            const MATH_Vector step = COL_Mul(Get(block, Crow::mv_Velocity), 1.0f / 60.0f);
            AI_Obj_SetPosition(crow, COL_Add(PositionOf(RefOf(crow)), step));
        }
    }
    void Hit(OBJ_GameObject* crow, std::int32_t level)
    {
        AI_Message hit{};
        hit.id = 1;
        hit.sender = RefOf(Puppet());
        hit.i1 = 0x500;
        hit.i2 = level << 16;
        AI_Msg_Send(crow, &hit);
    }

    TestRows<DispatchTable<Combat_Manager::CommFn>> mainActorAnswers{Combat_Manager::CommunicationTable(),
                                                                     kMainActorRows};
    OBJ_GameObject* crowTemplate = nullptr;
    OBJ_GameObject* flockObject = nullptr;
    OBJ_GameObject* driver = nullptr;
    ObjRef flock = kNoObject;
    std::vector<MATH_Vector> slots;
};

TEST_F(CrowFightScene, TheFlockFliesItsPathToTheMainActorAttacksAndDiesUnderItsHits)
{
    Send(flockObject, driver, 110);
    Frames(2);
    ASSERT_EQ(Get(Flock(), CM::mi_ChildCount), 3);
    std::vector<OBJ_GameObject*> crows;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        crows.push_back(Child(i));
        // The tuning values the crows' data would give them.
        AI_Instance* block = AI_InstanceOfObject(Child(i));
        Set(block, Crow::mf_MaxSpeed, 6.0f);
        Set(block, Crow::mf_MinSpeed, 1.0f);
        Set(block, Crow::mf_SlowRadius, 2.0f);
        Set(block, Crow::mi_Life, 4);
        Set(block, Crow::mi_StrikeHurt, 3);
        const MATH_Vector at = PositionOf(RefOf(Child(i)));
        EXPECT_FLOAT_EQ(at.x, slots[i].x);
        EXPECT_EQ(Get(AI_InstanceOfObject(Child(i)), Crow::mi_IsLeader), i == 0 ? 1 : 0);
    }

    Send(flockObject, driver, 107);
    const float start = COL_Length(COL_Sub(PositionOf(RefOf(crows[0])), PositionOf(kMainActor)));
    int frames = 0;
    bool searched = false;
    while ((Get(Flock(), CM::mi_Flags) & CM::kAttackStarted) == 0 && frames < 60 * 30)
    {
        Frame();
        Integrate(crows);
        ++frames;
        searched = searched || Get(Flock(), CM::mi_PathPointIndex) >= 0;
    }
    EXPECT_TRUE(searched) << "a grid path was found";
    EXPECT_NE(Get(Flock(), CM::mi_Flags) & CM::kAttackStarted, 0) << "after " << frames << " frames";
    const float end = COL_Length(COL_Sub(PositionOf(RefOf(crows[0])), PositionOf(kMainActor)));
    EXPECT_LT(end, start) << "the leader flew towards the main actor";
    AI_Instance* leader = AI_InstanceOfObject(crows[0]);
    EXPECT_EQ(Get(leader, Crow::mi_Attacker), 1);

    // The fight manager grants the flock its turn through the combat manager's toggle.
    for (int f = 0; f < 60 * 5 && Get(Flock(), CM::mi_AttackActive) == 0; ++f)
    {
        Frame();
        Integrate(crows);
    }
    ASSERT_EQ(Get(Flock(), CM::mi_AttackActive), 1) << "the fight manager granted the turn";

    // The strike. The harness plays no animation: the kit records the actions set, the approach's flight
    // ends at once and the hover plays on. The main actor stands under the leader.
    TestActionKit kit(crows[0]);
    PuppetPath({COL_Add(PositionOf(RefOf(crows[0])), MATH_Vector{0.0f, 0.0f, -1.0f})});
    const auto striking = [&]
    {
        const std::int32_t action = AI_Act_GetAction(crows[0]);
        return action == 15 || action == 16;
    };
    for (int f = 0; f < 60 * 30 && !striking(); ++f)
    {
        if (AI_Act_GetAction(crows[0]) == 14)
        {
            kit.Play({{0, 0}}, 0);
        }
        else
        {
            kit.EndAction();
        }
        Frame();
        Integrate(crows);
    }
    ASSERT_TRUE(striking()) << "the leader reached its strike position";
    EXPECT_EQ(Get(leader, Crow::mf_StrikeCooldown), 2.5f);
    // The crow's reach, as its data sizes its volume, lent for the strike; the main
    // actor active in the world, as the game's is; the strike's animation allows the hit.
    OBJ_BoundingVolume reach{};
    reach.min = {-2.0f, -2.0f, -2.0f};
    reach.max = {2.0f, 2.0f, 2.0f};
    OBJ_BoundingVolume* const shared = std::exchange(crows[0]->volume, &reach);
    Puppet()->secondFlags |= OBJ_SF_ACTIVE;
    AI_Message allow{};
    allow.id = 2;
    allow.i1 = 213;
    AI_Msg_Send(crows[0], &allow);
    kit.Play({{0, 0}}, 0);
    Frame();
    ASSERT_EQ(Get(leader, Crow::mi_StrikeLanded), 1);
    const int landed = m_frame;
    Frames(12);
    EXPECT_EQ(Get(leader, Crow::mi_StrikeLanded), 1);
    std::vector<ReceivedMessage> hurt;
    std::copy_if(Received().begin(), Received().end(), std::back_inserter(hurt),
                 [&](const ReceivedMessage& m) { return m.receiver == Puppet() && m.message.id == 1; });
    ASSERT_EQ(hurt.size(), 1u) << "one hurt for the whole strike";
    EXPECT_EQ(hurt[0].frame - landed, 6) << "0.1 s after the strike landed";
    EXPECT_EQ(ObjectOf(hurt[0].message.sender), crows[0]);
    EXPECT_EQ(hurt[0].message.i1, 0x56814);
    EXPECT_EQ(hurt[0].message.i2, 0);
    EXPECT_FLOAT_EQ(hurt[0].message.f1, 3.0f);
    // The strike's end lets the next strike hurt again.
    kit.EndAction();
    Frame();
    EXPECT_EQ(Get(leader, Crow::mi_StrikeAllowed), 0);
    EXPECT_EQ(Get(leader, Crow::mi_StrikeLanded), 0);
    EXPECT_EQ(AI_Act_GetAction(crows[0]), 14);
    // From here on the actions play without end, as for the other crows.
    kit.Play({{0, 0}}, 0);
    crows[0]->volume = shared;
    Puppet()->secondFlags &= ~OBJ_SF_ACTIVE;

    // The main actor's hits: a first level-4 hit is survived once, any other kills.
    Hit(crows[1], 4);
    Frames(2);
    EXPECT_EQ(Get(AI_InstanceOfObject(crows[1]), Crow::mi_Life), 10);
    for (OBJ_GameObject* crow : crows)
    {
        Hit(crow, 1);
    }
    Frames(5);
    // The harness plays no actions, so a fall never ends by itself: each falling crow ends it here.
    for (OBJ_GameObject* crow : crows)
    {
        EXPECT_EQ(Get(AI_InstanceOfObject(crow), Crow::mi_Mode), Crow::kFalling);
        Crow::fn_Die(RefOf(crow));
    }
    Frame();
    EXPECT_EQ(Get(Flock(), CM::mi_ChildCount), 0);
    EXPECT_EQ(Get(Flock(), CM::mo_Leader), kNoObject);

    Send(flockObject, driver, 111);
    Frames(2);
    EXPECT_EQ(Get(Flock(), CM::mi_Flags) & (CM::kIdle | CM::kFinished), CM::kIdle | CM::kFinished);
}

} // namespace crow_fight_scene_test
