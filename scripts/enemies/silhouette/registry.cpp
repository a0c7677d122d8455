/*
 * Gives the Silhouette's behaviours to the script kit as one constant table, where each row joins
 * a position, a key and a function. Positions are offsets from S::kFirstPosition, so the block can
 * move as a whole while its inner order stays fixed. The rows are private to this unit and leave
 * it through Registry().
 */
#include "scripts/enemies/silhouette/registry.h"

#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_model.h"

namespace scripts::silhouette
{
namespace
{
namespace S = Silhouette;
// The game fixes the fourteen positions, in this order.
constexpr Row kRows[] = {
    {S::kFirstPosition, S::kRewindRestoreKey, S::bhv_RewindRestore},
    {S::kFirstPosition + 1, S::kInitKey, S::bhv_Init},
    {S::kFirstPosition + 2, S::kTurnInPlaceKey, S::bhv_TurnInPlace},
    {S::kFirstPosition + 3, S::kStartKey, S::bhv_Start},
    {S::kFirstPosition + 4, S::kRemoveKey, S::bhv_Remove},
    {S::kFirstPosition + 5, S::kUpdateKey, S::bhv_Update},
    {S::kFirstPosition + 6, S::kMovementKey, S::bhv_Movement},
    {S::kFirstPosition + 7, S::kLookAtKey, S::bhv_LookAt},
    {S::kFirstPosition + 8, S::kReactionKey, S::bhv_Reaction},
    {S::kFirstPosition + 9, S::kAppearKey, S::bhv_Appear},
    {S::kFirstPosition + 10, S::kMessagesKey, S::bhv_Messages},
    {S::kFirstPosition + 11, S::kWatchKey, S::bhv_Watch},
    {S::kFirstPosition + 12, S::kAttackKey, S::bhv_Attack},
    {S::kFirstPosition + 13, S::kLeapKey, S::bhv_Leap},
};
} // namespace

Table Registry()
{
    // The array has static storage, so the rows outlive the call.
    return kRows;
}

} // namespace scripts::silhouette
