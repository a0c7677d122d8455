/*
 * Ties the script keys of the camera, trigger, effect, cinematic and menu families to the
 * functions that carry them out, in one constant table that Registry hands out. The families'
 * headers supply both halves of a row, the key and the function, so this is where the two meet.
 * Tracks that change function by key, as GoOnWith does for the start-up of the menus, name the
 * same keys that stand here. No code runs in this file beyond returning the table.
 */
#include "scripts/camera/registry.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_driven.h"

#include "scripts/camera/anyobject.h"
#include "scripts/camera/attachmentholder.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_videotrigger_model.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zonevolume_model.h"
#include "scripts/camera/camera_cutmode.h"
#include "scripts/camera/camera_debugfree.h"
#include "scripts/camera/camera_fixed.h"
#include "scripts/camera/camera_follow.h"
#include "scripts/camera/camera_freecam_mode.h"
#include "scripts/camera/camera_freelook.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_sightescape.h"
#include "scripts/camera/camera_tracks.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_watch.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/dbg_freecamera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_model.h"
#include "scripts/camera/fx_ring.h"
#include "scripts/camera/fx_ring_model.h"
#include "scripts/camera/fx_shockwave.h"
#include "scripts/camera/fx_shockwave_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/mainmenu.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/menus_model.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/trig_savedvolume_model.h"
#include "scripts/camera/trig_worldtouch_model.h"
#include "scripts/camera/universe.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/objects/objects.h"

namespace scripts::camera
{
namespace
{
// Each row holds a position, a key and a function. Only four camera modes (follow, zone, freecam
// and specialcut) give a position of their own; the other rows use kAnyPosition. One function may
// serve several keys: bhv_Empty and bhv_nothing stand here twice each, and Cinematic::kStopKey
// borrows bhv_StopTrack2 from the objects scripts. Key names such as kInitKey and kMessagesKey
// recur in many families, and a key paired with another family's function would still compile, so
// check the qualifier on both sides when adding or moving a row.
constexpr Row kRows[] = {
    {kAnyPosition, Camera::kEmptyKey, bhv_Empty},
    {kAnyPosition, Camera::kEmptyKey2, bhv_Empty},
    {Camera::kModeFollowPosition, Camera::kModeFollowKey, Camera::bhv_mode_follow},
    {Camera::kModeZonePosition, Camera::kModeZoneKey, Camera::bhv_mode_zone},
    {Camera::kModeFreeCamPosition, Camera::kModeFreeCamKey, Camera::bhv_mode_freecam},
    {Camera::kModeSpecialCutPosition, Camera::kModeSpecialCutKey, Camera::bhv_mode_specialcut},
    {kAnyPosition, Camera::kModeDebugFreeKey, Camera::bhv_mode_debug_free},
    {kAnyPosition, Camera::kResumeModeKey, Camera::bhv_resume_mode},
    {kAnyPosition, Camera::kModeFreeLookKey, Camera::bhv_mode_freelook},
    {kAnyPosition, Camera::kModeFixedKey, Camera::bhv_mode_fixed},
    {kAnyPosition, Camera::kModeTransitionKey, Camera::bhv_mode_transition},
    {kAnyPosition, Camera::kModeAlternateKey, Camera::bhv_mode_alternate},
    {kAnyPosition, Camera::kModeDrivenKey, Camera::bhv_mode_driven},
    {kAnyPosition, Camera::kFrameExtrasKey, Camera::bhv_FrameExtras},
    {kAnyPosition, Camera::kEndOfFrameKey, Camera::bhv_end_of_frame},
    {kAnyPosition, Camera::kFrameTailKey, Camera::bhv_frame_tail},
    {kAnyPosition, Camera::kMainUpdateKey, Camera::bhv_main_update},
    {kAnyPosition, Camera::kMessagesKey, Camera::bhv_messages},
    {kAnyPosition, Camera::kStartKey, Camera::bhv_start},
    {kAnyPosition, Camera::kInitKey, Camera::bhv_init},
    {kAnyPosition, Camera::kListenerLostKey, Camera::bhv_listener_lost},
    {kAnyPosition, Camera::kForgetRemovedKey, Camera::bhv_forget_removed},
    {kAnyPosition, Camera::kStopSideTracksKey, Camera::bhv_stop_side_tracks},
    {kAnyPosition, Camera::kIdleAKey, Camera::bhv_idle_a},
    {kAnyPosition, Camera::kIdleBKey, Camera::bhv_idle_b},
    {kAnyPosition, Camera::kSelectZoneKey, Camera::bhv_select_zone},
    {kAnyPosition, CAM_Manager::kInitKey, CAM_Manager::bhv_Init},
    {kAnyPosition, CAM_Manager::kStartKey, CAM_Manager::bhv_Start},
    {kAnyPosition, CAM_Manager::kOnRemovedKey, CAM_Manager::bhv_OnRemoved},
    {kAnyPosition, CAM_Manager::kWaitCinematicKey, CAM_Manager::bhv_WaitCinematic},
    {kAnyPosition, CAM_Manager::kWaitReturnDelayKey, CAM_Manager::bhv_WaitReturnDelay},
    {kAnyPosition, CAM_Manager::kMessagesKey, CAM_Manager::bhv_Messages},
    {kAnyPosition, CAM_Manager::kEndTrack2Key, CAM_Manager::bhv_EndTrack2},
    {kAnyPosition, CAM_Manager::kZoneModeKey, CAM_Manager::bhv_ZoneMode},
    {kAnyPosition, CAM_Manager::kIdleModeKey, CAM_Manager::bhv_IdleMode},
    {kAnyPosition, Cam_Zone::kCheckTypeKey, Cam_Zone::bhv_CheckType},
    {kAnyPosition, Cam_Zone::kMessagesKey, Cam_Zone::bhv_ProcessMessages},
    {kAnyPosition, Cam_Zone::kInitVolumeKey, Cam_Zone::bhv_InitVolume},
    {kAnyPosition, Cam_Zone::kRegisterKey, Cam_Zone::bhv_Register},
    {kAnyPosition, Cam_Zone::kOnRemovedKey, Cam_Zone::bhv_OnRemoved},
    {kAnyPosition, Cam_Zone::kUnregisterKey, Cam_Zone::bhv_Unregister},
    {kAnyPosition, Global::kStartKey, Global::bhv_Start},
    {kAnyPosition, Global::kMainKey, Global::bhv_Main},
    {kAnyPosition, Global::kWaitMapChangeKey, Global::bhv_WaitMapChange},
    {kAnyPosition, Global::kSetupEffectKey, Global::bhv_SetupEffect},
    {kAnyPosition, Global::kRestoreKey, Global::bhv_Restore},
    {kAnyPosition, Global::kClearPresentKey, Global::bhv_ClearPresent},
    {kAnyPosition, Universe::kMainKey, Universe::bhv_Main},
    {kAnyPosition, Trig_WorldTouch::kWatchKey, Trig_WorldTouch::bhv_Watch},
    {kAnyPosition, Trig_ChangeMap::kMessagesKey, Trig_ChangeMap::bhv_Messages},
    {kAnyPosition, Trig_ChangeMap::kWatchKey, Trig_ChangeMap::bhv_Watch},
    {kAnyPosition, Trig_ChangeMap::kInitKey, Trig_ChangeMap::bhv_Init},
    {kAnyPosition, Cam_InsertTrigger::kInitKey, Cam_InsertTrigger::bhv_Init},
    {kAnyPosition, Cam_InsertTrigger::kMainKey, Cam_InsertTrigger::bhv_Main},
    {kAnyPosition, Cam_InsertTrigger::kMessagesKey, Cam_InsertTrigger::bhv_ProcessMessages},
    {kAnyPosition, Cam_InsertTrigger::kOnRemovedKey, Cam_InsertTrigger::bhv_OnRemoved},
    {kAnyPosition, Cam_InsertTrigger::kRestoreKey, Cam_InsertTrigger::bhv_Restore},
    {kAnyPosition, Cam_InsertTrigger::kTimedKey, Cam_InsertTrigger::bhv_Timed},
    {kAnyPosition, Cinematic::kStopKey, objects::bhv_StopTrack2},
    {kAnyPosition, Cinematic::kInitKey, Cinematic::bhv_Init},
    {kAnyPosition, Cinematic::kRestoreKey, Cinematic::bhv_Restore},
    {kAnyPosition, Cinematic::kMessagesKey, Cinematic::bhv_ProcessMessages},
    {kAnyPosition, Cinematic::kPlayKey, Cinematic::bhv_Play},
    {kAnyPosition, Cinematic::kOnRemovedKey, Cinematic::bhv_OnRemoved},
    {kAnyPosition, Cinematic::kSaveStateKey, Cinematic::bhv_SaveState},
    {kAnyPosition, FX_Manager::kInitKey, FX_Manager::bhv_init},
    {kAnyPosition, FX_Manager::kMainKey, FX_Manager::bhv_main},
    {kAnyPosition, FX_Manager::kReleaseKey, FX_Manager::bhv_release},
    {kAnyPosition, FX_Manager::kRewindWatchKey, FX_Manager::bhv_rewind_watch},
    {kAnyPosition, FX_Ring::kInitKey, FX_Ring::bhv_init},
    {kAnyPosition, FX_Ring::kSpawnKey, FX_Ring::bhv_spawn},
    {kAnyPosition, FX_Ring::kAnimateKey, FX_Ring::bhv_animate},
    {kAnyPosition, FX_Ring::kWaitDestroyKey, FX_Ring::bhv_wait_destroy},
    {kAnyPosition, FX_Ring::kNothingKeyA, bhv_nothing},
    {kAnyPosition, FX_Ring::kNothingKeyB, bhv_nothing},
    {kAnyPosition, FX_Shockwave::kInitKey, FX_Shockwave::bhv_init},
    {kAnyPosition, FX_Shockwave::kExpandKey, FX_Shockwave::bhv_expand},
    {kAnyPosition, VCR_Manager::kBlockTimerKey, VCR_Manager::bhv_BlockTimer},
    {kAnyPosition, VCR_Manager::kRewindKey, VCR_Manager::bhv_Rewind},
    {kAnyPosition, VCR_Manager::kStartKey, VCR_Manager::bhv_Start},
    {kAnyPosition, VCR_Manager::kClearPresentKey, VCR_Manager::bhv_ClearPresent},
    {kAnyPosition, VCR_Manager::kMessagesKey, VCR_Manager::bhv_Messages},
    {kAnyPosition, Trig_SavedVolume::kStartKey, Trig_SavedVolume::bhv_Start},
    {kAnyPosition, Trig_SavedVolume::kMessagesKey, Trig_SavedVolume::bhv_Messages},
    {kAnyPosition, Trig_SavedVolume::kEndKey, Trig_SavedVolume::bhv_End},
    {kAnyPosition, Trig_SavedVolume::kSaveKey, Trig_SavedVolume::bhv_Save},
    {kAnyPosition, Dbg_FreeCamera::kStartKey, Dbg_FreeCamera::bhv_Start},
    {kAnyPosition, Dbg_FreeCamera::kFlyKey, Dbg_FreeCamera::bhv_Fly},
    {kAnyPosition, Cam_ZoneVolume::kStartKey, Cam_ZoneVolume::bhv_Start},
    {kAnyPosition, Cam_ZoneVolume::kEndKey, Cam_ZoneVolume::bhv_End},
    {kAnyPosition, AttachmentHolder::kInitKey, AttachmentHolder::bhv_init},
    {kAnyPosition, AttachmentHolder::kDestroyKey, AttachmentHolder::bhv_destroy},
    {kAnyPosition, Cam_VideoTrigger::kMainKey, Cam_VideoTrigger::bhv_Main},
    {kAnyPosition, Cam_VideoTrigger::kInitKey, Cam_VideoTrigger::bhv_Init},
    {kAnyPosition, Cam_VideoTrigger::kStartKey, Cam_VideoTrigger::bhv_Start},
    {kAnyPosition, Menus::kBuildPagesKey, Menus::bhv_BuildPages},
    {kAnyPosition, Menus::kBlackScreenKey, Menus::bhv_BlackScreen},
    {kAnyPosition, Menus::kWaitStorageKey, Menus::bhv_WaitStorage},
    {kAnyPosition, Menus::kCheckStorageKey, Menus::bhv_CheckStorage},
    {kAnyPosition, Menus::kCheckStorageResultKey, Menus::bhv_CheckStorageResult},
    {kAnyPosition, Menus::kStartupVideosKey, Menus::bhv_StartupVideos},
    {kAnyPosition, Menus::kIdleKey, Menus::bhv_Idle},
    {kAnyPosition, MenuInGame::kStartKey, MenuInGame::bhv_Start},
    {kAnyPosition, MenuInGame::kUpdateKey, MenuInGame::bhv_Update},
    {kAnyPosition, MenuInGame::kUpdateDisabledKey, MenuInGame::bhv_UpdateDisabled},
    {kAnyPosition, MenuInGame::kMessagesKey, MenuInGame::bhv_Messages},
    {kAnyPosition, MenuInGame::kClosingKey, MenuInGame::bhv_Closing},
    {kAnyPosition, MenuInGame::kOpeningKey, MenuInGame::bhv_Opening},
    {kAnyPosition, MenuInGame::kOpeningGameOverKey, MenuInGame::bhv_OpeningGameOver},
    {kAnyPosition, MenuInGame::kRemoveBackdropKey, MenuInGame::bhv_RemoveBackdrop},
    {kAnyPosition, MenuInGame::kRemoveElementsKey, MenuInGame::bhv_RemoveElements},
    {kAnyPosition, MenuInGame::kWaitSaveDoneKey, MenuInGame::bhv_WaitSaveDone},
    {kAnyPosition, MenuInGame::kBeginSavePageKey, MenuInGame::bhv_BeginSavePage},
    {kAnyPosition, MenuInGame::kOpenSavePageKey, MenuInGame::bhv_OpenSavePage},
    {kAnyPosition, MenuInGame::kWaitSavePageKey, MenuInGame::bhv_WaitSavePage},
    {kAnyPosition, MainMenu::kStartKey, MainMenu::bhv_Start},
    {kAnyPosition, MainMenu::kFadeInKey, MainMenu::bhv_FadeIn},
    {kAnyPosition, MainMenu::kIdleKey, MainMenu::bhv_Idle},
    {kAnyPosition, MainMenu::kMessagesKey, MainMenu::bhv_Messages},
    {kAnyPosition, MainMenu::kShowSaveListKey, MainMenu::bhv_ShowSaveList},
    {kAnyPosition, MainMenu::kLoadGameKey, MainMenu::bhv_LoadGame},
    {kAnyPosition, MainMenu::kResetKey, MainMenu::bhv_Reset},
    {kAnyPosition, MainMenu::kFillLevelTableKey, MainMenu::bhv_FillLevelTable},
    {kAnyPosition, MainMenu::kFillChapterTableKey, MainMenu::bhv_FillChapterTable},
    {kAnyPosition, MainMenu::kHideActorKey, MainMenu::bhv_HideActor},
    {kAnyPosition, MainMenu::kShowActorKey, MainMenu::bhv_ShowActor},
};
} // namespace

// The one way to reach the table from outside, since kRows is local to this file. The array is
// constant with static storage, so it lasts for the whole run and repeated calls give the same
// rows.
Table Registry()
{
    return kRows;
}

} // namespace scripts::camera
