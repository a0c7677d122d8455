/*
 * Turns the director's timeline table into an AI function and writes the object with the chain of
 * items that leads to it. The object names its instance, the instance names the model, and the
 * model names the variables and the function. The function is assembled against the very variables
 * that are written, so the names it uses match their layout. Items whose two forms differ are laid
 * out twice, once for each.
 */
#include "tools/demo/demofxdirector.h"

#include "scripts/demo/demofxdirector_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
namespace director = scripts::DemoFxDirector;

// The effect natives the timeline calls.
constexpr uint16_t kCreateEffect = 15400, kSetFlag = 15410, kSetFloat = 15416, kSetInt = 15418, kStartFade = 15516;

// Emits the nodes of one step; WriteFrameSteps takes it as a callback and supplies the frame test
// around it. Arguments are pushed first and the native comes last. Create stores the native's
// result in the step's effect variable, which the Set and SwitchOn steps push as their first
// argument, so a Create must run before them.
void WriteStep(AiAssembler& a, const director::Step& step)
{
    switch (step.op)
    {
    case director::StepOp::Fade:
        a.Int(step.value).Float(step.seconds[0]).Float(step.seconds[1]).Float(step.seconds[2]).Native(kStartFade);
        break;
    case director::StepOp::Create:
        a.Var(step.effect).Int(step.number).Native(kCreateEffect).Op("=");
        break;
    case director::StepOp::SetInt:
        a.Var(step.effect).Int(step.number).Int(step.value).Native(kSetInt);
        break;
    // The value to set is kept in seconds[0], whatever the parameter means; only Fade reads all
    // three entries as times.
    case director::StepOp::SetFloat:
        a.Var(step.effect).Int(step.number).Float(step.seconds[0]).Native(kSetFloat);
        break;
    case director::StepOp::SwitchOn:
        a.Var(step.effect).Int(0).Int(1).Native(kSetFlag);
        break;
    }
}

// Counts the frame, then runs each frame's steps behind one test of the count; the table lists a frame's
// steps together.
AiFunctionFile TimelineFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    // The count rises before the tests: from a start value of 0, the first run already tests
    // against 1.
    a.Var("frames").Op("++");
    WriteFrameSteps(a, director::kTimeline, WriteStep);
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

AiVariablesFile DemoFxDirectorVariables()
{
    return AiVariablesFromDescription(director::kModel);
}

void AddDemoFxDirector(WorldArchive& archive)
{
    GaoDesc object;
    object.identity = 0x1000 | 0x2000 | 0x20;
    object.name = "FX Director";
    object.matrix = Translation(0, -8, 0);
    object.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    object.extended.aiKey = director::kInstanceKey;
    archive.Add(kDemoFxDirector, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));

    const std::vector<uint8_t> instance = WriteAiInstanceFile(director::kModel.key, 0);
    // An instance has the same bytes in both forms, so one buffer is passed twice.
    AddDemoAiItem(archive, director::kInstanceKey, instance, instance, {director::kModel.key});
    const std::vector<uint8_t> model =
        WriteAiModelFile({{director::kModel.variablesKey, ".ova"}, {director::kTimelineKey, ".ofc"}});
    // The keys listed with the item repeat the two written inside the model, so a file added to
    // the model has to be added here as well.
    AddDemoAiItem(archive, director::kModel.key, model, model, {director::kModel.variablesKey, director::kTimelineKey});
    const AiVariablesFile variables = DemoFxDirectorVariables();
    AddDemoAiItem(archive, director::kModel.variablesKey, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, {director::kTimelineKey});
    const AiFunctionFile timeline = TimelineFunction(variables);
    AddDemoAiItem(archive, director::kTimelineKey, LayOutAiFunction(timeline, AiLayout::Full).bytes,
                  LayOutAiFunction(timeline, AiLayout::Streamed).bytes, {});
}

} // namespace tvm_tools
