// The boss fights as whole runs of the world's frames: the boss coming online, the duels of a fight to the
// death hit by hit, and Torveli's tornado arena. Each action the boss plays lasts half a second.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/kit/messages.h"

#include <gtest/gtest.h>

namespace sivrena_scene_test
{
using namespace sivrena_fixture;

constexpr int kActionFrames = 30;

class SivrenaSceneTest : public SivrenaTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&VCR_Manager::kModel);
        extraKeys.push_back(Camera::kObjectKey);
        extraKeys.push_back(VCR_Manager::kObjectKey);
        SivrenaTest::SetUp();
        MapObject(Camera::kObjectKey, Plain());
        rewind = QuietActor(VCR_Manager::kModel);
        MapObject(VCR_Manager::kObjectKey, rewind);
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        SivrenaTest::TearDown();
    }
    // The boss of the kind and fight with its behaviours given by its data, not yet set up.
    OBJ_GameObject* Make(std::int32_t kind, std::int32_t fight = 0)
    {
        boss = Boss(kind, fight);
        me = RefOf(boss);
        b = AI_InstanceOfObject(boss);
        Set(b, S::mfn_Bhv_Idle, AI_ResolveKey(type::Function, S::kIdleKey));
        Set(b, S::mfn_Bhv_Fight, AI_ResolveKey(type::Function, S::kFightKey));
        Set(b, S::mfn_Bhv_Special, AI_ResolveKey(type::Function, S::kSpecialKey));
        Set(b, S::mfn_Bhv_Cinematic, AI_ResolveKey(type::Function, S::kCinematicKey));
        return boss;
    }
    // The boss set up and started as the world starts, then given its allied type and set-up flags as a
    // spawner gives them. Its set-up puts it to sleep until a message comes (a spawner's order in a level):
    // the scene wakes it with one it takes and ignores.
    void Arrive(std::int32_t setupFlags)
    {
        Start(boss);
        Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 1);
        Combat_Manager::fn_Setup_Actor_Flags(manager, me, setupFlags);
        constexpr std::int32_t kIgnoredId = 3;
        AI_Msg_SendId(boss, kIgnoredId, 0);
    }
    // The main actor's hit of the damage, its hurt message queued for the boss.
    void Hit(float damage)
    {
        AI_Message hit{};
        hit.id = 1;
        hit.sender = kMainActor;
        hit.i1 = 1 | (1 << 11);
        hit.f1 = damage;
        AI_Msg_Send(boss, &hit);
    }
    // One frame of the world, then the objects destroyed in it are freed and told of their removal, as the
    // game's frame ends; an action the boss keeps playing ends after its half second.
    void Step()
    {
        Frame();
        AI_Obj_ClearDestroyedList();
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

    OBJ_GameObject* rewind = nullptr;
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
        // Ended for one frame, then played again: an action the boss set in that frame is seen new.
        ++since;
        if (since > kActionFrames)
        {
            since = 0;
            kit.Play({{1, 0}}, 0);
        }
        kit.PlayTrack(kActionFrames, static_cast<float>(since));
        if (since == kActionFrames)
        {
            kit.EndAction();
        }
    }
    std::int32_t playing = -1;
    int since = 0;
};

TEST_F(SivrenaSceneTest, TheBossComesOnlineJoinsTheManagersFacesTheMainActorAndLeavesThemWhenRemoved)
{
    Make(S::kKindSivrena);
    Arrive(0x91);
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

// Scene 2: the main actor hits the boss whenever it stands idle, two seconds apart, and pushes every duel's
// hold its way; each fight's run until the boss is destroyed or the hits are spent.
struct FightRun
{
    std::vector<std::int32_t> healthAfterHit; // once the boss stands idle again, or at the death
    std::vector<std::int32_t> relayed;
    std::vector<std::int32_t> camera;
    int deathFrame = -1;
    int removedFrame = -1;
    bool diedInTheDeadlyDuel = false;
    float rewindHold = 0.0f;
};

class SivrenaDuelScene : public SivrenaSceneTest
{
protected:
    FightRun Fight(std::int32_t fight, int hits)
    {
        FightRun run;
        Make(S::kKindSivrena, fight);
        Arrive(0x91);
        AI_Obj_SetSight(boss, {-1.0f, 0.0f, 0.0f});
        // The main actor lies in front and lets the duel start; it answers no to the boss's other questions.
        MainActorSays(0x2000000 | 16, 0, true);
        int sinceHit = 1000;
        bool pushed = false;
        bool awaiting = false;
        for (int frame = 0; frame < 60 * 40; ++frame)
        {
            Step();
            ++sinceHit;
            if (boss->secondFlags & OBJ_SF_REMOVED)
            {
                run.removedFrame = frame;
                break;
            }
            const std::int32_t action = AI_Act_GetAction(boss);
            if (run.deathFrame < 0 && State() == 1200)
            {
                run.deathFrame = frame;
                run.diedInTheDeadlyDuel = action == 91 && Hp() == 0 && Mode() == S::kModeOffline;
                run.rewindHold = Get(AI_InstanceOfObject(rewind), VCR_Manager::mf_BlockTime);
                run.healthAfterHit.push_back(Hp());
                awaiting = false;
            }
            pushed = action == 90 && (pushed || Push());
            const bool idle = State() == 53 && action == 5;
            if (idle && awaiting)
            {
                run.healthAfterHit.push_back(Hp());
                awaiting = false;
            }
            if (idle && sinceHit >= 120 && static_cast<int>(run.healthAfterHit.size()) < hits)
            {
                Hit(30.0f);
                sinceHit = 0;
                awaiting = true;
            }
        }
        while (AI_Msg_GetCount(relay) > 0)
        {
            run.relayed.insert(run.relayed.begin(), scripts::TakeNewest(relay).i1);
        }
        for (const AI_Message& request : Camera::RequestLog())
        {
            run.camera.push_back(request.id & 0xFFFFF);
        }
        return run;
    }

private:
    // The main actor's struggle as interaction 70 through the combat manager: the boss loses the duel.
    bool Push()
    {
        AI_Message request{};
        request.id = 0x100000 | 1;
        request.sender = kMainActor;
        request.i1 = 70;
        request.f1 = 1.0f;
        AI_Message answer{};
        Combat_Manager::fnm_ActorComm(&answer, me, &request);
        return answer.id == 1;
    }
};

TEST_F(SivrenaDuelScene, SivrenasFirstFightRunsTwoDuelsAndDiesInTheThirdWhileHitsNeverKillHer)
{
    const FightRun run = Fight(0, 8);
    // The first hit on a fresh boss is countered (its counter of hits starts at 0); the second, at 0.7, starts
    // the first duel at no cost; the third takes 30; the fourth, at 0.4, starts the second duel; the fifth
    // takes 30; the sixth, at 0.1, starts the deadly duel.
    EXPECT_EQ(run.healthAfterHit, (std::vector<std::int32_t>{100, 100, 70, 70, 40, 0}));
    EXPECT_TRUE(played[1] == 44 || played[1] == 46 || played[1] == 48) << played[1];
    std::vector<std::int32_t> duels;
    for (const std::int32_t action : played)
    {
        if (action >= 89 && action <= 94)
        {
            duels.push_back(action);
        }
    }
    EXPECT_EQ(duels, (std::vector<std::int32_t>{91, 90, 93, 91, 90, 93, 91})) << "two lost duels, then the deadly one";
    EXPECT_EQ(run.camera, (std::vector<std::int32_t>{62, 63, 61, 62, 63}));
    EXPECT_EQ(run.relayed, (std::vector<std::int32_t>{1001, 1002})) << "each event once";
    EXPECT_TRUE(run.diedInTheDeadlyDuel);
    EXPECT_FLOAT_EQ(run.rewindHold, 4.0f);
    for (std::int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(GetAt(b, S::mai_Duel_Done, i), i < 3 ? 1 : 0) << i;
    }
    EXPECT_FALSE(ListedByTheCombatManager(me));
    EXPECT_FALSE(RegisteredByTheFightManager(me));
    ASSERT_GT(run.removedFrame, 0) << "destroyed";
    EXPECT_NEAR(static_cast<float>(run.removedFrame - run.deathFrame) / 60.0f, 10.6f, 0.05f);
    destroyed = true;
    Steps(30);
}

TEST_F(SivrenaDuelScene, WithFightNumberTwoEveryDuelIsNormalAndGivesTheHealthBack)
{
    const FightRun run = Fight(2, 10);
    EXPECT_EQ(run.deathFrame, -1);
    EXPECT_EQ(run.removedFrame, -1);
    // Counters come between the hits; the health only falls by the hits that neither start a duel nor
    // are countered, and never below 1.
    ASSERT_EQ(run.healthAfterHit.size(), 10u);
    EXPECT_EQ(run.healthAfterHit.back(), 1);
    EXPECT_TRUE(std::is_sorted(run.healthAfterHit.rbegin(), run.healthAfterHit.rend()));
    EXPECT_EQ(std::count(played.begin(), played.end(), 91), 3) << "three duels, each lost by the boss";
    EXPECT_EQ(std::count(played.begin(), played.end(), 93), 3);
    EXPECT_EQ(Mode(), S::kModeOnline);
    EXPECT_TRUE(run.relayed.empty()) << "no scripted event in the third variant";
    for (std::int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(GetAt(b, S::mai_Duel_Done, i), i < 3 ? 1 : 0) << i;
    }
}

// Scene 3: Torveli's second fight raises the tornado arena once a hit takes her under 0.75 with the main
// actor near; the arena spawns one tornado per wave (three), each made from the template, whose removal
// tells the boss through the combat manager, and falls once no wave and no tornado is left.
class SivrenaArenaScene : public SivrenaSceneTest
{
protected:
    void SetUp() override
    {
        SivrenaSceneTest::SetUp();
        Make(S::kKindTorveli);
        Set(b, S::mi_Tornado_Allowed, 1);
        Set(b, S::mf_Tornado_Period, 1.0f);
        arena = QuietActor(kArenaModel);
        Set(b, S::mo_Arena, RefOf(arena));
        // The template's instance goes with each copy (an AI part), its tracks stopped; a copy lives until
        // the test destroys it.
        OBJ_GameObject* templ = Actor(scripts::Enemies_Projectile::kModel, false, OBJ_ID_AI);
        for (AI_Track& track : AI_InstanceOfObject(templ)->tracks)
        {
            track = {};
        }
        Set(AI_InstanceOfObject(templ), scripts::Enemies_Projectile::mf_Life, 1000.0f);
        Set(b, S::mo_Tornado_Template, RefOf(templ));
        head = QuietActor(kHeadModel);
        Set(b, S::mo_Head, RefOf(head));
        held = QuietActor(scripts::Weapon::kModel);
        Set(b, S::mo_Held, RefOf(held));
        AI_Obj_SetSight(boss, {-1.0f, 0.0f, 0.0f});
        Arrive(0x8091);
        MainActorSays(0x2000000 | 16, 0, true);
    }
    // Hits of 90 (of 300) while the boss stands idle, until the arena is up.
    bool RaiseArena()
    {
        int sinceHit = 1000;
        return StepsUntil(60 * 10,
                          [&]
                          {
                              if (++sinceHit > 120 && State() == 53 && AI_Act_GetAction(boss) == 5 &&
                                  Get(b, S::mf_HP_Ratio) >= 0.75f)
                              {
                                  Hit(90.0f);
                                  sinceHit = 0;
                              }
                              return AI_Act_GetAction(boss) == 120;
                          });
    }
    std::vector<std::int32_t> ArenaMessages()
    {
        std::vector<std::int32_t> ids;
        while (AI_Msg_GetCount(arena) > 0)
        {
            ids.insert(ids.begin(), scripts::TakeNewest(arena).id);
        }
        return ids;
    }
    // The boss forgets the object as the combat manager tells it when the object leaves, and it goes.
    void Remove(OBJ_GameObject* object)
    {
        Combat_Manager::fn_Reference_RemoveFromActor(manager, me, RefOf(object));
        AI_Obj_Destroy(object);
        AI_Obj_ClearDestroyedList();
    }
    std::int32_t Tornadoes() const { return Get(b, S::mi_Tornado_Count); }

    OBJ_GameObject* arena = nullptr;
    OBJ_GameObject* head = nullptr;
    OBJ_GameObject* held = nullptr;
};

TEST_F(SivrenaArenaScene, TheArenaRisesSpawnsATornadoAWaveAndFallsWhenTheTornadoesAreGone)
{
    ASSERT_TRUE(RaiseArena()) << "state " << State();
    EXPECT_EQ(State(), 351);
    EXPECT_EQ(Get(b, S::mi_Arena_Up), 1);
    const MATH_Vector centre = PositionOf(RefOf(arena));
    const MATH_Vector at = Get(b, S::mv_Nav_Position);
    EXPECT_NEAR(centre.x, at.x, 1e-4f) << "placed at the boss";
    EXPECT_NEAR(centre.y, at.y, 1e-4f);
    EXPECT_EQ(ArenaMessages(), std::vector<std::int32_t>{110});

    // Each tornado rises 5 to 10 units from the arena (then it moves as the projectiles do).
    std::vector<OBJ_GameObject*> tornadoes;
    ASSERT_TRUE(StepsUntil(60 * 6,
                           [&]
                           {
                               if (Tornadoes() > static_cast<std::int32_t>(tornadoes.size()))
                               {
                                   tornadoes.push_back(ObjectOf(GetAt(b, S::mao_Tornado, Tornadoes() - 1)));
                                   const MATH_Vector t = PositionOf(RefOf(tornadoes.back()));
                                   const float d = std::hypot(t.x - centre.x, t.y - centre.y);
                                   EXPECT_TRUE(d >= 5.0f - 1e-3f && d <= 10.0f + 1e-3f) << d;
                               }
                               return Get(b, S::mi_Arena_Waves) == 0 && AI_Act_GetAction(boss) == 119;
                           }));
    ASSERT_EQ(Tornadoes(), 3) << "one a wave";
    ASSERT_EQ(tornadoes.size(), 3u);
    Steps(60);
    EXPECT_EQ(AI_Act_GetAction(boss), 119) << "the arena waits for its tornadoes";
    for (std::int32_t left = 2; left >= 0; --left)
    {
        AI_Obj_Destroy(tornadoes[static_cast<std::size_t>(left)]);
        AI_Obj_ClearDestroyedList();
        EXPECT_EQ(Tornadoes(), left) << "its removal reached the boss";
    }
    ASSERT_TRUE(StepsUntil(60 * 3, [&] { return AI_Act_GetAction(boss) == 121; }));
    EXPECT_EQ(Get(b, S::mi_Arena_Up), 0);
    EXPECT_EQ(ArenaMessages(), std::vector<std::int32_t>{111});
    EXPECT_TRUE(StepsUntil(60 * 2, [&] { return State() == 53 && AI_Act_GetAction(boss) == 5; })) << "idle again";
}

TEST_F(SivrenaArenaScene, TheHeldWeaponTheHeadAndTheArenaRemovedMidFightLeaveTheFramesClean)
{
    ASSERT_TRUE(RaiseArena());
    Steps(30);
    Remove(held);
    Remove(head);
    Remove(arena);
    EXPECT_EQ(Get(b, S::mo_Held), kNoObject);
    EXPECT_EQ(Get(b, S::mo_Head), kNoObject);
    EXPECT_EQ(Get(b, S::mo_Arena), kNoObject);
    ASSERT_TRUE(StepsUntil(60 * 6, [&] { return Tornadoes() == 3; })) << "the waves go on without the arena";
    for (std::int32_t i = 2; i >= 0; --i)
    {
        AI_Obj_Destroy(ObjectOf(GetAt(b, S::mao_Tornado, i)));
        AI_Obj_ClearDestroyedList();
    }
    EXPECT_TRUE(StepsUntil(60 * 3, [&] { return State() == 53; })) << "the arena falls and the boss goes idle";
    Steps(60);
}

} // namespace sivrena_scene_test
