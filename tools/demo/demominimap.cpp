#include "tools/demo/demominimap.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kMaterialKey = 0x0E001360;
constexpr uint32_t kBackingKey = 0x0E001361;
constexpr uint32_t kMapKey = 0x0E001362; // its image and palette under the next two keys
constexpr uint32_t kFirstIconKey = 0x0E001365;
constexpr uint16_t kMapWidth = 16;
constexpr uint16_t kMapHeight = 4;
// Sizes no other demo texture has, so that a journalled draw shows which level it took.
constexpr uint16_t kIconSize = 6;
constexpr uint16_t kSecondIconSize = 10;
constexpr uint32_t kBlocks = 32;
constexpr uint32_t kBlockColours = 8;
// The icons show their texture's colours (colour source 4), blended over the map by their alpha.
constexpr uint32_t kIconFlags = 4u << 13 | 1u << 16;
} // namespace

uint32_t DemoMinimapColour(uint32_t c)
{
    const uint32_t block = c / kBlockColours;
    const uint32_t r = 0x40 + (c % kBlockColours) * 0x18;
    const uint32_t g = (block * 0x50) & 0xFF;
    const uint32_t b = (block & 1) ? 0xC0 : 0x20 + block;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

std::vector<DemoTexture> DemoMinimapTextures()
{
    std::vector<uint8_t> indices;
    for (uint32_t k = 0; k < kMapWidth * kMapHeight; ++k)
    {
        // Texel k shows a colour of block k mod 32, each at another place in its block.
        indices.push_back(static_cast<uint8_t>(kBlockColours * (k % kBlocks) + k % kBlockColours));
    }
    std::vector<uint32_t> palette;
    for (uint32_t c = 0; c < 256; ++c)
    {
        palette.push_back(DemoMinimapColour(c));
    }
    return {SolidTexture(kBackingKey, 2, 2, 0xFF303030),
            PaletteTexture(kMapKey, kMapWidth, kMapHeight, std::move(indices), std::move(palette)),
            SoftDiscTexture(kFirstIconKey, kIconSize, kIconSize, 0xFFFFFFFF),
            SoftDiscTexture(kFirstIconKey + 1, kSecondIconSize, kSecondIconSize, 0xFFFF8000)};
}

uint32_t AddDemoMinimapMaterial(WorldArchive& archive, uint32_t worldKey)
{
    std::vector<DemoLevel> levels;
    for (const DemoTexture& texture : DemoMinimapTextures())
    {
        AddDemoTexture(archive, worldKey, texture);
        levels.push_back({texture.key, texture.key >= kFirstIconKey ? kIconFlags : 0});
    }
    AddDemoMaterial(archive, kMaterialKey, levels);
    return kMaterialKey;
}

} // namespace tvm_tools
