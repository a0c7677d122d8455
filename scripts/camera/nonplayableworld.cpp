/*
 * Negates the global object's playable-world answer into a strict 0 or 1.
 */
#include "scripts/camera/nonplayableworld.h"

#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"

namespace scripts::camera
{

void fnb_IsNonPlayableWorld(ObjRef, std::int32_t* out)
{
    // Preset to playable, so an answer left unwritten gives 0.
    std::int32_t playable = 1;
    Global::fnb_IsPlayableWorld(Resolved(Key::GlobalObject), &playable);
    *out = playable != 0 ? 0 : 1;
}

} // namespace scripts::camera
