/*
 * Runs one frame of the effects cube: counts the frame, sets off the explosion when it is due,
 * then lets DemoFxRig run the rig's steps for the same frame number. The count and the next due
 * frame live in the instance's variables, so they carry over between calls.
 */
#include "scripts/objects/demofxcube.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFxCube
{
namespace
{
KeyCache<1> g_materials({{type::Object, kMaterialsObjectKey}});
} // namespace

int bhv_Explode()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    // The interpreted twin's "++" wraps at 32 bits; so does this one.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    g_materials.Refresh();
    if (frame == Get(self, next))
    {
        // Counts on from the current frame: an explosion in frame 1 is followed by ones in frames
        // 181 and 361.
        Set(self, next, static_cast<std::int32_t>(static_cast<std::uint32_t>(frame) + kPeriodFrames));
        MATH_Vector at;
        AI_Obj_GetPosition(me, &at);
        GFX_CreateExplosionForObject(me, kExplosionSize, kExplosionSeconds, at, g_materials.Object(0));
    }
    DemoFxRig::RunRigSteps(self, me, kRig, frame, g_materials.Object(0));
    return kGoOn;
}

} // namespace scripts::DemoFxCube
