// The player's weapons finding what they hurt each frame, here through the time power's reach (the one
// actor in the cone ahead): once per collider and actor, through the combat manager, with the hurt message
// of the first collider that touched something, and never past a full hit list or into an actor that
// cannot be hurt.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/animation.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_fightfixture.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_weapondetect_test
{
constexpr std::int32_t kHitting = 0x8;
constexpr std::int32_t kHurtable = 0x1; // one of the user bits of zone 2 that let a weapon hurt

// An object of the model with special hit rules, whose int word at byte 240 says how hard it is to cut.
constexpr VarRow kSpecialVars[] = {{"mai_Before", type::Int, 0, Storage::PlainRun, 60},
                                   {"mi_Hardness", type::Int, 240}};
constexpr ModelDescription kSpecial = {.name = "SpecialHitRules",
                                       .key = 0x32002A41,
                                       .variablesKey = kOwnVariablesFirst + 0x182,
                                       .blockSize = 244,
                                       .vars = kSpecialVars,
                                       .keys = {},
                                       .data = {}};

// The combat manager's answer to the test fighters' hurts, and the hurts it was asked for.
std::int32_t g_hurtAnswer = 1;
int g_hurtsAsked = 0;
void AnswerHurt(ObjRef, std::int32_t* out, const AI_Message&)
{
    ++g_hurtsAsked;
    *out = g_hurtAnswer;
}
constexpr DispatchRow<Combat_Manager::HurtFn> kHurtAnswers[] = {{fighter_models::kTestFighter.key, AnswerHurt}};

// It answers the actor manager's searches as the test fighters do.
constexpr DispatchRow<Combat_Manager::CommFn> kSpecialAnswers[] = {{kSpecial.key, talvan_fight::Answer}};

class TalvanWeaponDetectTest : public TalvanFightTest
{
protected:
    TalvanWeaponDetectTest() { m_otherModels.push_back(&kSpecial); }
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(1.0f); // past the actor manager's line-of-sight cache
        Talvan::fn_ClearWeaponHitList(m_ref);
        Set(m_instance, Talvan::mb_TimePowerOn, 1);
        m_enemy = Hurtable(Enemy(1.5f), kHurtable);
    }
    OBJ_GameObject* Hurtable(OBJ_GameObject* actor, std::int32_t bits)
    {
        AddOwnSphereZone(actor, 0.3f, 3);
        actor->identityFlags |= OBJ_ID_ZONE_SET_A;
        AI_Col_SetZoneUserByte(actor, 2, bits);
        AI_Msg_EnableReceive(actor);
        return actor;
    }
    // The collider of the slot, dealing damage or not.
    OBJ_GameObject* Collider(std::int64_t slot, bool hitting)
    {
        OBJ_GameObject* collider = Plain();
        AddOwnSphereZone(collider, 0.1f, 4);
        collider->identityFlags |= OBJ_ID_ZONE_SET_A;
        MakeZoneBox(collider, 3, {-0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, 1.0f});
        AI_Col_ChangeZoneMaskA(collider, hitting ? kHitting : 0, hitting ? 0 : kHitting);
        SetAt(m_instance, Talvan::mao_WeaponColliders, slot, RefOf(collider));
        return collider;
    }
    std::vector<std::pair<ObjRef, std::int32_t>> Hits() const
    {
        std::vector<std::pair<ObjRef, std::int32_t>> hits;
        for (std::int32_t i = 0; i < Get(m_instance, Talvan::mi_HitCount); ++i)
        {
            hits.emplace_back(GetAt(m_instance, Talvan::mao_HitObjects, i),
                              GetAt(m_instance, Talvan::mai_HitWeapons, i));
        }
        return hits;
    }
    // The hurts (id 1) the actor has been sent, oldest first.
    std::vector<AI_Message> Hurts(OBJ_GameObject* actor) const
    {
        std::vector<AI_Message> hurts;
        for (std::uint32_t i = 0; i < AI_Msg_GetCount(actor); ++i)
        {
            const AI_Message* message = AI_Msg_GetAt(actor, static_cast<int>(i));
            if (message && message->id == 1)
            {
                hurts.push_back(*message);
            }
        }
        return hurts;
    }
    void Detect() { Talvan::fn_DetectWeaponHits(m_ref); }

    OBJ_GameObject* m_enemy = nullptr;
};

TEST_F(TalvanWeaponDetectTest, EachColliderHurtsAnActorOnceWithTheFirstCollidersMessage)
{
    OBJ_GameObject* first = Collider(0, true);
    Collider(1, true);
    Collider(2, false);
    Detect();
    const std::vector<std::pair<ObjRef, std::int32_t>> both = {{RefOf(m_enemy), 0}, {RefOf(m_enemy), 1}};
    EXPECT_EQ(Hits(), both) << "the hit list holds actor and collider pairs";
    const std::vector<AI_Message> hurts = Hurts(m_enemy);
    ASSERT_EQ(hurts.size(), 2u);
    for (const AI_Message& hurt : hurts)
    {
        EXPECT_EQ(hurt.sender, m_ref);
        EXPECT_EQ(hurt.object, RefOf(first)) << "one message per call, built at the first touch";
    }
    Detect();
    EXPECT_EQ(Hits(), both);
    EXPECT_EQ(Hurts(m_enemy).size(), 2u) << "an actor already hit by a collider is not hurt by it again";
}

TEST_F(TalvanWeaponDetectTest, NothingIsHurtPastTheHitListOrWithoutTheHurtBitsOrTheDamage)
{
    struct Case
    {
        const char* what;
        bool hitting;
        std::int32_t bits;
        bool fullList;
    };
    const Case cases[] = {
        {"the collider's damage off", false, kHurtable, false},
        {"an actor no weapon hurts", true, 0x4, false},
        {"a full hit list", true, kHurtable, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_ClearWeaponHitList(m_ref);
        AI_Msg_Clear(m_enemy);
        AI_Col_SetZoneUserByte(m_enemy, 2, c.bits);
        Collider(0, c.hitting);
        for (std::int32_t i = 0; c.fullList && i < Talvan::kHitListSize; ++i)
        {
            std::int32_t added = 0;
            Talvan::fn_AddWeaponHit(m_ref, &added, RefOf(Plain()), 1);
        }
        const std::int32_t before = Get(m_instance, Talvan::mi_HitCount);
        Detect();
        EXPECT_EQ(Get(m_instance, Talvan::mi_HitCount), before);
        EXPECT_TRUE(Hurts(m_enemy).empty());
    }
}

// In the fight a blade that has hit nothing yet rebounds off a wall ahead: the fight's rebound step and the
// collider's damage off; an entry in the hit list, or a target within 4, keeps it off the wall.
TEST_F(TalvanWeaponDetectTest, AFightingBladeReboundsOffAWallAheadUntilItHasHitSomething)
{
    struct Case
    {
        const char* what;
        bool hitBefore;
        bool targetNear;
        bool rebounds;
    };
    const Case cases[] = {
        {"nothing hit yet", false, false, true},
        {"something hit", true, false, false},
        {"a target close by", false, true, false},
    };
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Ground({{{1.0f, -2.0f, 0.0f}, {1.2f, 2.0f, 3.0f}}});
    Set(m_instance, Talvan::mb_TimePowerOn, 0);
    SetAt(m_instance, Talvan::maf_BladeSegment, {0, 0}, -0.7f);
    SetAt(m_instance, Talvan::maf_BladeSegment, {0, 1}, 1.4f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_ClearWeaponHitList(m_ref);
        Talvan::fn_SetState(m_ref, Talvan::state::Fight);
        Talvan::fn_SetPlayerState(m_ref, 1101);
        OBJ_GameObject* blade = Collider(0, true);
        // The blade held level along the sight at chest height, its segment reaching past the wall's face.
        AI_Obj_SetPosition(blade, {0.5f, 0.0f, 1.0f});
        AI_Obj_SetSightAndUp(blade, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});

        if (c.hitBefore)
        {
            std::int32_t added = 0;
            Talvan::fn_AddWeaponHit(m_ref, &added, RefOf(Plain()), 1);
        }
        Set(m_instance, Talvan::mo_Target, c.targetNear ? RefOf(m_enemy) : kNoObject);
        Detect();
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1111, c.rebounds);
        EXPECT_EQ((AI_Col_GetZoneMaskA(blade) & kHitting) == 0, c.rebounds) << "the rebound stops its damage";
    }
}

// What the player does with the combat manager's answer to a hurt, the main weapon's (slot 0) and then the
// second's (slot 1) reaching the same actor: 1 goes on, and on the walling run of walling kind 2 starts the
// layer attack; 2 to 5 play the impact, and 2, 4 and 5 end the call there (the second slot hurts nothing),
// 5 rebounding the blade in the fight; 3 goes on; 6 staggers him, which switches every weapon's damage off
// (so the second slot hurts nothing either).
TEST_F(TalvanWeaponDetectTest, TheCombatManagersAnswerDecidesTheReboundTheStaggerAndTheEndOfTheCall)
{
    constexpr std::int32_t kRebound = 732, kStagger = 500, kWallingLayerAttack = 109;
    const struct Case
    {
        std::int32_t answer;
        std::int32_t state;
        int hurts;
        std::int32_t step;   // the sub-state after
        std::int32_t action; // after (1: his own, left alone)
        std::int32_t layer;  // the layer's action after (0: none started)
    } cases[] = {
        {1, Talvan::state::Fight, 2, 1101, 1, 0},
        {2, Talvan::state::Fight, 1, 1101, 1, 0},
        {3, Talvan::state::Fight, 2, 1101, 1, 0},
        {4, Talvan::state::Fight, 1, 1101, 1, 0},
        {5, Talvan::state::Fight, 1, 1111, kRebound, 0},
        {6, Talvan::state::Fight, 1, Talvan::substate::WeaponMove, kStagger, 0},
        {1, Talvan::state::Walling, 2, 1101, 1, kWallingLayerAttack},
    };
    TestRows<DispatchTable<Combat_Manager::HurtFn>> answers{Combat_Manager::HurtTable(), kHurtAnswers};
    SetAt(m_instance, Talvan::mai_ReboundActions, 0, kRebound);
    Set(m_instance, Talvan::mi_WallingKind, 2);
    ANI_AddLayeredController(ANI_Get(m_player));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << " in state " << c.state);
        Talvan::fn_ClearWeaponHitList(m_ref);
        Set(m_instance, Talvan::mb_TimePowerOn, 1); // the stagger stops it
        Talvan::fn_SetState(m_ref, c.state);
        Talvan::fn_SetPlayerState(m_ref, 1101);
        Talvan::fn_SetAction(m_ref, 1);
        m_kit->Play({{2, 0}}, 0); // the run's item on its first side
        Talvan::fn_SetLayerAction(m_ref, 0);
        Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
        Collider(0, true);
        Collider(1, true);
        g_hurtAnswer = c.answer;
        g_hurtsAsked = 0;
        Detect();
        EXPECT_EQ(g_hurtsAsked, c.hurts);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.step);
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.action);
        AI_Act_SelectLayer(m_player, 0);
        EXPECT_EQ(AI_Act_GetLayerAction(m_player), c.layer);
    }
}

// A special attack of the strong sword (collected slot 6) cuts an object of special hit rules only while the
// object's word, a whole number, is at most 1.
TEST_F(TalvanWeaponDetectTest, TheStrongSwordsSpecialAttackCutsASpecialObjectNoHarderThanOne)
{
    OBJ_GameObject* sword = Plain();
    SetAt(m_instance, Talvan::mao_CollectedWeapons, 6, RefOf(sword));
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(sword));
    Set(m_instance, Talvan::mi_AttackAction, 795);
    // Under the time power the one actor ahead is what the blade meets; the test fighter stands far off.
    Place(m_enemy, 40.0f, 0.0f);
    OBJ_GameObject* special = Hurtable(Actor(kSpecial, false), kHurtable);
    AI_Obj_ChangeControlFlags(special, Actor_Manager::kControlActive, 0);
    Actor_Manager::fn_AddActor(RefOf(m_actors), 1, RefOf(special));
    Place(special, 1.5f, 0.0f);
    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kSpecialAnswers};
    const struct
    {
        std::int32_t hardness;
        bool cut;
    } rows[] = {{1, true}, {2, false}, {0, true}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.hardness);
        Talvan::fn_ClearWeaponHitList(m_ref);
        setVar<std::int32_t>(special, "mi_Hardness", r.hardness);
        Collider(0, true);
        Detect();
        using HitList = std::vector<std::pair<ObjRef, std::int32_t>>;
        const HitList cut = {{RefOf(special), 0}};
        EXPECT_EQ(Hits(), r.cut ? cut : HitList{});
    }
}

} // namespace talvan_weapondetect_test
