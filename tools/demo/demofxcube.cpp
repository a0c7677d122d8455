/*
 * Assembles the effects cube's frame function and adds the cube to the archive with the texture
 * carrier it draws from. The function raises "frames", sets off an explosion when that count meets
 * "next", then runs the rig steps, which test the same count and so must follow the increment. The
 * explosion names the carrier by object key, so the carrier has to be added under that very key.
 */
#include "tools/demo/demofxcube.h"

#include "scripts/demo/demofxcube_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demofxrig.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
namespace cube = scripts::DemoFxCube;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kJumpUnlessSet = 2304;
constexpr uint16_t kGetPosition = 8101;
constexpr uint16_t kCreateExplosion = 15514;

AiFunctionFile ExplodeFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    a.Var("frames").Op("++");
    // The test is for equality, so "next" must move on in the same frame that fires. With "next"
    // at N and a period of P, the explosions fall in frames N, N + P, N + 2P; a start value the
    // count has already passed would give none.
    a.Var("frames").Var("next").Op("==").Jump(kJumpUnlessSet, "end");
    a.Var("next").Int(cube::kPeriodFrames).Op("+=");
    a.Float(cube::kExplosionSize).Float(cube::kExplosionSeconds).Native(kGetPosition);
    a.Ref(kObjectType, cube::kMaterialsObjectKey).Native(kCreateExplosion);
    // The label stands before the rig steps, so a frame without an explosion still runs them.
    a.Label("end");
    WriteRigSteps(a, cube::kRig, scripts::DemoFxRig::kMaterialsObjectKeys);
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

std::vector<DemoTexture> DemoEffectTextures()
{
    // A rig step names its sub-material by number, so add new textures at the end; one put in
    // between would shift the numbers after it.
    return {SoftDiscTexture(0x0E000C01, 32, 128, 0xFFE0E0E0), SoftDiscTexture(0x0E000C02, 64, 16, 0xFFFFE080),
            SoftDiscTexture(0x0E000C03, 8, 16, 0xFFFFC040), StripTexture(0x0E000C04, 16, 64, 0xFFA0C0FF),
            GradientTexture(0x0E000C05, 64, 8, 0xFF60FF60)};
}

std::vector<uint32_t> AddDemoFxCube(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey, uint32_t materialKey,
                                    std::vector<ModifierDesc> modifiers)
{
    DemoTextureCarrier materials;
    materials.name = "effects materials";
    materials.objectKey = cube::kMaterialsObjectKey;
    materials.geometryKey = 0x0E000E22;
    materials.listKey = 0x0E000E23;
    materials.firstMaterialKey = 0x0E000E30;
    materials.at = {0, -12, -6};
    materials.textures = DemoEffectTextures();
    // Opaque levels (blend mode 0): the texture's alpha still shapes each particle through the alpha test.
    // The effects write their colours per vertex (colour source 3); an object's own colours, which no
    // light fills for an effect, would draw every particle black.
    materials.levelFlags = 3u << 13;
    AddDemoTextureCarrier(archive, worldKey, materials);

    GaoDesc object;
    object.name = "effects cube";
    object.matrix = Translation(cube::kCubeAt[0], cube::kCubeAt[1], cube::kCubeAt[2]);
    object.fadeLevel = 255;
    object.visual.graphicKey = graphicKey;
    object.visual.materialKey = materialKey;
    object.visual.flags = kDemoVisualFlags;
    object.extended.modifiers = std::move(modifiers);
    // The function finds its variables by name in this same set, so the item written and the nodes
    // must come from one description.
    const AiVariablesFile variables = AiVariablesFromDescription(cube::kModel);
    AddDemoTrackObject(archive, cube::kObjectKey, object,
                       {cube::kInstanceKey, cube::kModel.key, cube::kModel.variablesKey, cube::kExplodeKey}, variables,
                       ExplodeFunction(variables));
    return {materials.objectKey, cube::kObjectKey};
}

} // namespace tvm_tools
