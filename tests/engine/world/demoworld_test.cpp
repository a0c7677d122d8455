#include "engine/ai/aiglobals.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aitext.h"
#include "engine/base/engclock.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/navpath.h"
#include "engine/collision/navtable.h"
#include "engine/collision/raycast.h"
#include "engine/display/display.h"
#include "engine/display/driverinterface.h"
#include "engine/display/font.h"
#include "engine/display/teximage.h"
#include "engine/display/texpalette.h"
#include "engine/display/texpass.h"
#include "engine/display/texture.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/speedmode.h"
#include "engine/world/broadphase.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_data_copy.h"
#include "tests/engine/world/load_fixture.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/big_archive_file.h"
#include "tests/support/fake_clock.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demofxcube.h"
#include "tools/demo/demogameinterface.h"
#include "tools/demo/demoglowmaterials.h"
#include "tools/demo/demointerface.h"
#include "tools/demo/demomenus.h"
#include "tools/demo/demominimap.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demopause.h"
#include "tools/demo/startworld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace tvm_tools;

namespace demoworld_test
{
std::set<std::uint32_t> g_loadedPalettes; // keys

// A display context whose driver takes the textures and palettes (the caller records the textures).
DISP_DisplayContext* TextureContext()
{
    g_loadedPalettes.clear();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    context->driver.l_LoadPalette = [](DISP_DisplayContext*, TEX_Palette* palette, std::int32_t) -> std::int32_t
    {
        g_loadedPalettes.insert(palette->key);
        return 1;
    };
    context->driver.v_SetTexturePalette = [](DISP_DisplayContext*, std::int32_t, std::uint32_t, std::int32_t,
                                             std::int32_t) {};
    context->driver.v_UnloadPalette = [](DISP_DisplayContext*, std::int32_t) {};
    return context;
}

class DemoWorldTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        // The main world holds an object with an AI instance, which the world's AI pass runs.
        AI_CompiledMode = 1;
        AI_InitGlobals();
        ASSERT_TRUE(OpenBytes(TEST_DemoEngineArchive()));
        WOR_LoadWorldTable();
        WOR_LoadListKeyTable();
    }
    void TearDown() override
    {
        ENG_ForEachLoadedWorld([](WOR_World* world, std::uint32_t) { WOR_World_Destroy(world); });
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        TXT_FreeTextLists(1);
        WOR_FreeWorldTables();
        WOR_CurrentWorld = nullptr;
        AI_CloseGlobals();
        LoadTest::TearDown();
    }
};

TEST_F(DemoWorldTest, EveryWorldOfTheStartListLoadsAlikeInBothModes)
{
    // The header names the demo universe AI, not a start list: nothing asks for the start list yet.
    EXPECT_EQ(BIG_GetHeader()->universeKey, tvm_tools::kDemoUniverseKey);
    ASSERT_EQ(WOR_GetListKey(WOR_GetCurrentListIndex()), kDemoStartList);
    const WOR_WorldTableEntry* entry = WOR_FindWorldTableEntry(kDemoStartList);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->count, 2u);
    EXPECT_EQ(entry->keys[1], kDemoMainWorld);
    for (std::uint32_t i = 0; i < entry->count; ++i)
    {
        const std::uint32_t key = entry->keys[i];
        std::string forms[2];
        for (bool speed : {false, true})
        {
            SCOPED_TRACE(std::to_string(key) + (speed ? " speed" : " direct"));
            if (speed)
            {
                LOA_BeginSpeedMode(key);
                ASSERT_TRUE(LOA_IsSpeedMode());
            }
            WOR_World* world = ENG_LoadWorldByKey(key, 0, 1);
            LOA_EndSpeedMode();
            ASSERT_NE(world, nullptr);
            forms[speed] = DescribeWorld(world);
            if (key == kDemoMainWorld)
            {
                // With the actor, its skeleton's twenty-six bones (the chain's three, his figure's six joints,
                // the six joints of his legs' two chains and nine blocks, the sword's two sockets) and their
                // twenty-six channel copies, the
                // scripted prop, Echo and its template, the FX Director, Probe and Trigger, the five
                // waypoints, Walker, CamWall and CamProbe, Spinner, Moon and the Director, Gust, the menu
                // images, the effects materials and the effects cube, the interface materials and the
                // interface cube, the glow materials and the Title, the Dancer and its three channel copies,
                // the Clock, the rainy pond, the calm pool, the floating box and the stirrer, the curtain and
                // its 24 beads, the rope and its 8 knots, the Fountain, the nineteen objects of the motion
                // modifiers (the chain's five links among them), Cue and Stagehand, the tint zone, the Gate,
                // the Grass, Sparks, the Lamp and the Glower, the probe template, the three fight managers,
                // Joiner, the player start, the camera's four companions, its three zones, the camera manager,
                // the camera and the interface object, the sound beacon, the Totem, its skeleton's three bones and
                // their three channel copies, the Obelisk, the Mannequin and its three channel copies, the Ledge, the
                // Tracer, the Spikes, and the level's fourteen: the two managers, the Door, its sector, the progress
                // gate, the sector starter, the Lever, the Slab, the Mover, the Platform, the falling box and its
                // rest copy, the Pickup and the level driver; the homing projectile and its two templates; the
                // Disciple's spawner, template, weapon, location and its template's nineteen bones (seven of them its
                // figure's blocks) and their nineteen channel copies; the in-game menu and the rewind manager;
                // the game interface, the life drop, the interface frames and the interface skin; the ray
                // object and the RunWall; the Horde's weapon, template, spawn point, spawner and spawner
                // manager and its template's seventeen bones (seven of them its figure's) and their seventeen
                // channel copies; the seven blocks of the Brute's figure and their seven channel copies.
                EXPECT_EQ(TableSlotCount(world), 356u);
                const OBJ_GameObject* prop = ObjectInSlot(world, 8);
                ASSERT_NE(prop->extended->eventTracks, nullptr);
                ASSERT_NE(prop->extended->eventTracks->list, nullptr);
                EXPECT_EQ(prop->extended->eventTracks->list->trackCount, 2);
                EXPECT_EQ(prop->extended->eventTracks->runStates[1].flags & EVE_RF_RUNNING, EVE_RF_RUNNING);
                EXPECT_NE(world->textListKey, 0xFFFFFFFFu);
                const OBJ_GameObject* grandchild = ObjectInSlot(world, 3);
                ASSERT_NE(grandchild, nullptr);
                EXPECT_EQ(grandchild->matrices[0].m[3][0], 2.0f);
                EXPECT_EQ(grandchild->matrices[0].m[3][1], 1.0f);
                const OBJ_GameObject* linked = ObjectInSlot(world, 6);
                ASSERT_NE(linked->extended->linkTable, nullptr);
                EXPECT_FLOAT_EQ(linked->extended->linkTable->entries[0].subEntries[0].distance, 5.0f);
                EXPECT_TRUE(ObjectInSlot(world, 5)->secondFlags & OBJ_SF_HIDDEN);
                EXPECT_TRUE(ObjectInSlot(world, 4)->secondFlags & OBJ_SF_PAIR_LIST);
            }
            ENG_ForEachLoadedWorld([](WOR_World* loaded, std::uint32_t) { WOR_World_Destroy(loaded); });
            MEM_Array_Clear(&ENG_LoadedWorlds);
            WOR_FreeVisitedTable();
            WOR_InitVisitedTable();
        }
        EXPECT_EQ(forms[0], forms[1]);
    }
}

// The world's bin holds its textures in the order the texture pass reads them: a texture that came out of
// order would be passed over in speed mode and stay pending.
TEST_F(DemoWorldTest, TheTexturePassCreatesEveryTextureOfTheMainWorldInBothModes)
{
    static std::map<std::uint32_t, std::pair<int, int>> created;
    for (bool speed : {false, true})
    {
        SCOPED_TRACE(speed ? "speed" : "direct");
        created.clear();
        TEX_InitTables();
        DISP_DisplayContext* context = TextureContext();
        context->driver.l_LoadTexture = [](DISP_DisplayContext*, TEX_Texture* texture, TEX_ImageInfo* image,
                                           std::int32_t) -> std::int32_t
        {
            created[texture->key] = {image->width, image->height};
            return 1;
        };
        context->driver.v_UnloadTexture = [](DISP_DisplayContext*, std::int32_t) {};
        ENG_DisplayContext = context;
        if (speed)
        {
            LOA_BeginSpeedMode(kDemoMainWorld);
            ASSERT_TRUE(LOA_IsSpeedMode());
        }
        ASSERT_NE(ENG_LoadWorldByKey(kDemoMainWorld, 0, 1), nullptr);
        LOA_EndSpeedMode();
        std::vector<DemoTexture> textures = DemoMenuTextures();
        for (DemoTexture& texture : DemoEffectTextures())
        {
            textures.push_back(std::move(texture));
        }
        textures.push_back(DemoRenderRecordTexture());
        for (DemoTexture& texture : DemoInterfaceTextures())
        {
            textures.push_back(std::move(texture));
        }
        for (DemoTexture& texture : DemoMinimapTextures())
        {
            textures.push_back(std::move(texture));
        }
        for (DemoTexture& texture : DemoGlowTextures())
        {
            textures.push_back(std::move(texture));
        }
        for (DemoTexture& texture : DemoGameInterfaceFrames())
        {
            textures.push_back(std::move(texture));
        }
        for (DemoTexture& texture : DemoBackdropTextures())
        {
            textures.push_back(std::move(texture));
        }
        EXPECT_EQ(created.size(), textures.size());
        for (const DemoTexture& texture : textures)
        {
            EXPECT_EQ(created[texture.key], std::make_pair(int{texture.width}, int{texture.height})) << texture.key;
            const TEX_Texture* entry = TEX_FindTexture(texture.key);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entry->state & TEX_STATE_CREATED);
            if (!texture.indices.empty())
            {
                // An indexed texture is its own image, bound to its palette.
                EXPECT_TRUE(entry->kindFlags & TEX_KIND_PALETTISED);
                EXPECT_EQ(entry->wordB, entry->index);
                const TEX_Palette* palette = TEX_GetPalette(entry->wordA);
                ASSERT_NE(palette, nullptr);
                EXPECT_EQ(palette->key, texture.paletteKey);
                ASSERT_NE(palette->colours, nullptr) << "the minimap rewrites the colours it keeps";
                EXPECT_EQ(TEX_PaletteDataSize(palette), 1024u);
                EXPECT_EQ(g_loadedPalettes.count(texture.paletteKey), 1u);
                // Its colours as 0xAARRGGBB or as the bytes R, G, B, A, whichever the device takes.
                const uint32_t c = DemoMinimapColour(47);
                const uint32_t swapped = (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
                EXPECT_TRUE(palette->colours[47] == c || palette->colours[47] == swapped) << palette->colours[47];
            }
        }
        // The font's glyph table came with it.
        const TEX_Font* font = TEX_FindFontByKey(textures[0].key);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->textureWidth, 1024);
        const FontDescGlyph& a = textures[0].font.glyphs['A' - 32];
        EXPECT_NEAR(font->glyphs['A' - 32].uRight, a.rectangle[2], 1e-3f);
        EXPECT_NEAR(font->glyphs['A' - 32].vBottom, a.rectangle[3], 1e-3f);
        ENG_DisplayContext = nullptr;
        ENG_ForEachLoadedWorld([](WOR_World* loaded, std::uint32_t) { WOR_World_Destroy(loaded); });
        MEM_Array_Clear(&ENG_LoadedWorlds);
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
        DISP_DestroyDisplayContext(context);
        DISP_CurrentContext = nullptr;
        TEX_FreeFonts();
        TEX_FreeTables();
    }
}

TEST_F(DemoWorldTest, TextListsOfTheMainWorld)
{
    TXT_LoadTextLists(0x3E010001);
    ASSERT_NE(TXT_WorldList(), nullptr);
    ASSERT_NE(TXT_WorldList()->blocks[0], nullptr);
    EXPECT_STREQ(TXT_WorldList()->blocks[0]->strings->bytes, "Welcome");
    ASSERT_NE(TXT_CommonList(), nullptr);
    ASSERT_NE(TXT_CommonList()->blocks[0], nullptr);
    EXPECT_EQ(TXT_CommonList()->blocks[0]->count, 2u);
}

// The texts the menus take from the game's banks come with the common list, which every world list loads: the
// message boxes' button captions (without them each button shows the layout's placeholder) and the names in a
// listed save's caption.
TEST_F(DemoWorldTest, TheCommonListCarriesTheMenusTexts)
{
    TXT_LoadTextLists(0x3E010001);
    const struct
    {
        AI_TextRef ref;
        const char* text;
    } kCaptions[] = {{{0x0B00411F, 12}, "Yes"},
                     {{0x0B00411F, 11}, "No"},
                     {{0x0B00411F, 14}, "OK"},
                     {{0x0B008C4E, 26}, "OK"},
                     {{0x0B008C4E, 71}, "OK"}};
    for (const auto& caption : kCaptions)
    {
        const char* text = AI_Txt_GetString(caption.ref);
        ASSERT_NE(text, nullptr) << std::hex << caption.ref.key << " " << std::dec << caption.ref.index;
        EXPECT_STREQ(text, caption.text);
    }
    // A save at the level's save point (place 1, progress 0): its progress + 1 and its place name it.
    for (const AI_TextRef name : {AI_TextRef{0xAC008878, 1}, AI_TextRef{0x0B004F7D, 1}})
    {
        const char* text = AI_Txt_GetString(name);
        ASSERT_NE(text, nullptr) << std::hex << name.key;
        EXPECT_GT(std::strlen(text), 0u) << std::hex << name.key;
    }
}

TEST_F(DemoWorldTest, RaysStraightDownMeetTheRoom)
{
    for (bool speed : {false, true})
    {
        SCOPED_TRACE(speed ? "speed" : "direct");
        if (speed)
        {
            LOA_BeginSpeedMode(kDemoMainWorld);
        }
        WOR_World* world = ENG_LoadWorldByKey(kDemoMainWorld, 0, 1);
        LOA_EndSpeedMode();
        ASSERT_NE(world, nullptr);
        const OBJ_GameObject* floor = ObjectInSlot(world, 9);
        const OBJ_GameObject* innerWall = ObjectInSlot(world, 10);
        const OBJ_GameObject* crate = ObjectInSlot(world, 11);
        ASSERT_NE(floor, nullptr);
        ASSERT_TRUE(floor->identityFlags & 0x100);
        const COL_Element* mesh = floor->extended->collision->map->elements[0];
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->kind, COL_KIND_MESH);
        // Cells are built at load.
        EXPECT_TRUE(mesh->flags & COL_EF_CELLS);
        ASSERT_NE(static_cast<const COL_Mesh*>(mesh->shape)->cells, nullptr);
        EXPECT_TRUE(crate->identityFlags & 0x200);
        const OBJ_GameObject* ball = ObjectInSlot(world, 12);
        EXPECT_TRUE(ball->identityFlags & 0x200);
        EXPECT_EQ(ball->extended->collision->map->elements[0], crate->extended->collision->map->elements[0]);
        EXPECT_EQ(crate->extended->collision->map->elements[0]->useCount, 2);
        EXPECT_EQ(ball->extended->collision->zones->definition->useCount, 2);
        EXPECT_NE(COL_FindZone(ball->extended->collision->zones, 0), nullptr);
        // Once the world starts, its objects are active in a full world and join the collision queries; a
        // full world of its own holds them here.
        WOR_World* scene = WOR_World_New();
        WOR_World_Init(scene, 16, true);
        for (std::size_t i = 9; i < 13; ++i)
        {
            WOR_Table_Push(&scene->active, ObjectInSlot(world, i));
            ObjectInSlot(world, i)->secondFlags |= 0x40000;
        }
        const MATH_Vector down{0, 0, -1};
        const struct
        {
            MATH_Vector start;
            const OBJ_GameObject* object;
            float z;
        } rays[] = {{{0, -5, 10}, floor, 0.0f}, {{-5, 5, 10}, crate, 5.5f}, {{0, 0, 10}, innerWall, 3.0f}};
        for (const auto& ray : rays)
        {
            EXPECT_EQ(COL_RayCastWorld(scene, nullptr, &ray.start, &down, 20, 0, 0xFFFFFFFF, 0, nullptr, 0, 0, 0, 0, 0,
                                       nullptr, 0, 0),
                      ray.object);
            EXPECT_NEAR(scene->rayHit.point.z, ray.z, 1e-5);
        }
        COL_RayCastWorld(scene, nullptr, &rays[0].start, &down, 20, 0, 0xFFFFFFFF, 0, nullptr, 0, 0, 0, 0, 0, nullptr,
                         0, 0);
        ASSERT_NE(scene->rayHit.material, nullptr);
        EXPECT_EQ(scene->rayHit.material->id, kDemoFloorMaterial);
        WOR_World_Destroy(scene);
        ENG_ForEachLoadedWorld([](WOR_World* loaded, std::uint32_t) { WOR_World_Destroy(loaded); });
        MEM_Array_Clear(&ENG_LoadedWorlds);
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
    }
}

// The room's grid: active once the main world's grids are, and a path from the south-west to the
// north-west goes round the inner wall through the doorway at its east end.
TEST_F(DemoWorldTest, PathsInTheRoomGoThroughTheDoorway)
{
    WOR_World* world = ENG_LoadWorldByKey(kDemoMainWorld, 0, 1);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->waypointNetworks, nullptr);
    NAV_ActivateGridList(world->waypointNetworks);
    ASSERT_EQ(NAV_Active.count, 1);
    const NAV_Grid* grid = NAV_Active.slots[0];
    EXPECT_EQ(grid->originX, -10.0f);
    EXPECT_EQ(grid->originY, -10.0f);
    EXPECT_EQ(grid->height, 0.0f);
    EXPECT_EQ(NAV_WindowWidth(grid), 20);
    EXPECT_EQ(NAV_WindowHeight(grid), 20);

    const MATH_Vector start{-6, -6, 0}, goal{-6, 6, 0};
    NAV_Grid* a = NAV_FindGridForPoint(&start);
    NAV_Grid* b = NAV_FindGridForPoint(&goal);
    ASSERT_EQ(a, grid);
    MATH_Vector points[256];
    const int count = NAV_FindPath(nullptr, a, b, &start, &goal, points, 0, 0, 1000.0f, 127, 256, 0.0f, 0);
    ASSERT_GT(count, 0);
    bool doorway = false;
    int previousX = 0, previousY = 0;
    for (int i = 0; i < count; ++i)
    {
        int x, y;
        ASSERT_TRUE(NAV_PointToWindowCell(grid, &points[i], &x, &y));
        EXPECT_FALSE(NAV_GetCell(grid, x, y) & NAV_CELL_WALL) << x << "," << y;
        if (i)
        {
            EXPECT_LE(std::abs(x - previousX), 1);
            EXPECT_LE(std::abs(y - previousY), 1);
        }
        doorway = doorway || (points[i].x >= 4.0f && std::fabs(points[i].y) < 1.0f);
        previousX = x;
        previousY = y;
    }
    EXPECT_TRUE(doorway);
    EXPECT_EQ(points[0].y, 6.5f);
    EXPECT_EQ(points[count - 1].x, -5.5f);
    WOR_World_Destroy(world);
    MEM_PairArray_Free(&ENG_LoadedWorlds);
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    EXPECT_EQ(NAV_Active.count, 0);
}

// The main world merged into a super world runs frame by frame: attached objects follow their moved roots.
// Resetting the worlds gives back everything the load and the frames took (the loader's maps keep the size
// they grew to, so the count is taken after a first round).
TEST_F(DemoWorldTest, TheMainWorldRunsAHundredFrames)
{
    // Each clock read moves it on, so the clock's calibration ends.
    FakeClockScope clock(1000000);
    // No script tables are installed, so the demo's AI runs its nodes: interpreted mode, whose reference
    // patches give the nodes that name objects the objects of each load (the functions outlive a reset).
    AI_CompiledMode = 0;
    std::unique_ptr<AllocBalance> balance;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        WOR_World* super = WOR_CreateSuperWorld();
        g_SuperWorld = super;
        ASSERT_EQ(WOR_LoadWorld(super, kDemoMainWorld, 1), super);
        // As the merge into the super world leaves them.
        WOR_MarkObjectsPresent(super);
        WOR_PrepareAfterLoad(super);
        // The deepest object of a father chain, and its root; channels are posed by their animation instead.
        OBJ_GameObject* deepest = nullptr;
        int deepestDepth = 0;
        WOR_Table_ForEach(&super->allObjects,
                          [&](OBJ_GameObject* object)
                          {
                              int depth = 0;
                              bool animated = false;
                              for (OBJ_GameObject* o = object; OBJ_HasFather(o); o = o->base->hierarchy->father)
                              {
                                  ++depth;
                                  animated = animated || (o->identityFlags & OBJ_ID_CHANNEL);
                              }
                              if (!animated && depth > deepestDepth)
                              {
                                  deepest = object;
                                  deepestDepth = depth;
                              }
                          });
        ASSERT_GE(deepestDepth, 2);
        OBJ_GameObject* root = deepest;
        while (OBJ_HasFather(root))
        {
            root = root->base->hierarchy->father;
        }
        ENG_EngineUpdate();
        const MATH_Vector start{deepest->matrices[0].m[3][0], deepest->matrices[0].m[3][1],
                                deepest->matrices[0].m[3][2]};
        const MATH_Vector rootStart{root->matrices[0].m[3][0], root->matrices[0].m[3][1], root->matrices[0].m[3][2]};
        for (int frame = 1; frame <= 100; ++frame)
        {
            const float step = 0.25f * static_cast<float>(frame);
            root->matrices[0].m[3][0] = rootStart.x + step;
            root->matrices[0].m[3][2] = rootStart.z - step;
            clock.AdvanceMilliseconds(16);
            TIM_ClockStep();
            ENG_EngineUpdate();
            // A translation of the root moves everything under it by the same amount.
            ASSERT_NEAR(deepest->matrices[0].m[3][0], start.x + step, 1e-3f) << frame;
            ASSERT_NEAR(deepest->matrices[0].m[3][1], start.y, 1e-3f) << frame;
            ASSERT_NEAR(deepest->matrices[0].m[3][2], start.z - step, 1e-3f) << frame;
        }
        EXPECT_EQ(super->passCounters[WOR_PASS_HIERARCHY], 2u * 101u);
        ENG_ResetWorlds();
        EXPECT_EQ(g_SuperWorld, nullptr);
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
        if (balance)
        {
            EXPECT_TRUE(balance->AtStart());
        }
        balance = std::make_unique<AllocBalance>();
    }
    AI_RefPatch_Clear();
    AI_CompiledMode = 1;
}

// The main world loaded with a display context runs 600 frames of 60 Hz, the texture pass running again
// every 100:
// the texture that only the root prop's render record names is created at the load and stays loaded
// until the world is closed, which unloads it. Closing gives back everything the load and the frames took
// (counted after a first round, as the loader's maps keep the size they grew to).
TEST_F(DemoWorldTest, SixHundredFramesKeepTheRenderRecordsTextureAndGiveEverythingBack)
{
    AI_CompiledMode = 0; // interpreted, as in the hundred-frame run
    static std::vector<std::int32_t> loaded, unloaded;
    std::unique_ptr<AllocBalance> balance;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        TIM_Clock = TIM_EngineClock{};
        loaded.clear();
        unloaded.clear();
        TEX_InitTables();
        DISP_DisplayContext* context = TextureContext();
        context->driver.l_LoadTexture = [](DISP_DisplayContext*, TEX_Texture*, TEX_ImageInfo*,
                                           std::int32_t index) -> std::int32_t
        {
            loaded.push_back(index);
            return 1;
        };
        context->driver.v_UnloadTexture = [](DISP_DisplayContext*, std::int32_t index) { unloaded.push_back(index); };
        ENG_DisplayContext = context;
        WOR_World* super = WOR_CreateSuperWorld();
        g_SuperWorld = super;
        ASSERT_EQ(WOR_LoadWorld(super, kDemoMainWorld, 1), super);
        WOR_MarkObjectsPresent(super);
        WOR_PrepareAfterLoad(super);
        const TEX_Texture* texture = TEX_FindTexture(kDemoRenderRecordTexture);
        ASSERT_NE(texture, nullptr);
        const std::int32_t index = texture->index;
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), index), 1);
        for (int frame = 1; frame <= 600; ++frame)
        {
            // Steps of 17, 17 and 16 ms, as 60 Hz frames on the clock's 1-ms grid give: 10 s in all.
            const std::int64_t step = (frame % 3 == 0) ? 16000 : 17000;
            TIM_Clock.frameTime = static_cast<float>(step) / 1e6f;
            TIM_Clock.gameTime += step;
            TIM_Clock.gameTimeSeconds = static_cast<float>(TIM_Clock.gameTime) * 1e-6f;
            ENG_EngineUpdate();
            if (frame % 100 == 0)
            {
                TEX_LoadPendingTextures(context, super);
                ASSERT_TRUE(TEX_GetTexture(index)->state & TEX_STATE_CREATED) << frame;
            }
        }
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), index), 1) << "created once";
        EXPECT_EQ(std::count(unloaded.begin(), unloaded.end(), index), 0) << "kept while the world is open";
        ENG_ResetWorlds();
        EXPECT_EQ(std::count(unloaded.begin(), unloaded.end(), index), 1) << "unloaded with the world";
        ENG_DisplayContext = nullptr;
        DISP_DestroyDisplayContext(context);
        DISP_CurrentContext = nullptr;
        TEX_FreeFonts();
        TEX_FreeTables();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
        if (balance)
        {
            EXPECT_TRUE(balance->AtStart());
        }
        balance = std::make_unique<AllocBalance>();
    }
    AI_RefPatch_Clear();
    AI_CompiledMode = 1;
}

TEST_F(DemoWorldTest, TheCrateFallsAndTheBallSlidesToTheWestWall)
{
    WOR_World* world = ENG_LoadWorldByKey(kDemoMainWorld, 0, 1);
    ASSERT_NE(world, nullptr);
    OBJ_GameObject* room[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        room[i] = ObjectInSlot(world, 9 + i);
        ASSERT_NE(room[i], nullptr);
    }
    OBJ_GameObject* crate = room[2];
    OBJ_GameObject* ball = room[3];
    // The running world's passes on a full world of their own.
    WOR_World* scene = WOR_World_New();
    WOR_World_Init(scene, 16, true);
    WOR_CurrentWorld = scene;
    for (OBJ_GameObject* object : room)
    {
        object->secondFlags |= 0x40000 | 0x1;
        WOR_Table_Push(&scene->active, object);
        WOR_BroadPhase_Insert(object, scene->broadPhase);
    }
    for (OBJ_GameObject* body : {crate, ball})
    {
        body->secondFlags |= OBJ_SF_PAIR_LIST;
        OBJ_CreatePairList(body);
        OBJ_ChangeIdentityFlags(body, body->identityFlags | OBJ_ID_DYNAMIC, body->identityFlags);
        DYN_DynamicsData* record = body->base->dynamics;
        ASSERT_NE(record, nullptr);
        DYN_ChangeFlags(record, 0x80000000u | DYN_F_FORCE | DYN_F_FACTOR, record->flags);
        record->force->vectors[0] = {0, 0, -9.81f};
        record->force->friction.x = 0.0f; // no damping: nothing slows the ball on its way to the wall
        record->factor->f[0] = 0.0f;
        record->factor->f[1] = 1.0f;
        record->inverseMass = 1.0f;
        WOR_Table_Push(&scene->zoneSetA, body);
        WOR_Table_Push(&scene->dynamic, body);
    }
    const MATH_Vector start{-4, 0, 0};
    DYN_SetVelocityAcrossGravity(ball->base->dynamics, &start);
    WOR_BroadPhase_Update(scene->broadPhase, 0);

    const float savedFrameTime = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    MATH_Matrix resting{};
    float crateStart = crate->matrices[0].m[3][2];
    std::vector<float> ballX;
    for (int frame = 1; frame <= 240; ++frame)
    {
        DYN_StepWorld(scene);
        COL_WorldPass(scene);
        DYN_ResolveReports(scene, 0);
        if (frame == 180)
        {
            resting = crate->matrices[0];
        }
        if (frame > 180)
        {
            EXPECT_EQ(std::memcmp(&resting, &crate->matrices[0], sizeof resting), 0) << frame;
        }
        if (frame > 237)
        {
            ballX.push_back(ball->matrices[0].m[3][0]);
        }
    }
    TIM_Clock.frameTime = savedFrameTime;
    EXPECT_EQ(crateStart, 5.0f);
    EXPECT_NEAR(crate->matrices[0].m[3][2], 0.5f, 0.01f);
    EXPECT_TRUE(crate->base->dynamics->flags & 0x400000u) << "on ground";
    for (const float x : ballX)
    {
        EXPECT_NEAR(x, -9.5f, 0.01f);
        EXPECT_NEAR(x, ballX.front(), 0.001f);
    }
    EXPECT_NEAR(ball->matrices[0].m[3][2], 0.5f, 0.01f);
    for (OBJ_GameObject* object : room)
    {
        WOR_BroadPhase_Remove(object, scene);
    }
    WOR_World_Destroy(scene);
}

} // namespace demoworld_test
