// The multi-kind effect: block forms by kind and version and their bounds, the word map the natives use,
// copies, the burn and fade states, palettes of every size, glare points, the shade mode and the
// companions on the owner's other modifiers.
#include "engine/modifiers/effectmdf.h"

#include "engine/base/matrix.h"
#include "engine/collision/reports.h"
#include "engine/display/colour.h"
#include "engine/display/glare.h"
#include "engine/display/light.h"
#include "engine/display/lightowner.h"
#include "engine/display/shademode.h"
#include "engine/display/smalltypes.h"
#include "engine/display/texpalette.h"
#include "engine/display/texture.h"
#include "engine/display/visual.h"
#include "engine/modifiers/effectpalette.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/pcsettings.h"
#include "platform/addr32.h"
#include "tests/engine/display/geometry_draw_fixture.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/texture_table.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace effectmdf_test
{
using Block = tvm_tools::EffectBlock;

class EffectModifier : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
    }

    void TearDown() override
    {
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        if (m_selector)
        {
            m_object->base->visual = nullptr;
            m_object->identityFlags &= ~OBJ_ID_VISUAL;
            for (MAT_Material* child : m_children)
            {
                TEST_FreeMaterial(&child->header);
            }
            TEST_FreeMaterial(&m_selector->header);
            m_selector = nullptr;
        }
        // The palette's colours are the fixture's buffer: the tables must not free them.
        if (TEX_Palette* palette = TEX_GetPalette(0); palette && palette->colours == m_colours.data())
        {
            palette->colours = nullptr;
        }
        // The tables go before the fixture checks the allocator's balance.
        TEX_FreeTables();
        DISP_Glare = {};
        DISP_EndShadeMode();
        ModifierFixture::TearDown();
    }

    MDF_Modifier* Load(const Block& block)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_EFFECT, tvm_tools::WriteEffectBlock(block));
        EXPECT_NE(m, nullptr);
        return m;
    }

    static MDF_EffectData* Data(const MDF_Modifier* m) { return static_cast<MDF_EffectData*>(m->data); }

    // The owner's visual: a selector of three children, each with one level drawn with texture 0, whose
    // palette holds size bytes of colour data (256 entries of alpha 0x80 and grey 0x40 where they fit).
    void MakeSelector(std::uint32_t paletteSize, std::uint8_t paletteFlags)
    {
        // A buffer of exactly the palette's size, so that ASan sees a write past it.
        m_colours = std::vector<std::uint32_t>(paletteSize / 4, 0x80404040u);
        TEX_Texture texture{};
        texture.kindFlags = TEX_KIND_PALETTISED;
        texture.wordA = 0;
        TextureTable_Set({texture}, {TEX_Palette{}});
        TEX_GetPalette(0)->flags = paletteFlags;
        TEX_GetPalette(0)->colours = m_colours.data();
        for (int i = 0; i < 3; ++i)
        {
            m_children[i] = TEST_NewMaterial(&m_levels[i], 1);
        }
        m_selector = TEST_NewMaterialList({&m_children[0]->header, &m_children[1]->header, &m_children[2]->header});
        m_visual.material = &m_selector->header;
        m_object->identityFlags |= OBJ_ID_VISUAL;
        m_object->base->visual = &m_visual;
    }

    void Frame(MDF_Modifier* m, float frameTime)
    {
        SetClock(frameTime, 1.0f);
        m->type->apply(m, nullptr);
        m->type->unapply(m, nullptr);
    }

    std::vector<std::uint32_t> m_colours;
    MAT_MaterialList* m_selector = nullptr;
    MAT_Material* m_children[3]{};
    MAT_Level m_levels[3]{};
    OBJ_Visual m_visual{};
};

TEST_F(EffectModifier, BlockFormsByKindAndVersion)
{
    struct Row
    {
        Block block;
        std::int64_t bytes;
    };
    Block script0{.version = 0};
    Block script9{.version = 9};
    Block script10{.version = 10, .entries = {{}}};
    Block script13{.version = 13, .entries = {{}, {}}};
    Block script16{.version = 16, .entries = {{}}};
    Block script17{.version = 17};
    const Row rows[] = {
        // Kind 0: options, float 33, object key 6.
        {script0, 12 + 12},
        // Options, 33, 35, keys 6 to 8, 164-167, 168 and 184, 170-179 (64 bytes).
        {script9, 12 + 4 + 4 + 4 + 12 + 12 + 8 + 20},
        // From 10: word 37, the entry count and entries of 3 + 3 values, C, F, 3 G bytes.
        {script10, 12 + 64 + 4 + 4 + (4 + 24 + 1 + 3)},
        // 13 adds 39, 162 and byte H.
        {script13, 12 + 64 + 4 + 4 + 4 + 2 * (4 + 24 + 1 + 3 + 1) + 4},
        // 16: seven values, the two floats, then object key 9.
        {script16, 12 + 64 + 4 + 4 + 4 + (4 + 56 + 1 + 7 + 1 + 8) + 4 + 4},
        {script17, 12 + 64 + 4 + 4 + 4 + 4 + 4 + 4},
        {{.version = 8, .kind = 1}, 12 + 16},
        {{.version = 9, .kind = 1}, 12 + 16 + 36},
        {{.version = 10, .kind = 1}, 12 + 16 + 36 + 16},
        {{.version = 21, .kind = 2}, 12 + 16},
        {{.version = 25, .kind = 2}, 12 + 28},
        {{.version = 0, .kind = 3}, 12 + 8},
        {{.version = 16, .kind = 4}, 12},
        {{.version = 17, .kind = 4}, 12 + 4 + 12},
        {{.version = 18, .kind = 4}, 12 + 4 + 16},
        {{.version = 24, .kind = 4}, 12 + 16 + 8},
        {{.version = 18, .kind = 5}, 12},
        {{.version = 19, .kind = 5}, 12 + 20},
        {{.version = 20, .kind = 5}, 12 + 24},
        {{.version = 20, .kind = 6}, 12},
        {{.version = 21, .kind = 6}, 12 + 8},
        // An unknown kind reads no kind fields.
        {{.version = 25, .kind = 9}, 12},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "kind " << row.block.kind << " version " << row.block.version);
        MDF_Modifier* m = Load(row.block);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        EXPECT_EQ(Data(m)->kind, row.block.kind);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(EffectModifier, LoadedFieldsFollowTheVersion)
{
    // A kind-6 key is 79 whatever the stream holds.
    MDF_Modifier* shade = Load({.version = 21, .key = 5, .kind = 6, .intensity = 51, .shadingFlag = 3});
    EXPECT_EQ(Data(shade)->key, MDF_EFFECT_SHADE_KEY);
    EXPECT_EQ(Data(shade)->shade.intensity, 51u);
    // Kind 2 below version 22 uses size A twice; from 25 the view flag is read.
    MDF_Modifier* old = Load({.version = 21, .kind = 2, .sizeA = 2.5f, .sizeB = 7.0f, .value = 3.0f});
    EXPECT_EQ(Data(old)->glare.sizeB, 2.5f);
    EXPECT_EQ(Data(old)->glare.value, 0.0f);
    MDF_Modifier* glare = Load({.version = 25, .kind = 2, .sizeA = 2.5f, .sizeB = 7.0f, .viewScaled = 1});
    EXPECT_EQ(Data(glare)->glare.sizeB, 7.0f);
    EXPECT_EQ(Data(glare)->glare.viewScaled, 1u);
    // Kind 0: option bit 0x4 is cleared; word 38 is -1 before version 17; short entries pad G with 255.
    Block script{.version = 13, .options = 0xF, .word38 = 5, .entries = {{}}};
    script.entries[0].g[0] = 7;
    MDF_Modifier* s = Load(script);
    EXPECT_EQ(MDF_Effect_GetWord(Data(s), 4), 0xBu);
    EXPECT_EQ(MDF_Effect_GetWord(Data(s), 38), 0xFFFFFFFFu);
    EXPECT_EQ(MDF_Effect_GetWord(Data(s), 40), 1u);
    EXPECT_EQ(Data(s)->script.entries[0].g[0], 7);
    EXPECT_EQ(Data(s)->script.entries[0].g[3], 255);
    // Kind 4: version 17 has no type-30 key; below 24 no type-47 key.
    MDF_Modifier* burn = Load({.version = 17, .kind = 4, .type30Key = 3, .type47Key = 4});
    EXPECT_EQ(Data(burn)->burn.type30Key, -1);
    EXPECT_EQ(Data(burn)->burn.type47Key, -1);
}

// Kind 0's entry count is checked against the bytes left before anything is allocated.
TEST_F(EffectModifier, ScriptEntryCountIsBounded)
{
    for (const std::uint32_t version : {10u, 13u, 15u})
    {
        SCOPED_TRACE(version);
        std::vector<std::uint8_t> bytes = tvm_tools::WriteEffectBlock({.version = version, .entries = {{}}});
        const std::size_t countAt = 12 + 64 + 4 + (version > 10 ? 4 : 0);
        ASSERT_EQ(bytes[countAt], 1);
        for (const std::uint32_t count : {2u, 0x10000000u, 0xFFFFFFFFu})
        {
            for (int i = 0; i < 4; ++i)
            {
                bytes[countAt + i] = static_cast<std::uint8_t>(count >> (8 * i));
            }
            EXPECT_EQ(LoadOne(MDF_TYPE_EFFECT, bytes), nullptr) << count;
        }
    }
}

TEST_F(EffectModifier, WordMapReachesNamedFields)
{
    MDF_Modifier* m = Load({.version = 25, .key = 12, .kind = 4, .duration = 2.0f, .type30Key = 7});
    MDF_EffectData* d = Data(m);
    EXPECT_EQ(MDF_Effect_GetWord(d, 0), 4u);
    EXPECT_EQ(MDF_Effect_GetWord(d, MDF_EFFECT_KEY_WORD), 12u);
    EXPECT_EQ(MDF_Effect_GetWord(d, 6), std::bit_cast<std::uint32_t>(2.0f));
    EXPECT_EQ(MDF_Effect_GetWord(d, 12), 7u);
    MDF_Effect_SetWord(d, 4, MDF_EFFECT_START);
    EXPECT_EQ(d->burn.state, MDF_EFFECT_START);
    MDF_Effect_SetWord(d, 5, std::bit_cast<std::uint32_t>(0.5f));
    EXPECT_EQ(d->burn.time, 0.5f);
    // The saved palette is never a word; the kind is not written by number.
    MDF_Effect_SetWord(d, 11, 0x1234);
    EXPECT_EQ(d->burn.savedPalette, nullptr);
    EXPECT_EQ(MDF_Effect_GetWord(d, 11), 0u);
    MDF_Effect_SetWord(d, 0, 0);
    EXPECT_EQ(d->kind, 4u);
    // Words 3 and 4 through the modifier's data-word calls.
    MDF_SetDataWord3(m, 33);
    MDF_SetDataWord4(m, MDF_EFFECT_ENDING);
    EXPECT_EQ(MDF_GetDataWord3(m), 33u);
    EXPECT_EQ(d->burn.state, MDF_EFFECT_ENDING);

    // Object words travel as 32-bit addresses; the entry array and its count are not written by number.
    MDF_Modifier* s = Load({.version = 17, .entries = {{}, {}}});
    MDF_EffectData* sd = Data(s);
    MDF_Effect_SetWord(sd, 9, ADDR32_FromPtr(m_object));
    EXPECT_EQ(sd->script.objects[3], m_object);
    EXPECT_EQ(MDF_Effect_GetWord(sd, 9), ADDR32_FromPtr(m_object));
    MDF_Effect_SetWord(sd, 40, 1000);
    EXPECT_EQ(sd->script.entryCount, 2u);
    MDF_Effect_SetWord(sd, 41, 0);
    EXPECT_NE(sd->script.entries, nullptr);
    for (const int n : {12, 31, 32, 36, 163, 171, 178})
    {
        MDF_Effect_SetWord(sd, n, 0x5000u + static_cast<std::uint32_t>(n));
        EXPECT_EQ(MDF_Effect_GetWord(sd, n), 0x5000u + static_cast<std::uint32_t>(n)) << n;
    }
    EXPECT_EQ(MDF_Effect_GetWord(sd, 100), 0u);
    EXPECT_EQ(MDF_Effect_GetWord(sd, -1), 0u);

    // Kind 1's objects and offsets interleave.
    MDF_Modifier* p = Load({.version = 10, .kind = 1});
    MDF_Effect_SetWord(Data(p), 13, ADDR32_FromPtr(m_object));
    MDF_Effect_SetWord(Data(p), 16, std::bit_cast<std::uint32_t>(4.0f));
    EXPECT_EQ(Data(p)->place.objects[2], m_object);
    EXPECT_EQ(Data(p)->place.offsets[2].z, 4.0f);
}

TEST_F(EffectModifier, FindByKeyOrKind)
{
    Load({.version = 25, .key = 5, .kind = 2});
    MDF_Modifier* script = Load({.version = 17, .key = 8});
    MDF_Modifier* shade = Load({.version = 21, .key = 5, .kind = 6});
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_EFFECT, 0, 5), m_object->extended->modifiers);
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_EFFECT, 0, 79), shade);
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_EFFECT, 0, -1), script);
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_EFFECT, 0, ~6), shade);
    EXPECT_EQ(MDF_FindModifier(m_object, MDF_TYPE_EFFECT, 0, ~3), nullptr);
}

// A copy carries the mark and none of its template's run-time state; each record owns its entries, so
// either may be destroyed first.
TEST_F(EffectModifier, CopiesOwnTheirState)
{
    for (const bool templateFirst : {true, false})
    {
        SCOPED_TRACE(templateFirst);
        AllocBalance balance;
        MDF_Modifier* script = Load({.version = 17, .entries = {{}, {}}});
        MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_EFFECT, script->data);
        EXPECT_EQ(Data(copy)->copyMark & 1, 1u);
        ASSERT_NE(Data(copy)->script.entries, Data(script)->script.entries);
        if (templateFirst)
        {
            MDF_DestroyChain(m_object->extended->modifiers);
            m_object->extended->modifiers = nullptr;
            EXPECT_EQ(Data(copy)->script.entries[1].g[6], 0);
            MDF_DestroyModifier(copy);
        }
        else
        {
            MDF_DestroyModifier(copy);
            MDF_DestroyChain(m_object->extended->modifiers);
            m_object->extended->modifiers = nullptr;
        }
        EXPECT_TRUE(balance.AtStart());
    }
    MDF_Modifier* place = Load({.version = 10, .kind = 1});
    Data(place)->place.request = 1;
    Data(place)->place.requestTime = 3.0f;
    MDF_Modifier* placeCopy = MDF_CreateModifier(m_object, MDF_TYPE_EFFECT, place->data);
    EXPECT_EQ(Data(placeCopy)->place.request, 0u);
    EXPECT_EQ(Data(placeCopy)->place.requestTime, 0.0f);
    MDF_DestroyModifier(placeCopy);
    MDF_Modifier* fade = Load({.version = 20, .kind = 5});
    Data(fade)->fade.type6Byte = 0x1AB;
    MDF_Modifier* fadeCopy = MDF_CreateModifier(m_object, MDF_TYPE_EFFECT, fade->data);
    EXPECT_EQ(Data(fadeCopy)->fade.type6Byte, 0xABu);
    MDF_DestroyModifier(fadeCopy);
}

// The burn runs forward into the hold; running backward (playback), the hold returns to the burn at the
// duration less the overshoot, and a burn reaching 0 ends and gives back the palette.
TEST_F(EffectModifier, BurnStatesForwardAndBack)
{
    MakeSelector(1024, 0);
    MDF_Modifier* m = Load({.version = 24, .kind = 4, .duration = 1.0f, .child = 1});
    MDF_EffectBurn& b = Data(m)->burn;
    Frame(m, 0.1f);
    EXPECT_EQ(b.state, MDF_EFFECT_IDLE);
    b.state = MDF_EFFECT_START;
    Frame(m, 0.1f);
    EXPECT_EQ(b.state, MDF_EFFECT_RUNNING);
    ASSERT_NE(b.savedPalette, nullptr);
    const std::uint32_t* saved = b.savedPalette;
    Frame(m, 0.6f);
    EXPECT_EQ(b.state, MDF_EFFECT_RUNNING);
    EXPECT_NE(m_colours[0], 0x80404040u);
    Frame(m, 0.6f);
    EXPECT_EQ(b.state, MDF_EFFECT_HOLDING);
    EXPECT_NEAR(b.hold, 0.2f, 1e-5f);
    EXPECT_EQ(m_colours[0], 0x80000000u | MDF_Effect_BurntColor(0x80404040u));
    m_object->extended->timeFactor = -1.0f;
    Frame(m, 0.5f);
    EXPECT_EQ(b.state, MDF_EFFECT_RUNNING);
    EXPECT_NEAR(b.time, 0.7f, 1e-5f);
    Frame(m, 0.8f);
    EXPECT_EQ(b.state, MDF_EFFECT_ENDING);
    Frame(m, 0.1f);
    EXPECT_EQ(b.state, MDF_EFFECT_IDLE);
    EXPECT_EQ(m_colours[0], 0x80404040u);
    // A second start keeps the first saved palette.
    b.state = MDF_EFFECT_START;
    Frame(m, 0.1f);
    EXPECT_EQ(b.savedPalette, saved);
    // A reinit ends the effect at the next apply.
    m->type->reinit(m);
    EXPECT_EQ(b.state, MDF_EFFECT_ENDING);
}

// Palettes of every size, with and without the extra data in front: only the entries within the data
// are saved, recoloured and written back (ASan guards the ends).
TEST_F(EffectModifier, PalettesOfEverySizeStayWithinTheirData)
{
    struct Row
    {
        std::uint8_t flags;
        std::uint32_t size;
        std::uint32_t offset;
    };
    const Row rows[] = {
        {0x00, 1024, 0},
        {0x01, 64, 0},
        {0x40, 1152, 96},
        {0x41, 192, 96},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.flags));
        MakeSelector(row.size, row.flags);
        MDF_Modifier* m = Load({.version = 24, .kind = 4, .duration = 1.0f, .child = 0});
        MDF_EffectBurn& b = Data(m)->burn;
        b.state = MDF_EFFECT_START;
        Frame(m, 0.0f);
        Frame(m, 2.0f);
        const std::uint32_t first = row.offset / 4;
        const std::uint32_t burnt = 0x80000000u | MDF_Effect_BurntColor(0x80404040u);
        const std::uint32_t end = first + std::min<std::uint32_t>(256, (row.size - row.offset) / 4);
        for (std::uint32_t i = 0; i < m_colours.size(); ++i)
        {
            EXPECT_EQ(m_colours[i], i >= first && i < end ? burnt : 0x80404040u) << i;
        }
        b.state = MDF_EFFECT_ENDING;
        Frame(m, 0.0f);
        EXPECT_TRUE(std::all_of(m_colours.begin(), m_colours.end(), [](std::uint32_t c) { return c == 0x80404040u; }));
        TearDown();
        SetUp();
    }
}

// Entries outside the alpha range keep their colour; a highest alpha of 256 takes every entry above the
// lowest.
TEST_F(EffectModifier, BurnAlphaRange)
{
    struct Row
    {
        std::uint32_t lowest, highest;
        std::uint32_t entry;
        bool burnt;
    };
    const Row rows[] = {
        {0x80, 0x80, 0x80FFFFFFu, true}, {0x81, 0xFF, 0x80404040u, false}, {0x00, 0x7F, 0x80404040u, false},
        {0x00, 256, 0xFF102030u, true},  {0x00, 0xFE, 0xFF102030u, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.entry);
        MakeSelector(1024, 0);
        m_colours[5] = row.entry;
        MDF_Modifier* m = Load({.version = 24,
                                .kind = 4,
                                .duration = 1.0f,
                                .child = 0,
                                .lowestAlpha = row.lowest,
                                .highestAlpha = row.highest});
        Data(m)->burn.state = MDF_EFFECT_START;
        Frame(m, 0.0f);
        Frame(m, 2.0f);
        const std::uint32_t burnt = (row.entry & 0xFF000000u) | MDF_Effect_BurntColor(row.entry);
        EXPECT_EQ(m_colours[5], row.burnt ? burnt : row.entry);
        TearDown();
        SetUp();
    }
}

// A level that asks for a palette of its own gets a private copy of the texture, and every child drawn
// with the shared texture moves to it: the shared palette keeps its colours.
TEST_F(EffectModifier, PrivatePaletteLeavesTheSharedOneAlone)
{
    MakeSelector(1024, 0);
    m_levels[1].flags = 0x100;
    MDF_Modifier* m = Load({.version = 24, .kind = 4, .duration = 1.0f, .child = 1});
    Data(m)->burn.state = MDF_EFFECT_START;
    Frame(m, 0.0f);
    Frame(m, 2.0f);
    EXPECT_EQ(m_colours[0], 0x80404040u);
    ASSERT_NE(m_levels[1].texture, 0);
    EXPECT_EQ(m_levels[0].texture, m_levels[1].texture);
    const TEX_Texture* copy = TEX_GetTexture(m_levels[1].texture);
    EXPECT_EQ(copy->kindFlags, TEX_KIND_PALETTISED | TEX_KIND_PRIVATE);
    EXPECT_EQ(copy->state & TEX_STATE_COUNT, 3u);
    EXPECT_EQ(TEX_GetPalette(copy->wordA)->colours[0], 0x80000000u | MDF_Effect_BurntColor(0x80404040u));
}

// The fade takes the children's alpha up from the start alpha and ends with it at 10, the hidden children
// untouched; its type-30 companion follows the alpha.
TEST_F(EffectModifier, FadeEndsWithTheChildrenAtTen)
{
    MakeSelector(1024, 0);
    m_levels[2].flags = MAT_LEVEL_DISABLED;
    MAT_SetLevelValue(&m_levels[2], 99);
    MDF_Modifier* emitter = LoadOne(MDF_TYPE_EMITTER, tvm_tools::WriteEmitterBlock({.key = 6, .flags = 0x6}));
    ASSERT_NE(emitter, nullptr);
    MDF_Modifier* m = Load({.version = 20,
                            .kind = 5,
                            .duration = 1.0f,
                            .child = 0,
                            .childCount = 3,
                            .type30Key = 6,
                            .type30Offset = 50,
                            .startAlpha = 100});
    MDF_EffectFade& f = Data(m)->fade;
    f.state = MDF_EFFECT_START;
    Frame(m, 0.0f);
    EXPECT_EQ(f.childMask, 0x3u);
    Frame(m, 0.5f);
    EXPECT_EQ(f.currentAlpha, 100 + 77);
    EXPECT_EQ(MAT_LevelValue(&m_levels[0]), 177);
    EXPECT_EQ(MAT_LevelValue(&m_levels[1]), 177);
    EXPECT_EQ(MAT_LevelValue(&m_levels[2]), 99);
    EXPECT_EQ(MDF_GetDataWord3(emitter), 127u);
    EXPECT_EQ(MDF_GetDataWord4(emitter), 177u);
    EXPECT_EQ(emitter->flags & MDF_FLAG_DISABLED, 0u);
    Frame(m, 0.6f);
    EXPECT_EQ(f.state, MDF_EFFECT_HOLDING);
    EXPECT_EQ(m_levels[0].flags & MAT_LEVEL_DISABLED, MAT_LEVEL_DISABLED);
    EXPECT_EQ(emitter->flags & MDF_FLAG_DISABLED, MDF_FLAG_DISABLED);
    f.state = MDF_EFFECT_ENDING;
    Frame(m, 0.1f);
    EXPECT_EQ(f.state, MDF_EFFECT_IDLE);
    EXPECT_EQ(f.currentAlpha, 0);
    EXPECT_EQ(MAT_LevelValue(&m_levels[0]), 10);
    EXPECT_EQ(MAT_LevelValue(&m_levels[1]), 10);
    EXPECT_EQ(m_levels[0].flags & (MAT_LEVEL_DISABLED | 0x10), 0x10u);
    EXPECT_EQ(MAT_LevelValue(&m_levels[2]), 99);
}

// The type-47 companion walks the owner's sequences in list order and stops at the first type-47
// modifier without the key.
TEST_F(EffectModifier, SequenceCompanionStopsAtTheFirstWithoutTheKey)
{
    tvm_tools::EffectSeqBlock with;
    with.sequences.push_back({.key = 3});
    tvm_tools::EffectSeqBlock without;
    without.sequences.push_back({.key = 4});
    MDF_Modifier* first = LoadOne(MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(with));
    MDF_Modifier* second = LoadOne(MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(without));
    MDF_Modifier* third = LoadOne(MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(with));
    ASSERT_NE(third, nullptr);
    const auto sequence = [](MDF_Modifier* m, std::uint32_t key)
    { return MDF_EffectSeq_FindSequence(static_cast<MDF_EffectSeqData*>(m->data), key); };
    MDF_Effect_SetType47(m_object, 3, true);
    EXPECT_EQ(sequence(first, 3)->flags & MDF_ES_START, MDF_ES_START);
    EXPECT_EQ(sequence(third, 3)->flags & MDF_ES_START, 0u);
    EXPECT_EQ(sequence(second, 4)->flags & MDF_ES_START, 0u);
    // A running sequence is not asked to start again; a key below 0 does nothing.
    sequence(first, 3)->flags = MDF_ES_RUNNING;
    MDF_Effect_SetType47(m_object, 3, true);
    EXPECT_EQ(sequence(first, 3)->flags, MDF_ES_RUNNING);
    MDF_Effect_SetType47(m_object, -1, false);
    EXPECT_EQ(sequence(first, 3)->flags, MDF_ES_RUNNING);
}

// Glare points are filed only while the option is on, at most 64 a frame; view scaling takes the x and y
// reach of the model-view axes.
TEST_F(EffectModifier, GlarePoints)
{
    m_object->matrices[0].m[3][0] = 1.0f;
    MDF_Modifier* m = Load({.version = 25, .kind = 2, .glareOffset = {0, 2, 0}, .sizeA = 3, .sizeB = 4, .value = 5});
    m->type->unapply(m, nullptr);
    EXPECT_EQ(DISP_Glare.count, 0);
    EXPECT_EQ(DISP_Glare.requested, 0);
    DISP_Glare.option = 1;
    for (int i = 0; i < 65; ++i)
    {
        m->type->unapply(m, nullptr);
    }
    EXPECT_EQ(DISP_Glare.count, DISP_GLARE_CAPACITY);
    EXPECT_EQ(DISP_Glare.requested, 65);
    const DISP_GlarePoint& p = DISP_Glare.points[0];
    EXPECT_EQ(p.position.x, 1.0f);
    EXPECT_EQ(p.position.y, 2.0f);
    EXPECT_EQ(p.sizeA, 3.0f);
    EXPECT_EQ(p.sizeB, 4.0f);
    EXPECT_EQ(p.value, 5.0f);
    DISP_Glare_BeginFrame();
    EXPECT_EQ(DISP_Glare.count, 0);
    Data(m)->glare.viewScaled = 1;
    m->type->unapply(m, nullptr);
    EXPECT_EQ(DISP_Glare.points[0].sizeA, 3.0f);
    EXPECT_EQ(DISP_Glare.points[0].sizeB, 0.0f);
}

TEST_F(EffectModifier, ShadeModeAroundTheDraw)
{
    MDF_Modifier* m = Load({.version = 21, .kind = 6, .intensity = 51, .shadingFlag = 3});
    MDF_GlowPass_CompositePending = 0;
    m->type->apply(m, nullptr);
    EXPECT_EQ(DISP_ShadeMode.active, 1);
    EXPECT_FLOAT_EQ(DISP_ShadeMode.intensity, 0.2f);
    EXPECT_EQ(DISP_ShadeMode.flag, 1);
    EXPECT_EQ(MDF_GlowPass_CompositePending, 1);
    m->type->unapply(m, nullptr);
    EXPECT_EQ(DISP_ShadeMode.active, 0);
    // The composite runs (and clears the request) only where the device can blend by the glow mask.
    MDF_GlowPass_Composite();
    EXPECT_EQ(MDF_GlowPass_CompositePending, 1);
    const PCRenderSettings saved = PC_Settings();
    PC_Settings().capabilities2 |= PC_CAPS2_DEST_ALPHA_BLEND;
    PC_Settings().features |= PC_FEATURE_EFFECTS;
    MDF_GlowPass_Composite();
    EXPECT_EQ(MDF_GlowPass_CompositePending, 0);
    PC_Settings() = saved;
}

// A placement request emits nothing without generators, hides nothing itself, and shows the visual that a
// reinit hid once the delay has passed.
TEST_F(EffectModifier, PlacementShowsTheVisualAfterTheDelay)
{
    m_object->identityFlags |= OBJ_ID_VISUAL;
    m_object->base->visual = &m_visual;
    MDF_Modifier* m = Load({.version = 10, .kind = 1, .delay = 0.5f});
    m->type->reinit(m);
    EXPECT_EQ(m_visual.flags & 0x8, 0x8u);
    Data(m)->place.request = 1;
    SetClock(0.1f, 2.0f);
    m->type->apply(m, nullptr);
    EXPECT_EQ(Data(m)->place.request, 0u);
    EXPECT_EQ(Data(m)->place.requestTime, 2.0f);
    SetClock(0.1f, 2.5f);
    m->type->apply(m, nullptr);
    EXPECT_EQ(m_visual.flags & 0x8, 0x8u);
    SetClock(0.1f, 2.6f);
    m->type->apply(m, nullptr);
    EXPECT_EQ(m_visual.flags & 0x8, 0u);
    EXPECT_EQ(Data(m)->place.requestTime, 0.0f);
    m_object->base->visual = nullptr;
    m_object->identityFlags &= ~OBJ_ID_VISUAL;
}

// The burnt colour keeps the lightness of the colour (to a rounding step) and has no top byte.
TEST_F(EffectModifier, BurntColourKeepsTheLightness)
{
    const auto lightness = [](std::uint32_t c)
    {
        const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
                  b = static_cast<int>((c >> 16) & 0xFF);
        return std::max({r, g, b}) + std::min({r, g, b});
    };
    for (const std::uint32_t c : {0xFF000000u, 0x00FFFFFFu, 0x80404040u, 0x00102030u, 0x00C08010u, 0x000000FFu})
    {
        SCOPED_TRACE(c);
        const std::uint32_t burnt = MDF_Effect_BurntColor(c);
        EXPECT_EQ(burnt >> 24, 0u);
        EXPECT_NEAR(lightness(burnt), lightness(c), 2);
    }
    // A grey of middle lightness turns orange: red above green above blue.
    const std::uint32_t orange = MDF_Effect_BurntColor(0x808080);
    EXPECT_GT(orange & 0xFF, (orange >> 8) & 0xFF);
    EXPECT_GT((orange >> 8) & 0xFF, (orange >> 16) & 0xFF);
}

// An animated object (no visual) whose animation holds the per-frame light record.
struct Skeleton
{
    explicit Skeleton(DISP_OwnerLightRecord* record)
    {
        animation.lightFlags = DISP_OWNER_RECORD_IN_USE;
        animation.lightRecord = record;
        base.animation = &animation;
        object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED;
        object.matrices = &matrix;
        object.base = &base;
    }
    MATH_Matrix matrix = MATH_IdentityMatrix;
    ANI_AnimData animation{};
    OBJ_BaseData base{};
    OBJ_GameObject object{};
};

// A display context to light in, holding in list A a point light at (1, 0, 0) that reaches the origin with
// its whole colour.
class SceneLighting : public EffectModifier
{
protected:
    void SetUp() override
    {
        EffectModifier::SetUp();
        DISP_InitColourTables();
        m_context.emplace();
        DISP_CurrentContext = m_context->get();
        m_point.emplace(nullptr, MATH_Vector{1, 0, 0});
        m_point->HoldLight(DISP_LIGHT_POINT, 0x00102030, 2.0f, 5.0f);
        DISP_LightList_Push(&(*m_context)->lightsA, &m_point->object);
    }

    void TearDown() override
    {
        DISP_LightList_Clear(&(*m_context)->lightsA);
        DISP_CurrentContext = nullptr;
        m_point.reset();
        m_context.reset();
        EffectModifier::TearDown();
    }

    DISP_DisplayContext* Context() const { return m_context->get(); }

    std::optional<DisplayContextScope> m_context;
    std::optional<DrawnObject> m_point;
};

// Scene lighting (kind 3): the owner's material takes the ambient under the owner plus the lights of list A
// at the owner that the chosen light group lets through, times the base colour. The group is the owner's
// visual's unless the owner stands on something: then that object's, or the stored group when the owner
// holds no light; directional lights count only with a per-frame light record (that of the skeleton the
// owner is drawn for, or that of the object under it when that object has one).
TEST_F(SceneLighting, TheMaterialTakesTheLightsOfItsGroupTimesTheBaseColour)
{
    DISP_DisplayContext* context = Context();
    DrawnObject directional(nullptr, {0, 9, 0});
    directional.HoldLight(DISP_LIGHT_DIRECTIONAL, 0x00000040, 2.0f, 5.0f);
    DrawnObject grouped(nullptr, {0, 0, 0});
    grouped.HoldLight(DISP_LIGHT_POINT | (2u << 24), 0x00400000, 2.0f, 5.0f);
    for (DrawnObject* light : {&directional, &grouped})
    {
        DISP_LightList_Push(&context->lightsA, &light->object);
    }
    struct Row
    {
        const char* name;
        bool ownerRecord; // drawn for a skeleton with a light record: ambient 0x00050505, directional lights
        bool ownerLight;  // the owner holds a light (ignored by lighting)
        bool ground;      // the owner stands on an object
        std::uint8_t groundMask;
        bool groundRecord; // that object has a per-frame light record
        std::uint32_t storedGroup;
        std::uint32_t expectedGroup;
        std::uint32_t expectedColour;
    };
    // The base colour halves every channel: (0x10 + 0x40, 0x20, 0x30) -> 0x00281018.
    const Row rows[] = {
        {"alone: the visual's group keeps group 2 out", false, false, false, 0, false, 0, 0x04, 0x00081018},
        {"skeleton's record: its ambient and the directional light", true, false, false, 0, false, 0, 0x04, 0x000A123A},
        {"on an object, holding a light: its group", false, true, true, 0x00, false, 0x04, 0x00, 0x00281018},
        {"on an object, holding no light: the stored group", false, false, true, 0x04, false, 0x00, 0x00, 0x00281018},
        {"on an object with a record: directional lights", false, true, true, 0x04, true, 0, 0x04, 0x00081038},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DrawnObject owner(nullptr, {0, 0, 0});
        MAT_Level level{};
        MAT_Material* material = TEST_NewMaterial(&level, 1);
        owner.visual.material = &material->header;
        owner.visual.lightMask = 0x04;
        if (row.ownerLight)
        {
            owner.HoldLight(4, 0x00FFFFFF, 2.0f, 5.0f);
        }
        DISP_OwnerLightRecord ownerRecord{};
        ownerRecord.flags = DISP_OWNER_INITIALISED;
        ownerRecord.ambient = 0x00050505;
        Skeleton skeleton(&ownerRecord);
        context->animatedOwner = row.ownerRecord ? &skeleton.object : nullptr;
        DrawnObject ground(nullptr, {0, -1, 0});
        ground.visual.lightMask = row.groundMask;
        DISP_OwnerLightRecord groundRecord{};
        groundRecord.flags = DISP_OWNER_INITIALISED;
        Skeleton animatedGround(&groundRecord);
        OBJ_GameObject* standsOn = row.groundRecord ? &animatedGround.object : &ground.object;
        COL_Report report{};
        report.object = &owner.object;
        report.other = standsOn;
        report.flags = 64;
        WOR_World world{};
        world.reports = &report;
        world.reportCount = 1;
        context->attachedWorld = row.ground ? &world : nullptr;
        MDF_Modifier* m = LoadOneOn(&owner.object, MDF_TYPE_EFFECT,
                                    tvm_tools::WriteEffectBlock({.version = 25, .kind = 3, .baseColour = 0x80808080}));
        ASSERT_NE(m, nullptr);
        Data(m)->light.lightGroup = row.storedGroup;
        m->type->apply(m, nullptr);
        EXPECT_EQ(Data(m)->light.lightGroup, row.expectedGroup);
        EXPECT_EQ(material->colour, row.expectedColour);
        context->attachedWorld = nullptr;
        context->animatedOwner = nullptr;
        MDF_DestroyChain(owner.object.extended->modifiers);
        owner.object.extended->modifiers = nullptr;
        TEST_FreeMaterial(&material->header);
    }
}

// With a selector, the child at the material child index is coloured; an index without a child colours
// nothing.
TEST_F(SceneLighting, ASelectorsChildAtTheIndexIsColoured)
{
    m_object->matrices[0] = MATH_IdentityMatrix;
    MakeSelector(1024, 0);
    MDF_Modifier* m = Load({.version = 25, .kind = 3, .baseColour = 0xFFFFFFFF, .childIndex = 1});
    for (const auto& [index, coloured] : {std::pair{1, 1}, std::pair{3, -1}, std::pair{-1, -1}})
    {
        SCOPED_TRACE(index);
        for (MAT_Material* child : m_children)
        {
            child->colour = 0;
        }
        Data(m)->light.childIndex = index;
        m->type->apply(m, nullptr);
        for (int child = 0; child < 3; ++child)
        {
            // Each channel a x 255 / 256, truncated.
            EXPECT_EQ(m_children[child]->colour, child == coloured ? 0x000F1F2Fu : 0u) << child;
        }
    }
}

} // namespace effectmdf_test
