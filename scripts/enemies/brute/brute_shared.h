// What the Brute's files share: the archive keys they resolve, once per world generation, in one cache,
// and the small steps several of them take.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Brute
{

inline constexpr std::int32_t kModeOnline = 1;
inline constexpr std::int32_t kModeOffline = 2;
inline constexpr std::int32_t kModeFighting = 4;
inline constexpr std::int32_t kModeRemoved = 5;

inline constexpr std::int32_t kActorMark = 32;
inline constexpr std::int32_t kTypeLight = 512;
inline constexpr std::int32_t kTypeHeavy = 2048;
inline constexpr std::int32_t kStateOffline = 174;
// Wait for the current action to end (bit 0), hold (bit 1).
inline constexpr std::int32_t kFlagWaitAction = 1;
inline constexpr std::int32_t kFlagHold = 2;

enum KeyIndex
{
    kCombatManager,
    kFightManager,
    kActorManager,
    kGlobal,
    kGameState,
    kCamera,
    kObjectRegistry,
    kInterfaceObject,
    kFrameUpdateFn,
    kBodyFollowFn,
    kFootFollowFn,
    kCinematicLinkFn,
    kBreakableModel,
    kContainerModel,
    kSpawnerModel,
    kCarrierModel,
    kCinematicLinkModel,
    kImpactFeedback,
    kKeyCount,
};
KeyCache<kKeyCount>& Keys();

using common::FunctionIn;
// Whether track 2 runs the function the variable holds (never for an empty one).
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable);
bool RunsModel(ObjRef object, KeyIndex model);
// Whether track 2 of the current instance runs the registered function of the key's slot.
bool RunsFunction(KeyIndex function);
bool CinematicRunning();
// Whether the game state's switch of the actor manager is on.
bool ActorManagerReady();

using common::CountDown;
using common::DistanceSqXY;
using common::InRange;
using common::IsZero;
using common::Progress;
// The behaviours' common start: an online Brute starts fighting, an offline one is reported with the
// text; true while the Brute waits for its action to end (flag 1) or holds (flag 2).
bool BehaviourWaits(ObjRef me, const AI_Instance* self, OBJ_GameObject* object, const char* offline);
// The victim the Brute aims at; a victim removed meanwhile (no reference removal reaches this variable) is
// forgotten first.
ObjRef LiveVictim(AI_Instance* self);
// The body and the two forearms placed on their bones (channels 2, 11 and 12).
void BodyParts_FollowBones(OBJ_GameObject* object, const AI_Instance* self);
// Whether the current action is the one and has ended.
bool Ended(OBJ_GameObject* object);
// The squared horizontal distance from the Brute's recorded position to the object.
float DistanceSqTo(const AI_Instance* self, ObjRef object);
// Takes the Brute's own mark and the level's type-10 marks off (restore) or puts them back.
void GridMarks_Off(ObjRef me);
void GridMarks_On(ObjRef me);

// The cell types of the grid block round the point the offset leads to from the base, the radius giving
// its size, as the navigation grids hold them.
struct GridBlock
{
    std::int32_t cells[kGridCells] = {};
    std::int32_t count = 0;
};
GridBlock CollectBlock(float radius, const MATH_Vector& base, const MATH_Vector& offset);
// Whether one of the block's first cells, up to the limit, carries a bit of the mask.
bool Blocked(const GridBlock& block, std::int32_t mask, std::int32_t limit = kGridCells);

} // namespace scripts::Brute
