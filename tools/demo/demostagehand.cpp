/*
 * Builds two objects for the world: Cue, which carries an effect sequence as a modifier, and
 * Stagehand, whose track function is a timeline of steps acting on Cue, the rope's knot, the
 * bauble, the totem and the obelisk. WriteStep turns each step into AI nodes, which
 * TimelineFunction puts behind its tests of stage and game time. The sequence goes from
 * CueSequence through SequenceWords into Cue's modifier. Both objects' keys go back to the caller
 * for the world's object list.
 */
#include "tools/demo/demostagehand.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/effectblocks.h"
#include "tools/archive/modifierblocks.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demomotion.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demostrands.h"
#include "tools/demo/demovolumes.h"

#include <cstring>
#include <string>

namespace tvm_tools
{
namespace
{
namespace stagehand = scripts::DemoStagehand;

// The model description has its own constants for these keys, so renumbering the demo's objects
// stops the build here instead of leaving the steps aimed at something else. The knot's key must
// be 0x0E001332 + 2 = 0x0E001334.
static_assert(stagehand::kKnotKey == kDemoFirstKnot + 2, "the rope's third knot");
static_assert(stagehand::kBaubleKey == kDemoBauble && stagehand::kActorKey == kDemoActor);
static_assert(stagehand::kTotemKey == kDemoTotem && stagehand::kObeliskKey == kDemoObelisk);

constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kCueEmitter = 1;
// How long the sequence keeps its emitter's entry.
constexpr float kCueSeconds = 1.0f;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kCallOnObject = 2054;
constexpr uint16_t kDebugWorld = 8005, kSetDisabled = 8173, kReset = 8114;
constexpr uint16_t kTrigger = 15869, kIsActive = 15874;
constexpr uint16_t kGrab = 15712, kSetGrabDistance = 15784, kGetGrabDistance = 15783, kLength = 15719;
constexpr uint16_t kChannelObject = 13014, kAttach = 8156;

AiAssembler& On(AiAssembler& a, uint32_t key)
{
    // Selects the object that the next native is called on; that native's other arguments are
    // pushed after this, before the native itself.
    return a.Ref(kObjectType, key).Op(kCallOnObject);
}

// Prints the rope native's answer for the knot.
void PrintKnot(AiAssembler& a, uint16_t native)
{
    // The world index is pushed first and stays under the native's answer, so the debug print
    // takes both as its arguments.
    a.Int(stagehand::kWorldIndex).Ref(kObjectType, stagehand::kKnotKey).Native(native).Native(kDebugWorld);
}

void WriteStep(AiAssembler& a, stagehand::StepOp op)
{
    switch (op)
    {
    case stagehand::StepOp::HangBauble:
        // The channel object first, then the bauble as the call object. The previous father that the attach
        // pushes stays on the stack, which the function's end drops.
        On(a, stagehand::kActorKey).Int(stagehand::kLastChannel).Native(kChannelObject);
        On(a, stagehand::kBaubleKey).Native(kAttach);
        break;
    case stagehand::StepOp::ResetVolumeProps:
        for (const uint32_t key : {stagehand::kTotemKey, stagehand::kObeliskKey})
        {
            On(a, key).Int(stagehand::kResetReason).Native(kReset);
        }
        break;
    case stagehand::StepOp::Trigger:
        On(a, stagehand::kCueKey).Int(stagehand::kSequence).Native(kTrigger);
        break;
    case stagehand::StepOp::PrintActive:
        // As in PrintKnot, the index must be on the stack before the call that leaves the value to
        // print.
        a.Int(stagehand::kWorldIndex);
        On(a, stagehand::kCueKey).Int(stagehand::kSequence).Native(kIsActive).Native(kDebugWorld);
        break;
    case stagehand::StepOp::Disable:
        On(a, stagehand::kCueKey).Int(stagehand::kSequenceType).Int(-1).Int(1).Native(kSetDisabled);
        break;
    case stagehand::StepOp::GrabRope:
    {
        const float* d = stagehand::kGrabDirection;
        // The knot's reference is written while the argument is evaluated, before the vector's
        // nodes, so the grab finds the knot and then the direction.
        PushDemoVector(a.Ref(kObjectType, stagehand::kKnotKey), d[0], d[1], d[2]).Native(kGrab);
        a.Ref(kObjectType, stagehand::kKnotKey).Float(stagehand::kGrabDistance).Native(kSetGrabDistance);
        // Both prints follow the grab and the new distance, so they report the rope with these in
        // place.
        PrintKnot(a, kGetGrabDistance);
        PrintKnot(a, kLength);
        break;
    }
    }
}

// Sequence 1 starts the emitter at once and runs it for kCueSeconds.
EffectSeqBlock CueSequence()
{
    EffectSeqBlock block;
    // The link in the sequence below names its emitter by this key, so the two must stay equal.
    block.emitters = {{.key = kCueEmitter}};
    block.sequences = {{.key = static_cast<uint32_t>(stagehand::kSequence),
                        .emitterLinks = {{.key = kCueEmitter, .start = 0.0f, .duration = kCueSeconds}}}};
    return block;
}

// The sequence block holds only 32-bit fields: its words, written in either byte order.
ModifierBlockWriter SequenceWords(const EffectSeqBlock& block)
{
    const std::vector<uint8_t> bytes = WriteEffectSeqBlock(block);
    // The division drops a tail shorter than a word (10 bytes would give 2 words), so the block's
    // length must stay a multiple of 4.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return WordsBlock(std::move(words));
}

void Add(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}
} // namespace

std::vector<uint32_t> AddDemoStagehand(WorldArchive& archive)
{
    GaoDesc cue;
    cue.name = "Cue";
    cue.identity = kBase | kVisual | kExtended;
    cue.secondMask = kSecondShownToFirstView;
    cue.matrix = Translation(-3.0f, -3.0f, 1.0f);
    cue.volume = {Vec3{-0.25f, -0.25f, -0.25f}, Vec3{0.25f, 0.25f, 0.25f}};
    cue.extended.modifiers = {
        {static_cast<uint32_t>(stagehand::kSequenceType), 0, 0, SequenceWords(CueSequence()), {}}};
    Add(archive, kDemoCue, cue);

    // The same variables file goes to the archive and to the timeline's assembler, so the names
    // the function uses resolve to the variables the instance is given.
    const AiVariablesFile variables = AiVariablesFromDescription(stagehand::kModel);
    GaoDesc object;
    object.name = "Stagehand";
    object.matrix = Translation(-3.0f, -5.0f, 0.0f);
    AddDemoTrackObject(
        archive, kDemoStagehand, object,
        {stagehand::kInstanceKey, stagehand::kModel.key, stagehand::kModel.variablesKey, stagehand::kTimelineKey},
        variables, TimelineFunction(variables, stagehand::kTimeline, WriteStep));
    return {kDemoCue, kDemoStagehand};
}

} // namespace tvm_tools
