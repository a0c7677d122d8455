/*
 * Covers how tables of compiled script rows are given positions, which tables end the process, and
 * how loaded instances find their compiled function by key. PlaceRows turns tables into positioned
 * rows, and an AiScriptGuard registers such rows for a test's scope. The last test then loads two
 * models from an archive and runs the function each one found.
 */
#include "engine/ai/aiinstance.h"
#include "scripts/kit/registration.h"
#include "tests/support/ai_fixture.h"
#include "tools/ai/aimodeldesc.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace registration_test
{
int One()
{
    return 1;
}

class RegistrationTest : public AiTest
{
};

TEST_F(RegistrationTest, GivenPositionsComeFirstAndTheRestTakeTheLowestFree)
{
    AiScriptGuard guard({{1, 0x5C00F201, One}});
    const Row first[] = {{kAnyPosition, 0x5C00F202, One}, {0, 0x5C00F203, One}};
    const Row second[] = {{kAnyPosition, 0x5C00F204, One}, {3, 0x5C00F205, One}, {kAnyPosition, 0x5C00F206, One}};
    const Table tables[] = {first, second};
    // The guard holds position 1, and the tables ask for 0 and 3 outright. The three rows without
    // a position therefore get 2, 4 and 5, in the order they are listed.
    const std::vector<AI_ScriptRow> placed = PlaceRows(tables);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const AI_ScriptRow& row : placed)
    {
        got.emplace_back(row.position, row.key);
    }
    // The result is not sorted by position: given rows come first in table order, then the others.
    EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                       {0, 0x5C00F203}, {3, 0x5C00F205}, {2, 0x5C00F202}, {4, 0x5C00F204}, {5, 0x5C00F206}}));
}

TEST_F(RegistrationTest, TablesThatCannotBePlacedAreStartUpFaults)
{
    // EXPECT_DEATH runs its call in a child process and matches the text on that process's
    // standard error, so the test goes on after each fault.
    const Row twice[] = {{7, 0x5C00F301, One}, {7, 0x5C00F302, One}};
    const Table twiceTables[] = {twice};
    EXPECT_DEATH(PlaceRows(twiceTables), "position 7 given twice");
    const Row past[] = {{1037, 0x5C00F303, One}};
    const Table pastTables[] = {past};
    EXPECT_DEATH(PlaceRows(pastTables), "outside 0-1036");
    // No row here gives a position, so it is the number of rows that fails and not a clash or a
    // range.
    std::vector<Row> many(AI_kScriptSlots + 1, Row{kAnyPosition, 0x5C00F304, One});
    const Table manyTables[] = {many};
    EXPECT_DEATH(PlaceRows(manyTables), "more rows than 1165 positions");
}

int g_runs = 0;

int CountRun()
{
    ++g_runs;
    return 1000;
}

constexpr std::uint32_t kFirstKey = 0x5C00F401;
constexpr std::uint32_t kSecondKey = 0x5C00F402;
constexpr VarRow kOneInt[] = {{"mi_Value", type::Int, 0}};
constexpr KeyRow kFirstKeys[] = {{kFirstKey, "counts (track 0)"}};
constexpr KeyRow kSecondKeys[] = {{kSecondKey, "counts (track 0)"}};
constexpr ModelDescription kFirst = {"FirstCounter",
                                     kOwnKeyFirst + 0xF4,
                                     kOwnVariablesFirst + 0xF4,
                                     4,
                                     kOneInt,
                                     kFirstKeys,
                                     {.tracks = {kFirstKey}, .events = {}}};
constexpr ModelDescription kSecond = {"SecondCounter",
                                      kOwnKeyFirst + 0xF5,
                                      kOwnVariablesFirst + 0xF5,
                                      4,
                                      kOneInt,
                                      kSecondKeys,
                                      {.tracks = {kSecondKey}, .events = {}}};

TEST_F(RegistrationTest, OneFunctionUnderTwoKeysServesTwoModels)
{
    const Row rows[] = {{kAnyPosition, kFirstKey, CountRun}, {kAnyPosition, kSecondKey, CountRun}};
    const Table tables[] = {rows};
    // The guard must outlive the loop below, which loads the instances that look up these keys.
    AiScriptGuard guard(PlaceRows(tables));
    tvm_tools::BigArchive archive;
    for (const ModelDescription* model : {&kFirst, &kSecond})
    {
        // The instance's key is the model's key plus 0x1000; the load below forms the same sum, so
        // both must change together.
        tvm_tools::PlaceAiFilesAsItems(archive, tvm_tools::AiFilesFromDescription(*model, model->key + 0x1000));
    }
    ASSERT_TRUE(Open(archive));
    g_runs = 0;
    for (const ModelDescription* model : {&kFirst, &kSecond})
    {
        SCOPED_TRACE(model->name);
        AI_Instance* instance = AI_LoadInstanceByKey(model->key + 0x1000);
        ASSERT_NE(instance, nullptr);
        m_instances.push_back(instance);
        ASSERT_NE(instance->tracks[0].function, nullptr);
        EXPECT_EQ(instance->tracks[0].function->compiled, &CountRun) << "each key finds its row";
        Run(instance->tracks[0].function, instance);
    }
    EXPECT_EQ(g_runs, 2);
}

} // namespace registration_test
