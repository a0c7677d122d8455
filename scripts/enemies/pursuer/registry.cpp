/*
 * Ties the key of each pursuer behaviour to the function that carries it out, for the Morvek, its
 * tentacles, its manager, Morvek_SE and the message relay. Registry hands the rows out as one
 * constant table, and code that looks a behaviour up by key, as the manager does for its tracking
 * function, depends on the pairing made here.
 */
#include "scripts/enemies/pursuer/registry.h"

#include "scripts/enemies/pursuer/messagerelay.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_model.h"
#include "scripts/enemies/pursuer/morvek_se.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/objects/objects.h"

namespace scripts::pursuer
{
namespace
{
// Every row accepts any position, so the key alone tells the behaviours apart. Equal constant
// names such as kInitKey or kMessagesKey belong to different namespaces, so the qualifier on the
// key must agree with the one on the function. The exception is Morvek_SE::kEnableReceiveKey,
// which is served by the shared objects::bhv_EnableReceive.
constexpr Row kRows[] = {
    {kAnyPosition, MessageRelay::kRelayKey, MessageRelay::bhv_Relay},
    {kAnyPosition, Morvek::kMessagesKey, Morvek::bhv_Messages},
    {kAnyPosition, Morvek::kInitKey, Morvek::bhv_Init},
    {kAnyPosition, Morvek::kStartKey, Morvek::bhv_Start},
    {kAnyPosition, Morvek::kRemoveKey, Morvek::bhv_Remove},
    {kAnyPosition, Morvek::kLookAtKey, Morvek::bhv_LookAt},
    {kAnyPosition, Morvek::kUpkeepKey, Morvek::bhv_Upkeep},
    {kAnyPosition, Morvek::kDeathKey, Morvek::bhv_Death},
    {kAnyPosition, Morvek::kApproachKey, Morvek::bhv_Approach},
    {kAnyPosition, Morvek::kAttachmentsKey, Morvek::bhv_Attachments},
    {kAnyPosition, Morvek::kIdleKey, Morvek::bhv_Idle},
    {kAnyPosition, Morvek::kWaitKey, Morvek::bhv_Wait},
    {kAnyPosition, Morvek::kPursuitKey, Morvek::bhv_Pursuit},
    {kAnyPosition, Morvek::kVisualsKey, Morvek::bhv_Visuals},
    {kAnyPosition, Morvek::kCinematicLinkKey, Morvek::bhv_CinematicLink},
    {kAnyPosition, Morvek::kFinalFightKey, Morvek::bhv_FinalFight},
    {kAnyPosition, Morvek_SE::kMessagesKey, Morvek_SE::bhv_Messages},
    {kAnyPosition, Morvek_SE::kEnableReceiveKey, objects::bhv_EnableReceive},
    {kAnyPosition, Morvek_SE::kSetupKey, Morvek_SE::bhv_Setup},
    {kAnyPosition, Morvek_SE::kReleaseKey, Morvek_SE::bhv_Release},
    {kAnyPosition, Morvek_SE::kFacingKey, Morvek_SE::bhv_Facing},
    {kAnyPosition, Morvek_Tentacule::kInitKey, Morvek_Tentacule::bhv_Init},
    {kAnyPosition, Morvek_Tentacule::kOfflineKey, Morvek_Tentacule::bhv_Offline},
    {kAnyPosition, Morvek_Tentacule::kDestroyKey, Morvek_Tentacule::bhv_Destroy},
    {kAnyPosition, Morvek_Tentacule::kAttackKey, Morvek_Tentacule::bhv_Attack},
    {kAnyPosition, Morvek_Tentacule::kPlaceSegmentsKey, Morvek_Tentacule::bhv_PlaceSegments},
    {kAnyPosition, Morvek_Tentacule::kHitTestKey, Morvek_Tentacule::bhv_HitTest},
    {kAnyPosition, MorvekManager::kMessagesKey, MorvekManager::bhv_Messages},
    {kAnyPosition, MorvekManager::kInitKey, MorvekManager::bhv_Init},
    {kAnyPosition, MorvekManager::kAutoActivateKey, MorvekManager::bhv_AutoActivate},
    {kAnyPosition, MorvekManager::kTrackTargetKey, MorvekManager::bhv_TrackTarget},
};
} // namespace

Table Registry()
{
    // The rows have static storage, so the table stays valid for the whole run.
    return kRows;
}

} // namespace scripts::pursuer
