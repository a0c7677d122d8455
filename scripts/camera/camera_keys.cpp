/*
 * Resolves the archive keys that the camera scripts share and hands each one out as a raw word, an
 * object or a function. The accessors all go through Cache(), which refreshes the table before
 * returning it, so callers never have to refresh it themselves. The enum value of a key is its
 * index in the table, which ties the row order here to the order of Key.
 */
#include "scripts/camera/camera_keys.h"

#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/keycache.h"

namespace scripts::camera
{
namespace
{
// The model of the object the free camera may find in global slot 1.
constexpr std::uint32_t kSlotOneModelKey = 0x1301916D;

// Built on the first call and kept for the program's life. Callers should ask again rather than
// keep a result, since a later refresh may resolve the same key to something else.
KeyCache<static_cast<std::size_t>(Key::Count)>& Cache()
{
    // The rows must stand in the order of Key, since nothing but the position links them:
    // Key::ModeFixed has the value 16 and reads the seventeenth row. Two swapped function rows
    // would still compile and put the wrong behaviour on a track. A new key needs its enum value
    // and its row at the same place.
    static KeyCache<static_cast<std::size_t>(Key::Count)> keys({
        {type::Object, Camera::kObjectKey},
        {type::Object, CAM_Manager::kObjectKey},
        {type::Object, kGameStateKey},
        {type::Object, Combat_Manager::kObjectKey},
        {type::Object, VCR_Manager::kObjectKey},
        {type::Function, Camera::kMessagesKey},
        {type::Function, Camera::kListenerLostKey},
        {type::Function, Camera::kForgetRemovedKey},
        {type::Function, Camera::kSelectZoneKey},
        {type::Function, Camera::kModeZoneKey},
        {type::Function, Camera::kModeFollowKey},
        {type::Function, Camera::kModeFreeCamKey},
        {type::Function, Camera::kModeFreeLookKey},
        {type::Function, Camera::kModeAlternateKey},
        {type::Function, Camera::kModeDebugFreeKey},
        {type::Function, Camera::kResumeModeKey},
        {type::Function, Camera::kModeFixedKey},
        {type::Function, Camera::kModeTransitionKey},
        {type::Function, Camera::kModeSpecialCutKey},
        {type::Function, CAM_Manager::kMessagesKey},
        {type::Function, CAM_Manager::kZoneModeKey},
        {type::Function, CAM_Manager::kIdleModeKey},
        {type::Function, CAM_Manager::kWaitCinematicKey},
        {type::Function, CAM_Manager::kWaitReturnDelayKey},
        {type::Function, CAM_Manager::kOnRemovedKey},
        {type::Function, Cam_Zone::kMessagesKey},
        {type::Function, Cam_Zone::kOnRemovedKey},
        {type::Function, Cam_Zone::kRegisterKey},
        {type::Object, Global::kObjectKey},
        {type::Object, MenuInGame::kObjectKey},
        {type::Object, GameInterfaceManager::kObjectKey},
        {type::Object, Global::kTextObjectKey},
        {type::Function, Global::kMainKey},
        {type::Function, Global::kWaitMapChangeKey},
        {type::Function, Trig_ChangeMap::kWatchKey},
        {type::Model, kSlotOneModelKey},
        {type::SoundEvent, Camera::kSound1Key},
        {type::SoundEvent, Camera::kSound2Key},
        {type::SoundEvent, Camera::kSound3Key},
        {type::SoundEvent, Camera::kSound4Key},
    });
    keys.Refresh();
    return keys;
}
} // namespace

std::uint32_t Resolved(Key key)
{
    return Cache()[static_cast<std::size_t>(key)];
}

OBJ_GameObject* ObjectFor(Key key)
{
    return Cache().Object(static_cast<std::size_t>(key));
}

AI_Function* FunctionFor(Key key)
{
    return Cache().Function(static_cast<std::size_t>(key));
}

// Goes from the universe's resolved word to its block through GameStateOf, so it follows a refresh
// like the other accessors.
AI_Instance* GameState()
{
    return GameStateOf(Resolved(Key::Universe));
}

} // namespace scripts::camera
