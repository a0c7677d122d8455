/*
 * Advances the frame count, runs the prop's rig table for that frame, and in frame 60 also
 * triggers the effect sequence.
 */
#include "scripts/demo/demofxprop.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFxProp
{
namespace
{
DemoFxRig::RigMaterials g_materials;
} // namespace

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    // The interpreted twin's "++" wraps at 32 bits; so does this one.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    // Fetched on each call, whether or not a step is due, since Material steps index this array.
    const auto materials = g_materials.Objects();
    DemoFxRig::RunRigSteps(self, AI_CurObject, kRig, frame, materials);
    if (frame == kSequenceFrame)
    {
        AI_Mdf_TriggerType47Entry(AI_CurObject, kSequence);
    }
    return kGoOn;
}

} // namespace scripts::DemoFxProp
