/*
 * Writes a small script model in interpreted form from a schedule of steps. The distinct targets
 * become object variables, the steps become tests on a frame counter in a single track, and the
 * pieces are laid out as files under four consecutive keys. Assembler calls push operands first
 * and name the operation last, so their order is the order of the script's stack.
 */
#include "tests/support/script_driver.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr std::uint16_t kTypeInt = 33;
constexpr std::uint16_t kTypeObject = 40;
constexpr std::uint16_t kMakeVector = 6000;
constexpr std::uint16_t kCallOnObject = 2054;
constexpr std::uint16_t kJumpUnlessSet = 2304;
constexpr std::uint16_t kGetMe = 8112;
constexpr std::uint16_t kSendFull = 8056;
constexpr std::uint16_t kSetPosition = 8102;

void Vector(tvm_tools::AiAssembler& a, const MATH_Vector& v)
{
    a.Float(v.x).Float(v.y).Float(v.z).Native(kMakeVector);
}

// Declares and reads a target's variable under one name; the two uses must agree.
std::string TargetName(std::size_t i)
{
    return "target" + std::to_string(i);
}
} // namespace

DriverStep SendAt(int frame, std::uint32_t target, std::int32_t id, float f1)
{
    return {frame, target, DriverStep::Kind::Send, id, f1, {}};
}

DriverStep MoveAt(int frame, std::uint32_t target, const MATH_Vector& position)
{
    return {frame, target, DriverStep::Kind::Move, 0, 0.0f, position};
}

tvm_tools::AiFileSet DriverFiles(std::uint32_t instanceKey, std::span<const DriverStep> steps)
{
    using namespace tvm_tools;
    const std::uint32_t modelKey = instanceKey + 1;
    const std::uint32_t variablesKey = instanceKey + 2;
    const std::uint32_t trackKey = instanceKey + 3;

    // One object variable per distinct target, holding its key until the link.
    std::vector<std::uint32_t> targets;
    // Targets keep the order of their first use: steps on A, B, A give target0 = A and target1 =
    // B.
    for (const DriverStep& step : steps)
    {
        if (std::find(targets.begin(), targets.end(), step.target) == targets.end())
        {
            targets.push_back(step.target);
        }
    }
    AiVariablesFile variables;
    variables.variables = {AiScalar("frames", kTypeInt, {0})};
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        variables.variables.push_back(AiScalar(TargetName(i), kTypeObject, {targets[i]}));
    }
    variables.tracks = {trackKey, 0, 0, 0, 0};

    AiAssembler a(AiVariableMap(variables));
    // Counted before the tests, so the first run already sees 1 and a step at frame 0 would not
    // match.
    a.Var("frames").Op("++");
    for (std::size_t s = 0; s < steps.size(); ++s)
    {
        const DriverStep& step = steps[s];
        const std::string skip = "skip" + std::to_string(s);
        // Always found, since the list was gathered from these same steps.
        const auto target = std::find(targets.begin(), targets.end(), step.target) - targets.begin();
        // The jump passes over the step on any other frame. A label per step keeps the tests
        // apart, so two steps on one frame both run, in schedule order.
        a.Var("frames").Int(step.frame).Op("==").Jump(kJumpUnlessSet, skip);
        if (step.kind == DriverStep::Kind::Send)
        {
            // id, sender, object, two vectors, two floats, two ints; the receiver as the call's object.
            a.Int(step.id).Native(kGetMe).Constant(kTypeObject, 0);
            Vector(a, {});
            Vector(a, {});
            a.Float(step.f1).Float(0.0f).Int(0).Int(0);
            a.Var(TargetName(static_cast<std::size_t>(target))).Op(kCallOnObject).Native(kSendFull);
        }
        else
        {
            Vector(a, step.position);
            a.Var(TargetName(static_cast<std::size_t>(target))).Op(kCallOnObject).Native(kSetPosition);
        }
        a.Label(skip);
    }
    AiFunctionFile track;
    track.nodes = a.Finish();

    AiFileSet set;
    set.instanceKey = instanceKey;
    set.instance = WriteAiInstanceFile(modelKey, 0);
    set.modelKey = modelKey;
    set.model = WriteAiModelFile({{variablesKey, ".ova"}, {trackKey, ".ofc"}});
    // These keys must match the ones the model file lists above.
    set.parts = {{variablesKey, LayOutAiVariables(variables, AiLayout::Full).bytes},
                 {trackKey, LayOutAiFunction(track, AiLayout::Full).bytes}};
    return set;
}
