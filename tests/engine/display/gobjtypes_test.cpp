/*
 * Loads whole graphic objects and checks what each type's Load builds, shares, refuses and frees.
 * LoadBytes calls a type's Load straight on a block and throws away the requests it queues, which
 * suits tests of a single block and of memory balance. OpenBlocks and Load go through an archive
 * and the request ring, so children and textures are resolved too. Objects come back with no
 * references, so a test frees one by a retain followed by a release, or by setting its count by
 * hand.
 */
#include "engine/display/gobjtypes.h"

#include "engine/display/effecthooks.h"
#include "engine/display/placeholders.h"
#include "engine/display/smalltypes.h"
#include "engine/display/texture.h"
#include "engine/gfx/effect.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/texture_table.h"
#include "tools/display/gobjwriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace gobjtypes_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

// Graphic-object blocks in an archive, each loaded through the loader as the object loader asks for it.
class GobjTypesTest : public GobjFormTest
{
protected:
    void SetUp() override
    {
        GobjFormTest::SetUp();
        // The two-texture test needs this: it expects the first texture loaded to get number 0 and
        // the next one number 1.
        TextureTable_Set({});
    }

    // Opens an archive of the blocks under keys 0x0C000000 + i.
    void OpenBlocks(const std::vector<Bytes8>& blocks)
    {
        BigArchive archive;
        std::vector<FatEntry> fat;
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            archive.items.push_back({blocks[i], false});
            fat.push_back({Key(i), ItemTarget(static_cast<std::uint32_t>(i))});
        }
        archive.fatBlocks = {fat};
        ASSERT_TRUE(Open(archive));
    }

    static std::uint32_t Key(std::size_t i) { return 0x0C000000 + static_cast<std::uint32_t>(i); }

    // Reads the block's header and calls its type's Load, dropping the requests it queues.
    static DISP_GraphicObject* LoadBytes(const Bytes8& block)
    {
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
        DISP_GraphicObject header;
        std::uint32_t version = 0;
        // A block too short for its header stops here, before there is a type whose Load could be
        // called.
        if (!DISP_ReadGraphicObjectHeader(&header, &cursor, &version))
        {
            return nullptr;
        }
        DISP_GraphicObject* object = header.type->Load(&header, &cursor, nullptr, version);
        // Requests left in the ring would be carried out by the next LOA_Resolve, perhaps after
        // the object they belong to is freed.
        LOA_EmptyRequestRing();
        return object;
    }

    // Loads the block under the key with everything it asks for.
    static DISP_GraphicObject* Load(std::uint32_t key)
    {
        void* out = nullptr;
        // The request holds the address of a local, so it has to be resolved before this function
        // returns.
        LOA_AddLoadRequest(key, &out, DISP_LoadGraphicObject, 0);
        LOA_Resolve();
        return static_cast<DISP_GraphicObject*>(out);
    }
};

// Zero words: every count 0, an empty object of any type.
Bytes8 EmptyBody()
{
    return Bytes8(36, 0);
}

TEST_F(GobjTypesTest, EmptyBlocksGiveObjectsOfTheirTypeOrOfTypeZero)
{
    struct Row
    {
        std::uint32_t stored;
        std::uint32_t type;
    };
    // Types whose Load keeps the default make a plain header of type 0.
    const Row rows[] = {{0, 0}, {1, 1}, {2, 2},   {3, 0},   {4, 4},  {5, 5},
                        {7, 0}, {9, 0}, {10, 10}, {11, 11}, {14, 0}, {0xFFFFFFFF, 0}};
    std::vector<Bytes8> blocks;
    for (const Row& row : rows)
    {
        blocks.push_back(Join(GobjHeader(row.stored, 0, {}), EmptyBody()));
    }
    OpenBlocks(blocks);
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].stored);
        DISP_GraphicObject* object = Load(Key(i));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(DISP_GraphicObjectTypeIndex(object), rows[i].type);
        // A load takes no reference for the caller. The retain below brings the count to 1 and the
        // release back to 0, which frees the object.
        EXPECT_EQ(object->referenceCount, 0);
        // The 8 header bytes and the 36 of the empty body make 44, also for the types that fall
        // back to a plain header.
        EXPECT_EQ(DISP_LoadedBlockSize, 44u);
        DISP_RetainGraphicObject(object);
        DISP_ReleaseGraphicObject(object);
    }
    // An unknown type number is not treated as damage, so nothing is logged for it.
    EXPECT_TRUE(TakeDisplayOutput().empty());
}

TEST_F(GobjTypesTest, ReleaseForgetsTheLoadedAddressSoTheNextLoadMakesANewObject)
{
    OpenBlocks({Join(GobjHeader(1, 0, {}), EmptyBody())});
    DISP_GraphicObject* first = Load(Key(0));
    // The reference keeps the first object alive while the same key is loaded again.
    DISP_RetainGraphicObject(first);
    DISP_GraphicObject* again = Load(Key(0));
    EXPECT_EQ(again, first) << "a loaded position is shared";
    // The second load added no reference, so this release is the last one and frees the object
    // behind both pointers.
    DISP_ReleaseGraphicObject(first);
    // Comparing the new pointer with the old one would prove nothing, as the allocator may reuse
    // the address. The balance does: if the freed object were handed out again, its release would
    // have no allocation to match.
    AllocBalance balance;
    DISP_GraphicObject* fresh = Load(Key(0));
    ASSERT_NE(fresh, nullptr);
    DISP_RetainGraphicObject(fresh);
    DISP_ReleaseGraphicObject(fresh);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(GobjTypesTest, ShortOrCutBlocksGiveNullAndOneLine)
{
    const Bytes8 marker = Join(GobjHeader(DISP_TYPE_MARKER, 0, {}), MarkerBody({1, 2, 3, 4}, {}));
    DetailSelector selectorBody;
    selectorBody.count = 2;
    selectorBody.keys = {0x0C0000FF, 0x0C0000FE};
    const Bytes8 selector = Join(GobjHeader(DISP_TYPE_LEVEL_OF_DETAIL, 0, {}), DetailSelectorBody(selectorBody, {}));
    ElementSet setBody;
    setBody.elements = {{0, -1, {{{0, 1, 2, 0, 1, 2}, 0}}}};
    const Bytes8 set = Join(GobjHeader(DISP_TYPE_ELEMENT_SET, 1, {}), ElementSetBody(setBody, {}));
    TwoTextureObject twoBody;
    twoBody.words.assign(21, 7);
    const Bytes8 two = Join(GobjHeader(DISP_TYPE_TWO_TEXTURE, 1, {}), TwoTextureBody(twoBody, {}));
    std::vector<Bytes8> blocks;
    for (const Bytes8* whole : {&marker, &selector, &set, &two})
    {
        // Every cut of the body, and a header cut short.
        for (std::size_t size = 0; size < whole->size(); ++size)
        {
            // Keeps size 4 as the cut header and each size from the bare header up to one byte
            // short of whole. The marker block of 8 + 16 = 24 bytes thus gives 17 blocks: size 4
            // and sizes 8 to 23.
            if (size >= 8 || size == 4)
            {
                blocks.emplace_back(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(size));
            }
        }
    }
    OpenBlocks(blocks);
    AllocBalance balance;
    // This pass calls Load directly, so the balance covers the object code without the archive
    // loader. It must also log nothing, because the first check of the next loop expects exactly
    // one line.
    for (const Bytes8& block : blocks)
    {
        EXPECT_EQ(LoadBytes(block), nullptr);
    }
    EXPECT_TRUE(balance.AtStart()) << "a failed load keeps nothing";
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "block " << i << " of " << blocks[i].size() << " bytes");
        const bool emptyBody = blocks[i].size() == 8;
        DISP_GraphicObject* object = Load(Key(i));
        // A set without its words and a two-texture object cut anywhere fail; so does every cut marker.
        EXPECT_EQ(object, nullptr);
        char line[96];
        std::snprintf(line, sizeof line, "DISP_LoadGraphicObject: graphic object block %08X is damaged\n", Key(i));
        // Taking the output empties it, so each block is held to a single line that names its own
        // key.
        EXPECT_EQ(TakeDisplayOutput(), std::vector<std::string>{line}) << emptyBody;
    }
}

TEST_F(GobjTypesTest, MarkerKeepsItsFourWordsInEitherByteOrder)
{
    for (const bool bigEndian : {false, true})
    {
        // Sets the flag directly because both forms here are plain. TearDown clears it again.
        LOA_ByteSwap = bigEndian;
        const TexForm form{false, bigEndian};
        auto* marker = reinterpret_cast<DISP_Marker*>(
            LoadBytes(Join(GobjHeader(DISP_TYPE_MARKER, 0, form), MarkerBody({1, 0x02000000, 3, 0xFFFFFFFF}, form))));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->header.type->index, DISP_TYPE_MARKER);
        // Read in the wrong byte order this word would be 2. The word of all ones is the same in
        // both orders, so it cannot show a missed swap.
        EXPECT_EQ(marker->words[1], 0x02000000u);
        EXPECT_EQ(marker->words[3], 0xFFFFFFFFu);
        DISP_RetainGraphicObject(&marker->header);
        DISP_ReleaseGraphicObject(&marker->header);
    }
}

TEST_F(GobjTypesTest, SelectorLoadsItsChildren)
{
    DetailSelector body;
    body.count = 9; // cut to 6: only six keys are read
    body.thresholds = {200, 100, 50, 40, 30, 20};
    // The first six keys cover a child used twice, the key 0xFFFFFFFF that gives no child, and a
    // key the archive lacks. The last three lie past the cut.
    body.keys = {Key(1), Key(2), 0xFFFFFFFF, Key(1), 0x0CFFFFFF, Key(2), Key(1), Key(1), Key(1)};
    OpenBlocks({Join(GobjHeader(DISP_TYPE_LEVEL_OF_DETAIL, 0, {}), DetailSelectorBody(body, {})),
                Join(GobjHeader(DISP_TYPE_GEOMETRY, 0, {}), EmptyBody()),
                Join(GobjHeader(DISP_TYPE_LIGHT, 0, {}), EmptyBody())});
    auto* selector = reinterpret_cast<DISP_DetailSelector*>(Load(Key(0)));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->count, 6);
    EXPECT_EQ(selector->thresholds[5], 20);
    EXPECT_EQ(DISP_GraphicObjectTypeIndex(selector->children[0]), DISP_TYPE_GEOMETRY);
    EXPECT_EQ(DISP_GraphicObjectTypeIndex(selector->children[1]), DISP_TYPE_LIGHT);
    EXPECT_EQ(selector->children[2], nullptr);
    EXPECT_EQ(selector->children[3], selector->children[0]) << "one position, one object";
    EXPECT_EQ(selector->children[4], nullptr) << "a key the archive does not hold";
    EXPECT_EQ(DISP_GeometryOf(&selector->header), reinterpret_cast<DISP_Geometry*>(selector->children[0]));
    // The children are held by the selector's holders: retain and release pass through to them.
    DISP_RetainGraphicObject(&selector->header);
    // The geometry fills slots 0 and 3, so one retain of the selector reaches it twice and its
    // count is 2.
    EXPECT_EQ(selector->children[0]->referenceCount, 2);
    // With the count at 0 the release has no children to pass on to, so it frees the selector
    // alone. The two children are saved first, since the selector is gone afterwards, and then
    // freed once each whatever their counts say.
    selector->count = 0;
    DISP_GraphicObject* geometry = selector->children[0];
    DISP_GraphicObject* light = selector->children[1];
    DISP_ReleaseGraphicObject(&selector->header);
    DISP_FreeGraphicObject(geometry);
    DISP_FreeGraphicObject(light);
}

TEST_F(GobjTypesTest, ElementSetInEveryVersionAndForm)
{
    ElementSet body;
    body.word = 0x55;
    body.geometryKey = 0x0C000001;
    body.elements = {{0x77, -1, {{{0, 1, 2, 3, 4, 5}, 0x99}, {{2, 1, 0, 0, 0, 0}, 0}}}, {0x78, -1, {}}};
    for (const std::uint32_t version : {0u, 1u})
    {
        for (const TexForm& form : kForms)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " form " << form.streamed << form.bigEndian);
            // The writer and Load must be given the same version, because it decides what the body
            // holds.
            body.version = version;
            UseForm(form);
            const Bytes8 bytes = ElementSetBody(body, form);
            LOA_Cursor cursor = LOA_MakeCursor(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            DISP_GraphicObject header;
            DISP_InitObjectHeader(&header, DISP_TYPE_ELEMENT_SET);
            auto* set = reinterpret_cast<DISP_ElementSet*>(header.type->Load(&header, &cursor, nullptr, version));
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(cursor.at, cursor.end);
            EXPECT_EQ(set->word, 0x55u);
            ASSERT_EQ(set->elementCount, 2u);
            // A version 0 set ends up with material number 0 whatever the test asked for, and
            // version 1 keeps 0x77.
            EXPECT_EQ(set->elements[0].materialNumber, version ? 0x77u : 0u);
            ASSERT_EQ(set->elements[0].faceCount, 2u);
            // Of the six numbers given for a face, the last three are its coordinates, so 0, 1, 2,
            // 3, 4, 5 gives coordinates 3, 4, 5.
            EXPECT_EQ(set->elements[0].faces[0].coordinates[2], 5);
            EXPECT_EQ(set->elements[0].faces[0].word, 0x99u);
            // Index 2 is one past the two counted faces: the array has an extra closing entry
            // whose word is all ones, so it must be allocated one longer than the face count.
            EXPECT_EQ(set->elements[0].faces[2].word, 0xFFFFFFFFu);
            EXPECT_EQ(set->elements[1].faceCount, 0u);
            // A request queued for the geometry key must be dropped before the set is freed below.
            LOA_EmptyRequestRing();
            // The count is set by hand to make the next release the last one, without a retain on
            // a set whose geometry was never resolved.
            set->header.referenceCount = 1;
            DISP_ReleaseGraphicObject(&set->header);
        }
    }
}

TEST_F(GobjTypesTest, ElementSetCountsBeyondTheBlockAreRefused)
{
    ElementSet lyingElements;
    // The count claims 0x40000000 elements where one is stored. Times 4 that is 2^32, or 0 in 32
    // bits, and so is the face count 0x10000000 times 16, so a size worked out in 32 bits could
    // look small enough to fit.
    lyingElements.elementCount = 0x40000000;
    lyingElements.elements = {{0, -1, {}}};
    ElementSet lyingFaces;
    lyingFaces.elements = {{0, 0x10000000, {{{0, 0, 0, 0, 0, 0}, 0}}}};
    const std::vector<Bytes8> blocks = {
        Join(GobjHeader(DISP_TYPE_ELEMENT_SET, 1, {}), ElementSetBody(lyingElements, {})),
        Join(GobjHeader(DISP_TYPE_ELEMENT_SET, 1, {}), ElementSetBody(lyingFaces, {}))};
    AllocBalance balance;
    for (const Bytes8& block : blocks)
    {
        EXPECT_EQ(LoadBytes(block), nullptr);
    }
    // The false face count sits inside an element, so whatever was allocated before it was reached
    // has to be given back as well.
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(GobjTypesTest, TwoTextureObjectFixedWordsAndTextures)
{
    TwoTextureObject version0;
    version0.version = 0;
    version0.words = {1, 2, 3, 4, 5};
    TwoTextureObject version1;
    version1.words.assign(21, 0);
    for (std::uint32_t i = 0; i < 21; ++i)
    {
        version1.words[i] = 100 + i;
    }
    version1.firstKey = 0x0B000010;
    TwoTextureObject both = version1;
    both.secondKey = 0x0B000011;
    // The third block is stored as version 2 with the same layout as version 1, so the later
    // version must be read the same way.
    OpenBlocks({Join(GobjHeader(DISP_TYPE_TWO_TEXTURE, 0, {}), TwoTextureBody(version0, {})),
                Join(GobjHeader(DISP_TYPE_TWO_TEXTURE, 1, {}), TwoTextureBody(version1, {})),
                Join(GobjHeader(DISP_TYPE_TWO_TEXTURE, 2, {}), TwoTextureBody(both, {}))});
    // The five entries not listed are zero. The floats are compared by their bits, since the
    // object keeps them as plain words.
    const std::uint32_t fixed[10] = {0, 1, std::bit_cast<std::uint32_t>(1.0f), std::bit_cast<std::uint32_t>(1.0f),
                                     std::bit_cast<std::uint32_t>(0.5f)};
    struct Row
    {
        std::uint32_t lastWord;
        std::uint16_t first;
        std::uint16_t second;
    };
    // 0xFFFF stands for no texture. The last two blocks share their first key and so share texture
    // 0, and the second key adds texture 1. The last word of a later version is 100 + 20 = 120,
    // although a key is stored before it.
    const Row rows[] = {{5, 0xFFFF, 0xFFFF}, {120, 0, 0xFFFF}, {120, 0, 1}};
    // The placeholder shapes come from the effects.
    GFX_InstallDisplayHooks();
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        auto* object = reinterpret_cast<DISP_TwoTexture*>(Load(Key(i)));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(std::equal(std::begin(fixed), std::end(fixed), object->fixed));
        EXPECT_EQ(object->words[i == 0 ? 4 : 20], rows[i].lastWord);
        EXPECT_EQ(object->textures[0], rows[i].first);
        EXPECT_EQ(object->textures[1], rows[i].second);
        std::uint8_t map[DISP_TEXTURE_MAP_SIZE] = {};
        // The map starts at zero, so the checks below show that an object marks the textures it
        // has and that 0xFFFF marks neither entry.
        object->header.type->CollectTextures(&object->header, map, nullptr);
        EXPECT_EQ(map[0], rows[i].first == 0);
        EXPECT_EQ(map[1], rows[i].second == 1);
        DISP_GraphicObject* shape = nullptr;
        // Prepare is given no object here, so the shape it hands out cannot depend on the block:
        // each row gets the same placeholder.
        EXPECT_EQ(object->header.type->Prepare(nullptr, &shape), 1);
        EXPECT_EQ(shape, DISP_GetPlaceholderShape(3));
        EXPECT_NE(shape, nullptr);
    }
    // The shapes were made through the effect hooks, so they are released before the hooks are
    // cleared.
    DISP_ReleasePlaceholderShapes();
    DISP_SetEffectHooks({});
}

} // namespace gobjtypes_test
