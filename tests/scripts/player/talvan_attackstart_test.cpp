// The player's attack start and its announcements to the combat manager (heard here by a recording
// answer row under the manager's key), the attack record, the heavy hits, the riposte, the deferred
// knock-down and the queues the fight keeps.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace scripts;

namespace talvan_attackstart_test
{
// Runs the player's attack procedures and checks both what they announce and what they leave in
// his variables. A message sent to an object of the test fighter's model ends up in a global list,
// where the tests read receivers, ids and fields in the order of sending. Starting an attack
// depends on the one recorded before it, so a test's calls build on each other and cannot be
// reordered freely. The later tests check state that outlives a single call: a knock-down held
// back, the message queue and the input queues.
struct Heard
{
    ObjRef receiver;
    AI_Message message;
};
// Global because the recording answer is a plain function in a table and cannot reach the fixture;
// SetUp and TearDown empty it so that no test sees another's messages.
std::vector<Heard> g_heard;

void Record(ObjRef receiver, AI_Message* answer, AI_Message* request)
{
    // The request is copied, as the tests read it long after the sending call has returned.
    g_heard.push_back({receiver, *request});
    answer->id = 1;
}
// The row is keyed by the test fighter's model, so an attacker of that model is recorded besides
// the manager. The tests tell them apart by the receiver.
constexpr DispatchRow<Combat_Manager::CommFn> kRecordRows[] = {{fighter_models::kTestFighter.key, Record}};

class TalvanAttackStartTest : public TalvanTest
{
protected:
    TalvanAttackStartTest()
    {
        m_otherModels = {&fighter_models::kTestFighter};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
    }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Combat_Manager::kObjectKey});
        m_manager = Actor(fighter_models::kTestFighter, false);
        MapObject(Combat_Manager::kObjectKey, m_manager);
        m_kit = std::make_unique<TestActionKit>(m_player);
        // Cleared last, so that messages sent while the scene was built are not counted.
        g_heard.clear();
    }
    void TearDown() override
    {
        m_kit.reset();
        g_heard.clear();
        TalvanTest::TearDown();
    }
    // The ids the manager heard, in order.
    std::vector<std::int32_t> ManagerIds() const
    {
        std::vector<std::int32_t> ids;
        for (const Heard& h : g_heard)
        {
            if (h.receiver == RefOf(m_manager))
            {
                ids.push_back(h.message.id);
            }
        }
        return ids;
    }
    // Needs at least one heard message. The reference can go stale with the next one, because the
    // growing list may move its entries.
    const AI_Message& Last() const { return g_heard.back().message; }

    TestRows<DispatchTable<Combat_Manager::CommFn>> m_rows{Combat_Manager::CommunicationTable(), kRecordRows};
    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_manager = nullptr;
};

// Bit 0x100000 stands over the interaction's number: the start is 301 and the end 300. The riposte
// test strips the same bit to read 314 and 315.
constexpr std::int32_t kStart = 0x0010012D;
constexpr std::int32_t kEnd = 0x0010012C;

TEST_F(TalvanAttackStartTest, ANewAttackEndsTheOneBeforeOnlyWhenItsActionNoLongerPlays)
{
    Talvan::fn_StartAttackPlain(m_ref, 700, 0, 0, 2, 5.0f);
    EXPECT_EQ(ManagerIds(), (std::vector<std::int32_t>{kStart})) << "nothing to end before the first";
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), 700);
    // Action 700 is recorded and still playing, so no end is sent. The start with 701 below
    // displaces it, and the end of the old attack goes out before the new start.
    Talvan::fn_StartAttackPlain(m_ref, 700, 0, 0, 2, 5.0f);
    EXPECT_EQ(ManagerIds(), (std::vector<std::int32_t>{kStart, kStart})) << "the same action plays on";
    Talvan::fn_StartAttack(m_ref, 701, 0, 0, 2, 5.0f, 3, 4);
    EXPECT_EQ(ManagerIds(), (std::vector<std::int32_t>{kStart, kStart, kEnd, kStart}));
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 701);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), 701) << "recorded without the no-blend bit";
    const AI_Message& end = g_heard[2].message;
    EXPECT_EQ(end.sender, m_ref);
    EXPECT_EQ(end.object, kNoObject);
    EXPECT_EQ(end.i1, 0);

    // The check alone ends a recorded attack whose action went, once.
    Talvan::fn_SetAction(m_ref, 10);
    // Action 10 has displaced 701, so the first check sends the fifth message and empties the
    // record. The second finds no attack recorded and stays silent.
    Talvan::fn_CheckAttackEnd(m_ref);
    Talvan::fn_CheckAttackEnd(m_ref);
    EXPECT_EQ(ManagerIds().size(), 5u);
    EXPECT_EQ(ManagerIds().back(), kEnd);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), Talvan::kNoAttack);
}

TEST_F(TalvanAttackStartTest, TheAnnouncementCarriesTheRecordTheTargetAndTheCodes)
{
    struct Case
    {
        const char* what;
        bool attackTarget, target;
        std::int32_t kind;
        float damage; // the announced damage
    };
    // The announced damage is the base times the main weapon's factor 2. Kind 4 reads 6 from the
    // damage table and announces 12; kind -1 has no place in the table, takes the default 9 and
    // announces 18.
    const Case cases[] = {
        {"the attack target first", true, true, 4, 2.0f * 6.0f},
        {"else the fight target", false, true, 4, 2.0f * 6.0f},
        {"else nobody", false, false, 4, 2.0f * 6.0f},
        {"kind -1 takes the default damage", false, false, -1, 2.0f * 9.0f},
    };
    OBJ_GameObject* weapon = Plain();
    SetAt(m_instance, Talvan::mao_CollectedWeapons, 0, RefOf(weapon));
    SetAt(m_instance, Talvan::mai_WeaponDamage, 0, 2);
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(weapon));
    Set(m_instance, Talvan::mf_DefaultDamageValue, 9.0f);
    SetAt(m_instance, Talvan::maf_DamageValues, 4, 6.0f);
    Set(m_instance, Talvan::mi_ComboCountA, 1);
    Set(m_instance, Talvan::mi_ComboCountB, 2);
    Set(m_instance, Talvan::mi_AttackSector, 3);
    Set(m_instance, Talvan::mi_AttackFlagD, 1);
    setVar<std::int32_t>(m_player, "mb_FootPlacementOn", 1);
    const ObjRef attackTarget = RefOf(Plain());
    const ObjRef target = RefOf(Plain());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mo_AttackTarget, c.attackTarget ? attackTarget : kNoObject);
        Set(m_instance, Talvan::mo_Target, c.target ? target : kNoObject);
        // Set again in each pass, because the start itself moves the mode to 0.
        setVar<std::int32_t>(m_player, "mi_FootPlacementMode", 1);
        Talvan::fn_StartAttackFromTable(m_ref, 720, c.kind);
        const AI_Message& m = Last();
        EXPECT_EQ(m.id, kStart);
        EXPECT_EQ(m.sender, m_ref);
        EXPECT_EQ(m.object, c.attackTarget ? attackTarget : c.target ? target : kNoObject);
        // The first vector carries the two combo counts and the kind, the second the sector and
        // flag D. The counts and the sector are set to 1, 2 and 3, so a swap among them would
        // show.
        EXPECT_EQ(m.vec1.x, 1.0f);
        EXPECT_EQ(m.vec1.y, 2.0f);
        EXPECT_EQ(m.vec1.z, static_cast<float>(c.kind));
        EXPECT_EQ(m.vec2.x, 3.0f);
        EXPECT_EQ(m.vec2.y, 1.0f);
        EXPECT_EQ(m.vec2.z, 0.0f);
        EXPECT_FLOAT_EQ(m.f1, c.damage);
        EXPECT_EQ(m.f2, 0.0f);
        EXPECT_EQ(m.i1, 20) << "no item bits, no strength, a plain weapon";
        EXPECT_EQ(m.i2, 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackKind), c.kind);
        // The record keeps the base before the factor, 6 or 9, while the message carries the
        // product.
        EXPECT_EQ(Get(m_instance, Talvan::mf_AttackBaseDamage), c.kind < 0 ? 9.0f : 6.0f);
        // Free zone 101 around the player, then the feet to mode 0.
        const std::vector<FreeZoneEntry> zones = LiveFreeZones(m_freeZones);
        ASSERT_EQ(zones.size(), 1u);
        const FreeZoneEntry& zone = zones[0];
        EXPECT_EQ(zone.source, m_ref);
        EXPECT_EQ(zone.ignored, kNoObject);
        EXPECT_EQ(zone.type, 1);
        EXPECT_EQ(zone.id, 101);
        EXPECT_EQ((std::vector<float>{zone.start.x, zone.start.y, zone.start.z}), (std::vector<float>{0, 0, 0}));
        EXPECT_FLOAT_EQ(zone.radius, 10.0f);
        EXPECT_FLOAT_EQ(zone.startDelay, 0.0f);
        EXPECT_FLOAT_EQ(zone.lifetime, 0.6f);
        EXPECT_FLOAT_EQ(zone.leaveTime, 0.5f);
        // Removed so that the single zone found in the next pass is the one its own start made.
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_FootPlacementMode"), 0);
        EXPECT_EQ(var<float>(m_player, "mf_FootBlendRate"), 10.0f);
    }
}

TEST_F(TalvanAttackStartTest, ALayerAttackWhoseLayerActionEndedReadsNoItemBits)
{
    Talvan::fn_StartAttackPlain(m_ref, 730, 1, 0, 0, 1.0f);
    const AI_Message& m = Last();
    EXPECT_EQ(m.id, kStart);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackWeaponSlot), 0);
    // 0x3800 covers the three item bits at bits 11 to 13. With the layer's action over there is no
    // item to read them from, yet the attack is still announced.
    EXPECT_EQ(m.i1 & 0x3800, 0);
    // The recorded number carries bit 0x40000000 for an attack on the layer; the attacks on layer
    // 0 above are recorded as the bare number.
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), 730 | 0x40000000);
}

TEST_F(TalvanAttackStartTest, TheHitFlagsPlaceTheItemBitsTheSlotBitAndTheStrength)
{
    struct Case
    {
        std::int32_t collected; // the main weapon's collected slot, -1 none
        std::int32_t slot;
        std::int32_t itemBits;
        std::int32_t flags;
    };
    // Item bits 5 to 7 move to bit 11 and bits 0 to 2 to bit 8: 0xE5 holds 7 and 5 there, giving
    // 0x3800 + 0x500 + 20 = 0x3D14. Bit 19 appears when slot 0 is asked for and the main weapon is
    // collected weapon 2; the last row asks for slot 1 and goes without it.
    const Case cases[] = {
        {-1, 0, 0x00E5, (7 << 11) + 0x500 + 20},
        {2, 0, 0x0020, (1 << 11) + (1 << 19) + 20},
        {1, 0, 0x0000, 20},
        {2, 1, 0x0000, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.itemBits);
        Set(m_instance, Talvan::mo_MainWeapon, kNoObject);
        if (c.collected >= 0)
        {
            OBJ_GameObject* weapon = Plain();
            SetAt(m_instance, Talvan::mao_CollectedWeapons, c.collected, RefOf(weapon));
            Set(m_instance, Talvan::mo_MainWeapon, RefOf(weapon));
        }
        std::int32_t out = -1;
        Talvan::fn_GetAttackHitFlags(m_ref, &out, c.slot, c.itemBits);
        EXPECT_EQ(out, c.flags);
    }
}

TEST_F(TalvanAttackStartTest, HeavyHitsByKindAndTheRecordAlone)
{
    Talvan::fn_SetAttackRecord(m_ref, 3.5f, 7, 640, 2);
    EXPECT_EQ(g_heard.size(), 0u) << "the record alone is announced to no one";
    EXPECT_EQ(Get(m_instance, Talvan::mf_AttackBaseDamage), 3.5f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), 640);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackWeaponSlot), 2);
    for (const auto& [kind, heavy] : {std::pair{7, 1}, std::pair{3, 1}, std::pair{2, 0}})
    {
        Set(m_instance, Talvan::mi_AttackKind, kind);
        std::int32_t out = -1;
        Talvan::fn_IsHeavyHit(m_ref, &out);
        EXPECT_EQ(out, heavy) << kind;
        // The same variable is reused, so for kinds 7 and 3 the 0 has to overwrite the 1 just
        // read. The kind that makes a hit heavy above does not count here.
        Talvan::fn_IsHeavyHitItem(m_ref, &out);
        EXPECT_EQ(out, 0) << "no item is marked heavy and layer 0 has ended";
    }
}

TEST_F(TalvanAttackStartTest, TheRiposteStrikesBackOnlyAtABlockedAttacker)
{
    Set(m_instance, Talvan::mi_SubState, 1000);
    // With no preset target the riposte announces nothing, and the marker 1000 shows that the
    // sub-state is left alone.
    Talvan::fn_Riposte(m_ref, 1);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1000);

    OBJ_GameObject* attacker = Actor(fighter_models::kTestFighter, false);
    MATH_Vector ahead = Sight();
    AI_Obj_SetPosition(attacker, {2.0f * ahead.x, 2.0f * ahead.y, 0.0f});
    Set(m_instance, Talvan::mo_PresetTarget, RefOf(attacker));
    // The riposte takes its blow from the fight move tables, so they must be filled before it is
    // called.
    Talvan::fn_InitFightMoveTables(m_ref);
    // The heavy fight move strikes back: 730 (kind 34) when strong, else 729 (kind 33), out of the
    // transition of the sector ahead.
    for (const auto& [strong, interaction, kind] : {std::tuple{1, 315, 34}, std::tuple{0, 314, 33}})
    {
        g_heard.clear();
        Talvan::fn_Riposte(m_ref, strong);
        std::vector<std::pair<ObjRef, std::int32_t>> interactions;
        // These point into the recorded list and hold because nothing more is announced until the
        // checks are done and the next pass clears it.
        std::vector<const AI_Message*> starts;
        for (const Heard& h : g_heard)
        {
            // Starts are set apart to check their fields. An end is passed over, since the second
            // riposte can close the attack that the first one left recorded.
            if (h.message.id == kStart)
            {
                starts.push_back(&h.message);
            }
            else if ((h.message.id & 0x100000) != 0 && h.message.id != kEnd)
            {
                interactions.emplace_back(h.receiver, h.message.id & 0xFFFFF);
            }
        }
        // The order is part of the check: the attacker hears interaction 1 first, then the manager
        // hears 315 for the strong riposte or 314 for the other.
        EXPECT_EQ(interactions, (std::vector<std::pair<ObjRef, std::int32_t>>{{RefOf(attacker), 1},
                                                                              {RefOf(m_manager), interaction}}));
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0]->vec1.z, static_cast<float>(kind));
        EXPECT_EQ(starts[0]->object, RefOf(attacker));
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackKind), kind);
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackSector), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1114);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(attacker));
    }
}

TEST_F(TalvanAttackStartTest, TheDeferredKnockDownWaitsForTheProtectedActionAndFiresOnce)
{
    std::int32_t applied = -1;
    Talvan::fn_ApplyDeferredKnockDown(m_ref, &applied);
    EXPECT_EQ(applied, 0) << "nothing held back";

    Talvan::fn_SetAction(m_ref, 300);
    m_kit->Play({{0, 0}, {0, 0}}, 0);
    // Read back from the player after the action was set, so the remembered value matches the
    // playing action, flag bits included; a different value would count as a replaced action.
    Set(m_instance, Talvan::mi_HurtInterruptedAction, AI_Act_GetAction(m_player));
    // The knock-down enters the landing's step 1803; the test puts the step back after each.
    Set(m_instance, Talvan::mi_SubState, 0);
    // Reading also resets the sub-state, so a call tells whether a knock-down came since the last
    // call, and a second call in a row would answer 0.
    const auto knockDowns = [&]
    {
        const bool entered = Get(m_instance, Talvan::mi_SubState) == 1803;
        Set(m_instance, Talvan::mi_SubState, 0);
        return entered ? 1 : 0;
    };
    Set(m_instance, Talvan::mi_Life, 50);
    Set(m_instance, Talvan::mi_LifeMax, 100);
    Talvan::fn_ApplyDeferredKnockDown(m_ref, &applied);
    EXPECT_EQ(applied, 0) << "the protected action plays";
    EXPECT_EQ(knockDowns(), 0);

    // Ending the protected action releases the knock-down. Applying it writes -2, the mark for
    // nothing held back, and so the call after it answers 0.
    m_kit->EndAction();
    Talvan::fn_ApplyDeferredKnockDown(m_ref, &applied);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(knockDowns(), 1) << "the knock-down through the landing";
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 0x1CB) << "action 459, restarted";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 50) << "no damage";
    EXPECT_EQ(Get(m_instance, Talvan::mi_HurtInterruptedAction), -2);
    Talvan::fn_ApplyDeferredKnockDown(m_ref, &applied);
    EXPECT_EQ(applied, 0) << "once";
    EXPECT_EQ(knockDowns(), 0);

    // A replaced action lets it fire as well.
    Set(m_instance, Talvan::mi_HurtInterruptedAction, 12345);
    // The remembered 12345 is not the action that plays, so there is no end to wait for and the
    // knock-down fires at once.
    Talvan::fn_ApplyDeferredKnockDown(m_ref, &applied);
    EXPECT_EQ(applied, 1);
}

TEST_F(TalvanAttackStartTest, DroppingEvent213KeepsTheOtherMessagesInOrder)
{
    AI_Msg_EnableReceive(m_player);
    const auto event = [](std::int32_t number)
    {
        AI_Message m{};
        m.id = 2;
        m.i1 = number;
        return m;
    };
    AI_Message hurt{};
    hurt.id = 7;
    // Event 213 stands first and again between the others, so the removal has to work in both
    // places. The hurt differs by id and event 214 by number; both must survive, in that order.
    for (const AI_Message& m : {event(213), hurt, event(213), event(214)})
    {
        ASSERT_TRUE(AI_Msg_Append(m_player, m));
    }
    Talvan::fn_DropQueuedEvent213(m_ref);
    ASSERT_EQ(AI_Msg_GetCount(m_player), 2u);
    EXPECT_EQ(AI_Msg_GetAt(m_player, 0)->id, 7);
    EXPECT_EQ(AI_Msg_GetAt(m_player, 1)->i1, 214);
}

TEST_F(TalvanAttackStartTest, TheClearsFreeEverySlot)
{
    Set(m_instance, Talvan::mi_AttackQueueIndex, 4);
    for (std::int64_t i = 0; i < 6; ++i)
    {
        SetAt(m_instance, Talvan::mai_AttackQueue, i, 3);
    }
    // One entry is filled at opposite ends of the two lists, index 1 here and index 0 for the grab
    // input, and both indexes are checked afterwards. A free slot holds -1, not 0.
    SetAt(m_instance, Talvan::mai_FollowUpInput, 1, 2);
    SetAt(m_instance, Talvan::mai_GrabInput, 0, 3);
    Talvan::fn_ClearAttackQueue(m_ref);
    Talvan::fn_ClearFollowUpInput(m_ref);
    Talvan::fn_ClearGrabInput(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackQueueIndex), 0);
    for (std::int64_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_AttackQueue, i), -1);
    }
    for (std::int64_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_FollowUpInput, i), -1);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_GrabInput, i), -1);
    }
}

} // namespace talvan_attackstart_test
