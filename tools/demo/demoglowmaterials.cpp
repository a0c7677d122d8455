#include "tools/demo/demoglowmaterials.h"

#include "scripts/demo/demofxrig.h"

namespace tvm_tools
{

std::vector<DemoTexture> DemoGlowTextures()
{
    // Sizes no other demo texture has, so that a journalled draw shows which disc it took.
    return {SoftDiscTexture(0x0E001450, 32, 64, 0xFFFFF0C0),  SoftDiscTexture(0x0E001451, 16, 128, 0xFFFFD080),
            SoftDiscTexture(0x0E001452, 128, 4, 0xFF80C0FF),  SoftDiscTexture(0x0E001453, 4, 128, 0xFFFF8040),
            SoftDiscTexture(0x0E001454, 64, 128, 0xFFFFFFFF), SoftDiscTexture(0x0E001455, 128, 8, 0xFFFFE0A0),
            SoftDiscTexture(0x0E001456, 8, 128, 0xFF80C0FF),  SoftDiscTexture(0x0E001457, 4, 32, 0xFFFF8040)};
}

uint32_t AddDemoGlowMaterials(WorldArchive& archive, uint32_t worldKey)
{
    DemoTextureCarrier materials;
    materials.name = "glow materials";
    materials.objectKey = scripts::DemoFxRig::kGlowMaterialsObjectKey;
    materials.geometryKey = 0x0E001441;
    materials.listKey = 0x0E001442;
    materials.firstMaterialKey = 0x0E001448;
    materials.at = {4, -12, -6};
    materials.textures = DemoGlowTextures();
    // The glows and the burst write their colours per vertex (colour source 3); the object's own colours,
    // which no light fills for an effect, would leave them unseen.
    materials.levelFlags = 3u << 13;
    AddDemoTextureCarrier(archive, worldKey, materials);
    return materials.objectKey;
}

} // namespace tvm_tools
