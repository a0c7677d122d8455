// What the Disciple's files share: the archive keys they resolve, once per world generation, in one
// cache, and the small steps several of them take.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/disciple/disciple_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Disciple
{

// The actor modes.
inline constexpr std::int32_t kModeOnline = 1;
inline constexpr std::int32_t kModeOffline = 2;
inline constexpr std::int32_t kModeActive = 4;
inline constexpr std::int32_t kModeRemoved = 5;

inline constexpr std::int32_t kRestart = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t kActorMark = 32;

enum KeyIndex
{
    kCombatManager,
    kFightManager,
    kGlobal,
    kCinematicLinkModel,
    kUpdateFn,
    kMotionFn,
    kCinematicFn,
    kFinishSound,
    kOfflineSound,
    kDialogManager,
    kWeaponModel,
    kMainHitModel,
    kActorManager,
    kGameState,
    kNoticeReceiver,
    kImpactReceiver,
    kSpotModel,
    kHeavyModel,
    kSpawnerModel,
    kBodyPieceModel,
    kImpactFXModel,
    kKeyCount,
};
KeyCache<kKeyCount>& Keys();

using common::FunctionIn;
// Whether track 2 runs the function the variable holds (never for an empty one).
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable);
// Whether the object's instance runs the model the key names (never for a key that names nothing).
bool RunsModel(ObjRef object, KeyIndex model);
// Whether a cinematic runs (the interface object counts them).
bool CinematicRunning();

using common::CountDown;
using common::DistanceSqXY;
using common::InRange;
using common::IsZero;
using common::Progress;
bool Same(const MATH_Vector& a, const MATH_Vector& b);
// Whether the other actor is an opponent: the combat manager finds another allied type.
bool IsOpponent(const AI_Instance* self, ObjRef other);
// Whether the slow motion running belongs to the player.
bool SlowMotionOwnedByPlayer();
// The combat manager's main-actor special mode (its shared value B).
bool MainActorSpecialMode();
// The history's entries move down by one and the sample becomes the last; the sum of all of them.
MATH_Vector AddSample(AI_Instance* self, Array<MATH_Vector> history, const MATH_Vector& sample);
// Whether the test procedure answers yes for the Disciple.
bool Answers(void (*test)(ObjRef, std::int32_t*), ObjRef me);
bool Answers(void (*test)(ObjRef, std::int32_t*, std::int32_t), ObjRef me, std::int32_t value);
// The item goes into the hand: placed on it at the origin with the unit axes, then moved by the offset
// in its own frame, attached to the hand.
void PlaceInHand(OBJ_GameObject* item, OBJ_GameObject* hand, const MATH_Vector& offset);
// The horizontal side of a sight: sight x (0, 0, 1).
MATH_Vector SideOf(const MATH_Vector& sight);

// The victim in the history of the attack's hits (mi_ZDE_History), which the body zone and the weapons share.
common::HistoryEntry RecordHit(AI_Instance* self, ObjRef victim);

} // namespace scripts::Disciple
