// The grid blocker: its box marks the navigation-grid cells under it on its on message and unmarks them
// on its off message, by itself after its delays when its messages are left unset, and only while a grid
// is loaded.
#include "scripts/objects/io_gridblocker.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/navtable.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace io_gridblocker_test
{
// A quarter second divides the delays of the timed test evenly: 3 s are 12 frames and 5 s are 20.
constexpr float kStep = 0.25f;
// A message variable with this value counts as left unset; the blocker then switches by its delays
// instead.
constexpr std::int32_t kUnset = 999999;

class GridBlockerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_GridBlocker::kModel});
        Frame(kStep);
    }
    // The table of active grids is global and holds a plain pointer to the grid that this fixture
    // owns. It is emptied here so that nothing reaches the grid after the fixture has gone.
    void TearDown() override
    {
        NAV_Active.count = 0;
        NAV_Active.slots[0] = nullptr;
        ScriptTest::TearDown();
    }
    void LoadGrid()
    {
        // An open picture of 32 by 32 cells with its corner moved to (-16, -16), so the world
        // origin, where the blockers stand, lies inside the grid and not on its border.
        tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(std::vector<std::string>(32, std::string(32, '.')), 32);
        desc.originX = -16.0f;
        desc.originY = -16.0f;
        grid = ReadGrid(desc);
        NAV_Active.count = 1;
        NAV_Active.slots[0] = grid.get();
    }
    // A blocker of kind 1 over +-1 round the origin with the messages and delays; its events raised.
    OBJ_GameObject* Blocker(std::int32_t on, std::int32_t off, float onDelay = 0, float offDelay = 0,
                            std::int32_t startOn = 0, std::int32_t kind = 1)
    {
        // Box, messages and delays are written before the events are raised, so the set-up finds
        // them in place.
        OBJ_GameObject* blocker = Actor(IO_GridBlocker::kModel, false);
        const MATH_Vector low{-1.0f, -1.0f, -1.0f};
        const MATH_Vector high{1.0f, 1.0f, 1.0f};
        AI_Col_SetBVMin(blocker, &low);
        AI_Col_SetBVMax(blocker, &high);
        setVar<std::int32_t>(blocker, "mi_OnMessage", on);
        setVar<std::int32_t>(blocker, "mi_OffMessage", off);
        setVar<float>(blocker, "mf_OnDelay", onDelay);
        setVar<float>(blocker, "mf_OffDelay", offDelay);
        setVar<std::int32_t>(blocker, "mb_StartOn", startOn);
        setVar<std::int32_t>(blocker, "mi_GridKind", kind);
        AI_RaiseEvent(blocker, kEventInit);
        AI_RaiseEvent(blocker, kEventStart);
        return blocker;
    }
    static std::int32_t CellAtOrigin()
    {
        // Inside the blocker's box of +-1, and a little off the origin so that the point does not
        // fall on the line between cells.
        const MATH_Vector origin{0.25f, 0.25f, 0.0f};
        return AI_Grid_GetCellAtPoint(&origin);
    }
    GridPtr grid;
};

TEST_F(GridBlockerTest, ItsMessagesMarkAndUnmarkTheCellsUnderItsBox)
{
    LoadGrid();
    const std::int32_t free = CellAtOrigin();
    // The on message packs two numbers: the low half is the id 2 and the high half 0xCE is the
    // parameter 206. The off message 111 has no high half and is matched by its id alone.
    OBJ_GameObject* blocker = Blocker(0x00CE0002, 111);
    AI_Msg_SendFull(blocker, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, 207, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(blocker, "mb_On"), 0) << "its on message has parameter 206";
    AI_Msg_SendFull(blocker, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, 206, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(blocker, "mb_On"), 1);
    // Makes sure that the cell did not hold 24 beforehand, or the next check would prove nothing.
    EXPECT_NE(free, 24);
    EXPECT_EQ(CellAtOrigin(), 24) << "kind 1's value";
    const float switched = var<float>(blocker, "mf_SwitchTime");
    // Lets time pass before the repeated on message, so a second switch would leave a different
    // switch time.
    Frame(kStep);
    AI_Msg_SendFull(blocker, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, 206, 0);
    Frame(kStep);
    EXPECT_EQ(var<float>(blocker, "mf_SwitchTime"), switched) << "already on: nothing changes";
    // The parameter 5 is arbitrary and must not matter, because the off message names none.
    AI_Msg_SendId(blocker, 111, 5);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(blocker, "mb_On"), 0);
    EXPECT_GT(var<float>(blocker, "mf_SwitchTime"), switched);
}

TEST_F(GridBlockerTest, WithItsMessagesUnsetItTogglesByItselfAfterItsDelays)
{
    LoadGrid();
    OBJ_GameObject* blocker = Blocker(kUnset, kUnset, 3.0f, 5.0f, 1);
    std::vector<std::pair<float, std::int32_t>> switches;
    std::int32_t last = 0;
    const float start = AI_Time_GetCurrent();
    // Eighty frames are 20 s. Starting on, with 5 s on and 3 s off, the switches fall near 0, 5,
    // 8, 13 and 16 s, so at least four are seen.
    for (int i = 0; i < 80; ++i)
    {
        Frame(kStep);
        const std::int32_t on = var<std::int32_t>(blocker, "mb_On");
        // Stores changes of state rather than frames, starting from off, so the first entry is the
        // switch to on.
        if (on != last)
        {
            switches.emplace_back(AI_Time_GetCurrent() - start, on);
            last = on;
        }
    }
    ASSERT_GE(switches.size(), 4u);
    EXPECT_EQ(switches[0].second, 1) << "on at start";
    EXPECT_LE(switches[0].first, 2 * kStep);
    EXPECT_NEAR(switches[1].first - switches[0].first, 5.0f, 2 * kStep) << "off after 5 s";
    EXPECT_NEAR(switches[2].first - switches[1].first, 3.0f, 2 * kStep) << "on again 3 s later";
}

TEST_F(GridBlockerTest, WithoutAGridOrWithAnotherKindTheCellsStayAsTheyAre)
{
    OBJ_GameObject* blocker = Blocker(110, 111);
    AI_Msg_SendId(blocker, 110, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(blocker, "mb_On"), 0) << "no grid loaded: nothing changes";
    // The grid comes after the first blocker has used up its message, so that blocker stays off
    // and cannot mark the cell read next.
    LoadGrid();
    const std::int32_t free = CellAtOrigin();
    // Kind 3 still switches its own state, but the cell under it must keep the value read before.
    OBJ_GameObject* other = Blocker(110, 111, 0, 0, 0, 3);
    AI_Msg_SendId(other, 110, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(other, "mb_On"), 1) << "it switches";
    EXPECT_EQ(CellAtOrigin(), free) << "without touching the grid";
}

} // namespace io_gridblocker_test
