/*
 * Plays one of four camera sounds as the single loop the camera keeps track of. The old loop is
 * faded out and its id dropped before the type is looked at, so a type below 1 only stops the
 * loop. The id of the new sound is stored for the next stop and for the optional fade.
 */
#include "scripts/camera/camera_sound.h"

#include "engine/ai/natives/aisound.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kSoundChannel = 2;
constexpr std::int32_t kSoundTypes = 4;
constexpr const char* kNoSource = "Camera::fn_Sound_Play : No Sound Source Object";

std::uint32_t EventOf(std::int32_t type)
{
    // Indexed by type - 1, so the caller must keep the type within 1 to 4.
    static constexpr camera::Key kKeys[kSoundTypes] = {camera::Key::Sound1, camera::Key::Sound2, camera::Key::Sound3,
                                                       camera::Key::Sound4};
    return camera::Resolved(kKeys[type - 1]);
}
} // namespace

void fn_Sound_Play(ObjRef camera, std::int32_t type, float fadeOut)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const bool source = ObjectOf(Get(self, mo_RayCaster)) != nullptr;
    if (!source)
    {
        Diag_Hook(kNoSource);
        Diag_Hook(kAssert);
        Diag_Hook(kNoSource);
    }
    fn_Sound_StopLoop(frame.self());
    if (!source || type < 1)
    {
        return;
    }
    if (type <= kSoundTypes)
    {
        Set(self, mi_LoopSoundId, AI_Snd_PlayEventTracked(frame.object(), kSoundChannel, EventOf(type)));
    }
    // fn_Sound_StopLoop has left kNoLoopSound here, so a type above 4 finds nothing to fade.
    const std::int32_t sound = Get(self, mi_LoopSoundId);
    if (sound != kNoLoopSound && fadeOut > 0.0f)
    {
        SNDG_FadeOutSound(sound, fadeOut);
    }
}

} // namespace scripts::Camera
