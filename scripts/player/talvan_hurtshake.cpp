// The camera's nod in the direction a hurt came from, asked for the player by the hurts and the counter
// blow.
#include "scripts/camera/camera_attackshake.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{

void fn_CameraShakeFromHurt(ObjRef actor, const AI_Message& hurt, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    static KeyCache<1> camera({{type::Object, Camera::kObjectKey}});
    camera.Refresh();
    Camera::fn_AttackShake_FromMessage(camera[0], hurt, flag);
}

} // namespace scripts::Talvan
