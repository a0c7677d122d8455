/*
 * Emits for each step a frame test, the step's own nodes and a label the test jumps to when the
 * step is not due. The nodes share the track's variables: "frames", which the caller must have
 * raised beforehand, "point", which holds a position for FollowPoint, and the effect variables
 * that Create fills and other steps read. A Create therefore has to run before the steps that use
 * its effect.
 */
#include "tools/demo/demofxrig.h"

#include "tools/demo/demoscripted.h"

#include <string>

namespace tvm_tools
{
namespace
{
namespace rig = scripts::DemoFxRig;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kJumpUnlessSet = 2304;
constexpr uint16_t kCreateEffect = 15400, kSetFlag = 15410, kSetMaterial = 15412, kSetFloat = 15416, kSetInt = 15418,
                   kSetVector = 15420;
// A vector's x component as a field (y and z follow), and the vector assignment.
constexpr uint16_t kVectorX = 512, kVectorAssign = 2400;

// Skips to the label unless the step runs in this frame: frames == frame, or for a repeated step
// frames >= frame and (frames - frame) leaves no remainder by the period (the machine has no remainder
// operator: d - d / p * p).
void TestFrame(AiAssembler& a, const rig::Step& step, const std::string& skip)
{
    if (step.period <= 0)
    {
        a.Var("frames").Int(step.frame).Op("==").Jump(kJumpUnlessSet, skip);
        return;
    }
    a.Var("frames").Int(step.frame).Op(">=").Jump(kJumpUnlessSet, skip);
    // A period of 1 runs in every frame from the first on, so the test above is enough.
    if (step.period > 1)
    {
        const auto since = [&] { a.Var("frames").Int(step.frame).Op("-"); };
        since();
        since();
        // The difference is pushed twice because the division uses up one copy. With frame 10 and
        // period 4, frame 18 gives 8 - 8 / 4 * 4 = 0 and runs; frame 19 gives 9 - 9 / 4 * 4 = 1
        // and skips.
        a.Int(step.period).Op("/").Int(step.period).Op("*").Op("-").Int(0).Op("==").Jump(kJumpUnlessSet, skip);
    }
}

void WriteStep(AiAssembler& a, const rig::Step& step, std::span<const uint32_t> materialsKeys)
{
    // The table gives the effect variable by offset, not by name, so its type has to be stated.
    const auto effect = [&] { a.Var(step.effect.offset, scripts::type::Int); };
    switch (step.op)
    {
    case rig::Op::Create:
        effect();
        a.Int(step.number).Native(kCreateEffect).Op("=");
        break;
    case rig::Op::SetInt:
        effect();
        a.Int(step.number).Int(step.value).Native(kSetInt);
        break;
    case rig::Op::SetFloat:
        effect();
        a.Int(step.number).Float(step.v[0]).Native(kSetFloat);
        break;
    case rig::Op::SetVector:
        effect();
        PushDemoVector(a.Int(step.number), step.v[0], step.v[1], step.v[2]).Native(kSetVector);
        break;
    case rig::Op::Follow:
        effect();
        // Here step.value is the number of a native, whose result is passed on directly as the
        // vector.
        a.Int(step.number).Native(static_cast<uint16_t>(step.value)).Native(kSetVector);
        break;
    case rig::Op::FollowPoint:
        // For an effect that takes its position as three floats: the vector is stored once, then
        // fields 512, 513 and 514 go to the parameters number, number + 1 and number + 2.
        a.Var("point").Native(static_cast<uint16_t>(step.value)).Op(kVectorAssign);
        for (int i = 0; i < 3; ++i)
        {
            effect();
            a.Int(step.number + i).Var("point").Field(static_cast<uint16_t>(kVectorX + i)).Native(kSetFloat);
        }
        break;
    case rig::Op::Material:
        effect();
        // Here step.value picks the materials object, so it must be a valid index into
        // materialsKeys, and step.number picks the sub-material.
        a.Ref(kObjectType, materialsKeys[static_cast<std::size_t>(step.value)]).Int(step.number).Native(kSetMaterial);
        break;
    case rig::Op::SwitchOn:
        effect();
        a.Int(0).Int(1).Native(kSetFlag);
        break;
    case rig::Op::Flag:
        effect();
        a.Int(step.number).Int(1).Native(kSetFlag);
        break;
    }
}
} // namespace

void WriteRigSteps(AiAssembler& a, std::span<const rig::Step> steps, std::span<const uint32_t> materialsKeys)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        // Label names restart at "rig0" with each call, so a second call on the same assembler
        // would define them twice.
        const std::string skip = "rig" + std::to_string(i);
        TestFrame(a, steps[i], skip);
        WriteStep(a, steps[i], materialsKeys);
        a.Label(skip);
    }
}

} // namespace tvm_tools
