/*
 * Tests the deferred drawing of objects: each one is filed in a layer's bucket under a key made
 * from its view depth, and a flush then draws them in bucket and key order. The fixture swaps the
 * geometry type's Render for a lambda that notes every call in g_drawn. A test defers some
 * Transparent objects, flushes, and compares g_drawn and the recorded driver calls with what it
 * expects. The sort's state, the type table and g_drawn are global, so SetUp and TearDown put them
 * in a known state around each test.
 */
#include "engine/display/sort.h"

#include "engine/base/vec3.h"
#include "engine/display/smalltypes.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/recording_effect_hooks.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace sort_test
{
// Which objects the geometry type drew during a flush, in order, with the flags it saw.
struct Drawn
{
    OBJ_GameObject* object;
    std::uint32_t renderFlags;
    // Taken from the top of the matrix stack during the draw, so it shows which matrix the flush
    // had put there.
    float viewZ;
};
std::vector<Drawn> g_drawn;

// A game object with a geometry visual, deferred from a view depth.
struct Transparent
{
    // Links the parts through pointers to this object's own members, so a Transparent must stay
    // where it was built; the tests keep it in a local variable or behind a unique_ptr.
    explicit Transparent(std::int8_t layer = 0, std::uint32_t type = DISP_TYPE_GEOMETRY)
    {
        header.type = &DISP_GraphicObjectTypes[type];
        visual.graphicObject = &header;
        visual.order = layer;
        base.visual = &visual;
        object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
        object.base = &base;
        object.extended = &extended;
    }

    DISP_GraphicObject header{};
    OBJ_Visual visual{};
    OBJ_BaseData base{};
    OBJ_ExtendedData extended{};
    OBJ_GameObject object{};
};

class SortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_drawn.clear();
        DISP_Sort_Init();
        m_ownRender = DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render;
        // The lambda captures nothing, which lets it convert to the plain function pointer in the
        // type table; that is why it records into a global.
        DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = [](OBJ_GameObject* object)
        {
            const DISP_DisplayContext* context = DISP_CurrentContext;
            g_drawn.push_back({object, context->currentRenderFlags, context->stack.top->m[3][2]});
        };
        // Discards what the driver has recorded so far, so that a later take counts only the
        // test's own calls.
        RecordingDriver_Take();
    }

    void TearDown() override
    {
        DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = m_ownRender;
        // Needed when a test stops between SetDisabled and SetEnabled; otherwise the next test
        // would defer nothing.
        DISP_Sort_SetEnabled();
        DISP_Sort_Reset();
    }

    // Defers the object as a geometry drawn at view depth z in its layer's bucket would.
    void Defer(Transparent& t, float z, std::uint32_t renderFlags = 0x11)
    {
        DISP_Sort_SelectBucket(DISP_Sort_BucketOfLayer(t.visual.order));
        MATH_Matrix matrix;
        MATH_MatrixSetIdentity(&matrix);
        matrix.m[3][2] = z;
        DISP_MatrixStack_Push(&m_context->stack, &matrix);
        m_context->currentRenderFlags = renderFlags;
        // A context whose deferred bit is set ignores further deferrals, so without this only the
        // first object of a test would be filed.
        m_context->renderStateFlags &= ~DISP_RS_DEFERRED;
        DISP_Sort_DeferObject(m_context.get(), &t.object);
        // The matrix leaves the stack before any flush, so a correct view depth in g_drawn proves
        // that the deferral kept its own copy.
        DISP_MatrixStack_Drop(&m_context->stack);
        DISP_Sort_SelectBucket(DISP_SORT_DEFAULT_BUCKET);
    }

    DisplayContextScope m_context;
    void (*m_ownRender)(OBJ_GameObject*) = nullptr;
};

TEST_F(SortTest, KeysOrderDepths)
{
    EXPECT_EQ(DISP_Sort_Key(0.0f), 0u);
    EXPECT_EQ(DISP_Sort_Key(-1.0f), 0u);
    // The key is the float's bit pattern shifted right by 18: 0x3F800000 gives 4064. Bit patterns
    // of positive floats rise with their value, so keys keep the order, though close values can
    // share one.
    EXPECT_EQ(DISP_Sort_Key(1.0f), 0x3F800000u >> 18);
    // These are the reciprocals of depths 20 and 10: the farther object has the lower key, and
    // FlushOrder shows it drawn first.
    EXPECT_LT(DISP_Sort_Key(1.0f / 20.0f), DISP_Sort_Key(1.0f / 10.0f));
    // Infinity is 0x7F800000, which gives key 8160, so even the largest depth value stays inside
    // 8192 keys.
    EXPECT_LT(DISP_Sort_Key(std::numeric_limits<float>::infinity()), 8192u);
}

TEST_F(SortTest, FlushOrder)
{
    Transparent near0, far0, behind0, sameKeyFirst, sameKeySecond, layer5, layerMinus4;
    layer5.visual.order = 5;
    layerMinus4.visual.order = -4;
    Defer(near0, 10.0f);
    Defer(far0, 20.0f);
    Defer(behind0, -3.0f);
    Defer(sameKeyFirst, 30.0f);
    Defer(sameKeySecond, 30.0f);
    // The nearest object is in the layer drawn first and the farthest in the one drawn last, the
    // reverse of far to near, so a sort by depth alone would fail.
    Defer(layer5, 1.0f);
    Defer(layerMinus4, 1000.0f);
    const MATH_Matrix base = m_context->stack.slots[0];
    RecordingEffectHooks hooks;
    // Both values differ from those used while deferring, so the checks below show that the flush
    // puts the context back.
    m_context->currentRenderFlags = 0xABCD;
    m_context->renderStateFlags = 0x20;
    DISP_Sort_FlushAll();
    // Layer 3 (bucket 7) first, layer -4 last; within a layer far to near, then the last deferred first.
    const std::vector<OBJ_GameObject*> expected = {&layer5.object,       &behind0.object, &sameKeySecond.object,
                                                   &sameKeyFirst.object, &far0.object,    &near0.object,
                                                   &layerMinus4.object};
    ASSERT_EQ(g_drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(g_drawn[i].object, expected[i]) << i;
        EXPECT_EQ(g_drawn[i].renderFlags, 0x11u);
    }
    EXPECT_EQ(g_drawn[5].viewZ, 10.0f) << "drawn with the matrix it was deferred with";
    EXPECT_EQ(RecordingDriver_Take().size(), expected.size()) << "one object matrix each";
    EXPECT_EQ(m_context->currentRenderFlags, 0xABCDu);
    EXPECT_EQ(m_context->renderStateFlags, 0x20u);
    EXPECT_EQ(std::memcmp(&m_context->stack.slots[0], &base, sizeof base), 0);
    EXPECT_EQ(m_context->stack.depth, 0);
    // One reservation serves the whole flush however many objects it draws; 768 vertices are three
    // for each of 256 triangles.
    ASSERT_EQ(hooks.reserves.size(), 1u);
    EXPECT_EQ(hooks.reserves[0].vertices, 768);
    EXPECT_EQ(hooks.reserves[0].elements, 1);
    EXPECT_EQ(hooks.reserves[0].triangles, 256);
    g_drawn.clear();
    DISP_Sort_FlushAll();
    EXPECT_TRUE(g_drawn.empty()) << "a flush empties the buckets";
}

TEST_F(SortTest, OnlyDrawableTypesAreDrawnAndEachObjectIsDeferredOnce)
{
    Transparent geometry, light(0, DISP_TYPE_LIGHT);
    Defer(geometry, 5.0f);
    Defer(light, 5.0f);
    // A second deferral within one drawing does nothing.
    m_context->renderStateFlags |= DISP_RS_DEFERRED;
    DISP_Sort_DeferObject(m_context.get(), &geometry.object);
    DISP_Sort_FlushAll();
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].object, &geometry.object);
    EXPECT_EQ(RecordingDriver_Take().size(), 2u) << "the light's matrix is set all the same";
}

TEST_F(SortTest, RefusedObjectsAreNotDrawnButMarked)
{
    std::vector<std::unique_ptr<Transparent>> objects;
    // One object more than there are records, so the last deferral finds none left.
    for (int i = 0; i < DISP_SORT_RECORDS + 1; ++i)
    {
        objects.push_back(std::make_unique<Transparent>());
        Defer(*objects.back(), 1.0f + i);
    }
    // Defer clears the bit before every deferral, so what is seen here was set by the last,
    // refused one.
    EXPECT_TRUE(m_context->renderStateFlags & DISP_RS_DEFERRED) << "set for the refused one too";
    DISP_Sort_FlushAll();
    EXPECT_EQ(g_drawn.size(), static_cast<std::size_t>(DISP_SORT_RECORDS));

    DISP_Sort_Reset();
    DISP_Sort_SetDisabled();
    Transparent hidden;
    Defer(hidden, 3.0f);
    EXPECT_EQ(DISP_Sort_AddObjectRecord(3.0f), nullptr);
    // Deferral is enabled again before the flush, so the object is missing because it was refused
    // when deferred, not because the flush was switched off.
    DISP_Sort_SetEnabled();
    g_drawn.clear();
    DISP_Sort_FlushAll();
    EXPECT_TRUE(g_drawn.empty()) << "nothing drawn while deferral was disabled";
}

TEST_F(SortTest, ExplicitDepthAndAiEvent)
{
    Transparent generator;
    generator.object.identityFlags |= OBJ_ID_AI;
    // No AI instance is built here: the field holds the address of the Transparent itself, so
    // nothing run by this test may read through it as one.
    generator.extended.ai = reinterpret_cast<AI_Instance*>(&generator);
    Transparent atZero;
    DISP_Sort_SelectBucket(DISP_SORT_DEFAULT_BUCKET);
    DISP_Sort_DeferObjectAtDepth(m_context.get(), 4.0f, &generator.object);
    m_context->renderStateFlags &= ~DISP_RS_DEFERRED;
    DISP_Sort_DeferObjectAtDepth(m_context.get(), 0.0f, &atZero.object);
    // Drops earlier output, so the text compared below comes from the flush. Only the generator
    // has OBJ_ID_AI, hence one event for two drawn objects.
    TakeDisplayOutput();
    DISP_Sort_FlushAll();
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0].object, &atZero.object) << "depth 0 has key 0";
    EXPECT_EQ(TakeDisplayOutput(), std::vector<std::string>{"AI event 0"});
}

// A reset between a deferral and its flush forgets the deferral; the next deferrals reuse its node.
TEST_F(SortTest, ResetForgetsDeferralsThatWereNotFlushed)
{
    struct Row
    {
        const char* name;
        float before;                // depth of the deferral the reset forgets
        std::vector<float> after;    // depths deferred after the reset, in order
        std::vector<int> drawnOrder; // indices into `after`, in drawing order
    };
    // In the second row the forgotten depth 5 lies between 10 and 2, so its key falls inside the
    // range of keys that the flush walks.
    const Row rows[] = {
        // Without emptying the heads the reused node links to itself and the flush never ends.
        {"same key", 5.0f, {5.0f}, {0}},
        // Without it the stale head sends the flush to the reused node a second time.
        {"key inside the new range", 5.0f, {10.0f, 2.0f}, {0, 1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Transparent forgotten;
        Defer(forgotten, row.before);
        DISP_Sort_Reset();
        std::vector<std::unique_ptr<Transparent>> objects;
        for (float z : row.after)
        {
            objects.push_back(std::make_unique<Transparent>());
            Defer(*objects.back(), z);
        }
        g_drawn.clear();
        DISP_Sort_FlushAll();
        // Stops the test on a wrong count, because the loop below indexes g_drawn by the expected
        // length.
        ASSERT_EQ(g_drawn.size(), row.drawnOrder.size());
        for (std::size_t i = 0; i < row.drawnOrder.size(); ++i)
        {
            EXPECT_EQ(g_drawn[i].object, &objects[row.drawnOrder[i]]->object) << i;
        }
    }
}

} // namespace sort_test
