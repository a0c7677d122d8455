#include "tools/demo/demofountain.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/demo/demoscripted.h"
#include "tools/display/partgenwriter.h"

#include <string>

namespace tvm_tools
{
namespace
{
namespace fountain = scripts::DemoFountain;

constexpr uint32_t kGeneratorKey = 0x0E001285;
constexpr uint16_t kObjectType = 40;
constexpr uint16_t kJumpWhenFalse = 2304;
constexpr uint16_t kVectorAdd = 2406;
constexpr uint16_t kDebugWorld = 8005, kGameTime = 7101, kGetPosition = 8101, kAddEntry = 8400;

// Row i runs once "added" is i and the game time has reached the row's time: the entry at the fountain's
// position moved by the offset, no axes (the generator's own) and no attached object.
AiFunctionFile FrameFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    for (std::size_t i = 0; i < std::size(fountain::kEntries); ++i)
    {
        const fountain::Entry& entry = fountain::kEntries[i];
        const std::string skip = "entry" + std::to_string(i);
        a.Var("added").Int(static_cast<int32_t>(i)).Op("==").Jump(kJumpWhenFalse, skip);
        a.Native(kGameTime).Float(entry.time).Op(">=").Jump(kJumpWhenFalse, skip);
        a.Int(fountain::kWorldIndex).Native(kGetPosition);
        PushDemoVector(a, entry.offset[0], entry.offset[1], entry.offset[2]).Op(kVectorAdd);
        for (int axis = 0; axis < 3; ++axis)
        {
            PushDemoVector(a, 0.0f, 0.0f, 0.0f);
        }
        a.Constant(kObjectType, 0).Native(kAddEntry).Native(kDebugWorld);
        a.Var("added").Int(static_cast<int32_t>(i + 1)).Op("=");
        a.Label(skip);
    }
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}

// A small upward spray, so that the entries show where they stand.
ParticleGeneratorBlock Generator()
{
    ParticleGeneratorBlock block;
    block.maxParticles = 32;
    block.baseRate = 8;
    block.speedMin = 1;
    block.speedMax = 1.5f;
    block.lifeMin = 0.5f;
    block.lifeMax = 1;
    block.widthMin = block.widthMax = block.heightMin = block.heightMax = 0.1f;
    block.acceleration = {0, 0, -2};
    return block;
}
} // namespace

void AddDemoFountain(WorldArchive& archive)
{
    // The generator block reads the same in both forms.
    const std::vector<uint8_t> generator = ParticleGeneratorObject(Generator(), {});
    archive.Add(kGeneratorKey, WrittenItem{generator, {}, {}}, WrittenItem{generator, {}, {}});
    GaoDesc object;
    object.name = "Fountain";
    object.matrix = Translation(fountain::kAt[0], fountain::kAt[1], fountain::kAt[2]);
    object.visual.graphicKey = kGeneratorKey;
    const AiVariablesFile variables = AiVariablesFromDescription(fountain::kModel);
    AddDemoTrackObject(
        archive, kDemoFountain, object,
        {fountain::kInstanceKey, fountain::kModel.key, fountain::kModel.variablesKey, fountain::kFrameKey}, variables,
        FrameFunction(variables));
}

} // namespace tvm_tools
