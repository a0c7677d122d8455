// Texture users (keyed textures kept alive by use counts) and the later-draw list that draws their objects
// again at the end of a view.
#include "engine/display/laterdraw.h"

#include "engine/display/fogtable.h"
#include "engine/display/textureuser.h"
#include "pc/render/pcbuffers.h"
#include "tests/engine/display/geometry_draw_fixture.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace laterdraw_test
{
// A texture that cannot be found counts as 0, so the tests can still ask after the last reference
// is gone. The mask keeps the other bits of the state out of the comparison.
std::uint32_t TextureCount(std::int32_t index)
{
    const TEX_Texture* texture = TEX_GetTexture(index);
    return texture ? texture->state & TEX_STATE_COUNT : 0;
}

// Follows one user through its creation, two more uses and three releases. Uses and texture
// references are counted apart, because a use can be added without a texture reference: at the
// peak the counts stand at 3 and 2.
TEST(TextureUserTest, CountsAndTextureReferences)
{
    TextureTable_Set({});
    EXPECT_EQ(DISP_TextureUser_Get(0x1000, false, true, false), nullptr) << "absent key without create";

    // The second argument creates the missing user, the third adds a use, and the fourth, false
    // here, lets that use take a texture reference too.
    DISP_TextureUser* user = DISP_TextureUser_Get(0x1000, true, true, false);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->useCount, 1);
    ASSERT_GE(user->texture, 0);
    EXPECT_EQ(TEX_GetTexture(user->texture)->key, 0x1000u);
    EXPECT_EQ(TextureCount(user->texture), 1u);

    EXPECT_EQ(DISP_TextureUser_Get(0x1000, true, false, false), user) << "found: no reference without add";
    EXPECT_EQ(user->useCount, 1);
    EXPECT_EQ(DISP_TextureUser_Get(0x1000, false, true, false), user);
    EXPECT_EQ(user->useCount, 2);
    EXPECT_EQ(TextureCount(user->texture), 2u);
    EXPECT_EQ(DISP_TextureUser_Get(0x1000, false, true, true), user) << "add without texture";
    EXPECT_EQ(user->useCount, 3);
    EXPECT_EQ(TextureCount(user->texture), 2u);

    const std::int32_t texture = user->texture;
    // These two calls take the uses from 3 to 1 and the texture count from 2 to 0. The texture
    // references go back first, so the use that is left holds none.
    DISP_TextureUser_Release(user);
    DISP_TextureUser_Release(user);
    EXPECT_EQ(user->useCount, 1);
    EXPECT_EQ(TextureCount(texture), 0u) << "two releases gave back the two texture references";
    // The count goes from 1 to 0 here, and the pointer is not dereferenced afterwards; the lookup
    // by key shows that the user is gone.
    DISP_TextureUser_Release(user);
    EXPECT_EQ(DISP_TextureUser_Get(0x1000, false, false, false), nullptr) << "the last release unlinks";
    TEX_FreeTables();
}

// With the fourth argument set, creation ignores the request to add a use: the user starts at
// count 0 with texture -1, and the texture table stays empty.
TEST(TextureUserTest, MadeWithoutTextureHasCountZeroAndIsNeverReleasedBelowZero)
{
    TextureTable_Set({});
    DISP_TextureUser* user = DISP_TextureUser_Get(0x2000, true, true, true);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->useCount, 0);
    EXPECT_EQ(user->texture, -1);
    EXPECT_EQ(TEX_TexturesInUse(), 0);
    DISP_TextureUser_Release(user);
    EXPECT_EQ(DISP_TextureUser_Get(0x2000, false, false, false), user) << "a release at count 0 is ignored";
    EXPECT_EQ(user->useCount, 0);

    // A user at count 0 can be unlinked by raising it to 1 first, since a release acts on a count
    // above 0.
    DISP_TextureUser_AddUse(user);
    EXPECT_EQ(user->useCount, 1);
    DISP_TextureUser_Release(user);
    EXPECT_EQ(DISP_TextureUser_Get(0x2000, false, false, false), nullptr);
    TEX_FreeTables();
}

// Marks the texture index of the linked users in a byte map. The three users cover an index inside
// the map, one equal to its count, and -1 for a user without a texture.
TEST(TextureUserTest, MarkUsedStaysInsideTheMap)
{
    // The three keys fill slots 0 to 2, so key 0x12 is found at 2 and the unknown key 0x30 takes
    // slot 3.
    TextureTable_Set({{0x10}, {0x11}, {0x12}});
    DISP_TextureUser* a = DISP_TextureUser_Get(0x12, true, true, false);
    DISP_TextureUser* b = DISP_TextureUser_Get(0x30, true, true, false); // a new entry, slot 3
    DISP_TextureUser* none = DISP_TextureUser_Get(0x31, true, true, true);
    ASSERT_EQ(a->texture, 2);
    ASSERT_EQ(b->texture, 3);
    // The array has four bytes but the call is told three. The last byte is a guard that would
    // lose its 0xEE if index 3 were written.
    std::uint8_t map[4] = {0, 0, 0, 0xEE};
    DISP_TextureUser_MarkUsed(map, 3);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[2], 1);
    EXPECT_EQ(map[3], 0xEE) << "an index at or past the count is not written";
    DISP_TextureUser_Release(a);
    DISP_TextureUser_Release(b);
    DISP_TextureUser_Release(none);
    TEX_FreeTables();
}

// What the driver saw during a replay.
struct ReplayDraw
{
    const DISP_Element* element;
    const float* coordinates;
    std::int32_t vertexCount;
    // Copied at the time of the draw, because the replay takes its bit 0x2000 out again before it
    // returns.
    std::uint32_t renderStateFlags;
    std::uint32_t baseColour;
    const void* coloursToDraw;
    // Kept as a pointer and read after the replay has returned, so the queued matrix has to
    // outlive the replay itself.
    const MATH_Matrix* cameraMatrix;
    OBJ_GameObject* object;
};
// The driver hooks are lambdas without captures and cannot reach the fixture, so they record into
// these globals.
std::vector<ReplayDraw> g_replayDraws;
std::vector<std::string> g_replayLines;

// Replaces four driver entries with recorders. The text lines keep the order of calls across all
// four hooks, while the draw records keep the context state that the renderer would have read at
// each draw.
class LaterDrawTest : public GeometryDrawTest
{
protected:
    LaterDrawTest()
    {
        TextureTable_Set({{0x50}, {0x51}});
        // The globals outlive a fixture, so the records of the previous test have to be dropped
        // here.
        g_replayDraws.clear();
        g_replayLines.clear();
        m_context->driver.v_DrawElement =
            [](DISP_Element* element, const MATH_Vector*, const float* coordinates, std::int32_t count)
        {
            DISP_DisplayContext* c = DISP_CurrentContext;
            g_replayDraws.push_back({element, coordinates, count, c->renderStateFlags, c->work->baseColour,
                                     c->work->coloursToDraw, c->camera.currentMatrix, c->currentObject});
            g_replayLines.push_back("draw");
            return std::int32_t{0};
        };
        m_context->driver.v_SetRenderMode = [](std::int32_t texture, std::uint32_t flags, std::uint32_t colour)
        {
            g_replayLines.push_back("mode " + std::to_string(texture) + " " + std::to_string(flags) + " " +
                                    std::to_string(colour));
        };
        m_context->driver.v_SetObjectMatrix = [](const MATH_Matrix* m)
        { g_replayLines.push_back("matrix " + std::to_string(static_cast<int>(m->m[3][2]))); };
        m_context->driver.l_Request = [](std::uint32_t id, std::intptr_t parameter)
        {
            // The fog entry is recognised by its address in the fog table, not by its contents.
            g_replayLines.push_back(parameter == reinterpret_cast<std::intptr_t>(DISP_ViewFogEntry(1)) ? "fog 1"
                                                                                                       : "fog ?");
            return std::intptr_t{0};
        };
    }
    ~LaterDrawTest() override { TEX_FreeTables(); }

    // Draws the object (queued when it has a texture user) and forgets what the draw itself sent.
    void Queue(OBJ_GameObject* object)
    {
        // The ordinary draw runs through the same hooks, so its records are cleared and what
        // remains afterwards comes from the replay.
        Draw(object);
        g_replayDraws.clear();
        g_replayLines.clear();
    }
};

// With nothing queued the flags come back as exactly 0x4: the replay's own bit is not left behind
// and an unrelated bit survives.
TEST_F(LaterDrawTest, EmptyReplaySendsNothingAndClearsItsBit)
{
    m_context->renderStateFlags = 0x4;
    DISP_LaterDraw_Replay();
    EXPECT_TRUE(g_replayLines.empty());
    EXPECT_EQ(m_context->renderStateFlags, 0x4u);
}

// Queues four objects and changes some of their data before the replay, which shows what is stored
// when queueing and what is read later. The z positions 5 to 8 identify the objects in the matrix
// lines; 6 never appears because that object has no texture user.
TEST_F(LaterDrawTest, ObjectsWithTextureUsersAreDrawnAgainInOrder)
{
    DISP_Geometry* geometry = MakeGeometry(3, 3);
    // Set i holds element i's coordinates, three pairs a face. Set 1 is shorter than its element (two
    // faces), and set 3 has no element.
    float a[6] = {0, 0, 1, 0, 1, 1};
    float b[6] = {};
    float c[6] = {0, 1, 0, 0, 1, 0};
    DISP_ElementSets::Set perElement[4] = {{1, reinterpret_cast<std::uint8_t*>(a)},
                                           {1, reinterpret_cast<std::uint8_t*>(b)},
                                           {1, reinterpret_cast<std::uint8_t*>(c)},
                                           {1, reinterpret_cast<std::uint8_t*>(a)}};
    DISP_ElementSets sets{4, perElement};
    DrawnObject first(&geometry->header, {0, 0, 5});
    DrawnObject plain(&geometry->header, {0, 0, 6});
    DrawnObject second(&geometry->header, {0, 0, 7});
    DrawnObject prebuilt(&geometry->header, {0, 0, 8});
    for (DrawnObject* drawn : {&first, &plain, &second, &prebuilt})
    {
        drawn->visual.material = Material(0);
    }
    first.visual.textureUser = DISP_TextureUser_Get(0x51, true, true, false);
    // Created without a texture, which is why its mode line carries texture -1.
    second.visual.textureUser = DISP_TextureUser_Get(0x99, true, true, true);
    // The pointer is shared without adding a use, so one release at the end covers both objects.
    prebuilt.visual.textureUser = first.visual.textureUser;
    first.visual.elementSets = &sets;
    prebuilt.visual.elementSets = &sets;
    DISP_FogTable_Clear();
    DISP_FogTable_Add(0x101010, 1.0f, 10.0f);
    DISP_FogTable_Add(0x202020, 1.0f, 10.0f);
    DISP_SetViewFogIndex(1);

    for (DrawnObject* drawn : {&first, &plain, &second, &prebuilt})
    {
        Queue(&drawn->object);
    }
    // The prebuilt buffers go to the renderer's lightmap pass instead of the sets (no device here: nothing
    // is drawn).
    PCVertexBuffer geometryBuffer(3, 20, 0);
    PCVertexBuffer lightmapBuffer(3, 12, 0);
    geometry->vertexBuffer = &geometryBuffer;
    // Set after queueing, yet it decides how the object is replayed: the visual is read during the
    // replay, not copied into the list.
    prebuilt.visual.vertexBuffer = &lightmapBuffer;
    // The element now has two faces while its set holds one, so the replay must skip it; drawing
    // it would read coordinates past the end of the set.
    geometry->elements[1].faceCount = 2;
    // Starts as a non-null pointer, so that the null seen in the draw records proves the replay
    // resets it.
    m_context->work->coloursToDraw = m_context->work->colours;
    DISP_LaterDraw_Replay();
    DISP_SetViewFogIndex(-1);
    geometry->elements[1].faceCount = 1;
    geometry->vertexBuffer = nullptr;

    // The flags are printed in decimal: 934532 is 0xE4284.
    const std::vector<std::string> expected = {
        "matrix 5", "fog 1", "mode 1 934532 0",  "draw", "draw", // elements 0 and 2
        "matrix 7", "fog 1", "mode -1 934532 0",                 // no element sets: nothing drawn
        "matrix 8", "fog 1", "mode 1 934532 0",                  // the lightmap pass
    };
    EXPECT_EQ(g_replayLines, expected);
    ASSERT_EQ(g_replayDraws.size(), 2u);
    const ReplayDraw rows[] = {
        {&geometry->elements[0], a, 3},
        {&geometry->elements[2], c, 3},
    };
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_replayDraws[i].element, rows[i].element);
        EXPECT_EQ(g_replayDraws[i].coordinates, rows[i].coordinates);
        EXPECT_EQ(g_replayDraws[i].vertexCount, rows[i].vertexCount);
        EXPECT_TRUE(g_replayDraws[i].renderStateFlags & 0x2000);
        EXPECT_EQ(g_replayDraws[i].baseColour, 0xFF808080u);
        EXPECT_EQ(g_replayDraws[i].coloursToDraw, nullptr);
        EXPECT_EQ(g_replayDraws[i].object, &first.object);
        ASSERT_NE(g_replayDraws[i].cameraMatrix, nullptr);
        EXPECT_EQ(g_replayDraws[i].cameraMatrix->m[3][2], 5.0f) << "the matrix queued with the object";
    }
    EXPECT_FALSE(m_context->renderStateFlags & 0x2000);

    g_replayLines.clear();
    DISP_LaterDraw_Replay();
    EXPECT_TRUE(g_replayLines.empty()) << "the replay empties the list";
    first.visual.elementSets = prebuilt.visual.elementSets = nullptr;
    // Locals are destroyed in reverse order, so the buffer goes before the object; the pointer
    // must not still refer to it then.
    prebuilt.visual.vertexBuffer = nullptr;
    DISP_TextureUser_Release(first.visual.textureUser);
    DISP_TextureUser_AddUse(second.visual.textureUser);
    DISP_TextureUser_Release(second.visual.textureUser);
    FreeGeometry(geometry);
}

// Queues one object 515 times. Repeats are not merged, so 512 of them fill the list, and the last
// three are refused with a single message.
TEST_F(LaterDrawTest, AFullListTakesNoMoreObjectsAndSaysSoOnce)
{
    DISP_Geometry* geometry = MakeGeometry(3, 1);
    DrawnObject drawn(&geometry->header, {0, 0, 5});
    drawn.visual.material = Material(0);
    drawn.visual.textureUser = DISP_TextureUser_Get(0x50, true, true, false);
    // Throws away earlier output, so the comparison below sees the message of this test alone.
    TakeDisplayOutput();
    for (int i = 0; i < DISP_LATER_DRAW_CAPACITY + 3; ++i)
    {
        Queue(&drawn.object);
    }
    EXPECT_EQ(TakeDisplayOutput(), std::vector<std::string>{"DISP_LaterDraw_Add: the later-draw list is full "
                                                            "(512 objects), further objects are not drawn "
                                                            "again\n"});
    DISP_LaterDraw_Replay();
    int modes = 0;
    for (const std::string& line : g_replayLines)
    {
        // rfind with position 0 tests for a prefix, and the result adds 0 or 1. Each replayed
        // object sends one mode line, so the sum is the number of objects replayed.
        modes += line.rfind("mode", 0) == 0;
    }
    EXPECT_EQ(modes, DISP_LATER_DRAW_CAPACITY);
    DISP_TextureUser_Release(drawn.visual.textureUser);
    FreeGeometry(geometry);
}

} // namespace laterdraw_test
