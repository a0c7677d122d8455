// The combat manager's grid line scan on a small grid with walls (value 2) and an actor's mark (0x20):
// where each mode stops, what the results hold, and the reports.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace combat_manager_scan_test
{
using namespace combat_manager_fixture;

// The scan calls below leave their last free cell and flags with the manager, so LastFree and Flag
// report on the latest Scan and must be called before the next one.
class ScanTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        // The base set-up and Start come first; the test's own grid then takes over slot 0, the
        // only active one. The slot gets a raw pointer, so the grid member must keep the grid
        // alive while scans run.
        CombatManagerTest::SetUp();
        Start();
        std::vector<std::string> rows(16, std::string(16, '.'));
        // Both obstacles share row 3: a scan from x = 1 meets the wall at 5 first, while one from
        // x = 8 or back from 12 meets only the mark at 10.
        rows[3][5] = '2';
        rows[3][10] = '#';
        grid = ReadGrid(tvm_tools::GridFromPicture(rows, 16));
        NAV_Active.count = 1;
        NAV_Active.slots[0] = grid.get();
    }
    MATH_Vector Scan(std::int32_t flags, const MATH_Vector& from, const MATH_Vector& to)
    {
        MATH_Vector out{};
        fnv_ScanGrid_Line(manager, &out, flags, from, to);
        return out;
    }
    std::int32_t Flag(std::int32_t query)
    {
        // Starting from 0 makes a query that writes nothing read as not set.
        std::int32_t out = 0;
        fni_ScanGrid_GetFlag(manager, &out, query);
        return out;
    }
    MATH_Vector LastFree()
    {
        MATH_Vector out{};
        fnv_ScanGrid_GetLastFree(manager, &out);
        return out;
    }
};

MATH_Vector Cell(int x, int y)
{
    // Cells are one unit wide, so cell (5, 3) has its centre at (5.5, 3.5).
    return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f};
}

TEST_F(ScanTest, EachModeStopsWhereItsRuleSays)
{
    struct Case
    {
        const char* what;
        std::int32_t flags;
        MATH_Vector from;
        MATH_Vector to;
        MATH_Vector answer;
        // Without a stopping mode this stays at the start cell, even when the walk reaches the
        // end.
        MATH_Vector lastFree;
        std::int32_t wallHit;
        std::int32_t freeBehind;
    };
    // The low bits 0x2, 0x4 and 0x8 choose the mode, and 0x10000 makes marks count. The diagonal
    // passes row 3 at x = 2.5, well clear of the wall at 5.
    const Case cases[] = {
        {"no mode walks to the end", 0x30010, Cell(1, 3), Cell(12, 3), Cell(12, 3), Cell(1, 3), 0, 0},
        {"0x30012 stops on the wall", 0x30012, Cell(1, 3), Cell(12, 3), Cell(5, 3), Cell(4, 3), 1, 0},
        {"0x30014 crosses one wall", 0x30014, Cell(1, 3), Cell(12, 3), Cell(6, 3), Cell(4, 3), 1, 0},
        {"0x30018 finds the free cell behind", 0x30018, Cell(1, 3), Cell(12, 3), Cell(4, 3), Cell(4, 3), 1, 1},
        {"a mark is an obstacle", 0x30012, Cell(8, 3), Cell(12, 3), Cell(10, 3), Cell(9, 3), 1, 0},
        {"a mark without the mark flag is none", 0x20012, Cell(8, 3), Cell(12, 3), Cell(12, 3), Cell(12, 3), 0, 0},
        {"back along the line", 0x30012, Cell(12, 3), Cell(1, 3), Cell(10, 3), Cell(11, 3), 1, 0},
        {"one cell", 0x30012, {1.2f, 3.3f, 0.0f}, {1.7f, 3.8f, 0.0f}, Cell(1, 3), Cell(1, 3), 0, 0},
        {"a vertical line", 0x30012, Cell(5, 0), Cell(5, 9), Cell(5, 3), Cell(5, 2), 1, 0},
        {"a diagonal line", 0x30012, Cell(1, 1), Cell(4, 7), Cell(4, 7), Cell(4, 7), 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MATH_Vector answer = Scan(c.flags, c.from, c.to);
        EXPECT_FLOAT_EQ(answer.x, c.answer.x);
        EXPECT_FLOAT_EQ(answer.y, c.answer.y);
        EXPECT_FLOAT_EQ(LastFree().x, c.lastFree.x);
        EXPECT_FLOAT_EQ(LastFree().y, c.lastFree.y);
        EXPECT_EQ(Flag(0x400), c.wallHit);
        EXPECT_EQ(Flag(0x200), c.freeBehind);
        EXPECT_EQ(Flag(0x1), 0) << "no flag answers another query";
    }
    fn_ScanGrid_ResetFlags(manager);
    EXPECT_EQ(Flag(0x400), 0);
}

TEST_F(ScanTest, CombinedWallModesAreReportedAndTheWallHitModeDecides)
{
    // Drops messages from the set-up, so the count below covers this scan alone.
    m_diagnostics.clear();
    // 0x30016 joins bits 0x2 and 0x4. The answer is the wall cell 5, as with 0x2 alone, and not
    // cell 6 behind it.
    const MATH_Vector answer = Scan(0x30016, Cell(1, 3), Cell(12, 3));
    EXPECT_FLOAT_EQ(answer.x, Cell(5, 3).x);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "Combat_Manager {fnv_ScanGrid_Line} : Cannot combine the check of WallHit & SecondWallHit"),
              1);
}

TEST_F(ScanTest, FarPointsWalkNoFurtherThanTheGrid)
{
    // 1e30 is far beyond the range of a 32-bit cell index. Row 1 has no obstacles, so only the
    // grid's edge at x = 16 can end the walk.
    const MATH_Vector answer = Scan(0x30010, Cell(1, 1), {1e30f, 1.5f, 0.0f});
    EXPECT_LE(answer.x, 16.0f);
    EXPECT_FLOAT_EQ(answer.y, 1.5f);
}

} // namespace combat_manager_scan_test
