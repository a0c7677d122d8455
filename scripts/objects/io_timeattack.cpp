/*
 * Runs a timed challenge on three tracks: track 0 reads messages, track 2 follows the running
 * round, and track 1 waits to show the results. A round ends when its members have reported, the
 * countdown runs out or the fail query answers; in checkpoint mode a switch-on message closes one
 * leg and adds time. Ending a round scores it and stops track 2, so a path that goes on must start
 * that track again. The stages share their state through the instance's variables, while the
 * countdown lives in a separate timer object, started and stopped by message.
 */
#include "scripts/objects/io_timeattack.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "platform/addr32.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/displaymode.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/enemies/pursuer/actorquery.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_countdowntimer.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_timepowers.h"

#include <bit>

namespace scripts::IO_TimeAttack
{
namespace
{
constexpr auto mb_Paused = VarOf<std::int32_t>(kVars, "mb_Paused");
constexpr auto mf_ResultDelay = VarOf<float>(kVars, "mf_ResultDelay");
constexpr auto mai_RoundUsedVoA = RunOf<std::int32_t>(kVars, "mai_RoundUsedVoA");
constexpr auto mai_RoundScore = RunOf<std::int32_t>(kVars, "mai_RoundScore");
constexpr auto maf_SegmentTime = ArrayOf<float>(kVars, "maf_SegmentTime");
constexpr auto mb_NoTimeBonus = VarOf<std::int32_t>(kVars, "mb_NoTimeBonus");
constexpr auto mf_Elapsed = VarOf<float>(kVars, "mf_Elapsed");
// Means that a checkpoint has used up the countdown and already ended its round. When TimeOut
// finishes the run it then skips fn_EndRound, which would add the time bonus twice, and passes
// this value to fn_Finish as the success flag.
constexpr auto mb_Finished = VarOf<std::int32_t>(kVars, "mb_Finished");
constexpr auto mi_Checkpoint = VarOf<std::int32_t>(kVars, "mi_Checkpoint");
constexpr auto mf_FailTime = VarOf<float>(kVars, "mf_FailTime");
constexpr auto mai_RoundHealth = RunOf<std::int32_t>(kVars, "mai_RoundHealth");
constexpr auto maf_RoundTimeLeft = ArrayOf<float>(kVars, "maf_RoundTimeLeft");
constexpr auto mf_ResultTime = VarOf<float>(kVars, "mf_ResultTime");
constexpr auto mi_Round = VarOf<std::int32_t>(kVars, "mi_Round");
constexpr auto mf_RoundGap = VarOf<float>(kVars, "mf_RoundGap");
// Doubles as a flag: a time above 0.1 means that the round is over and the gap before the next one
// is running, while kNoRoundEnd, below 0.1, means that a round is being played.
constexpr auto mf_RoundEndTime = VarOf<float>(kVars, "mf_RoundEndTime");
constexpr auto mai_RoundCollectedVoA = RunOf<std::int32_t>(kVars, "mai_RoundCollectedVoA");
constexpr auto maai_MemberDone = Array2Of<std::int32_t>(kVars, "maai_MemberDone");
constexpr auto mb_Success = VarOf<std::int32_t>(kVars, "mb_Success");
constexpr auto mi_Total = VarOf<std::int32_t>(kVars, "mi_Total");
constexpr auto mi_HealthPoints = VarOf<std::int32_t>(kVars, "mi_HealthPoints");
constexpr auto maao_Members = Array2Of<ObjRef>(kVars, "maao_Members");
constexpr auto mb_Running = VarOf<std::int32_t>(kVars, "mb_Running");
constexpr auto mao_RoundExtra = RunOf<ObjRef>(kVars, "mao_RoundExtra");
constexpr auto mi_CollectedVoA = VarOf<std::int32_t>(kVars, "mi_CollectedVoA");
constexpr auto mi_LastVoA = VarOf<std::int32_t>(kVars, "mi_LastVoA");
constexpr auto mi_PausedTimer = VarOf<std::int32_t>(kVars, "mi_PausedTimer");
constexpr auto mi_UsedVoA = VarOf<std::int32_t>(kVars, "mi_UsedVoA");
constexpr auto mb_SingleRound = VarOf<std::int32_t>(kVars, "mb_SingleRound");
constexpr auto mi_TimePoints = VarOf<std::int32_t>(kVars, "mi_TimePoints");
constexpr auto mb_CheckpointMode = VarOf<std::int32_t>(kVars, "mb_CheckpointMode");
constexpr auto mf_TimerStart = VarOf<float>(kVars, "mf_TimerStart");
constexpr auto mo_Player = VarOf<ObjRef>(kVars, "mo_Player");
constexpr auto maf_CheckpointTime = ArrayOf<float>(kVars, "maf_CheckpointTime");
constexpr auto mo_Timer = VarOf<ObjRef>(kVars, "mo_Timer");
constexpr auto mi_CollectPoints = VarOf<std::int32_t>(kVars, "mi_CollectPoints");
constexpr auto mi_UsePoints = VarOf<std::int32_t>(kVars, "mi_UsePoints");
constexpr auto kDisplayScore = CrossOf<float>(kWrites, "Score");
constexpr auto kDisplayShown = CrossOf<std::int32_t>(kWrites, "ScoreShown");

// A wave member's model is the level data's: its float at byte 280 slows it as the round stops.
constexpr Var<float> kMemberSlow{280};

constexpr std::int32_t kPause = 2;
constexpr std::int32_t kResume = 3;
constexpr std::int32_t kFailQuery = 0x40000002;
constexpr float kResumeLoss = 0.25f;
constexpr float kResultLead = 4.0f;
constexpr float kNoRoundEnd = 0.0001f;
constexpr float kFailHandled = 0.00001f;
constexpr float kTimeUp = 0.1f;
constexpr std::int32_t kLastCheckpoint = 7;

// The values index the KeyCache in Keys(), so their order must match the order of its KeySpec
// entries; a new key needs a place in both lists and a larger cache size.
enum Key : std::size_t
{
    kMessages,
    kRound,
    kShowResults,
    kDisplay,
    kInterface,
    kCombatManager,
    kMemberModel,
};

KeyCache<7>& Keys()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kRoundKey},
                          KeySpec{type::Function, kShowResultsKey},
                          KeySpec{type::Object, GameInterfaceManager::kObjectKey},
                          KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Object, Combat_Manager::kObjectKey},
                          KeySpec{type::Model, kMemberModelKey}});
    keys.Refresh();
    return keys;
}

ObjRef Display()
{
    return Keys()[kDisplay];
}

void RunRound()
{
    AI_Flow_SwitchTrack(2, Keys().Function(kRound));
}

// The five per-round records: later checkpoints get their time but no record.
bool HasRecord(std::int32_t round)
{
    return round >= 0 && round < static_cast<std::int32_t>(kRounds);
}

// Adding 0 makes the interface's add function serve as a read: the total comes back through the
// out parameter.
std::int32_t Collected()
{
    std::int32_t total = 0;
    Global::fn_AddToTotal(Keys()[kInterface], &total, 0);
    return total;
}

void SendToTimer(const AI_Instance* self, ObjRef me, std::int32_t id, float value)
{
    OBJ_GameObject* timer = ObjectOf(Get(self, mo_Timer));
    if (!timer)
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = me;
    message.object = Get(self, mo_Timer);
    message.f1 = value;
    message.id = id;
    AI_Msg_Send(timer, &message);
}

// The member's slot in the round, -1 when it is none of the round's.
std::int32_t SlotOf(const AI_Instance* self, OBJ_GameObject* member, std::int32_t round)
{
    // The member must not be null, because a slot without an object also resolves to null and
    // would match. The index pair is member first, round second.
    for (std::uint32_t m = 0; m < kMembers; ++m)
    {
        if (ObjectOf(GetAt(self, maao_Members, {m, round})) == member)
        {
            return static_cast<std::int32_t>(m);
        }
    }
    return -1;
}

// Marks one member of the current round as done and, once fn_IsRoundDone agrees, opens the gap
// before the next round. fn_NextRound is left to bhv_Round, which calls it when mf_RoundGap has
// passed.
void MemberReport(AI_Instance* self, ObjRef me, OBJ_GameObject* member)
{
    const std::int32_t round = Get(self, mi_Round);
    const std::int32_t slot = SlotOf(self, member, round);
    if (slot < 0)
    {
        return;
    }
    SetAt(self, maai_MemberDone, {slot, round}, 1);
    std::int32_t done = 0;
    fn_IsRoundDone(me, &done, round);
    if (!done)
    {
        return;
    }
    fn_TimerStop(me);
    Set(self, mf_RoundEndTime, AI_Time_GetCurrent());
    RunRound();
    fn_SetDisplayShown(Display(), 1);
    if (Get(self, mo_Player) != kNoObject)
    {
        Talvan::fn_RequestRewindBudget(Get(self, mo_Player), Get(self, mf_RoundGap));
    }
}

// With mb_SingleRound or an empty next round this finishes the run; otherwise it only sets
// mf_RoundEndTime and lets bhv_Round move on. In checkpoint mode fn_IsRoundEmpty gives 0, so there
// mb_SingleRound alone decides.
void TimeOut(AI_Instance* self, ObjRef me)
{
    const std::int32_t round = Get(self, mi_Round);
    if (!Get(self, mb_CheckpointMode))
    {
        fn_StopRound(me, round);
    }
    std::int32_t nextEmpty = 0;
    fn_IsRoundEmpty(me, &nextEmpty, WrappingSum(round, 1));
    if (Get(self, mb_SingleRound) || nextEmpty)
    {
        if (!Get(self, mb_Finished))
        {
            fn_EndRound(me, round);
        }
        fn_Finish(me, Get(self, mb_Finished));
        return;
    }
    // The end time is placed ahead of now, which makes the wait longer than after a beaten round:
    // with a time-out at 100 and a gap of 5 it becomes 104, and bhv_Round starts the next round at
    // 109 instead of 105.
    Set(self, mf_RoundEndTime, AI_Time_GetCurrent() + Get(self, mf_RoundGap) - 1.0f);
    fn_SetDisplayShown(Display(), 1);
    RunRound();
}

// Pausing saves the countdown's float bits and stops the timer; resuming starts the timer again
// from the saved value. In between, mb_Paused keeps bhv_Round from adding to mf_Elapsed. Without a
// timer both requests are ignored.
void Pause(AI_Instance* self, ObjRef me, bool paused)
{
    if (Get(self, mo_Timer) == kNoObject)
    {
        return;
    }
    if (paused)
    {
        Set(self, mb_Paused, 1);
        std::int32_t left = 0;
        objects::fni_GetFirstInt(Get(self, mo_Timer), &left);
        Set(self, mi_PausedTimer, left);
        fn_SetDisplayShown(Display(), 1);
        fn_TimerStop(me);
        return;
    }
    Set(self, mb_Paused, 0);
    Set(self, mf_Elapsed, Get(self, mf_Elapsed) - kResumeLoss);
    fn_TimerStart(me, std::bit_cast<float>(Get(self, mi_PausedTimer)));
    fn_SetDisplayShown(Display(), 0);
}
} // namespace

// Each message goes to the first branch that fits, so the order matters: pause and resume come
// before all else, and a switch-on is taken as a checkpoint or a start before it can count as a
// member's report.
int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    const AI_Model* memberModel = ADDR32_ToPtrAs<AI_Model>(Keys()[kMemberModel]);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // Read again for each message, because handling an earlier one may have
                       // started or finished the run.
                       const bool running = Get(self, mb_Running) != 0;
                       const bool checkpoints = Get(self, mb_CheckpointMode) != 0;
                       OBJ_GameObject* about = ObjectOf(message.object);
                       if (message.id == objects::kMsgNotify && (message.i1 == kPause || message.i1 == kResume))
                       {
                           Pause(self, me, message.i1 == kPause);
                       }
                       else if (message.id == objects::kMsgSwitchOn && (checkpoints || !running))
                       {
                           if (checkpoints)
                           {
                               // In checkpoint mode a switch-on is a checkpoint even before the
                               // run, so there the start comes from bhv_Init with mb_Running
                               // preset.
                               fn_Checkpoint(me);
                           }
                           else
                           {
                               fn_StartTimeAttack(me);
                           }
                       }
                       else if (running && !checkpoints && memberModel && about && AI_Inst_IsModel(about, memberModel))
                       {
                           MemberReport(self, me, about);
                       }
                       else if (running && message.id == IO_CountdownTimer::kMsgTimeUp &&
                                message.sender == Get(self, mo_Timer) && message.object == me)
                       {
                           TimeOut(self, me);
                       }
                       else if (checkpoints && !running)
                       {
                           Diag_Hook("IO_TimeAttack: a message other than 110 before the run",
                                     {static_cast<float>(message.id)});
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    Global::fn_SetTimeAttackMode(Keys()[kInterface], 1);
    if (Get(self, mb_Running))
    {
        fn_StartTimeAttack(me);
    }
    AI_Flow_SwitchTrack(0, Keys().Function(kMessages));
    Set(self, mf_Elapsed, 0.0f);
    // The call takes an integer, so the elapsed seconds travel as the float's bits: 1.0 is passed
    // as 0x3F800000.
    Enemies::fn_SetOwner(Display(), std::bit_cast<std::uint32_t>(0.0f));
    Set(self, mb_Paused, 0);
    return kGoOn;
}

// Stays on track 2 through the gap between rounds too, since it is this function that calls
// fn_NextRound when the gap is over.
int bhv_Round()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const float now = AI_Time_GetCurrent();
    if (AI_Flow_EveryEleventhFrame(object))
    {
        AI_Message query;
        pursuer::fn_BuildActorQuery(me, &query, kFailQuery, 1, 0);
        AI_Message answer{};
        Combat_Manager::fnm_ActorComm(&answer, Get(self, mo_Player), &query);
        if (answer.id != 0)
        {
            Set(self, mf_FailTime, now);
        }
    }
    // fn_EndRound comes first, while the round's figures still stand, and fn_Finish then sets the
    // total to 0. kFailHandled, below 0.1, keeps the block from running again for the same answer.
    if (Get(self, mf_FailTime) > 0.1f)
    {
        fn_TimerStop(me);
        Set(self, mb_NoTimeBonus, 1);
        fn_EndRound(me, Get(self, mi_Round));
        fn_Finish(me, 0);
        Set(self, mf_FailTime, kFailHandled);
    }
    fn_UpdateLiveScore(me);
    if (AI_Flow_EveryOtherFrame(object))
    {
        fn_SetDisplayScore(Display(), Get(self, mi_Total));
    }
    if (Get(self, mf_RoundEndTime) > 0.1f)
    {
        if (now - Get(self, mf_RoundEndTime) >= Get(self, mf_RoundGap))
        {
            fn_NextRound(me, Get(self, mi_Round));
            fn_SetDisplayShown(Display(), 0);
        }
    }
    else if (!Get(self, mb_Paused))
    {
        // Frame times are summed instead of taking the difference from a start time, so pauses and
        // the gaps between rounds are not counted.
        Set(self, mf_Elapsed, Get(self, mf_Elapsed) + AI_Time_GetFrameTime());
        Enemies::fn_SetOwner(Display(), std::bit_cast<std::uint32_t>(Get(self, mf_Elapsed)));
    }
    return kGoOn;
}

int bhv_ShowResults()
{
    if (AI_Time_GetCurrent() > Get(AI_CurInstance, mf_ResultTime))
    {
        Global::fn_ShowTimeAttackResults(Keys()[kInterface]);
        AI_Flow_StopTrack(1);
    }
    return kGoOn;
}

int bhv_AfterRewind()
{
    if (AI_Vcr_IsRewindFinishing())
    {
        fn_UpdateLiveScore(RefOf(AI_CurObject));
    }
    return kGoOn;
}

void fn_StartTimeAttack(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_Elapsed, 0.0f);
    Enemies::fn_SetOwner(Display(), std::bit_cast<std::uint32_t>(0.0f));
    Set(self, mb_Running, 1);
    Set(self, mo_Player, RefOf(ObjectOf(kMainActor)));
    const bool checkpoints = Get(self, mb_CheckpointMode) != 0;
    std::int32_t empty = 0;
    fn_IsRoundEmpty(me, &empty, 0);
    if (checkpoints || !empty)
    {
        fn_StartRound(me, 0);
    }
    coordination::fn_SetDisplayMode(Display(), checkpoints ? 0 : 1);
}

void fn_StartRound(ObjRef me, std::int32_t round)
{
    Procedure frame(me, kModel);
    if (const AI_Instance* self = frame.instance())
    {
        fn_TimerStart(me, Get(self, mf_TimerStart));
        fn_WakeRound(me, round);
        RunRound();
    }
}

// Scores the finished round before it looks for the next, so the last round is counted too. An
// empty next round means success, and mi_Round then stays at the last one played.
void fn_NextRound(ObjRef me, std::int32_t round)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_RoundEndTime, kNoRoundEnd);
    fn_SetDisplayShown(Display(), 0);
    fn_EndRound(me, round);
    const std::int32_t next = WrappingSum(round, 1);
    std::int32_t empty = 0;
    fn_IsRoundEmpty(me, &empty, next);
    if (empty)
    {
        fn_Finish(me, 1);
        return;
    }
    Set(self, mi_Round, next);
    fn_StartRound(me, next);
}

// Turns the changes since the last call into points. With 10 collect points, a count that goes
// from 3 to 5 adds 20; with 2 use points, a power that drops from 80 to 70 gives d = -10, adds 10
// to mi_UsedVoA and takes 20 off the total. A count that falls or a power that rises changes no
// points, but the stored values still follow.
void fn_UpdateLiveScore(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t c = Collected();
    if (c > Get(self, mi_CollectedVoA))
    {
        const std::int32_t gained = WrappingDifference(c, Get(self, mi_CollectedVoA));
        Set(self, mi_Total, WrappingSum(Get(self, mi_Total), WrappingProduct(gained, Get(self, mi_CollectPoints))));
    }
    Set(self, mi_CollectedVoA, c);
    std::int32_t v = 0;
    Talvan::fn_GetPower(Get(self, mo_Player), &v);
    const std::int32_t d = WrappingDifference(v, Get(self, mi_LastVoA));
    if (d < 0)
    {
        Set(self, mi_UsedVoA, WrappingDifference(Get(self, mi_UsedVoA), d));
        Set(self, mi_Total, WrappingSum(Get(self, mi_Total), WrappingProduct(d, Get(self, mi_UsePoints))));
    }
    Set(self, mi_LastVoA, v);
}

// Closes the round's accounts: last live changes, time bonus, segment time, score record, then the
// reset. The reset must come after the record because fn_TimeAttack_PrintScore reads
// mi_CollectedVoA and mi_UsedVoA.
void fn_EndRound(ObjRef me, std::int32_t round)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_UpdateLiveScore(me);
    if (!Get(self, mb_NoTimeBonus))
    {
        float left = 0.0f;
        fn_GetTimeLeft(me, &left);
        // The seconds are made whole before the points are applied: 12.6 left gives 13, and at 10
        // points a bonus of 130. fn_TimeAttack_PrintScore multiplies first and gets 126 for the
        // same time.
        const std::int32_t bonus = WrappingProduct(Get(self, mi_TimePoints), AI_RoundToInt(left + 0.5f));
        Set(self, mi_Total, WrappingSum(Get(self, mi_Total), bonus));
    }
    if (Get(self, mb_CheckpointMode) && HasRecord(round))
    {
        // mf_Elapsed runs on over all the checkpoints, so the earlier segments are taken off: with
        // 20 and 15 stored and 47 elapsed, segment 2 is 12.
        float earlier = 0.0f;
        for (std::int32_t i = 0; i < round; ++i)
        {
            earlier += GetAt(self, maf_SegmentTime, i);
        }
        SetAt(self, maf_SegmentTime, round, Get(self, mf_Elapsed) - earlier);
    }
    fn_SetDisplayScore(Display(), Get(self, mi_Total));
    std::int32_t score = 0;
    fn_TimeAttack_PrintScore(me, &score, round);
    if (HasRecord(round))
    {
        SetAt(self, mai_RoundScore, round, score);
    }
    std::int32_t total = 0;
    // Takes the collected amount back out of the interface's counter. mi_CollectedVoA goes to 0 as
    // well, and a counter left at 7 would then be scored as 7 new ones.
    Global::fn_AddToTotal(Keys()[kInterface], &total, WrappingDifference(0, Collected()));
    Set(self, mi_CollectedVoA, 0);
    Set(self, mi_UsedVoA, 0);
    AI_Flow_StopTrack(2);
}

// Works out one round's score apart from mi_Total, which it leaves alone. With 10, 5, 2 and 3
// points for time, collecting, health and use, 12.6 seconds, 4 collected, 75 percent and 6 used
// give 126 + 20 + 150 - 18 = 278.
void fn_TimeAttack_PrintScore(ObjRef me, std::int32_t* score, std::int32_t round)
{
    *score = 0;
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    float left = 0.0f;
    if (Get(self, mb_CheckpointMode))
    {
        left = GetAt(self, maf_RoundTimeLeft, round);
    }
    else
    {
        fn_GetTimeLeft(me, &left);
    }
    std::int32_t health = 0;
    fn_GetHealthPercent(me, &health);
    const std::int32_t collected = Get(self, mi_CollectedVoA);
    const std::int32_t used = Get(self, mi_UsedVoA);
    if (HasRecord(round))
    {
        if (!Get(self, mb_CheckpointMode))
        {
            SetAt(self, maf_RoundTimeLeft, round, left);
        }
        SetAt(self, mai_RoundCollectedVoA, round, collected);
        SetAt(self, mai_RoundUsedVoA, round, used);
        SetAt(self, mai_RoundHealth, round, health);
    }
    std::int32_t total = AI_RoundToInt(static_cast<float>(Get(self, mi_TimePoints)) * left);
    total = WrappingSum(total, WrappingProduct(Get(self, mi_CollectPoints), collected));
    total = WrappingSum(total, WrappingProduct(Get(self, mi_HealthPoints), health));
    total = WrappingDifference(total, WrappingProduct(Get(self, mi_UsePoints), used));
    Diag_Hook("Time Left In Round: ", {left});
    Diag_Hook(" VoA Collected: ", {static_cast<float>(collected)});
    Diag_Hook("; Used VoA: ", {static_cast<float>(used)});
    Diag_Hook("; Health Percent: ", {static_cast<float>(health)});
    Diag_Hook(" TOTAL SCORE: ", {static_cast<float>(total)});
    *score = total;
}

void fn_GetHealthPercent(ObjRef me, std::int32_t* percent)
{
    Procedure frame(me, kModel);
    const ObjRef player = Get(frame.instance(), mo_Player);
    std::int32_t hp = 0;
    std::int32_t max = 0;
    Combat_Manager::fni_GetActorHP(Keys()[kCombatManager], &hp, player);
    Combat_Manager::fni_GetActorMaxHP(Keys()[kCombatManager], &max, player);
    *percent = AI_RoundToInt(static_cast<float>(hp) / static_cast<float>(max) * 100.0f);
}

// Callers have already been through fn_EndRound, which stopped track 2. Success adds the health
// bonus to the total, while failure wipes the total but leaves the round records.
void fn_Finish(ObjRef me, std::int32_t success)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mb_Success, success);
    if (success)
    {
        std::int32_t health = 0;
        fn_GetHealthPercent(me, &health);
        Set(self, mi_Total, WrappingSum(Get(self, mi_Total), WrappingProduct(Get(self, mi_HealthPoints), health)));
    }
    else
    {
        Set(self, mi_Total, 0);
    }
    fn_SetDisplayScore(Display(), Get(self, mi_Total));
    Set(self, mb_Running, 0);
    if (Get(self, mb_CheckpointMode))
    {
        Set(self, mi_Round, Get(self, mi_Checkpoint));
    }
    // With a delay of 10 and a finish at 100 the results come after 106. A delay under 4 gives a
    // time already past, so nothing is waited for.
    Set(self, mf_ResultTime, AI_Time_GetCurrent() + Get(self, mf_ResultDelay) - kResultLead);
    fn_SetDisplayShown(Display(), 1);
    AI_Flow_SwitchTrack(1, Keys().Function(kShowResults));
}

// Ends the leg, adds its time to the countdown and starts track 2 again if more than 0.1 seconds
// are left. The bonus in fn_EndRound is thus based on the countdown before the added time.
void fn_Checkpoint(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t checkpoint = Get(self, mi_Checkpoint);
    if (checkpoint < 0 || checkpoint > kLastCheckpoint)
    {
        Diag_Hook("Too many check point triggers of time increases for TimeAttack Mode.");
        return;
    }
    fn_EndRound(me, checkpoint);
    if (Get(self, mo_Timer) != kNoObject)
    {
        float left = 0.0f;
        fn_GetTimeLeft(me, &left);
        if (HasRecord(checkpoint))
        {
            SetAt(self, maf_RoundTimeLeft, checkpoint, left);
        }
        fn_AddTime(Get(self, mo_Timer), GetAt(self, maf_CheckpointTime, checkpoint));
    }
    float left = 0.0f;
    fn_GetTimeLeft(me, &left);
    if (left > kTimeUp)
    {
        Set(self, mi_Checkpoint, checkpoint + 1);
        RunRound();
    }
    else
    {
        // Track 2 stays stopped from here; with mb_SingleRound set, the timer's time-out message
        // makes TimeOut finish the run as a success.
        Set(self, mb_Finished, 1);
    }
}

// The timer hands out its countdown as an integer that carries a float's bits, hence the cast;
// bits starts at 0, which is 0.0 as a float.
void fn_GetTimeLeft(ObjRef me, float* seconds)
{
    Procedure frame(me, kModel);
    std::int32_t bits = 0;
    objects::fni_GetFirstInt(Get(frame.instance(), mo_Timer), &bits);
    *seconds = std::bit_cast<float>(bits);
}

void fn_TimerStart(ObjRef me, float value)
{
    Procedure frame(me, kModel);
    SendToTimer(frame.instance(), frame.self(), IO_CountdownTimer::kMsgStart, value);
}

void fn_TimerStop(ObjRef me)
{
    Procedure frame(me, kModel);
    SendToTimer(frame.instance(), frame.self(), IO_CountdownTimer::kMsgPause, 0.0f);
}

// Opens the frame on the timer with the timer's own model, not this one's. Negative seconds work
// too: 3.0 left with -3.0 added gives 0.0, which halts the timer and reports. mi_Halted keeps an
// already halted timer from reporting again.
void fn_AddTime(ObjRef timer, float seconds)
{
    Procedure frame(timer, IO_CountdownTimer::kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float left = Get(self, IO_CountdownTimer::mf_TimeLeft) + seconds;
    Set(self, IO_CountdownTimer::mf_TimeLeft, left);
    if (Get(self, IO_CountdownTimer::mi_Halted) == 0 && left < kTimeUp)
    {
        Set(self, IO_CountdownTimer::mi_Halted, 1);
        IO_CountdownTimer::fn_SendTimeUp(timer);
    }
}

// An empty slot counts as done. The round must be 0 to 4, as it is used as an index directly.
void fn_IsRoundDone(ObjRef me, std::int32_t* done, std::int32_t round)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *done = 1;
    for (std::uint32_t m = 0; m < kMembers; ++m)
    {
        if (GetAt(self, maao_Members, {m, round}) != kNoObject && GetAt(self, maai_MemberDone, {m, round}) == 0)
        {
            *done = 0;
        }
    }
}

// A round past the last, such as 5, never enters the loop and counts as empty, which is how the
// run ends after round 4. Members are resolved here, so a reference that leads to no object does
// not count.
void fn_IsRoundEmpty(ObjRef me, std::int32_t* empty, std::int32_t round)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (Get(self, mb_CheckpointMode))
    {
        *empty = 0;
        return;
    }
    *empty = 1;
    for (std::uint32_t m = 0; HasRecord(round) && m < kMembers; ++m)
    {
        if (ObjectOf(GetAt(self, maao_Members, {m, round})))
        {
            *empty = 0;
        }
    }
}

// The round's extra is switched on inside the member loop, so it gets one message per member found
// and none in a round without members.
void fn_WakeRound(ObjRef me, std::int32_t round)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t m = 0; HasRecord(round) && m < kMembers; ++m)
    {
        OBJ_GameObject* member = ObjectOf(GetAt(self, maao_Members, {m, round}));
        if (!member)
        {
            continue;
        }
        AI_Msg_SendId(member, objects::kMsgSwitchOn, objects::kMsgSwitchOn);
        if (OBJ_GameObject* extra = ObjectOf(GetAt(self, mao_RoundExtra, round)))
        {
            AI_Msg_SendId(extra, objects::kMsgSwitchOn, objects::kMsgSwitchOn);
        }
    }
}

void fn_StopRound(ObjRef me, std::int32_t round)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t m = 0; HasRecord(round) && m < kMembers; ++m)
    {
        const ObjRef member = GetAt(self, maao_Members, {m, round});
        if (OBJ_GameObject* object = ObjectOf(member))
        {
            SetPlain(InstanceOf(member), kMemberSlow, 0.4f);
            AI_Msg_SendId(object, objects::kMsgSwitchOff, objects::kMsgSwitchOff);
        }
    }
}

// The interface keeps the score as a float, which holds whole numbers exactly up to 16777216.
void fn_SetDisplayScore(ObjRef display, std::int32_t value)
{
    ContextKeeper keeper;
    Set(InstanceOf(display), kDisplayScore, static_cast<float>(value));
}

void fn_SetDisplayShown(ObjRef display, std::int32_t flag)
{
    ContextKeeper keeper;
    Set(InstanceOf(display), kDisplayShown, flag);
}

} // namespace scripts::IO_TimeAttack
