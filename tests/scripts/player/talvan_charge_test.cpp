// The charged moves on the pad's buttons: the charged attacks released once charged past the least time,
// when the wind-up ends or at the full charge, and sent back to the stance when let go early; the second
// weapon's kinds; the charged throw and its target; the lock struggle won and lost only at the ends of its
// balance, and broken off when the target stops answering.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_charge_test
{
// The charge tests look for the two release ids among the messages that reach the manager. The
// struggle's balance id is looked for at the target, and it is also the key under which a test
// sets the target's answer.
constexpr std::int32_t kMainReleased = 0x00100138;
constexpr std::int32_t kSecondReleased = 0x00100139;
constexpr std::int32_t kBalance = 0x00100046;
// Both are seconds and go into the player's variables in SetUp. The hold times in the cases are
// picked around them: 0.2 is below the least time, 0.8 lies between the two and 3.0 is past the
// full charge.
constexpr float kFull = 2.0f;
constexpr float kLeast = 0.5f;

class TalvanChargeTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, because the lines below use the player and its
        // instance. The player is then registered as global object 0, which TearDown clears again
        // before the base fixture is taken down.
        TalvanFightTest::SetUp();
        AI_Glob_SetObject(m_player, 0);
        Set(m_instance, Talvan::mf_ThrowPowerFull, kFull);
        Set(m_instance, Talvan::mf_ChargeMinTime, kLeast);
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        TalvanFightTest::TearDown();
    }
    // The main weapon of stat A.
    void MainWeaponStatA(std::int32_t stat)
    {
        OBJ_GameObject* weapon = Plain();
        // The same weapon is put in collected slot 0 and named as the main weapon, and the stat
        // goes into slot 0 too, so the weapon and its stat share one index.
        SetAt(m_instance, Talvan::mao_CollectedWeapons, 0, RefOf(weapon));
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(weapon));
        SetAt(m_instance, Talvan::mai_WeaponStatA, 0, stat);
    }
    // A frame of the seconds with the button held or not, read as the upkeep reads the input.
    void Pad(std::int32_t button, bool down, float seconds = 0.1f)
    {
        // The mask holds this one button or nothing, so a call with down false lets go of the
        // whole pad. The input is queued before the frame and read after it, so the read sees this
        // frame's buttons at the new time.
        PlayInput({InputFrame{down ? 1u << button : 0u}});
        RealFrame(seconds);
        Talvan::fn_ReadInput(m_ref);
    }
    AI_Message Charge(bool second)
    {
        AI_Message out{};
        // The tests expect 0 or 1 here, so starting from 99 makes a call that leaves the id
        // unwritten fail.
        out.id = 99;
        if (second)
        {
            Talvan::fn_UpdateChargedSecondAttack(m_ref, &out);
        }
        else
        {
            Talvan::fn_UpdateChargedAttack(m_ref, &out);
        }
        return out;
    }
    bool Heard(std::int32_t id) const
    {
        // This searches the whole log, not just the last call, so a test that repeats a move has
        // to clear g_heard between its runs.
        const std::vector<std::int32_t> ids = IdsHeardBy(m_manager);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::int32_t WeaponState() const { return Get(m_instance, Talvan::mi_WeaponState); }
};

TEST_F(TalvanChargeTest, AChargedAttackIsReleasedOnceChargedElseGoesBackToTheStance)
{
    // The four cases cover both ways a held button releases the attack, the wind-up's end and the
    // full charge, and both results of letting go, decided by the least time of 0.5 s.
    const struct Case
    {
        const char* what;
        float hold;      // seconds held after the charge started
        bool windUpEnds; // the wind-up action ends while the button is still held
        bool released;
    } cases[] = {
        {"held past the least time", 0.8f, false, true},
        {"let go early", 0.2f, false, false},
        {"the wind-up ends first", 0.2f, true, true},
        {"held to the full charge", 3.0f, false, true},
    };
    // Stat 3 is enough to charge, while the next test shows that 2 is not.
    MainWeaponStatA(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case undoes the one before: the pad is let go so that the hold counts from zero,
        // the log is emptied, the used flag left by a release is cleared, and the weapon state is
        // moved off 1006 so that the loop below really waits for a new start.
        Pad(2, false);
        talvan_fight::g_heard.clear();
        Set(m_instance, Talvan::mb_Button2Used, 0);
        Talvan::fn_SetWeaponState(m_ref, 1050);
        m_kit->Play({{0, 0}}, 0);
        // Nothing until the button has been held for 0.3 s.
        AI_Message out{};
        // Six frames of 0.1 s leave room beyond the 0.3 s. The loop stops on the frame that enters
        // 1006, so out holds the answer of the starting frame itself.
        for (int i = 0; i < 6 && WeaponState() != 1006; ++i)
        {
            Pad(2, true);
            out = Charge(false);
        }
        ASSERT_EQ(WeaponState(), 1006);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1000);
        EXPECT_EQ(out.id, 1);
        EXPECT_EQ(out.i1, 0);
        bool done = false;
        // The small allowance keeps rounding in the summed tenths from adding a frame: 0.8 gives
        // eight frames and 0.2 gives two. A release at the full charge sets done, which ends the
        // 3.0 s case early.
        for (float held = 0.0f; held < c.hold - 1e-4f && !done; held += 0.1f)
        {
            Pad(2, true);
            out = Charge(false);
            done = out.i1 == 1;
            EXPECT_EQ(out.id, 1);
        }
        if (c.windUpEnds)
        {
            // The button stays down in this frame, so the release can only come from the action's
            // end. The hold is about 0.2 s here, below the least time, which shows that this path
            // does not ask for it.
            m_kit->EndAction();
            Pad(2, true);
            out = Charge(false);
        }
        else if (!done)
        {
            // Letting go decides by the time held: 0.8 s is past 0.5 and releases, 0.2 s is not
            // and returns to the stance. A case already released at the full charge skips this
            // frame and keeps its last answer.
            Pad(2, false);
            out = Charge(false);
        }
        // The id is 1 for a release and for a return to the stance alike; i1 is what tells them
        // apart.
        EXPECT_EQ(out.id, 1);
        EXPECT_EQ(out.i1, c.released ? 1 : 0);
        EXPECT_EQ(Heard(kMainReleased), c.released);
        EXPECT_EQ((Get(m_instance, Talvan::mi_SubState) == 1123), !c.released);
        if (c.released)
        {
            // The release plays action 803 and its attack start carries 27 in vec1.z. It also
            // marks the button used, which, as the next test shows, keeps the same hold from
            // starting another charge.
            EXPECT_EQ(Recorded(), 803);
            EXPECT_EQ(Starts().back().vec1.z, 27.0f);
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1115);
            EXPECT_EQ(Get(m_instance, Talvan::mb_Button2Used), 1);
        }
    }
}

TEST_F(TalvanChargeTest, AWeakWeaponOrAUsedButtonNeverStartsTheCharge)
{
    // Each pair fails one condition and meets the other: a stat of 2 with a fresh button, then a
    // stat of 3 with a used one.
    for (const auto& [stat, used] : {std::pair{2, 0}, std::pair{3, 1}})
    {
        MainWeaponStatA(stat);
        Set(m_instance, Talvan::mb_Button2Used, used);
        // Ten frames hold the button for a whole second, well past the 0.3 s that would otherwise
        // start the charge.
        for (int i = 0; i < 10; ++i)
        {
            Pad(2, true);
            const AI_Message out = Charge(false);
            EXPECT_EQ(out.id, 0);
            EXPECT_EQ(out.i1, 0);
        }
        EXPECT_NE(WeaponState(), 1006);
        Pad(2, false);
    }
}

TEST_F(TalvanChargeTest, TheSecondWeaponsChargeNeedsItAndTellsItsOwnRelease)
{
    // Half a second of holding would be long enough to start, so the missing weapon is what stops
    // it. The pad is let go afterwards so that this time does not count towards the real charge.
    for (int i = 0; i < 5; ++i)
    {
        Pad(3, true);
        EXPECT_EQ(Charge(true).id, 0) << "no second weapon";
    }
    Pad(3, false);
    Set(m_instance, Talvan::mb_HasSecondWeapon, 1);
    Set(m_instance, Talvan::mo_SecondWeapon, RefOf(Plain())); // of no kind: actions 794 and 795
    m_kit->Play({{0, 0}}, 0);
    for (int i = 0; i < 6 && WeaponState() != 1007; ++i)
    {
        Pad(3, true);
        Charge(true);
    }
    ASSERT_EQ(WeaponState(), 1007);
    // Another 0.8 s puts the charge past the least time but short of the full 2.0 s, so it is the
    // letting go below that releases it.
    for (int i = 0; i < 8; ++i)
    {
        Pad(3, true);
        Charge(true);
    }
    Pad(3, false);
    const AI_Message out = Charge(true);
    EXPECT_EQ(out.i1, 1);
    EXPECT_TRUE(Heard(kSecondReleased));
    EXPECT_EQ(Recorded(), 795);
    EXPECT_EQ(Starts().back().vec1.z, 28.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mb_Button3Used), 1);

    // A second weapon lost during the charge sends the player back to the stance.
    Set(m_instance, Talvan::mb_Button3Used, 0);
    Talvan::fn_SetWeaponState(m_ref, 1007);
    // The state is set back to charging by hand and the weapon reference emptied. The call still
    // answers with id 1, although it ends the charge instead of releasing it.
    Set(m_instance, Talvan::mo_SecondWeapon, kNoObject);
    EXPECT_EQ(Charge(true).id, 1);
    EXPECT_TRUE((Get(m_instance, Talvan::mi_SubState) == 1123));
}

TEST_F(TalvanChargeTest, TheSecondWeaponsKindChoosesItsChargedActions)
{
    const struct
    {
        std::int32_t kind, start, release, attackKind;
    } cases[] = {{1, 800, 801, 31}, {3, 796, 797, 29}, {2, 798, 799, 30}, {4, 798, 799, 30}, {5, 794, 795, 28}};
    // In each row the release action is the start action plus one. Kinds 2 and 4 share a row's
    // numbers, and kind 5 uses 794 and 795, the pair played for a weapon of no kind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Pad(3, false);
        Set(m_instance, Talvan::mb_Button3Used, 0);
        Talvan::fn_SetWeaponState(m_ref, 1050);
        HoldSecondWeaponOfKind(c.kind);
        m_kit->Play({{0, 0}}, 0);
        for (int i = 0; i < 6 && WeaponState() != 1007; ++i)
        {
            Pad(3, true);
            Charge(true);
        }
        ASSERT_EQ(WeaponState(), 1007);
        // The mask drops the top bit, so just the action's number is compared.
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, c.start);
        // Ending the wind-up releases the attack at once, with no new frame or input, so this test
        // needs no hold time.
        m_kit->EndAction();
        EXPECT_EQ(Charge(true).i1, 1);
        EXPECT_EQ(Recorded(), c.release);
        EXPECT_EQ(Starts().back().vec1.z, static_cast<float>(c.attackKind));
    }
}

TEST_F(TalvanChargeTest, TheChargedThrowWindsUpChargesAndReleasesAtTheActorAhead)
{
    OBJ_GameObject* enemy = Enemy(20.0f, 0.3f);
    // The update must overwrite this with 0 or 1; -1 would show that it wrote nothing.
    std::int32_t going = -1;
    Talvan::fn_UpdateThrowCharge(m_ref, &going);
    EXPECT_EQ(going, 0) << "no throw";

    Talvan::fn_SetWeaponState(m_ref, 1001);
    // A negative power marks a throw whose charge is not settled yet. It stays below zero while
    // the button is held and turns positive on release, when the hold time replaces it.
    Set(m_instance, Talvan::mf_ThrowPower, -1.0f);
    m_kit->Play({{0, 0}}, 0);
    Pad(1, true);
    Talvan::fn_UpdateThrowCharge(m_ref, &going);
    EXPECT_EQ(going, 1);
    EXPECT_LT(Get(m_instance, Talvan::mf_ThrowPower), 0.0f) << "charging while held";
    // The end of the wind-up moves the throw from 1001 to 1003 and its action to 775, but the
    // button is still down, so the throw goes on. Letting go then leads to 1002 and action 776.
    m_kit->EndAction();
    Pad(1, true);
    Talvan::fn_UpdateThrowCharge(m_ref, &going);
    EXPECT_EQ(going, 1);
    EXPECT_EQ(WeaponState(), 1003);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 775);
    Pad(1, true);
    Talvan::fn_UpdateThrowCharge(m_ref, &going);
    EXPECT_EQ(going, 1);
    Pad(1, false);
    Talvan::fn_UpdateThrowCharge(m_ref, &going);
    EXPECT_EQ(going, 0);
    EXPECT_GT(Get(m_instance, Talvan::mf_ThrowPower), 0.0f) << "the hold time";
    EXPECT_EQ(WeaponState(), 1002);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 776);
    EXPECT_EQ(Get(m_instance, Talvan::mo_AttackTarget), RefOf(enemy));

    // A full-power throw needs no charge: it is released as soon as its wind-up ends.
    Talvan::fn_SetWeaponState(m_ref, 1003);
    Set(m_instance, Talvan::mf_ThrowPower, kFull);
    Talvan::fn_UpdateThrowCharge(m_ref, &going);
    EXPECT_EQ(going, 0);
    // The power stays exactly 2.0, where the release above replaced -1 with the time held.
    EXPECT_EQ(Get(m_instance, Talvan::mf_ThrowPower), kFull);
    EXPECT_EQ(WeaponState(), 1002);
}

class TalvanLockStruggleTest : public TalvanChargeTest
{
protected:
    void SetUp() override
    {
        TalvanChargeTest::SetUp();
        m_target = Enemy(1.0f);
        Set(m_instance, Talvan::mo_Target, RefOf(m_target));
        // These figures give sums that are easy to follow: a press adds 0.5 to the push, a window
        // of 0.2 s without one takes 0.1 away.
        Set(m_instance, Talvan::mf_LockStrugglePeriod, 0.2f);
        Set(m_instance, Talvan::mf_LockStruggleGain, 0.5f);
        Set(m_instance, Talvan::mf_LockStruggleDrift, 0.1f);
        Talvan::fn_SetWeaponState(m_ref, 1008);
        m_kit->Play({{0, 0}}, 0);
    }
    // One update at the present clock. It moves no time itself, so two steps in a row fall in the
    // same window unless RealFrame is called between them.
    std::int32_t Step()
    {
        std::int32_t going = -1;
        Talvan::fn_UpdateLockStruggle(m_ref, &going);
        return going;
    }
    void Begin()
    {
        // The wind-up has to end before the step, since 1008 lasts until then. Begin therefore
        // works from the state SetUp leaves and moves it to 1009.
        m_kit->EndAction();
        ASSERT_EQ(Step(), 1);
        ASSERT_EQ(WeaponState(), 1009);
    }
    float Balance() const { return Get(m_instance, Talvan::mf_LockStruggleBalance); }
    float Push() const { return Get(m_instance, Talvan::mf_LockStrugglePush); }
    OBJ_GameObject* m_target = nullptr;
};

TEST_F(TalvanLockStruggleTest, TheWindUpStartsTheClockAndEachWindowGainsOrDrifts)
{
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(WeaponState(), 1008) << "until the wind-up ends";
    // A leftover balance, so that the 0 expected after Begin proves that the start resets it.
    Set(m_instance, Talvan::mf_LockStruggleBalance, 0.4f);
    Begin();
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 501);
    EXPECT_EQ(Balance(), 0.0f);
    float left = 0.0f;
    Talvan::fn_GetTimerLeft(m_ref, &left, 25);
    EXPECT_FLOAT_EQ(left, 7.0f);

    // A press within the window: the push gains, the balance follows a quarter of the way, the target
    // hears the balance.
    m_kit->Play({{0, 0}}, 0);
    Press(2);
    // The push goes from 0 to 0.5 and the balance covers a quarter of the gap, (0.5 - 0) * 0.25 =
    // 0.125.
    EXPECT_EQ(Step(), 1);
    EXPECT_FLOAT_EQ(Push(), 0.5f);
    EXPECT_FLOAT_EQ(Balance(), 0.125f);
    EXPECT_EQ(GetAt(m_instance, Talvan::maf_ButtonPressTime, 2), 0.0f) << "the press is used up";
    ASSERT_FALSE(IdsHeardBy(m_target).empty());
    EXPECT_EQ(IdsHeardBy(m_target).back(), kBalance);
    EXPECT_FLOAT_EQ(talvan_fight::g_heard.back().message.f1, 0.125f);
    // While the window runs the push stays.
    EXPECT_EQ(Step(), 1);
    EXPECT_FLOAT_EQ(Push(), 0.5f);
    EXPECT_FLOAT_EQ(Balance(), 0.125f + (0.5f - 0.125f) * 0.25f);
    // The next window without a press drifts back.
    RealFrame(0.25f);
    // The 0.25 s frame outlasts the 0.2 s window and no press is waiting, so the push falls from
    // 0.5 to 0.4.
    EXPECT_EQ(Step(), 1);
    EXPECT_FLOAT_EQ(Push(), 0.4f);

    // Past the clock the windows shrink by 0.02 per second overdue; at 0 the push drifts every frame.
    RealFrame(8.0f);
    EXPECT_EQ(Step(), 1);
    Talvan::fn_GetTimerLeft(m_ref, &left, 14);
    // Of the 7 s, 0.25 and 8 have gone, which is 1.25 s overdue: 0.2 - 0.025 leaves a window of
    // about 0.175 s.
    EXPECT_NEAR(left, 0.2f - 0.02f * 1.25f, 0.02f);
    // A period of 0.01 less the overdue 0.025 is below zero, so no window is left. The two steps
    // share one frame, yet each takes 0.1 from the push.
    Set(m_instance, Talvan::mf_LockStrugglePeriod, 0.01f);
    const float before = Push();
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Step(), 1);
    EXPECT_FLOAT_EQ(Push(), before - 0.2f);
}

TEST_F(TalvanLockStruggleTest, ItIsWonOrLostOnlyAtTheEndsOfTheBalance)
{
    Begin();
    // The balance moves a quarter of the way to the push. In the first case the push becomes 0.95
    // and the balance 0.9125, short of 1; in the second a gain of 4 makes the push 4.9, which
    // would carry the balance to 1.9. The losing pair mirrors this with the drift and no press.
    const struct Case
    {
        const char* what;
        float push, balance, gain, drift;
        bool press;
        std::int32_t going;
        std::int32_t state;
        std::int32_t action; // the action played at the end, 0 for none
    } cases[] = {
        {"close to winning goes on", 0.9f, 0.9f, 0.05f, 0.1f, true, 1, 1009, 0},
        {"a balance that reaches 1 wins", 0.9f, 0.9f, 4.0f, 0.1f, true, 0, 1010, 503},
        {"close to losing goes on", -0.9f, -0.9f, 0.1f, 0.05f, false, 1, 1009, 0},
        {"a balance that reaches -1 loses", -0.9f, -0.9f, 0.1f, 4.0f, false, 0, 1010, 502},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetWeaponState(m_ref, 1009);
        Talvan::fn_SetAction(m_ref, 501);
        // The window timer is set as already run out, so that the step judges the press or the
        // drift at once instead of waiting.
        Talvan::fn_StartRealTimer(m_ref, 14, -1.0f);
        Set(m_instance, Talvan::mf_LockStrugglePush, c.push);
        Set(m_instance, Talvan::mf_LockStruggleBalance, c.balance);
        Set(m_instance, Talvan::mf_LockStruggleGain, c.gain);
        Set(m_instance, Talvan::mf_LockStruggleDrift, c.drift);
        // A press is recorded as the time it happened, so the present time stands for a fresh
        // press and 0 for none.
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 2, c.press ? TIM_Clock.realTimeSeconds : 0.0f);
        talvan_fight::g_heard.clear();
        EXPECT_EQ(Step(), c.going);
        EXPECT_EQ(WeaponState(), c.state);
        // The step may carry the balance past an end, but the stored value must stay within -1 and
        // 1.
        EXPECT_GE(Balance(), -1.0f);
        EXPECT_LE(Balance(), 1.0f);
        if (c.action != 0)
        {
            EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, c.action);
        }
        EXPECT_EQ(Starts().size(), c.action == 503 ? 1u : 0u) << "only the win is an attack";
    }
}

TEST_F(TalvanLockStruggleTest, ATargetThatStopsAnsweringBreaksItOffInThatFrame)
{
    Begin();
    // The target now answers the balance message with 0. The update still reports 1 in that frame
    // and leaves the weapon state at 1009; the break shows in the sub-state alone.
    talvan_fight::g_answers[kBalance] = 0;
    EXPECT_EQ(Step(), 1);
    EXPECT_TRUE((Get(m_instance, Talvan::mi_SubState) == 1123));
    EXPECT_EQ(WeaponState(), 1009);
}

} // namespace talvan_charge_test
