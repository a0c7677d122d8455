/*
 * Ties the CrowMaster's behaviour functions to their keys in one constant table, which Registry
 * returns for registration.
 */
#include "scripts/enemies/crowmaster/registry.h"

#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_frame.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"

namespace scripts::crowmaster
{
namespace
{
using namespace scripts::CrowMaster;

// Navigation is the one row bound to a position of its own; the others use kAnyPosition.
constexpr Row kRows[] = {
    {kAnyPosition, kInitKey, bhv_Init},
    {kAnyPosition, kStartKey, bhv_Start},
    {kAnyPosition, kRemoveKey, bhv_Remove},
    {kAnyPosition, kMessagesKey, bhv_Messages},
    {kAnyPosition, kCinematicEntryKey, bhv_CinematicEntry},
    {kAnyPosition, kDeathKey, bhv_Death},
    {kAnyPosition, kModeWatchKey, bhv_ModeWatch},
    {kAnyPosition, kLookKey, bhv_UpdateTrack4},
    {kAnyPosition, kApproachKey, bhv_Approach},
    {kAnyPosition, kCombatKey, bhv_Combat},
    {kNavigationPosition, kNavigationKey, bhv_Navigation},
    {kAnyPosition, kFrameKey, bhv_UpdateTrack0},
};
} // namespace

// kRows has static storage, so the result may refer to it for the whole run.
Table Registry()
{
    return kRows;
}

} // namespace scripts::crowmaster
