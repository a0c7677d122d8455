// The spawner manager: it keeps a current spawner (one whose volume holds the main actor when it can),
// asks it for waves while the group's live count leaves room under the alive limit and the kill limit,
// sends the progress messages and stops the group at the kill limit. Every procedure takes the manager
// first.
#pragma once

#include "scripts/enemies/coordination/enemies_spawnermanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_SpawnerManager
{

inline constexpr std::int32_t kIdle = 0x1;
inline constexpr std::int32_t kRunning = 0x2;
inline constexpr std::int32_t kStopping = 0x4;
inline constexpr std::int32_t kStopped = 0x20;
inline constexpr std::int32_t kKillLimitReached = 0x40;
// The saved word: running, and the kill limit reached.
inline constexpr std::int32_t kSavedRunning = 0x10000000;
inline constexpr std::int32_t kSavedKillLimit = 0x40000000;

int bhv_Messages();
int bhv_Init();
int bhv_Start();
int bhv_Release();
int bhv_Manage();
int bhv_Stop();
int bhv_Save();

void fn_Start(ObjRef manager);
void fn_Stop(ObjRef manager);
void MemSave(ObjRef manager);
// The amount joins the alive limit at once (delay 0) or when the delay has run out.
void fn_AliveLimit_Add(ObjRef manager, std::int32_t amount, float delay);
void fn_Spawners_Attach(ObjRef manager);
// The id, parameter 0, to every spawner of the twelve entries.
void fn_Spawners_SendId(ObjRef manager, std::int32_t id);
void fn_SetCurrentSpawner(ObjRef manager, ObjRef spawner);
// The walk stops at the first empty or deactivated entry: later spawners are never searched.
void fn_SelectCurrentSpawner(ObjRef manager);
// The group's sums; 999999, 9999 and 9999 without spawners.
void fni_GetAliveCount(ObjRef manager, std::int32_t* out);
void fni_GetKillCount(ObjRef manager, std::int32_t* out);
void fni_GetAvailableCount(ObjRef manager, std::int32_t* out);
// From the wave minimum to below the maximum, lowered to the cap unless it is 9999.
void fni_ChooseWaveSize(ObjRef manager, std::int32_t* out, std::int32_t cap);
void fn_Spawners_ShareUsed(ObjRef manager);
// Each threshold's messages once, in order, while the kills have reached it.
void fn_Progress_Check(ObjRef manager);

} // namespace scripts::Enemies_SpawnerManager
