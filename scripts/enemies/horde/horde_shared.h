// What the Horde's files share: the archive keys they resolve, once per world generation, in one cache,
// and the small steps several parts take.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/horde/horde_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Horde
{

// The actor's modes.
inline constexpr std::int32_t kModeActive = 1;
inline constexpr std::int32_t kModeOff = 2;
inline constexpr std::int32_t kModeEngaged = 4;
inline constexpr std::int32_t kModeRemoved = 5;

enum KeyIndex
{
    kCombatManager,
    kFightManager,
    kActorManager,
    kGlobal,
    kGameState,
    kSpawnPointModel,
    kUpdate0Fn,
    kUpdate4Fn,
    kWeaponModel,
    kSpawnerModel,
    kHitEffectModel,
    kDialogManager,
    kPlayerHitModel,
    kCinematicLinkModel,
    kSwitchOffSound,
    kKeyCount,
};
// The cache, refreshed.
KeyCache<kKeyCount>& Keys();

// The behaviours' common start: an active actor engages, a switched-off one is reported; true while the
// actor waits for its action to end (wait bit 0) or is held (bit 1).
bool BehaviourWaits(ObjRef actor, AI_Instance* self, OBJ_GameObject* object);
// Whether the object runs the model of the cache's slot.
bool RunsModel(ObjRef object, KeyIndex model);
// Whether track 2 of the current instance runs the behaviour that the variable holds.
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> behaviour);
// Whether a cinematic runs (the interface object counts them).
bool CinematicRunning();
// Whether the game-state switch of the actor manager (216), the combat manager (224) or the fight
// manager (44) is on.
bool ActorManagerPresent();
bool CombatManagerPresent();
bool FightManagerPresent();

// A timer counted down by the frame time: one at 0 or below stays; one that passes below 0 becomes 0.
float CountDown(float value, float t);
// The progress ratio of the current action: player 0's frame over its frame count (0 without one).
float Progress(OBJ_GameObject* object);
// The squared horizontal distance between the points.
float DistanceSqXY(const MATH_Vector& a, const MATH_Vector& b);
// Whether the receiver answers yes to the request (code | flags, parameter), asked through the combat
// manager.
bool Asks(ObjRef actor, ObjRef receiver, std::int32_t code, std::int32_t flags, std::int32_t parameter = 0);
// Whether the fight manager's shared timer runs.
bool FightTimerRuns(std::int32_t timer);
// A charger in its boost.
bool BoostedCharger(const AI_Instance* self);
// Triggers the keyed entry of the pelvis object's particle modifier, when there is a pelvis object.
void PelvisEntry(AI_Instance* self, std::int32_t entry);

} // namespace scripts::Horde
