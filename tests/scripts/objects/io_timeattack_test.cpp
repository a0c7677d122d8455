// The time attack: its round line and running bonus in the operators' arithmetic (634 and 130 for the
// worked numbers), the wave rounds against the countdown (members' reports, the gap, the time-out of the
// last round, the results after their delay), the pause and resume, the checkpoints' segments and the
// refusal of a ninth checkpoint, and the failure when the combat manager reports the player down.
#include "scripts/objects/io_timeattack.h"

#include "engine/ai/aimessages.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_countdowntimer.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;

namespace io_timeattack_test
{
// Ten frames make a second: the gap of 3 is 30 frames, the countdown of 10 is 100, and the 2
// seconds before the results are 20.
constexpr float kStep = 0.1f;
// Indexed by member first and round second.
const auto kMembers = Array2Of<ObjRef>(IO_TimeAttack::kVars, "maao_Members");
const auto kRoundScore = RunOf<std::int32_t>(IO_TimeAttack::kVars, "mai_RoundScore");
const auto kCheckpointTime = ArrayOf<float>(IO_TimeAttack::kVars, "maf_CheckpointTime");
const auto kSegmentTime = ArrayOf<float>(IO_TimeAttack::kVars, "maf_SegmentTime");

// A wave member: the level's model, known here by its key; its float at byte 280 slows it.
constexpr VarRow kMemberVars[] = {{"mai_Before", type::Int, 0, Storage::PlainRun, 70}, {"mf_Slow", type::Float, 280}};
// The block is 284 bytes: 70 four-byte integers fill bytes 0 to 279, and the float at 280 takes
// the last four. The run in front exists to bring the float to that offset.
constexpr ModelDescription kMemberModel = {.name = "WaveMember",
                                           .key = IO_TimeAttack::kMemberModelKey,
                                           .variablesKey = kOwnVariablesFirst + 0x2E7,
                                           .blockSize = 284,
                                           .vars = kMemberVars,
                                           .keys = {},
                                           .data = {}};

// The player is at 80 of 100 hit points.
void Health(ObjRef, std::int32_t selector, std::int32_t* out)
{
    *out = selector == Combat_Manager::kInfoHitPoints ? 80 : 100;
}
// Keyed by the receiver model, which the fixture gives to the player, so questions about his
// health reach the function above.
constexpr DispatchRow<Combat_Manager::InfoFn> kHealthRows[] = {{scene_models::kReceiver.key, Health}};

// The player's life channel: once he is down, the question 0x40000002 with parameter 1 is answered.
bool g_playerDown = false;
// Kept outside the fixture because the handler is a free function; the set-up empties it for each
// test.
std::vector<AI_Message> g_questions;
// Records the request before judging it, so questions that get the empty answer 0 are counted as
// well. The answer is 1 only when the player is down and both the id and the first parameter
// match.
void LifeChannel(ObjRef, AI_Message* answer, AI_Message* request)
{
    g_questions.push_back(*request);
    answer->id = g_playerDown && request->id == 0x40000002 && request->i1 == 1 ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kCommRows[] = {{scene_models::kReceiver.key, LifeChannel}};

// Holds the challenge with its countdown and the three objects it reports to. Tests either drive
// it with messages and frames, or write its variables and call its functions directly to check the
// arithmetic without time passing.
class TimeAttackTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        // Chosen before the player is made, so that his model is the one the health and life rows
        // are keyed by.
        puppetModel = &scene_models::kReceiver;
        ScriptTest::SetUp();
        OpenScene({&IO_TimeAttack::kModel, &IO_CountdownTimer::kModel, &GameInterfaceManager::kModel, &Global::kModel,
                   &VCR_Manager::kModel, &kMemberModel, &scene_models::kReceiver},
                  {GameInterfaceManager::kObjectKey, Global::kObjectKey, VCR_Manager::kObjectKey});
        display = QuietActor(GameInterfaceManager::kModel);
        MapObject(GameInterfaceManager::kObjectKey, display);
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        rewind = QuietActor(VCR_Manager::kModel);
        MapObject(VCR_Manager::kObjectKey, rewind);
        Puppet();
        // These globals outlive a test, so a player left down by one test would otherwise fail the
        // challenge in the next.
        g_playerDown = false;
        g_questions.clear();
        Frame(kStep);
    }
    void TearDown() override { ScriptTest::TearDown(); }
    // Wave mode, two rounds of two members, a countdown of 10, a gap of 3 and the results 2 s after the end.
    OBJ_GameObject* Challenge(std::int32_t checkpoints = 0)
    {
        OBJ_GameObject* attack = Actor(IO_TimeAttack::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(attack);
        timer = Actor(IO_CountdownTimer::kModel);
        // Timer and challenge refer to each other, so both must exist before either link is
        // written.
        setVar<ObjRef>(timer, "mo_Controller", RefOf(attack));
        setVar<ObjRef>(attack, "mo_Timer", RefOf(timer));
        setVar<std::int32_t>(attack, "mb_CheckpointMode", checkpoints);
        setVar<float>(attack, "mf_TimerStart", 10.0f);
        setVar<float>(attack, "mf_RoundGap", 3.0f);
        // The results appear this delay less 4 seconds after the end, so 6 gives 2 seconds.
        setVar<float>(attack, "mf_ResultDelay", 6.0f);
        // Points for a second left, a collected item, a hit point and, as a deduction, a use.
        setVar<std::int32_t>(attack, "mi_TimePoints", 10);
        setVar<std::int32_t>(attack, "mi_CollectPoints", 50);
        setVar<std::int32_t>(attack, "mi_HealthPoints", 5);
        setVar<std::int32_t>(attack, "mi_UsePoints", 20);
        // In checkpoint mode the condition fails at once, so no members are made and the list
        // stays empty.
        for (std::int64_t round = 0; round < 2 && !checkpoints; ++round)
        {
            for (std::int64_t m = 0; m < 2; ++m)
            {
                OBJ_GameObject* member = Actor(kMemberModel, false);
                // Filled round by round: entries 0 and 1 belong to round 0, entries 2 and 3 to
                // round 1.
                members.push_back(member);
                SetAt(self, kMembers, {m, round}, RefOf(member));
            }
        }
        // Init and start are raised last, so that both find the timer, the settings and the
        // members already in place.
        AI_RaiseEvent(attack, kEventInit);
        AI_RaiseEvent(attack, kEventStart);
        return attack;
    }
    // Sends the event by which a member reports to the challenge, with the member as both sender
    // and object. The tests run a frame afterwards before they look at the round.
    void Report(OBJ_GameObject* attack, OBJ_GameObject* member)
    {
        AI_Message report;
        // The message is a plain local, so it is reset before the three fields are filled; the
        // others would otherwise be undefined.
        AI_Msg_Reset(&report);
        report.sender = RefOf(member);
        report.object = RefOf(member);
        report.id = objects::kMsgEvent;
        AI_Msg_Send(attack, &report);
    }
    // Valid only after a challenge has been built, since the timer is null until then.
    float TimeLeft() { return var<float>(timer, "mf_TimeLeft"); }
    // The results end the time-attack mode on the interface object.
    bool ResultsShown() { return var<std::int32_t>(global, "mi_TimeAttackMode") == 0; }

    OBJ_GameObject* display = nullptr;
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* rewind = nullptr;
    OBJ_GameObject* timer = nullptr;
    std::vector<OBJ_GameObject*> members;
    // As fixture members, both sets of rows exist before the set-up runs and last until the
    // fixture is destroyed.
    TestRows<DispatchTable<Combat_Manager::InfoFn>> m_health{Combat_Manager::InfoTable(), kHealthRows};
    TestRows<DispatchTable<Combat_Manager::CommFn>> m_comm{Combat_Manager::CommunicationTable(), kCommRows};
};

TEST_F(TimeAttackTest, TheRoundLineAndTheRunningBonusFollowTheWorkedNumbers)
{
    OBJ_GameObject* attack = Challenge();
    const ObjRef me = RefOf(attack);
    // No switch-on is sent in this test, so the player is written by hand before the scoring
    // functions are called.
    setVar<ObjRef>(attack, "mo_Player", kMainActor);
    setVar<float>(timer, "mf_TimeLeft", 12.4f);
    std::int32_t total = 0;
    Global::fn_AddToTotal(RefOf(global), &total, 3);
    setVar<std::int32_t>(attack, "mi_CollectedVoA", 3);
    setVar<std::int32_t>(attack, "mi_UsedVoA", 2);
    std::int32_t score = 0;
    // With 12.4 seconds left, 3 collected, 80 hit points and 2 uses: 10 x 12.4 = 124, 3 x 50 =
    // 150, 80 x 5 = 400, less 2 x 20 = 40.
    IO_TimeAttack::fn_TimeAttack_PrintScore(me, &score, 0);
    EXPECT_EQ(score, 634) << "round(124.0) + 150 + 400 - 40";
    // Cleared so that the total afterwards is this round's bonus alone.
    setVar<std::int32_t>(attack, "mi_Total", 0);
    IO_TimeAttack::fn_EndRound(me, 0);
    // The bonus rounds the seconds before multiplying: 12.4 + 0.5 = 12.9 gives 13, hence 130. The
    // round line multiplies first and gets 124 from the same time.
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Total"), 130) << "10 x the integer nearest to 12.9";
    // The round keeps its full line of 634, while the running total and the display take just the
    // time bonus.
    EXPECT_EQ(GetAt(AI_InstanceOfObject(attack), kRoundScore, 0), 634);
    EXPECT_FLOAT_EQ(var<float>(display, "mf_Score"), 130.0f);
    // Adding 0 reads the counter without changing it.
    Global::fn_AddToTotal(RefOf(global), &total, 0);
    EXPECT_EQ(total, 0) << "the collected counter starts again";
    const auto& said = m_diagnostics;
    // The search compares whole entries, so the spaces around the text matter.
    EXPECT_NE(std::find(said.begin(), said.end(), " TOTAL SCORE: "), said.end());
}

TEST_F(TimeAttackTest, WaveRoundsRunAgainstTheCountdownAndTheLastTimeOutEndsTheChallenge)
{
    OBJ_GameObject* attack = Challenge();
    // The mode is on from the start event, before the challenge is switched on; its return to 0
    // later marks the results.
    EXPECT_EQ(var<std::int32_t>(global, "mi_TimeAttackMode"), 1);
    AI_Msg_SendId(attack, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Running"), 1);
    EXPECT_EQ(var<std::int32_t>(display, "mi_ExternalValue"), 1) << "wave mode";
    Frame(kStep);
    // Two frames have passed since the switch-on, at most 0.2 seconds of countdown, which the
    // tolerance covers.
    EXPECT_NEAR(TimeLeft(), 10.0f, 0.25f) << "the countdown runs";

    // A pause freezes the elapsed time and the countdown; the resume takes 0.25 s off.
    const float before = var<float>(attack, "mf_Elapsed");
    AI_Msg_SendId(attack, objects::kMsgNotify, 2);
    Frames(5, kStep);
    // Taken after five paused frames and compared again after the resume, when one step of 0.1 may
    // already have run.
    const float frozen = TimeLeft();
    EXPECT_FLOAT_EQ(var<float>(attack, "mf_Elapsed"), before) << "the pause is taken before the round's step";
    AI_Msg_SendId(attack, objects::kMsgNotify, 3);
    Frame(kStep);
    // The resumed frame takes off 0.25 and then adds its own 0.1, so the elapsed time ends 0.15
    // below where the pause found it.
    EXPECT_NEAR(var<float>(attack, "mf_Elapsed"), before - 0.25f + kStep, 1e-4f);
    EXPECT_NEAR(TimeLeft(), frozen, 0.15f);

    Report(attack, members[0]);
    Report(attack, members[1]);
    Frame(kStep);
    EXPECT_GT(var<float>(attack, "mf_RoundEndTime"), 0.1f) << "round 0 done";
    EXPECT_FLOAT_EQ(var<float>(rewind, "mf_BlockTime"), 3.0f) << "the rewind held back over the gap";
    // 29 frames are 2.9 seconds, just short of the gap. Three more make 3.2, past it with room for
    // rounding in the summed steps.
    Frames(29, kStep);
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Round"), 0) << "within the gap";
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Round"), 1) << "round 1 starts the gap later";
    EXPECT_GT(GetAt(AI_InstanceOfObject(attack), kRoundScore, 0), 0) << "round 0 scored";
    EXPECT_GT(var<std::int32_t>(attack, "mi_Total"), 0);

    Frames(110, kStep); // round 1's countdown runs out
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Running"), 0);
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Success"), 0) << "a time-out in the last wave round fails";
    // A failure wipes the total, although round 0 had already added to it.
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Total"), 0);
    // Entry 2 is the first member of round 1, the round that was running when time ran out.
    EXPECT_FLOAT_EQ(var<float>(members[2], "mf_Slow"), 0.4f) << "the round's members were stopped";
    // The 110 frames outlast the countdown by about a second, still less than the 2 seconds the
    // results wait. The 21 frames that follow exceed that wait on their own.
    EXPECT_FALSE(ResultsShown());
    Frames(21, kStep);
    EXPECT_TRUE(ResultsShown()) << "the result delay less 4 s after the end";
}

TEST_F(TimeAttackTest, ThePlayerReportedDownEndsTheRoundInFailureWithinElevenFrames)
{
    OBJ_GameObject* attack = Challenge();
    AI_Msg_SendId(attack, objects::kMsgSwitchOn, 0);
    Frames(12, kStep);
    // An assertion that stops the test, because reading the front of an empty list below would be
    // undefined.
    ASSERT_FALSE(g_questions.empty()) << "the player is asked about every eleventh frame";
    EXPECT_EQ(g_questions.front().id, 0x40000002);
    EXPECT_EQ(g_questions.front().i1, 1);
    EXPECT_EQ(g_questions.front().i2, 0);
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Running"), 1) << "an empty answer changes nothing";

    g_playerDown = true;
    // Eleven frames hold one question wherever the count stood when the player went down.
    Frames(11, kStep);
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Running"), 0);
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Success"), 0);
    EXPECT_EQ(var<std::int32_t>(attack, "mb_NoTimeBonus"), 1);
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Total"), 0);
    EXPECT_FLOAT_EQ(var<float>(display, "mf_Score"), 0.0f);
    const std::size_t asked = g_questions.size();
    // Two full question intervals, so a round track still running would have asked again.
    Frames(22, kStep);
    EXPECT_EQ(g_questions.size(), asked) << "the finished challenge stops its round track";
    EXPECT_EQ(var<std::int32_t>(attack, "mb_Running"), 0);
}

TEST_F(TimeAttackTest, CheckpointsAddTheirTimeRecordTheirSegmentsAndANinthIsRefused)
{
    OBJ_GameObject* attack = Challenge(1);
    AI_Instance* self = AI_InstanceOfObject(attack);
    for (std::int64_t i = 0; i < 8; ++i)
    {
        SetAt(self, kCheckpointTime, i, 20.0f);
    }
    // Set by hand in place of a switch-on, as the checkpoint function is called directly.
    setVar<std::int32_t>(attack, "mb_Running", 1);
    const float elapsed[] = {10.0f, 25.0f, 32.0f, 50.0f};
    for (float at : elapsed)
    {
        // No frame runs between the calls, so the elapsed time is exactly what is written here.
        setVar<float>(attack, "mf_Elapsed", at);
        IO_TimeAttack::fn_Checkpoint(RefOf(attack));
    }
    // Differences between successive times: 10 - 0, 25 - 10, 32 - 25 and 50 - 32.
    const float segments[] = {10.0f, 15.0f, 7.0f, 18.0f};
    for (std::int64_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(GetAt(self, kSegmentTime, i), segments[i]) << i;
    }
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Checkpoint"), 4);
    // Four more calls use up entries 4 to 7, with the elapsed time left at 50.
    for (int i = 4; i < 8; ++i)
    {
        IO_TimeAttack::fn_Checkpoint(RefOf(attack));
    }
    EXPECT_EQ(var<std::int32_t>(attack, "mi_Checkpoint"), 8) << "the sixth to eighth add their time, no record";
    // Emptied so that the comparison can demand the refusal as the one and only message of the
    // ninth call.
    m_diagnostics.clear();
    IO_TimeAttack::fn_Checkpoint(RefOf(attack));
    EXPECT_EQ(m_diagnostics,
              std::vector<std::string>{"Too many check point triggers of time increases for TimeAttack Mode."});
}

} // namespace io_timeattack_test
