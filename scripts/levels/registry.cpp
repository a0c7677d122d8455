#include "scripts/levels/registry.h"

#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"

namespace scripts::levels
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, Sector_Manager::kMessagesKey, Sector_Manager::bhv_Messages},
    {kAnyPosition, Sector_Manager::kDetectStartKey, Sector_Manager::bhv_DetectStart},
    {kAnyPosition, Sector_Manager::kDetectKey, Sector_Manager::bhv_Detect},
    {kAnyPosition, Sector_Manager::kSetupKey, Sector_Manager::bhv_Setup},
    {kAnyPosition, Sector_Manager::kStartKey, Sector_Manager::bhv_Start},
    {kAnyPosition, Sector_Manager::kRemoveKey, Sector_Manager::bhv_Remove},
    {kAnyPosition, Sector::kMessagesKey, Sector::bhv_Messages},
    {kAnyPosition, Sector::kEnterKey, Sector::bhv_Enter},
    {kAnyPosition, Sector::kLeaveKey, Sector::bhv_Leave},
    {kAnyPosition, Sector::kSyncKey, Sector::bhv_SyncMembership},
    {kAnyPosition, Sector::kSetupKey, Sector::bhv_Setup},
    {kAnyPosition, Sector::kStartKey, Sector::bhv_Start},
    {kAnyPosition, Sector::kRemoveKey, Sector::bhv_Remove},
    {kAnyPosition, Sector::kReannounceStartKey, Sector::bhv_ReannounceStart},
    {kAnyPosition, Sector::kNotifyKey, Sector::bhv_Notify},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::levels
