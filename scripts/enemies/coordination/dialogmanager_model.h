// The description of the dialog manager: per row and dialog type the cool-downs, per actor and type the
// chosen variant and the count of lines, the two banks of sound events (actor, type, variant), the
// chances, the ticket of the line being spoken and the periodic music request's timer.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DialogManager
{

// Describes the dialog manager to the script kit: its functions' keys, the layout of its block of
// variables and the entries it touches in the game state. kModel gathers these tables, and the
// procedures pass it to Procedure to reach an instance. The handles at the end give the code typed
// access to the rows. Table and handles are tied by name and position, so they have to be changed
// together.
inline constexpr std::uint32_t kMessagesKey = 0x13013363;
inline constexpr std::uint32_t kStartKey = 0x13013366;
inline constexpr std::uint32_t kStartFrameKey = 0x13013367;
inline constexpr std::uint32_t kStopKey = 0x13013368;
inline constexpr std::uint32_t kIdleKey = 0x130135F1;
inline constexpr std::uint32_t kFrameKey = 0x13013692;
inline constexpr std::uint32_t kFirstPosition = 426;
// The manager's object.
inline constexpr std::uint32_t kObjectKey = 0x130133FD;

// Row 1 is the main actor's, row 0 is shared by all other actors, as fni_Dialog_Row assigns them.
inline constexpr std::uint32_t kRows = 2;
// Valid actor ids are 0 to 9, with 0 for the main actor; types run from 0 to 5 and variants from 0
// to 9.
inline constexpr std::uint32_t kActors = 10;
inline constexpr std::uint32_t kTypes = 6;
inline constexpr std::uint32_t kVariants = 10;

// An array takes 4 bytes for each element and 4 more for each dimension: maf_Cooldown starts at 16
// and needs 12 * 4 + 2 * 4 = 56, so mai_Cursor starts at 72. The 0xFFFFFFFF in the row of
// mi_SpeakerTicket is -1 as an integer, from which fni_Ticket_Next goes to 1.
inline constexpr VarRow kVars[] = {
    {"mi_CinematicPlaying", type::Int, 0},
    {"mf_MusicTimer", type::Float, 4},
    {"mi_BossChance", type::Int, 8},
    {"mi_SpeakerTicket", type::Int, 12, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {.name = "maf_Cooldown",
     .type = type::Float,
     .offset = 16,
     .storage = Storage::AiArray,
     .count = kRows * kTypes,
     .dims = {kRows, kTypes}},
    {.name = "mai_Cursor",
     .type = type::Int,
     .offset = 72,
     .storage = Storage::AiArray,
     .count = kActors * kTypes,
     .dims = {kActors, kTypes}},
    // A word of the data that no function reads.
    {"mi_Spare_320", type::Int, 320},
    {"mi_MainActorChance", type::Int, 324},
    {"mi_CheckChance", type::Int, 328},
    {.name = "mas_DialogBank1",
     .type = type::SoundEvent,
     .offset = 332,
     .storage = Storage::AiArray,
     .count = kActors * kTypes * kVariants,
     .dims = {kActors, kTypes, kVariants}},
    {"mi_HasSounds", type::Int, 2744},
    {.name = "mas_DialogBank2",
     .type = type::SoundEvent,
     .offset = 2748,
     .storage = Storage::AiArray,
     .count = kActors * kTypes * kVariants,
     .dims = {kActors, kTypes, kVariants}},
    {.name = "mai_DialogCount",
     .type = type::Int,
     .offset = 5160,
     .storage = Storage::AiArray,
     .count = kActors * kTypes,
     .dims = {kActors, kTypes}},
};
// The end of the last array: 5160 + 60 * 4 + 2 * 4 = 5408. Growing a dimension moves the offsets
// behind it and this size.
inline constexpr std::uint32_t kBlockSize = 5408;
// Stops the build when LayoutIsSound rejects the offsets and the block size.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "handles the cinematic messages (track 0)"},
    {kStartKey, "start: ready, empty and soundless (event 5)"},
    {kStartFrameKey, "starts the per-frame track (event 4)"},
    {kStopKey, "lowers the ready flag (event 6)"},
    {kIdleKey, "does nothing"},
    {kFrameKey, "the music timer and the cool-downs (track 2)"},
};

// The game state's dialog-manager-ready flag, the dialog set's id, and the difficulty level that the main
// actor's threshold reads.
inline constexpr CrossRow kWrites[] = {
    {"DialogManagerReady", "Universe", 148, type::Int, "DialogManager::fn_ReadyFlag_Set"},
    {"DialogSetInUse", "Universe", 152, type::Int, "DialogSet::bhv_Upload"},
    {"Difficulty", "Universe", 196, type::Int, "Global::fni_GetDifficulty"},
};

// Track 0 and events 4, 5 and 6 are bound here by their place in the lists. The per-frame function
// is absent from them because bhv_StartFrame puts it on track 2 at run time.
inline constexpr ModelDescription kModel = {
    .name = "DialogManager",
    .key = kOwnKeyFirst + 0x33,
    .variablesKey = kOwnVariablesFirst + 0x33,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartFrameKey, kStartKey, kStopKey}},
    .writes = kWrites,
};

// The number is the row's position in kVars, counted from 0. A row inserted in the table shifts
// the numbers of all handles after it.
inline constexpr auto mi_CinematicPlaying = VarOf<std::int32_t>(kVars, "mi_CinematicPlaying", 0);
inline constexpr auto mf_MusicTimer = VarOf<float>(kVars, "mf_MusicTimer", 1);
inline constexpr auto mi_BossChance = VarOf<std::int32_t>(kVars, "mi_BossChance", 2);
inline constexpr auto mi_SpeakerTicket = VarOf<std::int32_t>(kVars, "mi_SpeakerTicket", 3);
// Indexed by {row, type}, not by actor; the row comes from fni_Dialog_Row.
inline constexpr auto maf_Cooldown = Array2Of<float>(kVars, "maf_Cooldown", 4);
inline constexpr auto mai_Cursor = Array2Of<std::int32_t>(kVars, "mai_Cursor", 5);
// Number 7 follows 5 because row 6, the spare word, has no handle.
inline constexpr auto mi_MainActorChance = VarOf<std::int32_t>(kVars, "mi_MainActorChance", 7);
inline constexpr auto mi_CheckChance = VarOf<std::int32_t>(kVars, "mi_CheckChance", 8);
inline constexpr auto mas_DialogBank1 = Array3Of<std::uint32_t>(kVars, "mas_DialogBank1", 9);
inline constexpr auto mi_HasSounds = VarOf<std::int32_t>(kVars, "mi_HasSounds", 10);
inline constexpr auto mas_DialogBank2 = Array3Of<std::uint32_t>(kVars, "mas_DialogBank2", 11);
inline constexpr auto mai_DialogCount = Array2Of<std::int32_t>(kVars, "mai_DialogCount", 12);
// These three reach into the game state's block rather than the manager's, and are found by the
// name in kWrites alone.
inline constexpr auto kUniverseReady = CrossOf<std::int32_t>(kWrites, "DialogManagerReady");
inline constexpr auto kUniverseDialogSet = CrossOf<std::int32_t>(kWrites, "DialogSetInUse");
inline constexpr auto kUniverseDifficulty = CrossOf<std::int32_t>(kWrites, "Difficulty");

} // namespace scripts::DialogManager
