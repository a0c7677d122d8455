/*
 * Turns one fuzz input into one call of a graphic-object block reader, and builds the seed inputs
 * for it. The first byte chooses the reader and the byte order; the bytes after it go to the
 * reader, as a cursor or, for the font description, as a pointer and a length. A whole object also
 * needs the loader started, its requests dropped and its reference released, which LoadObject does
 * in that order. Two globals span a call: the loader's swap flag and the count of textures left in
 * use.
 */
#include "fuzz/display/gobjblock_target.h"

#include "engine/display/font.h"
#include "engine/display/geometryskin.h"
#include "engine/display/gobjblock.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/texture.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "fuzz/loader/loaderstart.h"
#include "tools/display/fontdescwriter.h"
#include "tools/display/gobjwriter.h"
#include "tools/display/partgenwriter.h"

using namespace tvm_tools;

namespace
{
// The values are part of the input format: they fill the low three bits of the selector byte, so
// reordering them changes what stored inputs mean.
enum Reader : std::uint8_t
{
    kHeader,
    kDetailSelector,
    kVisualBuffer,
    kSkin,
    // A whole graphic-object block: its header, then the Load of its type.
    kObject,
    kFontDesc,
};
// Six readers have names, but the mask lets through 0 to 7; 6 and 7 land in the switch's default
// with kSkin, so every selector picks a reader. Selector 12 is kSwapped plus 4, a byte-swapped
// kObject.
constexpr std::uint8_t kReaderBits = 7;
constexpr std::uint8_t kSwapped = 8;

std::int32_t g_texturesKept = 0;

// The loader keeps what the object asks for until it resolves: the requests are dropped unserved. Once
// the object is released, the table entries still in use are counted before the tables are emptied.
void LoadObject(LOA_Cursor* cursor)
{
    FUZZ_StartLoader();
    DISP_GraphicObject header;
    std::uint32_t version = 0;
    if (DISP_ReadGraphicObjectHeader(&header, cursor, &version))
    {
        DISP_GraphicObject* object = header.type->Load(&header, cursor, nullptr, version);
        LOA_EmptyRequestRing();
        DISP_RetainGraphicObject(object);
        DISP_ReleaseGraphicObject(object);
    }
    g_texturesKept = TEX_TexturesInUse();
    TEX_InitTables();
}

std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint8_t> Seed(Reader reader, bool swapped, std::vector<std::uint8_t> block)
{
    block.insert(block.begin(), static_cast<std::uint8_t>(reader | (swapped ? kSwapped : 0)));
    return block;
}
} // namespace

int FUZZ_GobjBlock(const std::uint8_t* data, std::size_t size)
{
    g_texturesKept = 0;
    if (size == 0)
    {
        return 0;
    }
    LOA_ByteSwap = (data[0] & kSwapped) != 0;
    // A lone selector byte gives a cursor over zero bytes, so a reader can also meet an empty
    // block.
    LOA_Cursor cursor = LOA_MakeCursor(data + 1, static_cast<std::uint32_t>(size - 1));
    switch (data[0] & kReaderBits)
    {
    case kHeader:
    {
        DISP_BlockHeader header;
        DISP_ReadBlockHeader(&cursor, &header);
        break;
    }
    case kDetailSelector:
    {
        DISP_DetailSelectorBlock block;
        DISP_ReadDetailSelectorBlock(&cursor, &block);
        break;
    }
    case kVisualBuffer:
    {
        // The vertex bytes are copied into the buffer: touch each one.
        const DISP_VisualBufferBlock block = DISP_ReadVisualBufferBlock(&cursor, 0);
        // Volatile keeps the compiler from dropping the reads, which are there so that a sanitizer
        // sees a buffer shorter than count times size.
        volatile std::uint8_t sum = 0;
        // The product is formed in 64 bits: a count of 0x10000 with a size of 0x10000 would wrap
        // to 0 in 32 bits and skip the loop.
        for (std::uint64_t i = 0; block.vertices && i < std::uint64_t{block.count} * block.size; ++i)
        {
            sum = static_cast<std::uint8_t>(sum + block.vertices[i]);
        }
        break;
    }
    case kObject:
        LoadObject(&cursor);
        break;
    case kFontDesc:
    {
        // The font is zeroed and given a fixed 64 by 64 texture before the read, so the result
        // depends on the input bytes alone.
        TEX_Font font{};
        font.textureWidth = 64;
        font.textureHeight = 64;
        TEX_ReadFontDescBytes(&font, data + 1, static_cast<std::uint32_t>(size - 1));
        break;
    }
    default:
    {
        // Starts null so that the free below never gets an uninitialised pointer when the reader
        // leaves it unset.
        DISP_Skin* skin = nullptr;
        DISP_Geometry_ReadSkin(&cursor, &skin);
        DISP_Geometry_FreeSkin(skin);
        break;
    }
    }
    // The flag outlives the call, so it is cleared for whatever loader code runs next; every case
    // breaks out of the switch to reach this line.
    LOA_ByteSwap = 0;
    return 0;
}

std::int32_t FUZZ_GobjBlockTexturesKept()
{
    return g_texturesKept;
}

std::vector<std::vector<std::uint8_t>> FUZZ_GobjBlockSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (bool swapped : {false, true})
    {
        const TexForm form{false, swapped};
        seeds.push_back(Seed(kHeader, swapped, GobjHeader(8, 1, form)));
        DetailSelector selector;
        selector.count = 3;
        selector.thresholds = {200, 100, 50, 0, 0, 0};
        selector.keys = {1, 2, 3};
        seeds.push_back(Seed(kDetailSelector, swapped, DetailSelectorBody(selector, form)));
        VisualBuffer buffer;
        buffer.count = 2;
        buffer.size = 4;
        buffer.vertices.assign(8, 3);
        seeds.push_back(Seed(kVisualBuffer, swapped, VisualBufferBlock(buffer, form)));
        SkinBone bone;
        bone.channel = 1;
        bone.weights = {0x3F000001, 0x3F000002};
        Skin skin;
        skin.bones = {bone, bone};
        seeds.push_back(Seed(kSkin, swapped, SkinBlock(skin, form)));
        // The first number of each header has to match the body joined to it, because the header's
        // type chooses the Load: 8 goes with a detail selector, 6 with a marker.
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(8, 1, form), DetailSelectorBody(selector, form))));
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(6, 0, form), MarkerBody({1, 2, 3, 4}, form))));
        ElementSet set;
        set.elements = {{5, -1, {{{0, 1, 2, 0, 1, 2}, 0}, {{2, 1, 0, 2, 1, 0}, 0}}}, {6, -1, {}}};
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(12, 1, form), ElementSetBody(set, form))));
        TwoTextureObject twoTexture;
        twoTexture.words.assign(21, 9);
        twoTexture.firstKey = 0x0B000001;
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(13, 1, form), TwoTextureBody(twoTexture, form))));
        Geometry geometry;
        geometry.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        geometry.colours = {1, 2, 3};
        geometry.coordinates = {{0, 0}, {1, 1}};
        geometry.elements = {{-1, 0, {{{0, 1, 2, 0, 1, 1}, 0}}}};
        geometry.options = 1;
        // Indexes the element assigned above, so it has to stay after that assignment.
        geometry.elements[0].strips = {{false, {{0, 0}, {1, 1}, {2, 1}}}};
        geometry.spriteLists = {{0, 0, 0, {{1, 1}}}};
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(1, 7, form), GeometryBody(geometry, form))));
        Light light;
        light.version = 9;
        light.flags = 3;
        light.entries = {{0x0B000001, {1, 2, 3}}};
        light.boxes = {LightFogBox{}};
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(2, 9, form), LightBody(light, form))));
        for (const std::uint32_t version : {10u, 15u, 20u, 32u})
        {
            ParticleGeneratorBlock generator;
            generator.headerVersion = version;
            generator.version = version;
            generator.flags2 = 0x200000 | 0x800;
            generator.meshSource = 0x0B000002;
            seeds.push_back(Seed(kObject, swapped, ParticleGeneratorObject(generator, form)));
        }
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(10, 0, form), TextBody(300, form))));
        seeds.push_back(Seed(kObject, swapped, Join(GobjHeader(10, 0, form), TextBody(0xFFFFFFFF, form))));
        FontDesc desc;
        desc.secondSection = 1;
        desc.glyphs = {{'A', {0.0f, 0.0f, 0.5f, 0.5f}}, {'b', {0.5f, 0.5f, 1.0f, 1.0f}}};
        desc.extras = {{'A', 1.0f, 4.0f}};
        seeds.push_back(Seed(kFontDesc, swapped, FontDescBlock(desc, form)));
    }
    return seeds;
}
