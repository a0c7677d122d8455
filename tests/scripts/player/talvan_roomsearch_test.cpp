/*
 * Stands a falling player near a single vertical edge and checks whether the near and the far room
 * search take hold of it. Each case builds a new room, fills probe slot 1 itself, starts timer 39
 * if asked, runs one search, then compares the out word with the player's state. Timers and
 * attachments can outlast a case, so they are cleared before each case and again at tear-down.
 */
#include "scripts/player/talvan_roomsearch.h"

#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_roomsearch_test
{
class RoomSearchTest : public TalvanProbeTest
{
protected:
    void TearDown() override
    {
        AI_Obj_DetachFromFather(m_player);
        AI_Time_Reset();
        TalvanProbeTest::TearDown();
    }
};

// A pole 1.2 ahead of a falling player: the far search reaches it, the near one does not, and a slot the
// caller filled is read as it is.
TEST_F(RoomSearchTest, TheSearchReachesAsFarAsItsRadiusUnlessTimer39Runs)
{
    struct Case
    {
        const char* name;
        bool timerRuns;
        bool near;
        std::int32_t mode;
        bool callerFillsSlot1;
        std::int32_t out;
    };
    const Case cases[] = {
        {"far, gathering", false, false, -2, false, 1},
        {"far, while timer 39 runs", true, false, -2, false, 0},
        {"near, gathering", false, true, -2, false, 0},
        {"far, on the caller's empty slot 1", false, false, 1, false, 0},
        {"far, on the caller's slot 1", false, false, 1, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_Obj_DetachFromFather(m_player);
        NewRoom();
        AddEdges({Edge({0.0f, 1.2f, -2.0f}, {0.0f, 1.2f, 4.0f}, {0.0f, -1.0f, 0.0f}, 0x20)});
        // Slot 1 is filled in every case. From the player's axis a radius of 2 reaches the pole at
        // 1.2 and a radius of 0.1 does not, so mode 1 finds the edge only after the wide query,
        // while mode -2 succeeds even after the narrow one.
        AI_Col_QuerySphereLocal(m_player, 1, {0.0f, 0.0f, 0.8f}, c.callerFillsSlot1 ? 2.0f : 0.1f);
        Set(m_instance, Talvan::mi_State, 4);
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        AI_Time_Reset();
        if (c.timerRuns)
        {
            AI_Time_StartTimer(39, 1.0f);
        }
        std::int32_t out = -7;
        if (c.near)
        {
            Talvan::fnb_TryRoomSearchNear(m_ref, &out, {0.0f, 1.0f, 0.0f});
        }
        else
        {
            Talvan::fnb_TryRoomSearchFar(m_ref, &out, c.mode, {0.0f, 1.0f, 0.0f});
        }
        EXPECT_EQ(out, c.out);
        // A successful search moves the player from state 4 to 9; a failed one must leave 4
        // untouched.
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.out ? 9 : 4);
    }
}

} // namespace talvan_roomsearch_test
