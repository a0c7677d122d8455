#include "scripts/enemies/horde/registry.h"

#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_model.h"

namespace scripts::horde
{
namespace
{
using namespace scripts::Horde;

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
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::horde
