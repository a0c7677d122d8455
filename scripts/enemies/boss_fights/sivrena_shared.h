// What the boss model's files share: the archive keys they resolve, once per world generation, in one
// cache, and the small tests several of them make.
#pragma once

#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Sivrena
{

inline constexpr std::int32_t kCellHeld = 32;
inline constexpr std::uint32_t kHeadModelKey = 0x1301911F;
inline constexpr std::uint32_t kArenaModelKey = 0x13018A47;

enum KeyIndex
{
    kCinematicObject,
    kCombatManager,
    kFightManager,
    kUniverse,
    kUpdateFn,
    kMonitorFn,
    kOfflineMusic,
    kIOManager,
    kKeyCount,
};
KeyCache<kKeyCount>& Keys();

using common::FunctionIn;
// Whether track 2 of the current instance runs the function the variable holds (never for an empty one).
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable);
// Whether the object runs the model of the key (a model loaded after the first look is found too).
bool RunsModel(ObjRef object, std::uint32_t modelKey);
// The difficulty level as the cinematic object answers it.
std::int32_t Difficulty();
// The universe's word: whether the combat manager is in use; the current world's key.
bool CombatManagerInUse();
std::int32_t CurrentWorldKey();
bool IsSivrena(const AI_Instance* self);
bool CinematicRunning();
bool PlayerOwnsSlowMotion();
// Whether the receiver answers the question (category | question, parameter) yes.
bool Answers(ObjRef me, ObjRef receiver, std::int32_t category, std::int32_t question, std::int32_t parameter);
bool IsTorveli(const AI_Instance* self);
// How far the running animation has played: its frame over its frame count (0 without frames).
float ActionProgress(OBJ_GameObject* object);

} // namespace scripts::Sivrena
