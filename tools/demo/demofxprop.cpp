/*
 * Gives the caller's prop an AI track that counts frames, runs the prop's rig steps on that count
 * and triggers one sequence in a single frame.
 */
#include "tools/demo/demofxprop.h"

#include "scripts/demo/demofxprop_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demofxrig.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
namespace prop = scripts::DemoFxProp;

constexpr uint16_t kJumpWhenFalse = 2304;
constexpr uint16_t kTrigger = 15869;

AiFunctionFile FrameFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    a.Var("frames").Op("++");
    WriteRigSteps(a, prop::kRig, scripts::DemoFxRig::kMaterialsObjectKeys);
    // Equality makes the trigger fire once as the count climbs, where ">=" would repeat it in each
    // later frame.
    a.Var("frames").Int(prop::kSequenceFrame).Op("==").Jump(kJumpWhenFalse, "sequence");
    a.Int(prop::kSequence).Native(kTrigger);
    a.Label("sequence");
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

void AddDemoFxProp(WorldArchive& archive, uint32_t key, const GaoDesc& prop)
{
    GaoDesc object = prop;
    // Its effects draw only while their owner counts as shown.
    object.fadeLevel = 255;
    // The parameter hides the namespace alias of the same name, but a name before "::" is looked
    // up among namespaces and types only, so prop::kModel still means the description.
    const AiVariablesFile variables = AiVariablesFromDescription(prop::kModel);
    AddDemoTrackObject(archive, key, object,
                       {prop::kInstanceKey, prop::kModel.key, prop::kModel.variablesKey, prop::kFrameKey}, variables,
                       FrameFunction(variables));
}

} // namespace tvm_tools
