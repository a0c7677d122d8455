// The description of a crow flock: its ten spawn slots and their cinematic settings, the flock and its
// free crows, the grid path, the path nodes of a free run, the escape point and the state flags.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::CrowManager
{

inline constexpr std::uint32_t kModelKey = 0x2600010E;

// The saving part of this handler relies on the flags being as they were before the ending clears
// them.
inline constexpr std::uint32_t kTeardownKey = 0x26000103;
inline constexpr std::uint32_t kInitKey = 0x26000105;
// Put on track 2 by fn_End and fn_EndIfEngaged, in place of what ran there.
inline constexpr std::uint32_t kEndKey = 0x26000178;
// Put on track 2 by fn_FreeCrow_Arrived at the first arrival; it destroys the free crows and
// leaves the flock's own crows alone.
inline constexpr std::uint32_t kFreeRunEndKey = 0x26000180;
// Not among the tracks of kModel: fn_Launch puts it on track 0, so the upkeep starts with the
// first launch.
inline constexpr std::uint32_t kFrameKey = 0x2600094F;
inline constexpr std::uint32_t kSaveStateKey = 0x1301918B;
// fn_Launch chooses this for a launch without a master, and for a master's order whose launch
// command is not 2.
inline constexpr std::uint32_t kSpawnKey = 0x26000107;
inline constexpr std::uint32_t kMessagesKey = 0x26000108;
inline constexpr std::uint32_t kLoadStateKey = 0x2600017C;
// Put on track 2 by fn_SendEscapeEvent, after the target point and the camera state it compares
// have been stored.
inline constexpr std::uint32_t kEscapeKey = 0x1A009E61;
inline constexpr std::uint32_t kAttackKey = 0x26000129;
inline constexpr std::uint32_t kAttackWaitKey = 0x26000B43;
// Chosen by fn_StartPathMode, and again by fn_Msg_ChildActorKilled while crows remain.
inline constexpr std::uint32_t kPathFollowKey = 0x2600099A;
// Chosen by fn_Launch when an engaged flock receives a master's order of five positions, launch
// command 2.
inline constexpr std::uint32_t kPathRunKey = 0x2600017E;

// Sizes the flock, the rewind buffer and the per-slot settings alike. DestroyAll also copies a
// list into an array of this size, so no list given to it may be longer.
inline constexpr std::uint32_t kSlots = 10;
// Must not exceed kSlots, because DestroyAll copies the free crows into an array of kSlots places.
inline constexpr std::uint32_t kFreeCrows = 5;
inline constexpr std::uint32_t kPathPoints = 30;

// The number after the type is the byte offset in the block. A plain run takes its elements alone:
// mao_Children starts at 304 and its 10 references of 4 bytes end at 344. An AiArray takes 4 bytes
// more: mav_SlotPositions starts at 144, its 10 vectors of 12 bytes need 120, and the next row
// stands at 268, not 264. Growing a run therefore moves the rows after it.
inline constexpr VarRow kVars[] = {
    {"mo_PathListener", type::Object, 0},
    {"mi_PathRunning", type::Int, 4},
    {"mi_PathStartSent", type::Int, 8},
    // Unused words between the named rows: the loader packs initial values in row order, so each gap is
    // a row of its own.
    {"mi_Spare_12", type::Int, 12},
    {"mai_SlotReleased", type::Int, 16, Storage::PlainRun, kSlots},
    {"mi_SpawnedTotal", type::Int, 56},
    {"mi_EscapeCameraState", type::Int, 60},
    {"mv_EscapeTarget", type::Vector, 64},
    {"mo_PathNode", type::Object, 76},
    {"mo_PathFirstNode", type::Object, 80},
    {"mi_Spare_84", type::Int, 84},
    {"mo_PathPreviousNode", type::Object, 88},
    {"mi_ReleaseMark", type::Int, 92},
    {"mf_PathPointReachedDist", type::Float, 96},
    {"mf_EndTimer", type::Float, 100},
    {"mi_KilledCount", type::Int, 104},
    {"mi_Flags", type::Int, 108},
    {"mi_FirstSlot", type::Int, 112},
    {"mi_AttackActive", type::Int, 116},
    {"mi_PathPointIndex", type::Int, 120},
    {"mo_PathGoal", type::Object, 124},
    {"mai_Spare_128", type::Int, 128, Storage::PlainRun, 3},
    {"mi_LaunchCommand", type::Int, 140},
    {"mav_SlotPositions", type::Vector, 144, Storage::AiArray, kSlots},
    {"mi_Spare_268", type::Int, 268},
    {"mao_FreeCrows", type::Object, 272, Storage::PlainRun, kFreeCrows},
    {"mo_CrowMaster", type::Object, 292},
    {"mi_UpdateIndex", type::Int, 296},
    {"mi_Spare_300", type::Int, 300},
    {"mao_Children", type::Object, 304, Storage::PlainRun, kSlots},
    {"maf_SlotAnimFrequency", type::Float, 344, Storage::AiArray, kSlots},
    {"mf_PathRecalcTimer", type::Float, 388},
    {"mi_Spare_392", type::Int, 392},
    {"mao_SlotActionSource", type::Object, 396, Storage::PlainRun, kSlots},
    {"mav_SlotTargets", type::Vector, 436, Storage::AiArray, kSlots},
    {"mai_Spare_560", type::Int, 560, Storage::PlainRun, 3},
    {"mao_SlotLocation", type::Object, 572, Storage::PlainRun, kSlots},
    {"mo_FightActor", type::Object, 612},
    {"mo_CinematicActor", type::Object, 616},
    {"mi_CinematicUseSelf", type::Int, 620},
    {"mao_RewindBuffer", type::Object, 628, Storage::PlainRun, kSlots},
    {"mo_UpdateChild", type::Object, 668},
    {"mi_FreeCrowsArrived", type::Int, 672},
    {"mav_PathPoints", type::Vector, 676, Storage::AiArray, kPathPoints},
    {"mi_LastSpawnSlot", type::Int, 1040},
    {"mi_FreeCrowCount", type::Int, 1044},
    {"mi_PathFailed", type::Int, 1048},
    {"mi_Spare_1052", type::Int, 1052},
    {"mai_SlotCinematicParam", type::Int, 1056, Storage::PlainRun, kSlots},
    {"mo_CrowTemplate", type::Object, 1096},
    {"mi_ChildCount", type::Int, 1100},
    {"mi_MasterLaunchDone", type::Int, 1104},
    {"mi_SaveKey", type::Int, 1108},
    {"mi_SpawnMode", type::Int, 1112},
    {"mi_Spare_1116", type::Int, 1116},
    {"mi_ChildrenLaunched", type::Int, 1120},
    {"mi_LaunchPattern", type::Int, 1124},
    {"mi_Spare_1128", type::Int, 1128},
    {"mao_SlotCinematicLink", type::Object, 1132, Storage::PlainRun, kSlots},
    {"mi_CinematicFlagB", type::Int, 1172},
    {"maf_SlotCinematicDelay", type::Float, 1176, Storage::AiArray, kSlots},
    {"mi_ActorInfo", type::Int, 1220},
    {"mo_Leader", type::Object, 1224},
    {"mo_Target", type::Object, 1228},
    {"mi_CinematicFlagA", type::Int, 1232},
    {"mi_Spare_1236", type::Int, 1236},
    {"mai_SlotCinematicAction", type::Int, 1240, Storage::PlainRun, kSlots},
    {"mi_SpawnCount", type::Int, 1280},
    {"mai_Spare_1284", type::Int, 1284, Storage::PlainRun, 3},
    {"mi_RewindCount", type::Int, 1296},
    {"mi_Spare_1300", type::Int, 1300},
    {"mai_SlotCinematicIndex", type::Int, 1304, Storage::PlainRun, kSlots},
};
// The last row starts at 1304 and holds 10 words of 4 bytes, which gives 1344. A row added at the
// end must raise this number.
inline constexpr std::uint32_t kBlockSize = 1344;
// A table that LayoutIsSound rejects stops the build instead of failing at run time.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Pairs each handler key with a line on its work and on the track or event that runs it; the
// binding itself is made in kModel or by a track switch.
inline constexpr KeyRow kKeys[] = {
    {kTeardownKey, "saves, makes the crows and the master forget the flock, ends it (event 6)"},
    {kInitKey, "prepares the flock, idle (event 5)"},
    {kEndKey, "the ending wait, then every crow destroyed (track 2)"},
    {kFreeRunEndKey, "the ending wait of a free-crow run (track 2)"},
    {kFrameKey, "fight registration, crow poses, round robin (track 0)"},
    {kSaveStateKey, "saves the flock's words (event 8)"},
    {kSpawnKey, "creates the crows of the next spawn (track 2)"},
    {kMessagesKey, "the flock's orders and the crows' reports (track 1)"},
    {kLoadStateKey, "takes the saved words back, spawns again or ends (event 4)"},
    {kEscapeKey, "watches the flock fly past the camera (track 2)"},
    {kAttackKey, "sends the leader to strike while no other flock attacks the target (track 2)"},
    {kAttackWaitKey, "the flock circles while another flock attacks (track 2)"},
    {kPathRunKey, "the free crows' run along the network's nodes or past the camera (track 2)"},
    {kPathFollowKey, "leads the flock along grid paths to its goal, then attacks (track 2)"},
};

// Position gives the meaning in both lists. Track 0 starts empty and track 1 runs the messages, so
// orders are heard before a launch. Events 4, 5, 6 and 8 load, prepare, tear down and save, and
// the zeros bind nothing. Moving an entry would bind its handler to another event.
inline constexpr ModelDescription kModel = {
    .name = "CrowManager",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x38,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kMessagesKey},
             .events = {0, 0, 0, 0, kLoadStateKey, kInitKey, kTeardownKey, 0, kSaveStateKey}},
};

} // namespace scripts::CrowManager
