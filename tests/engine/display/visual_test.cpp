// A visual's shared parts through copies and releases, and the loading of its prebuilt vertex buffer in
// every form of the archive.
#include "engine/display/visual.h"

#include "engine/display/material.h"
#include "engine/display/textureuser.h"
#include "engine/modifiers/renderrecord.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

namespace visual_test
{
// The first word holds the number of colours and the colours follow, so {0x11, 0x22, 0x33} takes
// four words starting with 3. The array comes from the engine's allocator because the visual that
// receives it owns it, and DISP_VisualReleaseExtras can be asked to free it.
std::uint32_t* NewColours(std::initializer_list<std::uint32_t> colours)
{
    auto* array = static_cast<std::uint32_t*>(
        MEM_GetDefaultAllocator()->MallocOrThrow((colours.size() + 1) * sizeof(std::uint32_t)));
    array[0] = static_cast<std::uint32_t>(colours.size());
    std::copy(colours.begin(), colours.end(), array + 1);
    return array;
}

// A visual holding one use of everything it names, as the object loader leaves one.
OBJ_Visual FullVisual(std::uint32_t textureKey)
{
    OBJ_Visual visual{};
    visual.flags = OBJ_VISUAL_INITIAL_FLAGS;
    visual.graphicObject = DISP_NewGraphicObject(DISP_TYPE_PLAIN);
    // A new graphic object or material starts without a reference, so each is retained once here.
    // That makes the count 1 for this visual, and 2 once a copy shares it.
    DISP_RetainGraphicObject(visual.graphicObject);
    visual.material = MAT_New();
    DISP_RetainGraphicObject(visual.material);
    visual.colourArray = NewColours({0x11, 0x22, 0x33});
    visual.vertexBuffer = g_PCBufferRegistry.CreateVertexBuffer(3, 4, 0);
    visual.conversionPending = 1;
    // Unlike the two objects above, the texture user comes with its use already counted, so no
    // further use is added.
    visual.textureUser = DISP_TextureUser_Get(textureKey, true, true, false);
    visual.order = -3;
    // A non-null marker, so that a copy which wrongly took the field over would show it. It must
    // not be followed, as it need not point at the caller's visual.
    visual.particleEntries = &visual; // only compared
    visual.elementSets =
        static_cast<DISP_ElementSets*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_ElementSets)));
    *visual.elementSets = {0, nullptr};
    return visual;
}

// Clears the marker before the release code can see it, then gives back the two references that
// DISP_VisualReleaseExtras leaves alone, then the extras and the colours. The extras may already
// be gone, but the object and material pointers are not cleared, so a visual goes through here
// once.
void FreeVisual(OBJ_Visual* visual)
{
    visual->particleEntries = nullptr;
    DISP_ReleaseGraphicObject(visual->graphicObject);
    DISP_ReleaseGraphicObject(visual->material);
    DISP_VisualReleaseExtras(visual, true);
}

class VisualTest : public GobjFormTest
{
protected:
    // The buffer registry and the renderer are globals, so both are put back before the base
    // fixture is torn down; otherwise a processing mode set by one test would carry over to the
    // next.
    void TearDown() override
    {
        g_PCBufferRegistry.Shutdown();
        g_PCRender.SetVertexProcessingMode(0);
        GobjFormTest::TearDown();
    }

    // Counts the lines that begin with the loader's name; rfind with position 0 matches at the
    // start of a line only. Taking the output empties it, so a second call counts only what was
    // written since.
    static std::size_t DamageLines()
    {
        std::size_t n = 0;
        for (const std::string& line : TakeDisplayOutput())
        {
            n += line.rfind("DISP_LoadVisualVertexBuffer", 0) == 0;
        }
        return n;
    }
};

TEST_F(VisualTest, ACopySharesWhatTheSourceHoldsAndEitherReleaseLeavesItToTheOther)
{
    struct Row
    {
        const char* name;
        bool deep;
        bool duplicateMaterial;
    };
    const Row rows[] = {
        {"shallow, shared material", false, false},
        {"deep, shared material", true, false},
        {"deep, private material", true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Taken before anything is allocated, so that the check at the end of the row covers both
        // visuals and the colours the copy started with.
        AllocBalance balance;
        OBJ_Visual source = FullVisual(0x7E000100);
        OBJ_Visual copy{};
        // The destination begins with colours of its own: a deep copy has to free them and
        // duplicate the source's, a shallow copy has to leave them in place.
        std::uint32_t* ownColours = NewColours({0x99});
        copy.colourArray = ownColours;
        // Two separate records on the stack, compared by address to see that the copy leaves each
        // visual its own.
        MDF_RenderRecord sourceShadow{};
        MDF_RenderRecord ownShadow{};
        source.shadowModifier = &sourceShadow;
        copy.shadowModifier = &ownShadow;

        DISP_VisualCopy(&source, &copy, row.deep, row.duplicateMaterial);
        EXPECT_EQ(copy.shadowModifier, &ownShadow) << "the source's shadow modifier is the source's";
        EXPECT_EQ(source.shadowModifier, &sourceShadow);
        EXPECT_EQ(copy.graphicObject, source.graphicObject);
        EXPECT_EQ(source.graphicObject->referenceCount, 2);
        EXPECT_EQ(copy.vertexBuffer, source.vertexBuffer);
        EXPECT_EQ(source.vertexBuffer->references, 2);
        EXPECT_EQ(copy.conversionPending, 1u);
        EXPECT_EQ(copy.textureUser, source.textureUser);
        EXPECT_EQ(source.textureUser->useCount, 2);
        EXPECT_EQ(copy.order, -3);
        // The particle entries and element sets are neither shared nor duplicated: the source has
        // both and the copy ends with neither.
        EXPECT_EQ(copy.particleEntries, nullptr);
        EXPECT_EQ(copy.elementSets, nullptr);
        if (row.deep)
        {
            ASSERT_NE(copy.colourArray, source.colourArray);
            // Four words are the count and the three colours. The pointers differ, so each visual
            // can free its own array.
            EXPECT_EQ(std::memcmp(copy.colourArray, source.colourArray, 4 * sizeof(std::uint32_t)), 0);
        }
        else
        {
            EXPECT_EQ(copy.colourArray, ownColours) << "a shallow copy keeps the destination's colours";
        }
        // A private material is a new object with one reference, which leaves the source's count
        // at 1. A shared one is the same object counted twice.
        if (row.duplicateMaterial)
        {
            ASSERT_NE(copy.material, source.material);
            EXPECT_EQ(copy.material->referenceCount, 1);
            EXPECT_EQ(source.material->referenceCount, 1);
            EXPECT_TRUE(DISP_MaterialHasPrivateLevels(copy.material));
        }
        else
        {
            EXPECT_EQ(copy.material, source.material);
            EXPECT_EQ(source.material->referenceCount, 2);
        }

        FreeVisual(&copy);
        EXPECT_EQ(source.vertexBuffer->references, 1) << "the buffer stays with the other visual";
        EXPECT_EQ(source.textureUser->useCount, 1);
        EXPECT_EQ(source.graphicObject->referenceCount, 1);
        FreeVisual(&source);
        // The registry is flushed and the output taken before the balance is read, so that memory
        // either still holds is not counted against the visuals.
        g_PCBufferRegistry.Flush(false);
        TakeDisplayOutput();
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST_F(VisualTest, ACopyGivesBackWhatTheDestinationHeldAndACopyOntoItselfChangesNothing)
{
    AllocBalance balance;
    OBJ_Visual source = FullVisual(0x7E000200);
    OBJ_Visual destination = FullVisual(0x7E000201);
    DISP_TextureUser* oldUser = destination.textureUser;
    // The extra use brings the count to 2. When the copy gives back the destination's use it falls
    // to 1, which can be read because the user is still alive.
    DISP_TextureUser_AddUse(oldUser); // kept alive to read its count
    DISP_VisualCopy(&source, &destination, true, false);
    EXPECT_EQ(oldUser->useCount, 1);
    EXPECT_EQ(destination.textureUser, source.textureUser);

    // Both flags are set, so a self-copy that did any work would show. The counts stay at the 2
    // left by the copy above, one for source and one for destination, and a material count of 2
    // also means that no private one was made.
    DISP_VisualCopy(&source, &source, true, true);
    EXPECT_EQ(source.vertexBuffer->references, 2);
    EXPECT_EQ(source.material->referenceCount, 2);
    EXPECT_EQ(source.textureUser->useCount, 2);

    // Gives back the test's own use; without this the old texture user would outlive the test and
    // upset the balance.
    DISP_TextureUser_Release(oldUser);
    FreeVisual(&destination);
    FreeVisual(&source);
    g_PCBufferRegistry.Flush(false);
    TakeDisplayOutput();
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(VisualTest, ReleasingTheExtrasKeepsTheRecordItsGraphicObjectAndMaterial)
{
    for (bool freeColours : {false, true})
    {
        OBJ_Visual visual = FullVisual(0x7E000300);
        std::uint32_t* colours = visual.colourArray;
        DISP_VisualReleaseExtras(&visual, freeColours);
        EXPECT_EQ(visual.vertexBuffer, nullptr);
        EXPECT_EQ(visual.conversionPending, 0u);
        EXPECT_EQ(visual.textureUser, nullptr);
        EXPECT_EQ(visual.elementSets, nullptr);
        EXPECT_EQ(visual.colourArray, freeColours ? nullptr : colours);
        EXPECT_NE(visual.graphicObject, nullptr);
        EXPECT_NE(visual.material, nullptr);
        // The extras are released a second time here, now with null pointers. In the pass that
        // kept the colours, this is also what frees them.
        FreeVisual(&visual);
    }
    g_PCBufferRegistry.Flush(false);
}

// The vertex-buffer block of a visual, at the cursor when streamed and under its key otherwise.
TEST_F(VisualTest, TheVertexBufferBlockInEveryForm)
{
    constexpr std::uint32_t kBlockKey = 0x2A000001;
    constexpr std::uint32_t kMissingKey = 0x2A0000FF;
    const Bytes8 six = {1, 2, 3, 4, 5, 6};
    struct Row
    {
        const char* name;
        VisualBuffer buffer;
        std::uint32_t key;
        bool softwareProcessing;
        // -1 unchanged (the buffer held before stays), 0 cleared, else the count made.
        int made;
        bool damaged;
    };
    // The fields of a buffer are its first word, length, vertex count, vertex size and bytes. A
    // real buffer takes 3 x 2 = 6 bytes; the row past the length supplies only 5, so it must leave
    // no buffer and one damage line.
    const Row rows[] = {
        {"first word 0", {0, -1, 3, 2, six}, kBlockKey, false, -1, false},
        {"length 0", {1, 0, 3, 2, {}}, kBlockKey, false, 0, false},
        {"count 0", {1, -1, 0, 2, six}, kBlockKey, false, 0, false},
        {"size 0", {1, -1, 3, 0, six}, kBlockKey, false, 0, false},
        {"a real buffer", {1, -1, 3, 2, six}, kBlockKey, false, 3, false},
        {"a real buffer under software processing", {1, -1, 3, 2, six}, kBlockKey, true, 3, false},
        {"vertices past the length", {1, 13, 3, 2, {1, 2, 3, 4, 5}}, kBlockKey, false, 0, true},
        {"a key the archive does not hold", {1, -1, 3, 2, six}, kMissingKey, false, -1, false},
    };
    // Each row's block in one plain archive under kBlockKey + row. The archive tool writes little-endian
    // archives only: the byte-swapped block is read in the streamed form.
    const auto blockOf = [](const Row& row, const TexForm& form)
    {
        Bytes8 block = VisualBufferBlock(row.buffer, form);
        // A block whose first word is 0 ends after those 4 bytes, and one of length 0 ends after
        // 8. Bytes left beyond that point would lie between the place where the loader stops and
        // the marker the test expects there.
        block.resize(row.buffer.first == 0 ? 4 : row.buffer.length == 0 ? 8 : block.size());
        return block;
    };
    const std::size_t rowCount = sizeof rows / sizeof rows[0];
    BigArchive archive;
    std::vector<FatEntry> fat;
    for (std::size_t i = 0; i < rowCount; ++i)
    {
        // Row 0 is stored under 0x2A000001 and the eighth row under 0x2A000008, so the missing key
        // 0x2A0000FF stays clear of them. The last row's block is stored too, but is asked for by
        // the missing key.
        fat.push_back({kBlockKey + static_cast<std::uint32_t>(i), ItemTarget(static_cast<std::uint32_t>(i))});
        archive.items.push_back({blockOf(rows[i], {false, false}), false});
    }
    archive.fatBlocks = {fat};
    ASSERT_TRUE(Open(archive));
    for (const TexForm& form : kForms)
    {
        for (std::size_t i = 0; i < rowCount; ++i)
        {
            const Row& row = rows[i];
            // A streamed block is read at the cursor and not looked up, so a missing key means
            // nothing there.
            if ((form.streamed && row.key == kMissingKey) || (!form.streamed && form.bigEndian))
            {
                continue;
            }
            SCOPED_TRACE(testing::Message() << row.name << " form " << form.streamed << form.bigEndian);
            const Bytes8 block = blockOf(row, form);
            const std::uint32_t key = row.key == kMissingKey ? kMissingKey : kBlockKey + static_cast<std::uint32_t>(i);
            UseForm(form);
            // The mode is set before the load, because it decides whether a real buffer is left
            // pending conversion: 0x20 is the software case, 0x40 the other.
            g_PCRender.SetVertexProcessingMode(row.softwareProcessing ? 0x20 : 0x40);
            TakeDisplayOutput();

            OBJ_Visual visual{};
            // A small buffer is held beforehand to tell the outcomes apart: the same pointer means
            // unchanged, null means cleared, and capacity 3 with stride 2 means replaced.
            visual.vertexBuffer = g_PCBufferRegistry.CreateVertexBuffer(1, 1, 0);
            PCVertexBuffer* before = visual.vertexBuffer;
            // The 0xEE marker follows the block in the streamed form and stands alone in the plain
            // one. In both the cursor must end on it, after moving over the whole block, even a
            // damaged one, or after not moving at all.
            const Bytes8 at = form.streamed ? Join(block, {0xEE}) : Bytes8{0xEE};
            LOA_Cursor cursor = LOA_MakeCursor(at.data(), static_cast<std::uint32_t>(at.size()));
            // The result is true for damaged blocks and missing keys as well; those rows differ
            // only in the buffer and in the damage line.
            EXPECT_TRUE(DISP_LoadVisualVertexBuffer(&visual, &cursor, key));
            EXPECT_EQ(*cursor.at, 0xEE) << "the cursor moves past the streamed block only";
            EXPECT_EQ(DamageLines(), row.damaged ? 1u : 0u);
            if (row.made < 0)
            {
                EXPECT_EQ(visual.vertexBuffer, before);
            }
            else if (row.made == 0)
            {
                EXPECT_EQ(visual.vertexBuffer, nullptr);
                EXPECT_EQ(visual.conversionPending, 0u);
            }
            else
            {
                ASSERT_NE(visual.vertexBuffer, nullptr);
                EXPECT_EQ(visual.vertexBuffer->capacity, 3u);
                EXPECT_EQ(visual.vertexBuffer->stride, 2u);
                EXPECT_EQ(visual.vertexBuffer->fvf, 0u);
                EXPECT_EQ(Bytes8(visual.vertexBuffer->host, visual.vertexBuffer->host + 6), six);
                EXPECT_EQ(visual.conversionPending, row.softwareProcessing ? 1u : 0u);
            }
            DISP_VisualReleaseExtras(&visual, true);
            g_PCBufferRegistry.Flush(false);
        }
    }
}

TEST_F(VisualTest, ACutStreamedBlockFailsTheVisualAndAPlainCheckingPassReadsNothing)
{
    const VisualBuffer buffer{1, -1, 3, 2, {1, 2, 3, 4, 5, 6}};
    const Bytes8 block = VisualBufferBlock(buffer, {true, false});
    UseForm({true, false});
    // Tries each proper prefix, from no bytes to one short of the whole. The uncut block is left
    // out because it would load.
    for (std::size_t cut = 0; cut < block.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        OBJ_Visual visual{};
        // The memory behind the cursor holds the complete block and only the stated size is cut,
        // so the loader has to go by the cursor's limit.
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(cut));
        EXPECT_FALSE(DISP_LoadVisualVertexBuffer(&visual, &cursor, 0x2A000001));
        EXPECT_EQ(visual.vertexBuffer, nullptr);
    }
    TakeDisplayOutput();

    UseForm({false, false});
    const Bytes8 nothing = {0xEE};
    LOA_Cursor cursor = LOA_MakeCursor(nothing.data(), 1);
    // With a null visual there is nothing to fill in, and in the plain form no block lies at the
    // cursor, so the call succeeds and the cursor stays where it was.
    EXPECT_TRUE(DISP_LoadVisualVertexBuffer(nullptr, &cursor, 0x2A000001));
    EXPECT_EQ(cursor.at, nothing.data());
}

} // namespace visual_test
