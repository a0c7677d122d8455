/*
 * Counts calls in "frames", sets off an explosion when the count meets "next", then runs the rig
 * table for the same frame.
 */
#include "scripts/demo/demofxcube.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFxCube
{
namespace
{
DemoFxRig::RigMaterials g_materials;
} // namespace

int bhv_Explode()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    // The interpreted twin's "++" wraps at 32 bits; so does this one.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    const auto materials = g_materials.Objects();
    if (frame == Get(self, next))
    {
        // "next" starts at 1, so the first call explodes and moves it to 181, then 361. The
        // unsigned sum wraps as the counter does, so the equality test can still be met.
        Set(self, next, static_cast<std::int32_t>(static_cast<std::uint32_t>(frame) + kPeriodFrames));
        MATH_Vector at;
        AI_Obj_GetPosition(me, &at);
        GFX_CreateExplosionForObject(me, kExplosionSize, kExplosionSeconds, at, materials[DemoFxRig::kEffectMaterials]);
    }
    DemoFxRig::RunRigSteps(self, me, kRig, frame, materials);
    return kGoOn;
}

} // namespace scripts::DemoFxCube
