/*
 * Checks the readers that turn raw graphic-object bytes into headers, detail selectors, visual
 * vertex buffers and skins, along with the writers that build those bytes. A typical test builds a
 * block with a writer, puts a cursor on it, calls the reader and compares the decoded fields,
 * often with the place where the cursor stopped. UseForm must run before the read, because the
 * reader learns the form from global state and not from the block. Damaged input has to give an
 * empty result, and the logged tests also count the lines it prints.
 */
#include "engine/display/geometryskin.h"
#include "engine/display/gobjblock.h"

#include "engine/display/displayhooks.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tools/display/gobjwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace gobjblock_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

class GobjBlockTest : public GobjFormTest
{
};

TEST_F(GobjBlockTest, HeaderTypeNumbersAndVersion)
{
    struct Row
    {
        std::uint32_t stored;
        std::uint32_t type;
    };
    // Type 13 is kept as stored, while 14 and 0xFFFFFFFF both come back as type 0 without the read
    // failing.
    const Row rows[] = {{0, 0}, {1, 1}, {8, 8}, {13, 13}, {14, 0}, {0xFFFFFFFF, 0}};
    for (const TexForm& form : kForms)
    {
        UseForm(form);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.stored << " form " << form.streamed << form.bigEndian);
            // The extra byte makes the block 9 bytes long, so a cursor at 8 proves the reader
            // stops after the header and does not just run to the end.
            const Bytes8 block = Join(GobjHeader(row.stored, 0x01020304, form), {0xAA});
            LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
            DISP_BlockHeader header{};
            EXPECT_EQ(DISP_ReadBlockHeader(&cursor, &header), 8u);
            EXPECT_EQ(header.type, row.type);
            EXPECT_EQ(header.version, 0x01020304u);
            EXPECT_EQ(cursor.at, block.data() + 8);
        }
    }
}

TEST_F(GobjBlockTest, HeaderWriterMatchesHandWrittenBytes)
{
    EXPECT_EQ(GobjHeader(8, 1, {}), (Bytes8{8, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(GobjHeader(8, 1, {false, true}), (Bytes8{0, 0, 0, 8, 0, 0, 0, 1}));
}

TEST_F(GobjBlockTest, ShortHeaderReadsNothing)
{
    const Bytes8 block = GobjHeader(5, 3, {});
    for (std::uint32_t size = 0; size < 8; ++size)
    {
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), size);
        // Both fields start at 7, so the zeros below show that a failed read clears the header.
        DISP_BlockHeader header{7, 7};
        EXPECT_EQ(DISP_ReadBlockHeader(&cursor, &header), 0u) << size;
        EXPECT_EQ(header.type, 0u);
        EXPECT_EQ(header.version, 0u);
    }
}

TEST_F(GobjBlockTest, DetailSelectorBodyInEveryForm)
{
    DetailSelector selector;
    selector.count = 3;
    selector.thresholds = {200, 100, 50, 0, 0, 0};
    selector.keys = {0x11, 0x22, 0x33};
    for (const TexForm& form : kForms)
    {
        SCOPED_TRACE(testing::Message() << "form " << form.streamed << form.bigEndian);
        UseForm(form);
        const Bytes8 body = DetailSelectorBody(selector, form);
        // One count byte, six thresholds and three 4-byte keys make 19. In the plain form the keys
        // start at offset 8, which gives 8 + 12 = 20.
        EXPECT_EQ(body.size(), form.streamed ? 19u : 20u);
        LOA_Cursor cursor = LOA_MakeCursor(body.data(), static_cast<std::uint32_t>(body.size()));
        DISP_DetailSelectorBlock block;
        ASSERT_TRUE(DISP_ReadDetailSelectorBlock(&cursor, &block));
        EXPECT_EQ(block.count, 3);
        EXPECT_EQ(block.thresholds[1], 100);
        EXPECT_EQ(block.keys[0], 0x11u);
        EXPECT_EQ(block.keys[2], 0x33u);
        EXPECT_EQ(block.keys[3], 0u);
        EXPECT_EQ(cursor.at, cursor.end);
    }
}

TEST_F(GobjBlockTest, DetailSelectorCountCutToSixAndShortBlocksFail)
{
    DetailSelector selector;
    selector.count = 9;
    selector.keys = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes8 body = DetailSelectorBody(selector, {});
    LOA_Cursor cursor = LOA_MakeCursor(body.data(), static_cast<std::uint32_t>(body.size()));
    DISP_DetailSelectorBlock block;
    ASSERT_TRUE(DISP_ReadDetailSelectorBlock(&cursor, &block));
    EXPECT_EQ(block.count, 6);
    EXPECT_EQ(block.keys[5], 6u);
    // The six keys that are read end at 8 + 24 = 32, so the last three stored keys stay unread and
    // the cursor is not at the end of the body.
    EXPECT_EQ(cursor.at, body.data() + 8 + 6 * 4);

    selector.count = 2;
    selector.keys = {1, 2};
    const Bytes8 whole = DetailSelectorBody(selector, {});
    // Two keys make a body of 16 bytes, and each size from 0 to 15 must be refused.
    for (std::uint32_t size = 0; size < whole.size(); ++size)
    {
        LOA_Cursor cut = LOA_MakeCursor(whole.data(), size);
        EXPECT_FALSE(DISP_ReadDetailSelectorBlock(&cut, &block)) << size;
    }
}

TEST(GobjDetailChoice, ThresholdsPickTheChild)
{
    const std::uint8_t thresholds[6] = {200, 100, 50};
    struct Row
    {
        int count;
        std::uint8_t detail;
        int child;
    };
    // The child is the first whose threshold lies below the detail, or the last child if there is
    // none: 150 is not above 200 but is above 100, so child 1, and 10 is above none, so child 2 of
    // three. A detail equal to a threshold does not pass it, so 200 gives child 1. A count of 0
    // still gives index 0.
    const Row rows[] = {{3, 255, 0}, {3, 150, 1}, {3, 60, 2}, {3, 10, 2}, {1, 0, 0}, {0, 0, 0}, {3, 200, 1}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(DISP_DetailChildIndex(thresholds, row.count, row.detail), row.child)
            << row.count << ' ' << int{row.detail};
    }
}

TEST(GobjRenderFlags, MergeKeepsVisualBitsInsideTheMaskAndCommonBitsOutside)
{
    constexpr std::uint32_t kBase = 0x0D22517F;
    // A visual with no flags keeps the base bits inside the mask and clears all others. With every
    // flag set, the base loses nothing and gains the whole mask.
    EXPECT_EQ(DISP_MergeRenderFlags(kBase, 0), kBase & 0xF2DDAE00);
    EXPECT_EQ(DISP_MergeRenderFlags(kBase, 0xFFFFFFFF), kBase | 0xF2DDAE00);
    // Outside the mask: 0x1 set by both stays, 0x2 set by the base alone goes, 0x80 set by the visual alone
    // is not added. Inside: 0x200 set by the visual alone is added, 0x800 set by the base alone stays.
    EXPECT_EQ(DISP_MergeRenderFlags(0x0803, 0x0281), 0x0A01u);
}

TEST(GobjWriters, SmallTypeBodiesAndTheVisualBufferBlock)
{
    EXPECT_EQ(MarkerBody({1, 2, 3, 4}, {}).size(), 16u);
    TwoTextureObject zero;
    zero.version = 0;
    zero.words.assign(5, 7);
    EXPECT_EQ(TwoTextureBody(zero, {}).size(), 5u * 4);
    TwoTextureObject later;
    later.words.assign(21, 7);
    later.firstKey = 0xABCD;
    const Bytes8 body = TwoTextureBody(later, {});
    ASSERT_EQ(body.size(), 23u * 4);
    std::uint32_t key = 0;
    // The body holds 21 words and two keys, but the first key already stands at word 20, so one of
    // the 21 words is stored behind it. A version 0 body is its five words alone.
    std::memcpy(&key, body.data() + 20 * 4, 4);
    EXPECT_EQ(key, 0xABCDu);

    VisualBuffer buffer;
    buffer.count = 1;
    buffer.size = 2;
    buffer.vertices = {9, 9};
    // The count and size words stay little-endian in the byte-swapped form.
    EXPECT_EQ(VisualBufferBlock(buffer, {false, true}),
              (Bytes8{0, 0, 0, 1, 0, 0, 0, 10, 1, 0, 0, 0, 2, 0, 0, 0, 9, 9}));
}

// Kept at namespace scope because the hook's lambda captures nothing and needs somewhere to write.
std::vector<std::string> g_log;

class LoggedBlockTest : public GobjBlockTest
{
protected:
    void SetUp() override
    {
        GobjBlockTest::SetUp();
        g_log.clear();
        DISP_ShellHooks hooks{};
        hooks.logPrint = [](const char* text) { g_log.emplace_back(text); };
        // Set after the base SetUp, so that nothing done there can replace this hook.
        DISP_SetShellHooks(hooks);
    }

    void TearDown() override
    {
        DISP_SetShellHooks({});
        GobjBlockTest::TearDown();
    }
};

TEST_F(LoggedBlockTest, KindsAndDamagedBlocks)
{
    struct Row
    {
        const char* name;
        VisualBuffer buffer;
        std::size_t cut; // bytes kept; 0 keeps the whole block
        int kind;
        bool logged;
    };
    const Bytes8 six(6, 5);
    // The buffer fields are first word, length, count, size and vertices, and a length of -1 lets
    // the writer work it out, here 8 + 3 x 2 = 14. With the extra byte added below, a block has 23
    // bytes, so a length of 16 would need 24, one too many. A length of 13 leaves 5 bytes for 6 of
    // vertices. 0x10000 x 0x10000 is 2^32, which wraps to 0 in 32 bits and would seem to fit.
    const Row rows[] = {
        {"first word 0", {0, -1, 3, 2, six}, 0, DISP_VISUAL_BUFFER_UNCHANGED, false},
        {"length 0", {1, 0, 3, 2, six}, 0, DISP_VISUAL_BUFFER_NONE, false},
        {"count 0", {1, -1, 0, 2, six}, 0, DISP_VISUAL_BUFFER_NONE, false},
        {"size 0", {1, -1, 3, 0, six}, 0, DISP_VISUAL_BUFFER_NONE, false},
        {"a real buffer", {1, -1, 3, 2, six}, 0, DISP_VISUAL_BUFFER_MADE, false},
        {"length below 8", {1, 4, 3, 2, six}, 0, DISP_VISUAL_BUFFER_NONE, true},
        {"length past the block", {1, 16, 3, 2, six}, 0, DISP_VISUAL_BUFFER_NONE, true},
        {"vertices past the length", {1, 13, 3, 2, six}, 0, DISP_VISUAL_BUFFER_NONE, true},
        {"count x size overflows 32 bits", {1, -1, 0x10000, 0x10000, six}, 0, DISP_VISUAL_BUFFER_NONE, true},
        {"cut in the length word", {1, -1, 3, 2, six}, 6, DISP_VISUAL_BUFFER_NONE, true},
    };
    for (const TexForm& form : kForms)
    {
        UseForm(form);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.name << " form " << form.streamed << form.bigEndian);
            g_log.clear();
            const Bytes8 block = Join(VisualBufferBlock(row.buffer, form), {0xEE});
            const std::size_t size = row.cut ? row.cut : block.size();
            LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(size));
            const DISP_VisualBufferBlock read = DISP_ReadVisualBufferBlock(&cursor, 0x2A000001);
            EXPECT_EQ(read.kind, row.kind);
            EXPECT_EQ(g_log.size(), row.logged ? 1u : 0u);
            if (row.logged)
            {
                EXPECT_EQ(g_log[0], "DISP_LoadVisualVertexBuffer: vertex buffer block 2A000001 is damaged\n");
            }
            if (row.kind == DISP_VISUAL_BUFFER_MADE)
            {
                EXPECT_EQ(read.count, 3u);
                EXPECT_EQ(read.size, 2u);
                // The vertices are not copied: the pointer leads into the block, past its four
                // 4-byte words, and is good only as long as the block's bytes are.
                EXPECT_EQ(read.vertices, block.data() + 16);
            }
            else
            {
                EXPECT_EQ(read.vertices, nullptr);
            }
            // This leaves the rows with count 0, with size 0 and with a real buffer: a block that
            // gives no buffer must still be stepped over whole.
            if (!row.logged && row.kind != DISP_VISUAL_BUFFER_UNCHANGED && row.buffer.length != 0)
            {
                // The cursor moves L bytes on from the vertex count: onto the byte after the block.
                EXPECT_EQ(*cursor.at, 0xEE);
            }
        }
    }
}

// The bones differ in channel and only the first has weights, so a wrong order or a misplaced
// weight list shows up.
Skin TwoBoneSkin()
{
    SkinBone first;
    first.channel = 4;
    first.matrix[0] = 0x3F800000; // 1.0
    first.matrix[16] = 0x8;       // the flag word
    first.weights = {0x3F000005, 0x3F000009};
    SkinBone second;
    second.channel = 7;
    Skin skin;
    skin.word = 0x55;
    skin.bones = {first, second};
    return skin;
}

TEST_F(LoggedBlockTest, SkinBonesStoredLastFirst)
{
    for (const TexForm& form : kForms)
    {
        SCOPED_TRACE(testing::Message() << "form " << form.streamed << form.bigEndian);
        UseForm(form);
        const Bytes8 block = SkinBlock(TwoBoneSkin(), form);
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
        DISP_Skin* skin = nullptr;
        ASSERT_EQ(DISP_Geometry_ReadSkin(&cursor, &skin), block.size());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->word, 0x55);
        ASSERT_EQ(skin->boneCount, 2);
        // The bone written first ends up in the last slot, so with two bones channel 4 is at index
        // 1 and channel 7 at index 0.
        const DISP_Bone& first = skin->bones[1];
        EXPECT_EQ(first.channel, 4);
        EXPECT_EQ(first.bind.m[0][0], 1.0f);
        EXPECT_EQ(first.bind.flags, 0x8u);
        ASSERT_EQ(first.weightCount, 2);
        EXPECT_EQ(first.weights[1], 0x3F000009u);
        // The weight array has room for at least six entries even when two are stored, and the
        // unused ones are zero.
        for (int i = 2; i < 6; ++i)
        {
            EXPECT_EQ(first.weights[i], 0u);
        }
        EXPECT_EQ(skin->bones[0].channel, 7);
        // A bone without weights has a null pointer, so code that walks the weights must go by the
        // count.
        EXPECT_EQ(skin->bones[0].weights, nullptr);
        DISP_Geometry_FreeSkin(skin);
    }
    EXPECT_TRUE(g_log.empty());
}

TEST_F(LoggedBlockTest, DamagedSkinBlocksGiveNoSkin)
{
    const Bytes8 whole = SkinBlock(TwoBoneSkin(), {});
    Skin manyBones = TwoBoneSkin();
    // The counts claim 65535 entries while the bytes of two bones follow, so the reader has to
    // measure a count against what is left in the block.
    manyBones.boneCount = 0xFFFF;
    Skin manyWeights = TwoBoneSkin();
    manyWeights.bones[0].weightCount = 0xFFFF;
    std::vector<std::pair<std::string, Bytes8>> blocks = {{"bone count", SkinBlock(manyBones, {})},
                                                          {"weight count", SkinBlock(manyWeights, {})}};
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        blocks.emplace_back("cut at " + std::to_string(size), Bytes8(whole.begin(), whole.begin() + size));
    }
    for (const auto& [name, block] : blocks)
    {
        SCOPED_TRACE(name);
        g_log.clear();
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
        // Starts as a non-null pointer, so the null below must have been written by the failed
        // read.
        DISP_Skin* skin = reinterpret_cast<DISP_Skin*>(&cursor);
        EXPECT_EQ(DISP_Geometry_ReadSkin(&cursor, &skin), 0u);
        EXPECT_EQ(skin, nullptr);
        EXPECT_EQ(g_log, std::vector<std::string>{"DISP_Geometry_ReadSkin: the skin block is damaged\n"});
    }
}

} // namespace gobjblock_test
