#include "scripts/camera/registry.h"

#include "scripts/camera/anyobject.h"
#include "scripts/camera/camera_later.h"
#include "scripts/camera/camera_model.h"

namespace scripts::camera
{
namespace
{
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
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::camera
