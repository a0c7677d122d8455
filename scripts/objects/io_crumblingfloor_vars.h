// The crumbling floor's variable handles, made from its description, and what its files share.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_crumblingfloor_model.h"

#include <cstdint>

namespace scripts::IO_CrumblingFloor
{

// The last argument of each handle is its row's position in kVars, counted from 0; name and number
// must both fit the same row, and the type must fit the row's type.
inline constexpr auto mb_Active = VarOf<std::int32_t>(kVars, "mb_Active", 0);
inline constexpr auto mb_Stopped = VarOf<std::int32_t>(kVars, "mb_Stopped", 1);
// One word per group: a state in the low bits, and the bits of kKeptBits beside it. Mask with
// kStateBits before comparing with a state.
inline constexpr auto mai_GroupState = RunOf<std::int32_t>(kVars, "mai_GroupState", 2);
// The angle turned so far, compared with maaf_SpinLimit after each step.
inline constexpr auto maaf_SpinDone = Array2Of<float>(kVars, "maaf_SpinDone", 3);
// Has two meanings: until the trigger an offset, after it the clock time from which mf_ShakeTime
// is measured.
inline constexpr auto maf_GroupTimer = RunOf<float>(kVars, "maf_GroupTimer", 4);
inline constexpr auto mb_CollisionOffOnFall = VarOf<std::int32_t>(kVars, "mb_CollisionOffOnFall", 5);
// The tile's position one frame earlier. Its height difference to the present position is the fall
// speed, so a tile moved by other code during the fall needs this changed as well, or it jumps.
inline constexpr auto maav_PrevPosition = Array2Of<MATH_Vector>(kVars, "maav_PrevPosition", 6);
inline constexpr auto mf_ShakeTime = VarOf<float>(kVars, "mf_ShakeTime", 7);
inline constexpr auto mi_StartSoundGroup = VarOf<std::int32_t>(kVars, "mi_StartSoundGroup", 8);
// Angle per unit of time. The tile turns only while this is above 0; reaching the limit sets it to
// 0.
inline constexpr auto maaf_SpinSpeed = Array2Of<float>(kVars, "maaf_SpinSpeed", 9);
inline constexpr auto maai_AxisGiven = Array2Of<std::int32_t>(kVars, "maai_AxisGiven", 10);
inline constexpr auto mai_TileCount = RunOf<std::int32_t>(kVars, "mai_TileCount", 11);
inline constexpr auto mb_FallOnSwitch = VarOf<std::int32_t>(kVars, "mb_FallOnSwitch", 12);
inline constexpr auto mb_Trace = VarOf<std::int32_t>(kVars, "mb_Trace", 13);
// 0 means no limit.
inline constexpr auto maaf_SpinLimit = Array2Of<float>(kVars, "maaf_SpinLimit", 14);
inline constexpr auto maaf_AccelAfterSpin = Array2Of<float>(kVars, "maaf_AccelAfterSpin", 15);
// Nonzero: any actor present keeps a shaking group up until its time runs out. It does not affect
// the trigger, which still needs an actor on a tile.
inline constexpr auto mb_GroupHolds = VarOf<std::int32_t>(kVars, "mb_GroupHolds", 16);
inline constexpr auto mi_FallMode = VarOf<std::int32_t>(kVars, "mi_FallMode", 17);
// Corner 0 is the low one, corner 1 the high one. Used both for the first test of an actor and for
// the rectangle stamped on the grid at landing.
inline constexpr auto maav_GroupBox = Array2Of<MATH_Vector>(kVars, "maav_GroupBox", 18);
inline constexpr auto mi_LoopSoundGroup = VarOf<std::int32_t>(kVars, "mi_LoopSoundGroup", 19);
inline constexpr auto maao_Tiles = Array2Of<std::uint32_t>(kVars, "maao_Tiles", 20);
inline constexpr auto mb_FreezeWhenLanded = VarOf<std::int32_t>(kVars, "mb_FreezeWhenLanded", 21);
inline constexpr auto mo_BurstEmitter = VarOf<std::uint32_t>(kVars, "mo_BurstEmitter", 22);
inline constexpr auto mb_MarkGrid = VarOf<std::int32_t>(kVars, "mb_MarkGrid", 23);
// Per group, unlike the other switches the shake reads.
inline constexpr auto mai_NoShake = RunOf<std::int32_t>(kVars, "mai_NoShake", 24);
inline constexpr auto mv_EmitVecA = VarOf<MATH_Vector>(kVars, "mv_EmitVecA", 25);
inline constexpr auto mi_FallSoundGroup = VarOf<std::int32_t>(kVars, "mi_FallSoundGroup", 26);
inline constexpr auto mf_RayStartHeight = VarOf<float>(kVars, "mf_RayStartHeight", 27);
inline constexpr auto mf_FallFactor = VarOf<float>(kVars, "mf_FallFactor", 28);
inline constexpr auto mv_EmitVecB = VarOf<MATH_Vector>(kVars, "mv_EmitVecB", 29);
inline constexpr auto mk_FallSound = VarOf<std::uint32_t>(kVars, "mk_FallSound", 30);
// Zero means no loop sound, and then the loop bit is not set at the trigger.
inline constexpr auto mk_LoopSound = VarOf<std::uint32_t>(kVars, "mk_LoopSound", 31);
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 32);
inline constexpr auto mb_RandomStart = VarOf<std::int32_t>(kVars, "mb_RandomStart", 33);
inline constexpr auto mv_EmitVecC = VarOf<MATH_Vector>(kVars, "mv_EmitVecC", 34);
inline constexpr auto mo_TrailEmitter = VarOf<std::uint32_t>(kVars, "mo_TrailEmitter", 35);
inline constexpr auto mi_LandSoundGroup = VarOf<std::int32_t>(kVars, "mi_LandSoundGroup", 36);
// Only the value 1 makes the end of the spin multiply the fall acceleration by
// maaf_AccelAfterSpin.
inline constexpr auto maai_SlowAfterSpin = Array2Of<std::int32_t>(kVars, "maai_SlowAfterSpin", 37);
inline constexpr auto mai_LoopApplied = RunOf<std::int32_t>(kVars, "mai_LoopApplied", 38);
inline constexpr auto mv_LandVecA = VarOf<MATH_Vector>(kVars, "mv_LandVecA", 39);
inline constexpr auto mv_GridMin = VarOf<MATH_Vector>(kVars, "mv_GridMin", 40);
inline constexpr auto maav_SpinAxis = Array2Of<MATH_Vector>(kVars, "maav_SpinAxis", 41);
inline constexpr auto mi_GroupCount = VarOf<std::int32_t>(kVars, "mi_GroupCount", 42);
// Negative values pull the tile down. It can change during a fall, when the spin reaches its
// limit.
inline constexpr auto maaf_FallAccel = Array2Of<float>(kVars, "maaf_FallAccel", 43);
inline constexpr auto mv_TrailVecA = VarOf<MATH_Vector>(kVars, "mv_TrailVecA", 44);
inline constexpr auto mo_LandEmitter = VarOf<std::uint32_t>(kVars, "mo_LandEmitter", 45);
inline constexpr auto mv_LandVecB = VarOf<MATH_Vector>(kVars, "mv_LandVecB", 46);
inline constexpr auto mv_GridMax = VarOf<MATH_Vector>(kVars, "mv_GridMax", 47);
inline constexpr auto mk_StartSound = VarOf<std::uint32_t>(kVars, "mk_StartSound", 48);
inline constexpr auto mk_LoopStopSound = VarOf<std::uint32_t>(kVars, "mk_LoopStopSound", 49);
inline constexpr auto mk_LandSound = VarOf<std::uint32_t>(kVars, "mk_LandSound", 50);
inline constexpr auto mf_RayLength = VarOf<float>(kVars, "mf_RayLength", 51);
// Its z ends the fall: a tile at or below it counts as landed.
inline constexpr auto maav_LandPoint = Array2Of<MATH_Vector>(kVars, "maav_LandPoint", 52);
inline constexpr auto maav_LandNormal = Array2Of<MATH_Vector>(kVars, "maav_LandNormal", 53);
inline constexpr auto mv_TrailVecB = VarOf<MATH_Vector>(kVars, "mv_TrailVecB", 54);
inline constexpr auto mv_LandVecC = VarOf<MATH_Vector>(kVars, "mv_LandVecC", 55);
inline constexpr auto mb_SecondActor = VarOf<std::int32_t>(kVars, "mb_SecondActor", 56);
inline constexpr auto mv_TrailVecC = VarOf<MATH_Vector>(kVars, "mv_TrailVecC", 57);
// Works the other way round from the other switches: nonzero leaves the landing particles out.
inline constexpr auto mb_NoLandParticles = VarOf<std::int32_t>(kVars, "mb_NoLandParticles", 58);

// Group states (the low 10 bits) and the bits kept across their changes.
inline constexpr std::int32_t kArmed = 1;
// Each state is one bit of its own, in the order a group goes through them. bhv_Crumble relies on
// both: it tests for a single bit and for the range from kArmed to kSettling.
inline constexpr std::int32_t kTriggered = 2;
inline constexpr std::int32_t kShaking = 4;
inline constexpr std::int32_t kFall = 8;
inline constexpr std::int32_t kFalling = 16;
inline constexpr std::int32_t kLanded = 32;
// The last state that keeps the crumble track running; the next step turns it into kDone.
inline constexpr std::int32_t kSettling = 64;
// Lies above kSettling, so a finished group no longer counts as busy.
inline constexpr std::int32_t kDone = 128;
inline constexpr std::int32_t kStateBits = 0x3FF;
// Has to lie inside kKeptBits, or it would be lost when the state word is next written.
inline constexpr std::int32_t kLoopBit = 0x2000;
// Bits 13 to 15, clear of kStateBits. For the word 0x2010 the two masks give 0x2000, the loop bit,
// and 0x10, kFalling.
inline constexpr std::int32_t kKeptBits = 0xE000;
// The tiles' identity flag of a collision set, and the grid values of a standing and a fallen group.
inline constexpr std::int32_t kHasCollision = 0x100;

// Group i's tile j (none past the group's tiles).
inline OBJ_GameObject* Tile(const AI_Instance* self, std::int32_t group, std::int32_t tile)
{
    // The indices swap places here: callers name the group first, the array takes the tile first.
    // Neither is checked, so callers keep to Groups and TileCount.
    return ObjectOf(GetAt(self, maao_Tiles, {tile, group}));
}
// The groups visited: those counted at set-up, within the 25 the layout holds.
inline std::int32_t Groups(const AI_Instance* self)
{
    const std::int32_t count = Get(self, mi_GroupCount);
    // Keeps loops inside the arrays whatever the variable holds: -1 gives 0, 30 gives 25.
    return count < 0 ? 0 : count > static_cast<std::int32_t>(kGroups) ? kGroups : count;
}
// The tiles of group i: up to the first empty entry.
std::int32_t TileCount(const AI_Instance* self, std::int32_t group);
// All of the tile's geometry flags set, or cleared.
void SetGeometry(OBJ_GameObject* tile, bool on);
// A frozen tile leaves the update and loses its collision; a thawed one comes back with all its flags.
void Freeze(OBJ_GameObject* tile, bool frozen);
// The tile's own box, grown by 3 %.
bool InTileBox(OBJ_GameObject* tile, const MATH_Vector& point);

} // namespace scripts::IO_CrumblingFloor
