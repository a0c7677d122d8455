// Every described script model: the subsystems' models in subsystem order, then the demo world's own.
// Includes nothing of the engine: the data builders and the tests read it without linking the scripts.
#pragma once

#include "scripts/camera/attachmentholder_model.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_videotrigger_model.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zonevolume_model.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/dbg_freecamera_model.h"
#include "scripts/camera/fx_manager_model.h"
#include "scripts/camera/fx_ring_model.h"
#include "scripts/camera/fx_shockwave_model.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/mainmenu_model.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/menus_model.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/trig_savedvolume_model.h"
#include "scripts/camera/trig_worldtouch_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/demo/models.h"
#include "scripts/enemies/assassin/assassin_model.h"
#include "scripts/enemies/boss_fights/sivrena_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/clothing_skirt_model.h"
#include "scripts/enemies/brute/crowmaster_robe_model.h"
#include "scripts/enemies/brute/enemies_attackbeam_model.h"
#include "scripts/enemies/brute/enemies_attackwave_model.h"
#include "scripts/enemies/brute/enemies_damagecolumn_model.h"
#include "scripts/enemies/brute/enemies_fxburst_model.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/brute/enemies_fxcopy_model.h"
#include "scripts/enemies/brute/enemies_fxtrail_model.h"
#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/enemies/coordination/crowmanager_model.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/dialogset_model.h"
#include "scripts/enemies/coordination/effect_particlesequence_model.h"
#include "scripts/enemies/coordination/effect_repeatshake_model.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/coordination/enemies_ownedfx_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/enemies_spawnermanager_model.h"
#include "scripts/enemies/coordination/enemies_tetheredactor_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/enemies/coordination/helpzone_model.h"
#include "scripts/enemies/coordination/jumpzone_model.h"
#include "scripts/enemies/coordination/netmanager_model.h"
#include "scripts/enemies/coordination/object_viewspotpool_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"
#include "scripts/enemies/disciple/disciple_model.h"
#include "scripts/enemies/horde/horde_boss_model.h"
#include "scripts/enemies/horde/horde_model.h"
#include "scripts/enemies/pouncer/pouncer_model.h"
#include "scripts/enemies/pursuer/messagerelay_model.h"
#include "scripts/enemies/pursuer/morvek_model.h"
#include "scripts/enemies/pursuer/morvek_se_model.h"
#include "scripts/enemies/pursuer/morvek_tentacule_model.h"
#include "scripts/enemies/pursuer/morvekmanager_model.h"
#include "scripts/enemies/silhouette/silhouette_model.h"
#include "scripts/levels/caption_display_model.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/life_upgrade_display_model.h"
#include "scripts/levels/music_zone_model.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/levels/sector_model.h"
#include "scripts/levels/sunkenhall400_model.h"
#include "scripts/objects/driven_model.h"
#include "scripts/objects/hint_manager_model.h"
#include "scripts/objects/io_actioncopier_model.h"
#include "scripts/objects/io_actiongroup_model.h"
#include "scripts/objects/io_alignpuzzle_model.h"
#include "scripts/objects/io_ambientprop_model.h"
#include "scripts/objects/io_animjumper_model.h"
#include "scripts/objects/io_box_model.h"
#include "scripts/objects/io_breakable_model.h"
#include "scripts/objects/io_breakablecontainer_model.h"
#include "scripts/objects/io_childrelease_model.h"
#include "scripts/objects/io_colorpulse_model.h"
#include "scripts/objects/io_contactreaction_model.h"
#include "scripts/objects/io_countdowntimer_model.h"
#include "scripts/objects/io_counterbalance_model.h"
#include "scripts/objects/io_crumblingfloor_model.h"
#include "scripts/objects/io_damageline_model.h"
#include "scripts/objects/io_damagezone_model.h"
#include "scripts/objects/io_debrisburst_model.h"
#include "scripts/objects/io_effectburst_model.h"
#include "scripts/objects/io_enemybreakable_model.h"
#include "scripts/objects/io_enemyholder_model.h"
#include "scripts/objects/io_fadeswitch_model.h"
#include "scripts/objects/io_fallingbox_model.h"
#include "scripts/objects/io_floorswitch_model.h"
#include "scripts/objects/io_gridblocker_model.h"
#include "scripts/objects/io_hazard_model.h"
#include "scripts/objects/io_homingpickup_model.h"
#include "scripts/objects/io_killzone_model.h"
#include "scripts/objects/io_leverlock_model.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/io_mover_model.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/io_objectswitch_model.h"
#include "scripts/objects/io_pickup_model.h"
#include "scripts/objects/io_portal_model.h"
#include "scripts/objects/io_risingplatform_model.h"
#include "scripts/objects/io_rotatinglever_model.h"
#include "scripts/objects/io_sequencepuzzle_model.h"
#include "scripts/objects/io_shuttle_model.h"
#include "scripts/objects/io_spawnontrigger_model.h"
#include "scripts/objects/io_stageswitcher_model.h"
#include "scripts/objects/io_swayplatform_model.h"
#include "scripts/objects/io_teleportpoint_model.h"
#include "scripts/objects/io_tentacletrigger_model.h"
#include "scripts/objects/io_thrower_model.h"
#include "scripts/objects/io_throwtarget_model.h"
#include "scripts/objects/io_timeattack_model.h"
#include "scripts/objects/io_trapezetrigger_model.h"
#include "scripts/objects/io_traps_model.h"
#include "scripts/objects/io_twinfader_model.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "scripts/objects/swingpole_model.h"
#include "scripts/player/actionpack_model.h"
#include "scripts/player/ashwave_model.h"
#include "scripts/player/attach_model.h"
#include "scripts/player/cameraslotuser_model.h"
#include "scripts/player/mirror_model.h"
#include "scripts/player/talvan_model.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace scripts
{

// Builds, at compile time, one flat list of pointers to model descriptions. The subsystems' part
// is written out by hand, and JoinedModels copies it and then the demo world's array into
// kAllModels, so a model's place in the joined list follows from its row here. Including a model's
// header does not enter it: without a row of its own the model stays out of both lists. The lists
// hold addresses and not copies, so each description must be a constant with static storage, and a
// row naming a model that does not exist stops the build.
inline constexpr const ModelDescription* kSubsystemModels[] = {
    &IO_CountdownTimer::kModel,
    &IO_Manager::kModel,
    &IO_MovingDoor::kModel,
    &IO_Box::kModel,
    &IO_ThrowTarget::kModel,
    &IO_TeleportPoint::kModel,
    &SwingPole::kModel,
    &Driven::kModel,
    &RotatingLeverEx::kModel,
    &IO_RotatingLever::kModel,
    &IO_FloorSwitch::kModel,
    &IO_Traps::kModel,
    &IO_TrapezeTrigger::kModel,
    &IO_Pickup::kModel,
    &IO_Breakable::kModel,
    &IO_BreakableContainer::kModel,
    &IO_SwayPlatform::kModel,
    &IO_Mover::kModel,
    &IO_HomingPickup::kModel,
    &IO_Portal::kModel,
    &IO_Shuttle::kModel,
    &IO_CrumblingFloor::kModel,
    &IO_CounterBalance::kModel,
    &IO_LeverLock::kModel,
    &IO_LeverLock2::kModel,
    &IO_ActionGroup::kModel,
    &IO_Hazard::kModel,
    &IO_KillZone::kModel,
    &IO_DamageZone::kModel,
    &IO_DamageLine::kModel,
    &IO_GridBlocker::kModel,
    &Hint_Manager::kModel,
    &IO_ContactReaction::kModel,
    &IO_FallingBox::kModel,
    &IO_SequencePuzzle::kModel,
    &IO_AlignPuzzle::kModel,
    &IO_EnemyHolder::kModel,
    &IO_Thrower::kModel,
    &IO_TimeAttack::kModel,
    &IO_EnemyBreakable::kModel,
    &IO_EffectBurst::kModel,
    &IO_DebrisBurst::kModel,
    &IO_FadeSwitch::kModel,
    &IO_TwinFader::kModel,
    &IO_StageSwitcher::kModel,
    &IO_RisingPlatform::kModel,
    &IO_SpawnOnTrigger::kModel,
    &IO_ActionCopier::kModel,
    &IO_AnimJumper::kModel,
    &IO_AmbientProp::kModel,
    &IO_ObjectSwitch::kModel,
    &IO_ColorPulse::kModel,
    &IO_ChildRelease::kModel,
    &IO_TentacleTrigger::kModel,
    &Sector_Manager::kModel,
    &Sector::kModel,
    &Caption_Display::kModel,
    &gates::kGate12Model,
    &gates::kGate17Model,
    &gates::kGate27Model,
    &gates::kGate32Model,
    &gates::kGate40Model,
    &gates::kGate22Model,
    &gates::kGate36Model,
    &gates::kGate45Model,
    &gates::kGate49Model,
    &gates::kGate54Model,
    &gates::kGate58Model,
    &gates::kGate62Model,
    &gates::kGate68Model,
    &gates::kGate72Model,
    &gates::kGate77Model,
    &gates::kGate81Model,
    &gates::kGate86Model,
    &gates::kGate90Model,
    &gates::kGate95Model,
    &gates::kGate100Model,
    &gates::kGate105Model,
    &gates::kGate109Model,
    &gates::kGate114Model,
    &gates::kGate119Model,
    &gates::kGate124Model,
    &gates::kGate128Model,
    &gates::kGate132Model,
    &gates::kGate136Model,
    &gates::kGate140Model,
    &Music_Zone::kModel,
    &Life_Upgrade_Display::kModel,
    &SunkenHall400::kModel,
    &Enemies_FXCopy::kModel,
    &Enemies_FXBurst::kModel,
    &Enemies_AttackBeam::kModel,
    &Enemies_AttackWave::kModel,
    &Enemies_Projectile::kModel,
    &Enemies_DamageColumn::kModel,
    &Enemies_FXTrail::kModel,
    &Enemies_FXCarrier::kModel,
    &CrowMaster_Robe::kModel,
    &Clothing_Skirt::kModel,
    &Pouncer::kModel,
    &Assassin::kModel,
    &MessageRelay::kModel,
    &Morvek::kModel,
    &MorvekManager::kModel,
    &Morvek_SE::kModel,
    &Morvek_Tentacule::kModel,
    &Actor_Manager::kModel,
    &Enemies_FightManager::kModel,
    &Combat_Manager::kModel,
    &Enemies_Spawner::kModel,
    &Enemies_SpawnerManager::kModel,
    &Enemies_CinematicLink::kModel,
    &JumpZone::kModel,
    &GameInterfaceManager::kModel,
    &HelpZone::kModel,
    &Weapon::kModel,
    &NetManager::kModel,
    &Enemies_Navigation_Horde::kModel,
    &Crow::kModel,
    &CrowManager::kModel,
    &DialogManager::kModel,
    &DialogSet::kModel,
    &Enemies_OwnedFX::kModel,
    &Enemies_TetheredActor::kModel,
    &Effect_RepeatShake::kModel,
    &Effect_ParticleSequence::kModel,
    &Object_ViewSpotPool::kModel,
    &Horde::kModel,
    &Horde_Boss::kModel,
    &HordeOwner::kModel,
    &Disciple::kModel,
    &Brute::kModel,
    &Brute_Foot::kModel,
    &Silhouette::kModel,
    &Sivrena::kModel,
    &CrowMaster::kModel,
    &Talvan::kModel,
    &Ashwave::kModel,
    &CameraSlotUser::kModel,
    &ActionPack::kModel,
    &Attach::kModel,
    &Mirror::kModel,
    &Universe::kModel,
    &Camera::kModel,
    &CAM_Manager::kModel,
    &Cam_Zone::kModel,
    &Cinematic::kModel,
    &Cam_InsertTrigger::kModel,
    &FX_Manager::kModel,
    &FX_Ring::kModel,
    &FX_Shockwave::kModel,
    &Global::kModel,
    &Trig_WorldTouch::kModel,
    &Trig_ChangeMap::kModel,
    &VCR_Manager::kModel,
    &Trig_SavedVolume::kModel,
    &Dbg_FreeCamera::kModel,
    &Cam_ZoneVolume::kModel,
    &AttachmentHolder::kModel,
    &MenuInGame::kModel,
    &Cam_VideoTrigger::kModel,
    &Menus::kModel,
    &MainMenu::kModel,
};

// The two lists one after the other (C arrays or std::arrays of model pointers).
template <class First, class Second> constexpr auto JoinedModels(const First& first, const Second& second)
{
    // Works out a list's length from its type alone. The parameter is an unnamed pointer that is
    // never dereferenced, so callers can pass a null one. Asking the reference parameters first
    // and second for their size would not do in every language mode: before C++23 a reference
    // parameter is not usable in a constant expression, and the length must be constant because it
    // becomes a template argument of the result.
    constexpr auto sizeOf = []<class List>(const List*)
    {
        // The test has to be if constexpr, so that only the branch fitting the list's type is
        // instantiated. With a plain if, std::tuple_size_v would also be compiled for a C array,
        // for which it has no definition, and the build would fail.
        if constexpr (std::is_array_v<List>)
        {
            // For a C array the bound is part of the type: an array of 3 model pointers gives 3.
            // The same trait gives 0 for a std::array, without any error, which is why that kind
            // must not reach this branch.
            return std::extent_v<List>;
        }
        else
        {
            // A std::array carries its length as a template argument, which this trait reads:
            // std::array<const ModelDescription*, 2> gives 2. A container whose length is known
            // only at run time, such as std::vector, has no such trait and is refused at compile
            // time, as the join needs a fixed size.
            return std::tuple_size_v<List>;
        }
    };
    // The null pointers only carry the types First and Second into the lambda, and nothing is read
    // through them. Lists of 3 and 2 models give a size of 5. Because the sum is taken from the
    // types, adding or removing a row in either list resizes the result with no count to keep up
    // by hand.
    constexpr std::size_t size =
        sizeOf(static_cast<const First*>(nullptr)) + sizeOf(static_cast<const Second*>(nullptr));
    // The braces set every element to null, so the array has defined contents before the loops
    // run. Since the size is exactly the sum of both lengths and each loop writes one element per
    // model, no null from here is left in the result unless a list itself holds one.
    std::array<const ModelDescription*, size> all{};
    // One index serves both loops and is not reset between them. With lists of 3 and 2 models the
    // first loop fills places 0 to 2 and leaves the index at 3, and the second fills 3 and 4.
    std::size_t i = 0;
    // A range-based for accepts C arrays and std::arrays alike, so the copying needs no branch on
    // the kind of list as the length did. The models keep the order they have in their own list.
    for (const ModelDescription* model : first)
    {
        // Only the pointer is copied, so the joined list and the original refer to the same
        // description, and comparing models by address works across both. The index moves on after
        // the write, which leaves it at the next free place when the loop ends.
        all[i++] = model;
    }
    // This loop has to come second: it relies on the index left by the first one, and swapping the
    // two would put the demo world's models ahead of the subsystems' in kAllModels.
    for (const ModelDescription* model : second)
    {
        // Nothing looks for duplicates: a model listed in both arrays would take two places here,
        // and a walk over the result would meet it twice. In constant evaluation a write past the
        // end is a compile error, so a wrong size cannot go unnoticed when kAllModels is built.
        all[i++] = model;
    }
    // The array is returned by value and its length is part of the return type, which is why the
    // function returns auto. Code that names the type of kAllModels outright would have to change
    // with every added model, while auto or a range-based for would not.
    return all;
}

// Every model the game registers: what the sweeps cover.
inline constexpr auto kAllModels = JoinedModels(kSubsystemModels, demo::kModels);

} // namespace scripts
