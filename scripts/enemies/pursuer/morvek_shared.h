// What Morvek's files share: the archive keys they resolve, once per world generation, and the small
// tests several of them make.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

#include <cstddef>
#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Morvek
{

inline constexpr std::int32_t kModeOffline = 1;
inline constexpr std::int32_t kModeRemoved = 2;
inline constexpr std::int32_t kModeOnline = 4;
inline constexpr std::int32_t kPursuitMode = 1;
inline constexpr std::int32_t kFinalBossMode = 2;
inline constexpr std::int32_t kStateRemoved = 201;
// Wait for the end of the current action (bit 0), wait (bit 1).
inline constexpr std::int32_t kWaitAction = 1;
inline constexpr std::int32_t kWaitHold = 2;

enum KeyIndex
{
    kGameState,
    kActorManager,
    kCombatManager,
    kSectorManager,
    kLevelMarkers,
    kCamera,
    kCinematic,
    kIdleFn,
    kCinematicLinkFn,
    kUpkeepFn,
    kAttachmentsFn,
    kSpawnerModel,
    kBreakableModel,
    kContainerModel,
    kDialogManager,
    kKeyCount,
};
KeyCache<kKeyCount>& Keys();

bool InPursuitMode(const AI_Instance* self);
bool InFinalBossMode(const AI_Instance* self);
// The game state's switch of the actor manager (216) or of the combat manager (224).
bool ActorManagerInUse();
bool CombatManagerInUse();
// Whether track 2 runs the function the behaviour variable holds (never for an empty one).
bool RunsBehaviour(std::uint32_t function);
// The behaviours' mode step: an offline actor goes online, a removed one is reported with the running
// behaviour's text.
void TakeOnline(ObjRef me, const AI_Instance* self, const char* running);
// Bit 0 of mi_WaitFlags while the action plays, or bit 1: the behaviours do nothing more this frame.
bool Waiting(const AI_Instance* self, OBJ_GameObject* object);
// The actor's killing states and actions (fnb_IsBusyKilling).
bool BusyKilling(ObjRef actor);
// The music request of the row with the sound event of ma_Music_Events' element (0 to 3).
void MusicRequest(OBJ_GameObject* object, const AI_Instance* self, std::int32_t row, std::int32_t element);
// The end of a pursuit's music: row 9, element 1 the first time and 3 after; the first pursuit is over.
void PursuitEndMusic(OBJ_GameObject* object, AI_Instance* self);
// The action, unless it is the current one: the forced set would start it again every frame.
void PlayAction(ObjRef actor, OBJ_GameObject* object, std::int32_t action);

// The current action's frame over its frame count on channel 0; 0 without frames.
float ActionRatio(OBJ_GameObject* object);
// The position and the collision zones' matrix moved together.
void PlaceObject(OBJ_GameObject* object, const MATH_Vector& at);

// The objects touching the hitting zone (3) of a hit box, at most 16, into found; how many.
inline constexpr std::size_t kTouchingMost = 16;
std::int32_t CollectTouching(OBJ_GameObject* box, std::uint32_t (&found)[kTouchingMost]);

} // namespace scripts::Morvek
