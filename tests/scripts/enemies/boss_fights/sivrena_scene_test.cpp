// The boss fights as whole runs of the world's frames: the boss coming online, the duels of a fight to the
// death hit by hit, and Torveli's tornado arena. Each action the boss plays lasts half a second.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"

#include <gtest/gtest.h>

using namespace sivrena_fixture;

namespace
{

constexpr int kActionFrames = 30;

class SivrenaSceneTest : public SivrenaTest
{
protected:
    // The boss of the kind with its behaviours given by its data, set up and started as the world starts,
    // then given its allied type and set-up flags as a spawner gives them. Its set-up puts it to sleep until
    // a message comes (a spawner's order in a level): the scene wakes it with one it takes and ignores.
    OBJ_GameObject* Arrive(std::int32_t kind, std::int32_t setupFlags)
    {
        boss = Boss(kind);
        me = RefOf(boss);
        b = AI_InstanceOfObject(boss);
        Set(b, S::mfn_Bhv_Idle, AI_ResolveKey(type::Function, S::kIdleKey));
        Set(b, S::mfn_Bhv_Fight, AI_ResolveKey(type::Function, S::kFightKey));
        Set(b, S::mfn_Bhv_Special, AI_ResolveKey(type::Function, S::kSpecialKey));
        Set(b, S::mfn_Bhv_Cinematic, AI_ResolveKey(type::Function, S::kCinematicKey));
        Start(boss);
        Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 1);
        Combat_Manager::fn_Setup_Actor_Flags(manager, me, setupFlags);
        constexpr std::int32_t kIgnoredId = 3;
        AI_Msg_SendId(boss, kIgnoredId, 0);
        return boss;
    }
    // One frame of the world; an action the boss keeps playing ends after its half second.
    void Step()
    {
        Frame();
        if (!(boss->secondFlags & OBJ_SF_REMOVED) && !destroyed)
        {
            Follow();
        }
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Step();
        }
    }
    // Frames until the condition holds, at most the count; whether it held.
    template <class Condition> bool StepsUntil(int count, Condition condition)
    {
        for (int i = 0; i < count && !condition(); ++i)
        {
            Step();
        }
        return condition();
    }
    // The first parameter the fight manager keeps for the boss (-1 when it does not list it).
    std::int32_t FightParamA() const
    {
        const auto actors = scripts::ArrayOf<ObjRef>(Enemies_FightManager::kVars, "mao_Actors");
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int64_t i = 0; i < actors.count; ++i)
        {
            if (GetAt(fight, actors, i) == me)
            {
                return GetAt(fight, Enemies_FightManager::mai_ActorAttackId, i);
            }
        }
        return -1;
    }
    std::int32_t Mode() const { return Get(b, S::mi_Mode); }
    std::int32_t State() const { return Get(b, S::mi_State); }
    std::int32_t Hp() const { return Get(b, S::mi_HP); }

    OBJ_GameObject* boss = nullptr;
    ObjRef me = kNoObject;
    AI_Instance* b = nullptr;
    bool destroyed = false;
    // Every action the boss started, in order.
    std::vector<std::int32_t> played;

private:
    void Follow()
    {
        const std::int32_t now = AI_Act_GetAction(boss);
        TestActionKit& kit = *kits.at(boss);
        if (now != playing)
        {
            playing = now;
            since = 0;
            played.push_back(now);
            kit.Play({{1, 0}}, 0);
            kit.PlayTrack(kActionFrames, 0.0f);
            return;
        }
        ++since;
        kit.PlayTrack(kActionFrames, static_cast<float>(std::min(since, kActionFrames)));
        if (since >= kActionFrames)
        {
            kit.EndAction();
        }
    }
    std::int32_t playing = -1;
    int since = 0;
};

TEST_F(SivrenaSceneTest, TheBossComesOnlineJoinsTheManagersFacesTheMainActorAndLeavesThemWhenRemoved)
{
    Arrive(S::kKindSivrena, 0x91);
    Step();
    EXPECT_EQ(Mode(), S::kModeOnline) << "from the first behaviour frame";
    for (int i = 0; i < 60; ++i)
    {
        Step();
        EXPECT_EQ(Mode(), S::kModeOnline);
        EXPECT_EQ(FightParamA(), State()) << "the fight manager hears the state every frame";
    }
    EXPECT_EQ(ObjectOf(kSecondSlot), boss) << "reference 2 names the boss";
    EXPECT_TRUE(ListedByTheCombatManager(me));
    EXPECT_TRUE(RegisteredByTheFightManager(me));
    const MATH_Vector at = Get(b, S::mv_Grid_HeldCell);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&at), S::kCellHeld);
    EXPECT_EQ(Hp(), 100);
    EXPECT_FLOAT_EQ(Get(b, S::mf_HP_Ratio), 1.0f);
    EXPECT_EQ(ObjectOf(Get(b, S::mo_Target)), Puppet());
    EXPECT_EQ(GetAt(b, S::mai_Attack_Action, 0), 62);
    EXPECT_EQ(GetAt(b, S::mai_Attack_Action, 1), 63);
    EXPECT_EQ(GetAt(b, S::mai_Attack_Action, 2), 56);
    EXPECT_FLOAT_EQ(GetAt(b, S::maf_Relay_HP, 0), 0.75f);
    EXPECT_EQ(GetAt(b, S::mai_Relay_Value, 0), 1001);
    EXPECT_FLOAT_EQ(GetAt(b, S::maf_Relay_HP, 1), 0.25f);
    EXPECT_EQ(GetAt(b, S::mai_Relay_Value, 1), 1002);
    EXPECT_TRUE(Runs(boss, 0, S::bhv_Update));
    EXPECT_TRUE(Runs(boss, 4, S::bhv_Monitor));
    EXPECT_TRUE(Runs(boss, 2, S::bhv_Fight));

    AI_RaiseEvent(boss, kEventRemoval);
    EXPECT_EQ(Mode(), S::kModeRemoved);
    EXPECT_EQ(ObjectOf(kSecondSlot), nullptr);
    EXPECT_FALSE(ListedByTheCombatManager(me));
    EXPECT_FALSE(RegisteredByTheFightManager(me));
    Steps(10);
}

} // namespace
