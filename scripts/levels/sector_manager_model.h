// The description of the sector manager: the switched-on sectors with their inside flags (parallel and
// packed), the watched actors (packed), the active gates (holes allowed), and the checkpoint state the
// checkpoint sectors keep in two words written together.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Sector_Manager
{

inline constexpr std::uint32_t kMessagesKey = 0x080003cd;
inline constexpr std::uint32_t kDetectStartKey = 0x080003d0;
inline constexpr std::uint32_t kDetectKey = 0x080003d1;
inline constexpr std::uint32_t kSetupKey = 0x08002827;
inline constexpr std::uint32_t kStartKey = 0x08002828;
inline constexpr std::uint32_t kRemoveKey = 0x32002f98;
// The manager's object: one per level.
inline constexpr std::uint32_t kObjectKey = 0x080003e2;

inline constexpr std::uint32_t kSectors = 85;
inline constexpr std::uint32_t kWatched = 5;
inline constexpr std::uint32_t kGates = 12;

inline constexpr VarRow kVars[] = {
    {"mai_Inside", type::Int, 4, Storage::PlainRun, kSectors},
    {"mi_CheckpointStateA", type::Int, 344},
    {"mi_DetectionOn", type::Int, 352, Storage::Scalar, 1, 0, 1},
    {"mi_WatchedCount", type::Int, 356},
    {"mi_SectorCount", type::Int, 360},
    {"mao_Sectors", type::Object, 368, Storage::PlainRun, kSectors},
    {"mao_Watched", type::Object, 712, Storage::PlainRun, kWatched},
    {"mi_CheckpointStateB", type::Int, 732},
    {"mao_Gates", type::Object, 744, Storage::PlainRun, kGates},
};
inline constexpr std::uint32_t kBlockSize = 792;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "drops every message (track 0)"},
    {kDetectStartKey, "starts the detection pass when the switch is on (track 2)"},
    {kDetectKey, "detection pass, every frame"},
    {kSetupKey, "clears the lists and raises the ready flag (event 5)"},
    {kStartKey, "message function on track 0, removal listener (event 4)"},
    {kRemoveKey, "drops the ready flag (event 6 listener)"},
};

// The universe's ready flag, which the gates test before they register.
inline constexpr CrossRow kWrites[] = {
    {"SectorManagerReady", "Universe", 188, type::Int, "Sector_Manager::bhv_Setup"},
};

inline constexpr ModelDescription kModel = {
    .name = "Sector_Manager",
    .key = kOwnKeyFirst + 0xA1,
    .variablesKey = kOwnVariablesFirst + 0xA1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kDetectStartKey}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, 0}},
    .writes = kWrites,
};

} // namespace scripts::Sector_Manager
