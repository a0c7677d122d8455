/*
 * Draws hand-built game objects with DISP_RenderObject and checks what reaches the types, the
 * driver and the text output. Type slot 3 receives probe callbacks, and ProbeRender stores the
 * state it sees during each draw in g_draws. Driver calls come back from RecordingDriver_Take and
 * messages from TakeDisplayOutput, so a test compares them after drawing. The fixture installs the
 * probe before each test and rebuilds the type table afterwards, since tests overwrite its
 * entries.
 */
#include "engine/display/renderobject.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"

#include "engine/display/smalltypes.h"
#include "engine/display/sort.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

namespace renderobject_test
{
using Journal = std::vector<std::string>;

// What the probe type saw while it drew.
struct ProbeDraw
{
    const DISP_GraphicObject* drawn;
    std::uint32_t renderFlags;
    std::uint32_t renderStateFlags;
    int bucket;
    MATH_Matrix top;
};
// Global because the type table's callbacks get no pointer to the fixture; SetUp resets both this
// and g_probePrepare.
std::vector<ProbeDraw> g_draws;
std::int32_t g_probePrepare = 1;

// Type 3 has no use of its own: the tests make it a type that records its drawing.
constexpr std::uint32_t kProbeType = 3;

// Copies flags, bucket and matrix by value while the draw is running. The bucket and the matrix
// stack are back to their resting state once DISP_RenderObject returns, so a test could not read
// them afterwards.
void ProbeRender(OBJ_GameObject* object)
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    g_draws.push_back({object->base->visual->graphicObject, context->currentRenderFlags, context->renderStateFlags,
                       DISP_Sort_CurrentBucket(), *context->stack.top});
}

std::int32_t ProbePrepare(OBJ_Visual*, DISP_GraphicObject** out)
{
    *out = nullptr;
    // Nonzero lets the draw go on; 0 makes DISP_RenderObject stop before Render.
    return g_probePrepare;
}

// A game object with a visual, built field by field as the object code lays it out.
struct Drawable
{
    // The members point at each other, so a Drawable must stay where it was built: a copy would
    // still refer to the fields of the first one. The translation 1, 2, 3 is the one the expected
    // MatrixLine texts name.
    explicit Drawable(DISP_GraphicObject* graphic, std::uint32_t visualFlags = 0x0D2251FF)
    {
        MATH_MatrixSetIdentity(&matrix);
        matrix.m[3][0] = 1.0f;
        matrix.m[3][1] = 2.0f;
        matrix.m[3][2] = 3.0f;
        matrix.flags = MATH_MF_TRANSLATION;
        visual.graphicObject = graphic;
        visual.flags = visualFlags;
        base.visual = &visual;
        object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
        object.matrices = &matrix;
        object.base = &base;
        object.extended = &extended;
    }

    MATH_Matrix matrix{};
    OBJ_Visual visual{};
    OBJ_BaseData base{};
    OBJ_ExtendedData extended{};
    OBJ_GameObject object{};
};

class RenderObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_draws.clear();
        g_probePrepare = 1;
        DISP_GraphicObjectType& probe = DISP_GraphicObjectTypes[kProbeType];
        probe.Prepare = ProbePrepare;
        probe.Render = ProbeRender;
    }

    // Undoes every table entry a test replaced, including the geometry type's Render and the
    // probe's Prepare.
    void TearDown() override
    {
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
    }

    // The fixture keeps ownership of what this returns. Tests must not free a probe, nor let its
    // reference count drop to zero.
    DISP_GraphicObject* Probe()
    {
        m_probes.push_back(DISP_AllocGraphicObject(sizeof(DISP_GraphicObject), kProbeType));
        return m_probes.back();
    }

    // Runs after TearDown, so the probes are freed with the rebuilt type table, and before the
    // members are destroyed, so the display context still exists.
    ~RenderObjectTest() override
    {
        for (DISP_GraphicObject* probe : m_probes)
        {
            DISP_FreeGraphicObject(probe);
        }
    }

    DisplayContextScope m_context;
    std::vector<DISP_GraphicObject*> m_probes;
};

// The text has to match the driver's journal exactly; %g prints 1.0 as 1.
std::string MatrixLine(float x, float y, float z)
{
    char line[96];
    std::snprintf(line, sizeof line, "v_SetObjectMatrix(t=%g,%g,%g)", x, y, z);
    return line;
}

TEST_F(RenderObjectTest, RenderFlagsMergeWithTheBaseAndTheRenderStateKeepsItsThreeBits)
{
    struct Row
    {
        std::uint32_t visual;
        std::uint32_t expected;
    };
    // Bits inside 0xF2DDAE00 are the OR of the visual's and the base flags, all others the AND. A
    // visual of 0 thus leaves only the base's bits within the mask. In the last row 0x80000000
    // lies inside the mask and is added, while 0x1 lies outside and survives only if the base has
    // it too.
    const std::uint32_t base = DISP_INITIAL_RENDER_FLAGS;
    // Bit 0x40000000 (camera-aligned) is left out: it changes the matrix, not the merge.
    const Row rows[] = {
        {0, base & 0xF2DDAE00},
        {0xBFFFFFFF, (base | 0xF2DDAE00) & ~0x40000000u},
        {0x80000001, (base & 0x1) | 0x80000000 | (base & 0xF2DDAE00)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.visual);
        g_draws.clear();
        Drawable drawable(Probe(), row.visual);
        // Starting with every bit set shows which ones the draw lets through: 0x10000, 0x800 and
        // 0x4, together 0x10804.
        m_context->renderStateFlags = 0xFFFFFFFF;
        DISP_RenderObject(&drawable.object);
        ASSERT_EQ(g_draws.size(), 1u);
        EXPECT_EQ(g_draws[0].renderFlags, row.expected);
        EXPECT_EQ(g_draws[0].renderStateFlags, 0x10804u);
        EXPECT_EQ(m_context->renderStateFlags, 0x10804u & ~0x400u);
    }
}

TEST_F(RenderObjectTest, MatrixChoice)
{
    // The camera looks along +x: its placement turns the view axes onto the world's.
    MATH_Matrix& camera = m_context->camera.placement;
    MATH_MatrixSetIdentity(&camera);
    // The viewing direction is the negated second row: -(-1, 0, 0) is (1, 0, 0), which is +x. The
    // camera stands at (-10, 0, 0).
    camera.m[0][0] = 0.0f;
    camera.m[0][1] = 1.0f;
    camera.m[1][0] = -1.0f;
    camera.m[1][1] = 0.0f;
    camera.m[3][0] = -10.0f;
    camera.flags = MATH_MF_ROTATION | MATH_MF_TRANSLATION;

    Drawable plain(Probe());
    DISP_RenderObject(&plain.object);

    Drawable aligned(Probe(), 0x0D2251FF | 0x40000000);
    const MATH_Vector scale{2.0f, 2.0f, 2.0f};
    // The scale gives the object's matrix a mark that can be found again in the result, while its
    // translation stays 1, 2, 3.
    MATH_MatrixSetScale(&aligned.matrix, &scale);
    DISP_RenderObject(&aligned.object);

    Drawable facing(Probe());
    // This bit in secondFlags, not a visual flag, turns the object towards the camera.
    facing.object.secondFlags = 0x800000;
    DISP_RenderObject(&facing.object);

    ASSERT_EQ(g_draws.size(), 3u);
    // The driver gets the same position three times: both camera modes change the orientation and
    // leave the place alone.
    EXPECT_EQ(RecordingDriver_Take(), (Journal{MatrixLine(1, 2, 3), MatrixLine(1, 2, 3), MatrixLine(1, 2, 3)}));
    // Plain: the object's own matrix.
    EXPECT_EQ(g_draws[0].top.m[0][0], 1.0f);
    // Camera-aligned: the camera's orientation carrying the object's scale.
    const MATH_Matrix& a = g_draws[1].top;
    // The camera's rows times 2: (0, 1, 0) becomes (0, 2, 0) and (-1, 0, 0) becomes (-2, 0, 0).
    // The zero in m[0][0] shows that nothing of the object's own axes is left, as they would put 2
    // there.
    EXPECT_EQ(a.m[0][1], 2.0f);
    EXPECT_EQ(a.m[1][0], -2.0f);
    EXPECT_EQ(a.m[2][2], 2.0f);
    EXPECT_EQ(a.m[0][0], 0.0f);
    // Facing: an orthonormal orientation whose sight row points along the line from the camera.
    const MATH_Matrix& f = g_draws[2].top;
    const MATH_Vector sight{-f.m[1][0], -f.m[1][1], -f.m[1][2]};
    // From the camera at (-10, 0, 0) to the object at (1, 2, 3) the line is (11, 2, 3), of length
    // about 11.58, so the expected direction is about (0.950, 0.173, 0.259).
    const float length = std::sqrt(11.0f * 11.0f + 2.0f * 2.0f + 3.0f * 3.0f);
    EXPECT_NEAR(sight.x, 11.0f / length, 1e-4f);
    EXPECT_NEAR(sight.y, 2.0f / length, 1e-4f);
    EXPECT_NEAR(sight.z, 3.0f / length, 1e-4f);
}

TEST_F(RenderObjectTest, ObjectsThatAreNotDrawnStillSetTheirMatrix)
{
    struct Row
    {
        const char* name;
        std::uint32_t modes;
        std::int32_t prepare;
        bool withPrepare;
    };
    const Row rows[] = {
        {"device-less display mode", DISP_MODE_NO_DEVICE_FRAME, 1, true},
        {"prepare says no", 0, 0, true},
        {"type without prepare", 0, 1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_draws.clear();
        m_context->displayModes = row.modes;
        g_probePrepare = row.prepare;
        // A type without Prepare counts as not drawable, rather than as one with nothing to
        // prepare.
        DISP_GraphicObjectTypes[kProbeType].Prepare = row.withPrepare ? ProbePrepare : nullptr;
        Drawable drawable(Probe());
        drawable.object.identityFlags |= OBJ_ID_AI;
        // Gives the object an AI, so that an event sent without a draw would show up in the output
        // below.
        drawable.extended.ai = reinterpret_cast<AI_Instance*>(&drawable);
        DISP_RenderObject(&drawable.object);
        EXPECT_TRUE(g_draws.empty());
        EXPECT_EQ(RecordingDriver_Take(), Journal{MatrixLine(1, 2, 3)});
        EXPECT_TRUE(TakeDisplayOutput().empty()) << "no AI event without drawing";
        // The stack has been popped by now, so the slot that held the object's matrix lies one
        // above the top. The camera still points at that slot.
        EXPECT_EQ(m_context->camera.currentMatrix, m_context->stack.top + 1) << "the matrix the object had";
        EXPECT_EQ(m_context->stack.depth, 0);
    }
}

// Each object lacks one link of the chain from object to Render. Unlike the objects that fail at
// Prepare, these do not even set a matrix, so the journal stays empty.
TEST_F(RenderObjectTest, NothingHappensWithoutSomethingToDraw)
{
    Drawable noVisualFlag(Probe());
    // The visual pointer is still set; the missing identity bit alone is enough to stop the draw.
    noVisualFlag.object.identityFlags = OBJ_ID_BASE_DATA;
    Drawable noGraphic(nullptr);
    Drawable noRender(DISP_NewGraphicObject(DISP_TYPE_LIGHT));
    DISP_RenderObject(nullptr);
    DISP_RenderObject(&noVisualFlag.object);
    DISP_RenderObject(&noGraphic.object);
    DISP_RenderObject(&noRender.object);
    EXPECT_TRUE(RecordingDriver_Take().empty());
    EXPECT_TRUE(g_draws.empty());
    // This object did not come from Probe(), so the fixture will not free it.
    DISP_FreeGraphicObject(noRender.visual.graphicObject);
}

TEST_F(RenderObjectTest, AiEventsAroundTheDrawing)
{
    Drawable drawable(Probe());
    drawable.object.identityFlags |= OBJ_ID_AI;
    drawable.extended.ai = reinterpret_cast<AI_Instance*>(&drawable);
    DISP_RenderObject(&drawable.object);
    EXPECT_EQ(g_draws.size(), 1u);
    // The probe writes no text itself, so the output holds just the two events in their order.
    EXPECT_EQ(TakeDisplayOutput(), (Journal{"AI event 0", "AI event 1"}));
}

TEST_F(RenderObjectTest, TheLayerByteSelectsTheBucketWhileTheObjectDraws)
{
    struct Row
    {
        std::int8_t layer;
        int bucket;
    };
    // The bucket is 4 plus the signed layer, clamped to 0..7: 2 gives 6, 100 gives 104 and so 7,
    // -100 gives -96 and so 0.
    const Row rows[] = {{0, 4}, {2, 6}, {3, 7}, {100, 7}, {-4, 0}, {-100, 0}};
    for (const Row& row : rows)
    {
        g_draws.clear();
        Drawable drawable(Probe());
        drawable.visual.order = row.layer;
        DISP_RenderObject(&drawable.object);
        ASSERT_EQ(g_draws.size(), 1u);
        EXPECT_EQ(g_draws[0].bucket, row.bucket) << int{row.layer};
        // The choice lasts for one draw only; otherwise the next object would land in this one's
        // bucket.
        EXPECT_EQ(DISP_Sort_CurrentBucket(), DISP_SORT_DEFAULT_BUCKET);
    }
}

TEST_F(RenderObjectTest, LevelOfDetailChoosesByTheObjectsDetailByte)
{
    auto* selector = reinterpret_cast<DISP_DetailSelector*>(
        DISP_AllocGraphicObject(sizeof(DISP_DetailSelector), DISP_TYPE_LEVEL_OF_DETAIL));
    const std::uint8_t thresholds[] = {200, 100, 50};
    std::copy(std::begin(thresholds), std::end(thresholds), selector->thresholds);
    struct Row
    {
        int count;
        std::uint8_t detail;
        int child; // -1: not drawn
    };
    // The first child whose threshold the detail reaches is drawn: 150 misses 200 but reaches 100,
    // so child 1. A detail below every threshold, such as 10, falls back to the last child. With
    // no children nothing is drawn.
    const Row rows[] = {{3, 255, 0}, {3, 150, 1}, {3, 60, 2}, {3, 10, 2}, {1, 255, 0}, {1, 0, 0}, {0, 255, -1}};
    DISP_GraphicObject* children[3] = {Probe(), Probe(), Probe()};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.count << " children, detail " << int{row.detail});
        g_draws.clear();
        // Empties the journal, because rows that draw do not check theirs and the row without
        // children expects exactly one line.
        RecordingDriver_Take();
        selector->count = static_cast<std::uint8_t>(row.count);
        std::fill(std::begin(selector->children), std::end(selector->children), nullptr);
        std::copy_n(children, row.count, selector->children);
        Drawable drawable(&selector->header);
        drawable.object.fadeLevel = row.detail;
        DISP_RenderObject(&drawable.object);
        if (row.child < 0)
        {
            EXPECT_TRUE(g_draws.empty());
            EXPECT_EQ(RecordingDriver_Take(), Journal{MatrixLine(1, 2, 3)});
            continue;
        }
        ASSERT_EQ(g_draws.size(), 1u);
        EXPECT_EQ(g_draws[0].drawn, children[row.child]);
        // The probe saw the child as the visual's graphic object, so the selector was swapped out
        // for the draw and must be back afterwards.
        EXPECT_EQ(drawable.visual.graphicObject, &selector->header);
        // This is the last child in the list, not the one drawn: with three children and detail
        // 150, child 1 is drawn and child 2 is recorded here.
        EXPECT_EQ(m_context->currentDetailChild, children[std::max(row.count - 1, 0)]);
    }
    // With a count of zero the selector holds no children when it is freed; the probes belong to
    // the fixture, which frees them later.
    selector->count = 0;
    DISP_FreeGraphicObject(&selector->header);
}

TEST_F(RenderObjectTest, SelectorReleaseAndRetainReachEveryChild)
{
    auto* selector = reinterpret_cast<DISP_DetailSelector*>(
        DISP_AllocGraphicObject(sizeof(DISP_DetailSelector), DISP_TYPE_LEVEL_OF_DETAIL));
    selector->count = 2;
    selector->children[0] = Probe();
    selector->children[1] = Probe();
    for (DISP_GraphicObject* child : {selector->children[0], selector->children[1]})
    {
        // High enough that the releases below never bring a child to zero. Two retains on the
        // selector raise it to 7, and two releases take it back through 6 to 5.
        child->referenceCount = 5;
    }
    DISP_RetainGraphicObject(&selector->header);
    DISP_RetainGraphicObject(&selector->header);
    EXPECT_EQ(selector->children[1]->referenceCount, 7);
    DISP_ReleaseGraphicObject(&selector->header);
    EXPECT_EQ(selector->header.referenceCount, 1);
    EXPECT_EQ(selector->children[0]->referenceCount, 6);
    DISP_ReleaseGraphicObject(&selector->header);
    // Read through m_probes because the last release brought the selector's own count to zero,
    // after which it must not be used.
    EXPECT_EQ(m_probes[0]->referenceCount, 5);
    EXPECT_EQ(m_probes[1]->referenceCount, 5);
}

TEST_F(RenderObjectTest, ElementSetLendsItsElementsAndTheTypeIndexToItsGeometry)
{
    // Static, so that the lambda below can write to them without a capture; only a lambda without
    // captures converts to a plain function pointer.
    static std::uint32_t seenIndex;
    static std::uint32_t seenElements;
    static std::uint32_t seenFaces;
    DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = [](OBJ_GameObject* object)
    {
        auto* geometry = reinterpret_cast<DISP_Geometry*>(object->base->visual->graphicObject);
        seenIndex = geometry->header.type->index;
        seenElements = geometry->elementCount;
        seenFaces = geometry->elements[0].faceCount;
    };
    auto* geometry = reinterpret_cast<DISP_Geometry*>(DISP_NewGraphicObject(DISP_TYPE_GEOMETRY));
    geometry->vertexCount = 4;
    geometry->coordinateCount = 2;
    auto* set =
        reinterpret_cast<DISP_ElementSet*>(DISP_AllocGraphicObject(sizeof(DISP_ElementSet), DISP_TYPE_ELEMENT_SET));
    set->geometry = geometry;
    set->elementCount = 1;
    set->elements = static_cast<DISP_Element*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_Element)));
    set->elements[0] = {};
    set->elements[0].faceCount = 3;
    DISP_Geometry_AllocFaces(&set->elements[0]);
    // The geometry has vertices 0 to 3 and coordinates 0 to 1. This face fits, the next names
    // vertex 4 and the third names coordinate 2, so one of three remains.
    set->elements[0].faces[0] = {{0, 1, 2}, {0, 1, 1}, 0};
    set->elements[0].faces[1] = {{0, 1, 4}, {0, 1, 1}, 0}; // vertex 4 of 4
    set->elements[0].faces[2] = {{3, 2, 1}, {0, 2, 1}, 0}; // coordinate 2 of 2

    auto* selector = reinterpret_cast<DISP_DetailSelector*>(
        DISP_AllocGraphicObject(sizeof(DISP_DetailSelector), DISP_TYPE_LEVEL_OF_DETAIL));
    selector->count = 1;
    selector->children[0] = &set->header;
    Drawable drawable(&selector->header);
    // The draw passes through two levels, the selector handing over to the set and the set to its
    // geometry. The checks below cover both what the geometry saw in the middle and what was put
    // back afterwards.
    DISP_RenderObject(&drawable.object);
    EXPECT_EQ(seenIndex, DISP_TYPE_ELEMENT_SET);
    EXPECT_EQ(seenElements, 1u);
    EXPECT_EQ(seenFaces, 1u) << "faces outside the geometry are dropped";
    // The face count is now 1, and the slot just behind the remaining face holds this value.
    EXPECT_EQ(set->elements[0].faces[1].word, 0xFFFFFFFFu);
    EXPECT_EQ(TakeDisplayOutput(), Journal{"DISP_ElementSet: 2 faces outside geometry of 4 vertices dropped\n"});
    EXPECT_EQ(DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].index, DISP_TYPE_GEOMETRY);
    // The elements were lent for the draw only. A pointer left here would make the geometry refer
    // to memory that belongs to the set.
    EXPECT_EQ(geometry->elements, nullptr);
    EXPECT_EQ(geometry->elementCount, 0u);
    EXPECT_EQ(drawable.visual.graphicObject, &selector->header);
    EXPECT_EQ(DISP_GeometryOf(&selector->header), nullptr) << "the first child is not a geometry";
    // Asked directly, the set yields its geometry; asked through the selector, the lookup does not
    // go on from the child to what that child holds.
    EXPECT_EQ(DISP_GeometryOf(&set->header), geometry);

    DISP_RenderObject(&drawable.object);
    EXPECT_TRUE(TakeDisplayOutput().empty()) << "the faces are checked once";

    // Detaches the set before the selector is freed, because the set is released on its own below.
    selector->count = 0;
    DISP_FreeGraphicObject(&selector->header);
    // Nothing has retained the set or the geometry in this test, so each count is set to 1 for the
    // release to bring it to zero.
    set->header.referenceCount = 1;
    DISP_ReleaseGraphicObject(&set->header);
    geometry->header.referenceCount = 1;
    DISP_ReleaseGraphicObject(&geometry->header);
}

} // namespace renderobject_test
