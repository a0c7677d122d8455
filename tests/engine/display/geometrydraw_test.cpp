/*
 * Exercises how one geometry object is drawn: at once, deferred, queued for the water pass or not
 * at all, and with which element order, fog entry, colours, normals and skinned positions. A test
 * builds a geometry with MakeGeometry, wraps it in a DrawnObject, sets flags on the visual or the
 * context, then calls Draw, DISP_Geometry_Render or a single helper. Results are read from
 * recordings such as g_drawnElements and g_fogEntries and from m_context. These outlive a single
 * draw, so state left by one draw has to be cleared or overwritten before the next one is judged.
 */
#include "engine/display/geometrydraw.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/fogtable.h"
#include "engine/display/geometrybones.h"
#include "engine/display/geometryskin.h"
#include "engine/display/gobjblock.h"
#include "engine/display/sort.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderstatecache.h"
#include "tests/engine/display/geometry_draw_fixture.h"
#include "tests/support/vector_expect.h"

#include <cmath>
#include <cstring>

namespace geometrydraw_test
{
// An index into PC_Settings().switches, not a bit mask.
constexpr std::uint32_t kWaterSwitch = 7;

// Each outcome but Nothing leaves its own trace: a recorded element, an entry in the water queue,
// or DISP_RS_DEFERRED in the render state. Nothing means that all three are absent.
enum class Outcome
{
    Drawn,
    Deferred,
    Water,
    Nothing,
};

// Sets the settings' water switch and pixel-shader capability, and puts them back.
class WaterSettings
{
public:
    // The old values are saved in the initialiser list, before the body overwrites them. Switching
    // water off clears the whole capability word, while switching it on adds one bit to the
    // capabilities already there.
    explicit WaterSettings(bool on)
        : m_switch(PC_Settings().switches[kWaterSwitch]), m_capabilities(PC_Settings().capabilities)
    {
        PC_Settings().switches[kWaterSwitch] = on ? 1 : 0;
        PC_Settings().capabilities = on ? (m_capabilities | PC_CAPS_PIXEL_SHADERS_11) : 0;
    }
    // Runs at the end of each table row, and also when a fatal assertion leaves the scope early,
    // so the global settings do not leak into later rows or tests.
    ~WaterSettings()
    {
        PC_Settings().switches[kWaterSwitch] = m_switch;
        PC_Settings().capabilities = m_capabilities;
    }

private:
    std::int32_t m_switch;
    std::uint32_t m_capabilities;
};

// Checks which flags send an object to which path. Every row is judged on all three traces, so an
// object that is both drawn and deferred fails.
TEST_F(GeometryDrawTest, DeferralTable)
{
    struct Row
    {
        const char* name;
        std::uint32_t materialFlags;
        std::uint32_t visualFlags; // added to the initial flags
        std::uint8_t flagByte;
        std::uint32_t renderState;
        bool waterOn;
        Outcome outcome;
    };
    // Most rows start from a 0x40 material, which defers by itself, and add one thing that changes
    // the result. For example 0x440 is 0x40 plus 0x400 and is drawn at once. The water rows use
    // flag byte 0x09, which is the usual 0x08 plus bit 0x01.
    const Row rows[] = {
        {"opaque material", 0x0, 0, 0x08, 0, false, Outcome::Drawn},
        {"0x80 without 0x40 is drawn at once", 0x80, 0, 0x08, 0, false, Outcome::Drawn},
        {"0x40 defers", 0x40, 0, 0x08, 0, false, Outcome::Deferred},
        {"0x400 takes 0x40 back", 0x440, 0, 0x08, 0, false, Outcome::Drawn},
        {"0x80 on a visual with 0x20000000 defers", 0x80, 0x20000000, 0x08, 0, false, Outcome::Deferred},
        {"visual 0x10000000 never defers", 0x40, 0x10000000, 0x08, 0, false, Outcome::Drawn},
        {"flags byte 2 never defers", 0x40, 0, 0x02, 0, false, Outcome::Drawn},
        {"flags byte 4 never defers", 0x40, 0, 0x04, 0, false, Outcome::Drawn},
        {"render state 0x4 suppresses deferral", 0x40, 0, 0x08, 0x4, false, Outcome::Drawn},
        {"render state 0x8 suppresses deferral", 0x40, 0, 0x08, 0x8, false, Outcome::Drawn},
        {"water surface queued with water on", 0x40, 0, 0x09, 0, true, Outcome::Water},
        {"water surface not drawn with water off", 0x40, 0, 0x09, 0, false, Outcome::Nothing},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const WaterSettings water(row.waterOn);
        // The water queue, the sort and the element list carry over from row to row. They are
        // emptied first so that the counts below belong to this row alone.
        g_PCWaterPass.Clear();
        DISP_Sort_Reset();
        g_drawnElements.clear();
        DISP_Geometry* geometry = MakeGeometry(3, 1);
        DrawnObject drawn(&geometry->header, {0, 0, 5});
        drawn.visual.material = Material(row.materialFlags);
        drawn.visual.flags |= row.visualFlags;
        drawn.visual.flagByte = row.flagByte;
        // The merge reads visual.flags, so it has to come after the row's bits were added to them.
        m_context->currentRenderFlags = DISP_MergeRenderFlags(m_context->baseRenderFlags, drawn.visual.flags);
        // A plain assignment, not an OR: it also drops the DISP_RS_DEFERRED bit that a deferring
        // row before this one left set.
        m_context->renderStateFlags = row.renderState;
        DISP_Geometry_Render(&drawn.object);
        EXPECT_EQ(g_drawnElements.size(), row.outcome == Outcome::Drawn ? 1u : 0u);
        EXPECT_EQ(g_PCWaterPass.count, row.outcome == Outcome::Water ? 1 : 0);
        EXPECT_EQ((m_context->renderStateFlags & DISP_RS_DEFERRED) != 0, row.outcome == Outcome::Deferred);
        FreeGeometry(geometry);
    }
    // The queue is global and outlives the test, so it is left empty for the next one.
    g_PCWaterPass.Clear();
}

TEST_F(GeometryDrawTest, OpaqueElementsAreDrawnBeforeTransparentOnes)
{
    DISP_Geometry* geometry = MakeGeometry(3, 3);
    DrawnObject drawn(&geometry->header, {0, 0, 5});
    // Element 0 transparent (0x80), element 1 opaque, element 2 transparent: the list's combined flags
    // carry 0x80 without 0x40, so the object is drawn at once in two passes.
    drawn.visual.material = List({Material(0x80), Material(0x0), Material(0x80)});
    Draw(&drawn.object);
    // Element 1 moves to the front, while the transparent elements 0 and 2 keep their order
    // relative to each other. The comparison is by element address.
    const std::vector<const DISP_Element*> expected = {&geometry->elements[1], &geometry->elements[0],
                                                       &geometry->elements[2]};
    EXPECT_EQ(g_drawnElements, expected);

    // Under render-state 0x4 the elements keep their order.
    g_drawnElements.clear();
    // The recording was cleared above. Without that it would still hold the three elements of the
    // first draw and the list would have six entries.
    m_context->renderStateFlags = 0x4;
    Draw(&drawn.object);
    const std::vector<const DISP_Element*> inOrder = {&geometry->elements[0], &geometry->elements[1],
                                                      &geometry->elements[2]};
    EXPECT_EQ(g_drawnElements, inOrder);
    FreeGeometry(geometry);
}

// Checks which fog table entry a draw asks for. A fog volume on the visual decides alone: if its
// light has no entry, nothing is requested, even though the view index would name a valid one.
TEST_F(GeometryDrawTest, FogRequests)
{
    DISP_Geometry* geometry = MakeGeometry(3, 1);
    DrawnObject volume(nullptr, {0, 0, 0});
    DISP_Light* fog = volume.HoldLight(DISP_LIGHT_FOG_VOLUME, 0, 1, 2);
    // A light that the view pass never filed holds no entry.
    EXPECT_EQ(fog->fogIndex, DISP_NO_FOG_INDEX);
    DISP_FogTable_Clear();
    // Fills entries 0 to 3, each with its own colour, for example 0x202020 for entry 2. The rows
    // name entries by these numbers, so a wrong index stops the test, and 4 is the first index
    // beyond the table.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(DISP_FogTable_Add(0x101010u * static_cast<std::uint32_t>(i), 1.0f, 10.0f), i);
    }
    struct Row
    {
        const char* name;
        int viewIndex;
        bool withVolume;
        std::uint8_t volumeIndex;
        int expectedEntry; // -1: no request
    };
    const Row rows[] = {
        {"view index -1 and no volume: no request", -1, false, 2, -1},
        {"the view's entry", 3, false, 2, 3},
        {"the volume's entry before the view's", 3, true, 2, 2},
        {"the volume's entry with view index -1", -1, true, 2, 2},
        {"a volume without an entry: no request", 3, true, DISP_NO_FOG_INDEX, -1},
        {"a view index beyond the table: no request", 4, false, 2, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Set even in rows whose visual has no volume. There the light's entry 2 must have no
        // influence on the result.
        fog->fogIndex = row.volumeIndex;
        DISP_SetViewFogIndex(row.viewIndex);
        DrawnObject drawn(&geometry->header, {0, 0, 5});
        drawn.visual.fogVolume = row.withVolume ? &volume.object : nullptr;
        g_fogEntries.clear();
        Draw(&drawn.object);
        if (row.expectedEntry < 0)
        {
            EXPECT_TRUE(g_fogEntries.empty());
        }
        else
        {
            ASSERT_EQ(g_fogEntries.size(), 1u);
            EXPECT_EQ(g_fogEntries[0], DISP_ViewFogEntry(row.expectedEntry));
        }
    }
    DISP_FogTable_Clear();
    FreeGeometry(geometry);
}

// One vertex more than the work area holds. The object is drawn twice but reported once, so a
// geometry that stays too large does not fill the log with a line per draw.
TEST_F(GeometryDrawTest, GeometryBeyondTheWorkAreaWithoutBuffersIsNotDrawnWithOneLine)
{
    DISP_Geometry* geometry = MakeGeometry(DISP_WORK_VERTICES + 1, 1, DISP_WORK_VERTICES + 1);
    DrawnObject drawn(&geometry->header, {0, 0, 5});
    const std::uint32_t sentinel = 0xA5A5A5A5;
    std::uint32_t* colours = m_context->work->colours;
    // Fills the whole colour area with a known word. The count at the end finds every word
    // unchanged, which shows that the refused draw wrote nothing into the area, not even a part
    // that would have fitted.
    std::fill(colours, colours + DISP_WORK_COLOUR_WORDS, sentinel);
    // Throws away earlier output so that the comparison below sees only the lines of the two
    // draws.
    TakeDisplayOutput();
    Draw(&drawn.object);
    Draw(&drawn.object);
    EXPECT_TRUE(g_drawnElements.empty());
    EXPECT_EQ(TakeDisplayOutput(),
              std::vector<std::string>{"DISP_Geometry_Render: geometry of 15001 vertices not drawn\n"});
    EXPECT_EQ(std::count(colours, colours + DISP_WORK_COLOUR_WORDS, sentinel), DISP_WORK_COLOUR_WORDS);
    FreeGeometry(geometry);
}

// The other side of the limit: exactly DISP_WORK_VERTICES vertices, 15000 as the message in the
// test above shows, are still accepted without a message.
TEST_F(GeometryDrawTest, LargestGeometryThatFitsIsDrawnAndLit)
{
    DISP_Geometry* geometry = MakeGeometry(DISP_WORK_VERTICES, 1, DISP_WORK_VERTICES);
    DrawnObject drawn(&geometry->header, {0, 0, 5});
    TakeDisplayOutput();
    Draw(&drawn.object);
    EXPECT_EQ(g_drawnElements.size(), 1u);
    EXPECT_TRUE(TakeDisplayOutput().empty());
    EXPECT_EQ(m_context->work->coloursToDraw, &m_context->work->colours[DISP_WORK_OBJECT_COLOURS]);
    FreeGeometry(geometry);
}

// The first object draws from its own colour array, the second has none. Nothing of the first may
// remain in the context when the second is drawn with the same geometry.
TEST_F(GeometryDrawTest, SecondObjectSharingTheGeometryStartsClean)
{
    DISP_Geometry* geometry = MakeGeometry(3, 1);
    // The first word is the number of colours; the colours follow it.
    std::uint32_t own[] = {3, 0x11111111, 0x22222222, 0x33333333};
    DrawnObject first(&geometry->header, {0, 0, 5});
    first.visual.flags |= 0x40;
    first.visual.colourArray = own;
    m_context->renderStateFlags = 0;
    Draw(&first.object);
    // The pointer is back on the work area after the draw. If it still pointed into the array of
    // the first visual, the next object would read or overwrite colours that are not its own.
    EXPECT_EQ(m_context->work->currentColours, &m_context->work->colours[DISP_WORK_OBJECT_COLOURS]);
    EXPECT_EQ(m_context->lightMode, 0u);
    DrawnObject second(&geometry->header, {0, 0, 6});
    Draw(&second.object);
    EXPECT_EQ(m_context->work->coloursToDraw, &m_context->work->colours[DISP_WORK_OBJECT_COLOURS]);
    // Zero rather than 0x11111111: the second object starts from cleared colours.
    EXPECT_EQ(m_context->work->coloursToDraw[0], 0u);
    FreeGeometry(geometry);
}

// Copied visuals share one prebuilt buffer and each carries the pending flag: the buffer is put in the
// geometry's renumbered order by the first draw only. (No device here: the new device buffer is refused
// and logged.)
TEST_F(GeometryDrawTest, ASharedPrebuiltBufferIsConvertedOnceAndEachFlagCleared)
{
    DISP_Geometry* geometry = MakeGeometry(3, 1);
    geometry->indexAccumulation = new DISP_IndexAccumulation;
    // Swaps vertices 0 and 1. Applying this order twice gives the original bytes again, so a
    // second conversion by the copy would show in the byte check below.
    geometry->indexAccumulation->order = {1, 0, 2};
    // Three vertices of two bytes each, filled with 0 to 5, so every byte tells which vertex it
    // came from.
    PCVertexBuffer shared(3, 2, 0);
    for (std::uint8_t i = 0; i < 6; ++i)
    {
        shared.host[i] = i;
    }
    DrawnObject first(&geometry->header, {0, 0, 5});
    DrawnObject copy(&geometry->header, {0, 0, 6});
    DrawnObject settled(&geometry->header, {0, 0, 7});
    for (DrawnObject* drawn : {&first, &copy, &settled})
    {
        drawn->visual.vertexBuffer = &shared;
        // Only the settled visual lacks the flag. It is drawn first, while the buffer is still
        // unconverted, to show that sharing the buffer is not enough to convert it.
        drawn->visual.conversionPending = drawn != &settled;
    }
    Draw(&settled.object);
    EXPECT_EQ(shared.converted, 0) << "a visual without the flag converts nothing";
    Draw(&first.object);
    Draw(&copy.object);
    TakeDisplayOutput();
    EXPECT_EQ(first.visual.conversionPending, 0u);
    EXPECT_EQ(copy.visual.conversionPending, 0u);
    EXPECT_EQ(shared.converted, 1);
    // The pairs {0, 1}, {2, 3}, {4, 5} in the order 1, 0, 2 become {2, 3}, {0, 1}, {4, 5}.
    EXPECT_EQ(std::vector<std::uint8_t>(shared.host, shared.host + 6), (std::vector<std::uint8_t>{2, 3, 0, 1, 4, 5}));
    for (DrawnObject* drawn : {&first, &copy, &settled})
    {
        // The buffer is a local of this test, so the visuals let go of it before they are
        // destroyed.
        drawn->visual.vertexBuffer = nullptr;
    }
    FreeGeometry(geometry);
}

// Calls DISP_Geometry_ChooseColours directly, without a draw, and checks where the colours come
// from and whether bit 0x20 of the current flags, the sign that lighting is still wanted,
// survives.
TEST_F(GeometryDrawTest, ColourChoice)
{
    DISP_Geometry* geometry = MakeGeometry(4, 1, 4);
    // Two colours for a geometry of four vertices, so the copying row has to deal with an array
    // that is too short.
    std::uint32_t own[] = {2, 0x11111111, 0x22222222};
    struct Row
    {
        const char* name;
        std::uint32_t visualFlags;
        std::uint32_t currentFlags;
        bool withColours;
        bool usesOwnArray;
        std::uint32_t expected[4];
        bool litAfter;
    };
    // In the third row the count word is 2: vertices 0 and 1 receive 0x11111111 and 0x22222222,
    // vertices 2 and 3 receive 0. Bit 0x20 is cleared in the rows that use the visual's colours
    // and kept in the rows that zero them.
    const Row rows[] = {
        {"visual 0x40 with colours: its array is drawn", 0x40, 0x60, true, true, {0x11111111, 0x22222222}, false},
        {"no colours: zeroed", 0x40, 0x60, false, false, {0, 0, 0, 0}, true},
        {"current 0x40 copies what there is and zeroes the rest",
         0,
         0x60,
         true,
         false,
         {0x11111111, 0x22222222, 0, 0},
         false},
        {"without 0x40 the colours are zeroed", 0, 0x20, true, false, {0, 0, 0, 0}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DrawnObject drawn(&geometry->header, {0, 0, 5});
        drawn.visual.flags = row.visualFlags;
        drawn.visual.colourArray = row.withColours ? own : nullptr;
        m_context->currentRenderFlags = row.currentFlags;
        // The first row leaves this pointer at own + 1. Without the reset, the fill of four words
        // below would run past the end of the three-word array.
        m_context->work->currentColours = &m_context->work->colours[DISP_WORK_OBJECT_COLOURS];
        // A value that no row expects, so a zero found later was really written by the call.
        std::fill_n(m_context->work->currentColours, 4, 0xEEEEEEEE);
        DISP_Geometry_ChooseColours(m_context.get(), geometry, &drawn.visual);
        EXPECT_EQ(m_context->work->currentColours == own + 1, row.usesOwnArray);
        // Points past the count word. It is set whenever the visual has colours, even in the row
        // that ignores them and zeroes the work area.
        EXPECT_EQ(m_context->colourArray, row.withColours ? own + 1 : nullptr);
        EXPECT_EQ(m_context->vertexColourSource, geometry->colours + 1);
        EXPECT_EQ((m_context->currentRenderFlags & 0x20) != 0, row.litAfter);
        if (!row.usesOwnArray)
        {
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(m_context->work->currentColours[i], row.expected[i]) << i;
            }
        }
    }
    // The context outlives the local array, so it must not keep a pointer into it.
    m_context->work->currentColours = &m_context->work->colours[DISP_WORK_OBJECT_COLOURS];
    FreeGeometry(geometry);
}

// Holds a single right-angled triangle in the plane z = 0. Its edges (1, 0, 0) and (0, 1, 0) have
// the cross product (0, 0, 1), so the expected normals can be read off directly.
class GeometryNormalsTest : public GeometryDrawTest
{
protected:
    GeometryNormalsTest()
    {
        m_geometry = MakeGeometry(3, 1);
        m_geometry->positions[0] = {0, 0, 0};
        m_geometry->positions[1] = {1, 0, 0};
        m_geometry->positions[2] = {0, 1, 0};
    }
    ~GeometryNormalsTest() override { FreeGeometry(m_geometry); }

    // Writes normals that are not of unit length and so cannot come from normalising. If they are
    // still there after a call, nothing was rebuilt.
    void Stale()
    {
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            m_geometry->normals[i] = {9, 9, 9};
        }
    }

    DISP_Geometry* m_geometry;
};

TEST_F(GeometryNormalsTest, FaceNormalsSummedAndNormalised)
{
    struct Row
    {
        const char* name;
        std::uint32_t renderFlags;
        float z;
    };
    // Flag 0x8000 turns the result round: the same triangle gives (0, 0, 1) without it and (0, 0,
    // -1) with it.
    for (const Row& row : {Row{"plain", 0, 1.0f}, Row{"mirrored", 0x8000, -1.0f}})
    {
        SCOPED_TRACE(row.name);
        m_context->currentRenderFlags = row.renderFlags;
        Stale();
        DISP_Geometry_ComputeNormals(m_geometry, m_geometry->positions);
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            ExpectVectorEq(m_geometry->normals[i], {0, 0, row.z});
        }
    }
}

// Covers the cases in which the stored normals stay. The rebuild after processor skinning is
// checked with the skinned positions in SkinTest.
TEST_F(GeometryNormalsTest, RebuiltOnlyAfterReplacedPositionsOrProcessorSkinning)
{
    DrawnObject drawn(&m_geometry->header, {0, 0, 5});
    // Positions not replaced: the stored normals stay.
    Stale();
    Draw(&drawn.object);
    ExpectVectorEq(m_geometry->normals[0], {9, 9, 9});

    // An element set drawing the geometry never rebuilds them.
    m_geometry->header.type->index = DISP_TYPE_ELEMENT_SET;
    DISP_Geometry_ComputeNormals(m_geometry, m_geometry->positions);
    m_geometry->header.type->index = DISP_TYPE_GEOMETRY;
    ExpectVectorEq(m_geometry->normals[0], {9, 9, 9});
}

// A two-bone skin over three vertices: vertex 0 follows bone 0, vertex 2 bone 1, vertex 1 half of each.
class SkinTest : public GeometryDrawTest
{
protected:
    SkinTest()
    {
        m_geometry = MakeGeometry(3, 1);
        m_geometry->positions[0] = {1, 0, 0};
        m_geometry->positions[1] = {0, 1, 0};
        m_geometry->positions[2] = {0, 0, 1};
        // SkinWeight takes a vertex index and a weight. Vertex 1 appears under both bones with 0.5
        // each, so the weights of every vertex add up to 1.
        m_geometry->skin =
            MakeSkin({{SkinWeight(0, 1.0f), SkinWeight(1, 0.5f)}, {SkinWeight(1, 0.5f), SkinWeight(2, 1.0f)}});
        m_bones[0] = Translation(10, 0, 0);
        m_bones[1] = Translation(0, 20, 0);
        // Points at the fixture's own matrices, which live as long as the objects that a test
        // draws with them.
        m_array = {2, m_bones};
    }
    ~SkinTest() override { FreeGeometry(m_geometry); }

    // The flag and the pointer belong together: the flag marks the object as having a bone array,
    // and base.bones says where it is.
    void Skeleton(DrawnObject& drawn)
    {
        drawn.object.identityFlags |= OBJ_ID_BONE_ARRAY;
        drawn.base.bones = &m_array;
    }

    DISP_Geometry* m_geometry;
    MATH_Matrix m_bones[2];
    OBJ_BoneArray m_array{};
};

void ExpectNear(const MATH_Vector& actual, const MATH_Vector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SkinTest, ProcessorSkinningAgainstHandComputedPositions)
{
    DrawnObject drawn(&m_geometry->header, {0, 0, 5});
    Skeleton(drawn);
    Draw(&drawn.object);
    // Vertex 0 moves by bone 0 from (1, 0, 0) to (11, 0, 0). Vertex 1 is the mean of (10, 1, 0)
    // and (0, 21, 0), which is (5, 11, 0). Vertex 2 moves by bone 1 to (0, 20, 1). The object's
    // own position (0, 0, 5) does not enter.
    const MATH_Vector* skinned = m_context->work->vertexArrays[0];
    ExpectNear(skinned[0], {11, 0, 0});
    ExpectNear(skinned[1], {5, 11, 0});
    ExpectNear(skinned[2], {0, 20, 1});
    EXPECT_EQ(m_context->currentVertices, skinned);
    // The positions moved on the processor: the normals follow them. The face (11, 0, 0), (5, 11, 0),
    // (0, 20, 1) has the normal (11, 6, 1) / sqrt(158).
    const float length = std::sqrt(158.0f);
    // The edges from vertex 0 are (-6, 11, 0) and (-11, 20, 1); their cross product is (11, 6, 1).
    ExpectNear(m_geometry->normals[0], {11 / length, 6 / length, 1 / length});
    EXPECT_EQ(g_drawnElements.size(), 1u);
}

// Two ways to stay unskinned: no bone array at first, then a bone array with visual flag 0x20000
// removed. The pointer comparison shows that the geometry's own positions are used and not a copy.
TEST_F(SkinTest, WithoutSkinningFlagOrBoneArrayThePositionsStay)
{
    DrawnObject drawn(&m_geometry->header, {0, 0, 5});
    Draw(&drawn.object);
    EXPECT_EQ(m_context->currentVertices, m_geometry->positions);
    Skeleton(drawn);
    drawn.visual.flags &= ~0x20000u;
    Draw(&drawn.object);
    EXPECT_EQ(m_context->currentVertices, m_geometry->positions);
}

// With these vertex formats the positions are left alone and the bone matrices go to the render
// state cache instead.
TEST_F(SkinTest, RendererFormatsHandOneBoneMatrixPerBoneAndTheCount)
{
    for (const std::uint32_t format : {3u, 7u})
    {
        SCOPED_TRACE(format);
        m_geometry->vertexFormat = format;
        DrawnObject drawn(&m_geometry->header, {0, 0, 5});
        Skeleton(drawn);
        // Six rows are three registers for each of two bones. Clearing them keeps palette values
        // of the first format from passing for those of the second.
        std::memset(g_RenderStateCache.palette, 0, 6 * sizeof(float[4]));
        Draw(&drawn.object);
        EXPECT_EQ(g_RenderStateCache.boneCount, 2u);
        EXPECT_EQ(m_context->currentVertices, m_geometry->positions);
        // Bone i's three registers hold its transposed matrix: the translation in their last column.
        const bool split = PC_HasCapability(PC_CAPS_USE_BONE_SPLITTING);
        // The capability decides which of the two places receives the matrices, so the test reads
        // from the same one.
        const float(*bones)[4] =
            split ? g_RenderStateCache.palette : g_RenderStateCache.constants + RSC_FIRST_BONE_REGISTER;
        EXPECT_FLOAT_EQ(bones[0][3], 10.0f);
        EXPECT_FLOAT_EQ(bones[3 + 1][3], 20.0f); // bone 1's y translation
    }
}

// The sign change applies to the first matrix before the product. The x translation becomes -1 +
// 10 = 9; negating the finished product would give -11. The last check shows that the input keeps
// its own value.
TEST_F(SkinTest, MirroredProductNegatesTheFirstColumnOfTheBindMatrix)
{
    const MATH_Matrix a = Translation(1, 2, 3);
    const MATH_Matrix b = Translation(10, 0, 0);
    MATH_Matrix out;
    DISP_MatrixMulMirrored(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.m[0][0], -1.0f);
    EXPECT_FLOAT_EQ(out.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(out.m[3][0], 9.0f);
    EXPECT_FLOAT_EQ(out.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(out.m[3][2], 3.0f);
    EXPECT_FLOAT_EQ(a.m[3][0], 1.0f);
}

TEST_F(SkinTest, BoneMatricesOfChannelRecordSkeletons)
{
    DrawnObject owner(nullptr, {5, 0, 0});
    MATH_Matrix linked = Translation(7, 0, 0);
    // The first link has a matrix of its own and index 4. The second has no matrix and no index,
    // only an owner object whose position has to be used.
    OBJ_BoneLink links[2] = {{&linked, nullptr, 4}, {nullptr, &owner.object, 0xFFFFFFFF}};
    OBJ_BoneArray array{2, links};
    DrawnObject drawn(&m_geometry->header, {1, 2, 3});
    // OBJ_ID_BONE_LINKS comes on top of the bone array flag because the array holds link records
    // here, not plain matrices.
    drawn.object.identityFlags |= OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS;
    drawn.base.bones = &array;
    struct Row
    {
        const char* name;
        std::uint32_t capacity;
        bool slot4;
        bool slot1;
    };
    // With a capacity of 4 the valid slots are 0 to 3, so the matrix for slot 4 must be skipped.
    // The array has eight slots in both rows, so a write to slot 4 would be seen.
    for (const Row& row : {Row{"all slots", 8, true, true}, Row{"slot 4 beyond the capacity", 4, false, true}})
    {
        SCOPED_TRACE(row.name);
        MATH_Matrix out[8];
        for (MATH_Matrix& m : out)
        {
            // Marks each slot, so that one the call leaves alone still reads -1.
            m = Translation(-1, -1, -1);
        }
        DISP_Geometry_BoneMatrices(&drawn.object, m_geometry, out, row.capacity);
        // Channel 0 names matrix index 4; channel 1 has none: its owner's matrix in the object's space.
        EXPECT_FLOAT_EQ(out[4].m[3][0], row.slot4 ? 7.0f : -1.0f);
        // The owner at (5, 0, 0) seen from the object at (1, 2, 3) is (4, -2, -3).
        EXPECT_FLOAT_EQ(out[1].m[3][0], 4.0f);
        EXPECT_FLOAT_EQ(out[1].m[3][1], -2.0f);
        EXPECT_FLOAT_EQ(out[1].m[3][2], -3.0f);
        // Slot 0 stays untouched because channel 0 wrote to the slot its link names.
        EXPECT_FLOAT_EQ(out[0].m[3][0], -1.0f);
    }
    // A channel beyond the skeleton writes the identity into its own slot.
    m_geometry->skin->bones[1].channel = 6;
    MATH_Matrix out[8];
    out[6] = Translation(-1, -1, -1);
    DISP_Geometry_BoneMatrices(&drawn.object, m_geometry, out, 8);
    EXPECT_FLOAT_EQ(out[6].m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(out[6].m[0][0], 1.0f);
}

} // namespace geometrydraw_test
