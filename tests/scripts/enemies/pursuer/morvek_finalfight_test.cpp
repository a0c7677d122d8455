// The final fight of a final-boss Morvek online on a free floor grid, its target a fighter whose answers
// the test sets: the decisions of phase 0 by distance and side, the kill of a target that stays down, the
// blows, the spikes, the leaps and where they go, the down phase and the hunt; the walk before the fight.
#include "tests/scripts/enemies/pursuer/morvek_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/base/engclock.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/kit/registration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace morvek_finalfight_test
{
using namespace morvek_fixture;
namespace T = scripts::Morvek_Tentacule;

// Question ids that form the first half of a g_answers key. Answers replies yes as soon as the key
// is present, so an entry whose value is 0 still means yes, and a no takes erasing the entry.
constexpr std::int32_t kDown = 0x10000001;
constexpr std::int32_t kGrabbable = 0x10000004;
constexpr MATH_Vector kAlong{1.0f, 0.0f, 0.0f};
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};
// SetUp defines these in the kit before a test runs. All four of 93 to 96 are needed because the
// blow test accepts whichever of them the behaviour picks.
constexpr std::uint16_t kActions[] = {81,  82,  83,  87,  93,  94,  95,  96,  100, 104, 105,
                                      108, 109, 120, 121, 125, 126, 127, 143, 145, 149, 150};

// The tests write phase and state straight into the Morvek's variables, place the two fighters,
// run Turn and read the variables and the action back. A case therefore starts in the middle of
// the fight without playing what leads up to it.
class MorvekFightTest : public MorvekTest
{
protected:
    void SetUp() override
    {
        MorvekTest::SetUp();
        // Replaces the pursuit mode that the base SetUp wrote. It has to come before Online, which
        // raises the init and start events, so that both already see the final-boss mode.
        Set(Block(), M::mi_Info_ActorMode, M::kFinalBossMode);
        Online();
        FloorGrid();
        target = Actor(fighter_models::kTestFighter, false);
        // The map is a namespace-level variable that outlives the fixture object, so answers set
        // by one test would otherwise still be given in the next.
        g_answers.clear();
        for (std::uint16_t action : kActions)
        {
            kit->Define(action);
        }
        Behaviour(M::kFinalFightKey);
        // Written after the behaviour switch, so these values stand whatever the switch itself
        // puts into the phase and state.
        Fight(0, 51);
        Place({0.0f, 0.0f, 0.0f}, kAlong, {12.0f, 0.0f, 0.0f});
    }
    // Switches the Morvek's behaviour by function key. Turn calls a C++ function directly and does
    // not look at this choice, so a test that switches to another behaviour must also pass the
    // matching function to Turn, as the approach test does.
    void Behaviour(std::uint32_t key)
    {
        M::fn_Behaviour_Switch(morvek, scripts::ResolveChecked({scripts::type::Function, key}));
    }
    // Forces phase and state only. Cooldowns, timers, the life tier and the playing action keep
    // what the previous case left, so a case that depends on them sets them itself.
    void Fight(std::int32_t phase, std::int32_t state)
    {
        Set(Block(), M::mi_FinalFight_Phase, phase);
        Set(Block(), M::mi_State, state);
    }
    // The Morvek at the point looking along the sight, its target at the other point.
    void Place(const MATH_Vector& at, const MATH_Vector& sight, const MATH_Vector& targetAt)
    {
        AI_Obj_SetPosition(morvekObject, at);
        AI_Obj_SetSightAndUp(morvekObject, sight, kUp);
        AI_Obj_SetPosition(target, targetAt);
        // Comes after the three moves, so that the navigation state and the target are taken from
        // the new positions and not from those of the previous case.
        M::fn_Navigation_UpdateState(morvek);
        M::fn_SetTarget(morvek, RefOf(target));
    }
    // One frame of the upkeep and of the behaviour on track 2.
    void Turn(float dt = 0.05f, int (*behaviour)() = M::bhv_FinalFight)
    {
        TIM_Clock.frameTime = dt;
        AI_CurObject = morvekObject;
        AI_CurInstance = Block();
        M::bhv_Upkeep();
        // The current object and instance are globals, set again here so that the behaviour starts
        // on the Morvek whatever the upkeep left in them. As the behaviour runs last, a value it
        // writes can be read after Turn exactly as written.
        AI_CurObject = morvekObject;
        AI_CurInstance = Block();
        behaviour();
    }
    // The test's actions have no frames: a new action plays until the test ends it.
    void Play(std::int32_t action)
    {
        AI_Act_SetAction(morvekObject, action);
        // The finished flag has to be cleared after the action is set, or the behaviour could take
        // the new action for one that has already ended.
        Playing();
    }
    // Clears the finished flag of player 0 and does nothing without an animation or a player.
    // Tests call it directly when the behaviour, not Play, has started the action and the next
    // turn must find it still running.
    void Playing()
    {
        if (ANI_AnimData* animation = ANI_Get(morvekObject); animation && ANI_HasPlayer(animation->players[0]))
        {
            animation->players[0]->flags &= ~ANI_PF_FINISHED;
        }
    }
    std::int32_t Action() { return AI_Act_GetAction(morvekObject); }
    std::int32_t State() { return Get(Block(), M::mi_State); }
    std::int32_t Phase() { return Get(Block(), M::mi_FinalFight_Phase); }
    // Inside these two templates T is the type parameter and hides the namespace alias T for the
    // tentacle.
    template <class T> T Var(const char* name) { return var<T>(morvekObject, name); }
    template <class T> void SetVar(const char* name, const T& value) { setVar(morvekObject, name, value); }
    // Takes k from 1 to 4, the same counting as mi_Spike_Next, so the spike test can pass that
    // variable's value straight in.
    AI_Instance* GroundTentacle(int k)
    {
        const scripts::Var<scripts::ObjRef> ground[] = {M::mo_Tentacule_Ref_01, M::mo_Tentacule_Ref_02,
                                                        M::mo_Tentacule_Ref_03, M::mo_Tentacule_Ref_04};
        return scripts::InstanceOf(Get(Block(), ground[k - 1]));
    }
    // Marks the cell under the point in the shared grid. The mark stays for later cases, which is
    // why the tests that use it lay FloorGrid anew at the top of their loops.
    static void Occupy(const MATH_Vector& at) { AI_Grid_SetCellAtPoint(&at, 32); }

    OBJ_GameObject* target = nullptr;
    // Holds the reply rows in the communication table for the life of the fixture object, which is
    // one test.
    TargetAnswers answers;
};

void ExpectNear(const MATH_Vector& got, const MATH_Vector& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(MorvekFightTest, ATargetDownForMoreThanTwoSecondsIsKilledCloseUnderFiveAndFarBeyond)
{
    struct Case
    {
        float distance;
        std::int32_t state;
    };
    // The root of 20 is about 4.47 and gives the close kill, while exactly 5 already gives the far
    // one: the limit of 5 belongs to the far side.
    const Case cases[] = {{std::sqrt(20.0f), 92}, {5.0f, 95}, {8.0f, 95}};
    g_answers[{kDown, 0}] = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Fight(0, 51);
        // The previous case left the count above 2 s, which would end this case on its first turn.
        SetVar("mf_TargetDown_Time", 0.0f);
        Place({0.0f, 0.0f, 0.0f}, kAlong, {c.distance, 0.0f, 0.0f});
        float time = 0.0f;
        // The loop stops when the behaviour leaves phase 0. The 3 s cap turns a kill that does not
        // come into a failed check instead of an endless loop.
        while (Phase() == 0 && time < 3.0f)
        {
            // Steps of 0.125 add up without rounding, so the time can be compared exactly: after
            // 16 turns it is 2.0, which is not yet past the limit, and the 17th makes 2.125.
            Turn(0.125f);
            time += 0.125f;
            // Reads 4 after each turn although time passes, so the cooldown is held up while the
            // target lies there and no ordinary attack gets in before the kill.
            EXPECT_EQ(Var<float>("mf_Attack_Cooldown"), 4.0f);
        }
        EXPECT_EQ(Phase(), 3);
        EXPECT_EQ(time, 2.125f) << "past 2 s";
        EXPECT_EQ(State(), c.state);
    }
    Turn();
    EXPECT_EQ(Action(), 109) << "the far kill's action in the next frame";
    EXPECT_EQ(State(), 99);

    Fight(0, 51);
    // One turn of 0.05 would bring this to 1.95, still short of the kill, so a result of 0 can
    // only come from the count being reset.
    SetVar("mf_TargetDown_Time", 1.9f);
    g_answers.erase({kDown, 0});
    Turn();
    EXPECT_EQ(Var<float>("mf_TargetDown_Time"), 0.0f) << "a target up again starts the count again";
}

TEST_F(MorvekFightTest, TheDecisionTakesTheBlowTheSweepOrTheSpikesByDistanceAndTurnsTowardsATargetAside)
{
    struct Case
    {
        const char* what;
        MATH_Vector targetAt;
        float cooldown;
        std::int32_t state;
        std::int32_t action; // 0: the action stays 81
    };
    const Case cases[] = {
        {"1.5 ahead: a blow", {1.5f, 0.0f, 0.0f}, 0.0f, 56, 0},
        {"6 ahead: a sweep", {6.0f, 0.0f, 0.0f}, 0.0f, 61, 0},
        {"10 ahead: spikes", {10.0f, 0.0f, 0.0f}, 0.0f, 66, 0},
        {"cooling down: idle", {1.5f, 0.0f, 0.0f}, 1.0f, 51, 0},
        {"on the left: the front turn", {0.0f, 6.0f, 0.0f}, 0.0f, 51, 120},
        {"on the right: the back turn", {0.0f, -6.0f, 0.0f}, 0.0f, 51, 121},
        {"behind", {-6.0f, 0.0f, 0.0f}, 0.0f, 51, 121},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fight(0, 51);
        // A case with action 0 expects 81 to be still playing, and an earlier case may have left a
        // turn such as 120 or 121 behind.
        Play(81);
        Place({0.0f, 0.0f, 0.0f}, kAlong, c.targetAt);
        SetVar("mf_Attack_Cooldown", c.cooldown);
        Turn();
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Action(), c.action == 0 ? 81 : c.action);
    }
    Fight(0, 51);
    // A target on this side calls for 121, as in the table above. With 120 already playing, an
    // unchanged action shows that a turn under way is left to finish.
    Place({0.0f, 0.0f, 0.0f}, kAlong, {0.0f, -6.0f, 0.0f});
    Play(120);
    Turn();
    EXPECT_EQ(Action(), 120) << "a turn that plays is not changed";
}

TEST_F(MorvekFightTest, ATargetThatCanBeGrabbedFromTheGroundMeetsTheFirstGroundTentacleAfterTwoSeconds)
{
    g_answers[{kGrabbable, 3}] = 0;
    Place({0.0f, 0.0f, 0.0f}, kAlong, {1.5f, 0.0f, 0.0f});
    AI_Instance* tentacle = GroundTentacle(1);
    // 19 turns of 0.1 make 1.9 s and the turn of 0.2 after them makes 2.1 s. Both stay clear of
    // the 2 s limit, so rounding in the sum cannot decide the result.
    for (int frame = 0; frame < 19; ++frame)
    {
        Turn(0.1f);
    }
    EXPECT_EQ(Get(tentacle, T::mi_AttackType), 0) << "not before 2 s";
    Turn(0.2f);
    EXPECT_EQ(Get(tentacle, T::mi_AttackType), 5);
    // Read after the last turn, so that the expected place uses the target sight the Morvek holds
    // now.
    const MATH_Vector sight = Get(Block(), M::V<MATH_Vector>("mv_Target_Sight"));
    // The tentacle stands at the target, moved 0.4 along the target's sight and raised by 0.6.
    // With a sight of (1, 0, 0) and the target at (1.5, 0, 0) that is (1.9, 0, 0.6).
    ExpectNear(PositionOf(Get(Block(), M::mo_Tentacule_Ref_01)),
               {1.5f + 0.4f * sight.x, 0.4f * sight.y, 0.6f + 0.4f * sight.z});
    // The grab is the tentacle's own attack: the Morvek stays in its decision state.
    EXPECT_EQ(State(), 51);
}

TEST_F(MorvekFightTest, TwoBlowsInARowAreNeverTheSameAndABlowThatHitEndsInATauntOrACooldown)
{
    Place({0.0f, 0.0f, 0.0f}, kAlong, {1.5f, 0.0f, 0.0f});
    // Matches no action, so the first round has nothing to differ from.
    std::int32_t last = -1;
    // The blow may differ from run to run, so forty rounds give a repeat many chances to show.
    // Fight puts the state back to 56 in each round because the turn moves it to 57.
    for (int i = 0; i < 40; ++i)
    {
        Fight(0, 56);
        Turn();
        const std::int32_t action = Action();
        EXPECT_GE(action, 93);
        EXPECT_LE(action, 96);
        EXPECT_NE(action, last);
        // Stores the blow as an index from 0 to 3: action 95 is kept as 2.
        EXPECT_EQ(Var<std::int32_t>("mi_LastMeleeAttack"), action - 93);
        EXPECT_EQ(State(), 57);
        last = action;
    }
    struct Case
    {
        const char* what;
        float distance;
        std::int32_t hit;
    };
    // The first case has a hit as well, which shows that distance is judged before the hit: at 3.0
    // the flag no longer matters and the short cooldown follows.
    const Case cases[] = {{"the target stepped away", 3.0f, 1}, {"a miss", 1.5f, 0}, {"a hit", 1.5f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Place({0.0f, 0.0f, 0.0f}, kAlong, {c.distance, 0.0f, 0.0f});
        Fight(0, 57);
        Play(93);
        SetVar("mb_Melee_Hit", c.hit);
        SetVar("mf_Attack_Cooldown", 0.0f);
        Turn();
        EXPECT_EQ(State(), 57) << "waits for the blow's end";
        kit->EndAction();
        Turn();
        if (c.distance > 2.0f)
        {
            EXPECT_EQ(State(), 51);
            EXPECT_EQ(Var<float>("mf_Attack_Cooldown"), 0.5f);
        }
        else if (c.hit == 0)
        {
            EXPECT_EQ(State(), 51);
            EXPECT_EQ(Var<float>("mf_Attack_Cooldown"), 0.0f);
        }
        else
        {
            // Both outcomes of a hit are accepted because the test does not control which one is
            // drawn. The taunt is then checked by itself below, starting from state 115.
            EXPECT_TRUE(State() == 115 || (State() == 51 && Var<float>("mf_Attack_Cooldown") == 2.0f));
        }
    }
    Fight(0, 115);
    Play(95);
    Turn();
    EXPECT_EQ(Action(), 87) << "the taunt";
    kit->EndAction();
    Turn();
    EXPECT_EQ(State(), 51);
}

TEST_F(MorvekFightTest, SpikesFollowEachOtherByTheLifeTierUntilOneHitsOrTheirThreeSecondsAreOver)
{
    // Runs one volley from state 66 until the behaviour leaves 67. It returns the time of each
    // spike, counted from the end of the opening action, and the time of the whole volley. Without
    // hitAfter no spike is marked as a hit.
    const auto spikeRun = [&](std::int32_t tier, std::optional<int> hitAfter)
    {
        Fight(0, 66);
        SetVar("mi_LifeTier", tier);
        SetVar("mi_Spike_Next", 1);
        // Clears the wait left by the previous run, which would delay this run's first spike.
        SetVar("mf_Spike_Interval", 0.0f);
        Turn();
        EXPECT_EQ(Action(), 149);
        EXPECT_EQ(State(), 67);
        // State 67 still has its opening action playing, and the measured time starts from the end
        // of it.
        kit->EndAction();
        std::vector<float> times;
        float time = 0.0f;
        std::int32_t next = 1;
        while (State() == 67 && time < 4.0f)
        {
            Turn(0.05f);
            time += 0.05f;
            // A spike is noticed by the counter moving on. The value before the change is the pair
            // that has just spiked, and after 4 the counter returns to 1.
            if (Var<std::int32_t>("mi_Spike_Next") != next)
            {
                const std::int32_t pair = next;
                next = Var<std::int32_t>("mi_Spike_Next");
                EXPECT_EQ(next, pair == 4 ? 1 : pair + 1);
                EXPECT_EQ(Get(GroundTentacle(pair), T::mi_AttackType), 4) << "pair " << pair << " spiked";
                times.push_back(time);
                if (hitAfter && static_cast<int>(times.size()) == *hitAfter)
                {
                    // The hit is set from outside once the wanted number of spikes is out, so the
                    // behaviour can see it from the next turn on.
                    Set(GroundTentacle(pair), T::mb_Hit, 1);
                }
            }
        }
        EXPECT_EQ(State(), 68);
        EXPECT_EQ(Action(), 150);
        return std::make_pair(times, time);
    };
    const auto [every, over] = spikeRun(3, std::nullopt);
    // With gaps of at most 0.35 s, three seconds hold at least eight gaps, hence nine spikes.
    // ASSERT ends the test here if the list is too short.
    ASSERT_GE(every.size(), 9u);
    for (std::size_t i = 1; i < every.size(); ++i)
    {
        // The interval at tier 3 is 0.3 s but spikes fall on 0.05 s turns. Rounding can push one
        // to the next turn, giving 0.35, and the 0.001 covers the error in the summed times.
        EXPECT_GE(every[i] - every[i - 1], 0.3f - 1e-3f);
        EXPECT_LE(every[i] - every[i - 1], 0.35f + 1e-3f);
    }
    EXPECT_NEAR(over, 3.0f, 0.11f) << "the spikes' time";

    const auto [slower, slowOver] = spikeRun(1, std::nullopt);
    EXPECT_GE(slower[1] - slower[0], 0.5f - 1e-3f) << "0.5 s at tier 1";
    static_cast<void>(slowOver);

    const auto [hit, hitOver] = spikeRun(3, 2);
    // The count proves that no third spike follows the hit, and the bound on the time below that
    // the volley ends early instead of running its three seconds.
    EXPECT_EQ(hit.size(), 2u) << "the second spike hit";
    EXPECT_LT(hitOver, 1.0f);

    Fight(0, 67);
    Play(100);
    // The runs above keep the target at the distance of 12 from SetUp. At 6, the distance at which
    // the decision also sweeps, the volley is dropped at once.
    Place({0.0f, 0.0f, 0.0f}, kAlong, {6.0f, 0.0f, 0.0f});
    Turn();
    EXPECT_EQ(State(), 61) << "a target come near is swept";
}

TEST_F(MorvekFightTest, ALeapToATeleportPointFliesItsCurveAndLandsBackInTheDecision)
{
    OBJ_GameObject* point = Plain();
    AI_Obj_SetPosition(point, {8.0f, 0.0f, 0.0f});
    SetAt(Block(), M::mao_Teleport_Level2, 0, RefOf(point));
    Fight(0, 80);
    Turn();
    EXPECT_EQ(Action(), 143);
    EXPECT_EQ(State(), 81);
    EXPECT_EQ(Var<scripts::ObjRef>("mo_Teleport_Target"), RefOf(point));
    ExpectNear(Var<MATH_Vector>("mv_Jump_Target"), {8.0f, 0.0f, 0.0f});
    // The control point lies halfway along the leap and as high as the leap is long: for 8 units
    // that is x 4 and z 8.
    ExpectNear(Var<MATH_Vector>("mv_Jump_Control"), {4.0f, 0.0f, 8.0f});
    // The flight time is the distance at 18 units a second, here 8 / 18 or about 0.44 s, well
    // within the 2 s cap of the loop below.
    EXPECT_NEAR(Var<float>("mf_Jump_TotalTime"), 8.0f / 18.0f, 1e-6f);
    kit->EndAction();
    Turn();
    EXPECT_EQ(Action(), 125) << "the flight";
    float time = 0.0f;
    bool lit = false;
    while (State() == 81 && time < 2.0f)
    {
        Turn(0.02f);
        time += 0.02f;
        // Remembers the light once seen, since it may be off again by the time the loop ends. The
        // check after the landing wants it off.
        lit = lit || Var<std::int32_t>("mb_Jump_LightOn") != 0;
    }
    EXPECT_EQ(State(), 82);
    EXPECT_EQ(Action(), 126);
    EXPECT_TRUE(lit) << "the body lights on the way down";
    EXPECT_NEAR(PositionOf(morvek).x, 8.0f, 0.3f);
    kit->EndAction();
    Turn();
    EXPECT_EQ(Action(), 145);
    kit->EndAction();
    Turn();
    EXPECT_EQ(Action(), 81);
    EXPECT_EQ(State(), 51);
    EXPECT_EQ(Var<std::int32_t>("mb_Jump_LightOn"), 0);

    // Drops earlier messages so that the one looked for below must come from the leap without a
    // point.
    m_diagnostics.clear();
    SetAt(Block(), M::mao_Teleport_Level2, 0, kNoObject);
    Fight(0, 80);
    Turn();
    EXPECT_TRUE(Reported("Morvek::bhv_FinalFight: no teleport point for the leap"));
    EXPECT_EQ(State(), 51) << "no point: no leap";
    EXPECT_EQ(Action(), 81);
}

TEST_F(MorvekFightTest, TheTeleportPointIsOneAwayFromBothAndNotTheLastOne)
{
    struct Case
    {
        const char* what;
        std::int32_t level;
        bool withPoints;
        std::int32_t expected; // index of the answer among the points, -1 for none
    };
    // The Morvek at the origin, the target at (20, 0, 0); the points: near the Morvek, near the target,
    // the last one chosen, and the one free.
    const MATH_Vector at[] = {{1.0f, 0.0f, 0.0f}, {19.0f, 0.5f, 0.0f}, {5.0f, 5.0f, 0.0f}, {10.0f, 3.0f, 0.0f}};
    // Point 3 is about 10.4 from both fighters. Point 2 is about 7.1 from the Morvek and farther
    // from the target, so only its being the last one chosen keeps it out.
    std::vector<OBJ_GameObject*> points;
    for (const MATH_Vector& p : at)
    {
        points.push_back(Plain());
        AI_Obj_SetPosition(points.back(), p);
    }
    Place({0.0f, 0.0f, 0.0f}, kAlong, {20.0f, 0.0f, 0.0f});
    SetVar("mo_Teleport_Target", RefOf(points[2]));
    const Case cases[] = {
        {"level 1", 1, true, 3},
        {"level 2", 2, true, 3},
        {"level 3", 3, true, -1},
        {"no points", 1, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Levels 1 and 2 draw from the same filled array. Level 3 gives no point although the
        // array is full.
        SetVar("mi_HP_Level", c.level);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            SetAt(Block(), M::mao_Teleport_Level2, static_cast<std::int64_t>(i),
                  c.withPoints ? RefOf(points[i]) : kNoObject);
        }
        // Repeated because the choice is random: a point wrongly let in would be likely to turn up
        // in one of the draws.
        for (int draw = 0; draw < 8; ++draw)
        {
            scripts::ObjRef chosen = 1;
            // Eight draws in a row expect the same point, which holds only while this call leaves
            // mo_Teleport_Target alone. If it stored point 3 there, that point would be barred
            // from the next draw.
            M::fno_GetRandomTeleportPoint(morvek, &chosen);
            EXPECT_EQ(chosen, c.expected < 0 ? kNoObject : RefOf(points[static_cast<std::size_t>(c.expected)]));
        }
    }
    EXPECT_TRUE(Reported("Morvek::fno_GetRandomTeleportPoint HP level is supposed to be = 1 or 2"));
}

// The candidates lie 8 from the Morvek: straight away from the target, then to the right and left
// of that line, and last a point beyond the target. With the target at x -4 these are (8, 0), (0,
// -8), (0, 8) and (-13, 0). From x 10 the first would be x 18, off the grid, so the right one is
// taken.
TEST_F(MorvekFightTest, TheFlankPointIsTheFirstFreeReachablePointRoundTheMorvek)
{
    struct Case
    {
        const char* what;
        MATH_Vector me;
        MATH_Vector targetAt;
        std::vector<MATH_Vector> held;
        MATH_Vector expected;
    };
    // Held cells beside a candidate keep it reachable but taken.
    const Case cases[] = {
        {"away from the target", {0, 0, 0}, {-4, 0, 0}, {}, {8, 0, 0}},
        {"then to the right", {0, 0, 0}, {-4, 0, 0}, {{9, 0, 0}}, {0, -8, 0}},
        {"then to the left", {0, 0, 0}, {-4, 0, 0}, {{9, 0, 0}, {0, -9, 0}}, {0, 8, 0}},
        {"then past the target", {0, 0, 0}, {-4, 0, 0}, {{9, 0, 0}, {0, -9, 0}, {0, 9, 0}}, {-13, 0, 0}},
        {"none", {0, 0, 0}, {-4, 0, 0}, {{9, 0, 0}, {0, -9, 0}, {0, 9, 0}, {-14, 0, 0}}, {0, 0, 0}},
        {"off the grid", {10, 0, 0}, {6, 0, 0}, {}, {10, -8, 0}},
        {"the target on the Morvek", {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FloorGrid();
        for (const MATH_Vector& cell : c.held)
        {
            Occupy(cell);
        }
        Place(c.me, kAlong, c.targetAt);
        // Starts at a value no case expects, so the zero vector of the cases without a point has
        // to be written by the call.
        MATH_Vector out{1.0f, 1.0f, 1.0f};
        M::fnv_GetJumpTarget_Flank(morvek, &out);
        ExpectNear(out, c.expected);
        EXPECT_EQ(Var<std::int32_t>("mi_Nav_PathIndex"), -1) << "the tests leave no path";
    }
}

// The second choice lies 3 times k from the target towards the Morvek. At speed 3, k is 0.4 and
// the step 1.2, so a target at x -10 gives -8.8. A still target has k 1 and the step 3, so x -14
// gives -11.
TEST_F(MorvekFightTest, TheLeadPointIsWhereTheMovingTargetGoesElseNearItOnTheMorveksSideElseTheFlank)
{
    struct Case
    {
        const char* what;
        MATH_Vector targetAt;
        MATH_Vector speed;
        std::vector<MATH_Vector> held;
        MATH_Vector expected;
    };
    // The Morvek at the origin: k = 1 - |speed| / 5.
    const Case cases[] = {
        {"a second ahead of the target", {-10, 0, 0}, {0, 3, 0}, {}, {-10, 3, 0}},
        {"that point held: 1.2 towards the Morvek", {-10, 0, 0}, {0, 3, 0}, {{-10, 4, 0}}, {-8.8f, 0, 0}},
        {"a still target far off: 3 towards the Morvek", {-14, 0, 0}, {}, {}, {-11, 0, 0}},
        {"that point held: the flank", {-14, 0, 0}, {}, {{-12, 0, 0}}, {8, 0, 0}},
        {"a still target near: the flank", {-10, 0, 0}, {}, {}, {8, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FloorGrid();
        for (const MATH_Vector& cell : c.held)
        {
            Occupy(cell);
        }
        Place({0.0f, 0.0f, 0.0f}, kAlong, c.targetAt);
        // Set after Place and with no Turn following, so neither placing the target nor the upkeep
        // can change the speed before the lead point is computed.
        SetVar("mv_Target_SmoothedSpeed", c.speed);
        MATH_Vector out{1.0f, 1.0f, 1.0f};
        M::fnv_GetJumpTarget_Lead(morvek, &out);
        ExpectNear(out, c.expected);
    }
}

TEST_F(MorvekFightTest, TheDownPhaseGetsUpAfterFifteenSecondsOrALifeTierLaterIntoTheHunt)
{
    Fight(1, 52);
    SetVar("mi_LifeTier", 3);
    SetVar("mi_Stage_Count", 1);
    Set(Block(), M::mi_HP, 0);
    Turn();
    EXPECT_EQ(State(), 52) << "until the level's link lays it down";
    // Stands in for the level's link, which does not run here. Without this value the behaviour
    // stays in state 52.
    SetVar("mi_CineLink_State", 5);
    Turn();
    EXPECT_EQ(Action(), 82);
    EXPECT_EQ(State(), 53);
    kit->EndAction();
    Turn();
    EXPECT_EQ(Action(), 83);
    // The action before was ended by the test, so the flag is cleared to make 83 count as running.
    // Otherwise the change to 127 could not be put down to the timer.
    Playing();
    // Less than the coming turn of 0.1, so the timer runs out within that one turn instead of
    // after fifteen seconds of frames.
    SetVar("mf_Recover_Time", 0.05f);
    Turn(0.1f);
    EXPECT_EQ(Action(), 127) << "15 s are over";
    Playing();
    EXPECT_EQ(State(), 54);
    EXPECT_EQ(Var<float>("mf_Recover_Time"), 15.0f);
    Turn();
    EXPECT_EQ(State(), 54) << "up when the action ends";
    kit->EndAction();
    Turn();
    EXPECT_EQ(Phase(), 2);
    EXPECT_EQ(State(), 85);
    EXPECT_EQ(Action(), 81);
    // The fixture's mi_HP_Base is 1000, so the life emptied at the start of the test is filled up
    // to its base.
    EXPECT_EQ(Get(Block(), M::mi_HP), 1000) << "whole again";
    EXPECT_EQ(Get(Block(), M::mi_HP_Level), 1);
    EXPECT_EQ(Var<float>("mf_Stage2_Time"), 30.0f);
    EXPECT_EQ(Var<std::int32_t>("mi_Stage_Count"), 2);
    Playing();

    std::int32_t tier = 0;
    M::fni_Life_GetTier_Head(morvek, &tier);
    // The case below stores the tier before this one, which needs a present tier of at least 2.
    ASSERT_GT(tier, 1);
    Fight(1, 53);
    // The stored tier lags the head's present one by a step, as if the head had just lost that
    // much life. With 10 s left on the timer, only this difference can get the Morvek up.
    SetVar("mi_LifeTier", tier - 1);
    SetVar("mf_Recover_Time", 10.0f);
    Play(83);
    Turn();
    EXPECT_EQ(State(), 54) << "a lower tier of the head's life gets it up at once";
    EXPECT_EQ(Var<std::int32_t>("mi_LifeTier"), tier);
}

TEST_F(MorvekFightTest, TheHuntLeapsAfterTheTargetSweepsItWhenNearAndGivesBackToPhaseZeroAfterThirtySeconds)
{
    struct Case
    {
        const char* what;
        float distance;
        float cooldown;
        float huntLeft;
        std::int32_t phase;
        std::int32_t state;
    };
    // The ready and cooling cases at 6 differ only in the cooldown, and the cooling cases at 6 and
    // 4 only in the distance, so each pair isolates one condition. When the hunt is over, state 80
    // of phase 0 starts a teleport leap.
    const Case cases[] = {
        {"far: the leap to the lead point", 10.0f, 1.0f, 10.0f, 2, 86},
        {"near, ready: the sweep", 6.0f, 0.0f, 10.0f, 2, 90},
        {"near, cooling: nothing", 6.0f, 1.0f, 10.0f, 2, 85},
        {"close, cooling: the leap away", 4.0f, 1.0f, 10.0f, 2, 87},
        {"the hunt over", 4.0f, 1.0f, 0.0f, 0, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fight(2, 85);
        Play(81);
        Place({0.0f, 0.0f, 0.0f}, kAlong, {c.distance, 0.0f, 0.0f});
        SetVar("mf_Attack_Cooldown", c.cooldown);
        SetVar("mf_Stage2_Time", c.huntLeft);
        Turn();
        EXPECT_EQ(Phase(), c.phase);
        EXPECT_EQ(State(), c.state);
    }

    Fight(2, 86);
    // A still target at 12 is far enough for the lead point, which lies 3 towards the Morvek at x
    // -9. At 10 the lead test gets the flank instead.
    Place({0.0f, 0.0f, 0.0f}, kAlong, {-12.0f, 0.0f, 0.0f});
    SetVar("mv_Target_SmoothedSpeed", MATH_Vector{});
    Turn();
    EXPECT_EQ(State(), 88);
    EXPECT_EQ(Action(), 143);
    ExpectNear(Var<MATH_Vector>("mv_Jump_Target"), {-9.0f, 0.0f, 0.0f});
    ExpectNear(Var<MATH_Vector>("mv_Jump_Control"), {-4.5f, 0.0f, 4.5f}); // half the height
    kit->EndAction();
    Turn();
    EXPECT_EQ(Action(), 125);
    for (int frame = 0; frame < 100 && State() == 88; ++frame)
    {
        Turn(0.05f);
    }
    EXPECT_EQ(State(), 89);
    kit->EndAction();
    Turn();
    EXPECT_EQ(Action(), 145);
    Playing();
    // Puts the landing at 40 of 100 frames, short of half. The later call with 60 is past it, and
    // the landing ends although its action has not finished.
    kit->PlayTrack(100, 40.0f);
    Turn();
    EXPECT_EQ(State(), 89) << "the hunt's landing waits for half of its action";
    kit->PlayTrack(100, 60.0f);
    Turn();
    EXPECT_EQ(State(), 85);
    EXPECT_EQ(Action(), 81);

    Fight(2, 90);
    Play(105);
    Place({0.0f, 0.0f, 0.0f}, kAlong, {4.0f, 0.0f, 0.0f});
    // Frame 80 of 100 is past three quarters while the sweep still plays, so the leap away does
    // not wait for its end.
    kit->PlayTrack(100, 80.0f);
    Turn();
    EXPECT_EQ(State(), 87) << "a miss from three quarters on leaps away";
    Fight(2, 90);
    // Here the sweep has ended and the target is 7 away, so the hunt goes after it through state
    // 86 instead of leaping away.
    Place({0.0f, 0.0f, 0.0f}, kAlong, {7.0f, 0.0f, 0.0f});
    kit->EndAction();
    Turn();
    EXPECT_EQ(State(), 86);
    EXPECT_EQ(Var<float>("mf_Attack_Cooldown"), 0.3f);
}

TEST_F(MorvekFightTest, TheApproachPlansAPathWhenTheFightManagerLetsItThenTakesTheBehaviourAfterIt)
{
    OBJ_GameObject* fight = StartFightManager();
    const auto delay = scripts::VarOf<float>(Enemies_FightManager::kVars, "mf_SharedDelay");
    // The behaviour to hand over to is kept as a resolved function reference, and it must be in
    // place before the approach ends. The check on track 2 at the end finds this one running.
    Set(Block(), M::V<std::uint32_t>("mo_Bhv_AfterApproach"),
        scripts::ResolveChecked({scripts::type::Function, M::kWaitKey}));
    Behaviour(M::kApproachKey);
    Place({0.0f, 0.0f, 0.0f}, kAlong, {8.0f, 0.0f, 0.0f});
    Play(4);
    Set(Block(), M::mi_State, 1);
    Turn(0.05f, M::bhv_Approach);
    EXPECT_EQ(Action(), 81);

    Set(Block(), M::mi_State, 2);
    Set(AI_InstanceOfObject(fight), delay, 1.0f);
    // A frame time of zero keeps time out of these two turns, so the shared delay is the only
    // thing that differs between being held and being let through.
    Turn(0.0f, M::bhv_Approach);
    EXPECT_EQ(State(), 2) << "the fight manager holds it";
    EXPECT_EQ(Get(Block(), M::V<std::int32_t>("mb_Nav_PathUnderway")), 0);
    Set(AI_InstanceOfObject(fight), delay, 0.0f);
    Turn(0.0f, M::bhv_Approach);
    EXPECT_EQ(State(), 7);
    EXPECT_NE(Get(Block(), M::V<std::int32_t>("mi_Nav_PathIndex")), -1);
    EXPECT_EQ(Get(Block(), M::V<std::int32_t>("mb_Nav_PathUnderway")), 1);
    // With the path planned and state 7 reached, this turn ends the approach and puts the stored
    // behaviour on track 2.
    Turn(0.05f, M::bhv_Approach);
    EXPECT_TRUE(Runs(2, M::bhv_Wait));
    EXPECT_TRUE(Reported("Morvek::bhv_Approach"));
}

} // namespace morvek_finalfight_test
