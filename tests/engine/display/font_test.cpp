/*
 * Tests the font records kept by the display code: reading a description block into a glyph table,
 * finding a record by texture key, applying aliases, and picking the record for a graphic object.
 * NewFont registers a texture size under a key and looks the record up, Read writes a FontDesc as
 * bytes and passes them to the reader, and Glyph picks a table entry by character. The font table,
 * the byte order flag and the texture table are global, so the fixture clears them around a test.
 * Records are compared by address as well as by content, because callers keep pointers to them.
 */
#include "engine/display/font.h"

#include "engine/display/gobjtypes.h"
#include "engine/display/smalltypes.h"
#include "engine/display/teximage.h"
#include "engine/display/texture.h"
#include "engine/loading/loaderflags.h"
#include "tests/support/hand_materials.h"
#include "tests/support/texture_table.h"
#include "tools/display/fontdescwriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace font_test
{
using namespace tvm_tools;

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests create graphic objects by type number, which needs the type table filled
        // first.
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
        // Starts from an empty font table, because some tests compare TEX_FontCount with exact
        // numbers.
        TEX_FreeFonts();
    }
    void TearDown() override
    {
        TEX_FreeFonts();
        // Read leaves the flag at the order of its last block; without this a big-endian pass
        // would carry over into the next test.
        LOA_ByteSwap = 0;
        TextureTable_Set({});
    }

    // A font of a 256 x 128 texture.
    static TEX_Font* NewFont(std::uint32_t key)
    {
        // The size is what the half-texel offsets come from: 0.5 / 256 across and 0.5 / 128 down.
        TEX_ImageInfo info{};
        info.width = 256;
        info.height = 128;
        TEX_RegisterFont(key, &info);
        return TEX_FindFontByKey(key);
    }

    static int Read(TEX_Font* font, const FontDesc& desc, const TexForm& form = {})
    {
        // The reader takes no byte order argument, so the global flag has to agree with the order
        // in which FontDescBlock writes the bytes.
        LOA_ByteSwap = form.bigEndian;
        const std::vector<std::uint8_t> bytes = FontDescBlock(desc, form);
        return TEX_ReadFontDescBytes(font, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    // The table starts at the space character: 'A' (65) is entry 33. A character below 32 would
    // index in front of the array.
    static const TEX_Glyph& Glyph(const TEX_Font* font, char c) { return font->glyphs[c - 32]; }
};

TEST_F(FontTest, BothSectionsWithHalfTexelOffsets)
{
    // The second form is big-endian. Adding the flag to the key gives the two passes different
    // records, 0x1000 and 0x1001.
    for (const TexForm& form : {TexForm{}, TexForm{false, true}})
    {
        TEX_Font* font = NewFont(0x1000 + form.bigEndian);
        FontDesc desc;
        desc.secondSection = 1;
        desc.glyphs = {{'B', {0.25f, 0.5f, 0.375f, 0.75f}}, {'a', {0.0f, 0.0f, 0.125f, 0.25f}}};
        // 'A' appears in this section alone and 'a' has the opposite sign of b, so the two
        // together show that the sign is dropped before halving: 4 and -4 both end as -2. 'B'
        // keeps its 2 unchanged.
        desc.extras = {{'B', 1.0f, 2.0f}, {'A', 0.5f, 4.0f}, {'a', 0.5f, -4.0f}};
        ASSERT_EQ(Read(font, desc, form), 1);
        // The half texel is added to the left and top edges; the right and bottom edges below must
        // equal the stored numbers exactly.
        EXPECT_FLOAT_EQ(Glyph(font, 'B').uLeft, 0.25f + 0.5f / 256);
        EXPECT_FLOAT_EQ(Glyph(font, 'B').vTop, 0.5f + 0.5f / 128);
        EXPECT_EQ(Glyph(font, 'B').uRight, 0.375f);
        EXPECT_EQ(Glyph(font, 'B').vBottom, 0.75f);
        EXPECT_EQ(Glyph(font, 'B').extraA, 1.0f);
        EXPECT_EQ(Glyph(font, 'B').extraB, 2.0f);
        // "A" and "a": b becomes -|b| / 2.
        EXPECT_EQ(Glyph(font, 'A').extraB, -2.0f);
        EXPECT_EQ(Glyph(font, 'a').extraB, -2.0f);
        // 'C' is in neither section, so its entry stays zero.
        EXPECT_EQ(Glyph(font, 'C').uRight, 0.0f);
    }
}

TEST_F(FontTest, FormatErrors)
{
    struct Row
    {
        const char* name;
        FontDesc desc;
        int expected;
    };
    // Without the end code the first section is closed by the block's end marker alone, which
    // makes this the shortest block the writer is asked for here.
    FontDesc minimal;
    minimal.endFirstSection = false;
    FontDesc code31;
    // 31 is one below the first code of the table and 256 is the first that no longer fits a byte;
    // both must be refused, not written outside the glyph array.
    code31.glyphs = {{31, {}}};
    FontDesc code256;
    code256.glyphs = {{256, {}}};
    FontDesc badMarker;
    badMarker.endMarker = 0;
    FontDesc badExtra;
    badExtra.secondSection = 1;
    // The second section has a range check of its own: the first section of this block is empty
    // and valid, so the failure can come from code 300 alone.
    badExtra.extras = {{300, 0, 0}};
    FontDesc noEndCode;
    noEndCode.endFirstSection = false;
    noEndCode.glyphs = {{'Q', {0.5f, 0.5f, 0.5f, 0.5f}}};
    const Row rows[] = {
        {"tag, flag and marker: valid, nothing filled", minimal, 1},
        {"code 31", code31, 0},
        {"code 256", code256, 0},
        {"no end marker", badMarker, 0},
        {"second-section code out of range", badExtra, 0},
        {"first section ended by the marker", noEndCode, 1},
    };
    for (const Row& row : rows)
    {
        TEX_Font* font = NewFont(0x2000);
        EXPECT_EQ(Read(font, row.desc), row.expected) << row.name;
    }
    // Exactly 12 bytes: the flag word is the end marker itself.
    const std::uint8_t twelve[] = {'F', 'O', 'N', 'T', 'D', 'E', 'S', 'C', 0xFF, 0xFF, 0xFF, 0xFF};
    TEX_Font* font = NewFont(0x2100);
    EXPECT_EQ(TEX_ReadFontDescBytes(font, twelve, sizeof twelve), 1);
    // Entry 33 is 'A'. A marker in the place of the flag word is a valid block that fills no
    // glyph.
    EXPECT_EQ(font->glyphs[33].uRight, 0.0f);
}

TEST_F(FontTest, AnEntryCutByTheMarkerFailsAndKeepsWhatWasRead)
{
    FontDesc desc;
    desc.endFirstSection = false;
    desc.glyphs = {{'B', {0.25f, 0.5f, 0.375f, 0.75f}}, {'C', {0.5f, 0.5f, 0.5f, 0.5f}}};
    std::vector<std::uint8_t> bytes = FontDescBlock(desc, {});
    // Cut 8 bytes out of the second entry, keeping the end marker.
    bytes.erase(bytes.end() - 12, bytes.end() - 4);
    TEX_Font* font = NewFont(0x3000);
    EXPECT_EQ(TEX_ReadFontDescBytes(font, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
    // A failed read does not undo earlier entries: 'B' was complete before the cut and stays in
    // the record.
    EXPECT_EQ(Glyph(font, 'B').uRight, 0.375f);
    // Too short for the tag, or a wrong tag.
    EXPECT_EQ(TEX_ReadFontDescBytes(font, bytes.data(), 11), 0);
    bytes[0] = 'X';
    EXPECT_EQ(TEX_ReadFontDescBytes(font, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
}

// Callers hold TEX_Font pointers while more fonts are registered, so growing the table must not
// relocate a record. One font followed by keys 0x5000 to 0x5063 makes the 101 records counted at
// the end.
TEST_F(FontTest, RecordsNeverMove)
{
    TEX_Font* font = NewFont(0x4000);
    FontDesc desc;
    desc.glyphs = {{'B', {0.25f, 0.5f, 0.375f, 0.75f}}};
    ASSERT_EQ(Read(font, desc), 1);
    for (int i = 0; i < 100; ++i)
    {
        NewFont(0x5000 + static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(TEX_FindFontByKey(0x4000), font);
    EXPECT_EQ(Glyph(font, 'B').uRight, 0.375f);
    EXPECT_EQ(TEX_FontCount(), 101);
}

TEST_F(FontTest, FontsOfGraphicObjects)
{
    TEX_Texture plain{};
    plain.key = 0x7000;
    TEX_Texture palettised{};
    palettised.key = 0x7001;
    palettised.kindFlags = 0x40;
    // A palettised texture refers to its base by table index: entry 0 is the plain texture, so
    // this one leads to the font of key 0x7000.
    palettised.wordB = 0;
    TextureTable_Set({plain, palettised});
    TEX_Font* font = NewFont(0x7000);
    TEX_Font* aliased = NewFont(0x7100);
    TEX_AddFontAlias(0x7100, 0x7002);
    // Pairs are collected first and reach the records here, where the record of the base key takes
    // the alias key.
    TEX_ApplyFontAliases();
    EXPECT_EQ(aliased->aliasKey, 0x7002u);

    MAT_Level levels[1]{};
    MAT_Material* material = TEST_NewMaterial(levels, 1);
    EXPECT_EQ(TEX_GetFont(&material->header, 0), font) << "the first level's texture";
    // Texture numbers index the table set above: 0 was the plain entry, 1 is the palettised one.
    // The expected font stays the same because of the base.
    levels[0].texture = 1;
    EXPECT_EQ(TEX_GetFont(&material->header, 0), font) << "a palettised texture's base";

    // A list: child n, or child 0 beyond the count.
    auto* other = reinterpret_cast<MAT_Material*>(DISP_NewGraphicObject(DISP_TYPE_MATERIAL));
    MAT_MaterialList* list = TEST_NewMaterialList({&material->header, &other->header});
    // The list has two children, so 5 is beyond the count and falls back to child 0, the material
    // with the font texture.
    EXPECT_EQ(TEX_GetFont(&list->header, 5), font);
    // A material without a font texture gets a record of its own with v bottom 1.0, found again later.
    TEX_Font* own = TEX_GetFont(&list->header, 1);
    ASSERT_NE(own, nullptr);
    // Such a record is tied to the object's address, not to a texture key, which is why asking for
    // the object directly finds the same one as asking through the list.
    EXPECT_EQ(own->object, &other->header);
    EXPECT_EQ(own->glyphs[10].vBottom, 1.0f);
    EXPECT_EQ(own->glyphs[10].uRight, 0.0f);
    EXPECT_EQ(TEX_GetFont(&other->header, 0), own);
    // An empty list, and no object at all.
    MAT_ListSetCount(list, 0);
    EXPECT_EQ(TEX_GetFont(&list->header, 0), nullptr);
    EXPECT_EQ(TEX_GetFont(nullptr, 0), nullptr);
    for (DISP_GraphicObject* m : {&material->header, &list->header, &other->header})
    {
        TEST_FreeMaterial(m);
    }
}

TEST_F(FontTest, ASeventeenthAliasIsDropped)
{
    TEX_Font* font = NewFont(0x8000);
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        // No font has the key 0x9000, so these pairs change no record and serve to fill the
        // sixteen places.
        TEX_AddFontAlias(0x9000, i);
    }
    TEX_AddFontAlias(0x8000, 0x8001);
    TEX_ApplyFontAliases();
    // The seventeenth pair named a registered font, so a key of 0 shows that it was dropped and
    // not merely without a target.
    EXPECT_EQ(font->aliasKey, 0u);
    // Applying has emptied the places, so new pairs are taken again. They are applied in order:
    // 0x8001 is written first and 0x8002 replaces it.
    TEX_AddFontAlias(0x8000, 0x8001);
    TEX_AddFontAlias(0x8000, 0x8002);
    TEX_ApplyFontAliases();
    EXPECT_EQ(font->aliasKey, 0x8002u) << "a later pair for the same base wins";
}

struct FreedObjectRow
{
    const char* name;
    std::uint32_t type;
};

// Objects without a font texture, of the kinds a text may be given instead of a material.
constexpr FreedObjectRow kFreedObjects[] = {
    {"material without levels", DISP_TYPE_MATERIAL},
    {"geometry", DISP_TYPE_GEOMETRY},
    {"marker", DISP_TYPE_MARKER},
    {"element set", DISP_TYPE_ELEMENT_SET},
};

// Records of objects are found by address, so one that outlived its object would be handed to
// whatever is allocated there next. Each row marks a record, releases the object, gets the same
// address back and expects a fresh record.
TEST_F(FontTest, AnObjectsRecordGoesWithTheObject)
{
    TEX_Font* texture = NewFont(0x7000);
    for (const FreedObjectRow& row : kFreedObjects)
    {
        SCOPED_TRACE(row.name);
        DISP_GraphicObject* first = DISP_NewGraphicObject(row.type);
        TEX_Font* own = TEX_GetFont(first, 0);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own, texture);
        // A mark that a fresh record does not have: its right edge is 0, so finding 0.5 later
        // would mean the old record was reused.
        own->glyphs['A' - 32].uRight = 0.5f;
        EXPECT_EQ(TEX_FindFontByKey(0), nullptr) << "a lookup by key never finds an object's record";
        EXPECT_EQ(TEX_FontCount(), 2);
        DISP_ReleaseGraphicObject(first);
        EXPECT_EQ(TEX_FontCount(), 1) << "the record went with its object";
        EXPECT_EQ(TEX_FindFontByKey(0x7000), texture);

        // A later object of the same kind at the freed address.
        std::vector<DISP_GraphicObject*> later;
        // The objects are kept alive while searching, so the allocator has to move on to other
        // blocks until it returns the freed one. After 64 attempts the search gives up and the
        // assertion below reports it.
        while (later.size() < 64 && (later.empty() || later.back() != first))
        {
            later.push_back(DISP_NewGraphicObject(row.type));
        }
        ASSERT_EQ(later.back(), first) << "the allocator hands the freed address out again";
        const TEX_Font* fresh = TEX_GetFont(later.back(), 0);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->glyphs['A' - 32].uRight, 0.0f) << "not the freed object's record";
        EXPECT_EQ(fresh->glyphs['A' - 32].vBottom, 1.0f);
        for (DISP_GraphicObject* object : later)
        {
            DISP_ReleaseGraphicObject(object);
        }
        // Releasing the later objects removes the fresh record too, leaving the texture's font for
        // the next row.
        EXPECT_EQ(TEX_FontCount(), 1);
    }
}

} // namespace font_test
