/*
 * Ties each Horde and Horde boss behaviour to the key it is registered under and hands the result
 * out as one table. The thirteen Horde rows claim consecutive positions counted from
 * kFirstPosition, while the boss rows carry kAnyPosition. Nothing runs here: the functions are
 * only named, and Registry() gives access to the rows.
 */
#include "scripts/enemies/horde/registry.h"

#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_boss.h"
#include "scripts/enemies/horde/horde_model.h"

namespace scripts::horde
{
namespace
{
using namespace scripts::Horde;

// A Horde row added or removed in the middle shifts the offsets after it; they run from 0 to 12
// without a gap. Boss rows need their Horde_Boss:: prefix, because a bare kSetupKey or bhv_Setup
// finds the Horde's own through the using directive.
constexpr Row kRows[] = {
    {kFirstPosition, kRewindWatchKey, bhv_RewindWatch},
    {kFirstPosition + 1, kSetupKey, bhv_Setup},
    {kFirstPosition + 2, kStartKey, bhv_Start},
    {kFirstPosition + 3, kRemoveKey, bhv_Remove},
    {kFirstPosition + 4, kUpdate0Key, bhv_Update0},
    {kFirstPosition + 5, kUpdate4Key, bhv_Update4},
    {kFirstPosition + 6, kHeadLookAtKey, bhv_HeadLookAt},
    {kFirstPosition + 7, kEmptyKey, bhv_Empty},
    {kFirstPosition + 8, kEntryKey, bhv_Entry},
    {kFirstPosition + 9, kMessagesKey, bhv_Messages},
    {kFirstPosition + 10, kFightKey, bhv_Fight},
    {kFirstPosition + 11, kFreeKey, bhv_Free},
    {kFirstPosition + 12, kDownKey, bhv_Down},
    {kAnyPosition, Horde_Boss::kSetupKey, Horde_Boss::bhv_Setup},
    {kAnyPosition, Horde_Boss::kKnockBackKey, Horde_Boss::bhv_KnockBack},
    {kAnyPosition, Horde_Boss::kOutOfReachKey, Horde_Boss::bhv_OutOfReach},
    {kAnyPosition, Horde_Boss::kSinkKey, Horde_Boss::bhv_Sink},
    {kAnyPosition, Horde_Boss::kStartKey, Horde_Boss::bhv_Start},
    {kAnyPosition, Horde_Boss::kChargesKey, Horde_Boss::bhv_Charges},
    {kAnyPosition, Horde_Boss::kGoToPostKey, Horde_Boss::bhv_GoToPost},
    {kAnyPosition, Horde_Boss::kSensingKey, Horde_Boss::bhv_Sensing},
    {kAnyPosition, Horde_Boss::kFightKey, Horde_Boss::bhv_Fight},
    {kAnyPosition, Horde_Boss::kReleaseKey, Horde_Boss::bhv_Release},
    {kAnyPosition, Horde_Boss::kDormantWaitKey, Horde_Boss::bhv_DormantWait},
    {kAnyPosition, Horde_Boss::kDormantMessagesKey, Horde_Boss::bhv_DormantMessages},
};
} // namespace

Table Registry()
{
    // The array has static storage, so it outlives the call.
    return kRows;
}

} // namespace scripts::horde
