// Life and Ash: the cheats, the refill at a refill object and its wait, and the stats restored from the
// player's instance record.
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
// The refill object's block as its armed test reads it: the state at 48, the target at 116.
constexpr VarRow kRefillVars[] = {{"state", type::Int, 48}, {"target", type::Object, 116}};
constexpr ModelDescription kRefill = {.name = "Refill",
                                      .key = 0x320000DC,
                                      .variablesKey = kOwnVariablesFirst + 0x79,
                                      .blockSize = 120,
                                      .vars = kRefillVars,
                                      .keys = {},
                                      .data = {}};

class TalvanLifeTest : public TalvanTest
{
protected:
    TalvanLifeTest() { m_otherModels = {&kRefill}; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        RealFrame(1.0f); // a timer stopped at clock 0 would count as running
        Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        AI_Time_StopTimer(34);
        ScriptTest::TearDown();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Talvan::StandInCall& call : Talvan::StandInLog())
        {
            names.push_back(call.name);
        }
        return names;
    }
};

TEST_F(TalvanLifeTest, EachCheatFillsOrRaisesWhatItNamesAndAlwaysAnswersOne)
{
    struct Case
    {
        std::int32_t cheat;
        const char* line; // none for an unknown cheat
        bool raised, filled; // the life maximum raised, the life filled
        std::vector<std::string> calls;
        std::int32_t maxAsh;
    };
    const Case cases[] = {
        {0, " ActivateCheat C_Talvan_Cheat_FullLife", false, true, {}, 2},
        {1, " ActivateCheat C_Talvan_Cheat_FullAsh", false, false, {"fn_RefillPower"}, 2},
        {2, " ActivateCheat C_Talvan_Cheat_MaxLife", true, true, {}, 2},
        {3, " ActivateCheat C_Talvan_Cheat_MaxAsh", false, false, {"fn_RefillPower"}, 6},
        {4, " ActivateCheat C_Talvan_Cheat_AllPowers", true, true, {"fn_RefillPower"}, 6},
        {5, nullptr, false, false, {}, 2},
        {-1, nullptr, false, false, {}, 2},
    };
    std::int32_t high = 0;
    Talvan::fn_GetScaledValue250(m_ref, &high);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cheat);
        Talvan::RecordStandIns(true);
        m_diagnostics.clear();
        Set(m_instance, Talvan::mi_PowerMax, 2);
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mi_Life, 10);
        std::int32_t out = 0;
        Talvan::fn_ActivateCheat(m_ref, &out, c.cheat);
        EXPECT_EQ(out, 1);
        EXPECT_EQ(m_diagnostics, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(Names(), c.calls);
        const std::int32_t maximum = c.raised ? high : 100;
        EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), maximum);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.filled ? maximum : 10);
        EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), c.maxAsh);
    }
}

TEST_F(TalvanLifeTest, TheRefillGivesLifeBackOnceTheWaitIsOverAndAnArmedObjectFinishesItsUse)
{
    OBJ_GameObject* refill = Actor(kRefill, false);
    struct Case
    {
        const char* what;
        std::int32_t state;
        bool target;
        std::int32_t life;
        float timer; // left on timer 34; 0 for none
        bool filled;
        std::vector<std::string> calls;
        float timerAfter;
    };
    const Case cases[] = {
        {"armed, life low, no wait", 1, true, 50, 0.0f, true, {"fn_StopTimeEffectsForHurt", "Refill::fn_FinishUse"},
         6.0f},
        {"not armed (no target), life low", 1, false, 50, 0.0f, true, {}, -10.0f},
        {"not armed (state), life low", 0, true, 50, 0.0f, true, {}, -10.0f},
        {"armed, still waiting", 1, true, 50, 3.0f, false, {}, 3.0f},
        {"armed, life full", 1, true, 100, 0.0f, false, {"fn_StopTimeEffectsForHurt", "Refill::fn_FinishUse"},
         1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::RecordStandIns(true);
        AI_Time_StopTimer(34);
        if (c.timer > 0.0f)
        {
            AI_Time_StartTimer(34, c.timer);
        }
        setVar<std::int32_t>(refill, "state", c.state);
        setVar<std::uint32_t>(refill, "target", c.target ? RefOf(m_player) : 0u);
        Set(m_instance, Talvan::mo_HangObject, RefOf(refill));
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mi_Life, (7 << 16) | c.life); // the high half is no part of the life
        float out = 1.0f;
        Talvan::fn_RefillLifeAtObject(m_ref, &out);
        EXPECT_EQ(out, 0.0f);
        EXPECT_EQ(Names(), c.calls);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.filled ? 100 : (7 << 16) | c.life);
        EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(34), c.timerAfter);
    }
}

TEST_F(TalvanLifeTest, TheWaitEndsWithTheArmedObjectReportingItsUse)
{
    OBJ_GameObject* refill = Actor(kRefill, false);
    setVar<std::int32_t>(refill, "state", 1);
    setVar<std::uint32_t>(refill, "target", RefOf(m_player));
    Set(m_instance, Talvan::mo_HangObject, RefOf(refill));
    std::int32_t out = -1;
    Talvan::fnb_IsRefillWaiting(m_ref, &out);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(Names().empty()) << "no timer: nothing ends";
    AI_Time_StartTimer(34, 6.0f);
    Talvan::fnb_IsRefillWaiting(m_ref, &out);
    EXPECT_EQ(out, 1);
    Talvan::fn_EndRefillWait(m_ref);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(34), 1.0f) << "a long wait is cut to a second";
    EXPECT_TRUE(Names().empty());
    Frame(1.5f);
    Talvan::fnb_IsRefillWaiting(m_ref, &out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Refill::fn_ReportUse"});
    EXPECT_EQ(AI_Time_GetTimerLeft(34), -10.0f);
}

TEST_F(TalvanLifeTest, TheStatsComeBackFromTheRecord)
{
    constexpr std::int32_t kKey = 0x1234;
    std::int32_t out = -1;
    Talvan::fnb_RestoreFromRecord(m_ref, &out);
    EXPECT_EQ(out, 0) << "no key";
    Set(m_instance, Talvan::mi_SaveRecordId, kKey);
    Talvan::fnb_RestoreFromRecord(m_ref, &out);
    EXPECT_EQ(out, 0) << "no record";

    {
        Procedure frame(m_ref, Talvan::kModel);
        const std::int32_t words[] = {(100 << 16) | 50, (6 << 16) | 3, static_cast<std::int32_t>(0xFFFE0009u),
                                      2};
        for (int i = 0; i < 4; ++i)
        {
            AI_InstRec_AttachExtended(kKey);
            AI_InstRec_SetWord(i, words[i]);
        }
    }
    SetAt(m_instance, Talvan::mao_CollectedWeapons, 2, RefOf(m_player));
    Talvan::RecordStandIns(true);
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
    EXPECT_EQ(Names(), (std::vector<std::string>{"Global::fn_RecordProfileFlag2"})) << "slot 2's weapon found";
    EXPECT_EQ(Talvan::StandInLog()[0].values[0], 56.0);
}

} // namespace
