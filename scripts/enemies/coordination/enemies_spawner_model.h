// The description of the spawner model: the level's configuration of templates, locations, weapons,
// arrival orders, messages and thresholds, and the state it keeps (flags, request and kill counts, the
// live children and the kept references, the start time that its instance record saves).
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_Spawner
{

inline constexpr std::uint32_t kModelKey = 0x3207CBDC;
inline constexpr std::uint32_t kMessagesKey = 0x3207CBD5;
inline constexpr std::uint32_t kInitKey = 0x3207CBD8;
inline constexpr std::uint32_t kLoadKey = 0x3207CBD9;
inline constexpr std::uint32_t kReleaseKey = 0x3207CBDA;
// This key and kStopKey stand outside kModel's tracks and events; Keys() resolves both as
// functions, and kKeys gives track 2 for both.
inline constexpr std::uint32_t kGenerateKey = 0x3207CBE4;
inline constexpr std::uint32_t kStopKey = 0x13013720;
inline constexpr std::uint32_t kSaveKey = 0x1301918D;

inline constexpr std::uint32_t kFirstPosition = 432;

// Sizes the per-actor runs, so changing it moves the offsets after them: mai_SlotArrived at 20
// takes 5 words of 4 bytes and ends at 40, where mi_RequestCount starts. MemSave also packs the
// live count into 4 bits, which hold at most 15.
inline constexpr std::uint32_t kActors = 5;
// Second index of the templates, locations and weapons: 5 actors by 3 layouts make 15 cells. The
// generation uses layout 0.
inline constexpr std::uint32_t kLayouts = 3;
inline constexpr std::uint32_t kThresholds = 4;
inline constexpr std::uint32_t kReceivers = 2;
inline constexpr std::uint32_t kNotifies = 4;
inline constexpr std::uint32_t kReferences = 10;

// Rows run in the order of their byte offsets. A PlainRun takes just its elements, while an
// AiArray takes one extra word for each dimension: maf_ActorAnimFrequency spans 5 * 4 + 4 = 24
// bytes, from 136 to 160, and mao_Templates 15 * 4 + 8 = 68, from 184 to 252. A row added or
// removed also shifts the row numbers given to the handles further down.
inline constexpr VarRow kVars[] = {
    {"mf_StartTime", type::Float, 0},
    {"mi_Used", type::Int, 4},
    {"mi_KillCount", type::Int, 8},
    {"mi_ManagerControlled", type::Int, 12},
    // Unused words between the named rows: the loader packs initial values in row order, so each gap is
    // a row of its own.
    {"mi_Spare_16", type::Int, 16},
    {"mai_SlotArrived", type::Int, 20, Storage::PlainRun, kActors},
    {"mi_RequestCount", type::Int, 40},
    {"mf_LastGenerationTime", type::Float, 44},
    {"mi_Spare_48", type::Int, 48},
    {"mf_StopTimer", type::Float, 52},
    {"mi_Flags", type::Int, 56},
    {"mi_OrderAfterRequest", type::Int, 60},
    {"mi_Spare_64", type::Int, 64},
    {"mai_ThresholdDone", type::Int, 68, Storage::PlainRun, kThresholds},
    {"mi_StartMessage", type::Int, 84},
    {"mi_Spare_88", type::Int, 88},
    {"mai_NotifyMode", type::Int, 92, Storage::PlainRun, kNotifies},
    {"mi_RememberStart", type::Int, 108},
    {"mi_Spare_112", type::Int, 112},
    {"mao_Children", type::Object, 116, Storage::PlainRun, kActors},
    {"maf_ActorAnimFrequency", type::Float, 136, Storage::AiArray, kActors},
    {"maf_NotifyDelay", type::Float, 160, Storage::AiArray, kNotifies},
    {"mi_StopMessage", type::Int, 180},
    {.name = "mao_Templates",
     .type = type::Object,
     .offset = 184,
     .storage = Storage::AiArray,
     .count = kActors * kLayouts,
     .dims = {kActors, kLayouts}},
    {"mi_Spare_252", type::Int, 252},
    {"mao_ActorOrderObject", type::Object, 256, Storage::PlainRun, kActors},
    {"mi_RespawnZone", type::Int, 276},
    {"mf_StopDelay", type::Float, 280},
    {.name = "mao_Locations",
     .type = type::Object,
     .offset = 284,
     .storage = Storage::AiArray,
     .count = kActors * kLayouts,
     .dims = {kActors, kLayouts}},
    {"mi_ArmOnLoad", type::Int, 352},
    {"mi_Spare_356", type::Int, 356},
    {"mai_ActorFlags", type::Int, 360, Storage::PlainRun, kActors},
    {"mo_Target", type::Object, 380},
    {"mi_TargetIsSpawner", type::Int, 384},
    {"mi_Spare_388", type::Int, 388},
    {"mao_References", type::Object, 392, Storage::PlainRun, kReferences},
    {"mf_RegenerationDelay", type::Float, 432},
    {"mi_GenerateWhenControlled", type::Int, 436},
    {.name = "maf_ThresholdDelay",
     .type = type::Float,
     .offset = 440,
     .storage = Storage::AiArray,
     .count = kThresholds * kReceivers,
     .dims = {kThresholds, kReceivers}},
    {"mi_NextActor", type::Int, 480},
    {"mi_Spare_484", type::Int, 484},
    {"mai_ActorOrderValue", type::Int, 488, Storage::PlainRun, kActors},
    {"mi_ManagerReady", type::Int, 508},
    {"mi_ChildCount", type::Int, 512},
    {"mi_InstanceKey", type::Int, 516, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_Spare_520", type::Int, 520},
    {"mao_NotifyObjects", type::Object, 524, Storage::PlainRun, kNotifies},
    {.name = "mai_ThresholdKind",
     .type = type::Int,
     .offset = 540,
     .storage = Storage::AiArray,
     .count = kThresholds * kReceivers,
     .dims = {kThresholds, kReceivers}},
    {"mi_ThresholdDivisor", type::Int, 580},
    {"mi_Spare_584", type::Int, 584},
    {"mao_ActorCinematicLinks", type::Object, 588, Storage::PlainRun, kActors},
    {.name = "mao_ThresholdReceivers",
     .type = type::Object,
     .offset = 608,
     .storage = Storage::AiArray,
     .count = kThresholds * kReceivers,
     .dims = {kThresholds, kReceivers}},
    {"mi_Spare_648", type::Int, 648},
    {"mi_OrderModeB", type::Int, 652},
    {"maf_ActorOrderFloat", type::Float, 656, Storage::AiArray, kActors},
    {"mf_ExpiryMinutes", type::Float, 680},
    {.name = "mao_Weapons",
     .type = type::Object,
     .offset = 684,
     .storage = Storage::AiArray,
     .count = kActors * kLayouts,
     .dims = {kActors, kLayouts}},
    {"mi_AlliedType", type::Int, 752, Storage::Scalar, 1, 0, 1},
    {"mi_Spare_756", type::Int, 756},
    {"mi_OrderModeA", type::Int, 760},
    {"mi_Spare_764", type::Int, 764},
    {"mai_ActorOrderInt", type::Int, 768, Storage::PlainRun, kActors},
    {"mi_RequireGrid", type::Int, 788},
    {"maf_KillThresholds", type::Float, 792, Storage::AiArray, kThresholds},
    {"mi_ReferenceCount", type::Int, 812},
    {"mi_Spare_816", type::Int, 816},
    {"mai_CinematicSlot", type::Int, 820, Storage::PlainRun, kActors},
};
// End of the last row: mai_CinematicSlot starts at 820 and takes 5 * 4 bytes.
inline constexpr std::uint32_t kBlockSize = 840;
// A layout that fails the check stops the build, so the rows and the block size have to change
// together.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "handles the queued messages (track 0)"},
    {kInitKey, "initialisation (event 5)"},
    {kLoadKey, "restores the saved state and arms again (event 4)"},
    {kReleaseKey, "saves and drops the children's references to the spawner (event 6)"},
    {kGenerateKey, "the generation (track 2)"},
    {kStopKey, "dismisses the children and waits (track 2)"},
    {kSaveKey, "saves the state (event 8)"},
};

// The game state's combat-manager flag and special-mode key, the cinematic's played flag and a weapon
// template's weapon, read through the procedures named.
inline constexpr CrossRow kWrites[] = {
    {"CombatManagerPresent", "Universe", 224, type::Int, "Enemies_Spawner::fn_References_Release"},
    {"SpecialModeKey", "Universe", 220, type::Int, "camera::fnb_IsNonPlayableWorld"},
    {"CinematicHasPlayed", "Cinematic", 1172, type::Int, "Cinematic::fni_HasPlayed"},
    {"AssassinWeapon", "Assassin", 112, type::Object, "Assassin::fno_GetWeapon"},
};

// An entry's place in events is its event number, so the zeros hold the places of unused events:
// kLoadKey stands at 4, kInitKey at 5, kReleaseKey at 6 and kSaveKey at 8.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_Spawner",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x30,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kLoadKey, kInitKey, kReleaseKey, 0, kSaveKey}},
    .writes = kWrites,
};

// Handles from here to mai_CinematicSlot give the row's place in kVars, counted from 0 with the
// spare rows, which is why 3 is followed by 5 at mai_SlotArrived. A start time of 0 means none
// recorded; MemSave fills it when mi_RememberStart is set and the spawner is armed or has kills.
inline constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime", 0);
// Saved as one bit; an expired record clears it again unless the spawner was busy at the save.
inline constexpr auto mi_Used = VarOf<std::int32_t>(kVars, "mi_Used", 1);
// Saved in 8 bits, so a restore gives 0 to 255. Without mi_RespawnZone, a restored count equal to
// the template count marks the spawner complete.
inline constexpr auto mi_KillCount = VarOf<std::int32_t>(kVars, "mi_KillCount", 2);
inline constexpr auto mi_ManagerControlled = VarOf<std::int32_t>(kVars, "mi_ManagerControlled", 3);
inline constexpr auto mai_SlotArrived = RunOf<std::int32_t>(kVars, "mai_SlotArrived", 5);
// Actors still to make, saved in 4 bits. Attempt lowers it by 1 when it gets as far as spawning.
inline constexpr auto mi_RequestCount = VarOf<std::int32_t>(kVars, "mi_RequestCount", 6);
// Written after the generation's attempts, and only when mf_RegenerationDelay is not 0.
inline constexpr auto mf_LastGenerationTime = VarOf<float>(kVars, "mf_LastGenerationTime", 7);
inline constexpr auto mf_StopTimer = VarOf<float>(kVars, "mf_StopTimer", 9);
// A set of bits: besides the spawner's states it holds a disabled bit for each actor index, from
// kFirstDisabled up.
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 10);
// Does two things under manager control: it lets the generation run, and it has new actors sent a
// delayed go.
inline constexpr auto mi_OrderAfterRequest = VarOf<std::int32_t>(kVars, "mi_OrderAfterRequest", 11);
inline constexpr auto mai_ThresholdDone = RunOf<std::int32_t>(kVars, "mai_ThresholdDone", 13);
inline constexpr auto mi_StartMessage = VarOf<std::int32_t>(kVars, "mi_StartMessage", 14);
inline constexpr auto mai_NotifyMode = RunOf<std::int32_t>(kVars, "mai_NotifyMode", 16);
// At 0 MemSave writes a start time of 0, which MemLoad does not test for expiry.
inline constexpr auto mi_RememberStart = VarOf<std::int32_t>(kVars, "mi_RememberStart", 17);
// Filled from index 0, with mi_ChildCount as the next free place. An entry is null when its actor
// could not be made.
inline constexpr auto mao_Children = RunOf<std::uint32_t>(kVars, "mao_Children", 19);
inline constexpr auto maf_ActorAnimFrequency = ArrayOf<float>(kVars, "maf_ActorAnimFrequency", 20);
inline constexpr auto maf_NotifyDelay = ArrayOf<float>(kVars, "maf_NotifyDelay", 21);
inline constexpr auto mi_StopMessage = VarOf<std::int32_t>(kVars, "mi_StopMessage", 22);
// Read as {actor, layout}; a null entry makes the generation pass over that actor index.
inline constexpr auto mao_Templates = Array2Of<std::uint32_t>(kVars, "mao_Templates", 23);
inline constexpr auto mao_ActorOrderObject = RunOf<std::uint32_t>(kVars, "mao_ActorOrderObject", 25);
// When set, kills are not taken off the requests, so a kill does not use up a template.
inline constexpr auto mi_RespawnZone = VarOf<std::int32_t>(kVars, "mi_RespawnZone", 26);
inline constexpr auto mf_StopDelay = VarOf<float>(kVars, "mf_StopDelay", 27);
inline constexpr auto mao_Locations = Array2Of<std::uint32_t>(kVars, "mao_Locations", 28);
inline constexpr auto mi_ArmOnLoad = VarOf<std::int32_t>(kVars, "mi_ArmOnLoad", 29);
// kOwnWeapon here also keeps the actor's weapon out of the pool that the others draw from.
inline constexpr auto mai_ActorFlags = RunOf<std::int32_t>(kVars, "mai_ActorFlags", 31);
inline constexpr auto mo_Target = VarOf<std::uint32_t>(kVars, "mo_Target", 32);
inline constexpr auto mi_TargetIsSpawner = VarOf<std::int32_t>(kVars, "mi_TargetIsSpawner", 33);
// Kept actors that fno_SpawnActor tries before it copies a template; the entries below
// mi_ReferenceCount are in use.
inline constexpr auto mao_References = RunOf<std::uint32_t>(kVars, "mao_References", 35);
inline constexpr auto mf_RegenerationDelay = VarOf<float>(kVars, "mf_RegenerationDelay", 36);
inline constexpr auto mi_GenerateWhenControlled = VarOf<std::int32_t>(kVars, "mi_GenerateWhenControlled", 37);
inline constexpr auto maf_ThresholdDelay = Array2Of<float>(kVars, "maf_ThresholdDelay", 38);
inline constexpr auto mi_NextActor = VarOf<std::int32_t>(kVars, "mi_NextActor", 39);
inline constexpr auto mai_ActorOrderValue = RunOf<std::int32_t>(kVars, "mai_ActorOrderValue", 41);
inline constexpr auto mi_ManagerReady = VarOf<std::int32_t>(kVars, "mi_ManagerReady", 42);
inline constexpr auto mi_ChildCount = VarOf<std::int32_t>(kVars, "mi_ChildCount", 43);
// Starts as 0xFFFFFFFF, which reads as -1, the value that MemSave and MemLoad take as no key: such
// a spawner saves nothing.
inline constexpr auto mi_InstanceKey = VarOf<std::int32_t>(kVars, "mi_InstanceKey", 44);
inline constexpr auto mao_NotifyObjects = RunOf<std::uint32_t>(kVars, "mao_NotifyObjects", 46);
inline constexpr auto mai_ThresholdKind = Array2Of<std::int32_t>(kVars, "mai_ThresholdKind", 47);
inline constexpr auto mi_ThresholdDivisor = VarOf<std::int32_t>(kVars, "mi_ThresholdDivisor", 48);
// Null for none. Before a spawn it is asked only for an actor with a cinematic slot or a usable
// order; if it has ended, the actor is passed over and no request is used.
inline constexpr auto mao_ActorCinematicLinks = RunOf<std::uint32_t>(kVars, "mao_ActorCinematicLinks", 50);
inline constexpr auto mao_ThresholdReceivers = Array2Of<std::uint32_t>(kVars, "mao_ThresholdReceivers", 51);
inline constexpr auto mi_OrderModeB = VarOf<std::int32_t>(kVars, "mi_OrderModeB", 53);
inline constexpr auto maf_ActorOrderFloat = ArrayOf<float>(kVars, "maf_ActorOrderFloat", 54);
// MemLoad multiplies it by 60 for the elapsed test, so 2 gives 120 seconds. Past that the kills
// return to 0 and all templates are requested anew.
inline constexpr auto mf_ExpiryMinutes = VarOf<float>(kVars, "mf_ExpiryMinutes", 55);
inline constexpr auto mao_Weapons = Array2Of<std::uint32_t>(kVars, "mao_Weapons", 56);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 57);
inline constexpr auto mi_OrderModeA = VarOf<std::int32_t>(kVars, "mi_OrderModeA", 59);
inline constexpr auto mai_ActorOrderInt = RunOf<std::int32_t>(kVars, "mai_ActorOrderInt", 61);
// At 0 a location is accepted with no grid loaded or outside the grids; a null location still
// makes nothing.
inline constexpr auto mi_RequireGrid = VarOf<std::int32_t>(kVars, "mi_RequireGrid", 62);
inline constexpr auto maf_KillThresholds = ArrayOf<float>(kVars, "maf_KillThresholds", 63);
inline constexpr auto mi_ReferenceCount = VarOf<std::int32_t>(kVars, "mi_ReferenceCount", 64);
inline constexpr auto mai_CinematicSlot = RunOf<std::int32_t>(kVars, "mai_CinematicSlot", 66);
// Handles into other models' blocks are found by the row name in kWrites alone, with no row
// number, so the name has to match a row there.
inline constexpr auto kUniverseCombatManagerPresent = CrossOf<std::int32_t>(kWrites, "CombatManagerPresent");
inline constexpr auto kUniverseSpecialModeKey = CrossOf<std::int32_t>(kWrites, "SpecialModeKey");
inline constexpr auto kCinematicHasPlayed = CrossOf<std::int32_t>(kWrites, "CinematicHasPlayed");
inline constexpr auto kAssassinWeapon = CrossOf<std::uint32_t>(kWrites, "AssassinWeapon");

} // namespace scripts::Enemies_Spawner
