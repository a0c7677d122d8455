// The crumbling floor's variable handles, made from its description, and what its files share.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_crumblingfloor_model.h"

#include <cstdint>

namespace scripts::IO_CrumblingFloor
{

inline constexpr auto mb_Active = VarOf<std::int32_t>(kVars, "mb_Active");
inline constexpr auto mb_Stopped = VarOf<std::int32_t>(kVars, "mb_Stopped");
inline constexpr auto mai_GroupState = RunOf<std::int32_t>(kVars, "mai_GroupState");
inline constexpr auto maaf_SpinDone = Array2Of<float>(kVars, "maaf_SpinDone");
inline constexpr auto maf_GroupTimer = RunOf<float>(kVars, "maf_GroupTimer");
inline constexpr auto mb_CollisionOffOnFall = VarOf<std::int32_t>(kVars, "mb_CollisionOffOnFall");
inline constexpr auto maav_PrevPosition = Array2Of<MATH_Vector>(kVars, "maav_PrevPosition");
inline constexpr auto mf_ShakeTime = VarOf<float>(kVars, "mf_ShakeTime");
inline constexpr auto mi_StartSoundGroup = VarOf<std::int32_t>(kVars, "mi_StartSoundGroup");
inline constexpr auto maaf_SpinSpeed = Array2Of<float>(kVars, "maaf_SpinSpeed");
inline constexpr auto maai_AxisGiven = Array2Of<std::int32_t>(kVars, "maai_AxisGiven");
inline constexpr auto mai_TileCount = RunOf<std::int32_t>(kVars, "mai_TileCount");
inline constexpr auto mb_FallOnSwitch = VarOf<std::int32_t>(kVars, "mb_FallOnSwitch");
inline constexpr auto mb_Trace = VarOf<std::int32_t>(kVars, "mb_Trace");
inline constexpr auto maaf_SpinLimit = Array2Of<float>(kVars, "maaf_SpinLimit");
inline constexpr auto maaf_AccelAfterSpin = Array2Of<float>(kVars, "maaf_AccelAfterSpin");
inline constexpr auto mb_GroupHolds = VarOf<std::int32_t>(kVars, "mb_GroupHolds");
inline constexpr auto mi_FallMode = VarOf<std::int32_t>(kVars, "mi_FallMode");
inline constexpr auto maav_GroupBox = Array2Of<MATH_Vector>(kVars, "maav_GroupBox");
inline constexpr auto mi_LoopSoundGroup = VarOf<std::int32_t>(kVars, "mi_LoopSoundGroup");
inline constexpr auto maao_Tiles = Array2Of<std::uint32_t>(kVars, "maao_Tiles");
inline constexpr auto mb_FreezeWhenLanded = VarOf<std::int32_t>(kVars, "mb_FreezeWhenLanded");
inline constexpr auto mo_BurstEmitter = VarOf<std::uint32_t>(kVars, "mo_BurstEmitter");
inline constexpr auto mb_MarkGrid = VarOf<std::int32_t>(kVars, "mb_MarkGrid");
inline constexpr auto mai_NoShake = RunOf<std::int32_t>(kVars, "mai_NoShake");
inline constexpr auto mv_EmitVecA = VarOf<MATH_Vector>(kVars, "mv_EmitVecA");
inline constexpr auto mi_FallSoundGroup = VarOf<std::int32_t>(kVars, "mi_FallSoundGroup");
inline constexpr auto mf_RayStartHeight = VarOf<float>(kVars, "mf_RayStartHeight");
inline constexpr auto mf_FallFactor = VarOf<float>(kVars, "mf_FallFactor");
inline constexpr auto mv_EmitVecB = VarOf<MATH_Vector>(kVars, "mv_EmitVecB");
inline constexpr auto mk_FallSound = VarOf<std::uint32_t>(kVars, "mk_FallSound");
inline constexpr auto mk_LoopSound = VarOf<std::uint32_t>(kVars, "mk_LoopSound");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mb_RandomStart = VarOf<std::int32_t>(kVars, "mb_RandomStart");
inline constexpr auto mv_EmitVecC = VarOf<MATH_Vector>(kVars, "mv_EmitVecC");
inline constexpr auto mo_TrailEmitter = VarOf<std::uint32_t>(kVars, "mo_TrailEmitter");
inline constexpr auto mi_LandSoundGroup = VarOf<std::int32_t>(kVars, "mi_LandSoundGroup");
inline constexpr auto maai_SlowAfterSpin = Array2Of<std::int32_t>(kVars, "maai_SlowAfterSpin");
inline constexpr auto mai_LoopApplied = RunOf<std::int32_t>(kVars, "mai_LoopApplied");
inline constexpr auto mv_LandVecA = VarOf<MATH_Vector>(kVars, "mv_LandVecA");
inline constexpr auto mv_GridMin = VarOf<MATH_Vector>(kVars, "mv_GridMin");
inline constexpr auto maav_SpinAxis = Array2Of<MATH_Vector>(kVars, "maav_SpinAxis");
inline constexpr auto mi_GroupCount = VarOf<std::int32_t>(kVars, "mi_GroupCount");
inline constexpr auto maaf_FallAccel = Array2Of<float>(kVars, "maaf_FallAccel");
inline constexpr auto mv_TrailVecA = VarOf<MATH_Vector>(kVars, "mv_TrailVecA");
inline constexpr auto mo_LandEmitter = VarOf<std::uint32_t>(kVars, "mo_LandEmitter");
inline constexpr auto mv_LandVecB = VarOf<MATH_Vector>(kVars, "mv_LandVecB");
inline constexpr auto mv_GridMax = VarOf<MATH_Vector>(kVars, "mv_GridMax");
inline constexpr auto mk_StartSound = VarOf<std::uint32_t>(kVars, "mk_StartSound");
inline constexpr auto mk_LoopStopSound = VarOf<std::uint32_t>(kVars, "mk_LoopStopSound");
inline constexpr auto mk_LandSound = VarOf<std::uint32_t>(kVars, "mk_LandSound");
inline constexpr auto mf_RayLength = VarOf<float>(kVars, "mf_RayLength");
inline constexpr auto maav_LandPoint = Array2Of<MATH_Vector>(kVars, "maav_LandPoint");
inline constexpr auto maav_LandNormal = Array2Of<MATH_Vector>(kVars, "maav_LandNormal");
inline constexpr auto mv_TrailVecB = VarOf<MATH_Vector>(kVars, "mv_TrailVecB");
inline constexpr auto mv_LandVecC = VarOf<MATH_Vector>(kVars, "mv_LandVecC");
inline constexpr auto mb_SecondActor = VarOf<std::int32_t>(kVars, "mb_SecondActor");
inline constexpr auto mv_TrailVecC = VarOf<MATH_Vector>(kVars, "mv_TrailVecC");
inline constexpr auto mb_NoLandParticles = VarOf<std::int32_t>(kVars, "mb_NoLandParticles");

// Group states (the low 10 bits) and the bits kept across their changes.
inline constexpr std::int32_t kArmed = 1;
inline constexpr std::int32_t kTriggered = 2;
inline constexpr std::int32_t kShaking = 4;
inline constexpr std::int32_t kFall = 8;
inline constexpr std::int32_t kFalling = 16;
inline constexpr std::int32_t kLanded = 32;
inline constexpr std::int32_t kSettling = 64;
inline constexpr std::int32_t kDone = 128;
inline constexpr std::int32_t kStateBits = 0x3FF;
inline constexpr std::int32_t kLoopBit = 0x2000;
inline constexpr std::int32_t kKeptBits = 0xE000;
// The tiles' identity flag of a collision set, and the grid values of a standing and a fallen group.
inline constexpr std::int32_t kHasCollision = 0x100;

// Group i's tile j (none past the group's tiles).
inline OBJ_GameObject* Tile(const AI_Instance* self, std::int32_t group, std::int32_t tile)
{
    return ObjectOf(GetAt(self, maao_Tiles, {tile, group}));
}
// The groups visited: those counted at set-up, within the 25 the layout holds.
inline std::int32_t Groups(const AI_Instance* self)
{
    const std::int32_t count = Get(self, mi_GroupCount);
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
