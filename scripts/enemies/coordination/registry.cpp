/*
 * Lists the behaviour functions of the enemy coordination scripts in one constant table and hands
 * it out through Registry. A row joins a position, a key and a function. The keys come from the
 * scripts' own headers, so a model that names a key and the row that supplies its function share
 * one constant. A behaviour left out of the table still compiles, but this registry then offers
 * nothing for its key.
 */
#include "scripts/enemies/coordination/registry.h"

#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/dialogset.h"
#include "scripts/enemies/coordination/effect_particlesequence.h"
#include "scripts/enemies/coordination/effect_repeatshake.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/coordination/enemies_ownedfx.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawnermanager.h"
#include "scripts/enemies/coordination/enemies_tetheredactor.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/enemies/coordination/helpzone.h"
#include "scripts/enemies/coordination/jumpzone.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/coordination/object_viewspotpool.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/objects/objects.h"

namespace scripts::coordination
{
namespace
{
// Rows without a fixed place use kAnyPosition; the others count up from a constant of their
// script, such as kFirstPosition + 1, so moving that constant moves the whole run. The HelpZone
// rows write positions 446 to 483 out, and each bhv_Help row repeats its position as the template
// argument, so both numbers must change together. Position 448 uses kHelpKeys[0], 449 is the wait,
// and from 450 on the key index is the position minus 449: 483 gives kHelpKeys[34]. One function
// may serve several keys, as bhv_Park, objects::bhv_EnableReceive and the bhv_SaveState of
// Effect_RepeatShake do.
constexpr Row kRows[] = {
    {kAnyPosition, Combat_Manager::kStartKey, Combat_Manager::bhv_Start},
    {kAnyPosition, Combat_Manager::kMessagesKey, Combat_Manager::bhv_Messages},
    {kAnyPosition, Combat_Manager::kMainKey, Combat_Manager::bhv_Main},
    {Combat_Manager::kStartUpPosition, Combat_Manager::kStartUpKey, Combat_Manager::bhv_StartUp},
    {Combat_Manager::kStartUpPosition + 1, Combat_Manager::kTeardownRegisterKey, Combat_Manager::bhv_TeardownRegister},
    {Combat_Manager::kStartUpPosition + 2, Combat_Manager::kTeardownKey, Combat_Manager::bhv_Teardown},
    {Combat_Manager::kStartUpPosition + 3, Combat_Manager::kRewindRestoreKey, Combat_Manager::bhv_RewindRestore},
    {kAnyPosition, Enemies_FightManager::kFlushMessagesKey, Enemies_FightManager::bhv_FlushMessages},
    {kAnyPosition, Enemies_FightManager::kInitKey, Enemies_FightManager::bhv_Init},
    {kAnyPosition, Enemies_FightManager::kRegisterMainActorKey, Enemies_FightManager::bhv_RegisterMainActor},
    {kAnyPosition, Enemies_FightManager::kStopKey, Enemies_FightManager::bhv_Stop},
    {kAnyPosition, Enemies_FightManager::kFrameKey, Enemies_FightManager::bhv_Frame},
    {Enemies_Spawner::kFirstPosition, Enemies_Spawner::kMessagesKey, Enemies_Spawner::bhv_Messages},
    {Enemies_Spawner::kFirstPosition + 1, Enemies_Spawner::kInitKey, Enemies_Spawner::bhv_Init},
    {Enemies_Spawner::kFirstPosition + 2, Enemies_Spawner::kLoadKey, Enemies_Spawner::bhv_Load},
    {Enemies_Spawner::kFirstPosition + 3, Enemies_Spawner::kReleaseKey, Enemies_Spawner::bhv_Release},
    {Enemies_Spawner::kFirstPosition + 4, Enemies_Spawner::kGenerateKey, Enemies_Spawner::bhv_Generate},
    {Enemies_Spawner::kFirstPosition + 5, Enemies_Spawner::kStopKey, Enemies_Spawner::bhv_Stop},
    {Enemies_Spawner::kFirstPosition + 6, Enemies_Spawner::kSaveKey, Enemies_Spawner::bhv_Save},
    {Enemies_SpawnerManager::kFirstPosition, Enemies_SpawnerManager::kMessagesKey,
     Enemies_SpawnerManager::bhv_Messages},
    {Enemies_SpawnerManager::kFirstPosition + 1, Enemies_SpawnerManager::kInitKey, Enemies_SpawnerManager::bhv_Init},
    {Enemies_SpawnerManager::kFirstPosition + 2, Enemies_SpawnerManager::kStartKey, Enemies_SpawnerManager::bhv_Start},
    {Enemies_SpawnerManager::kFirstPosition + 3, Enemies_SpawnerManager::kReleaseKey,
     Enemies_SpawnerManager::bhv_Release},
    {Enemies_SpawnerManager::kFirstPosition + 4, Enemies_SpawnerManager::kManageKey,
     Enemies_SpawnerManager::bhv_Manage},
    {Enemies_SpawnerManager::kFirstPosition + 5, Enemies_SpawnerManager::kStopKey, Enemies_SpawnerManager::bhv_Stop},
    {Enemies_SpawnerManager::kFirstPosition + 6, Enemies_SpawnerManager::kSaveKey, Enemies_SpawnerManager::bhv_Save},
    {kAnyPosition, Enemies_CinematicLink::kSetupKey, Enemies_CinematicLink::bhv_Setup},
    {kAnyPosition, Enemies_CinematicLink::kEndWaitKey, Enemies_CinematicLink::bhv_EndWait},
    {kAnyPosition, JumpZone::kInitKey, JumpZone::bhv_Init},
    {kAnyPosition, JumpZone::kTrackKey, JumpZone::bhv_Track},
    {DialogManager::kFirstPosition, DialogManager::kMessagesKey, DialogManager::bhv_Messages},
    {DialogManager::kFirstPosition + 1, DialogManager::kStartKey, DialogManager::bhv_Start},
    {DialogManager::kFirstPosition + 2, DialogManager::kStartFrameKey, DialogManager::bhv_StartFrame},
    {DialogManager::kFirstPosition + 3, DialogManager::kStopKey, DialogManager::bhv_Stop},
    {DialogManager::kFirstPosition + 4, DialogManager::kIdleKey, DialogManager::bhv_Idle},
    {DialogManager::kFirstPosition + 5, DialogManager::kFrameKey, DialogManager::bhv_Frame},
    {kAnyPosition, DialogSet::kUploadKey, DialogSet::bhv_Upload},
    {kAnyPosition, DialogSet::kWatchKey, DialogSet::bhv_Watch},
    {NetManager::kParkPosition, NetManager::kParkKey, bhv_Park},
    {Enemies_Navigation_Horde::kParkPosition, Enemies_Navigation_Horde::kParkKey, bhv_Park},
    {kAnyPosition, NetManager::kInitKey, NetManager::bhv_Init},
    {Weapon::kFirstPosition, Weapon::kReleaseKey, Weapon::bhv_Release},
    {Weapon::kFirstPosition + 1, Weapon::kOnGroundKey, Weapon::bhv_OnGround},
    {Weapon::kFirstPosition + 2, Weapon::kPrepareKey, Weapon::bhv_Prepare},
    {Weapon::kFirstPosition + 3, Weapon::kInitKey, Weapon::bhv_Init},
    {Weapon::kFirstPosition + 4, Weapon::kForgetHoldersKey, Weapon::bhv_ForgetHolders},
    {Weapon::kFirstPosition + 5, Weapon::kFloatAndFallKey, Weapon::bhv_FloatAndFall},
    {Weapon::kFirstPosition + 6, Weapon::kThrownFlightKey, Weapon::bhv_ThrownFlight},
    {Weapon::kFirstPosition + 7, Weapon::kRewindRestoreKey, Weapon::bhv_RewindRestore},
    {kAnyPosition, Object_ViewSpotPool::kMessagesKey, Object_ViewSpotPool::bhv_Messages},
    {kAnyPosition, Object_ViewSpotPool::kInitKey, Object_ViewSpotPool::bhv_Init},
    {kAnyPosition, Object_ViewSpotPool::kFrameKey, Object_ViewSpotPool::bhv_Frame},
    {kAnyPosition, Effect_ParticleSequence::kMessagesKey, Effect_ParticleSequence::bhv_Messages},
    {kAnyPosition, Effect_ParticleSequence::kInitKey, Effect_ParticleSequence::bhv_Init},
    {kAnyPosition, Effect_ParticleSequence::kFrameKey, Effect_ParticleSequence::bhv_Frame},
    {kAnyPosition, Effect_ParticleSequence::kSaveStateKey, Effect_ParticleSequence::bhv_SaveState},
    {kAnyPosition, Effect_ParticleSequence::kRewindKey, Effect_ParticleSequence::bhv_Rewind},
    {kAnyPosition, Effect_RepeatShake::kMessagesKey, Effect_RepeatShake::bhv_Messages},
    {kAnyPosition, Effect_RepeatShake::kInitKey, Effect_RepeatShake::bhv_Init},
    {kAnyPosition, Effect_RepeatShake::kSaveStateKey, Effect_RepeatShake::bhv_SaveState},
    {kAnyPosition, Effect_RepeatShake::kFrameKey, Effect_RepeatShake::bhv_Frame},
    {kAnyPosition, Effect_RepeatShake::kSaveStateAgainKey, Effect_RepeatShake::bhv_SaveState},
    {kAnyPosition, Enemies_OwnedFX::kMessagesKey, Enemies_OwnedFX::bhv_Messages},
    {kAnyPosition, Enemies_OwnedFX::kEnableReceiveKey, objects::bhv_EnableReceive},
    {kAnyPosition, Enemies_OwnedFX::kReleaseKey, Enemies_OwnedFX::bhv_Release},
    {kAnyPosition, Enemies_OwnedFX::kExpireKey, Enemies_OwnedFX::bhv_Expire},
    {Enemies_TetheredActor::kFirstPosition, Enemies_TetheredActor::kMessagesKey, Enemies_TetheredActor::bhv_Messages},
    {Enemies_TetheredActor::kFirstPosition + 1, Enemies_TetheredActor::kFirstStartKey,
     Enemies_TetheredActor::bhv_FirstStart},
    {Enemies_TetheredActor::kFirstPosition + 2, Enemies_TetheredActor::kStartKey, Enemies_TetheredActor::bhv_Start},
    {Enemies_TetheredActor::kFirstPosition + 3, Enemies_TetheredActor::kReleaseKey, Enemies_TetheredActor::bhv_Release},
    {Enemies_TetheredActor::kFirstPosition + 4, Enemies_TetheredActor::kFrameKey, Enemies_TetheredActor::bhv_Frame},
    {Enemies_TetheredActor::kFirstPosition + 5, Enemies_TetheredActor::kFollowKey, Enemies_TetheredActor::bhv_Follow},
    {Enemies_TetheredActor::kFirstPosition + 6, Enemies_TetheredActor::kUpdateFollowKey,
     Enemies_TetheredActor::bhv_UpdateFollow},
    {Enemies_TetheredActor::kFirstPosition + 7, Enemies_TetheredActor::kSaveKey, Enemies_TetheredActor::bhv_Save},
    {GameInterfaceManager::kSetupPosition, GameInterfaceManager::kSetupKey, GameInterfaceManager::bhv_Setup},
    {GameInterfaceManager::kSetupPosition + 1, GameInterfaceManager::kUpdateKey, GameInterfaceManager::bhv_Update},
    {GameInterfaceManager::kSetupPosition + 2, GameInterfaceManager::kMessagesKey, GameInterfaceManager::bhv_Messages},
    {kAnyPosition, Crow::kFrameKey, Crow::bhv_Frame},
    {kAnyPosition, Crow::kRemoveKey, Crow::bhv_Remove},
    {kAnyPosition, Crow::kDeadKey, Crow::bhv_Dead},
    {kAnyPosition, Crow::kMessagesKey, Crow::bhv_Messages},
    {kAnyPosition, Crow::kInitKey, Crow::bhv_Init},
    {kAnyPosition, Crow::kPerchKey, Crow::bhv_Perch},
    {kAnyPosition, Crow::kFallKey, Crow::bhv_Fall},
    {kAnyPosition, Crow::kHitRecoverKey, Crow::bhv_HitRecover},
    {kAnyPosition, Crow::kRewindKey, Crow::bhv_Rewind},
    {kAnyPosition, Crow::kCinematicKey, Crow::bhv_Cinematic},
    {kAnyPosition, Crow::kFlyKey, Crow::bhv_Fly},
    {kAnyPosition, Crow::kFlockFlightKey, Crow::bhv_FlockFlight},
    {kAnyPosition, Crow::kFlyToSlotKey, Crow::bhv_FlyToSlot},
    {kAnyPosition, Crow::kApproachKey, Crow::bhv_Approach},
    {kAnyPosition, Crow::kStrikeFlightKey, Crow::bhv_StrikeFlight},
    {kAnyPosition, CrowManager::kTeardownKey, CrowManager::bhv_Teardown},
    {kAnyPosition, CrowManager::kInitKey, CrowManager::bhv_Init},
    {kAnyPosition, CrowManager::kEndKey, CrowManager::bhv_End},
    {kAnyPosition, CrowManager::kFreeRunEndKey, CrowManager::bhv_FreeRunEnd},
    {kAnyPosition, CrowManager::kFrameKey, CrowManager::bhv_Frame},
    {kAnyPosition, CrowManager::kSaveStateKey, CrowManager::bhv_SaveState},
    {kAnyPosition, CrowManager::kSpawnKey, CrowManager::bhv_Spawn},
    {kAnyPosition, CrowManager::kMessagesKey, CrowManager::bhv_Messages},
    {kAnyPosition, CrowManager::kLoadStateKey, CrowManager::bhv_LoadState},
    {kAnyPosition, CrowManager::kEscapeKey, CrowManager::bhv_Escape},
    {kAnyPosition, CrowManager::kAttackKey, CrowManager::bhv_Attack},
    {kAnyPosition, CrowManager::kAttackWaitKey, CrowManager::bhv_AttackWait},
    {kAnyPosition, CrowManager::kPathFollowKey, CrowManager::bhv_PathFollow},
    {kAnyPosition, CrowManager::kPathRunKey, CrowManager::bhv_PathRun},
    {kAnyPosition, GameInterfaceManager::kDeactivatedKey, GameInterfaceManager::bhv_Hidden},
    {kAnyPosition, GameInterfaceManager::kReactivationKey, GameInterfaceManager::bhv_Reappear},
    {446, HelpZone::kMessagesKey, HelpZone::bhv_Messages},
    {447, HelpZone::kEnableReceiveKey, objects::bhv_EnableReceive},
    {448, HelpZone::kHelpKeys[0], HelpZone::bhv_Help<448>},
    {449, HelpZone::kWaitKey, HelpZone::bhv_Wait},
    {450, HelpZone::kHelpKeys[1], HelpZone::bhv_Help<450>},
    {451, HelpZone::kHelpKeys[2], HelpZone::bhv_Help<451>},
    {452, HelpZone::kHelpKeys[3], HelpZone::bhv_Help<452>},
    {453, HelpZone::kHelpKeys[4], HelpZone::bhv_Help<453>},
    {454, HelpZone::kHelpKeys[5], HelpZone::bhv_Help<454>},
    {455, HelpZone::kHelpKeys[6], HelpZone::bhv_Help<455>},
    {456, HelpZone::kHelpKeys[7], HelpZone::bhv_Help<456>},
    {457, HelpZone::kHelpKeys[8], HelpZone::bhv_Help<457>},
    {458, HelpZone::kHelpKeys[9], HelpZone::bhv_Help<458>},
    {459, HelpZone::kHelpKeys[10], HelpZone::bhv_Help<459>},
    {460, HelpZone::kHelpKeys[11], HelpZone::bhv_Help<460>},
    {461, HelpZone::kHelpKeys[12], HelpZone::bhv_Help<461>},
    {462, HelpZone::kHelpKeys[13], HelpZone::bhv_Help<462>},
    {463, HelpZone::kHelpKeys[14], HelpZone::bhv_Help<463>},
    {464, HelpZone::kHelpKeys[15], HelpZone::bhv_Help<464>},
    {465, HelpZone::kHelpKeys[16], HelpZone::bhv_Help<465>},
    {466, HelpZone::kHelpKeys[17], HelpZone::bhv_Help<466>},
    {467, HelpZone::kHelpKeys[18], HelpZone::bhv_Help<467>},
    {468, HelpZone::kHelpKeys[19], HelpZone::bhv_Help<468>},
    {469, HelpZone::kHelpKeys[20], HelpZone::bhv_Help<469>},
    {470, HelpZone::kHelpKeys[21], HelpZone::bhv_Help<470>},
    {471, HelpZone::kHelpKeys[22], HelpZone::bhv_Help<471>},
    {472, HelpZone::kHelpKeys[23], HelpZone::bhv_Help<472>},
    {473, HelpZone::kHelpKeys[24], HelpZone::bhv_Help<473>},
    {474, HelpZone::kHelpKeys[25], HelpZone::bhv_Help<474>},
    {475, HelpZone::kHelpKeys[26], HelpZone::bhv_Help<475>},
    {476, HelpZone::kHelpKeys[27], HelpZone::bhv_Help<476>},
    {477, HelpZone::kHelpKeys[28], HelpZone::bhv_Help<477>},
    {478, HelpZone::kHelpKeys[29], HelpZone::bhv_Help<478>},
    {479, HelpZone::kHelpKeys[30], HelpZone::bhv_Help<479>},
    {480, HelpZone::kHelpKeys[31], HelpZone::bhv_Help<480>},
    {481, HelpZone::kHelpKeys[32], HelpZone::bhv_Help<481>},
    {482, HelpZone::kHelpKeys[33], HelpZone::bhv_Help<482>},
    {483, HelpZone::kHelpKeys[34], HelpZone::bhv_Help<483>},
};
} // namespace

// The only way to reach the rows from outside, since kRows sits in an unnamed namespace. It does
// no work beyond the conversion to Table, so calling it again yields the same rows.
Table Registry()
{
    // kRows has static storage and lasts as long as the program, so the returned table may refer
    // to it without owning a copy.
    return kRows;
}

} // namespace scripts::coordination
