// What the Silhouette's files share: the archive keys they resolve, once per world generation, in one
// cache, and the small steps several of them take.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/coordination/netmanager_model.h"
#include "scripts/enemies/silhouette/silhouette_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Silhouette
{

inline constexpr std::int32_t kModeOnline = 1;
inline constexpr std::int32_t kModeOffline = 2;
inline constexpr std::int32_t kModeFighting = 4;
inline constexpr std::int32_t kModeRemoved = 5;

inline constexpr std::int32_t kActorMark = 32;
inline constexpr std::int32_t kAllBits = -1;
inline constexpr std::int32_t kAllGeometry = -1;
inline constexpr float kDeathDelay = 10.6f;
inline constexpr std::int32_t kStateDead = 190;
// Wait for the current action to end (bit 0), hold (bit 1).
inline constexpr std::int32_t kWaitAction = 1;
inline constexpr std::int32_t kWaitHold = 2;
inline constexpr std::int32_t kIdleAction = 41;
inline constexpr std::int32_t kResetAction = -2;
// The action change hands the enter hook its action without the restart bit (bit 31): the reset arrives so.
inline constexpr std::int32_t kResetActionEntered = kResetAction & 0x7FFFFFFF;
// The leap nodes are the network holders' model.
inline constexpr std::uint32_t kLeapNodeModelKey = NetManager::kModelKey;
inline constexpr std::uint32_t kCinematicLinkModelKey = 0x1301359a;
inline constexpr std::uint32_t kContainerModelKey = 0x0800146E;
inline constexpr std::uint32_t kPlayerProxyModelKey = 0x057CCBB2;

enum KeyIndex
{
    kCombatManager,
    kFightManager,
    kGlobal,
    kCamera,
    kRewindManager,
    kDialogManager,
    kUpdateFn,
    kMovementFn,
    kTurnInPlaceFn,
    kAppearFn,
    kLeapNodeModel,
    kCinematicLinkModel,
    kContainerModel,
    kPlayerProxyModel,
    kKeyCount,
};
KeyCache<kKeyCount>& Keys();

using common::FunctionIn;
// Whether track 2 of the current instance runs the function the variable holds (never for an empty one).
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable);
// Whether track 2 of the current instance runs the registered function of the key's slot.
bool RunsFunction(KeyIndex function);
bool RunsModel(ObjRef object, KeyIndex model);
bool CinematicRunning();
// The current action is the action (its restart bit ignored).
std::int32_t CurrentAction(OBJ_GameObject* object);
bool ActionEnded(OBJ_GameObject* object);
// The common start of the behaviours: an online actor starts fighting, an offline one passes a diagnostic;
// true while it waits for its action to end (flag 0x1) or holds (flag 0x2), with the track to start again.
bool BehaviourWaits(ObjRef me, const AI_Instance* self, OBJ_GameObject* object);
// The distance the watch and the attack go by: from the sight to the target's offset, rounded (with the
// actor facing the target, the distance to it less one).
std::int32_t TargetDistance(const AI_Instance* self);
// The kill sequence of the reaction's state 165 (silhouette_kill.cpp).
void KillSequence(ObjRef me, AI_Instance* self, OBJ_GameObject* object);
// Plays the action with no transition, keeping the state it sets and switching the behaviour it chooses.
void Play(ObjRef me, std::int32_t action);

} // namespace scripts::Silhouette
