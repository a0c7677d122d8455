// The fight manager: it paces the attacks of every registered actor, one attacker per target at a time,
// and keeps the shared timers and the shared delay of the enemy families. Every procedure takes the
// manager first; an actor that is not registered makes a procedure do nothing and a question answer 0.
#pragma once

#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scripts::Enemies_FightManager
{

// Flag bits of a registered actor.
inline constexpr std::int32_t kNoGrant = 0x40;
inline constexpr std::int32_t kAttackersFull = 0x200;
inline constexpr std::int32_t kAttackerClose = 0x40000;
inline constexpr std::int32_t kModeIdle = 0x80000;
inline constexpr std::int32_t kModeFreeAttack = 0x100000;
inline constexpr std::int32_t kModeTurnAttack = 0x200000;
inline constexpr std::int32_t kModeHeld = 0x400000;
inline constexpr std::int32_t kModeMask = 0x00780000;
inline constexpr std::int32_t kGranted = 0x800000;
inline constexpr std::int32_t kUnderAttack = 0x1000000;
inline constexpr std::int32_t kRequesting = 0x2000000;
inline constexpr std::int32_t kNoTurnRequest = 0x10000000;
inline constexpr std::int32_t kNoRequest = 0x20000000 | 0x40000000;
inline constexpr std::int32_t kSeen = static_cast<std::int32_t>(0x80000000u);

// Attack states.
inline constexpr std::int32_t kStateFree = 0;
inline constexpr std::int32_t kStateUnderAttack = 1;
inline constexpr std::int32_t kStateCoolingDown = 2;
inline constexpr std::int32_t kStateAttackingAlone = 3;

int bhv_FlushMessages();
int bhv_Init();
int bhv_RegisterMainActor();
int bhv_Stop();
int bhv_Frame();

void fn_RegisterActor(ObjRef manager, ObjRef actor);
void fn_UnregisterActor(ObjRef manager, ObjRef actor);
void fni_IsFull(ObjRef manager, std::int32_t* out);
void fn_Actor_SetParamA(ObjRef manager, ObjRef actor, std::int32_t attackId);
void fn_Actor_SetParamB(ObjRef manager, ObjRef actor, ObjRef target);
void fn_Actor_SetModeBits(ObjRef manager, ObjRef actor, std::int32_t mode);
void fn_Actor_SetFlags(ObjRef manager, ObjRef actor, std::int32_t bits);
void fn_Actor_ClearFlags(ObjRef manager, ObjRef actor, std::int32_t bits);
void fni_Actor_TestFlags(ObjRef manager, std::int32_t* out, ObjRef actor, std::int32_t bits);
// Records the attacker among the target's four: once; in the first empty entry, else over a Silhouette.
void fn_Actor_SetTarget(ObjRef manager, ObjRef target, ObjRef attacker);
// The target's request count becomes 0 and the attacker leaves its entries.
void fn_Actor_ReleaseTarget(ObjRef manager, ObjRef target, ObjRef attacker);
// 1 when more than one of the target's entries holds an active actor (the excluded one not counted when
// the flag is set).
void fni_Target_HasAttackers(ObjRef manager, std::int32_t* out, ObjRef excluded, ObjRef target,
                             std::int32_t excludeFlag);
void fni_Target_HasCrowManagerAttacker(ObjRef manager, std::int32_t* out, std::int32_t slot, ObjRef excluded);
void fn_Actor_Request(ObjRef manager, ObjRef requester, ObjRef target);
void fn_Actor_AttackDone(ObjRef manager, ObjRef actor, std::int32_t quick);
void fni_Actor_GetRequestCount(ObjRef manager, std::int32_t* out, ObjRef actor);
void fn_Actor_ClearRequestCount(ObjRef manager, ObjRef actor, std::int32_t postpone);
void fni_Actor_IsAttackTimerZero(ObjRef manager, std::int32_t* out, ObjRef actor);
void fn_Timer_Set(ObjRef manager, std::int32_t index, float seconds);
void fn_Timer_SetRandom(ObjRef manager, std::int32_t index, float min, float max);
void fn_Timer_Disable(ObjRef manager, std::int32_t index);
void fni_Timer_IsRunning(ObjRef manager, std::int32_t* out, std::int32_t index);
void fni_IsIdle(ObjRef manager, std::int32_t* out);
void fn_ResetSharedDelay(ObjRef manager);

// The family dispatch: the actor kind a row serves (the whole kind word) and what the frame does for an
// actor of that kind with its attack id. Each family adds its rows.
using FamilyFn = void (*)(ObjRef manager, ObjRef actor, std::int32_t attackId);
struct FamilyRow
{
    std::int32_t kind;
    FamilyFn attack;
    bool operator==(const FamilyRow&) const = default;
};
class FamilyTable
{
public:
    using RowType = FamilyRow;
    explicit FamilyTable(std::span<const FamilyRow> rows) : m_rows(rows) {}
    // The row serving the kind; null for none.
    const FamilyRow* Find(std::int32_t kind) const;
    std::span<const FamilyRow> rows() const { return m_rows; }
    void AddTestRows(std::span<const FamilyRow> rows) { m_testRows.insert(m_testRows.end(), rows.begin(), rows.end()); }
    void RemoveTestRows(std::span<const FamilyRow> rows) { EraseTestRows(m_testRows, rows); }

private:
    std::span<const FamilyRow> m_rows;
    std::vector<FamilyRow> m_testRows;
};
FamilyTable& Families();

} // namespace scripts::Enemies_FightManager
