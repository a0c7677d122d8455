// What the flock manager's files share: the archive keys they resolve, once per world generation, in one
// cache, and the state changes of the flags word.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/keycache.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::CrowManager
{

// The interpreted function a spawn hands track 2 to: data, no compiled body.
inline constexpr std::uint32_t kAfterSpawnKey = 0x2600012F;
// The crow command message: id 2, parameter 550, the code at byte 32.
inline constexpr std::int32_t kCrowCommand = 550;

enum KeyIndex
{
    kPathFollowFn,
    kEndFn,
    kFreeRunEndFn,
    kFrameFn,
    kFightManager,
    kGameState,
    kSpecialModeObject,
    kGlobal,
    kSpawnFn,
    kPathRunFn,
    kAfterSpawnFn,
    kEscapeFn,
    kCamera,
    kCrowMasterModel,
    kAttackFn,
    kAttackWaitFn,
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

void ChangeFlags(AI_Instance* self, std::int32_t clear, std::int32_t set);
// Sends the crow command with the code, the flock's launch pattern and spawn mode, and the point.
void SendCommand(AI_Instance* self, ObjRef manager, ObjRef crow, float code, const MATH_Vector& point);
// The escape point: the camera's position raised 0.35, then 10 units on past it as seen from the crow.
MATH_Vector EscapePoint(AI_Instance* self, ObjRef from);
// The camera's state number (its sub-mode), which an escape watches.
std::int32_t CameraState();
// Whether the fight manager runs (it raises the game state's flag while it does).
bool FightManagerRunning();

} // namespace scripts::CrowManager
