// What the CrowMaster's files share: the archive keys they resolve, once per world generation, in one
// cache, and the small steps several of them take.
#pragma once

#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::CrowMaster
{

inline constexpr std::int32_t kModeSetUp = 1;
inline constexpr std::int32_t kModeOffline = 2;
inline constexpr std::int32_t kModeOnline = 4;
inline constexpr std::int32_t kModeRemoved = 5;

inline constexpr std::int32_t kFightLevels = 32;
inline constexpr std::int32_t kFightSingleLevel = 1024;

// Bit 0 of the wait flags: the behaviours wait for the end of the current action; bit 0x200 is cleared by
// a move action.
inline constexpr std::int32_t kWaitAction = 1;
inline constexpr std::int32_t kWaitMoveCleared = 0x200;

constexpr bool InRange(std::int32_t value, std::int32_t first, std::int32_t last)
{
    return value >= first && value <= last;
}

// A weapon slot index: every caller passes -1 (slot 0) or 0, the CrowMaster having one slot.
constexpr std::int64_t SlotOf(std::int32_t index)
{
    return index == -1 ? 0 : index;
}

enum KeyIndex
{
    kFightManager,
    kCombatManager,
    kGlobal,
    kFrameFn,
    kLookFn,
    kEntryFn,
    kCameraObject,
    kDeathSound,
    kKeyCount,
};
KeyCache<kKeyCount>& Keys();

using common::FunctionIn;
// The start's steps shared by the start track and the online set-up: action 3, the main actor read, the
// target and state by fight, then the approach on track 2 (when `always`, also while it already runs).
void StartFight(ObjRef me, AI_Instance* self, bool always);
// The combat manager's shared value B: the main actor runs its special mode.
bool SharedValueB();
// Track 2 runs the combat behaviour (switched to only when it does not).
void CombatOnTrack2(AI_Instance* self);
// How far animation player 0 has run: frame over frame count, 0 without frames.
float AnimationShare(OBJ_GameObject* object);
// Goes online from any mode but online: the online set-up, then mode 4.
void EnterOnline(ObjRef me, AI_Instance* self);
// The start both fight behaviours share: mode 1 goes online (inline, or through the mode setter), mode 2
// is reported; false while they wait for the action's end or hold; a missing target becomes the main actor.
bool BehaviourMayRun(ObjRef me, AI_Instance* self, OBJ_GameObject* object, bool inline_);
// The CrowMaster turns toward the main actor it keeps.
void FacePlayer(ObjRef me, const AI_Instance* self);

} // namespace scripts::CrowMaster
