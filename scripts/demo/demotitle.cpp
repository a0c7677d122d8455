/*
 * Counts its frames, writes the title in the first one and hands each frame's number to the rig,
 * which plays the steps of kRig.
 */
#include "scripts/demo/demotitle.h"

#include "engine/ai/aistack.h"
#include "engine/display/textlayout.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoTitle
{
namespace
{
DemoFxRig::RigMaterials g_materials;
} // namespace

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    // The interpreted twin's "++" wraps at 32 bits; so does this one.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    // The count is raised before this test, so a block that starts at 0 gives 1 on the first run.
    if (frame == 1)
    {
        DISP_Text_SetString(me, kString, kTitle);
    }
    DemoFxRig::RunRigSteps(self, me, kRig, frame, g_materials.Objects());
    return kGoOn;
}

} // namespace scripts::DemoTitle
