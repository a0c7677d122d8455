// What the Horde boss's files share: the keys it resolves, the tuning table's reads and the small
// per-frame questions of its block.
#pragma once

#include "scripts/enemies/horde/horde_boss.h"
#include "scripts/kit/keycache.h"

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Horde_Boss
{

enum BossKey
{
    kArena,
    kPostA,
    kPostB,
    kDifficultyObject,
    kCombatManager,
    kFightManager,
    kActorManager,
    kGameState,
    kCameraManager,
    kFeedback,
    kActivationSound,
    kPhase1Sound,
    kPhase2Sound,
    kDeathSound,
    kKnockBackFunction,
    kSinkFunction,
    kChargesFunction,
    kGoToPostFunction,
    kFightFunction,
    kDormantWaitFunction,
    kDormantFunction,
    kBossKeys
};
KeyCache<kBossKeys>& Keys();

// Tuning rows.
inline constexpr int kRowFastApproach = 0;
inline constexpr int kRowDelay12 = 1;
inline constexpr int kRowDelay11 = 2;
inline constexpr int kRowDelay14 = 3;
inline constexpr int kRowEngage = 4;
inline constexpr int kRowWalkSpeed = 5;
inline constexpr int kRowKinds = 6;
// The row's value in the current phase (a phase out of 0 to 2 reads phase 2).
float Tuning(const AI_Instance* self, int row);

// Item flags of the current action as the sensing keeps them.
inline constexpr std::int32_t kItemNoChoice = 0x1;
inline constexpr std::int32_t kItemDriven = 0x2;
inline constexpr std::int32_t kItemBackhand = 0x10;
inline constexpr std::int32_t kItemSteers = 0x20;
inline constexpr std::int32_t kItemBodyOff = 0x40;
inline constexpr std::int32_t kItemSpecialMode = 0x100;
bool ItemFlag(const AI_Instance* self, std::int32_t flag);
// The arena turns half round about the world's vertical.
inline constexpr float kPi = 3.14159265f;
// Every flag bit of a collision geometry.
inline constexpr std::int32_t kAllGeometryBits = 255;

// Whether track 2 of the boss runs the function of the key slot.
bool Track2Runs(const AI_Instance* self, BossKey function);
void SwitchTrack2(BossKey function);
// The boss's type-24 modifier value, and a particle entry of its effect bone made active (when it has one).
void SetModifierValue(OBJ_GameObject* boss, std::int32_t value);
void ActivateEntry(const AI_Instance* self, std::int32_t entry);
// The activation joins the three managers under the game state's switches; the death and the release leave them.
void Managers_Join(const AI_Instance* self);
void Managers_Leave(const AI_Instance* self);
// The managers and slot 1 let the body go once: it is theirs from the activation on.
void LeaveOnce(const AI_Instance* self);

} // namespace scripts::Horde_Boss
