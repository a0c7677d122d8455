/*
 * Builds small archives of texture blocks in memory, runs the texture loading pass over them and
 * compares the calls noted by a recording driver with the expected lines. A loading case puts its
 * blocks, opens them as one archive, registers keys, hangs the resulting indices on an object of
 * the world and then runs the pass. A texture that no object uses, directly or through another
 * texture, stays pending. Besides the driver's journal, the cases check texture records, reference
 * counts and the pending list. The texture tables and DISP_CurrentContext are global state, so the
 * fixture sets up and clears them around each case.
 */
#include "engine/display/texpass.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/dyntexture.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/smalltypes.h"
#include "engine/display/texanimation.h"
#include "engine/display/texdescriptor.h"
#include "engine/display/texpalette.h"
#include "engine/display/texture.h"
#include "engine/display/texturesettings.h"
#include "engine/display/visual.h"
#include "engine/display/worldtextures.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/recording_driver.h"
#include "tests/support/restore_on_exit.h"
#include "tools/display/texblockwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace texpass_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Wraps raw pixels as a block of type 1. The sub-format follows from the depth: 32 bits give 16,
// 24 give 32, 16 give 48, and the rest falls to 64, which TEX_DeriveFormat reads as 8 bits. So 8
// is the only further depth to pass here.
Bytes8 Tga(std::uint32_t key, std::uint8_t depth, std::uint16_t w, std::uint16_t h, const Bytes8& pixels)
{
    TgaImage image;
    image.depth = depth;
    image.width = w;
    image.height = h;
    image.pixels = pixels;
    const std::uint8_t subFormat = depth == 32 ? 16 : depth == 24 ? 32 : depth == 16 ? 48 : 64;
    return TexBlock(key, HeaderOf(1, subFormat, w, h), TgaPayload(image, {}), {});
}

// Makes a block of type 4 out of sixteen words. Word 2 carries the key of another texture; after a
// pass the descriptor holds that texture's index instead of its key, together with a reference on
// it.
Bytes8 Descriptor(std::uint32_t key, std::uint32_t textureKey)
{
    std::vector<std::uint32_t> words(16, 0);
    words[0] = 0xC0DE1999;
    words[1] = 0xC0DE2000;
    words[2] = textureKey;
    words[4] = std::bit_cast<std::uint32_t>(1.0f);
    return TexBlock(key, HeaderOf(4, 0, 0, 0), WordList(words, {}), {});
}

// One object with a two-texture graphic object naming two texture indices (0xFFFF none).
struct TestObject
{
    // The three records are linked by address: AddUser points object at base and base at visual. A
    // TestObject therefore has to stay where it was created.
    OBJ_GameObject object{};
    OBJ_BaseData base{};
    OBJ_Visual visual{};
};

// Holds the blocks, the world and the objects of one case. The helpers are called in a fixed
// order: Put, OpenBlocks, Use, AddUser, Pass. Texture indices exist only once Use or a pass has
// registered the key.
class TexturePassTest : public LoaderTest
{
protected:
    // The type table and the texture tables are filled before a graphic object is allocated or a
    // key is registered. The world starts zeroed, and its object table is created with 16 as its
    // size argument.
    void SetUp() override
    {
        LoaderTest::SetUp();
        DISP_InitTypeTable();
        DISP_RegisterElementSetTypes();
        TEX_InitTables();
        m_context = std::make_unique<DisplayContextScope>();
        m_world.reset(new WOR_World{});
        WOR_Table_Init(&m_world->allObjects, 16);
    }

    // Takes SetUp apart in reverse. The graphic objects go first, while the type table is still
    // the one they were allocated under; the dynamic textures are closed while the context they
    // are given still exists. The global context pointer is cleared after the context itself, and
    // the tables are freed last.
    void TearDown() override
    {
        for (TestObject& o : m_objects)
        {
            DISP_ReleaseGraphicObject(o.visual.graphicObject);
        }
        WOR_Table_Free(&m_world->allObjects);
        TEX_CloseDynamicTextures(m_context->get());
        m_context.reset();
        DISP_CurrentContext = nullptr;
        TEX_FreeTables();
        TEX_FreeAnimations();
        LoaderTest::TearDown();
    }

    // Only stores the bytes, so a Put after OpenBlocks does not reach the archive. A second Put of
    // a key replaces the first.
    void Put(std::uint32_t key, Bytes8 bytes) { m_blocks[key] = std::move(bytes); }

    // Turns the map into one archive. The map iterates in ascending key order, so the entries come
    // out sorted by key, and each entry's target is the position its item is about to take. The
    // ASSERT ends only this helper, not the test that called it.
    void OpenBlocks()
    {
        BigArchive archive;
        std::vector<FatEntry> fat;
        for (auto& [key, bytes] : m_blocks)
        {
            fat.push_back({key, ItemTarget(static_cast<std::uint32_t>(archive.items.size()))});
            archive.items.push_back({bytes, false});
        }
        archive.fatBlocks = {fat};
        ASSERT_TRUE(Open(archive));
    }

    // The texture of the key as loading registers it: added (queued) with one reference of its user.
    static std::int32_t Use(std::uint32_t key)
    {
        const std::int32_t index = TEX_AddTexture(key, false);
        TEX_AddRef(index);
        return index;
    }

    // An object of the world whose graphic object uses the two textures.
    void AddUser(std::int32_t a, std::int32_t b = -1)
    {
        TestObject& o = m_objects.emplace_back();
        auto* two =
            reinterpret_cast<DISP_TwoTexture*>(DISP_AllocGraphicObject(sizeof(DISP_TwoTexture), DISP_TYPE_TWO_TEXTURE));
        // An omitted second texture arrives as -1 and narrows to 0xFFFF, the mark for no texture.
        two->textures[0] = static_cast<std::uint16_t>(a);
        two->textures[1] = static_cast<std::uint16_t>(b);
        o.visual.graphicObject = &two->header;
        // TearDown gives back this reference. The texture indices were merely written above,
        // without TEX_AddRef, so the counts that the tests expect come from Use and from textures
        // that name each other.
        DISP_RetainGraphicObject(&two->header);
        o.base.visual = &o.visual;
        o.object.base = &o.base;
        o.object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
        WOR_Table_Push(&m_world->allObjects, &o.object);
    }

    // Empties the journal before the pass, so that the lines returned belong to this pass alone.
    Lines Pass()
    {
        RecordingDriver_Take();
        TEX_LoadPendingTextures(m_context->get(), m_world.get());
        return RecordingDriver_Take();
    }

    // Walks the pending list from a null cursor until null comes back. This differs from
    // TEX_IsPassPending: a texture can wait in the list although no pass is due, as an unused one
    // does.
    static bool Pending(std::int32_t index)
    {
        MEM_ListNode* cursor = nullptr;
        while (const TEX_Texture* texture = TEX_NextPendingTexture(&cursor))
        {
            if (texture->index == index)
            {
                return true;
            }
        }
        return false;
    }

    // Masks the count out of the state word, which also carries the flags. The index must name a
    // live texture, since the result of TEX_GetTexture is dereferenced unchecked.
    static std::uint32_t Count(std::int32_t index) { return TEX_GetTexture(index)->state & TEX_STATE_COUNT; }

    // Has to run before Pass, which then sees a device that takes no palettes and expands type 7
    // textures in memory.
    void NoDevicePalettes() { (*m_context)->textureSettings.flags &= ~TEX_SETTINGS_PALETTES; }

    std::map<std::uint32_t, Bytes8> m_blocks;
    // Constructed with the fixture, so before SetUp changes the table, and destroyed only after
    // TearDown has released the graphic objects.
    RestoreOnExit<decltype(DISP_GraphicObjectTypes)> m_typeTable{DISP_GraphicObjectTypes};
    std::unique_ptr<DisplayContextScope> m_context;
    std::unique_ptr<WOR_World> m_world;
    // A deque, because emplace_back leaves earlier elements in place; the world table and the
    // links inside each TestObject hold their addresses.
    std::deque<TestObject> m_objects;
};

// Registers the keys out of order to show that the pass goes by key: 0x1002 gets index 0 but is
// loaded last. Three source depths all arrive as 32 bits.
TEST_F(TexturePassTest, OrdinaryTexturesReachTheDeviceAtTheirTargetDepth)
{
    Put(0x1000, Tga(0x1000, 32, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    Put(0x1001, Tga(0x1001, 24, 2, 1, {10, 20, 30, 40, 50, 60}));
    // 16-bit pixels 0xFC00 (red) and 0x83E0 (green), opaque through the sub-format's alpha bit 0x8000.
    Put(0x1002, Tga(0x1002, 16, 2, 1, {0x00, 0xFC, 0xE0, 0x83}));
    OpenBlocks();
    const std::int32_t c = Use(0x1002);
    const std::int32_t a = Use(0x1000);
    const std::int32_t b = Use(0x1001);
    AddUser(a, b);
    AddUser(c);
    EXPECT_TRUE(TEX_IsPassPending());
    EXPECT_EQ(Pass(), (Lines{"l_LoadTexture(1, 2x1x32, 0302010407060508)",   // red and blue swapped
                             "l_LoadTexture(2, 2x1x32, 1e140aff3c3228ff)",   // widened to 0xFFRRGGBB
                             "l_LoadTexture(0, 2x1x32, ff0000ff00ff00ff)"})) // 16 bits widened alike
        << "ascending keys";
    EXPECT_FALSE(TEX_IsPassPending());
    for (const std::int32_t index : {a, b, c})
    {
        const TEX_Texture* texture = TEX_GetTexture(index);
        EXPECT_EQ(texture->wordA, 2);
        EXPECT_EQ(texture->wordB, 1);
        // Two pixels of 4 bytes each, counted after widening, so the 24-bit and 16-bit sources
        // report 8 as well.
        EXPECT_EQ(texture->size, 8);
        EXPECT_EQ(texture->state, TEX_STATE_IN_USE | TEX_STATE_LOADED | TEX_STATE_CREATED | 1);
        EXPECT_FALSE(Pending(index));
    }
    // Nothing left to do: attaching the world runs no pass.
    TEX_AttachWorld(m_context->get(), m_world.get());
    EXPECT_TRUE(RecordingDriver_Take().empty());
}

// The world uses only the descriptor and the animated texture. The three images they name must be
// registered and loaded within the same pass, each holding one reference from the texture that
// names it.
TEST_F(TexturePassTest, DescriptorAndAnimatedTexturesBringInTheTexturesTheyName)
{
    Put(0x2000, Descriptor(0x2000, 0x2100));
    Put(0x2100, Tga(0x2100, 32, 1, 1, {1, 2, 3, 4}));
    AnimatedTexture animated;
    animated.period = 5;
    animated.frames = {{0x3100, 2}, {0x3200, 3}};
    Put(0x3000, TexBlock(0x3000, HeaderOf(9, 0, 1, 1), AnimatedPayload(animated, {}), {}));
    Put(0x3100, Tga(0x3100, 32, 1, 1, {5, 6, 7, 8}));
    Put(0x3200, Tga(0x3200, 32, 1, 1, {9, 10, 11, 12}));
    OpenBlocks();
    const std::int32_t descriptor = Use(0x2000);
    const std::int32_t anim = Use(0x3000);
    AddUser(descriptor, anim);
    const Lines journal = Pass();
    const std::int32_t named = TEX_FindTexture(0x2100)->index;
    const std::int32_t frame0 = TEX_FindTexture(0x3100)->index;
    const std::int32_t frame1 = TEX_FindTexture(0x3200)->index;
    EXPECT_EQ(journal, (Lines{"l_LoadTexture(" + std::to_string(named) + ", 1x1x32, 03020104)",
                              "l_LoadTexture(" + std::to_string(frame0) + ", 1x1x32, 07060508)",
                              "l_LoadTexture(" + std::to_string(frame1) + ", 1x1x32, 0b0a090c)"}));
    const TEX_Texture* d = TEX_GetTexture(descriptor);
    EXPECT_EQ(d->kindFlags, TEX_KIND_DESCRIPTOR);
    ASSERT_NE(TEX_DescriptorOf(d), nullptr);
    EXPECT_EQ(TEX_DescriptorOf(d)->textureIndex, named);
    EXPECT_EQ(Count(named), 1u) << "the descriptor's reference";
    const TEX_Texture* e = TEX_GetTexture(anim);
    EXPECT_EQ(e->kindFlags, TEX_KIND_ANIMATED);
    EXPECT_EQ(e->wordB, frame0);
    ASSERT_NE(TEX_FindAnimation(static_cast<std::int16_t>(anim)), nullptr);
    EXPECT_EQ(TEX_FindAnimation(static_cast<std::int16_t>(anim))->period, 5);
    EXPECT_EQ(Count(frame0), 1u);
    EXPECT_TRUE(Pending(anim)) << "an animated texture is never created itself";

    // A later pass collects the animated texture again without a second animation or frame references.
    const std::int32_t records = TEX_AnimationCount();
    // The key has no block; registering it serves only to make a pass due again.
    Use(0x3300);
    Pass();
    EXPECT_EQ(TEX_AnimationCount(), records);
    EXPECT_EQ(Count(frame0), 1u);
    // Gives up the reference taken by Use, which was the last one, and with it the references on
    // the frames.
    TEX_ReleaseTexture(anim);
    EXPECT_EQ(TEX_GetTexture(frame0), nullptr) << "the frames go with the animated texture";
}

// Prepares two palettised textures for both kinds of device: type 7, which names a separate base
// and palette, and type 10, which carries its own pixels. SetUp already opens the archive, so a
// derived test cannot add blocks.
class PalettisedPassTest : public TexturePassTest
{
protected:
    void SetUp() override
    {
        TexturePassTest::SetUp();
        // Type 7: a base of 8-bit colour indices and a palette of 16 RGB colours.
        Put(0x4000, TexBlock(0x4000, HeaderOf(7, 0, 0, 0), PalettizedPayload({0x4100, 0x4200}, {}), {}));
        Put(0x4100, Tga(0x4100, 8, 2, 1, {1, 17}));
        std::vector<std::uint32_t> colours(16);
        for (std::uint32_t i = 0; i < 16; ++i)
        {
            // For i = 1 this is 0xFF011011. No channel spills into the next one, as the largest
            // values at i = 15 are 0x0F, 0xF0 and 0xFF.
            colours[i] = 0xFF000000u | i << 16 | 0x10 * i << 8 | 0x11 * i; // bytes R, G, B, A
        }
        Put(0x4200, PaletteBlock(colours, false));
        // Type 10, an 8-bit indexed image that is its own base, with a palette of 16 RGBA colours.
        FormattedTexture indexed;
        indexed.code = 1;
        indexed.width = 2;
        indexed.height = 1;
        indexed.paletteKey = 0x5200;
        indexed.pixels = {0, 1};
        Put(0x5000, TexBlock(0x5000, HeaderOf(10, 64, 2, 1), FormattedPayload(indexed, {}), {}));
        Put(0x5200, PaletteBlock(colours, true));
        OpenBlocks();
        m_type7 = Use(0x4000);
        m_type10 = Use(0x5000);
        AddUser(m_type7, m_type10);
    }

    std::int32_t m_type7 = -1;
    std::int32_t m_type10 = -1;
};

// Textures are loaded first, then palettes, and the bindings come last, when both sides exist. The
// base, which only the pass registers, follows the type 10 texture although its key is lower.
TEST_F(PalettisedPassTest, ADeviceWithPalettesBindsThemAndNeverLoadsTheTypeSevenTexture)
{
    const Lines journal = Pass();
    const std::int32_t base = TEX_FindTexture(0x4100)->index;
    const std::int32_t palette = TEX_FindPalette(0x4200)->index;
    const std::int32_t ownPalette = TEX_FindPalette(0x5200)->index;
    const std::string t7 = std::to_string(m_type7);
    const std::string t10 = std::to_string(m_type10);
    EXPECT_EQ(
        journal,
        (Lines{"l_LoadTexture(" + t10 + ", 2x1x8, 0001)", "l_LoadTexture(" + std::to_string(base) + ", 2x1x8, 0111)",
               "l_LoadPalette(" + std::to_string(palette) + ", 16 colours, 0xff000000)",
               "l_LoadPalette(" + std::to_string(ownPalette) + ", 16 colours, 0xff000000)",
               "v_SetTexturePalette(" + t7 + ", " + std::to_string(base) + ", " + std::to_string(palette) + ", -1)",
               "v_SetTexturePalette(" + t10 + ", " + t10 + ", " + std::to_string(ownPalette) + ", -1)"}));
    // For a type 7 texture wordA and wordB hold the palette and base indices, where an ordinary
    // texture holds its width and height.
    EXPECT_EQ(TEX_GetTexture(m_type7)->wordA, palette);
    EXPECT_EQ(TEX_GetTexture(m_type7)->wordB, base);
    EXPECT_EQ(Count(base), 1u);
    EXPECT_EQ(Count(m_type10), 2u) << "its user and itself";
    EXPECT_EQ(TEX_GetPalette(palette)->state & TEX_STATE_CREATED, TEX_STATE_CREATED);
    // The type-10 texture goes with its user's release, with its palette.
    TEX_ReleaseTexture(m_type10);
    EXPECT_EQ(TEX_GetTexture(m_type10), nullptr);
    EXPECT_EQ(TEX_GetPalette(ownPalette), nullptr);
    // A later pass does not take the type-7 texture's references again.
    Use(0x4400);
    Pass();
    EXPECT_EQ(Count(base), 1u);
    EXPECT_EQ(TEX_GetPalette(palette)->state & TEX_STATE_COUNT, 1u);
}

// The type 7 texture itself is loaded here, as 32-bit pixels. The base serves only as input and so
// stays pending, while the type 10 texture is still bound to its palette.
TEST_F(PalettisedPassTest, WithoutDevicePalettesTheTypeSevenTextureIsExpandedThroughItsPalette)
{
    NoDevicePalettes();
    const Lines journal = Pass();
    const std::int32_t base = TEX_FindTexture(0x4100)->index;
    const std::int32_t ownPalette = TEX_FindPalette(0x5200)->index;
    const std::string t10 = std::to_string(m_type10);
    // Index 1 is R 0x11, G 0x10, B 0x01; index 17 lies beyond the 16 colours and gives colour 0.
    EXPECT_EQ(journal[0], "l_LoadTexture(" + std::to_string(m_type7) + ", 2x1x32, 011011ff00000000)");
    EXPECT_EQ(journal.back(), "v_SetTexturePalette(" + t10 + ", " + t10 + ", " + std::to_string(ownPalette) + ", -1)");
    EXPECT_EQ(journal.size(), 4u) << "the base and the type-10 texture are not loaded";
    EXPECT_TRUE(Pending(base));
    EXPECT_FALSE(Pending(m_type7));
}

// A palette block of 100 bytes gets the unknown-size flag and reaches the driver without colours.
// The expansion then fails with a message, and the texture stays queued.
TEST_F(TexturePassTest, APaletteWithoutColoursLeavesTheTypeSevenTexturePending)
{
    NoDevicePalettes();
    Put(0x4000, TexBlock(0x4000, HeaderOf(7, 0, 0, 0), PalettizedPayload({0x4100, 0x4200}, {}), {}));
    Put(0x4100, Tga(0x4100, 8, 2, 1, {1, 2}));
    Put(0x4200, Bytes8(100, 7));
    OpenBlocks();
    const std::int32_t texture = Use(0x4000);
    AddUser(texture);
    TakeDisplayOutput();
    const Lines journal = Pass();
    EXPECT_EQ(journal, (Lines{"l_LoadPalette(0, no colours)"}));
    EXPECT_EQ(TakeDisplayOutput(),
              (Lines{"TEX_ExpandPalettized: texture 00004000 cannot be expanded through its palette\n"}));
    EXPECT_TRUE(Pending(texture));
    EXPECT_EQ(TEX_GetPalette(0)->flags & TEX_PALETTE_UNKNOWN_SIZE, TEX_PALETTE_UNKNOWN_SIZE);
}

// The third key of the payload names the fallback. It takes the base's place in the binding, with
// -1 for the palette, even on a device without palettes.
TEST_F(TexturePassTest, AFallbackTextureStandsInAndHoldsAReferenceOfItsOwn)
{
    NoDevicePalettes();
    Put(0x6000, TexBlock(0x6000, HeaderOf(7, 0, 0, 0), PalettizedPayload({0x6100, 0x6200, 0x6300}, {}), {}));
    Put(0x6300, Tga(0x6300, 32, 1, 1, {1, 2, 3, 4}));
    OpenBlocks();
    const std::int32_t texture = Use(0x6000);
    AddUser(texture);
    const Lines journal = Pass();
    const std::int32_t fallback = TEX_FindTexture(0x6300)->index;
    const std::string f = std::to_string(fallback);
    EXPECT_EQ(journal, (Lines{"l_LoadTexture(" + f + ", 1x1x32, 03020104)",
                              "v_SetTexturePalette(" + std::to_string(texture) + ", " + f + ", -1, -1)"}));
    EXPECT_EQ(TEX_GetTexture(texture)->wordB, fallback);
    EXPECT_EQ(TEX_GetTexture(texture)->wordA, -1);
    EXPECT_EQ(TEX_FindTexture(0x6100), nullptr) << "no base or palette is registered";
    EXPECT_EQ(Count(fallback), 1u);
    // Another user of the fallback keeps it when the palettised texture goes.
    TEX_AddRef(fallback);
    // The count was 2 after the extra TEX_AddRef, so dropping the palettised texture's reference
    // leaves 1.
    TEX_ReleaseTexture(texture);
    ASSERT_NE(TEX_GetTexture(fallback), nullptr);
    EXPECT_EQ(Count(fallback), 1u);
}

// After a pass nothing is due any more, but unused, damaged and missing textures all remain in the
// pending list and can be picked up later.
TEST_F(TexturePassTest, TexturesTheWorldDoesNotUseStayPendingAndDamagedBlocksAreTriedAgain)
{
    Put(0x1000, Tga(0x1000, 32, 1, 1, {1, 2, 3, 4}));
    Bytes8 cut = Tga(0x1100, 32, 4, 4, Bytes8(64, 9));
    // Takes 30 bytes out of the middle, so the block is shorter than its 4 x 4 image needs.
    cut.erase(cut.begin() + 30, cut.begin() + 60);
    Put(0x1100, cut);
    OpenBlocks();
    const std::int32_t unused = Use(0x1000);
    EXPECT_TRUE(Pass().empty());
    EXPECT_FALSE(TEX_IsPassPending());
    EXPECT_TRUE(Pending(unused));
    EXPECT_EQ(TEX_GetTexture(unused)->state & TEX_STATE_LOADED, 0u);

    const std::int32_t damaged = Use(0x1100);
    const std::int32_t missing = Use(0x1200);
    AddUser(damaged, missing);
    TakeDisplayOutput();
    // The second round must print the same message, which shows that the failure is not
    // remembered. The missing block stays silent in both.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_TRUE(Pass().empty());
        EXPECT_EQ(TakeDisplayOutput(), (Lines{"TEX_ReadTga: texture block 00001100 is damaged\n"}));
        EXPECT_TRUE(Pending(damaged));
        EXPECT_TRUE(Pending(missing));
    }
    // The unused texture comes in with the world that uses it.
    AddUser(unused);
    EXPECT_EQ(Pass(), (Lines{"l_LoadTexture(" + std::to_string(unused) + ", 1x1x32, 03020104)"}));
}

// The return value tells whether there was a context, not whether a pass ran: a null context gives
// 0, while attaching the same world twice, or detaching with null, gives 1.
TEST_F(TexturePassTest, AttachingAWorldRunsAPassOnlyWhenATextureWasAdded)
{
    Put(0x1000, Tga(0x1000, 32, 1, 1, {1, 2, 3, 4}));
    OpenBlocks();
    EXPECT_EQ(TEX_AttachWorld(nullptr, m_world.get()), 0);
    AddUser(Use(0x1000));
    RecordingDriver_Take();
    EXPECT_EQ(TEX_AttachWorld(m_context->get(), m_world.get()), 1);
    EXPECT_EQ(RecordingDriver_Take().size(), 1u);
    EXPECT_EQ((*m_context)->attachedWorld, m_world.get());
    EXPECT_EQ(TEX_AttachWorld(m_context->get(), m_world.get()), 1);
    EXPECT_TRUE(RecordingDriver_Take().empty());
    EXPECT_EQ(TEX_AttachWorld(m_context->get(), nullptr), 1);
    EXPECT_EQ((*m_context)->attachedWorld, nullptr);
    // Without a display context the loaders' pass does nothing.
    Use(0x1001);
    TEX_LoadPendingTextures(nullptr, m_world.get());
    EXPECT_TRUE(TEX_IsPassPending());
}

// Needs no archive and no registered textures, as the map is drawn from the indices in the graphic
// objects alone. The mark 0xFFFF lies beyond the 700 entries and must set nothing.
TEST_F(TexturePassTest, TheWorldMapMarksWhatItsObjectsUse)
{
    AddUser(3, 650);
    AddUser(0xFFFF, 12);
    std::uint8_t* map = DISP_CollectWorldTextures(m_context->get(), 700, m_world.get());
    std::vector<int> marked;
    for (int i = 0; i < 700; ++i)
    {
        if (map[i])
        {
            marked.push_back(i);
        }
    }
    MEM_Free(map);
    EXPECT_EQ(marked, (std::vector<int>{3, 12, 650}));
    // Without a world the caller still gets a zeroed map, and has to free it like the other.
    map = DISP_CollectWorldTextures(m_context->get(), 700, nullptr);
    EXPECT_EQ(std::count(map, map + 700, 0), 700);
    MEM_Free(map);
}

} // namespace texpass_test
