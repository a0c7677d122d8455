// The spawner: it makes enemies from its templates at its locations, sets each one up through the combat
// manager, sends it its arrival order, keeps its live children and the killed ones it may bring back,
// counts kills, tells chosen objects when thresholds pass and when its last child dies, and keeps its
// progress in its instance record. Every procedure takes the spawner first.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_Spawner
{

// Bits of mi_Flags.
inline constexpr std::int32_t kIdle = 0x1;
inline constexpr std::int32_t kArmed = 0x2;
inline constexpr std::int32_t kStopping = 0x4;
inline constexpr std::int32_t kComplete = 0x10;
inline constexpr std::int32_t kStopped = 0x20;
inline constexpr std::int32_t kFirstDisabled = 0x1000;
inline constexpr std::int32_t kAllDead = 0x4000000;
// The actor always gets its own weapon.
inline constexpr std::int32_t kOwnWeapon = 0x200;

// Message 7 with a parameter is a command: 1 save, 8 release the children still arriving; to a child, 9
// its arrival order and 10 its go.
inline constexpr std::int32_t kMsgCommand = 7;
inline constexpr std::int32_t kCommandSave = 1;
inline constexpr std::int32_t kCommandReleaseWaiting = 8;
inline constexpr std::int32_t kArrivalOrder = 9;
inline constexpr std::int32_t kCommandGo = 10;

int bhv_Messages();
int bhv_Init();
int bhv_Load();
int bhv_Release();
int bhv_Generate();
int bhv_Stop();
int bhv_Save();

void fn_Generation_Start(ObjRef spawner);
void fn_Generation_Stop(ObjRef spawner);
void MemSave(ObjRef spawner);
void MemLoad(ObjRef spawner);
// Makes the spawner usable again; the child lists stay as they are.
void fn_Reset(ObjRef spawner);
void fn_References_Release(ObjRef spawner);
void fn_Children_Dismiss(ObjRef spawner);
void fn_Children_ReleaseWaiting(ObjRef spawner);

void fni_GetTemplateCount(ObjRef spawner, std::int32_t* out, std::int32_t layout, std::int32_t maximum);
void fni_IsActorEnabled(ObjRef spawner, std::int32_t* out, std::int32_t actorIndex);
void fno_SelectWeapon(ObjRef spawner, ObjRef* out, std::int32_t layout, std::int32_t actorIndex);
void fno_SpawnActor(ObjRef spawner, ObjRef* out, ObjRef actorTemplate, ObjRef weapon, ObjRef location,
                    std::int32_t flags);
void fn_Child_SendArrivalOrder(ObjRef spawner, ObjRef target, std::int32_t targetIsSpawner, ObjRef actor,
                               std::int32_t slot, float orderFloat, std::int32_t orderInt, std::int32_t orderValue,
                               float animFrequency, ObjRef orderObject, ObjRef link);
void fn_Child_SendManagerGo(ObjRef spawner, ObjRef actor, ObjRef link);
void fn_Child_Add(ObjRef spawner, ObjRef actor);
void fn_Child_AddReference(ObjRef spawner, ObjRef actor);
void fn_Child_Activate(ObjRef spawner, ObjRef actor);
void fn_Child_Remove(ObjRef spawner, ObjRef actor);
void fn_Child_RemoveReference(ObjRef spawner, ObjRef actor);
void fn_Msg_ChildActorKilled(ObjRef spawner, ObjRef actor);
void fn_KillThresholds_Check(ObjRef spawner);
void fn_NotifyAllDead(ObjRef spawner);
void fni_GetDeadCount(ObjRef spawner, std::int32_t* out);
void fni_GetChildCount(ObjRef spawner, std::int32_t* out);
void fni_HasNoChild(ObjRef spawner, std::int32_t* out);
void fn_Slot_SetFlag(ObjRef spawner, ObjRef actor);
void fni_IsIdle(ObjRef spawner, std::int32_t* out);
void fn_RequestActor(ObjRef spawner, std::int32_t layout, std::int32_t actorIndex, ObjRef location);
void fn_Manager_Attach(ObjRef spawner);
void fn_Manager_RequestGeneration(ObjRef spawner, std::int32_t* refused, std::int32_t count);
void fni_Manager_GetAvailable(ObjRef spawner, std::int32_t* out);
void fni_IsManagerReady(ObjRef spawner, std::int32_t* out);

} // namespace scripts::Enemies_Spawner
