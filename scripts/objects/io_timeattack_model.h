// The description of the time attack: rounds of wave members to beat, or checkpoints to reach, against
// the countdown timer; a running score on the interface, a score line per round, and the results shown
// after the end.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_TimeAttack
{

inline constexpr std::uint32_t kMessagesKey = 0x680022E5;
inline constexpr std::uint32_t kEnableReceiveKey = 0x680022E8;
inline constexpr std::uint32_t kInitKey = 0x680022E9;
inline constexpr std::uint32_t kRoundKey = 0x680022F4;
inline constexpr std::uint32_t kShowResultsKey = 0x68008941;
inline constexpr std::uint32_t kAfterRewindKey = 0x68009CBC;
inline constexpr std::uint32_t kMemberModelKey = 0x3207CBDC;

// Sizes the per-round rows below. Valid rounds are 0 to 4; a look at round 5 finds no members,
// which ends a run outside checkpoint mode.
inline constexpr std::uint32_t kRounds = 5;
// First index of the two-dimensional rows, so a slot is addressed as member, then round. 4 times 5
// gives their count of 20, which has to change along with either number.
inline constexpr std::uint32_t kMembers = 4;
// Larger than kRounds, so checkpoints 5 to 7 add time but have no place in the per-round rows.
inline constexpr std::uint32_t kCheckpoints = 8;

// The offsets are fixed byte positions in the instance's block. The AiArray rows take more than
// their elements: maf_SegmentTime starts at 56 and its five floats need 20 bytes, yet the next row
// is at 80, which leaves 4 extra; the two-dimensional rows leave 8 beyond their 80. The code looks
// rows up by name, so a renamed row must be renamed there too.
inline constexpr VarRow kVars[] = {
    {"mb_Paused", type::Int, 0},
    {"mf_ResultDelay", type::Float, 4},
    {"mai_RoundUsedVoA", type::Int, 12, Storage::PlainRun, kRounds},
    {"mai_RoundScore", type::Int, 36, Storage::PlainRun, kRounds},
    {"maf_SegmentTime", type::Float, 56, Storage::AiArray, kRounds},
    {"mb_NoTimeBonus", type::Int, 80},
    {"mf_Elapsed", type::Float, 84},
    {"mb_Finished", type::Int, 88},
    {"mi_Checkpoint", type::Int, 92},
    {"mf_FailTime", type::Float, 96},
    {"mai_RoundHealth", type::Int, 104, Storage::PlainRun, kRounds},
    {"maf_RoundTimeLeft", type::Float, 124, Storage::AiArray, kRounds},
    {"mf_ResultTime", type::Float, 148},
    {"mi_Round", type::Int, 152},
    {"mf_RoundGap", type::Float, 156},
    {"mf_RoundEndTime", type::Float, 160},
    {"mai_RoundCollectedVoA", type::Int, 168, Storage::PlainRun, kRounds},
    {.name = "maai_MemberDone",
     .type = type::Int,
     .offset = 188,
     .storage = Storage::AiArray,
     .count = 20,
     .dims = {kMembers, kRounds}},
    {"mb_Success", type::Int, 276},
    {"mi_Total", type::Int, 280},
    {"mi_HealthPoints", type::Int, 284},
    {.name = "maao_Members",
     .type = type::Object,
     .offset = 288,
     .storage = Storage::AiArray,
     .count = 20,
     .dims = {kMembers, kRounds}},
    {"mb_Running", type::Int, 376},
    {"mao_RoundExtra", type::Object, 384, Storage::PlainRun, kRounds},
    {"mi_CollectedVoA", type::Int, 404},
    {"mi_LastVoA", type::Int, 408},
    {"mi_PausedTimer", type::Int, 412},
    {"mi_UsedVoA", type::Int, 416},
    {"mb_SingleRound", type::Int, 420},
    {"mi_TimePoints", type::Int, 424},
    {"mb_CheckpointMode", type::Int, 428},
    {"mf_TimerStart", type::Float, 432},
    {"mo_Player", type::Object, 436},
    {"maf_CheckpointTime", type::Float, 440, Storage::AiArray, kCheckpoints},
    {"mo_Timer", type::Object, 476},
    {"mi_CollectPoints", type::Int, 480},
    {"mi_UsePoints", type::Int, 484},
};
// The last row starts at 484 and takes 4 bytes, which gives 488.
inline constexpr std::uint32_t kBlockSize = 488;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start, checkpoints, members' reports, the time-out, pause and resume (track 0)"},
    {kEnableReceiveKey, "turns message receipt on (event 5)"},
    {kInitKey, "the time-attack mode, the start when preset, the message track (event 4)"},
    {kRoundKey, "the running round: the fail query, the score, the elapsed time, the next round (track 2)"},
    {kShowResultsKey, "shows the results after the delay (track 1)"},
    {kAfterRewindKey, "refreshes the score when a rewind ends (event 7)"},
};

// The in-game interface's block, written at the offsets the challenge's rules state.
inline constexpr CrossRow kWrites[] = {
    {"Score", "GameInterfaceManager", 88, type::Float, "IO_TimeAttack::fn_SetDisplayScore"},
    {"ScoreShown", "GameInterfaceManager", 160, type::Int, "IO_TimeAttack::fn_SetDisplayShown"},
};

// The position in events is the event's number: kInitKey stands at 4 and kAfterRewindKey at 7, and
// 0 marks an event without a function. The tracks are empty because the code switches functions
// onto them at run time.
inline constexpr ModelDescription kModel = {
    .name = "IO_TimeAttack",
    .key = kOwnKeyFirst + 0x2E6,
    .variablesKey = kOwnVariablesFirst + 0x2E6,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kEnableReceiveKey, 0, kAfterRewindKey}},
    .writes = kWrites,
};

} // namespace scripts::IO_TimeAttack
