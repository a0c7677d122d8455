#include "tools/demo/demotextures.h"

#include "tools/display/gobjwriter.h"
#include "tools/display/materialwriter.h"
#include "tools/display/texblockwriter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kGeometryType = 1;
constexpr uint32_t kMaterialListType = 4;
constexpr uint32_t kMaterialType = 5;
constexpr uint32_t kMaterialVersion = 8;
constexpr uint8_t kTgaSubFormat32 = 16;
constexpr uint8_t kIndexedType = 10;
constexpr uint8_t kIndexedSubFormat = 64;
constexpr uint32_t kIndexedCode = 1; // 8-bit colour indices
constexpr std::size_t kPaletteColours = 256;
constexpr uint16_t kFontHeaderFlag = 0x40;
constexpr int kFontColumns = 16;
constexpr int kFontCellWidth = 8;
constexpr int kFontCellHeight = 16;
constexpr uint16_t kFontWidth = kFontColumns * kFontCellWidth;
constexpr uint16_t kFontHeight = 256;

// The image of the colour whose alpha the function gives at each pixel's centre (x and y in 0..1).
DemoTexture Shaded(uint32_t key, uint16_t width, uint16_t height, uint32_t colour,
                   const std::function<double(double, double)>& alpha)
{
    DemoTexture texture{key, width, height, {}, 0, {}};
    texture.pixels.reserve(std::size_t{width} * height);
    for (uint16_t y = 0; y < height; ++y)
    {
        for (uint16_t x = 0; x < width; ++x)
        {
            const double a = std::clamp(alpha((x + 0.5) / width, (y + 0.5) / height), 0.0, 1.0);
            texture.pixels.push_back((colour & 0x00FFFFFFu) | static_cast<uint32_t>(std::lround(a * 255.0))
                                                                  << 24);
        }
    }
    return texture;
}

// Both forms of a block that is the same apart from the key the streamed form starts with.
WrittenItem Item(std::vector<uint8_t> bytes, std::vector<uint32_t> keys = {})
{
    return WrittenItem{std::move(bytes), {}, std::move(keys)};
}

// A TGA texture block of the image bytes at the depth.
std::vector<uint8_t> TgaBlock(uint32_t key, const TexHeader& header, uint8_t depth, std::vector<uint8_t> pixels,
                              bool streamed)
{
    TgaImage image;
    image.width = header.width;
    image.height = header.height;
    image.depth = depth;
    image.pixels = std::move(pixels);
    const TexForm form{streamed, false};
    return TexBlock(key, header, TgaPayload(image, form), form);
}

// The streamed form of a block without a header starts with its key.
std::vector<uint8_t> Keyed(uint32_t key, const std::vector<uint8_t>& block, bool streamed)
{
    std::vector<uint8_t> out;
    if (streamed)
    {
        TexFieldWriter(out, false).U32(key);
    }
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

void AddBothForms(WorldArchive& archive, uint32_t key,
                  const std::function<std::vector<uint8_t>(const DemoTexture&, bool)>& block,
                  const DemoTexture& texture)
{
    archive.Add(key, Item(block(texture, false)), Item(block(texture, true)));
}

} // namespace

std::vector<uint8_t> DemoGraphicObject(uint32_t type, uint32_t version, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out = GobjHeader(type, version, {});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void AddDemoMaterial(WorldArchive& archive, uint32_t materialKey, const std::vector<DemoLevel>& levels)
{
    Material material;
    material.version = kMaterialVersion;
    material.colour = 0xFFFFFFFFu;
    for (const DemoLevel& level : levels)
    {
        material.levels.push_back({-1, 0, level.flags, 0, 0, 0, level.textureKey});
    }
    archive.Add(materialKey,
                Item(DemoGraphicObject(kMaterialType, kMaterialVersion, MaterialBody(material, {false, false}))),
                Item(DemoGraphicObject(kMaterialType, kMaterialVersion, MaterialBody(material, {true, false}))));
}

void AddDemoOneLevelMaterial(WorldArchive& archive, uint32_t materialKey, uint32_t textureKey,
                             uint32_t levelFlags)
{
    AddDemoMaterial(archive, materialKey, {{textureKey, levelFlags}});
}

DemoTexture SolidTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    return Shaded(key, width, height, colour, [&](double, double) { return (colour >> 24) / 255.0; });
}

DemoTexture SoftDiscTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    return Shaded(key, width, height, colour,
                  [](double x, double y)
                  {
                      const double r = 2.0 * std::hypot(x - 0.5, y - 0.5);
                      return (1.0 - r) * (1.0 - r);
                  });
}

DemoTexture GradientTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    return Shaded(key, width, height, colour, [](double x, double) { return x; });
}

DemoTexture StripTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    return Shaded(key, width, height, colour, [](double, double y) { return 1.0 - 2.0 * std::abs(y - 0.5); });
}

DemoTexture FontTexture(uint32_t key, uint32_t fontDescKey)
{
    DemoTexture texture = Shaded(key, kFontWidth, kFontHeight, 0xFFFFFFFFu,
                                 [](double x, double y)
                                 {
                                     const int column = static_cast<int>(x * kFontColumns);
                                     const int row = static_cast<int>(y * (kFontHeight / kFontCellHeight));
                                     const int code = 32 + row * kFontColumns + column;
                                     // The box of a glyph leaves a pixel of its cell free on each side, two
                                     // at the top and bottom.
                                     const double cx = x * kFontWidth - column * kFontCellWidth;
                                     const double cy = y * kFontHeight - row * kFontCellHeight;
                                     const bool inside = cx > 1.0 && cx < kFontCellWidth - 1.0 && cy > 2.0 &&
                                                         cy < kFontCellHeight - 2.0;
                                     return code != ' ' && code < 256 && inside ? 1.0 : 0.0;
                                 });
    texture.fontDescKey = fontDescKey;
    for (uint32_t code = 32; code < 256; ++code)
    {
        const uint32_t column = (code - 32) % kFontColumns;
        const uint32_t row = (code - 32) / kFontColumns;
        texture.font.glyphs.push_back({code,
                                       {static_cast<float>(column * kFontCellWidth) / kFontWidth,
                                        static_cast<float>(row * kFontCellHeight) / kFontHeight,
                                        static_cast<float>((column + 1) * kFontCellWidth) / kFontWidth,
                                        static_cast<float>((row + 1) * kFontCellHeight) / kFontHeight}});
    }
    return texture;
}

DemoTexture PaletteTexture(uint32_t key, uint16_t width, uint16_t height, std::vector<uint8_t> indices,
                           std::vector<uint32_t> palette)
{
    DemoTexture texture{key, width, height, {}, 0, {}, std::move(indices), std::move(palette), key + 1};
    texture.indices.resize(std::size_t{width} * height, 0);
    texture.palette.resize(kPaletteColours, 0xFF000000u);
    return texture;
}

std::vector<uint8_t> DemoTextureBlock(const DemoTexture& texture, bool streamed)
{
    if (!texture.indices.empty())
    {
        FormattedTexture indexed;
        indexed.code = kIndexedCode;
        indexed.width = texture.width;
        indexed.height = texture.height;
        indexed.paletteKey = texture.paletteKey;
        indexed.pixels = texture.indices;
        const TexForm form{streamed, false};
        return TexBlock(texture.key, HeaderOf(kIndexedType, kIndexedSubFormat, texture.width, texture.height),
                        FormattedPayload(indexed, form), form);
    }
    std::vector<uint8_t> pixels;
    for (uint32_t pixel : texture.pixels)
    {
        // Stored blue, green, red, alpha.
        for (int shift : {0, 8, 16, 24})
        {
            pixels.push_back(static_cast<uint8_t>(pixel >> shift));
        }
    }
    TexHeader header = HeaderOf(1, kTgaSubFormat32, texture.width, texture.height);
    if (texture.fontDescKey != 0)
    {
        header.flags = kFontHeaderFlag;
        header.typeWord1 = texture.fontDescKey;
    }
    return TgaBlock(texture.key, header, 32, std::move(pixels), streamed);
}

std::vector<uint8_t> DemoPaletteBlock(const DemoTexture& texture, bool streamed)
{
    // The block's colours are the bytes R, G, B, A.
    std::vector<uint32_t> rgba;
    for (const uint32_t colour : texture.palette)
    {
        rgba.push_back((colour & 0xFF000000u) | (colour & 0xFFu) << 16 | (colour & 0xFF00u) |
                       (colour >> 16 & 0xFFu));
    }
    return Keyed(texture.paletteKey, PaletteBlock(rgba, true), streamed);
}

std::vector<uint8_t> DemoFontDescBlock(const DemoTexture& texture, bool streamed)
{
    return Keyed(texture.fontDescKey, FontDescBlock(texture.font, {}), streamed);
}

void AddDemoTexture(WorldArchive& archive, uint32_t worldKey, const DemoTexture& texture)
{
    AddBothForms(archive, texture.key, DemoTextureBlock, texture);
    if (texture.fontDescKey != 0)
    {
        AddBothForms(archive, texture.fontDescKey, DemoFontDescBlock, texture);
    }
    archive.AddWorldTexture(worldKey, texture.key, texture.fontDescKey);
    if (!texture.indices.empty())
    {
        AddBothForms(archive, texture.paletteKey, DemoPaletteBlock, texture);
        archive.AddWorldPalette(worldKey, texture.key, texture.paletteKey);
    }
}

void AddDemoTextureCarrier(WorldArchive& archive, uint32_t worldKey, const DemoTextureCarrier& carrier)
{
    Geometry geometry;
    MaterialList list;
    for (std::size_t i = 0; i < carrier.textures.size(); ++i)
    {
        const DemoTexture& texture = carrier.textures[i];
        const uint32_t materialKey = carrier.firstMaterialKey + static_cast<uint32_t>(i);
        list.keys.push_back(materialKey);
        AddDemoOneLevelMaterial(archive, materialKey, texture.key, carrier.levelFlags);
        AddDemoTexture(archive, worldKey, texture);
    }
    list.keys.insert(list.keys.end(), carrier.moreMaterialKeys.begin(), carrier.moreMaterialKeys.end());
    for (std::size_t i = 0; i < list.keys.size(); ++i)
    {
        geometry.elements.push_back({0, static_cast<uint32_t>(i), {}, 0, {}});
    }
    archive.Add(carrier.geometryKey,
                Item(DemoGraphicObject(kGeometryType, geometry.version, GeometryBody(geometry, {}))),
                Item(DemoGraphicObject(kGeometryType, geometry.version, GeometryBody(geometry, {true, false}))));
    archive.Add(carrier.listKey,
                Item(DemoGraphicObject(kMaterialListType, 0, MaterialListBody(list, {})), list.keys));

    GaoDesc object;
    object.identity = 0x1000 | 0x4000;
    object.name = carrier.name;
    object.matrix = Translation(carrier.at.x, carrier.at.y, carrier.at.z);
    object.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    object.visual.graphicKey = carrier.geometryKey;
    object.visual.materialKey = carrier.listKey;
    archive.Add(carrier.objectKey, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));
}

} // namespace tvm_tools
