/*
 * Makes the demo's textures in memory and writes them, with materials and the objects that carry
 * them, into the world archive. The shape functions give Shaded one colour and a formula for
 * alpha, FontTexture packs letters into a page, and PaletteTexture takes colour indices.
 * AddDemoTexture then chooses the blocks by the texture's fields: a font description if it has a
 * key for one, a palette if it has indices. AddDemoTextureVisual joins the textures to an object
 * through one material each, a material list and a geometry.
 */
#include "tools/demo/demotextures.h"

#include "tools/display/glyphraster.h"
#include "tools/display/gobjwriter.h"
#include "tools/display/materialwriter.h"
#include "tools/display/texblockwriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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
// The menus draw a glyph (v bottom - v top) x 0.32 high for every (u right - u left) wide: a texture about
// 4 times as wide as high shows the letters in their own proportions on a 4:3 page.
constexpr uint16_t kFontWidth = 1024;
constexpr uint16_t kFontHeight = 256;
// Letters 24 pixels high stand about 13 pixels high in the menus of an 800 x 600 page, as in the
// 640 x 480 view of text objects.
constexpr int kFontPixelSize = 24;
// Empty texels around each cell, so that a filtered glyph never takes a neighbour's ink.
constexpr int kFontGap = 2;

// Without the font file: a white box for every printable code of Latin-1, the space empty.
RasterFont BoxFont()
{
    constexpr int kAdvance = 12;
    constexpr int kInk = 9;
    constexpr int kAscent = 18;
    RasterFont font;
    font.ascent = kAscent;
    font.descent = 6;
    for (uint32_t code = kRasterFirstCode; code < kRasterFirstCode + kRasterCodes; ++code)
    {
        // Codes 127 to 159 are control codes: their slots stay empty, and FontTexture gives them
        // no cell.
        if (code >= 127 && code < 160)
        {
            continue;
        }
        RasterGlyph glyph;
        glyph.advance = kAdvance;
        // The space and the no-break space (160) keep their advance but get no ink, so they still
        // take up a cell 12 texels wide.
        if (code != ' ' && code != 160)
        {
            // Integer division gives (12 - 9) / 2 = 1, so the ink fills columns 1 to 9 of the 12.
            // With top and rows both 16, the box stands on the baseline and leaves 2 empty rows
            // above it.
            glyph.left = (kAdvance - kInk) / 2;
            glyph.top = kAscent - 2;
            glyph.width = kInk;
            glyph.rows = kAscent - 2;
            glyph.coverage.assign(static_cast<std::size_t>(glyph.width * glyph.rows), 255);
        }
        font.glyphs[code - kRasterFirstCode] = std::move(glyph);
    }
    return font;
}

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
            // Half a pixel is added to reach the centre: a width of 4 samples x at 0.125, 0.375,
            // 0.625 and 0.875. The clamp lets the formulas run outside 0..1 without spilling out
            // of the alpha byte.
            const double a = std::clamp(alpha((x + 0.5) / width, (y + 0.5) / height), 0.0, 1.0);
            // The colour's own alpha byte is masked off, so a formula that wants it must read it
            // from the colour itself, as SolidTexture's does.
            texture.pixels.push_back((colour & 0x00FFFFFFu) | static_cast<uint32_t>(std::lround(a * 255.0)) << 24);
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
    // The direct form is the bare block; the key in front is added for the streamed form alone.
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

void AddDemoOneLevelMaterial(WorldArchive& archive, uint32_t materialKey, uint32_t textureKey, uint32_t levelFlags)
{
    AddDemoMaterial(archive, materialKey, {{textureKey, levelFlags}});
}

DemoTexture SolidTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    // Shaded multiplies by 255 and rounds, which undoes this division: an alpha of 0x80 comes out
    // as 128 again.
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
    // Alpha rises from left to right but, being sampled at pixel centres, reaches neither end of
    // its range: a width of 4 gives 32 at the left and 223 at the right.
    return Shaded(key, width, height, colour, [](double x, double) { return x; });
}

DemoTexture StripTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    // The alpha peaks along the middle line and falls evenly to the top and bottom: a height of 4
    // gives the rows 0.25, 0.75, 0.75 and 0.25.
    return Shaded(key, width, height, colour, [](double, double y) { return 1.0 - 2.0 * std::abs(y - 0.5); });
}

DemoTexture ArrowTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour)
{
    // The head's third corner lies at (0.7, 0.7): its lower edge runs from there to the bottom left. The
    // diagonal edge lies a pixel's width out, so that the tip's own texel is inside.
    const double edge = 1.0 / width;
    // With y running down, a point is inside when it lies below the diagonal and above the lower
    // edge. At a width of 16, (0.2, 0.5) is inside and (0.5, 0.2) is not, since 0.5 exceeds 0.2 +
    // 0.0625.
    return Shaded(key, width, height, colour,
                  [edge](double x, double y) { return x <= y + edge && y <= 1.0 - 0.3 / 0.7 * x ? 1.0 : 0.0; });
}

DemoTexture RingTexture(uint32_t key, uint16_t width, uint16_t height, uint32_t colour, double inner, double outer)
{
    // The radius below is 1 at the middle of an image edge, so the image spans 2 units and one
    // pixel of a 64-pixel side is 2 / 64 = 0.03125.
    const double pixel = 2.0 / std::min(width, height);
    return Shaded(key, width, height, colour,
                  [=](double x, double y)
                  {
                      const double r = 2.0 * std::hypot(x - 0.5, y - 0.5);
                      // The distance to the nearer rim in pixels, plus a half: 0.5 on the rim
                      // itself, 0 half a pixel outside it and 1 half a pixel inside. Without a
                      // hole (inner 0) the second distance is just outer, which is never less than
                      // outer - r, so the outer rim alone decides.
                      const double a = std::min(outer - r, inner > 0.0 ? r - inner : outer) / pixel + 0.5;
                      return a * (colour >> 24) / 255.0;
                  });
}

DemoTexture FontTexture(uint32_t key, uint32_t fontDescKey, const std::string& fontPath)
{
    const std::optional<RasterFont> drawn = RasteriseFont(fontPath, kFontPixelSize);
    // If the font cannot be rasterised, the boxes take its place and go through the same packing.
    const RasterFont font = drawn ? *drawn : BoxFont();
    DemoTexture texture{
        key, kFontWidth, kFontHeight, std::vector<uint32_t>(std::size_t{kFontWidth} * kFontHeight), fontDescKey, {}};
    const int cellHeight = font.ascent + font.descent;
    int x = kFontGap;
    int y = kFontGap;
    for (std::size_t i = 0; i < kRasterCodes; ++i)
    {
        // A code without a glyph takes no room and gets no entry, so an entry's position in the
        // font is not its code; each entry carries the code itself.
        if (!font.glyphs[i])
        {
            continue;
        }
        const RasterGlyph& glyph = *font.glyphs[i];
        // The cell spans the pen advance and any ink reaching out of it, so that nothing is cut off; every
        // cell of the font is one line high, the baseline at the same height in each.
        const int inkLeft = std::min(0, glyph.left);
        // For left -2, width 9 and advance 10, the ink ends at 7, so the cell is 10 + 2 = 12 wide.
        // The pen then starts at x + 2 and the first ink column falls exactly on x.
        const int cellWidth = std::max(glyph.advance, glyph.left + glyph.width) - inkLeft;
        // The gap after the cell must fit as well. Box cells step by 12 + 2 = 14 texels, so 73 of
        // them fill a row, the last one starting at x = 1010.
        if (x + cellWidth + kFontGap > kFontWidth)
        {
            x = kFontGap;
            y += cellHeight + kFontGap;
        }
        // When the page is full the remaining codes are left out; the glyphs already placed keep
        // their entries.
        if (y + cellHeight + kFontGap > kFontHeight)
        {
            break;
        }
        const int originX = x - inkLeft;
        const int originY = y + font.ascent;
        for (int row = 0; row < glyph.rows; ++row)
        {
            const int ty = originY - glyph.top + row;
            for (int column = 0; column < glyph.width; ++column)
            {
                const int tx = originX + glyph.left + column;
                // Ink above or below the line is dropped, which keeps it out of the neighbouring
                // rows and inside the image. Columns need no such test, because the cell was made
                // wide enough for all the ink.
                if (ty >= y && ty < y + cellHeight)
                {
                    const uint32_t alpha = glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)];
                    texture.pixels[static_cast<std::size_t>(ty) * kFontWidth + static_cast<std::size_t>(tx)] =
                        alpha << 24 | 0x00FFFFFFu;
                }
            }
        }
        // The coordinates cover the whole cell, not just the ink, so the glyph's width includes
        // its advance. A box cell at (2, 2) runs from u 2/1024 to 14/1024 and from v 2/256 to
        // 26/256.
        texture.font.glyphs.push_back(
            {kRasterFirstCode + static_cast<uint32_t>(i),
             {static_cast<float>(x) / kFontWidth, static_cast<float>(y) / kFontHeight,
              static_cast<float>(x + cellWidth) / kFontWidth, static_cast<float>(y + cellHeight) / kFontHeight}});
        x += cellWidth + kFontGap;
    }
    return texture;
}

DemoTexture PaletteTexture(uint32_t key, uint16_t width, uint16_t height, std::vector<uint8_t> indices,
                           std::vector<uint32_t> palette)
{
    // The palette takes the key right after the texture's, so the caller must leave that one free.
    // The font key is 0, meaning no font.
    DemoTexture texture{key, width, height, {}, 0, {}, std::move(indices), std::move(palette), key + 1};
    // Too few indices are filled up with index 0 and extra ones are cut off, so there is one for
    // each pixel. The palette is likewise brought to 256 colours, the missing ones opaque black,
    // so every 8-bit index has an entry.
    texture.indices.resize(std::size_t{width} * height, 0);
    texture.palette.resize(kPaletteColours, 0xFF000000u);
    return texture;
}

std::vector<uint8_t> DemoTextureBlock(const DemoTexture& texture, bool streamed)
{
    // Having indices is what marks a texture as indexed; its `pixels` are then not read.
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
            // The lowest byte of the colour goes first: 0x80FF2010 is stored as 10, 20, FF, 80.
            pixels.push_back(static_cast<uint8_t>(pixel >> shift));
        }
    }
    TexHeader header = HeaderOf(1, kTgaSubFormat32, texture.width, texture.height);
    // A font texture names its description in the header, so the description must be stored under
    // this same key, as AddDemoTexture does.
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
        // Swaps red and blue and leaves green and alpha in place: 0xFF112233 becomes 0xFF332211,
        // whose bytes from the lowest up are 11, 22, 33, FF.
        rgba.push_back((colour & 0xFF000000u) | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu));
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
    if (!texture.indices.empty())
    {
        AddBothForms(archive, texture.paletteKey, DemoPaletteBlock, texture);
    }
    AddDemoTextureToWorld(archive, worldKey, texture);
}

void AddDemoTextureToWorld(WorldArchive& archive, uint32_t worldKey, const DemoTexture& texture)
{
    // Only the world's references are added here, not the blocks, so a texture already in the
    // archive can be listed for a further world without being written again.
    archive.AddWorldTexture(worldKey, texture.key, texture.fontDescKey);
    if (!texture.indices.empty())
    {
        archive.AddWorldPalette(worldKey, texture.key, texture.paletteKey);
    }
}

void AddDemoTextureVisual(WorldArchive& archive, uint32_t worldKey, const DemoTextureCarrier& carrier, GaoDesc& object)
{
    Geometry geometry;
    MaterialList list;
    for (std::size_t i = 0; i < carrier.textures.size(); ++i)
    {
        const DemoTexture& texture = carrier.textures[i];
        // Material keys run on from the first one: three textures use firstMaterialKey, + 1 and +
        // 2, so that whole range must be free.
        const uint32_t materialKey = carrier.firstMaterialKey + static_cast<uint32_t>(i);
        list.keys.push_back(materialKey);
        AddDemoOneLevelMaterial(archive, materialKey, texture.key, carrier.levelFlags);
        AddDemoTexture(archive, worldKey, texture);
    }
    // These materials are only referred to, not written here. They come after the textures' own,
    // whose positions in the list therefore stay the same as in the carrier.
    list.keys.insert(list.keys.end(), carrier.moreMaterialKeys.begin(), carrier.moreMaterialKeys.end());
    for (std::size_t i = 0; i < list.keys.size(); ++i)
    {
        // Each element names its material by position in the list, so the geometry needs as many
        // elements as the list has keys, in the same order.
        geometry.elements.push_back({0, static_cast<uint32_t>(i), {}, 0, {}});
    }
    archive.Add(carrier.geometryKey,
                Item(DemoGraphicObject(kGeometryType, geometry.version, GeometryBody(geometry, {}))),
                Item(DemoGraphicObject(kGeometryType, geometry.version, GeometryBody(geometry, {true, false}))));
    archive.Add(carrier.listKey, Item(DemoGraphicObject(kMaterialListType, 0, MaterialListBody(list, {})), list.keys));
    // Adds the visual bit and keeps the bits the caller has set; the base bit, for one, is the
    // caller's to give, as AddDemoTextureCarrier does with 0x1000.
    object.identity |= 0x4000;
    object.visual.graphicKey = carrier.geometryKey;
    object.visual.materialKey = carrier.listKey;
}

void AddDemoTextureCarrier(WorldArchive& archive, uint32_t worldKey, const DemoTextureCarrier& carrier)
{
    GaoDesc object;
    object.identity = 0x1000;
    object.name = carrier.name;
    object.matrix = Translation(carrier.at.x, carrier.at.y, carrier.at.z);
    object.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    // This must come before the object is written, since it fills in the visual keys and the
    // identity bit that WriteGao puts out.
    AddDemoTextureVisual(archive, worldKey, carrier, object);
    archive.Add(carrier.objectKey, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));
}

} // namespace tvm_tools
