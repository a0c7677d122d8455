// Life and Ash: the cheats, the refill at a reward pickup and its wait, the stats restored from the
// player's instance record and saved into it, and the charge step's progress.
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/menuingame.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_pickup.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/profile_flags.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_life_test
{
// The pickup mode that brings a reward; the refill table uses mode 2 as its counterpart without
// one.
constexpr std::int32_t kRewardMode = 1;

// Timer 34 links the refill's functions: the refill starts it, the waiting check reads it and acts
// when it has run out, and ending the wait shortens it. Their effects on others are read from
// messages, 50 to the interface menu for the reward and 110 to the pickup's receiver. The stats
// take another path, packed into the words of a record by the save and unpacked by the restore,
// with the record's key held in the player's instance.
class TalvanLifeTest : public TalvanTest
{
protected:
    TalvanLifeTest() { m_otherModels = {&IO_Pickup::kModel}; }
    void SetUp() override
    {
        // The set-up starts from ScriptTest and opens the player's scene itself, because the
        // menu's key has to be given when the scene is opened; the receiver that plays the menu is
        // mapped to that key afterwards.
        ScriptTest::SetUp();
        OpenPlayerScene({MenuInGame::kObjectKey});
        m_menu = Receiver();
        MapObject(MenuInGame::kObjectKey, m_menu);
        m_receiver = Receiver();
        RealFrame(1.0f); // a timer stopped at clock 0 would count as running
    }
    void TearDown() override
    {
        // A wait that a test leaves running is stopped here, so it cannot reach into the next one.
        AI_Time_StopTimer(34);
        ScriptTest::TearDown();
    }
    // A pickup of the mode without its behaviour, with the test's receiver or none, that the player uses.
    OBJ_GameObject* UsedPickup(std::int32_t mode, bool receiver)
    {
        OBJ_GameObject* pickup = QuietActor(IO_Pickup::kModel);
        setVar<std::int32_t>(pickup, "mi_PickupMode", mode);
        setVar<std::uint32_t>(pickup, "mo_Receiver", receiver ? RefOf(m_receiver) : kNoObject);
        // The refill finds the object being used through this variable, so storing the pickup here
        // is what makes the player use it.
        Set(m_instance, Talvan::mo_HangObject, RefOf(pickup));
        return pickup;
    }
    // The messages of the given id that the object got since the mark, after a frame delivered them.
    std::vector<AI_Message> Got(OBJ_GameObject* to, std::int32_t id, std::size_t mark)
    {
        // A frame of no length delivers the waiting messages without letting time pass for the
        // timers. The mark is the number of messages received before the tested call, which keeps
        // those of earlier cases out.
        Frame(0.0f);
        std::vector<AI_Message> got;
        for (std::size_t i = mark; i < Received().size(); ++i)
        {
            if (Received()[i].receiver == to && Received()[i].message.id == id)
            {
                got.push_back(Received()[i].message);
            }
        }
        return got;
    }
    OBJ_GameObject* m_menu = nullptr;
    OBJ_GameObject* m_receiver = nullptr;
};

// Every case starts with life 10 of 100 and Ash 0 of 2. Filling alone gives 100 or 2; raising
// moves the maximum first and then fills to the new one, so Ash ends at 6. Unknown numbers on
// either side of the range change nothing, write no line and still answer 1.
TEST_F(TalvanLifeTest, EachCheatFillsOrRaisesWhatItNamesAndAlwaysAnswersOne)
{
    struct Case
    {
        std::int32_t cheat;
        const char* line;    // none for an unknown cheat
        bool raised, filled; // the life maximum raised, the life filled
        bool ashFilled;
        std::int32_t maxAsh;
    };
    const Case cases[] = {
        {0, " ActivateCheat C_Talvan_Cheat_FullLife", false, true, false, 2},
        {1, " ActivateCheat C_Talvan_Cheat_FullAsh", false, false, true, 2},
        {2, " ActivateCheat C_Talvan_Cheat_MaxLife", true, true, false, 2},
        {3, " ActivateCheat C_Talvan_Cheat_MaxAsh", false, false, true, 6},
        {4, " ActivateCheat C_Talvan_Cheat_AllPowers", true, true, true, 6},
        {5, nullptr, false, false, false, 2},
        {-1, nullptr, false, false, false, 2},
    };
    std::int32_t high = 0;
    // The raised life maximum is asked from the script's own function, so the test holds for
    // whatever scale that function applies.
    Talvan::fn_GetScaledValue250(m_ref, &high);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cheat);
        m_diagnostics.clear();
        Set(m_instance, Talvan::mi_PowerMax, 2);
        Set(m_instance, Talvan::mi_Power, 0);
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mi_Life, 10);
        std::int32_t out = 0;
        Talvan::fn_ActivateCheat(m_ref, &out, c.cheat);
        EXPECT_EQ(out, 1);
        EXPECT_EQ(m_diagnostics, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), c.ashFilled ? c.maxAsh : 0);
        const std::int32_t maximum = c.raised ? high : 100;
        EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), maximum);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.filled ? maximum : 10);
        EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), c.maxAsh);
    }
}

// Life is filled only when it is below the maximum and no wait is running. A pickup in the reward
// mode with a receiver also stops the time powers and tells the menu, even at full life, but a
// running wait holds all of this back.
TEST_F(TalvanLifeTest, TheRefillGivesLifeBackOnceTheWaitIsOverAndARewardPickupGivesItsReward)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        bool receiver;
        std::int32_t life;
        float timer; // left on timer 34; 0 for none
        bool filled;
        bool timePowersStopped;
        bool rewarded; // the interface menu is told the reward
        // A rewarded refill starts a wait of 6 seconds, full life one of 1 second, and a wait
        // already running keeps its 3. The value -10 is what the timer reads when it is stopped.
        float timerAfter;
    };
    const Case cases[] = {
        {"reward pickup, life low, no wait", kRewardMode, true, 50, 0.0f, true, true, true, 6.0f},
        {"no receiver, life low", kRewardMode, false, 50, 0.0f, true, false, false, -10.0f},
        {"a collectible, life low", 2, true, 50, 0.0f, true, false, false, -10.0f},
        {"reward pickup, still waiting", kRewardMode, true, 50, 3.0f, false, false, false, 3.0f},
        {"reward pickup, life full", kRewardMode, true, 100, 0.0f, false, true, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Time_StopTimer(34);
        if (c.timer > 0.0f)
        {
            AI_Time_StartTimer(34, c.timer);
        }
        OBJ_GameObject* pickup = UsedPickup(c.mode, c.receiver);
        Set(m_instance, Talvan::mi_LifeMax, 100);
        // With 7 in the high half the variable holds 458802 for a life of 50, which compared as a
        // whole would look far above the maximum of 100. The refill has to compare the low half;
        // when it fills, it writes a plain 100, and otherwise the high half stays.
        Set(m_instance, Talvan::mi_Life, (7 << 16) | c.life); // the high half is no part of the life
        Set(m_instance, Talvan::mb_TimePowerOn, 1);
        const std::size_t mark = Received().size();
        // The output starts at 1 so that the 0 expected below must have been written by the call.
        float out = 1.0f;
        Talvan::fn_RefillLifeAtObject(m_ref, &out);
        EXPECT_EQ(out, 0.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), c.timePowersStopped ? 0 : 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.filled ? 100 : (7 << 16) | c.life);
        EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(34), c.timerAfter);
        const std::vector<AI_Message> told = Got(m_menu, 50, mark);
        ASSERT_EQ(told.size(), c.rewarded ? 1u : 0u);
        if (c.rewarded)
        {
            EXPECT_EQ(told[0].i1, 1031);
            EXPECT_EQ(told[0].i2, -1) << "the receiver's key is in no list of the interface here";
            EXPECT_EQ(told[0].f1, 1.0f);
            // The reward message names the pickup as its sender although the player's function
            // sends it.
            EXPECT_EQ(told[0].sender, RefOf(pickup));
        }
        EXPECT_TRUE(Got(m_receiver, 110, mark).empty()) << "the receiver is switched on when the wait ends";
    }
}

// The check of the wait is also what ends it: the first call that finds the timer run out sends
// message 110 to the receiver and stops the timer. Without a timer it answers 0 and sends nothing.
TEST_F(TalvanLifeTest, TheWaitEndsWithTheRewardPickupSwitchingItsReceiverOnForTheMainActor)
{
    OBJ_GameObject* mainActor = Puppet();
    UsedPickup(kRewardMode, true);
    std::int32_t out = -1;
    std::size_t mark = Received().size();
    Talvan::fnb_IsRefillWaiting(m_ref, &out);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(Got(m_receiver, 110, mark).empty()) << "no timer: nothing ends";
    AI_Time_StartTimer(34, 6.0f);
    Talvan::fnb_IsRefillWaiting(m_ref, &out);
    EXPECT_EQ(out, 1);
    mark = Received().size();
    Talvan::fn_EndRefillWait(m_ref);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(34), 1.0f) << "a long wait is cut to a second";
    EXPECT_TRUE(Got(m_receiver, 110, mark).empty());
    // The frame of 1.5 seconds outlasts the one second left. The mark is taken after it, so the
    // message found below comes from the check itself and not from the frame.
    Frame(1.5f);
    mark = Received().size();
    Talvan::fnb_IsRefillWaiting(m_ref, &out);
    EXPECT_EQ(out, 0);
    const std::vector<AI_Message> switched = Got(m_receiver, 110, mark);
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].object, RefOf(mainActor));
    EXPECT_EQ(AI_Time_GetTimerLeft(34), -10.0f);
    // A mark of 0 searches all messages since the test began, so no step of the wait may have told
    // the menu.
    EXPECT_TRUE(Got(m_menu, 50, 0).empty()) << "ending the wait gives no reward";
}

// An object of another model is not read as a pickup. Life is full, so the short wait of 1 second
// starts as it does at a pickup, but the menu hears nothing.
TEST_F(TalvanLifeTest, ThePlayerUsesNoObjectButAPickup)
{
    OBJ_GameObject* other = Receiver();
    Set(m_instance, Talvan::mo_HangObject, RefOf(other));
    Set(m_instance, Talvan::mi_LifeMax, 100);
    Set(m_instance, Talvan::mi_Life, 100);
    const std::size_t mark = Received().size();
    float out = 1.0f;
    Talvan::fn_RefillLifeAtObject(m_ref, &out);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(34), 1.0f);
    EXPECT_TRUE(Got(m_menu, 50, mark).empty());
}

TEST_F(TalvanLifeTest, TheStatsComeBackFromTheRecord)
{
    constexpr std::int32_t kKey = 0x1234;
    std::int32_t out = -1;
    Talvan::fnb_RestoreFromRecord(m_ref, &out);
    // Both ways to fail come first, a player without a key and a key without a record, and each
    // answers 0.
    EXPECT_EQ(out, 0) << "no key";
    Set(m_instance, Talvan::mi_SaveRecordId, kKey);
    Talvan::fnb_RestoreFromRecord(m_ref, &out);
    EXPECT_EQ(out, 0) << "no record";

    {
        // The record calls run inside a procedure of the player's model; the block closes it
        // before the restore is called.
        Procedure frame(m_ref, Talvan::kModel);
        // Two values share a word. The first holds the maximum 100 above the life 50, the second
        // the level 6 above the Ash 3. In the third the low half gives the upgrade bits 9, while
        // the high half is -2 as a signed number and yields no second weapon. The last is the main
        // weapon's slot.
        const std::int32_t words[] = {(100 << 16) | 50, (6 << 16) | 3, static_cast<std::int32_t>(0xFFFE0009u), 2};
        for (int i = 0; i < 4; ++i)
        {
            // The record is attached anew before each word, and the words written in earlier
            // passes stay in it.
            AI_InstRec_AttachExtended(kKey);
            AI_InstRec_SetWord(i, words[i]);
        }
    }
    // The player's own reference stands in the slot as the weapon, which is enough because the
    // restore's result is compared only as a reference.
    SetAt(m_instance, Talvan::mao_CollectedWeapons, 2, RefOf(m_player));
    // Flags set earlier are cleared so that the list checked at the end shows only what the
    // restore sets.
    ClearProfileFlags();
    Talvan::fnb_RestoreFromRecord(m_ref, &out);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 50);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), 100);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 3);
    EXPECT_EQ(Get(m_instance, Talvan::mi_UpgradeLevel), 6);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), 5) << "from the level";
    EXPECT_EQ(Get(m_instance, Talvan::mi_LifeUpgradeBits), 9);
    EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), kNoObject) << "no weapon template";
    EXPECT_EQ(Get(m_instance, Talvan::mo_MainWeapon), RefOf(m_player)) << "slot 2's weapon";
    EXPECT_EQ(ProfileFlags(), (std::vector<std::uint32_t>{0, 0, 0, 1u << 24})) << "slot 2's weapon found: flag 56";
}

// A save followed by a restore must give back what fits into 16 bits. For 40000 the high bit of
// the half is set, and reading it as signed would give -25536. A life of 70000 comes back as 4464
// and a maximum of 65537 as 1, with neither spilling into the other's half.
TEST_F(TalvanLifeTest, TheSavedStatsComeBackAfterAReloadAndNoKeyWritesNothing)
{
    constexpr std::int32_t kKey = 7;
    struct Case
    {
        const char* what;
        std::int32_t life, lifeMax;
        std::int32_t lifeBack, lifeMaxBack;
    };
    const Case cases[] = {
        {"the plain values", 180, 250, 180, 250},
        {"a maximum with the high bit of its half", 40000, 40000, 40000, 40000},
        {"values beyond 16 bits cut as the fields cut them", 70000, 65537, 70000 & 0xFFFF, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_SaveRecordId, kKey);
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mi_LifeMax, c.lifeMax);
        Set(m_instance, Talvan::mi_Power, 3);
        Set(m_instance, Talvan::mi_UpgradeLevel, 5);
        Set(m_instance, Talvan::mi_LifeUpgradeBits, 0x5);
        // The main weapon is the same object as collected slot 2. The record keeps the slot's
        // number and not the reference, so the collected list has to be filled when the weapon is
        // restored; it is therefore not cleared below.
        SetAt(m_instance, Talvan::mao_CollectedWeapons, 2, RefOf(m_player));
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_player));
        Talvan::fn_SavePlayerRecord(m_ref);

        // A later change, then the load's restore.
        Set(m_instance, Talvan::mi_Life, 1);
        Set(m_instance, Talvan::mi_Power, 0);
        Set(m_instance, Talvan::mi_UpgradeLevel, 0);
        Set(m_instance, Talvan::mi_LifeUpgradeBits, 0);
        Set(m_instance, Talvan::mo_MainWeapon, kNoObject);
        std::int32_t restored = 0;
        Talvan::fnb_RestoreFromRecord(m_ref, &restored);
        ASSERT_EQ(restored, 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.lifeBack);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), c.lifeMaxBack);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 3);
        EXPECT_EQ(Get(m_instance, Talvan::mi_UpgradeLevel), 5);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LifeUpgradeBits), 0x5);
        EXPECT_EQ(Get(m_instance, Talvan::mo_MainWeapon), RefOf(m_player)) << "the main weapon's collected slot";
    }

    // Without a key nothing is written; a main weapon not among the collected ones stores -1.
    constexpr std::int32_t kOther = 8;
    // The key -1 means that the player has no record. The save must return without creating one
    // under that number, which the search below confirms.
    Set(m_instance, Talvan::mi_SaveRecordId, -1);
    Talvan::fn_SavePlayerRecord(m_ref);
    {
        Procedure frame(m_ref, Talvan::kModel);
        EXPECT_FALSE(AI_InstRec_Find(-1));
    }
    Set(m_instance, Talvan::mi_SaveRecordId, kOther);
    // A fresh object is in no collected slot, so there is no slot number to store and the fourth
    // word becomes -1.
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    Talvan::fn_SavePlayerRecord(m_ref);
    Procedure frame(m_ref, Talvan::kModel);
    ASSERT_TRUE(AI_InstRec_Find(kOther));
    EXPECT_EQ(AI_InstRec_GetWord(3), -1);
}

// The ratio is the time since the start divided by the step's length and is not cut at one: 3
// seconds into a step of 2 give 1.5. A start of 0 means no charge, and a step of 0 gives 0 instead
// of a division by zero.
TEST_F(TalvanLifeTest, TheChargeStepRatioPassesOneAndIsZeroWithoutACharge)
{
    struct Case
    {
        float start, step, ratio;
    };
    // The clock is moved well past the longest charge of 3 seconds, so that the start times taken
    // back from it stay above 0, the value that stands for no charge.
    RealFrame(10.0f);
    const float now = static_cast<float>(AI_Time_GetRealTime());
    const Case cases[] = {
        {now - 0.5f, 1.0f, 0.5f},
        {now - 3.0f, 2.0f, 1.5f},
        {0.0f, 1.0f, 0.0f},
        {now - 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        setVar<float>(m_player, "mf_ChargeStartTime", c.start);
        setVar<float>(m_player, "mf_ChargeStepTime", c.step);
        float out = -1.0f;
        Talvan::fn_GetChargeStepRatio(m_ref, &out);
        EXPECT_NEAR(out, c.ratio, 1e-4f) << c.start << " " << c.step;
    }
    // The hierarchy check counts every call, the debug switch off.
    setVar<std::int32_t>(m_player, "mi_HierarchyCheckCount", 0x7FFFFFFF);
    // Two calls take the counter from 0x7FFFFFFF over 0x80000000 to 0x80000001, so the count must
    // go past the largest signed value without stopping there.
    Talvan::fn_CheckHierarchy(m_ref);
    Talvan::fn_CheckHierarchy(m_ref);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_HierarchyCheckCount"), static_cast<std::int32_t>(0x80000001u))
        << "wrapping";
}

} // namespace talvan_life_test
