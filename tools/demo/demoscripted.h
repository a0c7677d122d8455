// The demo's scripted prop: an object with a small AI instance of its own, of the described model
// DemoScriptedProp. Its track 0 counts the frames in which the world's AI pass ran it ("frames"); its
// event 4 counts the times it was initialised ("inits"). The instance, its model, variables and functions
// are items of the main world's bin, in the order the loader asks for them. The functions carry their
// nodes too, so the prop also runs where no script table is installed.
#pragma once

#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <string>

namespace tvm_tools
{

inline constexpr uint32_t kDemoScripted = 0x0E00010B; // the main world key + 0x109

// The prop's variables file, for tests that read its variables by name.
AiVariablesFile DemoScriptedVariables();

// Pushes the vector (x, y, z), made by the vector native from three floats.
AiAssembler& PushDemoVector(AiAssembler& a, float x, float y, float z);

// An AI item in both layouts; the keys are what loading it asks for, in order.
void AddDemoAiItem(WorldArchive& archive, uint32_t key, const std::vector<uint8_t>& full,
                   const std::vector<uint8_t>& streamed, const std::vector<uint32_t>& requests);

// The AI items of an object whose model has one track function.
struct DemoTrackKeys
{
    uint32_t instance, model, variables, frame;
};

// Adds the object with an AI instance of a model of one track function (nodes included, in the full
// layout, so that it runs where no compiled function is registered), and its AI items.
void AddDemoTrackObject(WorldArchive& archive, uint32_t objectKey, GaoDesc object, const DemoTrackKeys& keys,
                        const AiVariablesFile& variables, const AiFunctionFile& frame);

// Writes a table of steps, each with the frame it runs in (`frame`), in table order: each frame's steps
// behind one test of the frame counter (the variable `counter`), so the table lists a frame's steps together.
template <class Steps, class Write>
void WriteFrameSteps(AiAssembler& a, const Steps& steps, Write write, const std::string& counter = "frames")
{
    constexpr uint16_t kJumpUnlessSet = 2304;
    std::string label;
    for (const auto& step : steps)
    {
        const std::string next = counter + " after " + std::to_string(step.frame);
        if (next != label)
        {
            if (!label.empty())
            {
                a.Label(label);
            }
            label = next;
            a.Var(counter).Int(step.frame).Op("==").Jump(kJumpUnlessSet, label);
        }
        write(a, step);
    }
    if (!label.empty())
    {
        a.Label(label);
    }
}

// The track function of a timeline: step i runs when the variable "stage" is i and the game time has reached
// the step's `seconds`; it then moves "stage" on, so the next step can run in the same frame.
template <class Steps, class Write>
AiFunctionFile TimelineFunction(const AiVariablesFile& variables, const Steps& steps, Write write)
{
    constexpr uint16_t kJumpUnlessSet = 2304;
    constexpr uint16_t kGameTime = 7101;
    AiAssembler a(AiVariableMap(variables));
    int32_t i = 0;
    for (const auto& step : steps)
    {
        const std::string after = "after" + std::to_string(i);
        a.Var("stage").Int(i).Op("==").Jump(kJumpUnlessSet, after);
        a.Native(kGameTime).Float(step.seconds).Op(">=").Jump(kJumpUnlessSet, after);
        write(a, step.op);
        a.Var("stage").Int(i + 1).Op("=");
        a.Label(after);
        ++i;
    }
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}

// Adds the prop's ".gao" under kDemoScripted and its AI items under the model's keys.
void AddDemoScripted(WorldArchive& archive);

} // namespace tvm_tools
