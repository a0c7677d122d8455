// The description of the crumbling floor: one controller of up to 25 groups of up to 10 loose tiles. An
// actor standing on an armed group triggers it; it shakes, then its tiles fall onto the ground points found
// for them at set-up, land, mark the grid and may freeze. The fallen groups are saved under the owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_CrumblingFloor
{

// The six keys name the behaviours in kKeys. Of these, kModel places only the init, sync and save
// keys in its track and event slots.
inline constexpr std::uint32_t kInitKey = 0x080013E7;
inline constexpr std::uint32_t kMessagesKey = 0x080013E8;
inline constexpr std::uint32_t kCrumbleKey = 0x080013E9;
inline constexpr std::uint32_t kSaveKey = 0x320017A0;
inline constexpr std::uint32_t kSaveKey2 = 0x32034337;
inline constexpr std::uint32_t kSyncKey = 0x32003475;

// Fixes the length of each per-group run and the second dimension of the arrays. The offsets in
// kVars are written out for 25 groups and 10 tiles, so changing either number means laying out the
// rows anew.
inline constexpr std::uint32_t kGroups = 25;
inline constexpr std::uint32_t kTiles = 10;

// A tile array: tile j of group i at [j][i], tile fastest; a group box: corner k of group i at [k][i].
constexpr VarRow TileArray(const char* name, std::uint16_t type, std::uint32_t offset)
{
    // Gives 10 * 25 = 250 elements. With the tile running fastest, tile 3 of group 2 is [3][2],
    // element 3 + 2 * 10 = 23.
    return {.name = name,
            .type = type,
            .offset = offset,
            .storage = Storage::AiArray,
            .count = kTiles * kGroups,
            .dims = {kTiles, kGroups}};
}

// Offsets are bytes within the variable block, in rising order. An AiArray takes 8 bytes more than
// its elements: maaf_SpinSpeed starts at 4248 and holds 250 * 4 = 1000 bytes, yet the next row
// starts at 5256, not 5248. A PlainRun of 25 takes 100 bytes: mai_GroupState at 12 ends where the
// row at 112 begins. The handles in the variables header refer to rows by position too, so a new
// row in the middle moves the numbers of all that follow.
inline constexpr VarRow kVars[] = {
    {"mb_Active", type::Int, 0},
    {"mb_Stopped", type::Int, 4},
    {"mai_GroupState", type::Int, 12, Storage::PlainRun, kGroups},
    TileArray("maaf_SpinDone", type::Float, 112),
    {"maf_GroupTimer", type::Float, 1120, Storage::PlainRun, kGroups},
    {"mb_CollisionOffOnFall", type::Int, 1224},
    TileArray("maav_PrevPosition", type::Vector, 1228),
    {"mf_ShakeTime", type::Float, 4236},
    {"mi_StartSoundGroup", type::Int, 4240},
    TileArray("maaf_SpinSpeed", type::Float, 4248),
    TileArray("maai_AxisGiven", type::Int, 5256),
    {"mai_TileCount", type::Int, 6268, Storage::PlainRun, kGroups},
    {"mb_FallOnSwitch", type::Int, 6368},
    {"mb_Trace", type::Int, 6372},
    TileArray("maaf_SpinLimit", type::Float, 6376),
    TileArray("maaf_AccelAfterSpin", type::Float, 7384),
    {"mb_GroupHolds", type::Int, 8392},
    {"mi_FallMode", type::Int, 8396},
    {.name = "maav_GroupBox",
     .type = type::Vector,
     .offset = 8400,
     .storage = Storage::AiArray,
     .count = 2 * kGroups,
     .dims = {2, kGroups}},
    {"mi_LoopSoundGroup", type::Int, 9008},
    TileArray("maao_Tiles", type::Object, 9012),
    {"mb_FreezeWhenLanded", type::Int, 10020},
    {"mo_BurstEmitter", type::Object, 10024},
    {"mb_MarkGrid", type::Int, 10028},
    {"mai_NoShake", type::Int, 10036, Storage::PlainRun, kGroups},
    {"mv_EmitVecA", type::Vector, 10136},
    {"mi_FallSoundGroup", type::Int, 10148},
    {"mf_RayStartHeight", type::Float, 10152},
    {"mf_FallFactor", type::Float, 10156},
    {"mv_EmitVecB", type::Vector, 10160},
    {"mk_FallSound", type::SoundEvent, 10172},
    {"mk_LoopSound", type::SoundEvent, 10176},
    {"mk_owner", type::Int, 10180, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mb_RandomStart", type::Int, 10184},
    {"mv_EmitVecC", type::Vector, 10188},
    {"mo_TrailEmitter", type::Object, 10200},
    {"mi_LandSoundGroup", type::Int, 10204},
    TileArray("maai_SlowAfterSpin", type::Int, 10208),
    {"mai_LoopApplied", type::Int, 11220, Storage::PlainRun, kGroups},
    {"mv_LandVecA", type::Vector, 11320},
    {"mv_GridMin", type::Vector, 11332},
    TileArray("maav_SpinAxis", type::Vector, 11344),
    {"mi_GroupCount", type::Int, 14352},
    TileArray("maaf_FallAccel", type::Float, 14356),
    {"mv_TrailVecA", type::Vector, 15364},
    {"mo_LandEmitter", type::Object, 15376},
    {"mv_LandVecB", type::Vector, 15380},
    {"mv_GridMax", type::Vector, 15392},
    {"mk_StartSound", type::SoundEvent, 15404},
    {"mk_LoopStopSound", type::SoundEvent, 15408},
    {"mk_LandSound", type::SoundEvent, 15412},
    {"mf_RayLength", type::Float, 15416},
    TileArray("maav_LandPoint", type::Vector, 15420),
    TileArray("maav_LandNormal", type::Vector, 18428),
    {"mv_TrailVecB", type::Vector, 21436},
    {"mv_LandVecC", type::Vector, 21448},
    {"mb_SecondActor", type::Int, 21460},
    {"mv_TrailVecC", type::Vector, 21464},
    {"mb_NoLandParticles", type::Int, 21476},
};
// The end of the last row: mb_NoLandParticles at 21476 plus its 4 bytes.
inline constexpr std::uint32_t kBlockSize = 21480;
// Checked while compiling, so a layout that LayoutIsSound rejects stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Pairs each key with a short text on what runs under it and on which track or event. kSaveKey2
// has the same task as kSaveKey, but no event is named for it.
inline constexpr KeyRow kKeys[] = {
    {kInitKey, "boxes, ground points and states of the groups, restores (track 2 at start)"},
    {kMessagesKey, "activation, stop, checkpoint (track 0)"},
    {kCrumbleKey, "the groups' states: trigger, shake, fall, land (track 2)"},
    {kSaveKey, "saves the fallen groups (event 8)"},
    {kSaveKey2, "saves the fallen groups"},
    {kSyncKey, "tiles and loop sounds in line with the groups' states (event 7)"},
};

// Both keys use the same number, 0xD6, above their first values and must stay a pair. The position
// in a list is the slot: kInitKey is third, hence track 2, and kSyncKey and kSaveKey stand at
// events 7 and 8. The track 2 that starts with kInitKey is also the one bhv_Crumble stops when no
// group is busy.
inline constexpr ModelDescription kModel = {
    .name = "IO_CrumblingFloor",
    .key = kOwnKeyFirst + 0xD6,
    .variablesKey = kOwnVariablesFirst + 0xD6,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kInitKey}, .events = {0, 0, 0, 0, 0, 0, 0, kSyncKey, kSaveKey}},
};

} // namespace scripts::IO_CrumblingFloor
