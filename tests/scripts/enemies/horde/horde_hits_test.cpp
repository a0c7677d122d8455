// The Horde's hits: one hurt per victim and window, its words packed from the attack's action item, the
// damage of the open slot, the full history that hurts no sixth victim, and the reaction flags' expiry; the
// attack's animation events open and close the window, and only the hits on a foe count; the strike of a
// weapon made from its template, with the template's damage, on the main actor.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_hits.h"
#include "tests/support/channel_objects.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/initial_values.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace horde_hits_test
{
using namespace horde_fixture;

// A fighter of the main actor's side, as the combat manager's information row tells it.
void OnThePlayersSide(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = 2;
}
constexpr DispatchRow<Combat_Manager::InfoFn> kSideRows[] = {
    {fighter_models::kTestFighter.key, OnThePlayersSide, Combat_Manager::kInfoAlliedType}};

class HordeHitsTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&fighter_models::kTestFighter);
        EngagedHordeTest::SetUp();
        Set(b, H::mo_Self, horde);
        SetAt(b, H::mai_WeaponHit, 0, 1);
        SetAt(b, H::mai_WeaponDamage, 0, 4);
        Set(b, H::mi_DamageFactor, 2);
        Set(b, H::mi_AttackPower, 3);
    }
    // The weapon of slot 0 in the hit window state given: its zone 3 a blade two units long along y, whose
    // middle is at (2, -0.5), in a world whose zone collections find it.
    void Blade(std::int32_t window)
    {
        OBJ_GameObject* weapon = Plain();
        AI_Obj_SetPosition(weapon, {2.0f, -0.5f, 0.0f});
        AddQueryableZones(weapon, World(), 0.1f, 4, 0);
        MakeZoneBox(weapon, 3, {-0.05f, -1.0f, -0.05f}, {0.05f, 1.0f, 0.05f});
        SetAt(b, H::mao_Weapon, 0, RefOf(weapon));
        SetAt(b, H::mai_WeaponHit, 0, window);
    }
    // The hurts the victim was handed, in order.
    std::vector<AI_Message> Hurts(OBJ_GameObject* victim)
    {
        std::vector<AI_Message> out;
        for (const ReceivedMessage& received : Received())
        {
            if (received.receiver == victim && received.message.id == 1)
            {
                out.push_back(received.message);
            }
        }
        return out;
    }
};

TEST_F(HordeHitsTest, TheHurtCarriesTheAttacksWordsAndTheOpenSlotsDamage)
{
    struct Case
    {
        std::int32_t itemBits;
        std::int32_t itemFlags;
        std::int32_t word40;
    };
    // a: item bits 4-6; c: 7-9; d: 10-11; b: item flags 1-2; the direction: flags 3-5 (outside 1-6: 5).
    const Case cases[] = {
        {0, 3 << 3, 0x14 | 3 << 11},
        {5 << 4 | 6 << 7 | 3 << 10, 2 << 1 | 1 << 3, 0x14 | 5 << 8 | 1 << 11 | 2 << 14 | 6 << 16 | 3 << 19},
        {0, 0, 0x14 | 5 << 11},
        {0, 7 << 3, 0x14 | 5 << 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word40);
        OBJ_GameObject* victim = Receiver();
        Set(b, H::mi_Attack_ItemBits, c.itemBits);
        Set(b, H::mi_Attack_ItemFlags, c.itemFlags);
        H::fn_Attack_HitVictim(horde, RefOf(victim));
        Frame();
        const std::vector<AI_Message> hurts = Hurts(victim);
        ASSERT_EQ(hurts.size(), 1u);
        EXPECT_EQ(hurts[0].i1, c.word40);
        EXPECT_EQ(hurts[0].i2, 3 << 21);
        EXPECT_FLOAT_EQ(hurts[0].f1, 8.0f) << "slot 0's 4 times the factor 2";
        EXPECT_EQ(hurts[0].sender, horde);
        EXPECT_EQ(hurts[0].object, horde);
    }
}

TEST_F(HordeHitsTest, OneWindowHurtsAVictimOnceAndAFullHistoryHurtsNoSixth)
{
    OBJ_GameObject* victim = Receiver();
    for (int i = 0; i < 3; ++i)
    {
        std::int32_t met = 0;
        H::fn_ZDE_Hit(horde, RefOf(victim));
        H::fni_Weapon_GetDamage(horde, &met);
        EXPECT_EQ(met, 8);
    }
    Frame();
    EXPECT_EQ(Hurts(victim).size(), 3u) << "the hit itself always hurts; the zone test skips the recorded";
    EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 0), RefOf(victim));
    EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 1), kNoObject) << "recorded once";
    std::vector<OBJ_GameObject*> others;
    for (int i = 0; i < 4; ++i)
    {
        others.push_back(Receiver());
        H::fn_ZDE_Hit(horde, RefOf(others.back()));
    }
    m_diagnostics.clear();
    OBJ_GameObject* sixth = Receiver();
    H::fn_ZDE_Hit(horde, RefOf(sixth));
    Frame();
    EXPECT_TRUE(Hurts(sixth).empty());
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "AI Error: ZDE history is out of bound. Need to use a bigger array"),
              1);
    H::fn_HitHistory_Clear(horde);
    H::fn_ZDE_Hit(horde, RefOf(sixth));
    Frame();
    EXPECT_EQ(Hurts(sixth).size(), 1u) << "an emptied history takes it";
}

TEST_F(HordeHitsTest, WithoutAnOpenWindowTheDamageIsZeroAndOnlyTableAttacksCountHits)
{
    SetAt(b, H::mai_WeaponHit, 0, 2);
    std::int32_t damage = -1;
    H::fni_Weapon_GetDamage(horde, &damage);
    EXPECT_EQ(damage, 0);
    SetAt(b, H::mai_WeaponHit, 3, 1);
    SetAt(b, H::mai_WeaponDamage, 3, 7);
    H::fni_Weapon_GetDamage(horde, &damage);
    EXPECT_EQ(damage, 14) << "the first open slot";
    SetAt(b, H::mai_AttackAction, 2, 70);
    SetAt(b, H::mai_AttackHits, 2, 0);
    std::int32_t index = -2;
    H::fn_Attack_CountHit(horde, &index, 70);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(GetAt(b, H::mai_AttackHits, 2), 1);
    H::fn_Attack_CountHit(horde, &index, 71);
    EXPECT_EQ(index, -1);
}

TEST_F(HordeHitsTest, ReactionFlagsGoWhenTheirTimeIsOverOrTheTargetLandsAfterAJump)
{
    struct Case
    {
        float timer;
        bool target;
        std::uint32_t flags;
        bool kept;
    };
    // The target stands on no ground here, so it counts as in the air.
    const Case cases[] = {
        {1.0f, true, 0x40000000u, true},
        {0.0f, true, 0x80000100u, false},
        {1.0f, false, 0x80000100u, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Set(b, H::mf_Reaction_Timer, c.timer);
        Set(b, H::mo_Target, c.target ? RefOf(Plain()) : kNoObject);
        Set(b, H::mi_ReactionFlags, static_cast<std::int32_t>(c.flags));
        H::fn_Reaction_Expire(horde);
        EXPECT_EQ(static_cast<std::uint32_t>(Get(b, H::mi_ReactionFlags)), c.kept ? c.flags : 0u);
        EXPECT_FLOAT_EQ(Get(b, H::mf_Reaction_Timer), c.kept ? c.timer : 3.0f);
    }
    Set(b, H::mi_ReactionFlags, static_cast<std::int32_t>(0x80000120u));
    std::int32_t has = 0;
    H::fni_Reaction_HasFlags(horde, &has, 0x120);
    EXPECT_EQ(has, 1);
    H::fni_Reaction_HasFlags(horde, &has, 0x140);
    EXPECT_EQ(has, 0) << "all the bits";
}

TEST_F(HordeHitsTest, AWeaponsZone3SweepingTheVictimsZone2HurtsItOncePerWindow)
{
    // The actor at (4, 0.5) faces the victim 2 units ahead; the weapon's zone 3 is a blade through the
    // victim's zone 2 from a unit away (only the blade reaches it), in a world whose zone collections find
    // the victim.
    AI_Obj_SetSightAndUp(hordeObject, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Set(b, H::mv_Position, MATH_Vector{4.0f, 0.5f, 0.0f});
    Set(b, H::mv_Forward, MATH_Vector{-1.0f, 0.0f, 0.0f});
    OBJ_GameObject* victim = Receiver();
    AI_Obj_SetPosition(victim, {2.0f, 0.5f, 0.0f});
    AddQueryableZones(victim, World(), 0.5f, 3, 1);
    Blade(1);
    AI_Act_SetAction(hordeObject, 70);
    SetAt(b, H::mai_AttackAction, 2, 70);
    SetAt(b, H::mai_AttackHits, 2, 0);
    const auto sweep = [&](int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            H::fn_ZDE_Update(horde);
        }
        Frame();
        return Hurts(victim);
    };
    std::vector<AI_Message> hurts = sweep(5);
    ASSERT_EQ(hurts.size(), 1u) << "five frames of one window hurt once";
    EXPECT_EQ(hurts[0].sender, horde);
    EXPECT_FLOAT_EQ(hurts[0].f1, 8.0f);
    EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 0), RefOf(victim));
    EXPECT_EQ(GetAt(b, H::mai_AttackHits, 2), 0) << "a victim the combat manager knows no side of is no foe";

    AI_Obj_SetPosition(victim, {2.0f, 5.0f, 0.0f});
    H::fn_HitHistory_Clear(horde);
    EXPECT_EQ(sweep(3).size(), 1u) << "out of the blade's reach: no hurt";
    AI_Obj_SetPosition(victim, {2.0f, 0.5f, 0.0f});
    EXPECT_EQ(sweep(3).size(), 2u) << "a new window hurts once more";
    SetAt(b, H::mai_WeaponHit, 0, 2);
    H::fn_HitHistory_Clear(horde);
    EXPECT_EQ(sweep(3).size(), 2u) << "a closed window tests nothing";
}

TEST_F(HordeHitsTest, AnimationEventsOpenAndCloseTheStrikesWindowAndOnlyAFoesHitsCount)
{
    // As above: the blade of slot 0, closed until the attack's event opens it, through the victim's zone 2.
    AI_Obj_SetSightAndUp(hordeObject, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Blade(2);
    SetAt(b, H::mai_AttackAction, 2, 70);
    TestRows side(Combat_Manager::InfoTable(), kSideRows);
    // The recorder keeps the hurts it is handed; the fighter's are handed to its model, which no row serves,
    // so its strikes show in the history.
    struct Case
    {
        const char* what;
        OBJ_GameObject* victim;
        bool records;
        std::int32_t hitsPerWindow;
    };
    const Case cases[] = {
        {"a recorder of no known side", Receiver(), true, 0},
        {"a fighter of the main actor's side", Actor(fighter_models::kTestFighter, false, OBJ_ID_AI), false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(c.victim, {2.0f, 0.5f, 0.0f});
        AddQueryableZones(c.victim, World(), 0.5f, 3, 1);
        SetAt(b, H::mai_AttackHits, 2, 0);
        for (int window = 1; window <= 2; ++window)
        {
            // The strike plays on, the actor facing the victim; the handler takes each event in the frame.
            Playing(202, 70, false);
            AI_Msg_SendFull(hordeObject, 2, Plain(), nullptr, {}, {}, 0.0f, 0.0f, 213, 0);
            Frame();
            EXPECT_EQ(GetAt(b, H::mai_WeaponHit, 0), 1) << "open";
            Frames(4);
            EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 0), RefOf(c.victim)) << "struck";
            EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 1), kNoObject) << "once";
            AI_Msg_SendFull(hordeObject, 2, Plain(), nullptr, {}, {}, 0.0f, 0.0f, 214, 0);
            Frame();
            EXPECT_EQ(GetAt(b, H::mai_WeaponHit, 0), 2) << "closed";
            EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 0), kNoObject) << "the close empties the history";
            EXPECT_EQ(GetAt(b, H::mai_AttackHits, 2), c.hitsPerWindow * window);
            if (c.records)
            {
                const std::vector<AI_Message> hurts = Hurts(c.victim);
                ASSERT_EQ(hurts.size(), static_cast<std::size_t>(window)) << "once a window";
                EXPECT_FLOAT_EQ(hurts.back().f1, 8.0f);
            }
        }
        AI_Obj_SetPosition(c.victim, {2.0f, 50.0f, 0.0f});
    }
}

// The main actor a foe of the Horde, as the combat manager's information row tells it.
constexpr DispatchRow<Combat_Manager::InfoFn> kFoeRows[] = {
    {scene_models::kReceiver.key, OnThePlayersSide, Combat_Manager::kInfoAlliedType}};

// The strike as a level plays it: the main actor a receiver 2 units before the Horde, and the weapon of slot
// 0 made when the actor comes online from a template whose data give its damage word (byte 112) 4; the
// template's zone 3 is a blade two units long along y whose middle is 2 units ahead of the channel holding
// it, at the actor's height.
class HordeStrikeScene : public HordeTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Weapon::kModel);
        extraModels.push_back(&scene_models::kReceiver);
        puppetModel = &scene_models::kReceiver;
        HordeTest::SetUp();
        UseTestWorld();
        // The main actor runs its AI: the combat manager tells fighters by it.
        Puppet()->identityFlags |= OBJ_ID_AI;
        AI_Obj_SetPosition(Puppet(), {2.0f, 0.5f, 0.0f});
        AddQueryableZones(Puppet(), World(), 0.5f, 3, 1);
        AI_Obj_SetSightAndUp(hordeObject, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        OBJ_GameObject* hand = Plain(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
        AI_Obj_SetPosition(hand, {4.0f, 0.5f, 0.0f});
        channels =
            std::make_unique<ChannelObjects>(hordeObject, std::vector<std::pair<int, OBJ_GameObject*>>{{10, hand}});
        // A template as the level holds it: an object with its AI, which a duplicate's copy takes.
        weaponTemplate = Actor(scripts::Weapon::kModel, false, OBJ_ID_AI);
        AI_Obj_SetPosition(weaponTemplate, {0.0f, 0.0f, -20.0f});
        AddQueryableZones(weaponTemplate, World(), 0.1f, 4, 0);
        MakeZoneBox(weaponTemplate, 3, {-2.05f, -1.0f, -0.05f}, {-1.95f, 1.0f, 0.05f});
        SetInitial(AI_InstanceOfObject(weaponTemplate), scripts::Weapon::mi_ThrowDamage, 4);
        AI_Instance* self = Block();
        SetAt(self, H::mao_WeaponTemplate, 0, RefOf(weaponTemplate));
        Set(self, H::mi_DamageFactor, 2);
        Set(self, H::mi_AttackPower, 3);
        Start();
        Frame();
    }
    void TearDown() override
    {
        channels.reset();
        HordeTest::TearDown();
    }
    std::vector<AI_Message> Hurts()
    {
        std::vector<AI_Message> out;
        for (const ReceivedMessage& received : Received())
        {
            if (received.receiver == Puppet() && received.message.id == 1)
            {
                out.push_back(received.message);
            }
        }
        return out;
    }
    // One window of the attack: the event that opens slot 0's, five frames of the sweep, the event that
    // closes it.
    void Window()
    {
        AI_Act_SetAction(hordeObject, 70);
        kit->Play({{0, 0}}, 0);
        Set(Block(), H::mi_State, 202);
        AI_Msg_SendFull(hordeObject, 2, Plain(), nullptr, {}, {}, 0.0f, 0.0f, 213, 0);
        Frames(5);
        AI_Msg_SendFull(hordeObject, 2, Plain(), nullptr, {}, {}, 0.0f, 0.0f, 214, 0);
        Frame();
    }
    OBJ_GameObject* weaponTemplate = nullptr;
    std::unique_ptr<ChannelObjects> channels;
};

TEST_F(HordeStrikeScene, TheWeaponMadeFromItsTemplateHurtsTheMainActorOncePerWindowWithTheTemplatesDamage)
{
    AI_Instance* self = Block();
    ASSERT_EQ(Get(self, H::mi_Mode), 4);
    OBJ_GameObject* weapon = ObjectOf(GetAt(self, H::mao_Weapon, 0));
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(weapon, weaponTemplate) << "a copy of its own";
    EXPECT_EQ(AI_Obj_GetFather(weapon), channels->Of(10));
    EXPECT_EQ(GetAt(self, H::mai_WeaponDamage, 0), 4) << "the template's damage word, carried by its copy";
    EXPECT_EQ(GetAt(self, H::mai_WeaponHit, 0), 2) << "made closed";
    SetAt(self, H::mai_AttackAction, 2, 70);
    struct Case
    {
        const char* what;
        bool foe;
        std::int32_t hitsPerWindow;
    };
    const Case cases[] = {{"the main actor of no known side", false, 0}, {"the main actor a foe", true, 1}};
    std::size_t before = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<TestRows<std::remove_reference_t<decltype(Combat_Manager::InfoTable())>>> side;
        if (c.foe)
        {
            side.emplace(Combat_Manager::InfoTable(), kFoeRows);
        }
        SetAt(self, H::mai_AttackHits, 2, 0);
        for (std::size_t window = 1; window <= 2; ++window)
        {
            Window();
            const std::vector<AI_Message> hurts = Hurts();
            ASSERT_EQ(hurts.size(), before + window) << "once a window";
            const AI_Message& hurt = hurts.back();
            EXPECT_EQ(hurt.sender, horde);
            EXPECT_FLOAT_EQ(hurt.f1, 8.0f) << "the template's 4 times the factor 2";
            EXPECT_EQ(hurt.i1, 0x14 | 5 << 11) << "no item bits; a direction outside 1 to 6 is 5";
            EXPECT_EQ(hurt.i2, 3 << 21);
            EXPECT_EQ(GetAt(self, H::mai_AttackHits, 2), c.hitsPerWindow * static_cast<std::int32_t>(window));
        }
        before += 2;
    }
}

} // namespace horde_hits_test
