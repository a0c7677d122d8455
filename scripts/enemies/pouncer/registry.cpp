#include "scripts/enemies/pouncer/registry.h"

#include "scripts/enemies/pouncer/pouncer_frame.h"
#include "scripts/enemies/pouncer/pouncer_model.h"
#include "scripts/enemies/pouncer/pouncer_removal.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"

namespace scripts::pouncer
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, Pouncer::kMessagesKey, Pouncer::bhv_Messages},
    {kAnyPosition, Pouncer::kSetupKey, Pouncer::bhv_Setup},
    {kAnyPosition, Pouncer::kStartKey, Pouncer::bhv_Start},
    {kAnyPosition, Pouncer::kRemoveKey, Pouncer::bhv_Remove},
    {kAnyPosition, Pouncer::kTimeFactorKey, Pouncer::bhv_TimeFactor},
    {kAnyPosition, Pouncer::kPhysicsKey, Pouncer::bhv_Physics},
    {kAnyPosition, Pouncer::kRestoreKey, Pouncer::bhv_Restore},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::pouncer
