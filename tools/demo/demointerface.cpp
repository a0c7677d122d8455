/*
 * Turns the interface's step tables into the track code of the interface cube, and adds the
 * materials that its widgets draw with. TrackFunction lays down the frame counters and has
 * WriteStep translate each table entry into operands followed by a native call. AddDemoInterface
 * first adds the carrier of the materials, then the cube, which shares the carrier's material
 * list. The variables description links the two halves: the track is assembled against it and the
 * cube is stored with it.
 */
#include "tools/demo/demointerface.h"

#include "scripts/demo/demointerface_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demominimap.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
namespace ui = scripts::DemoInterface;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kJumpUnlessSet = 2304;
constexpr uint16_t kCreateWithId = 15403, kSetFlag = 15410, kSetMaterial = 15412, kSetFloat = 15416, kSetInt = 15418,
                   kSetVector = 15420, kSetFlags = 15445, kSetLevel = 15447, kSetValue2 = 15449, kAddObject = 15450,
                   kAddBar = 15454, kAddStateIcon = 15455, kAddImage = 15456, kSetBytes = 15459, kRestart = 15461,
                   kSetParam = 15463, kAddSignedRadial = 15466, kSetMinimapObject = 15515;

// The four widget kinds that share this operand layout differ only in the native called at the
// end. Every entry of step.f is pushed, so the length of that array is part of the call's layout.
void WriteQuad(AiAssembler& a, const ui::Step& step, uint16_t native)
{
    a.Int(step.id).Int(step.a).Int(step.b);
    for (const float f : step.f)
    {
        a.Float(f);
    }
    a.Int(step.m).Int(step.n).Native(native);
}

// Operands are pushed in the order the native takes them, so the order of each chain matters. The
// fields of a step have no fixed meaning: b is a value for Int, an index for Track and unused for
// Create.
void WriteStep(AiAssembler& a, const ui::Step& step)
{
    switch (step.op)
    {
    case ui::StepOp::Create:
        // Here the id comes second, unlike in the other cases.
        a.Int(step.a).Int(step.id).Native(kCreateWithId);
        break;
    case ui::StepOp::Flag:
        // The last operand is a fixed 1; the step's own b is not read.
        a.Int(step.id).Int(step.a).Int(1).Native(kSetFlag);
        break;
    case ui::StepOp::Float:
        a.Int(step.id).Int(step.a).Float(step.f[0]).Native(kSetFloat);
        break;
    case ui::StepOp::Int:
        a.Int(step.id).Int(step.a).Int(step.b).Native(kSetInt);
        break;
    case ui::StepOp::Vector:
        // PushDemoVector hands the assembler back, so the native call can follow it in the same
        // chain.
        PushDemoVector(a.Int(step.id).Int(step.a), step.f[0], step.f[1], step.f[2]).Native(kSetVector);
        break;
    case ui::StepOp::AtlasMaterial:
        // The reference names the interface cube itself, because its visual carries the material
        // list; a picks the entry.
        a.Int(step.id).Ref(kObjectType, ui::kObjectKey).Int(step.a).Native(kSetMaterial);
        break;
    case ui::StepOp::Bar:
        WriteQuad(a, step, kAddBar);
        break;
    case ui::StepOp::SignedRadial:
        WriteQuad(a, step, kAddSignedRadial);
        break;
    case ui::StepOp::StateIcon:
        WriteQuad(a, step, kAddStateIcon);
        break;
    case ui::StepOp::Image:
        WriteQuad(a, step, kAddImage);
        break;
    case ui::StepOp::ObjectComponent:
        a.Int(step.id).Int(step.a).Int(step.b).Native(kAddObject);
        break;
    case ui::StepOp::Bytes:
        a.Int(step.id).Int(step.a).Int(step.m).Int(step.b).Int(step.n).Native(kSetBytes);
        break;
    case ui::StepOp::Param:
        a.Int(step.id).Int(step.a).Float(step.f[0]).Native(kSetParam);
        break;
    case ui::StepOp::Value2:
        a.Int(step.id).Int(step.a).Float(step.f[0]).Native(kSetValue2);
        break;
    case ui::StepOp::SetFlags:
        a.Int(step.id).Int(step.a).Int(step.b).Int(0).Native(kSetFlags);
        break;
    case ui::StepOp::Restart:
        a.Int(step.id).Int(step.a).Native(kRestart);
        break;
    case ui::StepOp::Track:
        // b is an index into ui::kTracked and must lie within that table, as nothing checks it
        // here.
        a.Int(step.id).Ref(kObjectType, ui::kTracked[step.b]).Int(step.a).Int(0).Native(kSetMinimapObject);
        break;
    }
}

// Counts the frame and the frame within the cycle (back to 1, with the level to 0, past the cycle's
// end), runs each frame's steps behind one test of the count, then raises the levels.
AiFunctionFile TrackFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    a.Var("frames").Op("++");
    a.Var("cycle").Op("++");
    // The jump skips the reset while the count is at most kCycleFrames. The count therefore
    // reaches kCycleFrames, and the next frame becomes 1, not 0, so a cycle step meant for frame 0
    // would not run again.
    a.Var("cycle").Int(ui::kCycleFrames).Op(">").Jump(kJumpUnlessSet, "in cycle");
    a.Var("cycle").Int(1).Op("=");
    a.Var("level").Float(0.0f).Op("=");
    a.Label("in cycle");
    // The steps of the first table go by the running frame count, which is not reset here, and
    // those of the second by the cycle's count, so they come round again. On a frame that has
    // both, the first table's run first.
    WriteFrameSteps(a, ui::kSteps, WriteStep);
    WriteFrameSteps(a, ui::kCycleSteps, WriteStep, "cycle");
    // Lets frames 1 to kRiseFrames of the cycle through. The level thus climbs by kRiseStep that
    // many times and then holds until the cycle starts again; outside the rise no level is sent.
    a.Var("cycle").Int(ui::kRiseFrames + 1).Op("<").Jump(kJumpUnlessSet, "end");
    a.Var("level").Float(ui::kRiseStep).Op("+=");
    // This loop runs while the track is assembled, not in the track: it leaves one call for each
    // component, 0 to kRisingComponents - 1, all given the same level.
    for (int32_t i = 0; i < ui::kRisingComponents; ++i)
    {
        a.Int(ui::kElement).Int(i).Var("level").Native(kSetLevel);
    }
    a.Int(ui::kGauge).Int(23004).Var("level").Native(kSetFloat);
    a.Label("end");
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

std::vector<DemoTexture> DemoInterfaceTextures()
{
    // Distinct colours, each of its own size so that a journalled draw shows which sub-material it took.
    struct Look
    {
        uint16_t width;
        uint16_t height;
        uint32_t colour;
    };
    // The array has kAtlasCount entries. One look too many does not compile, but one too few
    // leaves a texture of size 0 by 0, so the count and the list must change together.
    constexpr Look kLooks[ui::kAtlasCount] = {{8, 4, 0xFF3060E0},  {4, 8, 0xFF30E060},  {8, 2, 0xFFFFFFFF},
                                              {2, 8, 0xFFE03030},  {4, 2, 0xFFE0A030},  {2, 4, 0xFFE0E030},
                                              {16, 2, 0xFF30E0E0}, {2, 16, 0xFFC040E0}, {16, 1, 0xFFE060A0}};
    std::vector<DemoTexture> textures;
    for (uint32_t i = 0; i < ui::kAtlasCount; ++i)
    {
        // The textures take consecutive keys in sub-material order, so a longer list needs the
        // keys after them to be free.
        textures.push_back(SolidTexture(0x0E001058 + i, kLooks[i].width, kLooks[i].height, kLooks[i].colour));
    }
    return textures;
}

std::vector<uint32_t> AddDemoInterface(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey)
{
    DemoTextureCarrier materials;
    materials.name = "interface materials";
    materials.objectKey = ui::kMaterialsObjectKey;
    materials.geometryKey = 0x0E001041;
    materials.listKey = 0x0E001042;
    materials.firstMaterialKey = 0x0E001048;
    materials.at = {2, -12, -6};
    materials.textures = DemoInterfaceTextures();
    // The widgets' vertex colours shade each colour (colour source 3).
    materials.levelFlags = 3u << 13;
    // Adds the minimap's material to the archive at this point and passes on its key, so that the
    // carrier can list it beside the atlas's own.
    materials.moreMaterialKeys = {AddDemoMinimapMaterial(archive, worldKey)};
    AddDemoTextureCarrier(archive, worldKey, materials);

    GaoDesc object;
    object.name = "interface cube";
    object.matrix = Translation(3, 3, 0.5f);
    object.fadeLevel = 255;
    object.visual.graphicKey = graphicKey;
    object.visual.materialKey = materials.listKey;
    object.visual.flags = kDemoVisualFlags;
    // The same variables must go to the assembler and to the object: the track finds frames, cycle
    // and level through this description.
    const AiVariablesFile variables = AiVariablesFromDescription(ui::kModel);
    AddDemoTrackObject(archive, ui::kObjectKey, object,
                       {ui::kInstanceKey, ui::kModel.key, ui::kModel.variablesKey, ui::kTrackKey}, variables,
                       TrackFunction(variables));
    return {materials.objectKey, ui::kObjectKey};
}

} // namespace tvm_tools
