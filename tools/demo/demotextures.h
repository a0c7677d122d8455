// Small generated textures of the demo data and the objects that carry them. A texture is a 32-bit TGA
// texture block (a font's with its FONTDESC block), or an 8-bit image seen through a palette of 256 colours.
// The texture pass loads only the textures that the world's objects use, through their graphic object and
// material: a carrier is an object whose geometry has one element (without faces, so it draws nothing) per
// sub-material of its material list, each sub-material one level with one texture.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/display/fontdescwriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

struct DemoTexture
{
    uint32_t key = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row from the top
    uint32_t fontDescKey = 0;     // not 0: a font texture with this FONTDESC block
    FontDesc font;
    // Not empty: an indexed texture, an 8-bit image of these colour indices (row by row from the top)
    // through the palette of 256 colours 0xAARRGGBB under paletteKey; pixels stays empty.
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    uint32_t paletteKey = 0;
};

// One colour over the whole image.
DemoTexture SolidTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour);
// A soft disc: the colour with an alpha falling from the centre to 0 at the edge.
DemoTexture SoftDiscTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour);
// The colour with an alpha rising from 0 at the left to 255 at the right.
DemoTexture GradientTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour);
// A strip bright along its middle row, fading to 0 at the top and the bottom.
DemoTexture StripTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour);
// A pointer's arrow: the colour inside a head whose tip is the image's top left corner (its edges down the
// left side and along the diagonal), clear elsewhere.
DemoTexture ArrowTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour);
// The colour over the ring between the two radii (fractions of the half size; inner 0 gives a disc), its
// edges about a pixel soft, clear elsewhere.
DemoTexture RingTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour, double inner, double outer);
// Debian's DejaVu Sans (the package fonts-dejavu-core), the demo's menu and text font.
inline constexpr const char* kDemoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A 1024 x 256 font texture of white glyphs, their coverage in the alpha, for the printable codes of
// Latin-1 (32 to 126 and 160 to 255) drawn from the font file: each glyph in a cell of its own as wide as
// its advance and one line high, the baseline at the same height in every cell. Its FONTDESC block gives
// every glyph its cell, so the cell widths are the letters' advances. Without a readable font file the
// glyphs are white boxes, the spaces empty.
DemoTexture FontTexture(uint32_t key, uint32_t fontDescKey, const std::string& fontPath = kDemoFontFile);
// An indexed texture of the indices through the palette, the palette under the key after the texture's.
DemoTexture PaletteTexture(uint32_t key, uint16_t width, uint16_t height, std::vector<uint8_t> indices,
                           std::vector<uint32_t> palette);

// The texture block (and, for a font, the FONTDESC block; for an indexed texture, its palette block) in
// the given form.
std::vector<uint8_t> DemoTextureBlock(const DemoTexture& texture, bool streamed);
std::vector<uint8_t> DemoFontDescBlock(const DemoTexture& texture, bool streamed);
std::vector<uint8_t> DemoPaletteBlock(const DemoTexture& texture, bool streamed);

// Adds the texture's blocks to the archive and the texture to the world's texture section.
void AddDemoTexture(WorldArchive& archive, uint32_t worldKey, const DemoTexture& texture);
// Adds a texture already in the archive to another world's texture section (with its palette).
void AddDemoTextureToWorld(WorldArchive& archive, uint32_t worldKey, const DemoTexture& texture);
// A graphic-object block: the header of the type and version, then the body.
std::vector<uint8_t> DemoGraphicObject(uint32_t type, uint32_t version, const std::vector<uint8_t>& body);
// Adds under the key a white material of one level that shows the texture with the level's flags, in both
// forms.
void AddDemoOneLevelMaterial(WorldArchive& archive, uint32_t materialKey, uint32_t textureKey, uint32_t levelFlags = 0);
struct DemoLevel
{
    uint32_t textureKey;
    uint32_t flags = 0;
};
// Adds under the key a white material of the levels, in both forms.
void AddDemoMaterial(WorldArchive& archive, uint32_t materialKey, const std::vector<DemoLevel>& levels);

struct DemoTextureCarrier
{
    std::string name;
    uint32_t objectKey = 0;
    uint32_t geometryKey = 0;
    uint32_t listKey = 0;
    uint32_t firstMaterialKey = 0; // sub-material i is firstMaterialKey + i
    Vec3 at;
    std::vector<DemoTexture> textures;
    uint32_t levelFlags = 0; // of every sub-material's level
    // Sub-materials after the textures' ones, which the caller adds.
    std::vector<uint32_t> moreMaterialKeys;
};

// Adds the carrier's object, geometry, material list, materials and textures to the archive and the
// textures to the world's texture section. The caller lists the object in the world.
void AddDemoTextureCarrier(WorldArchive& archive, uint32_t worldKey, const DemoTextureCarrier& carrier);
// The same but the object: gives the caller's object the carrier's geometry and material list as its visual
// (the carrier's name, object key and place are not used).
void AddDemoTextureVisual(WorldArchive& archive, uint32_t worldKey, const DemoTextureCarrier& carrier, GaoDesc& object);

} // namespace tvm_tools
