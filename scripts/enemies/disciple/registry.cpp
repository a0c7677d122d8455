/*
 * Lists the Disciple's behaviours and its setup and remove functions by position and key, and
 * hands the list out as one table.
 */
#include "scripts/enemies/disciple/registry.h"

#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/disciple/disciple_model.h"

namespace scripts::disciple
{
namespace
{
using namespace scripts::Disciple;

// Start, combat and update are tied to positions of their own; the rest use kAnyPosition, so the
// key is what tells them apart.
constexpr Row kRows[] = {
    {kStartPosition, kStartKey, bhv_Start},
    {kCombatPosition, kCombatKey, bhv_Combat},
    {kUpdatePosition, kUpdateKey, bhv_Update},
    {kAnyPosition, kMessagesKey, bhv_Messages},
    {kAnyPosition, kSetupKey, fn_Setup},
    {kAnyPosition, kRemoveKey, fn_Remove},
    {kAnyPosition, kIdleKey, bhv_Idle},
    {kAnyPosition, kReactionKey, bhv_Reaction},
    {kAnyPosition, kPursuitKey, bhv_Pursuit},
    {kAnyPosition, kCinematicKey, bhv_Cinematic},
    {kAnyPosition, kMotionKey, bhv_Motion},
    {kAnyPosition, kHeadLookKey, bhv_HeadLook},
    {kAnyPosition, kRewindSyncKey, bhv_RewindSync},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::disciple
