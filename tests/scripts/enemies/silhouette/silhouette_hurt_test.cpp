// The Silhouette's hurts, reactions, messages, death and appearance.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"
#include "engine/collision/reports.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/world.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/trackend.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

namespace silhouette_hurt_test
{
using namespace silhouette_fixture;

constexpr auto kDying = scripts::VarOf<std::int32_t>(S::kStatedRows, "mi_Dying");

class SilhouetteHurtTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        S::fn_SetActorMode(me, S::kModeFighting);
        Set(Block(), S::mi_WaitFlags, 0);
        savedFrameTime = TIM_Clock.frameTime;
        TIM_Clock.frameTime = 0.1f;
    }
    void TearDown() override
    {
        TIM_Clock.frameTime = savedFrameTime;
        SilhouetteTest::TearDown();
    }
    // A hurt from the main actor: kind 4, direction 1, the damage given.
    AI_Message Hurt(float damage, std::int32_t kind = 4, std::int32_t direction = 1) const
    {
        AI_Message m{};
        m.sender = kMainActor;
        m.id = 1;
        m.i1 = kind | (direction << 11);
        m.f1 = damage;
        return m;
    }
    template <class Track> void Run(Track track)
    {
        scripts::Procedure frame(me);
        track();
    }
    float savedFrameTime = 0.0f;
};

// The floor stops the damage and fires entry 44; below it a tenth of the rest, at least one point; the
// wound entries fire as the fraction of the span passes 0.75, 0.5 and 0.25.
TEST_F(SilhouetteHurtTest, TheHitPointsStopAtTheFloorAndTheWoundsFireByTheFraction)
{
    struct Case
    {
        std::int32_t max;
        std::int32_t floor;
        std::int32_t hp;
        float damage;
        std::int32_t keepOne;
        std::int32_t finishing;
        std::int32_t after;
        bool death;
    };
    const Case cases[] = {
        {100, 10, 40, 30.0f, 0, 0, 10, true}, {100, 10, 10, 30.0f, 0, 0, 7, false},
        {100, 10, 10, 5.0f, 0, 0, 9, false},  {100, 10, 2, 30.0f, 1, 0, 1, false},
        {100, 10, 20, 40.0f, 0, 1, 0, true},  {100, 0, 100, 40.0f, 0, 0, 60, false},
        {100, 0, 80, 60.0f, 0, 0, 20, false}, {100, 0, 60, 10.0f, 0, 0, 50, false},
        {100, 10, 70, 0.0f, 0, 0, 70, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hp << " - " << c.damage);
        Set(Block(), S::mi_HPMax, c.max);
        Set(Block(), S::mi_HPFloor, c.floor);
        Set(Block(), S::mi_HP, c.hp);
        Set(Block(), kDying, 0);
        S::fn_HP_Damage(me, c.damage, c.keepOne, c.finishing);
        EXPECT_EQ(Get(Block(), S::mi_HP), c.after);
        EXPECT_EQ(Get(Block(), kDying), c.death ? 1 : 0) << "the death announced";
    }
}

// The side the hit comes from (behind: the sight against the direction from the target to the actor, as
// the reaction choice has it) and the hit's direction choose the light reaction.
TEST_F(SilhouetteHurtTest, TheSideAndDirectionChooseTheLightReaction)
{
    Set(Block(), S::mo_Target, kMainActor);
    Set(Block(), S::mv_Target_DirToMe, MATH_Vector{1.0f, 0.0f, 0.0f});
    struct Case
    {
        MATH_Vector sight;
        std::int32_t direction;
        std::int32_t action;
    };
    const Case cases[] = {{{-1.0f, 0.0f, 0.0f}, 1, 24}, {{-1.0f, 0.0f, 0.0f}, 2, 23}, {{-1.0f, 0.0f, 0.0f}, 3, 22},
                          {{1.0f, 0.0f, 0.0f}, 1, 23},  {{1.0f, 0.0f, 0.0f}, 2, 24},  {{1.0f, 0.0f, 0.0f}, 3, 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sight.x << ' ' << c.direction);
        Sight(c.sight);
        Set(Block(), S::mi_HP, 70);
        Set(Block(), S::mi_State, 51);
        Set(Block(), S::mi_HurtKind, 4);
        Set(Block(), S::mi_HurtType, 0);
        Set(Block(), S::mi_HurtDirection, c.direction);
        Set(Block(), S::mo_Attacker, kNoObject);
        Playing(41, false);
        std::int32_t answer = 0;
        S::fni_Hurt_ChooseReaction(me, &answer);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(Block(), S::mi_State), 111);
        EXPECT_TRUE(Runs(2, S::bhv_Reaction));
    }
}

// Kind 2 or 3 with damage of at least 70 per cent of the maximum dissolves the actor without a reaction.
TEST_F(SilhouetteHurtTest, AHeavyGradedHitDissolvesWithoutAReaction)
{
    Set(Block(), S::mi_HP, 100);
    Set(Block(), S::mi_State, 51);
    Set(Block(), S::mf_Hurt_Damage, 70.0f);
    Set(Block(), S::mi_HurtKind, 3);
    Set(Block(), S::mo_Attacker, kMainActor);
    Playing(41, false);
    std::int32_t answer = 0;
    S::fni_Hurt_ChooseReaction(me, &answer);
    EXPECT_EQ(Get(Block(), S::mi_HP), 0);
    EXPECT_EQ(Action(), 27) << "the dissolve's own action";
    EXPECT_EQ(Get(Block(), S::mi_State), 179);
}

ObjRef g_attackersWeapon = kNoObject;
void AttackersWeapon(ObjRef, ObjRef* out, std::int32_t weaponId)
{
    *out = weaponId == 0 ? g_attackersWeapon : kNoObject;
}
constexpr scripts::DispatchRow<scripts::Combat_Manager::TakeWeaponFn> kAttackersWeaponRows[] = {
    {fighter_models::kTestFighter.key, AttackersWeapon}};

// The dissolve of a heavy graded hit plays no reaction, but the choice goes on: the attacker's weapon is
// still taken for the hit's impact.
TEST_F(SilhouetteHurtTest, AHeavyGradedHitStillTakesTheAttackersWeaponForTheImpact)
{
    scripts::TestRows rows(scripts::Combat_Manager::TakeWeaponTable(), kAttackersWeaponRows);
    g_attackersWeapon = RefOf(Plain());
    Set(Block(), scripts::VarOf<ObjRef>(S::kStatedRows, "mo_FX_ImpactTemplate"), RefOf(Plain()));
    Set(Block(), S::mi_HP, 100);
    Set(Block(), S::mi_State, 51);
    Set(Block(), S::mf_Hurt_Damage, 70.0f);
    Set(Block(), S::mi_HurtKind, 3);
    Set(Block(), S::mo_Attacker, RefOf(Actor(fighter_models::kTestFighter, false, OBJ_ID_AI)));
    Playing(41, false);
    std::int32_t answer = 0;
    S::fni_Hurt_ChooseReaction(me, &answer);
    EXPECT_EQ(Get(Block(), S::mi_HP), 0);
    EXPECT_EQ(Action(), 27) << "the dissolve's own action, no reaction after it";
    EXPECT_NE(Get(Block(), S::mo_FX_Impact), kNoObject) << "the impact made for the attacker's weapon";
}

TEST_F(SilhouetteHurtTest, AHurtOutsideTheFightIsRefused)
{
    for (const std::int32_t state : {113, 190, 166})
    {
        SCOPED_TRACE(state);
        Set(Block(), S::mi_State, state);
        Set(Block(), S::mi_HP, 100);
        std::int32_t answer = -1;
        S::fni_Hurt(me, &answer, Hurt(30.0f));
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(Get(Block(), S::mi_HP), 100);
    }
}

// A hurt Silhouette is no longer ready to attack its target: the manager's slot it holds says so.
TEST_F(SilhouetteHurtTest, AHurtSilhouetteIsNoLongerAttackReadyAgainstItsTarget)
{
    MainTarget();
    Hold(0, me);
    SetAt(Self(), mai_SlotAttackReady, {0, 0}, 1);
    Set(Block(), S::mo_Target, kMainActor);
    Set(Block(), S::mi_State, 51);
    Set(Block(), S::mi_HP, 100);
    std::int32_t answer = -1;
    S::fni_Hurt(me, &answer, Hurt(10.0f));
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {0, 0}), 0);
}

// Messages are taken newest first; a death request in the kill states does not kill.
TEST_F(SilhouetteHurtTest, MessagesAreTakenNewestFirstAndADeathRequestSparesTheKill)
{
    AI_Message first{};
    first.id = 2;
    first.i1 = 552;
    first.f1 = 0.5f;
    AI_Message second = first;
    second.f1 = 0.25f;
    AI_Msg_Send(object, &first);
    AI_Msg_Send(object, &second);
    Run(S::bhv_Messages);
    EXPECT_FLOAT_EQ(Get(Block(), S::mf_TurnWindow), 0.5f) << "the first sent is handled last";

    AI_Message death{};
    death.id = 8;
    death.i1 = 101;
    death.i2 = 1;
    Set(Block(), S::mi_State, 166);
    Set(Block(), S::mi_HP, 30);
    AI_Msg_Send(object, &death);
    Run(S::bhv_Messages);
    EXPECT_EQ(Get(Block(), S::mi_HP), 30);
    Set(Block(), S::mi_State, 51);
    AI_Msg_Send(object, &death);
    Run(S::bhv_Messages);
    EXPECT_EQ(Get(Block(), S::mi_HP), 0);
    EXPECT_EQ(Get(Block(), S::mi_State), 190);
}

TEST_F(SilhouetteHurtTest, OutOfTheFightAndBackIn)
{
    AI_Message out{};
    out.id = 111;
    AI_Msg_Send(object, &out);
    Run(S::bhv_Messages);
    EXPECT_EQ(Get(Block(), S::mi_ActorMode), S::kModeOffline);
    EXPECT_FALSE(InCombat());
    AI_Message in{};
    in.id = 110;
    AI_Msg_Send(object, &in);
    Run(S::bhv_Messages);
    EXPECT_EQ(Get(Block(), S::mi_ActorMode), S::kModeFighting);
    EXPECT_TRUE(InCombat());
}

TEST_F(SilhouetteHurtTest, ASlotWithoutWeaponStaysAsItWas)
{
    SetAt(Block(), S::mai_Attachment_InUse, 1, 0);
    S::fn_Weapon_Set(me, 1, kNoObject, kNoObject, 1);
    EXPECT_EQ(GetAt(Block(), S::mai_Attachment_InUse, 1), 0);
    const ObjRef weapon = RefOf(Plain());
    S::fn_Weapon_Set(me, 1, RefOf(channelObjects->Of(11)), weapon, 1);
    EXPECT_EQ(GetAt(Block(), S::mao_Attachment, 1), weapon);
    EXPECT_EQ(GetAt(Block(), S::mai_Attachment_InUse, 1), 1);
    S::fn_Weapon_Set(me, 1, kNoObject, kNoObject, 1);
    EXPECT_EQ(GetAt(Block(), S::mao_Attachment, 1), kNoObject);
    EXPECT_EQ(GetAt(Block(), S::mai_Attachment_InUse, 1), 2);
}

// A dead actor is destroyed once its death wait of 10.6 s has run out.
TEST_F(SilhouetteHurtTest, TheDeadActorIsDestroyedAfterItsDeathWait)
{
    S::fn_SetActorMode(me, S::kModeOffline);
    ASSERT_EQ(Get(Block(), S::mi_State), 190);
    int frames = 0;
    int answer = scripts::kGoOn;
    while (frames < 200 && answer == scripts::kGoOn)
    {
        scripts::Procedure frame(me);
        answer = S::bhv_Reaction();
        ++frames;
    }
    EXPECT_NEAR(frames, 106, 1) << "10.6 s of frames of 0.1 s";
    EXPECT_NE(answer, scripts::kGoOn) << "the destruction's answer";
}

// A set-up with z 3 keeps the zone bits and starts at once; a kill action outside 57 to 60 reports.
TEST_F(SilhouetteHurtTest, AnImmediateAppearanceSwitchesAtOnce)
{
    AI_Message setup{};
    setup.id = 7;
    setup.i1 = 9;
    setup.vec1 = {41.0f, 1.0f, 3.0f};
    AI_Msg_Send(object, &setup);
    Run(S::bhv_Messages);
    EXPECT_EQ(Get(Block(), S::mb_AppearKeepZoneBits), 1);
    EXPECT_EQ(Get(Block(), S::mi_Cinematic_Immediate), 1);
    EXPECT_EQ(Get(Block(), S::mi_AppearPhase), 2);
    EXPECT_EQ(Get(Block(), S::mi_AppearMode), 1);
    EXPECT_EQ(Get(Block(), S::mi_WaitAction), 41);
    EXPECT_TRUE(Runs(2, S::bhv_Appear));
}

} // namespace silhouette_hurt_test

namespace silhouette_hurt_test
{

// Without a set-up message the appearance follows the cinematic: once it is over, phase 5 goes straight to
// 7 without waiting for the spawner; with a set-up it marks its spawner slot and waits for it.
TEST_F(SilhouetteHurtTest, TheAppearanceWaitsForTheSpawnerOnlyWhenSetUp)
{
    for (const std::int32_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        Set(Block(), S::mi_AppearMode, mode);
        Set(Block(), S::mi_AppearPhase, 5);
        Run(S::bhv_Appear);
        EXPECT_EQ(Get(Block(), S::mi_AppearPhase), mode == 0 ? 7 : 6);
        EXPECT_EQ(Get(Block(), S::mi_State), 51);
    }
}

// A fall that ends 9 units or more from the height its hurt started at kills; 8.9 does not (the actor on
// the ground gets up into its idle).
TEST_F(SilhouetteHurtTest, AFallOfNineUnitsKills)
{
    UseTestWorld();
    for (const float drop : {8.9f, 9.0f})
    {
        SCOPED_TRACE(drop);
        WOR_World* world = WOR_CurrentWorld;
        world->reportCount = 0;
        COL_Report& ground = world->reports[world->reportCount++];
        ground = {};
        ground.object = object;
        ground.normal = {0.0f, 0.0f, 1.0f};
        ground.flags = 64;
        RunOnTrack2(Behaviour(S::mfn_Bhv_Special));
        Set(Block(), S::mi_State, 105);
        Set(Block(), S::mi_HP, 50);
        Set(Block(), S::mf_HurtStartZ, drop);
        Set(Block(), S::mv_Nav_Position, MATH_Vector{10.0f, 0.5f, 0.0f});
        Playing(21, true);
        Run(S::bhv_Reaction);
        EXPECT_EQ(Action(), drop >= 9.0f ? 55 : 41);
    }
}

// The death held on a ledge: while its action plays item 1, the per-key float table's key 2 weighs layer 2
// (layer 1 off), else key 1 weighs layer 1; without either both are off. Once the action ends: the death.
class SilhouetteHeldDeathTest : public SilhouetteHurtTest
{
protected:
    void SetUp() override
    {
        extraIdentity = OBJ_ID_EIGHT_LAYERS;
        SilhouetteHurtTest::SetUp();
        kit->ListLayers({1, 2});
    }
    float Weight(int layer) const { return ANI_Get(object)->players[0]->controller.layers[layer].weight; }
};

TEST_F(SilhouetteHeldDeathTest, TheFloatTableWeighsTheTwoLayersWhileTheActionHolds)
{
    struct Case
    {
        const char* what;
        float key1; // below 0: no entry
        float key2;
        float layer1;
        float layer2;
    };
    const Case cases[] = {
        {"key 2 alone", -1.0f, 0.6f, 0.0f, 0.6f},
        {"key 1 alone", 0.3f, -1.0f, 0.3f, 0.0f},
        {"both: key 2 wins", 0.3f, 0.6f, 0.0f, 0.6f},
        {"neither", -1.0f, -1.0f, 0.0f, 0.0f},
    };
    RunOnTrack2(Behaviour(S::mfn_Bhv_Special));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        S::fn_Player_Float_Clear(me);
        for (const auto& [key, value] : {std::pair{1, c.key1}, std::pair{2, c.key2}})
        {
            if (value >= 0.0f)
            {
                S::fn_Player_Float_Set(me, key, 0, value, value, 1.0f);
            }
        }
        S::fn_Player_Float_Update(me);
        AI_Ani_SetLayerWeight(object, 1, 0.9f);
        AI_Ani_SetLayerWeight(object, 2, 0.9f);
        AI_Act_SetAction(object, 180);
        kit->Play({{0, 0}, {0, 0}}, 1);
        Set(Block(), S::mi_State, 180);
        Run(S::bhv_Reaction);
        EXPECT_FLOAT_EQ(Weight(1), c.layer1);
        EXPECT_FLOAT_EQ(Weight(2), c.layer2);
        EXPECT_EQ(Action(), 180);
    }
    kit->EndAction();
    Run(S::bhv_Reaction);
    EXPECT_EQ(Action(), 55);
}

} // namespace silhouette_hurt_test
