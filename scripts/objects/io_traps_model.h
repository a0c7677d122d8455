// The description of the trap model: one model for every trap of the levels (floor traps, weapon traps,
// sliding traps, blade walls, the catching trap and spike lines), the kind variable choosing the behaviour.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Traps
{

// Fixes at compile time how a trap instance is laid out and which function keys its tracks and
// events begin with. The variable rows give each value a byte offset in one block, the key rows
// say what each function does, and kModel joins the two. Code that opens a Procedure with kModel,
// and code that computes array slots from an offset, depends on these numbers agreeing. Keys
// without a place in kModel's track or event lists are put on a track while the trap runs, as
// fn_Activate does with the spike line's key on track 1.
inline constexpr std::uint32_t kMessagesKey = 0x080000DD;
inline constexpr std::uint32_t kSetupKey = 0x320029C5;
inline constexpr std::uint32_t kActiveKey = 0x080000DE;
inline constexpr std::uint32_t kCleanupKey = 0x32001FD2;
inline constexpr std::uint32_t kInitKey = 0x32000009;
inline constexpr std::uint32_t kStartKey = 0x3200000A;
inline constexpr std::uint32_t kWarmUpKey = 0x32001C0C;
inline constexpr std::uint32_t kRetractKey = 0x32001C0D;
inline constexpr std::uint32_t kSyncKey = 0x330057CB;
inline constexpr std::uint32_t kSaveKey = 0x320389F6;
inline constexpr std::uint32_t kSpikeLineKey = 0x3300DB80;

// All bits set, which reads as -1 in a signed Int; fn_SpikeLine_Setup stores that same value in
// mai_HoleLock.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Sizes both the victim times and the victims. Raising it means moving later offsets: two victims
// from 48 end at 56, exactly where mi_Mode starts.
inline constexpr std::uint32_t kVictimSlots = 2;
// The set-up puts the channel 10 weapon in part 0 and the channel 20 weapon in part 2, and leaves
// part 1 alone.
inline constexpr std::uint32_t kParts = 3;
// The holes run from 340 to 400, where mf_HoleWarmUp begins, so there is no room for a sixteenth.
inline constexpr std::uint32_t kHoles = 15;
// Shared by the push anchors, the emitters and their templates. The set-up walks emitters and
// templates with one index, so those two must keep the same length.
inline constexpr std::uint32_t kEmitters = 5;

// Rows are in rising offset order, but the offsets are not a plain running sum: mo_HoleTrap at 192
// ends at 196, while mai_HoleLock starts at 200. A new row therefore needs an offset checked
// against both neighbours.
inline constexpr VarRow kVars[] = {
    {"mi_RoamSlot", type::Int, 0},
    {"mb_ArmRequest", type::Int, 4},
    {"mf_KindStartTime", type::Float, 8},
    {"mf_NextLegTime", type::Float, 12},
    {"mv_TravelPosition", type::Vector, 20},
    {"maf_VictimTimes", type::Float, 32, Storage::AiArray, kVictimSlots},
    {"mao_Victims", type::Object, 48, Storage::PlainRun, kVictimSlots},
    {"mi_Mode", type::Int, 56},
    {"mi_PendingStarts", type::Int, 60},
    {"mf_ModeTime", type::Float, 64},
    {"mb_RoamMoved", type::Int, 68},
    {"mb_SingleRun", type::Int, 72},
    {"mf_TravelTarget", type::Float, 84},
    {"mf_TravelOffset", type::Float, 88},
    {"mb_CatchHolding", type::Int, 92},
    {"mb_StopRequested", type::Int, 96},
    {"mi_PendingStops", type::Int, 100},
    {"mf_AnimSpeed", type::Float, 104},
    {"mf_AnimBaseSpeed", type::Float, 108},
    {"mf_AnimSpeedTarget", type::Float, 112},
    {"mo_Activator", type::Object, 116},
    {"mv_RestSight", type::Vector, 120},
    {"mai_HoleQueue", type::Int, 136, Storage::PlainRun, 3},
    {"mb_ModifierOff", type::Int, 148},
    {"mb_CatchReturning", type::Int, 152},
    {"mv_RestPosition", type::Vector, 156},
    {"mb_TravelDone", type::Int, 168},
    {"mi_HurtInfo", type::Int, 172},
    {"mb_ProximityGate", type::Int, 176},
    {"mb_PushAlongTravel", type::Int, 180},
    {"mf_TravelSpeed", type::Float, 184},
    {"mo_HoleTrap", type::Object, 192},
    {"mai_HoleLock", type::Int, 200, Storage::PlainRun, 1, 0, kNone},
    {"mi_StopSoundGroup", type::Int, 204},
    {"mi_HurtSide", type::Int, 208},
    {"mi_ApproachSoundGroup", type::Int, 212},
    {"mi_HurtType", type::Int, 216},
    {"mao_Parts", type::Object, 224, Storage::PlainRun, kParts},
    {"mb_Trace", type::Int, 236},
    {"mi_Kind", type::Int, 240},
    {"mb_AttachVictims", type::Int, 244},
    {"mf_RehitDelay", type::Float, 248},
    {"mo_Effect1", type::Object, 252},
    {"mi_LastHole", type::Int, 256},
    {"mf_RetractDelay", type::Float, 260},
    {"mv_PushDirection", type::Vector, 264},
    {"mf_CatchLegDelay", type::Float, 276},
    {"mb_CatchTimedLeg", type::Int, 280},
    {"mo_Effect2", type::Object, 284},
    {"mb_ModifierOffApplied", type::Int, 288},
    {"mb_StartActive", type::Int, 292},
    {"mb_WarmUpAction", type::Int, 296},
    {"mf_ActiveAnimSpeed", type::Float, 300},
    {"mo_Effect3", type::Object, 304},
    {"mi_HoleMode", type::Int, 308},
    {"mk_ApproachSound", type::SoundEvent, 312},
    {"mb_PushWithTravel", type::Int, 316},
    {"mv_HurtDirection", type::Vector, 320},
    {"mao_Holes", type::Object, 340, Storage::PlainRun, kHoles},
    {"mf_HoleWarmUp", type::Float, 400},
    {"mo_HoleOwner", type::Object, 404},
    {"mf_StartDelay", type::Float, 408},
    {"mf_ReturnSpeed", type::Float, 412},
    {"mi_HoleOwnerSlot", type::Int, 416},
    {"mi_LoopSound", type::Int, 420, Storage::Scalar, 1, 0, kNone},
    {"mi_ApproachSound", type::Int, 424, Storage::Scalar, 1, 0, kNone},
    {"mf_WarmUpTime", type::Float, 428},
    {"mao_PushAnchors", type::Object, 436, Storage::PlainRun, kEmitters},
    {"mb_UseReturnSpeed", type::Int, 456},
    {"mb_ActionLoop", type::Int, 460},
    {"mf_RestTime", type::Float, 464},
    {"mf_LegDelay", type::Float, 472},
    {"mb_TimedLegs", type::Int, 476},
    {"mf_LegDelayHold", type::Float, 480},
    {"mb_Armed", type::Int, 484},
    {"mao_Emitters", type::Object, 492, Storage::PlainRun, kEmitters},
    {"mk_owner", type::Int, 512, Storage::Scalar, 1, 0, kNone},
    {"mao_Linked", type::Object, 520, Storage::PlainRun, 2},
    {"mk_StopSound", type::SoundEvent, 528},
    {"mi_FrameCount", type::Int, 532},
    {"maf_LinkDelays", type::Float, 536, Storage::AiArray, 2},
    {"mb_RetractAction", type::Int, 548},
    {"mf_HoleWaitTime", type::Float, 552},
    {"mf_TravelDistance", type::Float, 556},
    {"mb_ActionOnce", type::Int, 560},
    {"mf_CyclePause", type::Float, 564},
    {"mak_EmitterTemplates", type::Object, 572, Storage::PlainRun, kEmitters},
};
// The end of the last run: five templates of 4 bytes from 572 reach 592. Anything added behind
// them must raise this too.
inline constexpr std::uint32_t kBlockSize = 592;
// A table that does not pass this check against the block size stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

// The text names the track or event each function belongs to, so a function moved to another slot
// needs its row changed along with kModel.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "takes the waiting messages, expires the victims and eases the speed (track 0)"},
    {kSetupKey, "makes the emitters, weapons and effects of the kind once the world is up (track 4)"},
    {kActiveKey, "the start delay, the hurting cycle and the pause between cycles (track 2)"},
    {kCleanupKey, "saves and destroys what the trap made (event 6)"},
    {kInitKey, "checks the set-up and resets the cycle (event 5)"},
    {kStartKey, "restores the saved state and starts the message track (event 4)"},
    {kSyncKey, "keeps effects, modifiers and arming in step (track 3, every frame)"},
    {kSaveKey, "saves the running mode (event 8)"},
    {kWarmUpKey, "waits for the warm-up and the trigger and plays the warm-up action (track 2)"},
    {kRetractKey, "retracts the trap, then rests, runs again or ends (track 2)"},
    {kSpikeLineKey, "queues the holes stepped on and moves the driven trap there (track 1)"},
};

// The position in each list is the slot number: tracks 3 and 4 get the sync and the set-up, events
// 4, 5, 6 and 8 get start, init, cleanup and save. A 0 names no function for that slot, which
// leaves tracks 0 to 2 to be filled at run time.
inline constexpr ModelDescription kModel = {
    .name = "IO_Traps",
    .key = 0x08000399,
    .variablesKey = kOwnVariablesFirst + 0xB0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, 0, kSyncKey, kSetupKey},
             .events = {0, 0, 0, 0, kStartKey, kInitKey, kCleanupKey, 0, kSaveKey}},
};

} // namespace scripts::IO_Traps
