// The crumbling floor: groups of tiles above a ground box, triggered by the main actor stepping on a
// tile, shaking while it stands there, falling onto their ground points when it leaves, landing and kept
// fallen over a reload; the set-up's boxes and rules, and a floor removed while its tiles fall.
#include "scripts/objects/io_crumblingfloor.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace io_crumblingfloor_test
{
constexpr float kStep = 1.0f / 30.0f;
constexpr float kTileHeight = 2.0f;
constexpr std::int32_t kTileFlags = 0x100;
const auto kTiles = Array2Of<std::uint32_t>(IO_CrumblingFloor::kVars, "maao_Tiles");
const auto kStates = RunOf<std::int32_t>(IO_CrumblingFloor::kVars, "mai_GroupState");
const auto kLandPoints = Array2Of<MATH_Vector>(IO_CrumblingFloor::kVars, "maav_LandPoint");
const auto kBoxes = Array2Of<MATH_Vector>(IO_CrumblingFloor::kVars, "maav_GroupBox");

class CrumblingFloorTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        puppetModel = &scene_models::kReceiver;
        OpenScene({&IO_CrumblingFloor::kModel, &scene_models::kReceiver});
        m_previousWorld = WOR_CurrentWorld;
        m_room = std::make_unique<CollisionWorld>();
        // The ground's top at z = 0.
        m_room->Add({MakeBoxElement({-20, -20, -1}, {20, 20, 0})}, Placement({0, 0, 0}), 50.0f);
        AI_Obj_SetPosition(Puppet(), {0, -10, 0});
        Frame(kStep);
    }
    void TearDown() override
    {
        m_room.reset();
        WOR_CurrentWorld = m_previousWorld;
        ScriptTest::TearDown();
    }
    // A tile at the point whose loaded bounding box reaches the half size around it.
    OBJ_GameObject* TileAt(const MATH_Vector& at, float half)
    {
        OBJ_GameObject* tile = m_room->Add({}, Placement(at), half);
        const MATH_Vector low{-half, -half, -half};
        const MATH_Vector high{half, half, half};
        AI_Col_SetBVMin(tile, &low);
        AI_Col_SetBVMax(tile, &high);
        return tile;
    }
    // Half-unit tiles at z = 2: group g's tile j at x = 2g, y = 2j (two groups of three), set up in the
    // first frame (the data's track 2 runs the set-up, which hands it on to the crumbling).
    OBJ_GameObject* Floor(std::int32_t owner = -1, int groups = 2, int tiles = 3, bool markGrid = false)
    {
        OBJ_GameObject* floor = Actor(IO_CrumblingFloor::kModel, false);
        AI_Obj_ChangeExtendedFlags(floor, 0x1000, 0);
        AI_Instance* self = AI_InstanceOfObject(floor);
        for (int g = 0; g < groups; ++g)
        {
            for (int j = 0; j < tiles; ++j)
            {
                OBJ_GameObject* tile = TileAt({2.0f * g, 2.0f * j, kTileHeight}, 0.5f);
                AI_Obj_ChangeExtendedFlags(tile, kTileFlags, 0);
                SetAt(self, kTiles, {j, g}, RefOf(tile));
            }
        }
        setVar<std::int32_t>(floor, "mk_owner", owner == -1 ? AI_Obj_GetKey(floor) : owner);
        setVar<float>(floor, "mf_ShakeTime", 1.0f);
        setVar<float>(floor, "mf_RayLength", 10.0f);
        setVar<float>(floor, "mf_RayStartHeight", 0.5f);
        setVar<float>(floor, "mf_FallFactor", 1.0f);
        setVar<std::int32_t>(floor, "mb_Active", 1);
        setVar<std::int32_t>(floor, "mb_MarkGrid", markGrid ? 1 : 0);
        Frame(kStep);
        return floor;
    }
    static OBJ_GameObject* TileOf(OBJ_GameObject* floor, int group, int tile)
    {
        return ObjectOf(GetAt(AI_InstanceOfObject(floor), kTiles, {tile, group}));
    }
    static std::int32_t State(OBJ_GameObject* floor, int group)
    {
        return GetAt(AI_InstanceOfObject(floor), kStates, group) & 0x3FF;
    }
    int StepEvents()
    {
        int count = 0;
        for (const ReceivedMessage& r : Received())
        {
            count += r.receiver == Puppet() && r.message.id == objects::kMsgEvent && r.message.i1 == 700;
        }
        return count;
    }

    std::unique_ptr<CollisionWorld> m_room;
    WOR_World* m_previousWorld = nullptr;
};

// Scene: the main actor steps onto a tile of group 0 and off again: it is told once, the group shakes
// until it leaves and falls at once, its tiles land on their ground points; group 1 stays armed; after a
// reload group 0 is done and its tiles stand at their landing points.
TEST_F(CrumblingFloorTest, AGroupSteppedOnShakesUntilLeftThenFallsOntoItsGroundPointsAndStaysFallen)
{
    constexpr std::int32_t kOwner = 0x5C00E780;
    OBJ_GameObject* floor = Floor(kOwner);
    ASSERT_EQ(var<std::int32_t>(floor, "mi_GroupCount"), 2);
    const MATH_Vector ground = GetAt(AI_InstanceOfObject(floor), kLandPoints, {1, 0});
    EXPECT_NEAR(ground.z, 0.0f, 1e-4f) << "its ray found the ground";
    EXPECT_EQ(State(floor, 0), 1);

    AI_Obj_SetPosition(Puppet(), {0.0f, 2.0f, kTileHeight}); // on tile 1 of group 0
    Frames(6, kStep);
    EXPECT_EQ(State(floor, 0), 4) << "shaking while it stands there";
    EXPECT_EQ(StepEvents(), 1) << "told once";
    AI_Obj_SetPosition(Puppet(), {0.0f, -10.0f, 0.0f});
    Frame(kStep);
    EXPECT_EQ(State(floor, 0), 16) << "it falls at once";
    Frames(60, kStep);
    EXPECT_EQ(State(floor, 0), 128);
    for (int j = 0; j < 3; ++j)
    {
        const MATH_Vector at = PositionOf(RefOf(TileOf(floor, 0, j)));
        EXPECT_NEAR(at.z, 0.0f, 1e-4f) << j;
        EXPECT_NEAR(at.y, 2.0f * j, 1e-4f);
    }
    EXPECT_EQ(State(floor, 1), 1) << "group 1 stays armed";
    EXPECT_NEAR(PositionOf(RefOf(TileOf(floor, 1, 0))).z, kTileHeight, 0.05f);
    EXPECT_EQ(StepEvents(), 1);

    AI_Msg_SendId(floor, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    OBJ_GameObject* reloaded = Floor(kOwner);
    EXPECT_EQ(State(reloaded, 0), 128);
    EXPECT_EQ(State(reloaded, 1), 1);
    EXPECT_NEAR(PositionOf(RefOf(TileOf(reloaded, 0, 2))).z, 0.0f, 1e-4f) << "at its landing point";
    EXPECT_NEAR(PositionOf(RefOf(TileOf(reloaded, 1, 2))).z, kTileHeight, 1e-4f);
}

// With its grid mark the cells under a group read 6 while it stands and 0 once it has landed (the
// grid keeps seven bits of 134 and 128); the other group's cells stay marked.
TEST_F(CrumblingFloorTest, TheCellsUnderAGroupGoFromStandingToFallenWhenItLands)
{
    const ActiveGrid grid(16);
    const auto cell = [](float x, float y)
    {
        const MATH_Vector at{x, y, 0.0f};
        return AI_Grid_GetCellAtPoint(&at);
    };
    EXPECT_EQ(cell(0.25f, 2.25f), 0);
    OBJ_GameObject* floor = Floor(-1, 2, 3, true);
    EXPECT_EQ(cell(0.25f, 2.25f), 6) << "group 0 stands";
    EXPECT_EQ(cell(2.25f, 2.25f), 6) << "group 1 stands";
    AI_Obj_SetPosition(Puppet(), {0.0f, 2.0f, kTileHeight});
    Frames(3, kStep);
    AI_Obj_SetPosition(Puppet(), {0.0f, -10.0f, 0.0f});
    Frames(60, kStep);
    ASSERT_EQ(State(floor, 0), 128);
    EXPECT_EQ(cell(0.25f, 2.25f), 0) << "group 0 has fallen";
    EXPECT_EQ(cell(0.25f, 4.25f), 0);
    EXPECT_EQ(cell(2.25f, 2.25f), 6) << "group 1 stays";
}

TEST_F(CrumblingFloorTest, AGroupStoodOnForItsWholeShakeTimeFallsWhenTheTimeRunsOut)
{
    OBJ_GameObject* floor = Floor();
    AI_Obj_SetPosition(Puppet(), {2.0f, 0.0f, kTileHeight}); // on tile 0 of group 1
    Frame(kStep);
    ASSERT_EQ(State(floor, 1), 4);
    int frames = 0;
    while (State(floor, 1) == 4 && frames < 100)
    {
        Frame(kStep);
        ++frames;
    }
    EXPECT_NEAR(frames * kStep, 1.0f, 2.0f * kStep) << "its shake time";
    EXPECT_EQ(State(floor, 0), 1);
}

TEST_F(CrumblingFloorTest, TheSetUpGrowsTheBoxesPerTileAndMendsAZeroRay)
{
    OBJ_GameObject* floor = Actor(IO_CrumblingFloor::kModel, false);
    AI_Instance* self = AI_InstanceOfObject(floor);
    for (int j = 0; j < 2; ++j)
    {
        OBJ_GameObject* tile = TileAt({0.0f, 0.0f, 10.0f}, 0.0f);
        SetAt(self, kTiles, {j, 0}, RefOf(tile));
    }
    // A tile of group 2 after the empty group 1 is never visited.
    SetAt(self, kTiles, {0, 2}, RefOf(TileAt({5.0f, 0.0f, 10.0f}, 0.5f)));
    m_diagnostics.clear();
    Frame(kStep);
    EXPECT_EQ(var<float>(floor, "mf_RayLength"), -1.0f);
    EXPECT_EQ(var<std::int32_t>(floor, "mi_GroupCount"), 2) << "two groups with tiles";
    EXPECT_NEAR(GetAt(self, kBoxes, {0, 0}).z, 9.801f, 1e-4f) << "the factors compound per tile";
    EXPECT_NEAR(GetAt(self, kBoxes, {1, 0}).z, 10.201f, 1e-4f);
    EXPECT_NEAR(GetAt(self, kLandPoints, {0, 0}).z, 10.0f - 128.0f, 1e-3f) << "an upward ray hits nothing";
    const auto reported = [&](const char* text)
    { return std::find(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) != m_diagnostics.end(); };
    EXPECT_TRUE(reported("IO_CrumblingFloor: a ground ray of length 0"));
    EXPECT_TRUE(reported("IO_CrumblingFloor: a tile without extended flag 0x100"));
    EXPECT_EQ(State(floor, 2), 1) << "set up, but after the count";
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.0f, 10.0f});
    AI_Msg_SendId(floor, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_EQ(State(floor, 2), 1) << "not visited";
}

// The rewind puts a falling group back to shaking: its sync takes the tiles out of their fall again.
TEST_F(CrumblingFloorTest, ItsSyncPutsTheTilesInLineWithAStateRestoredFromOutside)
{
    OBJ_GameObject* floor = Floor();
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, kTileHeight});
    Frame(kStep);
    AI_Obj_SetPosition(Puppet(), {0.0f, -10.0f, 0.0f});
    Frames(2, kStep);
    ASSERT_EQ(State(floor, 0), 16);
    OBJ_GameObject* tile = TileOf(floor, 0, 2);
    EXPECT_NE(AI_Obj_TestExtendedBits(tile, 8), 0) << "falling";
    AI_Instance* self = AI_InstanceOfObject(floor);
    SetAt(self, kStates, 0, 4);
    AI_RaiseEvent(floor, 7);
    EXPECT_EQ(AI_Obj_TestExtendedBits(tile, 8), 0);
    SetAt(self, kStates, 0, 16);
    AI_RaiseEvent(floor, 7);
    EXPECT_NE(AI_Obj_TestExtendedBits(tile, 8), 0);
}

TEST_F(CrumblingFloorTest, AFloorRemovedWhileItsTilesFallLeavesThemWhereTheyWere)
{
    OBJ_GameObject* floor = Floor();
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, kTileHeight});
    Frame(kStep);
    AI_Obj_SetPosition(Puppet(), {0.0f, -10.0f, 0.0f});
    Frames(4, kStep);
    ASSERT_EQ(State(floor, 0), 16);
    OBJ_GameObject* tile = TileOf(floor, 0, 0);
    AI_Obj_Destroy(floor);
    AI_Obj_ClearDestroyedList();
    const float z = PositionOf(RefOf(tile)).z;
    Frames(10, kStep);
    EXPECT_EQ(PositionOf(RefOf(tile)).z, z);
}

} // namespace io_crumblingfloor_test
