/*
 * Checks how material and material-list blocks are loaded, flagged, copied, selected from and
 * released. The loading tests describe a material, let the writer turn it into bytes, load those
 * in each archive form or in the default one, and give the object back with Drop. Other tests link
 * hand-made levels into a material and end it with TEST_FreeMaterial. The texture table, the shell
 * hooks, the archive form and DISP_LoadedBlockSize are shared state that must be set before the
 * load that depends on them.
 */
#include "engine/display/material.h"

#include "engine/display/colour.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/texture.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/texture_table.h"
#include "tools/display/materialwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace material_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

class MaterialTest : public GobjFormTest
{
protected:
    // Empties the texture table and the hooks before the base class tears down, so neither a table
    // entry nor a switch set by one test reaches the next.
    void TearDown() override
    {
        TextureTable_Set({});
        DISP_SetShellHooks({});
        GobjFormTest::TearDown();
    }

    // The version is passed beside the body because the body does not carry it. It must equal the
    // version the writer used, or the fields are read at the wrong offsets.
    static MAT_Material* Load(const Bytes8& body, std::uint32_t version)
    {
        return MAT_AsMaterial(LoadBody(DISP_TYPE_MATERIAL, body, version));
    }

    // Follows the next pointers and so returns the levels in chain order, which the tests compare
    // with the order in the block. A material without levels gives an empty vector.
    static std::vector<const MAT_Level*> Levels(const MAT_Material* material)
    {
        std::vector<const MAT_Level*> out;
        for (const MAT_Level* level = material->levels; level; level = level->next)
        {
            out.push_back(level);
        }
        return out;
    }
};

// A version-8 decal material with one level, as the plain little-endian archive stores it.
const Bytes8 kVersion8Fixture = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // two plain-form words
    0x10, 0x20, 0x40, 0x80,                         // colour
    0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, // words A and B
    0x00, 0x00, 0x00, 0x00,                         // plain-form word
    0x40, 0x00, 0x00, 0x00,                         // material flags: decal
    0x01, 0x00, 0x00, 0x00,                         // a level follows
    0x00, 0x00, 0x00, 0x00,                         // element flags (recomputed)
    0x00, 0x00, 0x00, 0x00,                         // plain-form word of versions 2 and up
    0x00, 0x00,                                     // no more levels
    0x10, 0x03, 0x00, 0x00,                         // parameter
    0x00, 0x00, 0x01, 0x00,                         // flags: blend mode 1
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, // U and V words 1.0
    0x00, 0x00, 0x00, 0x7F,                         // colour word
    0xFF, 0xFF, 0xFF, 0xFF,                         // no texture
};

// The same material as the byte table above, as field values: the colour bytes 10 20 40 80 read
// little-endian as 0x80402010. A change to one must be made in the other.
Material Version8Fixture()
{
    Material m;
    m.colour = 0x80402010;
    m.wordA = 0x11111111;
    m.wordB = 0x22222222;
    m.materialFlags = 0x40;
    m.levels = {
        {.parameter = 0x310, .flags = 0x10000, .uWord = 0x3F800000, .vWord = 0x3F800000, .colourWord = 0x7F000000}};
    return m;
}

TEST_F(MaterialTest, TheWriterReproducesTheFixtureAndTheReaderReadsIt)
{
    // The writer is first held against the hand-written bytes, since the other loading tests take
    // their input from it and a mistake shared by writer and reader would otherwise go unseen.
    EXPECT_EQ(MaterialBody(Version8Fixture(), {}), kVersion8Fixture);
    for (const TexForm& form : kForms)
    {
        SCOPED_TRACE(testing::Message() << "streamed " << form.streamed << " swapped " << form.bigEndian);
        // The reader's form must match the form the body is written in, so it is set before each
        // load.
        UseForm(form);
        MAT_Material* material = Load(MaterialBody(Version8Fixture(), form), 8);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->colour, 0x80402010u);
        EXPECT_EQ(material->wordA, 0x11111111u);
        EXPECT_EQ(material->wordB, 0x22222222u);
        EXPECT_EQ(material->materialFlags, 0x40u);
        const auto levels = Levels(material);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0]->texture, -1);
        EXPECT_EQ(levels[0]->parameter, 0x310u);
        // The decal bit 0x40 of the material is carried down to the level as MAT_LEVEL_DECAL, on
        // top of the stored blend mode.
        EXPECT_EQ(levels[0]->flags, 0x10000u | MAT_LEVEL_DECAL);
        EXPECT_EQ(levels[0]->uWord, 0u) << "U and V of 1.0 are no transform";
        EXPECT_EQ(levels[0]->colourWord, 0x7F000000u);
        // 0x600 comes from the decal flag, 0xC0 from blend mode 1 and 0x01 from colour source 0.
        // 0x10 is there because blend mode 1 comes without MAT_LEVEL_PARAMETER_ALPHA.
        EXPECT_EQ(material->elementFlags, 0x600u | 0xC0u | 0x01u | 0x10u);
        Drop(&material->header);
    }
}

TEST_F(MaterialTest, OlderVersionsAreRewritten)
{
    struct Row
    {
        std::uint32_t version;
        std::uint32_t levelFlags;
        std::uint32_t colourWord;
        std::uint32_t wantColour;
        std::uint32_t wantMaterialFlags;
        std::uint32_t wantLevelFlags;
        std::uint32_t wantColourWord;
    };
    // The expected colour comes from the engine's own blend towards 0, so the rows agree with its
    // rounding whatever that is.
    const std::uint32_t halved = DISP_ColorLerp(0, 0x80FF4020, 0.5f);
    // In the version 3 row the top byte 0x12 goes to 0 as well, because before version 6 it is
    // made from flag bits 24-29, which are clear there. In the version 4 row 0x00049000 becomes
    // 0x0003E000: 0x30000 is blend 3 and 0xE000 is source 7 in bits 13-15.
    const Row rows[] = {
        // Versions 0 and 1: flags 26, halved colour; no colour word before version 3.
        {0, 0x00010000, 0, halved, 26, 0x00010000, 0},
        {1, 0x00010000, 0, halved, 26, 0x00010000, 0},
        // Version 3: halved colour only; the stamp bits 16-19 of the colour word are cleared.
        {3, 0x00010000, 0x123F5678, halved, 0x8, 0x00010000, 0x00305678},
        // Version 4: blend 4 with bits 12-15 = 9 gives blend 3, bit 12 clear and colour source 7.
        {4, 0x00049000, 0x00000000, 0x80FF4020, 0x8, 0x0003E000, 0},
        // Version 5: bits 24-29 all set give the alpha reference 255 (252 x 1.0119047).
        {5, 0x3F000000, 0x00001234, 0x80FF4020, 0x8, 0x3F000000, 0xFF001234},
        // Version 6 keeps the stored reference and blend modes above 2.
        {6, 0x3F040000, 0x55001234, 0x80FF4020, 0x8, 0x3F040000, 0x55001234},
    };
    for (const Row& row : rows)
    {
        for (const TexForm& form : kForms)
        {
            SCOPED_TRACE(testing::Message() << "version " << row.version << " streamed " << form.streamed << " swapped "
                                            << form.bigEndian);
            UseForm(form);
            Material m;
            m.version = row.version;
            m.colour = 0x80FF4020;
            m.materialFlags = 0x8;
            // U and V are the raw word 1, which is neither zero nor 1.0f, so the rule that clears
            // uWord does not apply and the stored word can be checked below.
            m.levels = {{.flags = row.levelFlags, .uWord = 1, .vWord = 1, .colourWord = row.colourWord}};
            MAT_Material* material = Load(MaterialBody(m, form), row.version);
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->colour, row.wantColour);
            EXPECT_EQ(material->wordA, 0xFFFFFFFFu);
            EXPECT_EQ(material->wordB, 0u);
            EXPECT_EQ(material->materialFlags, row.wantMaterialFlags);
            ASSERT_NE(material->levels, nullptr);
            EXPECT_EQ(material->levels->flags, row.wantLevelFlags);
            EXPECT_EQ(material->levels->colourWord, row.wantColourWord);
            EXPECT_EQ(material->levels->uWord, 1u);
            Drop(&material->header);
        }
    }
}

// Version 1 has its extra plain-form word only when the whole block is 64 bytes.
TEST_F(MaterialTest, VersionOneReadsTheExtraWordOnlyInA64ByteBlock)
{
    for (const bool extra : {false, true})
    {
        Material m;
        m.version = 1;
        m.version1ExtraWord = extra;
        m.levels = {{.parameter = 0x1234, .textureKey = 0xFFFFFFFF}};
        // The loader takes the block size from this global, so it must be set before Load. The
        // sizes 60 and 64 differ by the one extra word.
        DISP_LoadedBlockSize = extra ? 64 : 60;
        MAT_Material* material = Load(MaterialBody(m, {}), 1);
        ASSERT_NE(material, nullptr);
        // The parameter lies after the optional word, so reading one word too many or too few
        // would put other bytes here.
        EXPECT_EQ(material->levels->parameter, 0x1234u) << extra;
        Drop(&material->header);
    }
    // TearDown does not reset this size, so it is put back here for the tests that follow.
    DISP_LoadedBlockSize = 0;
}

// Before version 7 the parameter keeps its low 16 bits: 0x12345 loads as 0x2345 and 0x10001 as 1.
// From version 7 on all 32 bits survive. The disabled level in the middle stays in the chain in
// its place.
TEST_F(MaterialTest, LevelsFollowInOrderWithWideParametersFromVersionSeven)
{
    for (const std::uint32_t version : {6u, 7u, 8u})
    {
        Material m;
        m.version = version;
        m.levels = {{.parameter = 0x12345}, {.parameter = 0x10001, .flags = MAT_LEVEL_DISABLED}, {.parameter = 3}};
        MAT_Material* material = Load(MaterialBody(m, {}), version);
        ASSERT_NE(material, nullptr);
        const auto levels = Levels(material);
        ASSERT_EQ(levels.size(), 3u);
        const std::uint32_t mask = version >= 7 ? 0xFFFFFFFF : 0xFFFF;
        EXPECT_EQ(levels[0]->parameter, 0x12345u & mask);
        EXPECT_EQ(levels[1]->parameter, 0x10001u & mask);
        EXPECT_EQ(levels[1]->flags, MAT_LEVEL_DISABLED);
        EXPECT_EQ(levels[2]->parameter, 3u);
        Drop(&material->header);
    }
}

TEST_F(MaterialTest, ComputedElementFlags)
{
    struct Row
    {
        std::uint32_t materialFlags;
        std::vector<std::uint32_t> levelFlags;
        std::uint32_t want;
    };
    // These build the level flag fields: colour source from bit 13, blend mode from bit 16 and
    // coordinate mode from bit 20.
    const auto source = [](std::uint32_t s) { return s << 13; };
    const auto blend = [](std::uint32_t b) { return b << 16; };
    const auto mode = [](std::uint32_t m) { return m << 20; };
    // A material without levels or blending gets 0x10, and a blended first level gives 0xC0
    // instead. Source 7 adds no bit of its own, so the rows that use it show what the other fields
    // add: coordinate modes 3 and 4 add 0x20, mode 5 nothing. The decal flag adds 0x600 when there
    // is a level, and nothing without one. The last row shows that a second level still adds its
    // source bit 0x04.
    const Row rows[] = {
        {0, {}, 0x10},
        {0x40, {}, 0x10},
        {0, {source(0) | blend(2)}, 0xC0 | 0x01},
        {0, {source(5) | blend(2)}, 0xC0 | 0x01},
        {0, {source(6) | blend(2)}, 0xC0 | 0x01},
        {0, {source(1) | blend(2)}, 0xC0 | 0x22},
        {0, {source(2) | blend(2)}, 0xC0 | 0x04},
        {0, {source(3) | blend(2)}, 0xC0 | 0x10},
        {0, {source(4) | blend(2)}, 0xC0 | 0x08},
        {0, {source(7) | blend(2)}, 0xC0},
        {0, {source(7)}, 0x10},
        {0, {source(7) | blend(1) | MAT_LEVEL_PARAMETER_ALPHA}, 0xC0},
        {0, {source(7) | 0x10 | blend(3)}, 0xC0 | 0x10},
        {0, {source(7) | 0x10 | blend(3) | MAT_LEVEL_PARAMETER_ALPHA}, 0xC0},
        {0, {source(7) | MAT_LEVEL_FIRST_TRANSPARENT}, 0xC0 | 0x10},
        {0, {source(7) | blend(2) | mode(3)}, 0xC0 | 0x20},
        {0, {source(7) | blend(2) | mode(4)}, 0xC0 | 0x20},
        {0, {source(7) | blend(2) | mode(5)}, 0xC0},
        {0, {source(7) | blend(2) | MAT_LEVEL_ELEMENT_0x100}, 0xC0 | 0x100},
        {0x40, {source(7) | blend(2)}, 0x600 | 0xC0},
        // Only the first level's blend mode makes the material transparent.
        {0, {source(7), source(2) | blend(2)}, 0x10 | 0x04},
    };
    for (const Row& row : rows)
    {
        std::vector<MAT_Level> levels(row.levelFlags.size());
        for (std::size_t i = 0; i < levels.size(); ++i)
        {
            levels[i].flags = row.levelFlags[i];
            levels[i].uWord = levels[i].vWord = 1;
        }
        // The material links the caller's own level structs rather than copies, so the vector must
        // outlive it and must not be resized while it is in use.
        MAT_Material* material = TEST_NewMaterial(levels.data(), static_cast<int>(levels.size()));
        // Must come before MAT_ComputeFlags, which reads the decal bit from here.
        material->materialFlags = row.materialFlags;
        MAT_ComputeFlags(material);
        EXPECT_EQ(material->elementFlags, row.want)
            << std::hex << row.materialFlags << " " << (levels.empty() ? 0 : levels[0].flags);
        TEST_FreeMaterial(&material->header);
    }
}

TEST_F(MaterialTest, TransformWordsWithoutATransformBecomeZero)
{
    struct Row
    {
        std::uint32_t u;
        std::uint32_t v;
        std::uint32_t want;
    };
    // 0x3F800000 is 1.0f and 0x40000000 is 2.0f. uWord becomes 0 when both words are 1.0 or when
    // either is 0, so a zero uWord alone marks a level without a transform. With 1.0 and 2.0 both
    // words stay.
    const Row rows[] = {{0x3F800000, 0x3F800000, 0},
                        {0x3F800000, 0, 0},
                        {0, 0x40000000, 0},
                        {0x3F800000, 0x40000000, 0x3F800000},
                        {0x40000000, 0x3F800000, 0x40000000}};
    for (const Row& row : rows)
    {
        MAT_Level level{};
        level.uWord = row.u;
        level.vWord = row.v;
        MAT_Material* material = TEST_NewMaterial(&level, 1);
        MAT_ComputeFlags(material);
        // Reading the result from the local level works because the material points to it. vWord
        // is left as it was, even when uWord is cleared.
        EXPECT_EQ(level.uWord, row.want) << std::hex << row.u << " " << row.v;
        EXPECT_EQ(level.vWord, row.v);
        TEST_FreeMaterial(&material->header);
    }
}

// A texture released by its last user leaves the table: no entry, no references.
std::uint32_t References(std::int32_t index)
{
    // The count is masked out of the state word. A missing entry reads as 0, so a released texture
    // and one that was never added look the same here.
    const TEX_Texture* texture = TEX_GetTexture(index);
    return texture ? texture->state & TEX_STATE_COUNT : 0;
}

TEST_F(MaterialTest, LevelsHoldTextureReferencesUntilTheMaterialIsFreed)
{
    TEX_Texture known{};
    known.key = 0x0A000001;
    // The table must be filled before the load, because the loader looks up each key there. A
    // known key takes the existing index 0, and an unknown one is added at index 1.
    TextureTable_Set({known});
    Material m;
    m.levels = {{.textureKey = 0x0A000001}, {.textureKey = 0x0A000002}, {.textureKey = 0x0A000001}};
    MAT_Material* material = Load(MaterialBody(m, {}), 8);
    ASSERT_NE(material, nullptr);
    const auto levels = Levels(material);
    EXPECT_EQ(levels[0]->texture, 0) << "found";
    EXPECT_EQ(levels[1]->texture, 1) << "added: its block is not loaded yet";
    EXPECT_EQ(levels[2]->texture, 0);
    // Two levels name the same key, and each holds a reference of its own.
    EXPECT_EQ(References(0), 2u);
    EXPECT_EQ(References(1), 1u);
    MAT_Material* copy = MAT_Copy(material);
    // A copy has its own levels, and each takes another reference: 2 + 2 = 4 for texture 0. The
    // copy itself starts at count 0, so its maker has to retain it or drop it.
    EXPECT_EQ(References(0), 4u);
    EXPECT_EQ(copy->header.referenceCount, 0);
    EXPECT_EQ(Levels(copy).size(), 3u);
    EXPECT_NE(copy->levels, material->levels);
    Drop(&material->header);
    // Freeing the original gives back just its own two references, and the copy's two keep the
    // texture in the table.
    EXPECT_EQ(References(0), 2u);
    EXPECT_EQ(References(1), 1u);
    Drop(&copy->header);
    EXPECT_EQ(References(0), 0u);
    EXPECT_EQ(References(1), 0u);
}

TEST_F(MaterialTest, OptionalLevelsGetNoTextureWhenTheSwitchIsOff)
{
    for (const bool on : {true, false})
    {
        DISP_ShellHooks hooks{};
        // The plus signs turn the two lambdas into plain function pointers. Without them the
        // branches have unrelated closure types and the conditional does not compile.
        hooks.optionalLevelSwitch = on ? +[] { return true; } : +[] { return false; };
        DISP_SetShellHooks(hooks);
        // Emptied on each pass, so that a key added with the switch on gets index 0.
        TextureTable_Set({});
        Material m;
        m.levels = {{.parameter = MAT_PARAMETER_OPTIONAL, .textureKey = 0x0A000007}};
        MAT_Material* material = Load(MaterialBody(m, {}), 8);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->levels->texture, on ? 0 : -1);
        Drop(&material->header);
    }
}

// Every cut of a block: a cut before the levels gives no material; a cut inside a level keeps the levels
// before it, with one logged line. Nothing is read past the cut (ASan).
TEST_F(MaterialTest, CutBlocksNeverReadPastTheirEnd)
{
    Material m = Version8Fixture();
    // The second level lets a cut fall after a complete level, which is the case where one level
    // has to survive.
    m.levels.push_back({.flags = 0x2000});
    for (const TexForm& form : kForms)
    {
        UseForm(form);
        const Bytes8 whole = MaterialBody(m, form);
        // The plain form has four more words than the streamed one: 24 + 4 x 4 = 40 bytes before
        // the first level. A level is 26 bytes in both: a 2-byte marker and six 4-byte words.
        const std::size_t header = form.streamed ? 24 : 40;
        const std::size_t level = 26;
        // Stops one byte short of the whole block, because a complete block has both levels and is
        // no cut.
        for (std::size_t n = 0; n < whole.size(); ++n)
        {
            SCOPED_TRACE(testing::Message() << "cut at " << n << " streamed " << form.streamed);
            // The copy holds exactly n bytes on the heap, so ASan notices a read even one byte
            // past the cut.
            const Bytes8 cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            LOA_Cursor cursor = LOA_MakeCursor(cut.data(), static_cast<std::uint32_t>(cut.size()));
            DISP_GraphicObject head;
            DISP_InitObjectHeader(&head, DISP_TYPE_MATERIAL);
            MAT_Material* material = MAT_AsMaterial(MAT_Load(&head, &cursor, nullptr, 8));
            if (n < header)
            {
                EXPECT_EQ(material, nullptr);
                continue;
            }
            ASSERT_NE(material, nullptr);
            // In the plain form, cuts at 40 to 65 leave no level and cuts from 66 on leave the
            // first. A level cut in the middle is dropped whole, not kept half filled.
            EXPECT_EQ(Levels(material).size(), n < header + level ? 0u : 1u);
            // The output is taken once per loaded cut. Cuts inside the header skip this line, so a
            // line logged by one of them would raise the next count above 1.
            EXPECT_EQ(TakeDisplayOutput().size(), 1u);
            Drop(&material->header);
        }
    }
}

TEST_F(MaterialTest, ListBlocks)
{
    struct Row
    {
        // Wider than the 32-bit count in the block, so that -1 can stand for the number of keys
        // given while 0xFFFFFFFF remains a count that can be written.
        std::int64_t count;
        std::size_t keys;
        bool loads;
        std::int32_t wantCount;
    };
    // 512 is the largest accepted count, so 512 without keys fails because the keys are missing.
    // 600 and 0xFFFFFFFF are above it and give an empty list instead of a failure. A count of 4
    // with 3 keys fails as a whole and does not yield a shorter list.
    const Row rows[] = {{-1, 0, true, 0},  {-1, 3, true, 3},         {512, 0, false, 0},
                        {600, 0, true, 0}, {0xFFFFFFFF, 0, true, 0}, {4, 3, false, 0}};
    for (const Row& row : rows)
    {
        for (const TexForm& form : kForms)
        {
            SCOPED_TRACE(testing::Message() << "count " << row.count << " keys " << row.keys << " streamed "
                                            << form.streamed << " swapped " << form.bigEndian);
            UseForm(form);
            MaterialList description{row.count, std::vector<std::uint32_t>(row.keys, 0xFFFFFFFF)};
            const Bytes8 body = MaterialListBody(description, form);
            LOA_Cursor cursor = LOA_MakeCursor(body.data(), static_cast<std::uint32_t>(body.size()));
            DISP_GraphicObject head;
            DISP_InitObjectHeader(&head, DISP_TYPE_MATERIAL_LIST);
            MAT_MaterialList* list = MAT_AsList(MAT_ListLoad(&head, &cursor, nullptr, 0));
            if (!row.loads)
            {
                EXPECT_EQ(list, nullptr) << "keys beyond the block";
                continue;
            }
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count, row.wantCount);
            for (std::int32_t i = 0; i < list->count; ++i)
            {
                EXPECT_EQ(list->subMaterials[i], nullptr);
            }
            Drop(&list->header);
        }
    }
}

// A retain or release of a list is passed on to each sub-material on each call, not just on the
// first and last, and the null slot is skipped. With the test's own reference, a goes 1, 2, 3 and
// back to 1.
TEST_F(MaterialTest, ListsRetainAndReleaseTheirSubMaterialsOnEveryCall)
{
    DISP_GraphicObject* a = MAT_New();
    DISP_GraphicObject* b = MAT_New();
    // The test's own references keep both materials alive after the list's last release, so their
    // counts can still be read.
    DISP_RetainGraphicObject(a);
    DISP_RetainGraphicObject(b);
    MAT_MaterialList* list = TEST_NewMaterialList({a, nullptr, b});
    DISP_RetainGraphicObject(&list->header);
    DISP_RetainGraphicObject(&list->header);
    EXPECT_EQ(list->header.referenceCount, 2);
    EXPECT_EQ(a->referenceCount, 3);
    DISP_ReleaseGraphicObject(&list->header);
    EXPECT_EQ(a->referenceCount, 2);
    DISP_ReleaseGraphicObject(&list->header);
    EXPECT_EQ(a->referenceCount, 1) << "released once per call";
    EXPECT_EQ(b->referenceCount, 1);
    DISP_ReleaseGraphicObject(a);
    DISP_ReleaseGraphicObject(b);
}

TEST_F(MaterialTest, NewListsAndCounts)
{
    auto* single = MAT_AsList(MAT_ListNew());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->count, 1);
    EXPECT_EQ(single->subMaterials[0], nullptr);
    // Counts outside 0 to 512 set the list to 0. 513 comes right after 512, so the check shows
    // that the old count is replaced and not kept.
    for (const std::int32_t n : {0, 512, 513, -1})
    {
        MAT_ListSetCount(single, n);
        EXPECT_EQ(single->count, n == 512 ? 512 : 0) << n;
    }
    DISP_GraphicObject* plain = MAT_New();
    // The cast passes a plain material on purpose: the function has to check the object's type
    // before it writes, or it would overwrite fields of the material.
    MAT_ListSetCount(reinterpret_cast<MAT_MaterialList*>(plain), 3);
    EXPECT_EQ(MAT_AsMaterial(plain)->elementFlags, 0x10u) << "only lists take a count";
    Drop(plain);
    Drop(&single->header);
}

TEST_F(MaterialTest, BuiltInMaterials)
{
    EXPECT_EQ(MAT_DefaultMaterial.colour, 0xFFFFFFFFu);
    EXPECT_EQ(MAT_DefaultMaterial.wordA, 0xFFFFFFFFu);
    EXPECT_EQ(MAT_FlatMaterial.colour, 0x40FF0000u);
    EXPECT_EQ(MAT_FlatMaterial.wordA, 0x40FF0000u);
    // Without levels the element flags are the plain 0x10, the value MAT_ComputeFlags gives an
    // empty chain.
    for (const MAT_Material* m : {&MAT_DefaultMaterial, &MAT_FlatMaterial})
    {
        EXPECT_EQ(m->levels, nullptr);
        EXPECT_EQ(m->elementFlags, 0x10u);
        EXPECT_EQ(DISP_GraphicObjectTypeIndex(&m->header), DISP_TYPE_MATERIAL);
    }
}

// Two rules of choice are compared. Colour and level lookups clamp n to the last sub-material,
// while MAT_GetSubMaterial wants an exact index and otherwise returns null. A plain material
// ignores n in all three, and a list found inside a list selects nothing.
TEST_F(MaterialTest, SubMaterialSelection)
{
    MAT_Level levels[3][2]{};
    MAT_Material* subs[3];
    for (int i = 0; i < 3; ++i)
    {
        subs[i] = TEST_NewMaterial(levels[i], 2);
        subs[i]->colour = 0x100u + static_cast<std::uint32_t>(i);
    }
    MAT_MaterialList* empty = TEST_NewMaterialList({});
    MAT_MaterialList* one = TEST_NewMaterialList({&subs[0]->header});
    MAT_MaterialList* three = TEST_NewMaterialList({&subs[0]->header, &subs[1]->header, &subs[2]->header});
    MAT_MaterialList* nested = TEST_NewMaterialList({&one->header});
    struct Row
    {
        DISP_GraphicObject* material;
        std::int32_t n;
        std::int32_t k;
        MAT_Material* selected; // by min(n, count - 1)
        MAT_Level* level;
        DISP_GraphicObject* exact; // MAT_GetSubMaterial
    };
    // With three sub-materials, n 7 becomes min(7, 2) = 2, so the third is selected, but the exact
    // lookup gives null. With k 2 the two-level chain has run out, so the level is null although
    // the material was found.
    const Row rows[] = {
        {&empty->header, 0, 0, nullptr, nullptr, nullptr},
        {&one->header, 0, 1, subs[0], &levels[0][1], &subs[0]->header},
        {&one->header, 5, 0, subs[0], &levels[0][0], nullptr},
        {&three->header, 7, 1, subs[2], &levels[2][1], nullptr},
        {&three->header, 1, 2, subs[1], nullptr, &subs[1]->header},
        {&nested->header, 0, 0, nullptr, nullptr, nullptr},
        {&subs[1]->header, 9, 0, subs[1], &levels[1][0], &subs[1]->header},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "n " << row.n << " k " << row.k);
        // Both outputs start non-null, so a null afterwards proves that the function wrote it and
        // did not just return early.
        std::uint32_t* colour = reinterpret_cast<std::uint32_t*>(1);
        DISP_MaterialGetColour(row.material, &colour, row.n);
        EXPECT_EQ(colour, row.selected ? &row.selected->colour : nullptr);
        MAT_Level* level = &levels[0][0];
        DISP_VisualGetElement(row.material, &level, row.n, row.k);
        EXPECT_EQ(level, row.level);
        EXPECT_EQ(MAT_GetSubMaterial(row.material, row.n), row.exact);
    }
    for (DISP_GraphicObject* m : {&empty->header, &one->header, &three->header, &nested->header, &subs[0]->header,
                                  &subs[1]->header, &subs[2]->header})
    {
        TEST_FreeMaterial(m);
    }
}

TEST_F(MaterialTest, ElementFlagsOfListsCombineTheGeometrysElements)
{
    MAT_Material* opaque = MAT_AsMaterial(MAT_New());
    MAT_Material* decal = MAT_AsMaterial(MAT_New());
    opaque->elementFlags = 0x10 | 0x200 | 0x40;
    decal->elementFlags = 0x600 | 0x80;
    MAT_MaterialList* list = TEST_NewMaterialList({&opaque->header, &decal->header});
    list->flags = 0x1234;
    DISP_Element elements[3]{};
    DISP_Geometry geometry{};
    geometry.elements = elements;
    struct Row
    {
        std::vector<std::uint32_t> materialNumbers;
        std::uint32_t want;
    };
    // For elements 0 and 1 the OR is 0x10 | 0x40 | 0x80 | 0x200 | 0x400. Both have 0x200, so it
    // stays; 0x40 is in the first alone, so it drops out. A geometry without elements gives 0.
    const Row rows[] = {
        {{0}, 0x10 | 0x200 | 0x40},
        {{1, 1}, 0x600 | 0x80},
        // 0x200 and 0x40 come from the AND of the elements, the rest from their OR.
        {{0, 1}, 0x10 | 0x400 | 0x80 | 0x200},
        {{}, 0},
    };
    for (const Row& row : rows)
    {
        geometry.elementCount = static_cast<std::uint32_t>(row.materialNumbers.size());
        for (std::size_t e = 0; e < row.materialNumbers.size(); ++e)
        {
            elements[e].materialNumber = row.materialNumbers[e];
        }
        EXPECT_EQ(DISP_MaterialElementFlags(&list->header, -1, &geometry), row.want);
    }
    // With -1 and no geometry there are no elements to combine, so the list's stored flags are
    // returned as they are. An index past the end takes the last sub-material, as in the colour
    // lookup.
    EXPECT_EQ(DISP_MaterialElementFlags(&list->header, -1, nullptr), 0x1234u) << "the list's own word";
    EXPECT_EQ(DISP_MaterialElementFlags(&list->header, 7, nullptr), decal->elementFlags) << "the last";
    EXPECT_EQ(DISP_MaterialElementFlags(nullptr, 0, nullptr), 17u);
    // A plain material answers with its own flags, whatever the index and the geometry.
    EXPECT_EQ(DISP_MaterialElementFlags(&opaque->header, 3, &geometry), opaque->elementFlags);
    EXPECT_EQ(DISP_MaterialIsTransparent(&opaque->header, 0, nullptr), 1);
    opaque->elementFlags = 0x10;
    EXPECT_EQ(DISP_MaterialIsTransparent(&opaque->header, 0, nullptr), 0);
    EXPECT_EQ(DISP_MaterialIsTransparent(nullptr, 0, nullptr), 0);
    // Bit 0x80 in the list's own flags must be set before the elements are looked at; then one
    // transparent element is enough.
    list->flags = 0x80;
    geometry.elementCount = 2;
    elements[0].materialNumber = 0;
    elements[1].materialNumber = 1;
    EXPECT_EQ(DISP_MaterialIsTransparent(&list->header, -1, &geometry), 1) << "the decal element";
    elements[1].materialNumber = 0;
    EXPECT_EQ(DISP_MaterialIsTransparent(&list->header, -1, &geometry), 0);
    list->flags = 0;
    EXPECT_EQ(DISP_MaterialIsTransparent(&list->header, -1, &geometry), 0) << "bit 0x80 clear";
    MAT_ListSetCount(list, 0);
    EXPECT_EQ(DISP_MaterialElementFlags(&list->header, 0, nullptr), 0u) << "an empty list";
    for (DISP_GraphicObject* m : {&list->header, &opaque->header, &decal->header})
    {
        TEST_FreeMaterial(m);
    }
}

TEST_F(MaterialTest, DuplicatesArePrivateAndBalanced)
{
    TEX_Texture known{};
    known.key = 0x0A000001;
    TextureTable_Set({known});
    Material m;
    m.levels = {{.textureKey = 0x0A000001}};
    MAT_Material* loaded = Load(MaterialBody(m, {}), 8);
    ASSERT_NE(loaded, nullptr);
    MAT_MaterialList* list = TEST_NewMaterialList({&loaded->header, nullptr});
    list->flags = 0x55;
    // The list passes this reference on to the loaded material, so the one release near the end
    // frees both and returns the texture count to 0.
    DISP_RetainGraphicObject(&list->header);
    EXPECT_EQ(DISP_MaterialHasPrivateLevels(&list->header), 0);
    DISP_GraphicObject* copy = DISP_MaterialDuplicate(&list->header);
    MAT_MaterialList* copied = MAT_AsList(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count, 2);
    EXPECT_EQ(copied->flags, 0x55u);
    EXPECT_EQ(copied->subMaterials[1], nullptr);
    // Duplicating a list copies its sub-materials too, while null slots stay null. The twin is
    // marked private and the original is not, and the twin's level holds a second reference to the
    // texture.
    MAT_Material* twin = MAT_AsMaterial(copied->subMaterials[0]);
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, loaded);
    EXPECT_EQ(twin->materialFlags & MAT_FLAG_PRIVATE, MAT_FLAG_PRIVATE);
    EXPECT_EQ(loaded->materialFlags & MAT_FLAG_PRIVATE, 0u);
    EXPECT_EQ(DISP_MaterialHasPrivateLevels(copy), 1);
    EXPECT_EQ(References(0), 2u);
    // The copy starts without references. This one reaches the twin as well, so the single release
    // below takes both to zero and frees them.
    DISP_RetainGraphicObject(copy);
    EXPECT_EQ(twin->header.referenceCount, 1);
    DISP_ReleaseGraphicObject(copy);
    EXPECT_EQ(References(0), 1u) << "the copy's level gave its reference back";
    DISP_ReleaseGraphicObject(&list->header);
    EXPECT_EQ(References(0), 0u);
    EXPECT_EQ(DISP_MaterialDuplicate(nullptr), nullptr);
}

TEST_F(MaterialTest, CollectedTextures)
{
    MAT_Level levels[2]{};
    levels[0].texture = 3;
    levels[1].texture = -1;
    MAT_Material* material = TEST_NewMaterial(levels, 2);
    MAT_Level other{};
    other.texture = 9;
    MAT_Material* second = TEST_NewMaterial(&other, 1);
    MAT_MaterialList* inner = TEST_NewMaterialList({&second->header});
    MAT_MaterialList* list = TEST_NewMaterialList({&material->header, &inner->header, nullptr});
    // One byte per texture index, set to 1 when a level uses that texture. The level with texture
    // -1 and the null slot must be passed over, since -1 would index before the map.
    std::vector<std::uint8_t> map(DISP_TEXTURE_MAP_SIZE, 0);
    DISP_MaterialCollectTextures(&list->header, map.data());
    EXPECT_EQ(map[3], 1);
    EXPECT_EQ(map[9], 0) << "a list inside a list is not walked";
    // Exactly one byte is set in the whole map, so no stray index was marked.
    EXPECT_EQ(std::count(map.begin(), map.end(), 1), 1);
    for (DISP_GraphicObject* m : {&list->header, &inner->header, &material->header, &second->header})
    {
        TEST_FreeMaterial(m);
    }
}

} // namespace material_test
