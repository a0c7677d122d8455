// The player's tables as the loaded block holds them: the combo actions' three sections under one index,
// and the two-dimensional tables as AI arrays whose header gives rows, then columns.
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_comboactions.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_tables_test
{
using TalvanTablesTest = TalvanTest;

TEST_F(TalvanTablesTest, ComboActionsReachEachSectionByTheTablesIndex)
{
    const struct
    {
        std::int64_t index;
        std::uint32_t byte; // 0: outside the three sections
    } cases[] = {
        {0, 4304}, {26, 4408}, {84, 4640}, {90, 4664}, {206, 5128}, {208, 5136},
        {-1, 0},   {27, 0},    {83, 0},    {91, 0},    {205, 0},    {209, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        m_diagnostics.clear();
        EXPECT_EQ(Talvan::ComboAction(m_instance, c.index), -2) << "no action until the tables are filled";
        Talvan::SetComboAction(m_instance, c.index, 700 + static_cast<std::int32_t>(c.index));
        if (c.byte != 0)
        {
            EXPECT_EQ(Get(m_instance, Var<std::int32_t>{c.byte}), 700 + c.index);
            EXPECT_EQ(Talvan::ComboAction(m_instance, c.index), 700 + c.index);
            EXPECT_TRUE(m_diagnostics.empty());
        }
        else
        {
            EXPECT_EQ(Talvan::ComboAction(m_instance, c.index), -2);
            EXPECT_EQ(m_diagnostics.size(), 3u) << "each access is reported";
        }
    }
    // The bytes between the sections belong to other rows and were not written.
    EXPECT_EQ(Get(m_instance, Var<std::int32_t>{4412}), 4) << "mai_GrabActions' row count";
    EXPECT_EQ(Get(m_instance, Var<std::int32_t>{4668}), 0) << "mi_Shape";
}

TEST_F(TalvanTablesTest, TwoDimensionalTablesHaveTheirRowsAndColumnsInTheirHeader)
{
    const struct
    {
        const char* name;
        std::uint32_t rows;
        std::uint32_t columns;
        std::uint32_t next; // the byte of the next row: each table ends at or before it
    } cases[] = {
        {"mai_FightMoveTable2", 3, 4, 2592},       {"mai_HighVaultActions", 4, 4, 2704},
        {"mai_FightMoveTable", 3, 4, 2788},        {"mai_ComboTreeCarry", 2, 3, 3084},
        {"mai_GrabFinishActions", 6, 4, 3572},     {"mai_WallAttackActions", 2, 4, 3612},
        {"mai_GrabActions", 4, 4, 4484},           {"mai_CounterMoveTable", 3, 4, 4620},
        {"mai_CheatSequences", 9, 5, 4860},        {"maf_BladeSegment", 2, 3, 4952},
        {"mai_SecondWeaponMoveTable", 3, 4, 5344}, {"mai_ComboTree", 2, 27, 5568},
        {"mai_ComboTreeTimePower", 2, 7, 5692},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::uint32_t at = Offset(m_player, c.name);
        EXPECT_EQ(Get(m_instance, Var<std::uint32_t>{at}), c.rows);
        EXPECT_EQ(Get(m_instance, Var<std::uint32_t>{at + 4}), c.columns);
        EXPECT_LE(at + 8 + 4 * c.rows * c.columns, c.next);
    }
    // The grab table is read by quarter (row) and column: (3, 2) is the start action of side 1 from the
    // right, the fifteenth element.
    constexpr auto grab = Array2Of<std::int32_t>(Talvan::kVars, "mai_GrabActions");
    SetAt(m_instance, grab, {2, 3}, 827);
    EXPECT_EQ(Get(m_instance, Var<std::int32_t>{4412 + 8 + 14 * 4}), 827);
    EXPECT_EQ(GetAt(m_instance, grab, {2, 3}), 827);
    m_diagnostics.clear();
    EXPECT_EQ(GetAt(m_instance, grab, {0, 4}), 0) << "a fifth quarter";
    EXPECT_EQ(m_diagnostics.size(), 1u);
}

} // namespace talvan_tables_test
