/*
 * Ties the Pouncer's behaviour keys to the functions that run them and hands the rows out through
 * Registry. The keys and functions come from scripts::Pouncer, while the table lives in
 * scripts::pouncer, a different namespace that differs only in case, hence the full names in the
 * rows.
 */
#include "scripts/enemies/pouncer/registry.h"

#include "scripts/enemies/pouncer/pouncer_arrival.h"
#include "scripts/enemies/pouncer/pouncer_attacks.h"
#include "scripts/enemies/pouncer/pouncer_death.h"
#include "scripts/enemies/pouncer/pouncer_fight.h"
#include "scripts/enemies/pouncer/pouncer_frame.h"
#include "scripts/enemies/pouncer/pouncer_model.h"
#include "scripts/enemies/pouncer/pouncer_removal.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"

namespace scripts::pouncer
{
namespace
{
// Every row takes any position, so the key alone picks the function. A new behaviour needs its key
// and its function paired here.
constexpr Row kRows[] = {
    {kAnyPosition, Pouncer::kMessagesKey, Pouncer::bhv_Messages},
    {kAnyPosition, Pouncer::kSetupKey, Pouncer::bhv_Setup},
    {kAnyPosition, Pouncer::kStartKey, Pouncer::bhv_Start},
    {kAnyPosition, Pouncer::kRemoveKey, Pouncer::bhv_Remove},
    {kAnyPosition, Pouncer::kTimeFactorKey, Pouncer::bhv_TimeFactor},
    {kAnyPosition, Pouncer::kPhysicsKey, Pouncer::bhv_Physics},
    {kAnyPosition, Pouncer::kDeathKey, Pouncer::bhv_Death},
    {kAnyPosition, Pouncer::kFightKey, Pouncer::bhv_Fight},
    {kAnyPosition, Pouncer::kLurkKey, Pouncer::bhv_Lurk},
    {kAnyPosition, Pouncer::kCloseAttackKey, Pouncer::bhv_CloseAttack},
    {kAnyPosition, Pouncer::kReactionKey, Pouncer::bhv_Reaction},
    {kAnyPosition, Pouncer::kLeapKey, Pouncer::bhv_Leap},
    {kAnyPosition, Pouncer::kKnockDownKey, Pouncer::bhv_KnockDown},
    {kAnyPosition, Pouncer::kDodgeKey, Pouncer::bhv_Dodge},
    {kAnyPosition, Pouncer::kRestoreKey, Pouncer::bhv_Restore},
    {kAnyPosition, Pouncer::kFallKey, Pouncer::bhv_Fall},
};
} // namespace

Table Registry()
{
    // The rows have static storage, so they outlive this call.
    return kRows;
}

} // namespace scripts::pouncer
