// Sprite fields: block forms and lying counts, the placements of every mode, the edge-on fade, the arrays
// fixed at the first build whatever the counts and flags become later, the 16-bit cap, small geometries,
// copies of stored lists, the material's references and the frame's fixed list.
#include "engine/modifiers/spritefield.h"

#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/gameobject.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/recording_driver.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace spritefield_test
{
using tvm_tools::SpriteFieldBlock;

std::vector<std::string> g_log;

class SpriteFields : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
        m_context = std::make_unique<DISP_DisplayContext>();
        m_work = std::make_unique<DISP_FrameWorkArea>();
        m_context->work = m_work.get();
        DISP_MatrixStack_Init(&m_context->stack);
        RecordingDriver_Install(m_context.get());
        DISP_CurrentContext = m_context.get();
        m_object->matrices[0] = MATH_IdentityMatrix;
        g_log.clear();
        DISP_ShellHooks hooks{};
        hooks.logPrint = [](const char* text) { g_log.emplace_back(text); };
        DISP_SetShellHooks(hooks);
        // A unit square at z = 0 whose tips stand one unit above it.
        m_geometry = DISP_Geometry_Create(7, 0, 0, 0);
        const MATH_Vector points[7] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
        std::copy(points, points + 7, m_geometry->positions);
        SetClock(1.0f / 60.0f, 0.0f);
    }

    void TearDown() override
    {
        MDF_SpriteField_DrawAll();
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        DISP_Geometry_FreeContents(m_geometry);
        DISP_FreeGraphicObject(&m_geometry->header);
        DISP_SetShellHooks({});
        DISP_CurrentContext = nullptr;
        ModifierFixture::TearDown();
    }

    MDF_Modifier* Field(const SpriteFieldBlock& b)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock(b));
        EXPECT_NE(m, nullptr);
        return m;
    }

    MDF_Modifier* Grid(std::int32_t rows, std::int32_t columns, std::uint32_t mode = MDF_SF_GRID,
                       std::uint32_t flags = 0)
    {
        SpriteFieldBlock b;
        b.mode = mode;
        b.flags = flags;
        b.countA = rows;
        b.countB = columns;
        return Field(b);
    }

    void Build(MDF_Modifier* m, DISP_GraphicObject* graphicObject = nullptr)
    {
        m->type->unapply(m, graphicObject ? graphicObject : &m_geometry->header);
    }

    static MDF_SpriteFieldData* Data(MDF_Modifier* m) { return static_cast<MDF_SpriteFieldData*>(m->data); }

    // Every triangle's vertices lie within the geometry, whose vertices lie within the arrays.
    static void ExpectWithinArrays(const MDF_SpriteFieldData* d)
    {
        EXPECT_LE(d->geometry.vertexCount, d->vertexCapacity);
        EXPECT_LE(d->vertexCapacity, 65536u);
        for (std::uint32_t e = 0; e < d->geometry.elementCount; ++e)
        {
            for (std::uint32_t f = 0; f < d->parts[e].faceCount; ++f)
            {
                for (std::uint16_t v : d->parts[e].faces[f].vertices)
                {
                    ASSERT_LT(v, d->geometry.vertexCount);
                }
            }
        }
    }

    void DestroyAll()
    {
        MDF_SpriteField_DrawAll();
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }

    std::unique_ptr<DISP_DisplayContext> m_context;
    std::unique_ptr<DISP_FrameWorkArea> m_work;
    DISP_Geometry* m_geometry = nullptr;
};

TEST_F(SpriteFields, BlockForms)
{
    struct Row
    {
        const char* name;
        SpriteFieldBlock block;
        std::int64_t bytes;
        std::uint32_t elements;
    };
    SpriteFieldBlock stored{.mode = 3, .stored = {{}, {}}};
    SpriteFieldBlock skinned{.mode = 4, .skinnedCount = -2, .options = 0x2, .bone = 5, .skin = {{}, {}, {}}};
    SpriteFieldBlock oldSkinned = skinned;
    oldSkinned.version = 5;
    const Row rows[] = {
        {"version 0", {.version = 0}, 4, 0},
        {"grid v1", {.version = 1}, 88, 0},
        {"grid", {}, 92, 0},
        {"scatter", {.mode = 1}, 92, 0},
        {"stored", stored, 84 + 8 + 48, 2},
        {"skinned v7", skinned, 84 + 22 + 60, 3},
        // Before version 3 one editor byte stands for the option bits; before 6 no bone index; before 7 the
        // records are editor words and the field keeps no element.
        {"skinned v5", oldSkinned, 84 + 20 + 12, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDF_Modifier* m = Field(row.block);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        EXPECT_EQ(Data(m)->elementCount, row.elements);
        DestroyAll();
    }
    // The skinned fields: the sign-extended count, the option bits low and the bone index high.
    MDF_Modifier* m = Field(skinned);
    EXPECT_EQ(Data(m)->countA, -2);
    EXPECT_EQ(Data(m)->countB, 0x50002);
}

// Version 0 is the version word alone: the defaults stay but for the colours, blended halfway to 0.
TEST_F(SpriteFields, VersionZeroKeepsTheDefaults)
{
    MDF_Modifier* m = Field({.version = 0});
    const MDF_SpriteFieldData* d = Data(m);
    EXPECT_EQ(d->countA, 1);
    EXPECT_EQ(d->params[MDF_SFP_SIZE], 1.0f);
    EXPECT_EQ(d->params[MDF_SFP_WIDTH], 0.1f);
    EXPECT_EQ(d->rootColour, DISP_ColorLerp(0, 0xFFFFFFFF, 0.5f));
    EXPECT_EQ(d->tipColour, DISP_ColorLerp(0, 0xFFFFFFFF, 0.5f));
    EXPECT_NE(d->rootColour, 0xFFFFFFFFu);
}

TEST_F(SpriteFields, TheOldMaterialKeyTurnsOnTheSharedLook)
{
    MDF_Modifier* m =
        Field({.flags = 0x4000, .rootColour = 0xFF123456, .tipColour = 0x80ABCDEF, .materialKey = 0x29002809});
    const MDF_SpriteFieldData* d = Data(m);
    EXPECT_EQ(d->flags, 0x9000u);
    EXPECT_EQ(d->rootColour, 0x40123456u);
    EXPECT_EQ(d->tipColour, 0x40ABCDEFu);
    LOA_EmptyRequestRing();
}

// Counts that the bytes left cannot hold are refused before anything is allocated.
TEST_F(SpriteFields, LyingCountsAreRefused)
{
    struct Row
    {
        std::uint32_t mode;
        std::int32_t lie;
    };
    // 0x0AAAAAAB stored elements are 2^32 + 8 bytes: 8 in 32-bit arithmetic.
    for (const Row& row : {Row{3, 3}, Row{3, 0x0AAAAAAB}, Row{3, 0x7FFFFFFF}, Row{4, 2}, Row{4, 0x0CCCCCCD}})
    {
        SCOPED_TRACE(row.lie);
        SpriteFieldBlock b{.mode = row.mode, .stored = {{}}, .skin = {{}}};
        b.lyingCount = row.lie;
        EXPECT_EQ(LoadOne(MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock(b)), nullptr);
        EXPECT_EQ(m_object->extended->modifiers, nullptr);
    }
}

TEST_F(SpriteFields, PlacementOfEachMode)
{
    struct Row
    {
        const char* name;
        std::uint32_t mode;
        std::int32_t rows, columns;
        std::uint32_t elements;
    };
    const Row rows[] = {
        {"grid 3 x 4", MDF_SF_GRID, 3, 4, 12},
        {"checkerboard 3 x 3", MDF_SF_CHECKERBOARD, 3, 3, 5},
        {"checkerboard 4 x 4", MDF_SF_CHECKERBOARD, 4, 4, 8},
        {"disk 5 x 5", MDF_SF_DISK, 5, 5, 13},
        // One row divides by rows - 1 = 0: its cell sits at 0.5.
        {"disk 1 x 1", MDF_SF_DISK, 1, 1, 1},
        {"disk 1 x 5", MDF_SF_DISK, 1, 5, 5},
        {"grid -3 x 4", MDF_SF_GRID, -3, 4, 0},
        {"scatter of 7", MDF_SF_SCATTER, 11, 7, 7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDF_Modifier* m = Grid(row.rows, row.columns, row.mode);
        Build(m);
        const MDF_SpriteFieldData* d = Data(m);
        EXPECT_EQ(d->elementCount, row.elements);
        for (std::uint32_t k = 0; k < d->elementCount; ++k)
        {
            EXPECT_TRUE(std::isfinite(d->elements[k].base.x) && std::isfinite(d->elements[k].base.y));
            EXPECT_FLOAT_EQ(d->elements[k].direction.z, 1.0f);
        }
        ExpectWithinArrays(d);
        DestroyAll();
    }
}

TEST_F(SpriteFields, AGridPlacesItsCardsAtEvenSteps)
{
    MDF_Modifier* m = Grid(3, 4);
    Build(m);
    const MDF_SpriteFieldData* d = Data(m);
    ASSERT_EQ(d->elementCount, 12u);
    std::set<std::pair<int, int>> cells;
    for (std::uint32_t k = 0; k < 12; ++k)
    {
        cells.insert({static_cast<int>(std::lround(d->elements[k].base.x * 4.0f)),
                      static_cast<int>(std::lround(d->elements[k].base.y * 5.0f))});
    }
    std::set<std::pair<int, int>> expected;
    for (int u = 1; u <= 3; ++u)
    {
        for (int v = 1; v <= 4; ++v)
        {
            expected.insert({u, v});
        }
    }
    EXPECT_EQ(cells, expected);
    // Four vertices a card, the root colour at the base and the tip colour at the tip.
    EXPECT_EQ(d->geometry.vertexCount, 48u);
    EXPECT_EQ(d->parts[0].faceCount, 24u);
    EXPECT_EQ(MDF_SpriteField_Registered(), 1);
    // Drawn with its material: the cards in one element draw.
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(material);
    Data(m)->material = material;
    RecordingDriver_Take();
    MDF_SpriteField_DrawAll();
    const std::vector<std::string> lines = RecordingDriver_Take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("v_DrawElement", 0) == 0; }),
              1);
    Data(m)->material = nullptr;
    DISP_ReleaseGraphicObject(material);
}

// A card pointing straight at the eye fades out; with the shared look a quarter of it stays.
TEST_F(SpriteFields, EdgeOnCardsFade)
{
    struct Row
    {
        std::uint32_t flags;
        std::uint32_t root;
    };
    for (const Row& row : {Row{0, 0xFFFFFFFF}, Row{MDF_SF_EDGE_FADE, 0},
                           Row{MDF_SF_EDGE_FADE | MDF_SF_SHARED_LOOK, 63u << 24 | 0x7F7F7F}})
    {
        SCOPED_TRACE(row.flags);
        SpriteFieldBlock b{.flags = row.flags, .mode = 3, .stored = {{{0, 0, 5}, {0, 0, -1}}}};
        MDF_Modifier* m = Field(b);
        Build(m);
        EXPECT_EQ(Data(m)->colours[0], row.root);
        DestroyAll();
    }
}

// The arrays are sized at the first build. Counts, mode and flags raised afterwards (as the natives do)
// are clamped to them.
TEST_F(SpriteFields, LaterChangesStayWithinTheFirstBuildsArrays)
{
    struct Change
    {
        const char* name;
        std::uint32_t mode;
        std::int32_t countA, countB;
        std::uint32_t flags;
        std::uint32_t elements;
    };
    const Change changes[] = {
        {"grid raised", MDF_SF_GRID, 100, 100, 0, 4},
        {"scatter raised", MDF_SF_SCATTER, 3, 1000, 0, 4},
        {"checkerboard raised", MDF_SF_CHECKERBOARD, 50, 50, 0, 4},
        {"base quads added", MDF_SF_GRID, 100, 100, MDF_SF_BASE_QUADS, 2},
        {"one base quad added", MDF_SF_GRID, 100, 100, MDF_SF_BASE_QUADS | MDF_SF_ONE_BASE, 3},
        {"stored list without one", MDF_SF_LIST, 0, 0, 0, 3},
        {"skinned without records", MDF_SF_SKINNED, 0, 0, 0, 0},
        {"lowered", MDF_SF_GRID, 1, 2, 0, 2},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        MDF_Modifier* m = Grid(2, 2);
        Build(m);
        MDF_SpriteFieldData* d = Data(m);
        ASSERT_EQ(d->capacity, 4u);
        d->elementCount = 3;
        d->mode = change.mode;
        d->countA = change.countA;
        d->countB = change.countB;
        d->flags = change.flags;
        for (int frame = 0; frame < 3; ++frame)
        {
            Build(m);
            MDF_SpriteField_DrawAll();
        }
        EXPECT_EQ(d->elementCount, change.elements);
        ExpectWithinArrays(d);
        DestroyAll();
    }
}

// 200 x 200 cards would need vertex indices past 16 bits: the field keeps what fits, and says so once.
TEST_F(SpriteFields, LargeFieldsAreCappedToSixteenBitIndices)
{
    struct Row
    {
        std::uint32_t flags;
        std::uint32_t elements;
    };
    for (const Row& row :
         {Row{0, 16384}, Row{MDF_SF_BASE_QUADS, 8192}, Row{MDF_SF_BASE_QUADS | MDF_SF_ONE_BASE, 16383}})
    {
        SCOPED_TRACE(row.flags);
        g_log.clear();
        MDF_Modifier* m = Grid(200, 200, MDF_SF_GRID, row.flags);
        Build(m);
        Build(m);
        const MDF_SpriteFieldData* d = Data(m);
        EXPECT_EQ(d->elementCount, row.elements);
        EXPECT_EQ(g_log.size(), 1u);
        ExpectWithinArrays(d);
        DestroyAll();
    }
}

// Rows times columns past 32 bits are counted in 64.
TEST_F(SpriteFields, HugeCountsDoNotWrap)
{
    // 2^16 x 2^16 is 0 in 32 bits.
    MDF_Modifier* m = Grid(0x10000, 0x10000);
    Build(m);
    EXPECT_EQ(Data(m)->elementCount, 16384u);
    ExpectWithinArrays(Data(m));
}

TEST_F(SpriteFields, NothingIsBuiltWithoutItsInputs)
{
    struct Row
    {
        const char* name;
        std::uint32_t points;
        float size;
    };
    for (const Row& row : {Row{"six points", 6, 1.0f}, Row{"no geometry", 0, 1.0f}, Row{"size 0.0001", 7, 0.0001f}})
    {
        SCOPED_TRACE(row.name);
        const std::uint32_t saved = m_geometry->vertexCount;
        m_geometry->vertexCount = row.points;
        SpriteFieldBlock b{.countA = 3, .countB = 3};
        b.params[MDF_SFP_SIZE] = row.size;
        MDF_Modifier* m = Field(b);
        Build(m);
        EXPECT_EQ(Data(m)->elementCount, 0u);
        EXPECT_EQ(Data(m)->vertices, nullptr);
        EXPECT_EQ(MDF_SpriteField_Registered(), 0);
        m_geometry->vertexCount = saved;
        DestroyAll();
    }
}

// A skinned field over a geometry without a skin builds nothing, and its arrays are sized once.
TEST_F(SpriteFields, ASkinnedFieldWithoutASkinIsEmpty)
{
    MDF_Modifier* m = Field({.mode = 4, .options = 0x2, .skin = {{}, {}}});
    for (int frame = 0; frame < 3; ++frame)
    {
        Build(m);
        EXPECT_EQ(Data(m)->elementCount, 0u);
    }
    EXPECT_EQ(Data(m)->capacity, 2u);
    EXPECT_EQ(MDF_SpriteField_Registered(), 0);
}

// A copy keeps its own stored list: the template can go first.
TEST_F(SpriteFields, ACopyOwnsItsStoredList)
{
    MDF_Modifier* m = Field({.mode = 3, .stored = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}}}});
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_SPRITE_FIELD, m->data);
    EXPECT_NE(Data(copy)->flags & MDF_SF_COPY, 0u);
    EXPECT_NE(Data(copy)->elements, Data(m)->elements);
    DestroyAll();
    Build(copy);
    EXPECT_EQ(Data(copy)->elementCount, 2u);
    EXPECT_EQ(Data(copy)->elements[1].base.x, 1.0f);
    MDF_SpriteField_DrawAll();
    MDF_DestroyModifier(copy);
}

// Two loaded records name one material and one is copied: destroyed in either order, the three leave the
// material's use count where the loader left it.
TEST_F(SpriteFields, MaterialReferencesBalance)
{
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(material);
    const std::int32_t loaderCount = material->referenceCount;
    for (bool copyFirst : {true, false})
    {
        MDF_Modifier* a = Grid(2, 2);
        MDF_Modifier* b = Grid(2, 2);
        Data(a)->material = Data(b)->material = material;
        MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_SPRITE_FIELD, a->data);
        EXPECT_EQ(material->referenceCount, loaderCount + 1);
        if (copyFirst)
        {
            MDF_DestroyModifier(copy);
        }
        DestroyAll();
        if (!copyFirst)
        {
            MDF_DestroyModifier(copy);
        }
        EXPECT_EQ(material->referenceCount, loaderCount) << copyFirst;
    }
    DISP_ReleaseGraphicObject(material);
}

// The frame's list holds 146 fields: the rest are left out with one line a frame. A field destroyed after
// it registered is not drawn. The clock runs while fields are drawn and is reset in a frame without any.
TEST_F(SpriteFields, TheFramesList)
{
    MDF_Modifier* m = Grid(1, 1);
    for (int frame = 0; frame < 2; ++frame)
    {
        g_log.clear();
        for (int i = 0; i < 150; ++i)
        {
            Build(m);
        }
        EXPECT_EQ(MDF_SpriteField_Registered(), MDF_SPRITE_FIELD_LIST_SIZE);
        EXPECT_EQ(g_log.size(), 1u);
        MDF_SpriteField_DrawAll();
        EXPECT_EQ(MDF_SpriteField_Registered(), 0);
    }
    EXPECT_FLOAT_EQ(MDF_SpriteField_Clock(), 2.0f / 60.0f);
    MDF_SpriteField_DrawAll();
    EXPECT_EQ(MDF_SpriteField_Clock(), 0.0f);
    Build(m);
    MDF_Modifier* other = Grid(1, 1);
    Build(other);
    MDF_UnlinkModifier(m_object, m);
    MDF_DestroyModifier(m);
    EXPECT_EQ(MDF_SpriteField_Registered(), 1);
}

// Noise of every kind keeps every vertex and colour finite.
TEST_F(SpriteFields, NoiseStaysFinite)
{
    SpriteFieldBlock b{.flags = 0xFFFF & ~MDF_SF_COPY, .countA = 9, .countB = 9};
    for (int i = 1; i < 13; ++i)
    {
        b.params[i] = 0.7f * static_cast<float>(i);
    }
    MDF_Modifier* m = Field(b);
    SetClock(1.0f / 60.0f, 3.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        ++m_context->frameCounter;
        Build(m);
        MDF_SpriteField_DrawAll();
    }
    const MDF_SpriteFieldData* d = Data(m);
    ASSERT_GT(d->geometry.vertexCount, 0u);
    for (std::uint32_t v = 0; v < d->geometry.vertexCount; ++v)
    {
        EXPECT_TRUE(std::isfinite(d->vertices[v].x) && std::isfinite(d->vertices[v].y) &&
                    std::isfinite(d->vertices[v].z))
            << v;
    }
    ExpectWithinArrays(d);
}

} // namespace spritefield_test
