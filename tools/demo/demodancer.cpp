/*
 * Gives the demo actor's object an AI track whose one function is a small state machine. The
 * model's variables serve twice: to resolve names while the function is assembled, and as the
 * variables passed on with the object. "stage" carries the progress from one run to the next, 0 to
 * 1 to 2, and a run makes at most one step.
 */
#include "tools/demo/demodancer.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
namespace dancer = scripts::DemoDancer;

constexpr uint16_t kJump = 2053;
constexpr uint16_t kJumpWhenFalse = 2304;
constexpr uint16_t kDebugWorld = 8005, kGameTime = 7101;
constexpr uint16_t kGetFrame = 13002, kGetAction = 13200, kSetAction = 13201, kIsActionEnded = 13204,
                   kForceAction = 13211;

// Stage 0 waits for the time of action 1; stage 1 for its end.
AiFunctionFile FrameFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    a.Var("stage").Int(0).Op("==").Jump(kJumpWhenFalse, "ending");
    a.Native(kGameTime).Float(dancer::kOnceAt).Op(">=").Jump(kJumpWhenFalse, "end");
    a.Int(dancer::kOnce).Native(kSetAction);
    // Jumping to "end" here keeps the ended test out of the run that sets the action; it is first
    // asked in a later run.
    a.Var("stage").Int(1).Op("=").Jump(kJump, "end");
    a.Label("ending").Var("stage").Int(1).Op("==").Jump(kJumpWhenFalse, "end");
    a.Native(kIsActionEnded).Int(1).Op("==").Jump(kJumpWhenFalse, "end");
    a.Int(dancer::kForced).Int(dancer::kForcedFrame).Native(kForceAction);
    a.Int(dancer::kWorldIndex).Int(0).Native(kGetFrame).Native(kDebugWorld);
    a.Int(dancer::kWorldIndex).Native(kGetAction).Native(kDebugWorld);
    // Stage 2 fits neither test above, so later runs reach "end" without forcing or printing
    // again.
    a.Var("stage").Int(2).Op("=");
    a.Label("end");
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

void AddDemoDancer(WorldArchive& archive, uint32_t actorBase)
{
    GaoDesc object = DemoActorObject(actorBase);
    object.name = "Dancer";
    object.matrix = Translation(-6, 6, 0);
    const AiVariablesFile variables = AiVariablesFromDescription(dancer::kModel);
    AddDemoTrackObject(archive, kDemoDancer, object,
                       {dancer::kInstanceKey, dancer::kModel.key, dancer::kModel.variablesKey, dancer::kFrameKey},
                       variables, FrameFunction(variables));
}

} // namespace tvm_tools
