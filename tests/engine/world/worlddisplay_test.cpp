/*
 * Runs the world's display pass, and the fade and glow steps inside it, against small worlds built
 * by hand, then checks the order of the calls, what reaches the driver, and what is left in the
 * context and on the objects. The fixture links a fresh world's first view to a 640 by 480
 * context; its helpers place objects, attach lights and file them in the tables that the pass
 * reads. Tests that go through rows share one world, so a row has to undo what would disturb the
 * next. Hooks and driver callbacks are lambdas without captures, so what they hear goes into
 * namespace-level or static variables. Tests that call one step directly first set the camera,
 * projection and frustum that a whole pass would set itself.
 */
#include "engine/base/fasttables.h"
#include "engine/collision/frustum.h"
#include "engine/display/camera.h"
#include "engine/display/colour.h"
#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/fogtable.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/passjournal.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace worlddisplay_test
{

// Points to the running fixture's m_log, because the log hook captures nothing and cannot reach
// the fixture otherwise. It is null outside a running fixture test.
std::vector<std::string>* g_log = nullptr;

// A world with a display context whose views show it; objects placed in it carry display records that
// are detached before the world goes.
class WorldDisplay : public testing::Test
{
protected:
    // The hooks are process-wide, so the old set is kept and just the log entry is changed in a
    // copy of it. The hook writes through g_log unchecked, so g_log has to be set before anything
    // logs.
    void SetUp() override
    {
        MATH_Init();
        m_context = DISP_CreateDisplayContext();
        m_context->screenWidth = 640;
        m_context->screenHeight = 480;
        m_world->views[0].context = m_context;
        m_savedHooks = DISP_GetShellHooks();
        DISP_ShellHooks hooks = m_savedHooks;
        hooks.logPrint = [](const char* text) { g_log->push_back(text); };
        DISP_SetShellHooks(hooks);
        g_log = &m_log;
        // With this factor a fade level reads as a percentage of size over distance: size 2 at
        // distance 4 gives 50.
        m_context->viewPass.fadeFactor = 100.0f;
    }

    // Runs before the members are destroyed, so the world still exists while the graphic objects
    // are released from its objects.
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            // Objects that got no light may have no extended data at all, so both pointers are
            // tested.
            if (object->extended && object->extended->graphicObject)
            {
                DISP_ReleaseGraphicObject(object->extended->graphicObject);
                object->extended->graphicObject = nullptr;
            }
        }
        // The hooks go back before g_log is cleared; in the other order, a message in between
        // would be written through a null pointer.
        DISP_SetShellHooks(m_savedHooks);
        g_log = nullptr;
        DISP_DestroyDisplayContext(m_context);
    }

    // A present object at the position with a sphere of the radius (a box of that diagonal's corner when
    // box is set).
    OBJ_GameObject* Place(MATH_Vector position, float size = 1.0f, bool box = false)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        object->world = m_world;
        object->secondFlags |= OBJ_SF_PRESENT;
        // The fourth row of the matrix holds the translation.
        object->matrices[0].m[3][0] = position.x;
        object->matrices[0].m[3][1] = position.y;
        object->matrices[0].m[3][2] = position.z;
        if (box)
        {
            // Leaves min as the object was created with it. Callers that need a real box write
            // both corners themselves afterwards, as WithZone does.
            object->volume->max = {size, 0.0f, 0.0f};
        }
        else
        {
            object->volume->max = {size, 0.0f, 0.0f};
            // Word 5 (the sixth float) marks a sphere.
            reinterpret_cast<std::uint32_t*>(object->volume)[5] = 0xFFFFFFFF;
        }
        // The object is entered twice: in the world's table for the engine, and in m_objects so
        // that TearDown can find its graphic object.
        WOR_Table_Push(&m_world->allObjects, object);
        m_objects.push_back(object);
        return object;
    }

    // Gives the object a light (no display radius unless given) and files it in the first passive table.
    DISP_Light* WithLight(OBJ_GameObject* object, std::uint32_t flags, std::uint32_t colour = 0, float range = 0.0f,
                          float displayRadius = -1.0f)
    {
        // The extended data has to exist before the graphic object can be stored in it, and
        // DISP_ObjectLight can find the light just after that store.
        OBJ_EnsureExtendedData(object);
        object->identityFlags |= OBJ_ID_GRAPHIC_OBJECT;
        object->extended->graphicObject = NewHeldGraphicObject(DISP_TYPE_LIGHT);
        DISP_Light* light = DISP_ObjectLight(object);
        light->flags = flags;
        light->colour = colour;
        light->nearRadius = 0.0f;
        light->farRadius = range;
        // A display radius of -1 counts as having none, which the fade rows below check.
        light->value = displayRadius;
        // A test that uses several objects in turn has to take each one out of this table again,
        // or the next pass would file its light too.
        WOR_Table_Push(&m_world->passive[0], object);
        return light;
    }

    // A zone light whose box (relative to its position) is min to max.
    DISP_Light* WithZone(MATH_Vector position, std::uint32_t colour, float range, MATH_Vector min, MATH_Vector max,
                         std::uint32_t listed = 0x200000)
    {
        // Asks for a box so that the sphere marker is not written; the two corners then replace
        // the one Place made up.
        OBJ_GameObject* object = Place(position, 1.0f, true);
        object->volume->min = min;
        object->volume->max = max;
        // Passing 0 for listed drops the 0x200000 bit, which gives a zone light that the pass must
        // ignore.
        return WithLight(object, DISP_LIGHT_FOG_VOLUME | listed, colour, range);
    }

    // An inactive window mask in the fixed list: the screen-space pass runs and draws nothing.
    void AddScreenEffect()
    {
        // Asks for id 5 and expects the same id back. A failed ASSERT here returns from this
        // helper alone; the calling test goes on.
        ASSERT_EQ(GFX_CreateEffectWithId(&m_world->effectLists[GFX_LIST_FIXED], 14, 5, nullptr), 5);
    }

    // Runs one whole pass and returns the journalled calls in order. The list is copied out before
    // the journal scope ends.
    Calls Display()
    {
        JournalScope journal;
        WOR_DisplayPass(m_world, m_context);
        return journal.calls;
    }

    // Must stay declared before m_world, whose initialiser reads it; members are initialised in
    // the order of their declaration.
    CurrentWorld m_current;
    WOR_World* m_world = m_current.world;
    DISP_DisplayContext* m_context = nullptr;
    DISP_ShellHooks m_savedHooks{};
    std::vector<OBJ_GameObject*> m_objects;
    std::vector<std::string> m_log;
};

// One view's calls are split into three parts because the optional steps fall at the seams: the
// depth clear comes between start and steps, the screen-space effects between steps and end.
const Calls kViewStart = {"DISP_Camera_SetFromMatrix", "DISP_Camera_ComputeProjection", "COL_Frustum_SetFromCamera"};
const Calls kSteps = {"DISP_FogTable_Clear",
                      "ROOM_Cull",
                      "MDF_RenderRecord_FrameStart",
                      "DISP_ParticleGridStep",
                      "COL_UpdateActiveRippleSurfaces",
                      "MDF_Water_BeginFrame",
                      "WOR_DisplayObjects",
                      "DISP_LaterDraw_Replay",
                      "GFX_RenderEffects 0",
                      "MDF_GlowPass_Render",
                      "MDF_GlowPass_Composite",
                      "DISP_Sort_FlushAll",
                      "MDF_SpriteField_DrawAll",
                      "MDF_Ribbon_DrawAll",
                      "GFX_RenderEffects 2",
                      "RenderStateCache::Reset",
                      "RND_PostProcessPasses",
                      "RND_SceneEnd"};
const Calls kViewEnd = {"DISP_FlushTextLayer", "RND_EndView"};

// Compares the complete journal, so an added, missing or moved step fails a row.
// MDF_Zone_UpdateRenderOptions stands outside the per-view parts: it runs once a pass, however
// many views are drawn.
TEST_F(WorldDisplay, RunsEachViewsStepsInOrder)
{
    struct Row
    {
        const char* name;
        bool secondView;
        bool secondEffectList;
        bool noOverlay;
        Calls expected;
    };
    const Calls oneView = JoinCalls({kViewStart, kSteps, kViewEnd});
    const Row rows[] = {
        {"one view", false, false, false, JoinCalls({{"MDF_Zone_UpdateRenderOptions"}, oneView})},
        // From the second view on the depth buffer is cleared.
        {"two views", true, false, false,
         JoinCalls({{"MDF_Zone_UpdateRenderOptions"}, oneView, kViewStart, {"v_Clear depth"}, kSteps, kViewEnd})},
        {"screen-space effects", false, true, false,
         JoinCalls({{"MDF_Zone_UpdateRenderOptions"},
                    kViewStart,
                    kSteps,
                    {"draw callback 31", "GFX_RenderEffects 1", "draw callback 32"},
                    kViewEnd})},
        {"overlay pass left out", false, true, true, JoinCalls({{"MDF_Zone_UpdateRenderOptions"}, oneView})},
    };
    for (const Row& row : rows)
    {
        if (row.secondView)
        {
            // The added view stays in the world for the remaining rows; the loop at the end of the
            // row takes away its context so that it draws nothing there.
            const int index = WOR_AddView(m_world);
            m_world->views[index].context = m_context;
        }
        if (row.secondEffectList)
        {
            AddScreenEffect();
        }
        m_context->displayModes = row.noOverlay ? DISP_MODE_NO_OVERLAY : 0;
        // A value that marks the first view. In the two-view row the other view is drawn last, so
        // finding 3 in the context's camera shows that the pass put the first view's camera back.
        m_world->views[0].camera.m[3][0] = 3.0f;
        EXPECT_EQ(Display(), row.expected) << row.name;
        // After the views: the first view's camera, no current context.
        EXPECT_EQ(m_context->camera.placement.m[3][0], 3.0f) << row.name;
        EXPECT_EQ(DISP_CurrentContext, nullptr) << row.name;
        GFX_DestroyAllEffects(&m_world->effectLists[GFX_LIST_FIXED], 0);
        // Starts at 1 because the first view has to keep its context for the next row.
        for (std::uint32_t i = 1; i < m_world->viewCount; ++i)
        {
            m_world->views[i].context = nullptr;
        }
    }
    // A view of another context and a null context draw nothing.
    m_world->views[0].context = nullptr;
    // The zone update still runs when no view belongs to the context.
    EXPECT_EQ(Display(), (Calls{"MDF_Zone_UpdateRenderOptions"}));
    // There is nothing to compare here; the call has to return without touching the null context.
    WOR_DisplayPass(m_world, nullptr);
}

TEST_F(WorldDisplay, FromTheSecondViewOnOnlyDepthIsClearedThroughTheDriver)
{
    RecordingDriver_Install(m_context);
    const auto clears = []
    {
        std::vector<std::string> lines = RecordingDriver_Take();
        // Searching backwards from position 0 can match at the start of the line alone, so this
        // keeps the lines that begin with v_Clear.
        std::erase_if(lines, [](const std::string& line) { return line.rfind("v_Clear", 0) != 0; });
        return lines;
    };
    WOR_DisplayPass(m_world, m_context);
    EXPECT_EQ(clears(), std::vector<std::string>{});
    // Each round adds one view to those already there, and the first view causes no clear: two
    // views give one line, three give two. This counts on each take returning just the lines since
    // the one before.
    for (int views = 2; views <= 3; ++views)
    {
        const int index = WOR_AddView(m_world);
        m_world->views[index].context = m_context;
        WOR_DisplayPass(m_world, m_context);
        EXPECT_EQ(clears(), std::vector<std::string>(static_cast<std::size_t>(views - 1), "v_Clear(2, 0x00000000)"));
    }
}

TEST_F(WorldDisplay, TheScreenSpacePassIsAnnouncedThroughTheDrawCallback)
{
    // Static so that the lambda can use it without a capture. It outlives the test body, so it is
    // emptied before use in case the test is run again in the same process.
    static std::vector<std::uint32_t> codes;
    codes.clear();
    m_context->driver.l_Request = [](std::uint32_t id, std::intptr_t) -> std::intptr_t
    {
        codes.push_back(id);
        return 0;
    };
    AddScreenEffect();
    WOR_DisplayPass(m_world, m_context);
    GFX_DestroyAllEffects(&m_world->effectLists[GFX_LIST_FIXED], 0);
    m_context->driver.l_Request = nullptr;
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{31, 32}));
}

TEST_F(WorldDisplay, TheViewsScaleIsTheCamerasSizeFactor)
{
    struct Row
    {
        float scale;
        float expected;
    };
    // A usable scale passes through unchanged; zero, negative, NaN and infinite scales are
    // replaced by 1.
    const Row rows[] = {
        {0.75f, 0.75f},
        {2.0f, 2.0f},
        // A world file's scale that would make the view's size on the screen infinite or negative.
        {0.0f, 1.0f},
        {-1.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const Row& row : rows)
    {
        m_world->views[0].scale = row.scale;
        // Starts from a value that no row expects, so a pass that left the multiplier alone would
        // fail each row.
        m_context->camera.aspectMultiplier = 5.0f;
        WOR_DisplayPass(m_world, m_context);
        EXPECT_EQ(m_context->camera.aspectMultiplier, row.expected) << row.scale;
    }
}

TEST_F(WorldDisplay, FilesObjectsIntoTheContextsLightListsByTheirLights)
{
    using List = DISP_LightList DISP_DisplayContext::*;
    // Pointers to members let one table of rows name the list to look at, whichever context is
    // used.
    const List a = &DISP_DisplayContext::lightsA;
    const List b = &DISP_DisplayContext::lightsB;
    const List c = &DISP_DisplayContext::lightsC;
    struct Row
    {
        const char* name;
        std::uint32_t lightFlags;
        std::uint32_t secondFlags;
        int maskMode;
        List list; // where it goes
        bool listed;
    };
    // Without 0x200000 a light goes nowhere. 0x80000 sends it to list B unless the mask mode is 2,
    // and it keeps the light out of list A even then, as the fourth row shows. 0x200 means list A,
    // except with 5 in the low bits. 0x800000 means list C unless 0x400000 is set too, and it
    // works alongside 0x200. The object's own 0x20000 flag overrides them all.
    const Row rows[] = {
        {"list B", 0x200000 | 0x80000, 0, 0, b, true},
        {"list B, mode 1", 0x200000 | 0x80000, 0, 1, b, true},
        {"list B, mode 2", 0x200000 | 0x80000, 0, 2, b, false},
        {"list B before list A", 0x200000 | 0x80000 | 0x200, 0, 2, a, false},
        {"list A", 0x200000 | 0x200, 0, 0, a, true},
        {"list A, kind 5", 0x200000 | 0x200 | 5, 0, 0, a, false},
        {"list C", 0x200000 | 0x800000, 0, 0, c, true},
        {"list C, excluded", 0x200000 | 0x800000 | 0x400000, 0, 0, c, false},
        {"list A and list C", 0x200000 | 0x200 | 0x800000, 0, 0, c, true},
        {"not listed", 0x200, 0, 0, a, false},
        {"suppressed", 0x200000 | 0x200, 0x20000, 0, a, false},
    };
    for (const Row& row : rows)
    {
        m_context->viewPass.maskMode = row.maskMode;
        OBJ_GameObject* object = Place({0, 0, 0});
        WithLight(object, row.lightFlags);
        object->secondFlags |= row.secondFlags;
        Display();
        const DISP_LightList& list = m_context->*row.list;
        EXPECT_EQ(list.count, row.listed ? 1 : 0) << row.name;
        // The count is tested again because a failed EXPECT does not stop the test, and reading
        // the first item of an empty list would prove nothing.
        if (row.listed && list.count == 1)
        {
            EXPECT_EQ(list.items[0], object) << row.name;
        }
        // No zone light: the view is not fogged.
        EXPECT_EQ(DISP_FogTable_Count(), 0) << row.name;
        EXPECT_EQ(DISP_ViewFogIndex(), -1) << row.name;
        // Not displayable: not filed at all, and the lists of the next view start empty.
        object->secondFlags &= ~OBJ_SF_PRESENT;
        Display();
        for (const List other : {a, b, c})
        {
            EXPECT_EQ((m_context->*other).count, 0) << row.name;
        }
        WOR_Table_Remove(&m_world->passive[0], object);
    }
}

TEST_F(WorldDisplay, TheSmallestZoneLightAroundTheCameraTakesTheOthersFog)
{
    const std::uint32_t red = 0x00FF0000;
    const std::uint32_t green = 0x0000FF00;
    const std::uint32_t blue = 0x000000FF;
    // Both boxes hold the camera (at the origin); a third light lies 40 away with a range of 50.
    DISP_Light* large = WithZone({0, 0, 0}, red, 50.0f, {-10, -10, -10}, {10, 10, 10});
    DISP_Light* small = WithZone({0, 0, 0}, blue, 10.0f, {-1, -1, -1}, {1, 1, 1});
    // The near face of this box is at x = 40, so the light's strength at the camera is (50 - 40) /
    // 50 = 0.2, which tripled gives the 0.6 used in the blend below.
    DISP_Light* far = WithZone({41, 0, 0}, green, 50.0f, {-1, -1, -1}, {1, 1, 1});
    DISP_Light* off = WithZone({0, 0, 0}, blue, 10.0f, {-1, -1, -1}, {1, 1, 1}, 0);
    // A stale index, to show that the pass resets lights it does not list. This box is as small as
    // the smallest one, yet it must not be chosen.
    off->fogIndex = 3;
    large->nearRadius = 4.0f;
    Display();
    ASSERT_EQ(DISP_FogTable_Count(), 3);
    // The indices follow the order in which the lights were filed, not their size or distance.
    EXPECT_EQ(large->fogIndex, 0);
    EXPECT_EQ(small->fogIndex, 1);
    EXPECT_EQ(far->fogIndex, 2);
    EXPECT_EQ(off->fogIndex, DISP_NO_FOG_INDEX);
    // Both boxes hold the camera; the one 2 wide wins over the one 20 wide.
    EXPECT_EQ(DISP_ViewFogIndex(), 1);
    // The enclosing light reaches the camera fully (3 x 1, capped at 1); the far one with 3 x 0.2.
    const DISP_FogRecord* camera = DISP_ViewFogEntry(1);
    // Nothing of the small light's own blue is left: the large light replaces it completely with
    // red, and the far one then pulls that 0.6 of the way to green. The end distance likewise
    // becomes 50 instead of the light's own 10.
    EXPECT_EQ(camera->colour, DISP_ColorLerp(red, green, 0.6f));
    EXPECT_FLOAT_EQ(camera->end, 50.0f);
    EXPECT_EQ(camera->flags & 1, 1);
    // Just the camera's entry is blended. The large light's entry keeps its own colour and its own
    // near and far radius.
    const DISP_FogRecord* first = DISP_ViewFogEntry(0);
    EXPECT_EQ(first->colour, red);
    EXPECT_FLOAT_EQ(first->start, 4.0f);
    EXPECT_FLOAT_EQ(first->end, 50.0f);
    EXPECT_EQ(DISP_ViewFogEntry(3), nullptr);
}

TEST_F(WorldDisplay, ZonePointsMeasureTheCameraThroughTheNearestPoint)
{
    DISP_Light* light = WithZone({5, 0, 0}, 0x20, 8.0f, {-1, -1, -1}, {1, 1, 1});
    DISP_FogVolumeHandles points{};
    // The points are relative to the light, like its box: they land at (5, 3, 0), about 5.8 away,
    // and at the origin. The second one decides, so the nearest point counts and not the first.
    points.count = 2;
    points.vectors[0] = {0, 3, 0};
    points.vectors[1] = {-5, 0, 0};
    light->fogHandles = &points;
    // The camera stands on the second point: the box (4 away) does not count.
    Display();
    EXPECT_EQ(DISP_ViewFogIndex(), 0);
    // Without points the box is measured again. Its near face is 4 away, within the range of 8,
    // but the camera is not inside it, so the view gets no fog entry. This also drops the pointer
    // to the local points before they go out of scope.
    light->fogHandles = nullptr;
    Display();
    EXPECT_EQ(DISP_ViewFogIndex(), -1);
}

TEST_F(WorldDisplay, ASeventeenthZoneLightIsLeftOutAndLoggedOnce)
{
    std::vector<DISP_Light*> lights;
    for (int i = 0; i < 17; ++i)
    {
        // The boxes start at x = 99 with a range of 5, so none reaches the camera and the test is
        // about the table's room alone.
        lights.push_back(
            WithZone({100.0f + static_cast<float>(i) * 10.0f, 0, 0}, 0x10101, 5.0f, {-1, -1, -1}, {1, 1, 1}));
    }
    Display();
    // The second pass overflows the table again but must not add a second warning.
    Display();
    EXPECT_EQ(DISP_FogTable_Count(), DISP_FOG_TABLE_ENTRIES);
    EXPECT_EQ(lights[15]->fogIndex, 15);
    EXPECT_EQ(lights[16]->fogIndex, DISP_NO_FOG_INDEX);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("[Warning] WOR_DisplayPass()"), std::string::npos);
}

TEST(WorldFadeLevel, SizeOverDistanceOnSquares)
{
    // This test does without the fixture, so it has to set up the maths tables itself.
    MATH_Init();
    DISP_DisplayContext context{};
    context.viewPass = {1.0f, 100.0f, 0};
    struct Row
    {
        const char* name;
        float size;
        float squaredDistance;
        int level;
    };
    // The level is size / distance x 100, with the distance given squared. 2 / 4 x 100 is 50; 10 /
    // 1 x 100 is 1000, capped at 255; 0.001 / 100 x 100 is 0.001, which would truncate to 0 but is
    // raised to 1, so that 0 stays distinct from a very small object.
    const Row rows[] = {
        {"half", 2.0f, 16.0f, 50},
        {"zero distance", 1.0f, 0.0f, 255},
        {"capped", 10.0f, 1.0f, 255},
        {"truncated to 0 gives 1", 0.001f, 10000.0f, 1},
    };
    for (const Row& row : rows)
    {
        EXPECT_NEAR(WOR_FadeLevel(row.size, row.squaredDistance, &context), row.level, 1) << row.name;
    }
    // Doubling the size factor doubles the level, from 50 to 100.
    context.viewPass.sizeFactor = 2.0f;
    EXPECT_NEAR(WOR_FadeLevel(2.0f, 16.0f, &context), 100, 1);
}

TEST_F(WorldDisplay, FadeMeasurementShowsAndHides)
{
    struct Row
    {
        const char* name;
        MATH_Vector position;
        bool box;
        std::uint32_t secondFlags;
        std::uint8_t thirdFlags;
        float displayRadius; // 0: no record
        std::uint8_t previousLevel;
        std::uint32_t threshold;
        int level;
        bool shown;
    };
    // Switches the threshold test off. It is a special value and not just a high limit: objects
    // whose previous level was 77 are still shown under it.
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    // The camera sits at the origin: a sphere of radius 2 at distance 4 measures 50, a box of diagonal 2
    // the same.
    const Row rows[] = {
        {"sphere, no threshold", {0, -4, 0}, false, 0, 0, 0, 77, kNone, 50, true},
        {"box", {0, -4, 0}, true, 0, 0, 0, 77, kNone, 50, true},
        {"suppressed", {0, -4, 0}, false, 0x20000, 0, 0, 77, kNone, 0, false},
        {"left out of the measure", {0, -4, 0}, false, 0, 0x8, 0, 77, kNone, 77, false},
        {"display radius reached", {0, -4, 0}, false, 0, 0, 100.0f, 77, kNone, 50, true},
        {"display radius not reached", {0, -4, 0}, false, 0, 0, 10.0f, 77, kNone, 50, false},
        {"display radius -1: none", {0, -4, 0}, false, 0, 0, -1.0f, 77, kNone, 50, true},
        {"below the threshold: measured, hidden", {0, -4, 0}, false, 0, 0, 0, 10, 60, 50, false},
        {"above the threshold", {0, -4, 0}, false, 0, 0, 0, 70, 60, 50, true},
        // Measured to the first view, which sits on the object.
        {"faded to the first view", {0, -4, 0}, false, 0x10000000, 0, 0, 77, kNone, 255, true},
    };
    for (const Row& row : rows)
    {
        OBJ_GameObject* object = Place(row.position, 2.0f, row.box);
        if (row.box)
        {
            object->volume->min = {0, 0, 0};
            object->volume->max = {2, 0, 0};
        }
        object->secondFlags |= row.secondFlags;
        object->thirdFlags |= row.thirdFlags;
        object->fadeLevel = row.previousLevel;
        if (row.displayRadius != 0.0f)
        {
            WithLight(object, 0, 0, 0.0f, row.displayRadius);
            // WithLight is used here for the display radius alone, so the light is taken out of
            // the passive table again.
            WOR_Table_Remove(&m_world->passive[0], object);
        }
        m_world->fadeThreshold = row.threshold;
        // The measurement goes through this list, so the object is put in for its own row and
        // taken out at the end.
        MEM_List_Insert(&m_world->displayOrder, object);
        // The first view's camera is where the objects are measured from only for 0x10000000.
        m_world->views[0].camera.m[3][1] = row.secondFlags & 0x10000000 ? -4.0f : 0.0f;
        // WOR_MeasureFade is called without the pass around it, so the camera, the projection and
        // the frustum are set here in the order a view's start uses.
        DISP_Camera_SetFromMatrix(&m_context->camera, &MATH_IdentityMatrix);
        DISP_Camera_ComputeProjection(&m_context->projection, &m_context->camera, 640, 480);
        COL_Frustum_SetFromCamera(&m_context->camera);
        WOR_MeasureFade(m_world, m_context);
        EXPECT_NEAR(object->fadeLevel, row.level, 1) << row.name;
        // An object counts as shown when the flag is absent, hence the negation.
        EXPECT_EQ(!(object->secondFlags & OBJ_SF_NOT_SHOWN), row.shown) << row.name;
        MEM_List_Remove(&m_world->displayOrder, object);
        object->secondFlags &= ~row.secondFlags;
    }
}

// The camera looks along its negated y axis: in front an object is measured; behind, it gets level 0 and
// stays hidden.
TEST_F(WorldDisplay, FadeMeasurementLeavesObjectsOutsideTheFrustumAtZero)
{
    OBJ_GameObject* front = Place({0, -50, 0});
    OBJ_GameObject* back = Place({0, 50, 0});
    // A leftover level, so that the 0 expected below must have been written by this pass.
    back->fadeLevel = 9;
    m_world->fadeThreshold = 0xFFFFFFFF;
    MEM_List_Insert(&m_world->displayOrder, front);
    MEM_List_Insert(&m_world->displayOrder, back);
    Display();
    EXPECT_FALSE(front->secondFlags & OBJ_SF_NOT_SHOWN);
    // A sphere of size 1 at distance 50 gives 1 / 50 x 100 = 2.
    EXPECT_NEAR(front->fadeLevel, 2, 1);
    EXPECT_TRUE(back->secondFlags & OBJ_SF_NOT_SHOWN);
    EXPECT_EQ(back->fadeLevel, 0);
}

// An object with a shade-mode effect is handed to the glow pass instead of being drawn in the object
// pass; one with an effect of another kind is drawn as usual.
TEST_F(WorldDisplay, AShadeModeEffectHandsItsOwnerToTheGlowPass)
{
    // The effect type has to be registered before MDF_CreateModifier can make one below.
    MDF_RegisterModifierTypes();
    // WOR_DisplayObjects is called directly, so the current context, the camera and the frustum
    // are set here instead of by the pass.
    DISP_CurrentContext = m_context;
    // No device: an object's draw only pushes and drops its matrix.
    m_context->displayModes |= DISP_MODE_NO_DEVICE_FRAME;
    m_context->driver.v_SetObjectMatrix = [](const MATH_Matrix*) {};
    DISP_Camera_SetFromMatrix(&m_context->camera, &MATH_IdentityMatrix);
    DISP_Camera_ComputeProjection(&m_context->projection, &m_context->camera, 640, 480);
    COL_Frustum_SetFromCamera(&m_context->camera);
    m_world->fadeThreshold = 0xFFFFFFFF;
    struct Row
    {
        std::uint32_t kind;
        int drawn;
        int glowing;
    };
    for (const Row row : {Row{MDF_EFFECT_SHADE, 0, 1}, Row{MDF_EFFECT_GLARE, 1, 0}})
    {
        SCOPED_TRACE(row.kind);
        OBJ_GameObject* object = Place({0, -50, 0});
        // The extended data flag is included because the modifier is stored in object->extended
        // further down.
        OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_VISUAL | OBJ_ID_EXTENDED_DATA,
                                OBJ_CURRENT_FLAGS);
        GiveVisualResources(object, DISP_TYPE_GEOMETRY);
        MDF_EffectData effect{};
        effect.kind = row.kind;
        object->extended->modifiers = MDF_CreateModifier(object, MDF_TYPE_EFFECT, &effect);
        MEM_List_Insert(&m_world->displayOrder, object);
        {
            // The journal covers the object pass alone, so a draw made later by the glow pass
            // cannot be counted as one of its draws.
            JournalScope journal;
            WOR_DisplayObjects(m_world, m_context);
            EXPECT_EQ(std::count(journal.calls.begin(), journal.calls.end(), "DISP_RenderObject"), row.drawn);
        }
        EXPECT_EQ(MDF_GlowPass_ObjectCount(), row.glowing);
        // The glow pass draws what it was handed and forgets it.
        MDF_GlowPass_Render();
        EXPECT_EQ(MDF_GlowPass_ObjectCount(), 0);
        MEM_List_Remove(&m_world->displayOrder, object);
    }
}

// The glow pass holds 32 objects a frame; the surplus is logged once a frame.
TEST_F(WorldDisplay, TheGlowPassLogsItsSurplusOnceAFrame)
{
    DISP_CurrentContext = m_context;
    // No device: an object's draw only pushes and drops its matrix.
    m_context->displayModes |= DISP_MODE_NO_DEVICE_FRAME;
    m_context->driver.v_SetObjectMatrix = [](const MATH_Matrix*) {};
    OBJ_GameObject* object = Place({0, -50, 0});
    OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    GiveVisualResources(object, DISP_TYPE_GEOMETRY);
    for (int frame = 0; frame < 2; ++frame)
    {
        // The same object is added each time and still fills the list, so repeats are not merged:
        // 34 calls leave 32 held and 2 over, with one message for both.
        for (int i = 0; i < 34; ++i)
        {
            MDF_GlowPass_AddObject(object);
        }
        EXPECT_EQ(MDF_GlowPass_ObjectCount(), 32);
        // One message after the first frame, two after the second.
        EXPECT_EQ(m_log.size(), static_cast<std::size_t>(frame + 1));
        // Empties the list and so begins the next frame; without it the second round would start
        // with a full list.
        MDF_GlowPass_Render();
    }
}

std::vector<MATH_Matrix> g_cameras;

// The driver hears of each camera the view pass draws with: the view's, the screen-space pass's identity
// camera, and the view's again, each with the matrix stack reset onto its world-to-view matrix.
TEST_F(WorldDisplay, TheDriverIsToldTheViewsCameraAndTheScreenPasssIdentityCamera)
{
    RecordingDriver_Install(m_context);
    g_cameras.clear();
    // Copies the placement at the moment of the call. The pass may reuse one camera object for
    // several calls, and stored pointers would then all show its last state.
    m_context->driver.v_SetCamera = [](DISP_Camera* camera) { g_cameras.push_back(camera->placement); };
    MATH_Matrix view = MATH_IdentityMatrix;
    view.m[3][0] = 3.0f;
    view.m[3][1] = -7.0f;
    m_world->views[0].camera = view;
    // Begins as a copy of the context's camera and goes through the same setter as the pass, so
    // the byte comparison below is not upset by values that are equal but stored differently.
    DISP_Camera expected = m_context->camera;
    DISP_Camera_SetFromMatrix(&expected, &view);
    DISP_Camera screen = m_context->camera;
    DISP_Camera_SetFromMatrix(&screen, &MATH_IdentityMatrix);
    DISP_Camera_ComputeViewMatrix(&screen);
    // The plain pass comes first and reports one camera; the effect added in the second round
    // makes it three: view, identity, view.
    for (const bool screenPass : {false, true})
    {
        SCOPED_TRACE(screenPass);
        if (screenPass)
        {
            AddScreenEffect();
        }
        g_cameras.clear();
        WOR_DisplayPass(m_world, m_context);
        const std::vector<MATH_Matrix> cameras = g_cameras;
        // An ASSERT, because front, back and the middle entry are read below and the vector must
        // hold them.
        ASSERT_EQ(cameras.size(), screenPass ? 3u : 1u);
        EXPECT_EQ(std::memcmp(cameras.front().m, expected.placement.m, sizeof expected.placement.m), 0);
        EXPECT_EQ(std::memcmp(cameras.back().m, expected.placement.m, sizeof expected.placement.m), 0);
        if (screenPass)
        {
            EXPECT_EQ(std::memcmp(cameras[1].m, screen.placement.m, sizeof screen.placement.m), 0);
        }
        EXPECT_EQ(std::memcmp(m_context->stack.top->m, m_context->camera.worldToView.m, sizeof(float) * 16), 0)
            << "the stack stands on the view's camera after the pass";
    }
    // The effect was added in the last round, so it is still in the world's list here.
    GFX_DestroyAllEffects(&m_world->effectLists[GFX_LIST_FIXED], 0);
}

} // namespace worlddisplay_test
