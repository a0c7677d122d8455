// The description of the combat manager model: the target table, the two membership lists, a ring of
// attack slots per target with their probes, rays and timers, the cry-for-help zones and the
// communication storage. Other models read some of these bytes directly, so the offsets are fixed. In
// every per-slot array the slot varies fastest, then the ray, then the target.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Combat_Manager
{

// These keys tie the rows of kKeys to the places in kModel.data. A changed value must stay the
// same in both, which is why they are named once here.
inline constexpr std::uint32_t kStartKey = 0x08001E23;
inline constexpr std::uint32_t kMessagesKey = 0x08001E24;
// Has no place in kModel.data: the behaviours under kStartKey and kMessagesKey start it.
inline constexpr std::uint32_t kMainKey = 0x08001E25;
inline constexpr std::uint32_t kStartUpKey = 0x0800277E;
inline constexpr std::uint32_t kTeardownRegisterKey = 0x0800277F;
// Also absent from kModel.data, since the behaviour under kTeardownRegisterKey attaches it as a
// listener.
inline constexpr std::uint32_t kTeardownKey = 0x32002FA5;
inline constexpr std::uint32_t kRewindRestoreKey = 0x320116F4;
// The places in the registry that the game fixes: the start-up, then the teardown's registration, the
// teardown and the rewind restore.
inline constexpr std::uint32_t kStartUpPosition = 798;
// The manager's object.
inline constexpr std::uint32_t kObjectKey = 0x08002717;

// The counts from here on size the arrays in kVars, whose offsets are written out as numbers.
// Raising a count therefore means moving all the rows behind the array, and the offsets are fixed
// because other models read them.
inline constexpr std::uint32_t kTargets = 15;
// Also the initial value of mi_SlotCount, so a new manager starts with the full ring of 4.
inline constexpr std::uint32_t kSlotsPerTarget = 4;
// Multiplies the per-slot arrays: 4 slots, 2 rays and 15 targets make 120 elements.
inline constexpr std::uint32_t kRays = 2;
// Each allied player that joins also asks for one of the 15 target entries, so a full list of 5
// fits in the table if nothing else has filled it.
inline constexpr std::uint32_t kAllies = 5;
// May exceed kTargets, because joining as an enemy takes no target entry.
inline constexpr std::uint32_t kEnemies = 20;
inline constexpr std::uint32_t kCryZones = 5;
// Sizes both maCommStorage and maf_CommStorageTime, which are indexed together, and is the bound
// that CommSlot checks.
inline constexpr std::uint32_t kCommSlots = 4;
// Samples kept for each target. The history holds 5 x 15 = 75 vectors of 12 bytes, 900 in all;
// from offset 2520, with 8 more bytes for its two dimensions, that reaches the next row at 3428.
inline constexpr std::uint32_t kSpeedSamples = 5;

namespace detail
{
// Builds a row with one element for each slot of each target, 60 in all. The slot is the first
// index, so {2, 3} is element 2 + 4 * 3 = 14. The membership code relies on this order when it
// writes {j, i}.
constexpr VarRow PerSlot(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {.name = name,
            .type = type,
            .offset = offset,
            .storage = Storage::AiArray,
            .count = kSlotsPerTarget * kTargets,
            .dims = {kSlotsPerTarget, kTargets}};
}
// As PerSlot, with the ray between slot and target: {1, 1, 2} is element 1 + 4 * 1 + 8 * 2 = 21 of
// 120.
constexpr VarRow PerRay(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {.name = name,
            .type = type,
            .offset = offset,
            .storage = Storage::AiArray,
            .count = kSlotsPerTarget * kRays * kTargets,
            .dims = {kSlotsPerTarget, kRays, kTargets}};
}
} // namespace detail

// Rows stand in offset order without gaps. An AiArray takes 4 bytes per dimension beyond its
// elements: maf_TargetEngageTime at 312 has 15 floats, 60 bytes, plus 4, so the next row is at
// 376. A PerSlot row of floats takes 240 + 8, which leads from 8 to 256. Initial values are given
// as raw 32-bit words, hence the bit_cast for floats: 1.0f is stored as 0x3F800000, where a plain
// conversion would store the integer 1.
inline constexpr VarRow kVars[] = {
    // Unused bytes between the fixed rows; the loader packs initial values in row order, so each gap is a
    // row of its own.
    {"mai_Spare_0", type::Int, 0, Storage::PlainRun, 2},
    detail::PerSlot("maf_SlotAttackTimer", type::Float, 8),
    {"maf_CommStorageTime", type::Float, 256, Storage::AiArray, kCommSlots},
    {"mi_Spare_276", type::Int, 276},
    {"mf_AttackTimerLimit", type::Float, 280},
    {"mi_CryZoneCount", type::Int, 284},
    {"maf_CryZoneRadius", type::Float, 288, Storage::AiArray, kCryZones},
    {"maf_TargetEngageTime", type::Float, 312, Storage::AiArray, kTargets},
    {"mai_TargetAttackAllowed", type::Int, 376, Storage::AiArray, kTargets},
    {"mf_AttackTimerPhase", type::Float, 440},
    {"maf_CryZoneFade", type::Float, 444, Storage::AiArray, kCryZones},
    {"mi_Spare_468", type::Int, 468},
    {"mf_CounterFirstChangeTime", type::Float, 472},
    {"mi_StopRequested", type::Int, 476},
    {"mav_TargetCellPosition", type::Vector, 480, Storage::AiArray, kTargets},
    {"maf_TargetBusyTime", type::Float, 664, Storage::AiArray, kTargets},
    {"mi_Spare_728", type::Int, 728},
    {"mav_CryZonePosition", type::Vector, 732, Storage::AiArray, kCryZones},
    {"mi_Spare_796", type::Int, 796},
    {"mai_TargetCellFlags", type::Int, 800, Storage::AiArray, kTargets},
    {"mao_CryZoneTarget", type::Object, 864, Storage::AiArray, kCryZones},
    {"mf_CounterLastChangeTime", type::Float, 888},
    detail::PerSlot("maf_SlotTime", type::Float, 892),
    {"mf_CryZoneTimer", type::Float, 1140},
    {"mai_CryZoneGroup", type::Int, 1144, Storage::AiArray, kCryZones},
    {"mf_PauseShiftedTime", type::Float, 1168},
    {"mi_Spare_1172", type::Int, 1172},
    {"maCommStorage", type::Message, 1176, Storage::AiArray, kCommSlots},
    {"mi_Spare_1388", type::Int, 1388},
    {"mi_DefaultAttackLimit", type::Int, 1392, Storage::Scalar, 1, 0, 1},
    {"mf_SlotSpread", type::Float, 1396, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    detail::PerSlot("mav_SlotDirection", type::Vector, 1400),
    {"mai_ActorCounter", type::Int, 2128, Storage::AiArray, kTargets},
    {"mi_SpinPaused", type::Int, 2192},
    {"mv_Scan_LastCell", type::Vector, 2196},
    detail::PerSlot("mao_SlotProbe", type::Object, 2208),
    {"maf_LayoutAngle", type::Float, 2456, Storage::AiArray, kTargets},
    {.name = "mav_TargetSpeedHistory",
     .type = type::Vector,
     .offset = 2520,
     .storage = Storage::AiArray,
     .count = kSpeedSamples * kTargets,
     .dims = {kSpeedSamples, kTargets}},
    {"mv_Scan_LastFree", type::Vector, 3428},
    {"mao_Allies", type::Object, 3440, Storage::AiArray, kAllies},
    {"mi_Debug", type::Int, 3464},
    {"mi_FrameFlag", type::Int, 3468},
    {"mi_MainActorSpecialMode", type::Int, 3472},
    {"mi_StartActive", type::Int, 3476, Storage::Scalar, 1, 0, 1},
    detail::PerRay("mai_RayTurn", type::Int, 3480),
    detail::PerRay("mao_RayHit", type::Object, 3972),
    {"mv_FoundCornerA", type::Vector, 4464},
    {"mi_Counter", type::Int, 4476},
    {"mi_CryZoneDebug", type::Int, 4480},
    {"mo_Me", type::Object, 4484},
    {"mao_Enemies", type::Object, 4488, Storage::AiArray, kEnemies},
    {"mi_SlotCount", type::Int, 4572, Storage::Scalar, 1, 0, kSlotsPerTarget},
    {"mao_Targets", type::Object, 4576, Storage::AiArray, kTargets},
    {"mai_TargetSlotCount", type::Int, 4640, Storage::AiArray, kTargets},
    {"mv_FoundCornerB", type::Vector, 4704},
    {"mi_FoundSlotIndex", type::Int, 4716},
    {"mai_TargetAttackLimit", type::Int, 4720, Storage::AiArray, kTargets},
    detail::PerSlot("mao_SlotOccupant", type::Object, 4784),
    {"mi_FoundNextSlot", type::Int, 5032},
    {"mi_RayCounter", type::Int, 5036},
    {"mi_TurnValue", type::Int, 5040},
    {"mav_TargetMeanSpeed", type::Vector, 5044, Storage::AiArray, kTargets},
    {"mf_LayoutResultA", type::Float, 5228},
    {"mi_SlowMotionActive", type::Int, 5232},
    {"mb_Scan_FreeBehind", type::Int, 5236},
    {"mi_Scan_WallCount", type::Int, 5240},
    {"maf_TargetSpread", type::Float, 5244, Storage::AiArray, kTargets},
    {"maf_LayoutSpin", type::Float, 5308, Storage::AiArray, kTargets},
    detail::PerSlot("mai_SlotAttackKind", type::Int, 5372),
    detail::PerSlot("maf_SlotReadyTime", type::Float, 5620),
    {"mf_LayoutResultValue", type::Float, 5868},
    {"mi_FoundSlot", type::Int, 5872},
    {"mo_SlowMotionOwner", type::Object, 5876},
    {"mo_ProbeTemplate", type::Object, 5880},
    {"mf_LayoutResultB", type::Float, 5884},
    {"mi_Spare_5888", type::Int, 5888},
    {"mb_Scan_WallHit", type::Int, 5892},
    detail::PerRay("mav_RayHitNormal", type::Vector, 5896),
    detail::PerSlot("mai_SlotAttackReady", type::Int, 7348),
    {"mf_Countdown", type::Float, 7596},
    {"mi_Spare_7600", type::Int, 7600},
    {"mf_SlotRadius", type::Float, 7604, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(2.0f)},
    detail::PerRay("mav_RayHitPoint", type::Vector, 7608),
    {"mi_RayTurn", type::Int, 9060},
    {"mi_TurnValueCopy", type::Int, 9064},
    {"mf_SpinTimer", type::Float, 9068},
    {"mi_Spare_9072", type::Int, 9072},
    {"mi_ForceUpdate", type::Int, 9076},
    {"maf_TargetRadius", type::Float, 9080, Storage::AiArray, kTargets},
    {"mi_Counter2", type::Int, 9144},
    {"mi_FrameMod8", type::Int, 9148},
};
// The end of the last row: mi_FrameMod8 at 9148 plus its 4 bytes.
inline constexpr std::uint32_t kBlockSize = 9152;
// Stops the build when LayoutIsSound rejects the rows for this block size, so a misplaced offset
// can show up before the game runs. A changed row and kBlockSize have to be edited together.
static_assert(LayoutIsSound(kVars, kBlockSize));

// One row for each of the seven behaviour keys above. The track and event numbers in the texts
// repeat the positions in kModel.data, so moving a key there means changing its text here.
inline constexpr KeyRow kKeys[] = {
    {kStartKey, "creates the probes and starts or stops the main behaviour (track 2 at start)"},
    {kMessagesKey, "starts the main behaviour on message 110, records a stop on 111 (track 0)"},
    {kMainKey, "the per-frame coordination"},
    {kStartUpKey, "clears the tables, raises the present flag (event 5)"},
    {kTeardownRegisterKey, "listens to the manager's removal with the teardown (event 4)"},
    {kTeardownKey, "lowers the present flag, destroys the probes (listener of event 6)"},
    {kRewindRestoreKey, "clears the slots' attack data after a rewind (event 7)"},
};

// The game state's present flag; the fighters' set-up value that the manager's set-up dispatch stores
// (one body serves the Pouncer's location and the Assassin's allied type); the camera's slow-motion
// switch and time scale, which the camera's request to the manager reads.
inline constexpr CrossRow kWrites[] = {
    {"CombatManagerPresent", "Universe", 224, type::Int, "Combat_Manager::bhv_StartUp"},
    {"CameraSlowMoFree", "Camera", 112, type::Int, "Camera::fni_SlowMotion_Request"},
    {"CameraSlowMoTimeScale", "Camera", 264, type::Float, "Camera::fni_SlowMotion_Request"},
};

// In the data, a key's position is its meaning: the index in the tracks or events list is the
// track or event number, and 0 fills a place without a behaviour. kStartUpKey is fifth counting
// from 0, hence event 5. Event 6 stays 0 because the teardown is registered as a listener instead.
// Inserting an entry would shift every later key to another event.
inline constexpr ModelDescription kModel = {
    .name = "Combat_Manager",
    .key = kOwnKeyFirst + 0x13,
    .variablesKey = kOwnVariablesFirst + 0x13,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, kStartKey},
             .events = {0, 0, 0, 0, kTeardownRegisterKey, kStartUpKey, 0, kRewindRestoreKey}},
    .writes = kWrites,
};

} // namespace scripts::Combat_Manager
