// The player's actor communication: the requests routed by their bit groups (the interaction bits first),
// the state channels' answers with the parameter rule and the position's elapsed time, the queries' refusals,
// the forgetting of a removed object in every variable that names it (by address or through a global slot),
// and the release of a held enemy.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_animated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace talvan_actorcomm_test
{
// Talks to the player through the script functions themselves: Answers writes the state channels,
// Ask sends one request and returns the reply, and Reported looks for the error text a refusal may
// leave. No frame has to run in between.
class TalvanActorCommTest : public TalvanAnimatedTest
{
protected:
    void SetUp() override
    {
        TalvanAnimatedTest::SetUp();
        Set(m_instance, Talvan::mi_Life, 100);
    }
    void TearDown() override { TalvanAnimatedTest::TearDown(); }
    void Answers(std::int32_t action, std::int32_t actionParam, std::int32_t position, std::int32_t positionParam,
                 std::int32_t life, std::int32_t lifeParam, std::int32_t mode)
    {
        setVar<std::int32_t>(m_player, "mi_CommAction", action);
        setVar<std::int32_t>(m_player, "mi_CommActionParam", actionParam);
        setVar<std::int32_t>(m_player, "mi_CommPosition", position);
        setVar<std::int32_t>(m_player, "mi_CommPositionParam", positionParam);
        setVar<std::int32_t>(m_player, "mi_CommLife", life);
        setVar<std::int32_t>(m_player, "mi_CommLifeParam", lifeParam);
        setVar<std::int32_t>(m_player, "mi_CommMode", mode);
    }
    // The reply starts with an id that is neither 0 nor 1, so a request that left the reply
    // untouched would fail the check instead of passing as a refusal.
    AI_Message Ask(std::uint32_t id, std::int32_t parameter = 0)
    {
        AI_Message request{};
        request.id = static_cast<std::int32_t>(id);
        request.i1 = parameter;
        AI_Message answer{};
        answer.id = 77; // the answer is reset first
        Talvan::fnm_ActorComm(m_ref, &answer, &request);
        return answer;
    }
    // Compares the whole text, spaces included, with every report gathered since the diagnostics
    // were last cleared.
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
};

// A request carries its category in the high bits and the code asked about in the low ones. A
// state channel answers 1 when its code matches and the parameter fits, and fills in its own code
// and parameter even when it refuses.
TEST_F(TalvanActorCommTest, RequestsAreRoutedByTheirBitGroupsAndTheChannelsAnswerFromTheCommVariables)
{
    struct Case
    {
        const char* what;
        std::uint32_t id;
        std::int32_t parameter;
        std::int32_t answer;
        std::int32_t int1;
        std::int32_t int2;
    };
    // With the action channel at code 3 and parameter 5, asking 0x10000003 with parameter 5 gives
    // 1, and so does parameter 0, which matches whatever the channel holds. Parameter 4 gives 0,
    // and so does code 4 in 0x10000004, yet both replies still carry 3 and 5. The first row has
    // the action bit too, but its interaction bits take it away from the channel, so its integers
    // stay 0.
    const Case cases[] = {
        {"interaction bits win over the state bits", 0x10100003, 0, 0, 0, 0},
        {"action, any parameter", 0x10000003, 0, 1, 3, 5},
        {"action, its parameter", 0x10000003, 5, 1, 3, 5},
        {"action, another parameter", 0x10000003, 4, 0, 3, 5},
        {"action, another code", 0x10000004, 0, 0, 3, 5},
        {"position", 0x20000009, 2, 1, 9, 2},
        {"position, another parameter", 0x20000009, 1, 0, 9, 2},
        {"life", 0x40000001, 0, 1, 1, 0},
        {"mode, the parameter not read", 0x80000002, 7, 1, 2, 0},
        {"can I do, nothing refused", 0x01000000, 0, 1, 0, 0},
        {"can I do, bit 0x01 refused", 0x01000001, 0, 0, 0, 0},
        {"are you, in a fight mode", 0x02000002, 0, 1, 0, 0},
        {"are you, on the fight position", 0x02000001, 0, 0, 0, 0},
        {"no category", 0x00000005, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Answers(3, 5, 9, 2, 1, 0, 2);
        // Overrides the mode given just above: the fight mode question needs 1 to be answered with
        // yes, while the mode row asks for 2.
        setVar<std::int32_t>(m_player, "mi_CommMode", c.id == 0x02000002 ? 1 : 2);
        const AI_Message answer = Ask(c.id, c.parameter);
        EXPECT_EQ(answer.id, c.answer);
        EXPECT_EQ(answer.i1, c.int1);
        EXPECT_EQ(answer.i2, c.int2);
        EXPECT_EQ(answer.f1, 0.0f) << "no elapsed time off the fight position";
    }
    // The reports pile up over the whole loop, so these two checks show that the texts appeared,
    // not which row wrote them.
    EXPECT_TRUE(Reported("AI Error: Interaction not supported or Deprecated")) << "code 3 is no interaction";
    EXPECT_TRUE(Reported("Communication {fnm_ActorComm}  - NOT Supported"));
}

TEST_F(TalvanActorCommTest, OnTheFightPositionThePositionAnswerCarriesTheTimeSinceItWasTaken)
{
    Answers(3, 0, 10, 0, 1, 0, 0);
    // Puts the stamp 1.5 seconds into the past. The request follows without a frame in between, so
    // the elapsed time must come out as 1.5; the tolerance covers float rounding.
    setVar<float>(m_player, "mf_CommPositionTime", static_cast<float>(AI_Time_GetRealTime()) - 1.5f);
    const AI_Message answer = Ask(0x2000000A);
    EXPECT_EQ(answer.id, 1);
    EXPECT_NEAR(answer.f1, 1.5f, 1e-3f);
}

TEST_F(TalvanActorCommTest, TheQueriesRefuseByTheChannelsAndTheBufferedRequest)
{
    struct Case
    {
        const char* what;
        std::uint32_t id;
        std::int32_t action;
        std::int32_t position;
        std::int32_t life;
        std::int32_t lifeParam;
        std::int32_t timed;
        std::int32_t subState;
        std::int32_t answer;
    };
    // The rows for one question differ in as little as possible, so that the changed column
    // explains the changed answer: 0x40 is granted with action 3 and refused with action 2,
    // everything else being equal. In the timed column -1 means that no request is buffered, while
    // 0 is already a valid index and makes 0x2000 refuse. The last two rows leave the channels at
    // 0, as only the sub-state decides there.
    const Case cases[] = {
        {"0x40 in the fight stance with life", 0x01000040, 3, 9, 1, 0, -1, 0, 1},
        {"0x40 on the fight position", 0x01000040, 3, 10, 1, 0, -1, 0, 1},
        {"0x40 out of the fight", 0x01000040, 2, 9, 1, 0, -1, 0, 0},
        {"0x40 with life parameter 1", 0x01000040, 3, 9, 1, 1, -1, 0, 0},
        {"0x200 on position 7", 0x01000200, 3, 7, 1, 0, -1, 0, 0},
        {"0x2000 with a buffered request", 0x01002000, 3, 9, 1, 0, 0, 0, 0},
        {"0x2000 without one", 0x01002000, 3, 9, 1, 0, -1, 0, 1},
        {"0x100 refused by b", 0x01000100, 3, 9, 1, 0, -1, 0, 0},
        {"are you 0x10 in a combo step", 0x02000010, 0, 0, 0, 0, -1, 1115, 1},
        {"are you 0x10 out of one", 0x02000010, 0, 0, 0, 0, -1, 1123, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Answers(c.action, 0, c.position, 0, c.life, c.lifeParam, 1);
        setVar<std::int32_t>(m_player, "mi_TimedIndex", c.timed);
        Set(m_instance, Talvan::mi_SubState, c.subState);
        EXPECT_EQ(Ask(c.id).id, c.answer);
    }
}

// A variable may name an object by its address or by a global slot, so equal objects can have
// unequal references. The forgetting has to compare the objects meant, not the stored numbers.
TEST_F(TalvanActorCommTest, ARemovedObjectIsForgottenInEveryVariableThroughTheGlobalSlotsOnEitherSide)
{
    const char* const singles[] = {"mo_HangObject",   "mo_PrevFather",       "mo_MainWeapon",     "mo_WeaponOffer",
                                   "mo_Target",       "mo_PresetTarget",     "mo_PreviousTarget", "mo_GrabTarget",
                                   "mo_AttackTarget", "mo_CloseThrowTarget", "mo_CarryObject",    "mo_PlaceTo",
                                   "mo_PlaceFrom",    "mo_WaveObject"};
    OBJ_GameObject* gone = Plain();
    OBJ_GameObject* other = Plain();
    AI_Glob_SetObject(gone, 1);
    struct Side
    {
        const char* what;
        ObjRef held;
        ObjRef removed;
    };
    // The reference 2 stands for global slot 1, which was pointed at the same object above. Each
    // side refills all the variables, since the side before it has emptied them.
    const Side sides[] = {
        {"held by address, removed by address", RefOf(gone), RefOf(gone)},
        {"held through slot 1, removed by address", 2, RefOf(gone)},
        {"held by address, removed through slot 1", RefOf(gone), 2},
    };
    for (const Side& side : sides)
    {
        SCOPED_TRACE(side.what);
        for (const char* name : singles)
        {
            setVar<std::uint32_t>(m_player, name, side.held);
        }
        for (std::int64_t i = 0; i < 10; ++i)
        {
            // Entry 4 names another object and has to survive, which shows that only matching
            // entries are cleared and that the search goes on past one that does not match.
            SetAt(m_instance, Talvan::mao_HitObjects, i, i == 4 ? RefOf(other) : side.held);
        }
        for (std::int64_t i = 0; i < 3; ++i)
        {
            SetAt(m_instance, Talvan::mao_WeaponColliders, i, side.held);
        }
        for (std::int64_t i = 0; i < 11; ++i)
        {
            SetAt(m_instance, Talvan::mao_TrailObjects, i, side.held);
        }
        Talvan::fn_ForgetObject(m_ref, side.removed);
        for (const char* name : singles)
        {
            EXPECT_EQ(var<std::uint32_t>(m_player, name), kNoObject) << name;
        }
        for (std::int64_t i = 0; i < 10; ++i)
        {
            EXPECT_EQ(GetAt(m_instance, Talvan::mao_HitObjects, i), i == 4 ? RefOf(other) : kNoObject) << i;
        }
        // The last entry of each array is the one checked, as a loop that stopped one short would
        // leave it set.
        EXPECT_EQ(GetAt(m_instance, Talvan::mao_WeaponColliders, 2), kNoObject);
        EXPECT_EQ(GetAt(m_instance, Talvan::mao_TrailObjects, 10), kNoObject);
    }
    // The slot is emptied so that it does not go on naming this test's object.
    AI_Glob_SetObject(nullptr, 1);
}

// No grab target is set up here, so in the grab state the release finds nobody to answer and has
// to report it. In the ground state the same call must stay silent.
TEST_F(TalvanActorCommTest, AHeldEnemyIsAskedToLetGoAndARefusalIsReported)
{
    Talvan::fn_SetState(m_ref, Talvan::state::Grab);
    Set(m_instance, Talvan::mi_SubState, 2612);
    Talvan::fn_ReleaseGrabbedEnemy(m_ref);
    EXPECT_TRUE(Reported(" Error with the enemy, must release himself from grab")) << "no enemy to answer";
    // Drops the report of the first call, so that the check for an empty list judges the second
    // call alone.
    m_diagnostics.clear();
    Talvan::fn_SetState(m_ref, Talvan::state::Ground);
    Talvan::fn_ReleaseGrabbedEnemy(m_ref);
    EXPECT_TRUE(m_diagnostics.empty()) << "nothing held";
}

} // namespace talvan_actorcomm_test
