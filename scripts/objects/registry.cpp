/*
 * Gathers the entry points of the interactive-object scripts into one constant table and hands it
 * out through a single call. A row ties together a position number or kAnyPosition, a key constant
 * from the script's own namespace, and the function that belongs to that key. The scripts do not
 * add themselves here: a script takes part because its header is included below and its rows stand
 * in the table. The table is fixed at compile time and nothing here changes it, so Registry()
 * needs no set-up call first and gives the same rows at every call.
 */
#include "scripts/objects/registry.h"

#include "scripts/objects/io_actiongroup.h"
#include "scripts/objects/io_alignpuzzle.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_breakable.h"
#include "scripts/objects/io_breakablecontainer.h"
#include "scripts/objects/io_contactreaction.h"
#include "scripts/objects/io_countdowntimer.h"
#include "scripts/objects/io_damageline.h"
#include "scripts/objects/io_damagezone.h"
#include "scripts/objects/io_counterbalance.h"
#include "scripts/objects/io_crumblingfloor.h"
#include "scripts/objects/io_enemyholder.h"
#include "scripts/objects/io_fallingbox.h"
#include "scripts/objects/io_floorswitch.h"
#include "scripts/objects/io_gridblocker.h"
#include "scripts/objects/io_hazard.h"
#include "scripts/objects/io_homingpickup.h"
#include "scripts/objects/io_killzone.h"
#include "scripts/objects/io_leverlock.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_mover.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_pickup.h"
#include "scripts/objects/io_portal.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/io_sequencepuzzle.h"
#include "scripts/objects/io_shuttle.h"
#include "scripts/objects/io_swayplatform.h"
#include "scripts/objects/io_teleportpoint.h"
#include "scripts/objects/io_thrower.h"
#include "scripts/objects/io_timeattack.h"
#include "scripts/objects/io_throwtarget.h"
#include "scripts/objects/io_trapezetrigger.h"
#include "scripts/objects/io_traps.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/swingpole.h"

namespace scripts::objects
{
namespace
{
// The numbered rows form two unbroken runs, 578 to 666 and 673 to 678, and no number occurs twice.
// Rows with kAnyPosition stand between them without using up a number: SwingPole ends at 655, six
// IO_ActionGroup rows follow, and IO_GridBlocker goes on at 656. One function may serve several
// keys: IO_CrumblingFloor::bhv_Save stands at 581 under kSaveKey and at 583 under kSaveKey2.
// Functions without a script prefix, such as bhv_EnableReceive, come from the enclosing namespace
// and can be paired with the keys of several scripts, so there the key alone tells whose row it
// is.
constexpr Row kRows[] = {
    {578, IO_CrumblingFloor::kInitKey, IO_CrumblingFloor::bhv_Init},
    {579, IO_CrumblingFloor::kMessagesKey, IO_CrumblingFloor::bhv_Messages},
    {580, IO_CrumblingFloor::kCrumbleKey, IO_CrumblingFloor::bhv_Crumble},
    {581, IO_CrumblingFloor::kSaveKey, IO_CrumblingFloor::bhv_Save},
    {582, IO_CrumblingFloor::kSyncKey, IO_CrumblingFloor::bhv_Sync},
    {583, IO_CrumblingFloor::kSaveKey2, IO_CrumblingFloor::bhv_Save},
    {584, IO_FloorSwitch::kMessagesKey, IO_FloorSwitch::bhv_Messages},
    {585, IO_FloorSwitch::kInitKey, IO_FloorSwitch::bhv_Init},
    {586, IO_FloorSwitch::kRemoveKey, IO_FloorSwitch::bhv_Remove},
    {587, IO_FloorSwitch::kPlateKey, IO_FloorSwitch::bhv_Plate},
    {588, IO_FloorSwitch::kSaveKey, IO_FloorSwitch::bhv_Save},
    {589, IO_FloorSwitch::kKeepInPlaceKey, IO_FloorSwitch::bhv_KeepInPlace},
    {590, IO_TrapezeTrigger::kMessagesKey, IO_TrapezeTrigger::bhv_Messages},
    {591, IO_TrapezeTrigger::kInitKey, IO_TrapezeTrigger::bhv_Init},
    {592, IO_TrapezeTrigger::kWatchKey, IO_TrapezeTrigger::bhv_Watch},
    {593, IO_TrapezeTrigger::kRemoveKey, IO_TrapezeTrigger::bhv_Remove},
    {594, IO_TrapezeTrigger::kSaveKey, IO_TrapezeTrigger::bhv_Save},
    {595, IO_SwayPlatform::kTiltKey, IO_SwayPlatform::bhv_Tilt},
    {596, IO_SwayPlatform::kLevelKey, IO_SwayPlatform::bhv_Level},
    {597, IO_SwayPlatform::kInitKey, IO_SwayPlatform::bhv_Init},
    {598, IO_SwayPlatform::kTurnKey, IO_SwayPlatform::bhv_Turn},
    {599, IO_SwayPlatform::kMessagesKey, IO_SwayPlatform::bhv_Messages},
    {600, IO_SwayPlatform::kWobbleKey, IO_SwayPlatform::bhv_Wobble},
    {601, IO_BreakableContainer::kMessagesKey, IO_BreakableContainer::bhv_Messages},
    {602, IO_BreakableContainer::kInitKey, IO_BreakableContainer::bhv_Init},
    {603, IO_BreakableContainer::kSyncKey, IO_BreakableContainer::bhv_Sync},
    {604, IO_BreakableContainer::kBrokenKey, IO_BreakableContainer::bhv_Broken},
    {605, IO_BreakableContainer::kRemoveKey, IO_BreakableContainer::bhv_Remove},
    {606, IO_BreakableContainer::kSaveKey, IO_BreakableContainer::bhv_Save},
    {607, IO_Box::kInitKey, IO_Box::bhv_Init},
    {608, IO_Box::kMessagesKey, IO_Box::bhv_Messages},
    {609, IO_Box::kFallKey, IO_Box::bhv_Fall},
    {610, IO_Box::kPushedKey, IO_Box::bhv_Pushed},
    {611, IO_Box::kRemoveKey, IO_Box::bhv_Remove},
    {612, IO_Box::kTipKey, IO_Box::bhv_Tip},
    {613, IO_Box::kSettleKey, IO_Box::bhv_Settle},
    {614, IO_Box::kFallDelayKey, IO_Box::bhv_FallDelay},
    {615, IO_Box::kSaveKey, IO_Box::bhv_Save},
    {616, IO_Traps::kMessagesKey, IO_Traps::bhv_Messages},
    {617, IO_Traps::kSetupKey, IO_Traps::bhv_Setup},
    {618, IO_Traps::kActiveKey, IO_Traps::bhv_Active},
    {619, IO_Traps::kCleanupKey, IO_Traps::bhv_Cleanup},
    {620, IO_Traps::kInitKey, IO_Traps::bhv_Init},
    {621, IO_Traps::kStartKey, IO_Traps::bhv_Start},
    {622, IO_Traps::kWarmUpKey, IO_Traps::bhv_WarmUp},
    {623, IO_Traps::kRetractKey, IO_Traps::bhv_Retract},
    {624, IO_Traps::kSyncKey, IO_Traps::bhv_Sync},
    {625, IO_Traps::kSaveKey, IO_Traps::bhv_Save},
    {626, IO_Traps::kSpikeLineKey, IO_Traps::bhv_SpikeLine},
    {627, IO_Pickup::kStartKey, IO_Pickup::bhv_Start},
    {628, IO_Pickup::kInitKey, IO_Pickup::bhv_Init},
    {629, IO_Pickup::kResetKey, IO_Pickup::bhv_Reset},
    {630, IO_Pickup::kMessagesKey, IO_Pickup::bhv_Messages},
    {631, IO_Pickup::kHoverKey, IO_Pickup::bhv_Hover},
    {632, IO_Pickup::kAfterCollectKey, IO_Pickup::bhv_AfterCollect},
    {633, IO_Pickup::kRemoveKey, IO_Pickup::bhv_Remove},
    {634, IO_Pickup::kBlinkKey, IO_Pickup::bhv_Blink},
    {635, IO_Pickup::kCollectKey, IO_Pickup::bhv_Collect},
    {636, IO_Pickup::kSaveKey, IO_Pickup::bhv_Save},
    {637, IO_Mover::kMessagesKey, IO_Mover::bhv_Messages},
    {638, IO_Mover::kMoveKey, IO_Mover::bhv_Move},
    {639, IO_Mover::kInitKey, IO_Mover::bhv_Init},
    {640, IO_Mover::kStartKey, IO_Mover::bhv_Start},
    {641, IO_Mover::kSaveKey, IO_Mover::bhv_Save},
    {642, IO_Breakable::kMessagesKey, IO_Breakable::bhv_Messages},
    {643, IO_Breakable::kInitKey, IO_Breakable::bhv_Init},
    {644, IO_Breakable::kBreakKey, IO_Breakable::bhv_Break},
    {645, IO_Breakable::kUnregisterKey, IO_Breakable::bhv_Unregister},
    {646, IO_Breakable::kRestoreKey, IO_Breakable::bhv_Restore},
    {647, IO_Breakable::kRegisterKey, IO_Breakable::bhv_Register},
    {648, IO_Breakable::kSaveKey, IO_Breakable::bhv_Save},
    {649, IO_Hazard::kMessagesKey, IO_Hazard::bhv_Messages},
    {650, IO_Hazard::kHurtKey, IO_Hazard::bhv_Hurt},
    {651, IO_Hazard::kInitKey, IO_Hazard::bhv_Init},
    {652, IO_Hazard::kStartKey, IO_Hazard::bhv_Start},
    {653, IO_Hazard::kSaveKey, IO_Hazard::bhv_Save},
    {654, SwingPole::kInitKey, SwingPole::bhv_Init},
    {655, SwingPole::kSettleKey, SwingPole::bhv_Settle},
    {kAnyPosition, IO_ActionGroup::kSetupCheckKey, IO_ActionGroup::bhv_SetupCheck},
    {kAnyPosition, IO_ActionGroup::kSetupKey, IO_ActionGroup::bhv_Setup},
    {kAnyPosition, IO_ActionGroup::kWaitKey, IO_ActionGroup::bhv_Wait},
    {kAnyPosition, IO_ActionGroup::kMessagesKey, IO_ActionGroup::bhv_Messages},
    {kAnyPosition, IO_ActionGroup::kRemoveKey, IO_ActionGroup::bhv_Remove},
    {kAnyPosition, IO_ActionGroup::kAfterRewindKey, IO_ActionGroup::bhv_AfterRewind},
    {656, IO_GridBlocker::kMessagesKey, IO_GridBlocker::bhv_Messages},
    {657, IO_GridBlocker::kInitKey, IO_GridBlocker::bhv_Init},
    {658, IO_GridBlocker::kStartKey, IO_GridBlocker::bhv_Start},
    {659, IO_KillZone::kWatchKey, IO_KillZone::bhv_Watch},
    {660, IO_KillZone::kInsideKey, IO_KillZone::bhv_Inside},
    {661, IO_KillZone::kInitKey, IO_KillZone::bhv_Init},
    {662, IO_KillZone::kKillKey, IO_KillZone::bhv_Kill},
    {663, IO_ContactReaction::kMessagesKey, IO_ContactReaction::bhv_Messages},
    {664, IO_ContactReaction::kEnableReceiveKey, bhv_EnableReceive},
    {665, IO_ContactReaction::kStartKey, IO_ContactReaction::bhv_Start},
    {666, IO_ContactReaction::kReactKey, IO_ContactReaction::bhv_React},
    {kAnyPosition, IO_AlignPuzzle::kMessagesKey, IO_AlignPuzzle::bhv_Messages},
    {kAnyPosition, IO_AlignPuzzle::kEnableReceiveKey, bhv_EnableReceive},
    {kAnyPosition, IO_AlignPuzzle::kInitKey, IO_AlignPuzzle::bhv_Init},
    {kAnyPosition, IO_AlignPuzzle::kSaveKey, IO_AlignPuzzle::bhv_Save},
    {kAnyPosition, IO_AlignPuzzle::kFadeKey, IO_AlignPuzzle::bhv_Fade},
    {673, IO_TimeAttack::kMessagesKey, IO_TimeAttack::bhv_Messages},
    {674, IO_TimeAttack::kEnableReceiveKey, bhv_EnableReceive},
    {675, IO_TimeAttack::kInitKey, IO_TimeAttack::bhv_Init},
    {676, IO_TimeAttack::kRoundKey, IO_TimeAttack::bhv_Round},
    {677, IO_TimeAttack::kShowResultsKey, IO_TimeAttack::bhv_ShowResults},
    {678, IO_TimeAttack::kAfterRewindKey, IO_TimeAttack::bhv_AfterRewind},
    {kAnyPosition, IO_CountdownTimer::kMessageKey, IO_CountdownTimer::bhv_Message},
    {kAnyPosition, IO_CountdownTimer::kEnableReceiveKey, bhv_EnableReceive},
    {kAnyPosition, IO_CountdownTimer::kSetupKey, IO_CountdownTimer::bhv_Setup},
    {kAnyPosition, IO_CountdownTimer::kStopKey, bhv_StopTrack2},
    {kAnyPosition, IO_CountdownTimer::kCountdownKey, IO_CountdownTimer::bhv_Countdown},
    {kAnyPosition, IO_CounterBalance::kMessagesKey, IO_CounterBalance::bhv_Messages},
    {kAnyPosition, IO_CounterBalance::kInitKey, IO_CounterBalance::bhv_Init},
    {kAnyPosition, IO_CounterBalance::kSetupKey, IO_CounterBalance::bhv_Setup},
    {kAnyPosition, IO_CounterBalance::kMoveKey, IO_CounterBalance::bhv_Move},
    {kAnyPosition, IO_CounterBalance::kWatchKey, IO_CounterBalance::bhv_WatchSide},
    {kAnyPosition, IO_DamageLine::kMessagesKey, IO_DamageLine::bhv_Messages},
    {kAnyPosition, IO_DamageLine::kSetupKey, IO_DamageLine::bhv_Setup},
    {kAnyPosition, IO_DamageLine::kDestroyKey, IO_DamageLine::bhv_Destroy},
    {kAnyPosition, IO_DamageLine::kStartKey, IO_DamageLine::bhv_Start},
    {kAnyPosition, IO_DamageLine::kSpawnKey, IO_DamageLine::bhv_Spawn},
    {kAnyPosition, IO_DamageLine::kTicksKey, IO_DamageLine::bhv_Ticks},
    {kAnyPosition, IO_DamageZone::kMessagesKey, IO_DamageZone::bhv_Messages},
    {kAnyPosition, IO_DamageZone::kEnableReceiveKey, bhv_EnableReceive},
    {kAnyPosition, IO_DamageZone::kTickKey, IO_DamageZone::bhv_Tick},
    {kAnyPosition, IO_DamageZone::kStartKey, IO_DamageZone::bhv_Start},
    {kAnyPosition, IO_EnemyHolder::kMessagesKey, IO_EnemyHolder::bhv_Messages},
    {kAnyPosition, IO_EnemyHolder::kSetupKey, IO_EnemyHolder::bhv_Setup},
    {kAnyPosition, IO_EnemyHolder::kStartKey, IO_EnemyHolder::bhv_Start},
    {kAnyPosition, IO_EnemyHolder::kCleanupKey, IO_EnemyHolder::bhv_Cleanup},
    {kAnyPosition, IO_EnemyHolder::kMainKey, IO_EnemyHolder::bhv_Main},
    {kAnyPosition, IO_EnemyHolder::kReconcileKey, IO_EnemyHolder::bhv_Reconcile},
    {kAnyPosition, IO_EnemyHolder::kPrepareKey, IO_EnemyHolder::bhv_Prepare},
    {kAnyPosition, IO_FallingBox::kMessagesKey, IO_FallingBox::bhv_Messages},
    {kAnyPosition, IO_FallingBox::kSetup1Key, IO_FallingBox::bhv_Setup1},
    {kAnyPosition, IO_FallingBox::kSetup2Key, IO_FallingBox::bhv_Setup2},
    {kAnyPosition, IO_FallingBox::kSaveKey, IO_FallingBox::bhv_Save},
    {kAnyPosition, IO_FallingBox::kFallKey, IO_FallingBox::bhv_Fall},
    {kAnyPosition, IO_FallingBox::kReconcileKey, IO_FallingBox::bhv_Reconcile},
    {kAnyPosition, IO_HomingPickup::kInitKey, IO_HomingPickup::bhv_Init},
    {kAnyPosition, IO_HomingPickup::kStartKey, IO_HomingPickup::bhv_Start},
    {kAnyPosition, IO_HomingPickup::kMessagesKey, IO_HomingPickup::bhv_Messages},
    {kAnyPosition, IO_HomingPickup::kPhaseKey, IO_HomingPickup::bhv_Phase},
    {kAnyPosition, IO_LeverLock::kMessagesKey, IO_LeverLock::bhv_Messages},
    {kAnyPosition, IO_LeverLock::kEnableReceiveKey, bhv_EnableReceive},
    {kAnyPosition, IO_LeverLock::kInitKey, IO_LeverLock::bhv_Init},
    {kAnyPosition, IO_LeverLock::kDiagOnlyKey, bhv_DiagOnly},
    {kAnyPosition, IO_LeverLock2::kMessagesKey, IO_LeverLock2::bhv_Messages},
    {kAnyPosition, IO_LeverLock2::kEnableReceiveKey, bhv_EnableReceive},
    {kAnyPosition, IO_LeverLock2::kInitKey, IO_LeverLock2::bhv_Init},
    {kAnyPosition, IO_LeverLock2::kDiagOnlyKey, bhv_DiagOnly},
    {kAnyPosition, IO_Manager::kSetupKey, IO_Manager::bhv_Setup},
    {kAnyPosition, IO_Manager::kMessagesKey, IO_Manager::bhv_Messages},
    {kAnyPosition, IO_Manager::kEndKey, IO_Manager::bhv_End},
    {kAnyPosition, IO_MovingDoor::kInitKey, IO_MovingDoor::bhv_Init},
    {kAnyPosition, IO_MovingDoor::kStartKey, IO_MovingDoor::bhv_Start},
    {kAnyPosition, IO_MovingDoor::kMessagesKey, IO_MovingDoor::bhv_Messages},
    {kAnyPosition, IO_MovingDoor::kMotionKey, IO_MovingDoor::bhv_Motion},
    {kAnyPosition, IO_MovingDoor::kRefreshKey, IO_MovingDoor::bhv_Refresh},
    {kAnyPosition, IO_MovingDoor::kUnregisterKey, IO_MovingDoor::bhv_Unregister},
    {kAnyPosition, IO_MovingDoor::kSaveKey, IO_MovingDoor::bhv_Save},
    {kAnyPosition, IO_Portal::kInitKey, IO_Portal::bhv_Init},
    {kAnyPosition, IO_Portal::kStartKey, IO_Portal::bhv_Start},
    {kAnyPosition, IO_Portal::kMessagesKey, IO_Portal::bhv_Messages},
    {kAnyPosition, IO_Portal::kSequenceKey, IO_Portal::bhv_Sequence},
    {kAnyPosition, IO_Portal::kRemoveKey, IO_Portal::bhv_Remove},
    {kAnyPosition, IO_SequencePuzzle::kMessagesKey, IO_SequencePuzzle::bhv_Messages},
    {kAnyPosition, IO_SequencePuzzle::kVisualSetupKey, IO_SequencePuzzle::bhv_VisualSetup},
    {kAnyPosition, IO_SequencePuzzle::kInitKey, IO_SequencePuzzle::bhv_Init},
    {kAnyPosition, IO_SequencePuzzle::kSaveKey, IO_SequencePuzzle::bhv_Save},
    {kAnyPosition, IO_SequencePuzzle::kFadeKey, IO_SequencePuzzle::bhv_Fade},
    {kAnyPosition, IO_Shuttle::kInitKey, IO_Shuttle::bhv_Init},
    {kAnyPosition, IO_Shuttle::kStartKey, IO_Shuttle::bhv_Start},
    {kAnyPosition, IO_Shuttle::kMessagesKey, IO_Shuttle::bhv_Messages},
    {kAnyPosition, IO_Shuttle::kMotionKey, IO_Shuttle::bhv_Motion},
    {kAnyPosition, IO_Shuttle::kSaveKey, IO_Shuttle::bhv_Save},
    {kAnyPosition, IO_Thrower::kMessagesKey, IO_Thrower::bhv_Messages},
    {kAnyPosition, IO_Thrower::kStartStateKey, IO_Thrower::bhv_StartState},
    {kAnyPosition, IO_Thrower::kSetupKey, IO_Thrower::bhv_Setup},
    {kAnyPosition, IO_Thrower::kIdleKey, IO_Thrower::bhv_Idle},
    {kAnyPosition, IO_Thrower::kWindUpKey, IO_Thrower::bhv_WindUp},
    {kAnyPosition, IO_Thrower::kThrowKey, IO_Thrower::bhv_Throw},
    {kAnyPosition, IO_Thrower::kFlightKey, IO_Thrower::bhv_Flight},
    {kAnyPosition, IO_Thrower::kTauntKey, IO_Thrower::bhv_Taunt},
    {kAnyPosition, IO_Thrower::kReconcileKey, IO_Thrower::bhv_Reconcile},
    {kAnyPosition, RotatingLeverEx::kInitKey, RotatingLeverEx::bhv_Init},
    {kAnyPosition, RotatingLeverEx::kStartKey, RotatingLeverEx::bhv_Start},
    {kAnyPosition, RotatingLeverEx::kMessagesKey, RotatingLeverEx::bhv_Messages},
    {kAnyPosition, RotatingLeverEx::kWatchKey, RotatingLeverEx::bhv_Watch},
    {kAnyPosition, RotatingLeverEx::kActivationKey, RotatingLeverEx::bhv_ActivationTimer},
    {kAnyPosition, RotatingLeverEx::kRemovalKey, RotatingLeverEx::bhv_Removal},
    {kAnyPosition, RotatingLeverEx::kSaveKey, RotatingLeverEx::bhv_Save},
    {kAnyPosition, IO_RotatingLever::kInitKey, IO_RotatingLever::bhv_Init},
    {kAnyPosition, IO_RotatingLever::kStartKey, IO_RotatingLever::bhv_Start},
    {kAnyPosition, IO_RotatingLever::kMessagesKey, IO_RotatingLever::bhv_Messages},
    {kAnyPosition, IO_RotatingLever::kWatchKey, IO_RotatingLever::bhv_Watch},
    {kAnyPosition, IO_RotatingLever::kActivationKey, IO_RotatingLever::bhv_ActivationTimer},
    {kAnyPosition, IO_RotatingLever::kRemovalKey, IO_RotatingLever::bhv_Removal},
    {kAnyPosition, IO_RotatingLever::kSaveKey, IO_RotatingLever::bhv_Save},
    {kAnyPosition, IO_ThrowTarget::kInitKey, IO_ThrowTarget::bhv_Init},
    {kAnyPosition, IO_ThrowTarget::kStartKey, IO_ThrowTarget::bhv_Start},
    {kAnyPosition, IO_ThrowTarget::kMessagesKey, IO_ThrowTarget::bhv_Messages},
    {kAnyPosition, IO_ThrowTarget::kRemoveKey, IO_ThrowTarget::bhv_Remove},
    {kAnyPosition, IO_ThrowTarget::kSaveKey, IO_ThrowTarget::bhv_Save},
    {kAnyPosition, IO_TeleportPoint::kInitKey, IO_TeleportPoint::bhv_Init},
    {kAnyPosition, IO_TeleportPoint::kStartKey, IO_TeleportPoint::bhv_Start},
    {kAnyPosition, IO_TeleportPoint::kRemoveKey, IO_TeleportPoint::bhv_Remove},
    {kAnyPosition, IO_TeleportPoint::kSaveKey, IO_TeleportPoint::bhv_Save},
};
} // namespace

// Callers get the rows in the order written above, numbered and kAnyPosition ones mixed, so
// telling the two kinds apart is left to them. A behaviour reaches them only through a row: a new
// key and bhv_ function without one compile, but stay out of the table. RotatingLeverEx shows a
// full set, with seven rows for the seven keys its model describes.
Table Registry()
{
    // The Table is made from the whole array, so its length follows the rows and no count has to
    // be changed when one is added. kRows sits at namespace scope and lasts as long as the
    // program, so the result stays valid even where a Table only refers to the rows; an array
    // local to this function would not give that.
    return kRows;
}

} // namespace scripts::objects
