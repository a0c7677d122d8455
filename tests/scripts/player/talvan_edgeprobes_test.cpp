// The edge and drop probes on small collision scenes: the hang edge in reach with its bounds and ties, the
// edge below the feet, the drop height, room on a ledge and the point where one edge hands over.
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_edgeprobes_test
{
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};

using TalvanEdgeProbeTest = TalvanProbeTest;

TEST_F(TalvanEdgeProbeTest, HangEdgeHeightBoundsCountAndTheFlagsGiveTheHangType)
{
    struct Case
    {
        std::uint32_t flags;
        float lowest;
        float highest;
        bool found;
        std::int32_t hangType;
    };
    const Case cases[] = {
        {0x402403, 1.5f, 2.0f, true, 4}, // the lowest height counts
        {0x3C00C, 0.0f, 1.5f, true, 2},  // and the highest
        {0x80000, 1.0f, 2.0f, true, 8},   {0x1000, 1.0f, 2.0f, true, 16},
        {0x00001, 1.0f, 2.0f, true, 1},   {0x00010, 1.0f, 2.0f, false, 0}, // a column is no hang edge
        {0x402403, 1.6f, 2.0f, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        NewRoom();
        AddEdges({Edge({-1.0f, 1.0f, 1.5f}, {1.0f, 1.0f, 1.5f}, kTowardPlayer, c.flags)});
        Set(m_instance, Talvan::mi_LedgeKind, 0);
        MATH_Vector out{};
        Talvan::fn_FindHangTarget(m_ref, &out, 0.0f, 2.0f, c.lowest, c.highest);
        const MATH_Vector kept = Get(m_instance, Talvan::mv_LedgePoint);
        EXPECT_EQ(kept.x, out.x);
        if (c.found)
        {
            EXPECT_NEAR(out.x, 0.0f, 1e-4f);
            EXPECT_NEAR(out.y, 1.0f, 1e-4f);
            EXPECT_NEAR(out.z, 1.5f, 1e-4f);
            EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), c.hangType);
        }
        else
        {
            EXPECT_TRUE(Talvan::IsNullPoint(out));
        }
    }
}

TEST_F(TalvanEdgeProbeTest, OfTwoEdgesAtTheSameAngleTheFirstWins)
{
    for (const auto& [first, second, type] : {std::tuple{0x3C00Cu, 0x1000u, 2}, std::tuple{0x1000u, 0x3C00Cu, 16}})
    {
        NewRoom();
        AddEdges({Edge({-1.0f, 1.0f, 1.5f}, {1.0f, 1.0f, 1.5f}, kTowardPlayer, first),
                  Edge({-1.0f, 1.0f, 1.5f}, {1.0f, 1.0f, 1.5f}, kTowardPlayer, second)});
        MATH_Vector out{};
        Talvan::fn_FindHangTarget(m_ref, &out, 0.0f, 2.0f, 0.0f, 2.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), type);
    }
}

TEST_F(TalvanEdgeProbeTest, TheEdgeBelowIsTheHighestJustUnderTheFeetAboveTheGround)
{
    // The player stands at the origin, facing +y, over a floor at -1.
    struct Case
    {
        const char* what;
        std::vector<float> heights; // edges across the way at y = 0.1, facing back
        float expected;             // the height kept; the null point's for none
    };
    const Case cases[] = {
        {"just under 0.5 above the feet", {0.49f}, 0.49f},
        {"0.5 above the feet is never below", {0.5f}, 100000.0f},
        {"the highest of two", {-0.6f, -0.2f}, -0.2f},
        {"below the ground is out of reach", {-1.5f}, 100000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        AddFloor({-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, -1.0f});
        std::vector<tvm_tools::LineEventDesc> edges;
        for (float z : c.heights)
        {
            edges.push_back(Edge({-1.0f, 0.1f, z}, {1.0f, 0.1f, z}, kTowardPlayer, 0x402403));
        }
        AddEdges(edges);
        std::int32_t flags = -1;
        Talvan::fn_FindEdgeBelowToHang(m_ref, &flags);
        EXPECT_NEAR(Get(m_instance, Talvan::mv_LedgePoint).z, c.expected, 1e-4f);
        EXPECT_EQ(flags, c.expected == 100000.0f ? 0 : 0x402403);
    }
}

TEST_F(TalvanEdgeProbeTest, DropHeightIsMinusOneOnlyForASteepHitWithinTheMaximum)
{
    // A flat floor at -3 under x < 2 and a 60-degree slope (its top 3 below the start) under x >= 4.
    AddFloor({-2.0f, -2.0f, -4.0f}, {2.0f, 2.0f, -3.0f});
    AddFloor({-2.0f, 10.0f, -4.0f}, {2.0f, 12.0f, -3.0f}, 1); // its flags have 0x100: no usable ground
    COL_Element* slope =
        MakeMeshElement({{4.0f, -2.0f, -3.0f}, {4.0f, 2.0f, -3.0f}, {6.0f, 2.0f, -6.46f}, {6.0f, -2.0f, -6.46f}},
                        {{{0, 2, 1}, {0, 3, 2}}});
    m_room->Add({slope}, Placement({0, 0, 0}), 50.0f);
    struct Case
    {
        const char* what;
        MATH_Vector start;
        float maximum;
        float height;
    };
    const Case cases[] = {
        {"flat ground", {0.0f, 0.0f, 0.0f}, 5.0f, 3.0f},
        {"flat ground beyond the maximum is still its drop", {0.0f, 0.0f, 0.0f}, 1.0f, 3.0f},
        {"no usable ground", {0.0f, 11.0f, 0.0f}, 5.0f, 8.75f},
        {"steep within the maximum", {4.5f, 0.0f, 0.0f}, 5.0f, -1.0f},
        {"steep beyond the maximum", {4.5f, 0.0f, 0.0f}, 1.0f, 8.75f},
        {"nothing below", {0.0f, 30.0f, 0.0f}, 5.0f, 8.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* hit = AI_Col_RayCast(m_player, c.start, {0.0f, 0.0f, -20.0f}, -1, 0, 0, 1);
        float out = 0.0f;
        Talvan::fn_GetDropHeight(m_ref, &out, RefOf(hit), 0, c.start, c.maximum);
        EXPECT_NEAR(out, c.height, 1e-3f);
    }
}

TEST_F(TalvanEdgeProbeTest, ALedgeHasRoomOnlyWhenTheThreeSpheresAreEmpty)
{
    // The ledge at the origin, the room checked 0.68 along +y: at 0.28 below the top, at the bottom of a
    // body 1.5 high, and between.
    struct Case
    {
        const char* what;
        float blockZ; // a small box at (0, 0.68, z); none when 0
        std::int32_t room;
    };
    for (const Case& c : {Case{"empty", 0.0f, 1}, Case{"top", -0.28f, 0}, Case{"bottom", -1.02f, 0},
                          Case{"middle", -0.65f, 0}, Case{"far below", -3.0f, 1}})
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        if (c.blockZ != 0.0f)
        {
            m_room->Add({MakeBoxElement({-0.05f, 0.63f, c.blockZ - 0.05f}, {0.05f, 0.73f, c.blockZ + 0.05f})},
                        Placement({0, 0, 0}), 50.0f);
        }
        std::int32_t out = -1;
        Talvan::fn_bFindLedgeAt(m_ref, &out, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.5f);
        EXPECT_EQ(out, c.room);
    }
}

TEST_F(TalvanEdgeProbeTest, TheTransferPointLiesOnTheFirstEdgeWhereTheSecondBegins)
{
    MATH_Vector out{};
    // Parallel edges hand over at the first edge's end.
    Talvan::fn_vGetEdgeTransferPoint(m_ref, &out, {0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, {1, 0, 0}, {0, 1, 0},
                                     0.5f);
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    // A second edge across x = 3: the crossing moves back by the offset when the side faces along it.
    for (const auto& [side, x] : {std::pair{MATH_Vector{0, 1, 0}, 2.5f}, std::pair{MATH_Vector{0, -1, 0}, 3.5f}})
    {
        Talvan::fn_vGetEdgeTransferPoint(m_ref, &out, {0, 0, 0}, {4, 0, 0}, {3, -1, 0}, {3, 1, 0}, {1, 0, 0}, side,
                                         0.5f);
        EXPECT_NEAR(out.x, x, 1e-4f);
        EXPECT_NEAR(out.y, 0.0f, 1e-4f);
    }
}

} // namespace talvan_edgeprobes_test
