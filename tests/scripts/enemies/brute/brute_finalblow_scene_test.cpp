// The final blow on a Brute through real frames: its feet given way, it lies down; the main actor's
// finishing moves hold it, strike it and choose where it falls; it collapses, falls, goes inert and offline,
// and at last goes with its seven parts and its carrier, counted a kill by its spawner and named by no
// manager.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brute_fixture;

namespace
{
namespace S = scripts::Enemies_Spawner;
constexpr std::int32_t kInteraction = 0x100000;
constexpr std::int32_t kEventRemove = 6;

class BruteFinalBlowScene : public BruteTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Enemies_FXCarrier::kModel);
        BruteTest::SetUp();
        using scripts::VarOf;
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent"), 1);
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady"), 1);
        spawner = QuietActor(S::kModel);
        AI_Obj_SetPosition(bruteObject, {0.5f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Start();
        Frames(2);
        b = Block();
        S::fn_Child_Add(RefOf(spawner), brute);
        Set(b, B::mo_Spawner, RefOf(spawner));
        carrier = Actor(scripts::Enemies_FXCarrier::kModel, false);
        Set(AI_InstanceOfObject(carrier), scripts::Enemies_FXCarrier::mo_CarrierReferrer, brute);
        Set(b, B::mo_FXCarrier, RefOf(carrier));
    }
    std::int32_t Interact(std::int32_t sub)
    {
        std::int32_t answer = -1;
        Combat_Manager::fni_ActorCommInteract(&answer, kMainActor, brute, kInteraction | sub);
        return answer;
    }
    void Wall(float x, float y)
    {
        const MATH_Vector at{x, y, 0.0f};
        AI_Grid_SetCellAtPoint(&at, 0x20);
    }
    bool NamedByAManager()
    {
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        bool named = Listed() != 0;
        for (std::int32_t i = 0; i < 14; ++i)
        {
            named |= ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == bruteObject;
        }
        return named;
    }

    AI_Instance* b = nullptr;
    OBJ_GameObject* spawner = nullptr;
    OBJ_GameObject* carrier = nullptr;
};

TEST_F(BruteFinalBlowScene, TheDownedBruteIsHeldStruckFallsFreeAndGoes)
{
    std::vector<OBJ_GameObject*> parts;
    for (const scripts::Var<ObjRef> v : {B::mo_LeftFoot, B::mo_RightFoot, B::mo_LeftKnee, B::mo_RightKnee, B::mo_Body,
                                         B::mo_ForeArm_A, B::mo_ForeArm_B})
    {
        ASSERT_NE(Get(b, v), kNoObject);
        parts.push_back(ObjectOf(Get(b, v)));
    }
    // The feet give way: the rodeo lays the Brute down.
    // Down, the life stops at 1: the final blow's own count.
    Set(b, B::mi_FootHP, 0);
    Set(b, B::mi_HP, 1);
    RunOnTrack2(B::mfn_FootBroken);
    for (int frame = 0; frame < 120 && Get(b, B::mi_State) != 130; ++frame)
    {
        KitFrame();
    }
    ASSERT_EQ(Get(b, B::mi_State), 130) << "down";

    EXPECT_EQ(Interact(50), 1) << "the climb for the final blow";
    EXPECT_EQ(Get(b, B::mb_Rodeo_Hold), 1);
    for (int frame = 0; frame < 60 * 3; ++frame)
    {
        KitFrame();
    }
    EXPECT_EQ(Get(b, B::mi_State), 130) << "held down past its two seconds";

    EXPECT_EQ(Interact(153), 1) << "the final blow";
    EXPECT_EQ(Get(b, B::mi_State), 170);
    EXPECT_TRUE(Runs(2, B::bhv_Death));
    // Walls ahead, right and left: only behind is free to fall in.
    for (const float y : {3.4f, 5.4f, 7.4f, 9.4f})
    {
        Wall(0.5f, y);
    }
    Wall(3.4f, 0.5f);
    Wall(-2.4f, 0.5f);
    EXPECT_EQ(Interact(154), 3) << "the answer names the free direction";

    std::vector<std::int32_t> actions;
    bool inertHalfway = false;
    float offlineAt = -1.0f;
    float seconds = 0.0f;
    bool gone = false;
    for (int frame = 0; frame < 60 * 20 && !gone; ++frame)
    {
        KitFrame();
        seconds += 1.0f / 60.0f;
        gone = AI_Obj_WasDestroyed(bruteObject) != 0;
        if (gone)
        {
            break;
        }
        if (actions.empty() || actions.back() != Action())
        {
            actions.push_back(Action());
        }
        if (!inertHalfway && Get(b, B::mb_DeathFX_Done) == 1)
        {
            inertHalfway = true;
            EXPECT_EQ(Action(), 151) << "the pelvis's death comes within the fall";
            EXPECT_EQ(AI_Col_GetGeometryFlags(bruteObject), 0) << "no collision any more";
        }
        if (offlineAt < 0.0f && Get(b, B::mi_Mode) == 2)
        {
            offlineAt = seconds;
        }
    }
    ASSERT_GE(actions.size(), 2u);
    EXPECT_TRUE(actions[0] == 141 || actions[0] == 142) << actions[0];
    EXPECT_EQ(actions[1], 151) << "the fall behind";
    EXPECT_TRUE(inertHalfway);
    ASSERT_GE(offlineAt, 0.0f);
    ASSERT_TRUE(gone);
    EXPECT_LE(seconds - offlineAt, 10.7f) << "gone at most 10.6 s after it went offline";
    // A loaded Brute is only switched off by its destroy; the world's removal of it (its removal event)
    // takes its parts and its carrier.
    AI_RaiseEvent(bruteObject, kEventRemove);
    for (OBJ_GameObject* part : parts)
    {
        EXPECT_NE(AI_Obj_WasDestroyed(part), 0);
    }
    EXPECT_NE(AI_Obj_WasDestroyed(carrier), 0);
    EXPECT_EQ(Get(AI_InstanceOfObject(spawner), S::mi_KillCount), 1);
    AI_Obj_ClearDestroyedList();
    EXPECT_FALSE(NamedByAManager());
}

} // namespace
