// One run over a plate, its door and a floor trap beside them: the main actor steps on the plate, stays
// and leaves, then steps on the trap and leaves it. The plate sinks and opens the door, the door closes
// by itself after its wait and lets the freed plate rise; the trap warms up, arms, hurts the actor once
// a rehit window, blocks the grid cells round it while armed and retracts when left.
#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_floorswitch.h"
#include "scripts/objects/io_floorswitch_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/io_traps.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;

namespace plate_door_trap_test
{
namespace fs = scripts::IO_FloorSwitch;
namespace tr = scripts::IO_Traps;
constexpr float kStep = 0.1f;
// The state bits the plate and the trap look for on what stands on them.
constexpr std::uint8_t kStanding = 0x83;

class PlateDoorTrapTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        UseTestWorld();
        OpenScene(
            {&fs::kModel, &IO_Manager::kModel, &IO_MovingDoor::kModel, &tr::kModel, &Global::kModel, &Talvan::kModel},
            {IO_Manager::kObjectKey, Global::kObjectKey});
        StartIoManager();
        MapObject(Global::kObjectKey, QuietActor(Global::kModel));
        actor = QuietActor(Talvan::kModel);
        AI_Glob_SetObject(actor, 0);
        Set(AI_InstanceOfObject(actor), VarOf<std::int32_t>(Talvan::kVars, "mi_Life"), 100);
        AddQueryableZones(actor, World(), 0.4f, 4, kStanding);
        AI_Col_SetZoneUserByte(actor, 2, 0x40);
        Away();
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        IoManagerTest::TearDown();
    }
    void Away() { AI_Obj_SetPosition(actor, {20, 20, 0}); }
    std::vector<AI_Message> Hurts()
    {
        std::vector<AI_Message> hurts;
        for (int i = 0; i < static_cast<int>(AI_Msg_GetCount(actor)); ++i)
        {
            if (const AI_Message* m = AI_Msg_GetAt(actor, i); m && m->id == 1)
            {
                hurts.push_back(*m);
            }
        }
        return hurts;
    }
    OBJ_GameObject* actor = nullptr;
};

TEST_F(PlateDoorTrapTest, ThePlateOpensItsDoorAndTheTrapBesideItHurtsAndBlocksWhileArmed)
{
    const ActiveGrid grid(16);
    OBJ_GameObject* door = RisingDoor({0, 10, 0});

    OBJ_GameObject* plate = Actor(fs::kModel, false);
    AI_Obj_SetPosition(plate, {0, 0, 2});
    AI_Instance* plateSelf = AI_InstanceOfObject(plate);
    Set(plateSelf, fs::mi_IOId, 9);
    Set(plateSelf, fs::mb_StartActive, 1);
    Set(plateSelf, fs::mb_ProximityGate, 1);
    Set(plateSelf, fs::mf_MoveTime, 0.5f);
    Set(plateSelf, fs::mk_owner, -1);
    SetAt(plateSelf, fs::mao_NearTargets, 0, RefOf(door));
    AddQueryableZones(plate, World(), 1.5f, 3, 0);

    OBJ_GameObject* trap = Actor(tr::kModel, false, OBJ_ID_AI);
    AI_Obj_SetSightAndUp(trap, {1, 0, 0}, {0, 0, 1});
    AI_Obj_SetPosition(trap, {5, 5, 0});
    AI_Instance* trapSelf = AI_InstanceOfObject(trap);
    Set(trapSelf, tr::mi_Kind, 1);
    Set(trapSelf, tr::mk_owner, -1);
    AddQueryableZones(trap, World(), 0.8f, 4, 0);
    AI_RaiseEvent(trap, kEventInit);
    AI_RaiseEvent(trap, kEventStart);
    Set(trapSelf, tr::mf_RehitDelay, 1.0f);
    Set(trapSelf, tr::mf_WarmUpTime, 0.5f);
    Set(trapSelf, tr::mf_RestTime, 1.0f);
    Set(trapSelf, tr::mb_StartActive, 0);
    tr::fn_Activate(RefOf(trap), kNoObject);
    const auto cellBeside = []
    {
        const MATH_Vector at{5.5f, 4.5f, 0.0f};
        return AI_Grid_GetCellAtPoint(&at);
    };

    const float closed = PositionOf(RefOf(door)).z;
    Frames(3, kStep);
    EXPECT_EQ(Get(plateSelf, fs::mi_PlateState), fs::kUp);

    // On the plate: it sinks 0.15 in its move time and the door opens.
    AI_Obj_SetPosition(actor, {0, 0, 2.1f});
    Frames(2, kStep);
    EXPECT_EQ(Get(plateSelf, fs::mi_Pressers), 1);
    Frames(8, kStep);
    EXPECT_EQ(Get(plateSelf, fs::mi_PlateState), fs::kDown);
    EXPECT_NEAR(PositionOf(RefOf(plate)).z, 2.0f - 0.15f, 1e-4f);
    float highest = closed;
    for (int f = 0; f < 15; ++f)
    {
        Frame(kStep);
        highest = std::max(highest, PositionOf(RefOf(door)).z);
    }
    EXPECT_FLOAT_EQ(highest, closed + 3.0f) << "the door opened";

    // Off the plate, beside it (near enough for the plate to look): after its wait the door closes, and its
    // closing lets the freed plate rise.
    AI_Obj_SetPosition(actor, {4, 0, 2});
    bool rose = false;
    for (int f = 0; f < 50; ++f)
    {
        Frame(kStep);
        rose = rose || Get(plateSelf, fs::mi_PlateState) == fs::kRising;
    }
    EXPECT_FLOAT_EQ(PositionOf(RefOf(door)).z, closed) << "closed after its wait";
    EXPECT_TRUE(rose);
    EXPECT_EQ(Get(plateSelf, fs::mi_PlateState), fs::kUp);
    EXPECT_NEAR(PositionOf(RefOf(plate)).z, 2.0f, 1e-4f);
    EXPECT_TRUE(Hurts().empty()) << "nothing hurt on the plate";
    EXPECT_EQ(cellBeside(), 0) << "the trap waits unarmed";

    // On the trap: armed, it blocks the cells round it and hurts once a rehit window.
    AI_Obj_SetPosition(actor, {5, 5, 0});
    Frame(kStep);
    EXPECT_EQ(Get(trapSelf, tr::mb_Armed), 1);
    EXPECT_EQ(cellBeside(), 2);
    Frames(25, kStep);
    const std::vector<AI_Message> hurts = Hurts();
    ASSERT_EQ(hurts.size(), 2u) << "two and a half seconds on it";
    EXPECT_EQ(hurts[0].i1, 1 + 16 * 2 + 2048 * 512);
    EXPECT_FLOAT_EQ(hurts[0].f1, 30.0f);

    // Off the trap: it retracts and waits for the next actor.
    Away();
    bool retracted = false;
    for (int f = 0; f < 30; ++f)
    {
        Frame(kStep);
        retracted = retracted || Get(trapSelf, tr::mi_Mode) == 9;
    }
    EXPECT_TRUE(retracted);
    EXPECT_EQ(Get(trapSelf, tr::mi_Mode), 1);
    EXPECT_EQ(Get(plateSelf, fs::mi_PlateState), fs::kUp) << "the plate did not feel the trap's actor";
}

} // namespace plate_door_trap_test
