// The description of a spawner manager: up to twelve respawning spawners driven as one source of waves,
// with the live limit level scripts raise, the kill limit that stops the group, two progress thresholds
// with their receivers, and the state bits its instance record saves.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_SpawnerManager
{

// kModel binds five of these to a track or an event. kManageKey and kStopKey are left out there,
// because fn_Start and fn_Stop put them on track 2 at run time.
inline constexpr std::uint32_t kMessagesKey = 0x13013617;
inline constexpr std::uint32_t kInitKey = 0x1301361A;
inline constexpr std::uint32_t kStartKey = 0x1301361B;
inline constexpr std::uint32_t kReleaseKey = 0x1301361C;
inline constexpr std::uint32_t kManageKey = 0x13013635;
inline constexpr std::uint32_t kStopKey = 0x130170C2;
inline constexpr std::uint32_t kSaveKey = 0x1301918E;

inline constexpr std::uint32_t kFirstPosition = 439;

// Sizes mao_Spawners: twelve words from offset 68 end at 116, where the next row begins. Another
// size moves every later offset and the block size.
inline constexpr std::uint32_t kSpawners = 12;
inline constexpr std::uint32_t kThresholds = 2;
// Receivers per threshold, so each of the progress tables has 2 x 3 = 6 cells. In the block such a
// table takes 32 bytes, eight more than its cells need.
inline constexpr std::uint32_t kReceivers = 3;

// Offsets are in bytes and rise without holes. The accessors at the end name rows by position, so
// a row inserted or removed here means renumbering all accessors after it.
inline constexpr VarRow kVars[] = {
    {"mf_RequestTimer", type::Float, 0},
    {"mi_PendingAliveLimit", type::Int, 4},
    {"mo_CurrentSpawner", type::Object, 8},
    {"mf_AttachDelay", type::Float, 12},
    {"mo_PreviousSpawner", type::Object, 16},
    {"mi_ActorInCurrent", type::Int, 20},
    {"mf_StopTimer", type::Float, 24},
    {"mi_Flags", type::Int, 28},
    {"mf_AliveLimitTimer", type::Float, 32},
    // Unused words between the named rows: the loader packs initial values in row order, so each gap is
    // a row of its own.
    {"mi_Spare_36", type::Int, 36},
    {"mai_ProgressDone", type::Int, 40, Storage::PlainRun, kThresholds},
    {"mi_StartMessage", type::Int, 48},
    {"mi_WaveMin", type::Int, 52},
    {"mi_WaveMax", type::Int, 56},
    {"mi_StopMessage", type::Int, 60},
    {"mi_Spare_64", type::Int, 64},
    {"mao_Spawners", type::Object, 68, Storage::PlainRun, kSpawners},
    {"mf_RequestDelayMin", type::Float, 116},
    {"mi_RosterValue", type::Int, 120},
    {"mf_RequestDelayMax", type::Float, 124},
    {"mi_AutoStart", type::Int, 128},
    {"mi_AliveLimit", type::Int, 132},
    {.name = "maf_ProgressDelay",
     .type = type::Float,
     .offset = 136,
     .storage = Storage::AiArray,
     .count = kThresholds * kReceivers,
     .dims = {kThresholds, kReceivers}},
    {"mi_SpawnerCount", type::Int, 168},
    {"mi_Spare_172", type::Int, 172},
    {"mai_ProgressThreshold", type::Int, 176, Storage::PlainRun, kThresholds},
    {"mi_InstanceKey", type::Int, 184},
    {"mf_WaveTimer", type::Float, 188},
    {.name = "mai_ProgressKind",
     .type = type::Int,
     .offset = 192,
     .storage = Storage::AiArray,
     .count = kThresholds * kReceivers,
     .dims = {kThresholds, kReceivers}},
    {.name = "mao_ProgressReceivers",
     .type = type::Object,
     .offset = 224,
     .storage = Storage::AiArray,
     .count = kThresholds * kReceivers,
     .dims = {kThresholds, kReceivers}},
    {"mf_WaveDelayMin", type::Float, 256},
    {"mi_KillLimit", type::Int, 260},
    {"mi_WaveSize", type::Int, 264},
    {"mf_WaveDelayMax", type::Float, 268},
};
// The last row starts at 268 and takes four bytes, which gives 272.
inline constexpr std::uint32_t kBlockSize = 272;
// A table that fails the layout check stops the build, so a wrong offset shows up at compile time.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the start, stop and save messages (track 0)"},
    {kInitKey, "the flags, the spawner count and the first wave (event 5)"},
    {kStartKey, "the roster, the wave size, the current spawner and the automatic start (event 4)"},
    {kReleaseKey, "saves and leaves the roster (event 6)"},
    {kManageKey, "the waves (track 2)"},
    {kStopKey, "the stop's wait (track 2)"},
    {kSaveKey, "saves the state (event 8)"},
};

// The game state's roster switch, read through the procedure named.
inline constexpr CrossRow kWrites[] = {
    {"RosterPresent", "Universe", 208, type::Int, "Enemies_SpawnerManager::bhv_Start"},
};

// The position in the events list is the event number: the start handler stands at 4, the
// initialisation at 5, the release at 6 and the save at 8, with 0 where there is no handler. The
// procedures pass this description to Procedure to reach the manager's instance.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_SpawnerManager",
    .key = kOwnKeyFirst + 0x301,
    .variablesKey = kOwnVariablesFirst + 0x301,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kReleaseKey, 0, kSaveKey}},
    .writes = kWrites,
};

// The last argument is the row's position in kVars. The spare rows 9, 15 and 24 have no accessor,
// which is why the numbers skip there.
inline constexpr auto mf_RequestTimer = VarOf<float>(kVars, "mf_RequestTimer", 0);
inline constexpr auto mi_PendingAliveLimit = VarOf<std::int32_t>(kVars, "mi_PendingAliveLimit", 1);
inline constexpr auto mo_CurrentSpawner = VarOf<std::uint32_t>(kVars, "mo_CurrentSpawner", 2);
// Counted down by bhv_Manage, which requests no wave until it has run out.
inline constexpr auto mf_AttachDelay = VarOf<float>(kVars, "mf_AttachDelay", 3);
inline constexpr auto mo_PreviousSpawner = VarOf<std::uint32_t>(kVars, "mo_PreviousSpawner", 4);
// Written by fn_SelectCurrentSpawner: 1 when the main actor is in the current spawner's volume and
// that spawner has something available, else 0.
inline constexpr auto mi_ActorInCurrent = VarOf<std::int32_t>(kVars, "mi_ActorInCurrent", 5);
inline constexpr auto mf_StopTimer = VarOf<float>(kVars, "mf_StopTimer", 6);
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 7);
inline constexpr auto mf_AliveLimitTimer = VarOf<float>(kVars, "mf_AliveLimitTimer", 8);
inline constexpr auto mai_ProgressDone = RunOf<std::int32_t>(kVars, "mai_ProgressDone", 10);
// A packed word for MessageMatches, like mi_StopMessage: 0x0003006E stands for id 110 with
// parameter 3, and 0x0000006E for id 110 with any parameter.
inline constexpr auto mi_StartMessage = VarOf<std::int32_t>(kVars, "mi_StartMessage", 11);
inline constexpr auto mi_WaveMin = VarOf<std::int32_t>(kVars, "mi_WaveMin", 12);
inline constexpr auto mi_WaveMax = VarOf<std::int32_t>(kVars, "mi_WaveMax", 13);
inline constexpr auto mi_StopMessage = VarOf<std::int32_t>(kVars, "mi_StopMessage", 14);
inline constexpr auto mao_Spawners = RunOf<std::uint32_t>(kVars, "mao_Spawners", 16);
inline constexpr auto mf_RequestDelayMin = VarOf<float>(kVars, "mf_RequestDelayMin", 17);
inline constexpr auto mi_RosterValue = VarOf<std::int32_t>(kVars, "mi_RosterValue", 18);
inline constexpr auto mf_RequestDelayMax = VarOf<float>(kVars, "mf_RequestDelayMax", 19);
inline constexpr auto mi_AutoStart = VarOf<std::int32_t>(kVars, "mi_AutoStart", 20);
// The most that live actors and the next wave may come to together when a wave is requested.
inline constexpr auto mi_AliveLimit = VarOf<std::int32_t>(kVars, "mi_AliveLimit", 21);
// Indexed by threshold, then receiver, in step with mai_ProgressKind and mao_ProgressReceivers:
// cell {1, 2} of all three describes the third receiver of the second threshold.
inline constexpr auto maf_ProgressDelay = Array2Of<float>(kVars, "maf_ProgressDelay", 22);
inline constexpr auto mi_SpawnerCount = VarOf<std::int32_t>(kVars, "mi_SpawnerCount", 23);
inline constexpr auto mai_ProgressThreshold = RunOf<std::int32_t>(kVars, "mai_ProgressThreshold", 25);
// The key of the record MemSave writes; with -1 nothing is saved.
inline constexpr auto mi_InstanceKey = VarOf<std::int32_t>(kVars, "mi_InstanceKey", 26);
inline constexpr auto mf_WaveTimer = VarOf<float>(kVars, "mf_WaveTimer", 27);
inline constexpr auto mai_ProgressKind = Array2Of<std::int32_t>(kVars, "mai_ProgressKind", 28);
inline constexpr auto mao_ProgressReceivers = Array2Of<std::uint32_t>(kVars, "mao_ProgressReceivers", 29);
inline constexpr auto mf_WaveDelayMin = VarOf<float>(kVars, "mf_WaveDelayMin", 30);
// 0 or less means the group has no kill limit.
inline constexpr auto mi_KillLimit = VarOf<std::int32_t>(kVars, "mi_KillLimit", 31);
// The configured size of the current wave, not what is left of it: RequestWave counts down its own
// copy.
inline constexpr auto mi_WaveSize = VarOf<std::int32_t>(kVars, "mi_WaveSize", 32);
inline constexpr auto mf_WaveDelayMax = VarOf<float>(kVars, "mf_WaveDelayMax", 33);
// Not a variable of the manager's own block: it is looked up by name in kWrites and read from the
// game state, so the name must match the row there.
inline constexpr auto kRosterPresent = CrossOf<std::int32_t>(kWrites, "RosterPresent");

} // namespace scripts::Enemies_SpawnerManager
