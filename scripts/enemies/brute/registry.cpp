/*
 * Binds the behaviours of the Brute scripts' classes to the keys they are registered under. Each
 * row holds a position, then a key and a handler taken from the same class, and Registry hands out
 * the whole list. Nothing here runs a behaviour or keeps state: what a behaviour does and the
 * value of its key stay with its class, which is why the class headers are included. A new
 * behaviour is registered through this table only once it has a row of its own.
 */
#include "scripts/enemies/brute/registry.h"

#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/clothing_skirt.h"
#include "scripts/enemies/brute/crowmaster_robe.h"
#include "scripts/enemies/brute/enemies_attackbeam.h"
#include "scripts/enemies/brute/enemies_attackwave.h"
#include "scripts/enemies/brute/enemies_damagecolumn.h"
#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"
#include "scripts/enemies/brute/enemies_fxtrail.h"
#include "scripts/enemies/brute/enemies_projectile.h"

namespace scripts::brute
{
namespace
{
// The key and the handler of a row must belong together: the handlers all fill the same field, so
// a key paired with another class's behaviour still compiles and binds the wrong one. Only the
// Brute_Foot rows name a position; Setup, Start, Destroyed and Follow take kFirstPosition plus 0,
// 1, 2 and 3, so if the first were 10, Follow would take 13. These offsets are written by hand and
// do not follow from a row's place in the table, so a row put between them means renumbering the
// later ones.
constexpr Row kRows[] = {
    {kAnyPosition, Enemies_FXCopy::kInitKey, Enemies_FXCopy::bhv_Init},
    {kAnyPosition, Enemies_FXCopy::kStartKey, Enemies_FXCopy::bhv_Start},
    {kAnyPosition, Enemies_FXCopy::kUpdateKey, Enemies_FXCopy::bhv_Update},
    {kAnyPosition, Enemies_FXBurst::kEmitKey, Enemies_FXBurst::bhv_Emit},
    {kAnyPosition, Enemies_AttackBeam::kMessagesKey, Enemies_AttackBeam::bhv_Messages},
    {kAnyPosition, Enemies_AttackBeam::kInitKey, Enemies_AttackBeam::bhv_Init},
    {kAnyPosition, Enemies_AttackBeam::kAutoStartKey, Enemies_AttackBeam::bhv_AutoStart},
    {kAnyPosition, Enemies_AttackBeam::kUpdateKey, Enemies_AttackBeam::bhv_Update},
    {kAnyPosition, Enemies_AttackWave::kStartKey, Enemies_AttackWave::bhv_Start},
    {kAnyPosition, Enemies_AttackWave::kUpdateKey, Enemies_AttackWave::bhv_Update},
    {kAnyPosition, Enemies_Projectile::kDropMessageKey, Enemies_Projectile::bhv_DropMessage},
    {kAnyPosition, Enemies_Projectile::kInitKey, Enemies_Projectile::bhv_Init},
    {kAnyPosition, Enemies_Projectile::kLaunchKey, Enemies_Projectile::bhv_Launch},
    {kAnyPosition, Enemies_Projectile::kReleaseKey, Enemies_Projectile::bhv_Release},
    {kAnyPosition, Enemies_Projectile::kUpdateKey, Enemies_Projectile::bhv_Update},
    {kAnyPosition, Enemies_Projectile::kRewindEndKey, Enemies_Projectile::bhv_OnRewindEnd},
    {kAnyPosition, Enemies_DamageColumn::kMessagesKey, Enemies_DamageColumn::bhv_Messages},
    {kAnyPosition, Enemies_DamageColumn::kInitKey, Enemies_DamageColumn::bhv_Init},
    {kAnyPosition, Enemies_DamageColumn::kUpdateKey, Enemies_DamageColumn::bhv_Update},
    {kAnyPosition, Enemies_DamageColumn::kRefreshKey, Enemies_DamageColumn::bhv_Refresh},
    {kAnyPosition, Enemies_FXTrail::kInitKey, Enemies_FXTrail::bhv_Init},
    {kAnyPosition, Enemies_FXTrail::kStartKey, Enemies_FXTrail::bhv_Start},
    {kAnyPosition, Enemies_FXTrail::kUpdateKey, Enemies_FXTrail::bhv_Update},
    {kAnyPosition, Enemies_FXTrail::kReleaseKey, Enemies_FXTrail::bhv_OnRelease},
    {kAnyPosition, Enemies_FXCarrier::kInitKey, Enemies_FXCarrier::bhv_Init},
    {kAnyPosition, Enemies_FXCarrier::kStartKey, Enemies_FXCarrier::bhv_Start},
    {kAnyPosition, Enemies_FXCarrier::kUpdateKey, Enemies_FXCarrier::bhv_Update},
    {kAnyPosition, Enemies_FXCarrier::kReleaseKey, Enemies_FXCarrier::bhv_OnRelease},
    {kAnyPosition, CrowMaster_Robe::kStartKey, CrowMaster_Robe::bhv_Start},
    {kAnyPosition, CrowMaster_Robe::kDestroyKey, CrowMaster_Robe::bhv_Destroy},
    {kAnyPosition, CrowMaster_Robe::kFollowKey, CrowMaster_Robe::bhv_FollowRobe},
    {kAnyPosition, CrowMaster_Robe::kOnlineKey, CrowMaster_Robe::bhv_Online},
    {kAnyPosition, Clothing_Skirt::kReleaseKey, Clothing_Skirt::bhv_Release},
    {kAnyPosition, Actor_Manager::kListenKey, Actor_Manager::bhv_Listen},
    {kAnyPosition, Actor_Manager::kWaitStartKey, Actor_Manager::bhv_Wait_Start},
    {kAnyPosition, Actor_Manager::kWaitKey, Actor_Manager::bhv_Wait},
    {kAnyPosition, Actor_Manager::kInitKey, Actor_Manager::bhv_Init},
    {kAnyPosition, Actor_Manager::kStartKey, Actor_Manager::bhv_Start},
    {kAnyPosition, Actor_Manager::kOnRemoveKey, Actor_Manager::bhv_OnRemove},
    {Brute_Foot::kFirstPosition, Brute_Foot::kSetupKey, Brute_Foot::bhv_Setup},
    {Brute_Foot::kFirstPosition + 1, Brute_Foot::kStartKey, Brute_Foot::bhv_Start},
    {Brute_Foot::kFirstPosition + 2, Brute_Foot::kDestroyedKey, Brute_Foot::bhv_Destroyed},
    {Brute_Foot::kFirstPosition + 3, Brute_Foot::kFollowKey, Brute_Foot::bhv_Follow},
    {kAnyPosition, Brute::kMessagesKey, Brute::bhv_Messages},
    {kAnyPosition, Brute::kSetupKey, Brute::bhv_Setup},
    {kAnyPosition, Brute::kStartKey, Brute::bhv_Start},
    {kAnyPosition, Brute::kRemoveKey, Brute::bhv_Remove},
    {kAnyPosition, Brute::kCinematicLinkKey, Brute::bhv_CinematicLink},
    {kAnyPosition, Brute::kReportKey, Brute::bhv_Report},
    {kAnyPosition, Brute::kMeleeKey, Brute::bhv_Melee},
    {kAnyPosition, Brute::kApproachKey, Brute::bhv_Approach},
    {kAnyPosition, Brute::kDeathKey, Brute::bhv_Death},
    {kAnyPosition, Brute::kNavigationKey, Brute::bhv_Navigation},
    {kAnyPosition, Brute::kFrameUpdateKey, Brute::bhv_FrameUpdate},
    {kAnyPosition, Brute::kBodyFollowKey, Brute::bhv_BodyFollow},
    {kAnyPosition, Brute::kWaitKey, Brute::bhv_Wait},
    {kAnyPosition, Brute::kRodeoKey, Brute::bhv_Rodeo},
    {kAnyPosition, Brute::kHeadTrackKey, Brute::bhv_HeadTrack},
    {kAnyPosition, Brute::kModeWatchKey, Brute::bhv_ModeWatch},
};
} // namespace

// The only way to the rows from outside, as the array sits in an unnamed namespace. Calling it
// registers nothing by itself; it builds a Table from constant data, so it needs no earlier set-up
// and answers the same rows however often it is called.
Table Registry()
{
    // The array has static storage, so a Table that merely refers to it stays valid after the
    // return, which a local array would not allow. No row count is written here, so adding a row
    // needs no second change.
    return kRows;
}

} // namespace scripts::brute
