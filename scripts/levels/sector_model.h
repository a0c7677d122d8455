// The description of the sector model: a trigger volume switched on and off, with entry and exit
// actions chosen by its type over up to 25 targets, and its on state saved under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Sector
{

// Goes into kModel.key as the sector model's own key, while the keys below it name the model's
// functions.
inline constexpr std::uint32_t kModelKey = 0x080003f0;
// kModel lists no tracks, so bhv_Start switches track 0 to this function itself, after the restore
// has settled the sector's state.
inline constexpr std::uint32_t kMessagesKey = 0x080003eb;
// bhv_Start also puts this on track 4 when the sector is on and mi_EntryAtStart is set, so the
// entry action can run without an entry.
inline constexpr std::uint32_t kEnterKey = 0x080003f6;
inline constexpr std::uint32_t kLeaveKey = 0x080003f7;
inline constexpr std::uint32_t kSyncKey = 0x6400782b;
inline constexpr std::uint32_t kSetupKey = 0x08002823;
inline constexpr std::uint32_t kStartKey = 0x08002824;
// Not among the event slots of kModel: bhv_Start attaches it as the sector's own listener for
// kEventRemoval.
inline constexpr std::uint32_t kRemoveKey = 0x32000f9c;
// Works in a pair with kNotifyKey: this one saves and switches track 1 to the other, which stops
// the track after one run.
inline constexpr std::uint32_t kReannounceStartKey = 0x32041f0f;
inline constexpr std::uint32_t kNotifyKey = 0x33013ddf;

// Length of six runs in kVars, each taking 25 * 4 = 100 bytes. The offsets are written out by
// hand, so a new length means moving the rows behind each run: mai_EntryCodes starts at 88 and
// mo_Respawn follows at 188.
inline constexpr std::uint32_t kTargets = 25;
// Length of mai_MusicRows and mas_MusicEvents, which are read with one shared index, so both must
// keep the same length.
inline constexpr std::uint32_t kMusicRows = 6;

// Each row gives name, type and byte offset. The order matters too, because sector_vars.h names
// each handle's row by its position here: a row put in the middle shifts the numbers of all
// handles behind it. Offsets may leave gaps, as between mi_ActorFromZone at 32 and
// mi_ListensToChannel at 40.
inline constexpr VarRow kVars[] = {
    {"mf_RetriggerTimer", type::Float, 0},
    {"mi_Guard", type::Int, 4},
    {"mo_Actor", type::Object, 8},
    {"mi_WantedMember", type::Int, 12},
    {"mi_StateFlags", type::Int, 16},
    {"mk_Map", type::Int, 20},
    {"mi_WeaponSlot", type::Int, 24},
    {"mi_ActOnEntry", type::Int, 28},
    {"mi_ActorFromZone", type::Int, 32},
    {"mi_ListensToChannel", type::Int, 40},
    {"mai_MusicRows", type::Int, 48, Storage::PlainRun, kMusicRows},
    {"mi_IOId", type::Int, 72, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_OnFlag", type::Int, 76},
    {"mai_EntryCodes", type::Int, 88, Storage::PlainRun, kTargets},
    {"mo_Respawn", type::Object, 188},
    {"mi_ClearsRecords", type::Int, 192},
    {"mi_TextId", type::Int, 196},
    {"mf_RetriggerDelay", type::Float, 200},
    {"mi_Type", type::Int, 208},
    {"mi_Channel", type::Int, 212},
    {"maf_Delays", type::Float, 216, Storage::PlainRun, kTargets},
    {"mi_Guard2", type::Int, 320},
    {"mi_OneShot", type::Int, 324},
    {"mk_CheckpointWorld", type::Int, 328},
    {"mao_TargetObjects", type::Object, 336, Storage::PlainRun, kTargets},
    {"mai_TargetValues", type::Int, 440, Storage::PlainRun, kTargets},
    {"mai_ExitCodes", type::Int, 544, Storage::PlainRun, kTargets},
    {"mas_MusicEvents", type::SoundEvent, 644, Storage::PlainRun, kMusicRows},
    {"mk_owner", type::Int, 676, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_ActorMask", type::Int, 684},
    {"mi_StartSector", type::Int, 688},
    {"mi_ProgressPoint", type::Int, 696},
    {"mi_EntryAtStart", type::Int, 700},
    {"mi_ActualMember", type::Int, 708},
    {"mi_ExitActions", type::Int, 712},
    {"mk_RestoreWorld", type::Int, 716, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_RestoreValue", type::Int, 720},
    {"mao_Targets", type::Object, 728, Storage::PlainRun, kTargets},
};
// The end of the last run: mao_Targets starts at 728 and takes 25 * 4 bytes, which gives 828.
inline constexpr std::uint32_t kBlockSize = 828;
// Checked while compiling, so a row or size that LayoutIsSound rejects stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "switching, triggers and the checkpoint (track 0)"},
    {kEnterKey, "entry action (track 4)"},
    {kLeaveKey, "exit action (track 4)"},
    {kSyncKey, "brings the manager's array to the wanted membership"},
    {kSetupKey, "first set-up (event 5)"},
    {kStartKey, "registers, restores, joins the manager's array (event 4)"},
    {kRemoveKey, "saves and leaves the managers (event 6 listener)"},
    {kReannounceStartKey, "saves and puts the re-announcement on track 1"},
    {kNotifyKey, "announces the sector's id once (track 1)"},
};

// The universe's checkpoint words, which the checkpoints write and the restore after a load decides by.
inline constexpr CrossRow kWrites[] = {
    {"LastCheckpoint", "Universe", 0, type::Int, "Sector::fn_Sector_Checkpoint"},
    {"CurrentWorld", "Universe", 36, type::Int, "Sector::fn_Sector_Checkpoint"},
    {"RestoreTaken", "Universe", 116, type::Int, "Sector::fn_Sector_CheckpointRestore"},
    {"RestoreDone", "Universe", 120, type::Int, "Sector::fn_Sector_CheckpointRestore"},
    {"CheckpointValue", "Universe", 124, type::Int, "Sector::fn_Sector_CheckpointRestore"},
    {"FirstMap", "Universe", 172, type::Int, "Sector::fn_Sector_CheckpointRestore"},
    {"CheckpointMap", "Universe", 200, type::Int, "Sector::fn_Sector_Checkpoint"},
    {"CurrentMap", "Universe", 220, type::Int, "Sector::fn_Sector_CheckpointRestore"},
};

// The position in events is the event number: kStartKey stands at 4 and kSetupKey at 5, with 0 in
// the other places.
inline constexpr ModelDescription kModel = {
    .name = "Sector",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xA2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, 0}},
    .writes = kWrites,
};

} // namespace scripts::Sector
