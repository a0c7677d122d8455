/*
 * Drives the texture and palette tables the way a loader does: add by key, take references, walk
 * the pending entries, mark loaded or created, release, duplicate. Each test begins with
 * TEX_InitTables and ends by freeing tables and animations, so the slot numbers in the
 * expectations count from 0. Adding takes no reference: an entry starts at count 0 and is freed
 * when a release brings its last reference back. The later tests read 64-byte descriptor blocks,
 * which name textures in the same tables. Driver calls and printed lines are collected as text and
 * compared with the expected lines.
 */
#include "engine/display/texture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/memlist.h"
#include "engine/display/texanimation.h"
#include "engine/display/texblock.h"
#include "engine/display/texdescriptor.h"
#include "engine/display/texpalette.h"
#include "engine/loading/loaderflags.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace texture_test
{
using Lines = std::vector<std::string>;

class TextureTableTest : public ::testing::Test
{
protected:
    void SetUp() override { TEX_InitTables(); }
    void TearDown() override
    {
        // The context is cleared first, so the two frees below run without a current display
        // context.
        DISP_CurrentContext = nullptr;
        TEX_FreeTables();
        TEX_FreeAnimations();
    }

    // The count shares the state word with the in-use, loaded and created flags, so it has to be
    // masked out. The index must name an entry in use, because the looked-up pointer is
    // dereferenced unchecked.
    static std::uint32_t Count(std::int32_t index) { return TEX_GetTexture(index)->state & TEX_STATE_COUNT; }

    // Starts from a null cursor and follows the pending list until it gives null, so the keys come
    // out in list order. The walk takes nothing off the list: a second call gives the same keys.
    static std::vector<std::uint32_t> PendingKeys()
    {
        std::vector<std::uint32_t> keys;
        MEM_ListNode* cursor = nullptr;
        while (const TEX_Texture* texture = TEX_NextPendingTexture(&cursor))
        {
            keys.push_back(texture->key);
        }
        return keys;
    }

    // A palettised texture bound to a palette of 16 colours, with colour data.
    static std::int32_t Palettised(std::uint32_t key, std::int32_t* palette)
    {
        const std::int32_t texture = TEX_AddTexture(key, false);
        *palette = TEX_AddPalette(key + 1, false);
        TEX_GetTexture(texture)->kindFlags = TEX_KIND_PALETTISED;
        TEX_Palette* entry = TEX_GetPalette(*palette);
        entry->flags = TEX_PALETTE_16 | TEX_PALETTE_KEEPS_DATA;
        entry->colours = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(64));
        for (std::uint32_t i = 0; i < 16; ++i)
        {
            // The colours differ in their low byte, so comparing a copy shows a wrong order as
            // well as a short copy. The first one, 0xFF000000, is the value that turns up in the
            // driver line of the duplicate test.
            entry->colours[i] = 0xFF000000u | i;
        }
        // Binding takes the palette's only reference: its count goes from 0 to 1, and the palette
        // leaves the table together with the texture.
        TEX_SetPalette(texture, *palette);
        return texture;
    }
};

TEST_F(TextureTableTest, AKnownKeyGivesItsEntryWithoutAReferenceUnlessPrivate)
{
    EXPECT_FALSE(TEX_IsPassPending());
    const std::int32_t a = TEX_AddTexture(0x100, false);
    EXPECT_TRUE(TEX_IsPassPending());
    TEX_ClearPassPending();
    EXPECT_EQ(TEX_AddTexture(0x100, false), a);
    EXPECT_TRUE(TEX_IsPassPending()) << "every non-private add asks for a pass";
    EXPECT_EQ(Count(a), 0u);
    EXPECT_EQ(PendingKeys(), (std::vector<std::uint32_t>{0x100})) << "not queued twice";
    // The private flag skips the lookup by key, so 0x100 now occupies two slots, and a search by
    // key has to settle on one of them.
    const std::int32_t b = TEX_AddTexture(0x100, true);
    EXPECT_NE(b, a);
    EXPECT_EQ(TEX_GetTexture(b)->key, 0x100u);
    EXPECT_EQ(PendingKeys(), (std::vector<std::uint32_t>{0x100})) << "a private entry is not pending";
    EXPECT_EQ(TEX_FindTexture(0x100)->index, a) << "the lowest slot of the key";
    // 0xFFFFFFFF stands for no texture, as it does in the default descriptor. The add gives -1 and
    // takes no slot, so the number in use stays at 2.
    EXPECT_EQ(TEX_AddTexture(0xFFFFFFFF, false), -1);
    EXPECT_EQ(TEX_TexturesInUse(), 2);

    TEX_ClearPassPending();
    EXPECT_EQ(TEX_AddPalette(0x200, false), 0);
    EXPECT_FALSE(TEX_IsPassPending()) << "a palette alone causes no pass";
    MEM_ListNode* cursor = nullptr;
    EXPECT_EQ(TEX_NextPendingPalette(&cursor)->key, 0x200u);
    EXPECT_EQ(TEX_NextPendingPalette(&cursor), nullptr);
}

TEST_F(TextureTableTest, LookupsOfNoEntryGiveNullAndTheCursorWalksEntriesInUse)
{
    const std::int32_t a = TEX_AddTexture(1, false);
    const std::int32_t b = TEX_AddTexture(2, false);
    const std::int32_t c = TEX_AddTexture(3, false);
    // Taking one reference and giving it back frees slot 1, which leaves a hole between a and c
    // that lookups must refuse and the cursor must step over.
    TEX_AddRef(b);
    TEX_ReleaseTexture(b);
    // 699 is the last slot of the 700-entry table and is empty here; 700 is the first index past
    // the end.
    for (const std::int32_t index : {-1, b, 699, 700, 0x7FFF})
    {
        EXPECT_EQ(TEX_GetTexture(index), nullptr) << index;
    }
    EXPECT_EQ(TEX_FindTexture(2), nullptr);
    std::uint16_t cursor = 0;
    EXPECT_EQ(TEX_NextTexture(&cursor)->index, a);
    EXPECT_EQ(TEX_NextTexture(&cursor)->index, c);
    // The cursor holds the slot to look at next: the last entry found sits in slot 2, so it stands
    // at 3.
    EXPECT_EQ(cursor, c + 1);
    EXPECT_EQ(TEX_NextTexture(&cursor), nullptr);
    EXPECT_EQ(TEX_GetPalette(-1), nullptr);
    EXPECT_EQ(TEX_GetPalette(150), nullptr);
}

TEST_F(TextureTableTest, TheLowestFreeSlotIsReusedFirst)
{
    std::vector<std::int32_t> slots;
    for (std::uint32_t key = 1; key <= 5; ++key)
    {
        slots.push_back(TEX_AddTexture(key, false));
        TEX_AddRef(slots.back());
    }
    EXPECT_EQ(slots, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    // Slot 3 is freed before slot 1, yet 1 is handed out first: the choice goes by slot number and
    // not by time of release. Once both holes are filled, the next add takes slot 5.
    TEX_ReleaseTexture(3);
    TEX_ReleaseTexture(1);
    EXPECT_EQ(TEX_AddTexture(10, false), 1);
    EXPECT_EQ(TEX_AddTexture(11, false), 3);
    EXPECT_EQ(TEX_AddTexture(12, false), 5);
}

TEST_F(TextureTableTest, PendingEntriesComeOutInUnsignedKeyOrder)
{
    // The keys lie on both sides of 0x80000000. A signed comparison would sort 0x80000000 ahead of
    // 0 and fail the expectation below.
    for (const std::uint32_t key : {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0u, 0x80000001u})
    {
        TEX_AddTexture(key, false);
    }
    EXPECT_EQ(PendingKeys(), (std::vector<std::uint32_t>{0, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE}));
    // Marking an entry as created takes it off the pending list, while the others keep their
    // order.
    TEX_MarkCreated(TEX_FindTexture(0x80000000)->index);
    EXPECT_EQ(PendingKeys(), (std::vector<std::uint32_t>{0, 0x7FFFFFFF, 0x80000001, 0xFFFFFFFE}));
    // Equal keys: the new entry goes behind those already listed.
    const std::uint32_t five = 5;
    EXPECT_EQ(TEX_CompareKeys(&five, &five), 1);
    const std::uint32_t four = 4;
    EXPECT_EQ(TEX_CompareKeys(&four, &five), -1);
    EXPECT_EQ(TEX_CompareKeys(&five, &four), 1);
}

TEST_F(TextureTableTest, TheLastReferenceUnloadsACreatedTextureAndUnqueuesAPendingOne)
{
    DisplayContextScope context;
    const std::int32_t created = TEX_AddTexture(0x10, false);
    const std::int32_t pending = TEX_AddTexture(0x20, false);
    TEX_AddRef(created);
    TEX_AddRef(created);
    TEX_AddRef(pending);
    TEX_MarkLoaded(created);
    TEX_MarkCreated(created);
    EXPECT_EQ(TEX_GetTexture(created)->state, TEX_STATE_IN_USE | TEX_STATE_LOADED | TEX_STATE_CREATED | 2);
    // The count drops from 2 to 1, so the driver must not hear of it yet; the next release is the
    // one that unloads.
    TEX_ReleaseTexture(created);
    EXPECT_TRUE(RecordingDriver_Take().empty());
    TEX_ReleaseTexture(created);
    EXPECT_EQ(RecordingDriver_Take(), (Lines{"v_UnloadTexture(0)"}));
    EXPECT_EQ(TEX_GetTexture(created), nullptr);
    // The slot is already empty, so this extra release has nothing to act on and must not unload
    // the texture a second time.
    TEX_ReleaseTexture(created);
    TEX_ReleaseTexture(pending);
    EXPECT_TRUE(RecordingDriver_Take().empty()) << "a pending texture never reached the device";
    EXPECT_TRUE(PendingKeys().empty());
    EXPECT_EQ(TEX_TexturesInUse(), 0);
}

TEST_F(TextureTableTest, ATextureThatIsItsOwnBaseIsFreedWhenItsUserReleasesIt)
{
    std::int32_t palette = -1;
    const std::int32_t texture = Palettised(0x40, &palette);
    // Being its own base gives the texture a reference to itself, so the user's reference makes 2.
    // One release would leave 1 and keep the entry for good, unless the release recognises the
    // self-reference and frees the entry then.
    TEX_SetBaseTexture(texture, texture);
    TEX_AddRef(texture);
    EXPECT_EQ(Count(texture), 2u) << "its user and itself";
    EXPECT_EQ(TEX_GetPalette(palette)->state & TEX_STATE_COUNT, 1u);
    TEX_ReleaseTexture(texture);
    EXPECT_EQ(TEX_GetTexture(texture), nullptr);
    EXPECT_EQ(TEX_GetPalette(palette), nullptr);
    EXPECT_EQ(TEX_TexturesInUse(), 0);
    EXPECT_EQ(TEX_PalettesInUse(), 0);
    // A self-based texture that never took its own reference is freed once as well.
    const std::int32_t again = Palettised(0x50, &palette);
    // Writing wordB directly makes the texture its own base without the reference that
    // TEX_SetBaseTexture would take. The count is 1 at the release instead of 2, and the entry
    // must still be freed exactly once.
    TEX_GetTexture(again)->wordB = static_cast<std::int16_t>(again);
    TEX_AddRef(again);
    TEX_ReleaseTexture(again);
    EXPECT_EQ(TEX_GetTexture(again), nullptr);
    EXPECT_EQ(TEX_TexturesInUse(), 0);
}

TEST_F(TextureTableTest, APalettisedTextureGivesBackItsPaletteAndBase)
{
    std::int32_t palette = -1;
    const std::int32_t texture = Palettised(0x60, &palette);
    const std::int32_t base = TEX_AddTexture(0x70, false);
    // This reference belongs to the test. TEX_SetBaseTexture adds a second for the texture, and
    // freeing the texture gives that one back, which leaves the count of 1 checked at the end.
    TEX_AddRef(base);
    EXPECT_EQ(TEX_SetBaseTexture(texture, base), TEX_GetTexture(base));
    EXPECT_EQ(TEX_SetBaseTexture(texture, 600), nullptr);
    TEX_AddRef(texture);
    TEX_ReleaseTexture(texture);
    EXPECT_EQ(TEX_GetPalette(palette), nullptr);
    EXPECT_EQ(Count(base), 1u);
    EXPECT_EQ(TEX_TexturesInUse(), 1);
}

TEST_F(TextureTableTest, ReleasingAPaletteAtCountZeroChangesNothing)
{
    const std::int32_t palette = TEX_AddPalette(0x90, false);
    // The whole entry is compared and not just its count: a decrement from 0 would borrow from the
    // flags that share the state word.
    const TEX_Palette before = *TEX_GetPalette(palette);
    TEX_ReleasePalette(palette);
    TEX_ReleasePalette(-1);
    EXPECT_EQ(std::memcmp(TEX_GetPalette(palette), &before, sizeof before), 0);
    EXPECT_EQ(TEX_PalettesInUse(), 1);
}

TEST_F(TextureTableTest, AnAnimatedTextureReleasesItsFrames)
{
    const std::int32_t animated = TEX_AddTexture(0xA0, false);
    auto* frames =
        static_cast<TEX_AnimationFrame*>(MEM_GetDefaultAllocator()->MallocOrThrow(2 * sizeof(TEX_AnimationFrame)));
    frames[0] = {0xA1, 1, static_cast<std::int16_t>(TEX_AddTexture(0xA1, false))};
    frames[1] = {0xA2, 1, static_cast<std::int16_t>(TEX_AddTexture(0xA2, false))};
    // The animation stands for one reference on each frame. Releasing the animated texture has to
    // return both, or the number in use would end at 2 instead of 0.
    TEX_AddRef(frames[0].index);
    TEX_AddRef(frames[1].index);
    TEX_GetTexture(animated)->kindFlags = TEX_KIND_ANIMATED;
    TEX_AddAnimation(static_cast<std::int16_t>(animated), 2, 10, frames);
    TEX_AddRef(animated);
    TEX_ReleaseTexture(animated);
    EXPECT_EQ(TEX_FindAnimation(static_cast<std::int16_t>(animated)), nullptr);
    EXPECT_EQ(TEX_TexturesInUse(), 0);
}

TEST_F(TextureTableTest, FullTablesRefuseWithOneLine)
{
    DisplayContextScope context;
    for (std::int32_t i = 0; i < TEX_GetCapacity(); ++i)
    {
        // Private adds take a new slot each time, so the slot number follows i until the table is
        // full.
        ASSERT_EQ(TEX_AddTexture(static_cast<std::uint32_t>(i), true), i);
    }
    for (std::int32_t i = 0; i < TEX_GetPaletteCapacity(); ++i)
    {
        ASSERT_EQ(TEX_AddPalette(static_cast<std::uint32_t>(i), true), i);
    }
    // Drops whatever was printed so far, so that the comparison below sees the two refusals alone.
    TakeDisplayOutput();
    EXPECT_EQ(TEX_AddTexture(0x5000, false), -1);
    EXPECT_EQ(TEX_AddPalette(0x5000, false), -1);
    EXPECT_EQ(TakeDisplayOutput(),
              (Lines{"TEX_AddTexture: the texture table is full (700 entries), key 00005000 not added\n",
                     "TEX_AddPalette: the palette table is full (150 entries), key 00005000 not added\n"}));
    // The lookup by key comes before the search for a free slot, so a full table only refuses keys
    // it does not hold.
    EXPECT_EQ(TEX_AddTexture(5, false), 5) << "a known key still resolves";
    EXPECT_EQ(TEX_GetTexture(699)->index, 699);
}

TEST_F(TextureTableTest, ADuplicateBindsACopyOfThePaletteThroughTheDriver)
{
    DisplayContextScope context;
    std::int32_t palette = -1;
    const std::int32_t source = Palettised(0xB0, &palette);
    const std::int32_t base = TEX_AddTexture(0xB8, false);
    TEX_SetBaseTexture(source, base);
    // One call fills three entries: a private texture under the same key, a private base for it,
    // and a palette holding a copy of the colours. The texture's wordA names the palette and its
    // wordB the base.
    const std::int32_t copy = TEX_DuplicatePalettized(source);
    ASSERT_NE(copy, source);
    const TEX_Texture* d = TEX_GetTexture(copy);
    EXPECT_EQ(d->key, 0xB0u);
    EXPECT_EQ(d->kindFlags, TEX_KIND_PALETTISED | TEX_KIND_PRIVATE);
    const TEX_Texture* f = TEX_GetTexture(d->wordB);
    EXPECT_EQ(f->kindFlags, TEX_KIND_PRIVATE);
    EXPECT_EQ(f->state, TEX_STATE_IN_USE | TEX_STATE_CREATED | 1);
    const TEX_Palette* h = TEX_GetPalette(d->wordA);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->index, palette);
    EXPECT_EQ(h->key, 0xB1u);
    EXPECT_EQ(h->flags, TEX_GetPalette(palette)->flags);
    // The two palettes must not share the colour array, since each of them can be released without
    // the other.
    EXPECT_NE(h->colours, TEX_GetPalette(palette)->colours);
    EXPECT_EQ(std::memcmp(h->colours, TEX_GetPalette(palette)->colours, 64), 0);
    // The source's palette has slot 0, so the copy's has slot 1. The binding names the copy, its
    // new base, the new palette and, last, the base of the source.
    EXPECT_EQ(RecordingDriver_Take(), (Lines{"l_LoadPalette(1, 16 colours, 0xff000000)",
                                             "v_SetTexturePalette(" + std::to_string(copy) + ", " +
                                                 std::to_string(d->wordB) + ", 1, " + std::to_string(base) + ")"}));
    EXPECT_EQ(TEX_DuplicatePalettized(base), base) << "not palettised";
    // The copy goes with its last reference, with its palette and its base.
    TEX_AddRef(copy);
    // Taken while the copy is still alive: its release removes the copy and its private base,
    // which is the 2 subtracted below.
    const std::int32_t inUse = TEX_TexturesInUse();
    TEX_ReleaseTexture(copy);
    EXPECT_EQ(TEX_TexturesInUse(), inUse - 2);
    EXPECT_EQ(TEX_PalettesInUse(), 1);
}

TEST_F(TextureTableTest, ADuplicateIsRefusedWhenTheTablesLackRoom)
{
    std::int32_t palette = -1;
    const std::int32_t source = Palettised(0xC0, &palette);
    std::int32_t last = -1;
    // A duplicate takes two texture slots, one for the copy and one for its base. With 698 of 700
    // in use it is still refused, so room for exactly two is not enough; at 697 it goes through.
    while (TEX_TexturesInUse() < 698)
    {
        last = TEX_AddTexture(0xD000, true);
    }
    // A refusal is reported by handing back the source's own index, not -1.
    EXPECT_EQ(TEX_DuplicatePalettized(source), source);
    EXPECT_EQ(TEX_TexturesInUse(), 698);
    TEX_AddRef(last);
    TEX_ReleaseTexture(last);
    EXPECT_NE(TEX_DuplicatePalettized(source), source) << "697 in use leave room";
    TEX_InitTables();
    const std::int32_t lonely = TEX_AddTexture(0xE0, false);
    TEX_GetTexture(lonely)->kindFlags = TEX_KIND_PALETTISED;
    TEX_GetTexture(lonely)->wordA = 3;
    EXPECT_EQ(TEX_DuplicatePalettized(lonely), lonely) << "no palette to copy";
}

class TextureDescriptorTest : public TextureTableTest
{
protected:
    void TearDown() override
    {
        // The byte order flag is global, so a test that read swapped data must not leave it set
        // for the next one. The base class's clean-up is called by name because this override
        // replaces it.
        LOA_ByteSwap = 0;
        TextureTableTest::TearDown();
    }

    // A descriptor block in the byte order asked for.
    static std::vector<std::uint8_t> Block(std::uint32_t textureKey, bool swapped)
    {
        const std::uint32_t words[16] = {0xC0DE1999,
                                         0xC0DE2000,
                                         textureKey,
                                         0x0007u | 0x1234u << 16,
                                         std::bit_cast<std::uint32_t>(2.5f),
                                         std::bit_cast<std::uint32_t>(0.5f),
                                         0x80000000,
                                         std::bit_cast<std::uint32_t>(0.25f),
                                         std::bit_cast<std::uint32_t>(0.125f),
                                         std::bit_cast<std::uint32_t>(3.0f),
                                         std::bit_cast<std::uint32_t>(1.5f),
                                         0xFFFFFFFF,
                                         0x12345678,
                                         std::bit_cast<std::uint32_t>(1.0f),
                                         std::bit_cast<std::uint32_t>(0.75f),
                                         0};
        std::vector<std::uint8_t> bytes(64);
        for (int i = 0; i < 16; ++i)
        {
            std::uint32_t word = swapped ? __builtin_bswap32(words[i]) : words[i];
            // Swapping the whole word 0x12340007 would give 0x07003412 and exchange its halves.
            // Swapping each half in place gives 0x34120700, which reads back as 7 and 0x1234.
            if (swapped && i == 3)
            {
                // Two 16-bit units, each swapped in place.
                word = __builtin_bswap16(0x0007) | static_cast<std::uint32_t>(__builtin_bswap16(0x1234)) << 16;
            }
            std::memcpy(&bytes[static_cast<std::size_t>(i) * 4], &word, 4);
        }
        return bytes;
    }
};

TEST_F(TextureDescriptorTest, ABlockIsReadInEitherByteOrderAndNamesItsTextureWithAReference)
{
    for (const bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        TEX_InitTables();
        LOA_ByteSwap = swapped;
        const std::vector<std::uint8_t> block = Block(0x777, swapped);
        // Descriptors are cached by key, so each byte order gets a key of its own; otherwise the
        // first pass's descriptor could answer for the second and its block would not be read.
        const std::uint32_t key = swapped ? 0x501 : 0x500;
        TEX_Descriptor* d = TEX_GetDescriptor(key, block.data(), 64);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->magic1, TEX_DESCRIPTOR_MAGIC_1);
        EXPECT_EQ(d->textureKey, 0x777u);
        EXPECT_EQ(d->scatterFlags, 7u);
        EXPECT_EQ(d->size, 2.5f);
        EXPECT_EQ(d->lift, 0.5f);
        EXPECT_EQ(d->jitter, 0.25f);
        EXPECT_EQ(d->sizeVariation, 0.125f);
        EXPECT_EQ(d->fadeDistance, 3.0f);
        EXPECT_EQ(d->stretchLimit, 1.5f);
        EXPECT_EQ(d->attachment, nullptr) << "cleared on load";
        EXPECT_EQ(d->heightVariation, 0.75f);
        const TEX_Texture* texture = TEX_FindTexture(0x777);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(d->textureIndex, texture->index);
        EXPECT_EQ(texture->state & TEX_STATE_COUNT, 1u);
        // The key again: the cached descriptor, its texture looked up with one more reference.
        EXPECT_EQ(TEX_GetDescriptor(key, nullptr, 0), d);
        EXPECT_EQ(texture->state & TEX_STATE_COUNT, 2u);
    }
}

TEST_F(TextureDescriptorTest, EmptyAndShortBlocksGiveTheDefaults)
{
    DisplayContextScope context;
    const std::vector<std::uint8_t> block = Block(0x777, false);
    for (const std::uint32_t length : {0u, 20u})
    {
        SCOPED_TRACE(length);
        // The keys are 0x600 and 0x600 + 20 = 0x614; the second is the one named in the printed
        // line.
        const TEX_Descriptor* d = TEX_GetDescriptor(0x600 + length, block.data(), length);
        EXPECT_EQ(d->magic2, TEX_DESCRIPTOR_MAGIC_2);
        EXPECT_EQ(d->textureKey, 0xFFFFFFFFu);
        EXPECT_EQ(d->textureIndex, -1);
        EXPECT_EQ(d->size, 1.0f);
        EXPECT_EQ(d->reserved0, 0x80000000u);
        EXPECT_EQ(d->fadeDistance, 1.0f);
        EXPECT_EQ(d->stretchLimit, 1.2f);
        EXPECT_EQ(d->reserved1, -1);
        EXPECT_EQ(d->reserved2, 1.0f);
    }
    // Only the 20-byte block prints a line. A length of 0 gives the defaults silently.
    EXPECT_EQ(TakeDisplayOutput(),
              (Lines{"TEX_GetDescriptor: descriptor block 00000614 holds 20 bytes, not 64: defaults used\n"}));
    EXPECT_EQ(TEX_FindTexture(0x777), nullptr);
    // A descriptor texture's words hold the descriptor's address.
    TEX_Texture* texture = TEX_GetTexture(TEX_AddTexture(0x900, false));
    // The loop above cached key 0x600, so no block is needed to get its descriptor again.
    const TEX_Descriptor* d = TEX_GetDescriptor(0x600, nullptr, 0);
    TEX_SetDescriptor(texture, d);
    EXPECT_EQ(TEX_DescriptorOf(texture), nullptr) << "not a descriptor texture";
    texture->kindFlags = TEX_KIND_DESCRIPTOR;
    EXPECT_EQ(TEX_DescriptorOf(texture), d);
}

} // namespace texture_test
