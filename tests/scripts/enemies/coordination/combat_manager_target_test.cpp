// Target choice among the target table, the front-cone test, and the fighters' grid marks around the
// ring build.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace scripts;
using combat_manager_fixture::CombatManagerTest;
using combat_manager_fixture::kControlActive;

namespace combat_manager_target_test
{
using namespace scripts::Combat_Manager;
constexpr std::int32_t kIdentityFighter = 32;

std::map<ObjRef, std::int32_t> g_life;
// Every test fighter is of allied type 1, with the life the test gives it.
void TestInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    *out = selector & kInfoAlliedType ? 1 : g_life[actor];
}
constexpr DispatchRow<InfoFn> kTestInfoRows[] = {{fighter_models::kTestFighter.key, TestInfo}};

std::vector<std::pair<ObjRef, std::int32_t>> g_marks;
void TestGridStatus(ObjRef actor, std::int32_t on)
{
    g_marks.emplace_back(actor, on);
}
// The test model stands for a model of both lists.
constexpr DispatchRow<GridStatusFn> kTestGridRows[] = {
    {fighter_models::kTestFighter.key, TestGridStatus, kGridListEnemies | kGridListAllies}};

class CombatManagerTargetTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        CombatManagerTest::SetUp();
        g_life.clear();
        g_marks.clear();
        Start();
        Frame();
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(1);
        CombatManagerTest::TearDown();
    }
    // An active fighter of the test model at the position, with the life, in the next target entry.
    ObjRef Fighter(const MATH_Vector& at, std::int32_t life)
    {
        OBJ_GameObject* object = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(object, at);
        object->identityFlags |= kIdentityFighter;
        AI_Obj_ChangeControlFlags(object, kControlActive, 0);
        const ObjRef fighter = RefOf(object);
        g_life[fighter] = life;
        SetAt(Self(), mao_Targets, m_next++, fighter);
        return fighter;
    }
    std::int32_t m_next = 0;
};

TEST_F(CombatManagerTargetTest, TheFiltersAndTheSelectionChooseOneTarget)
{
    TestRows info(InfoTable(), kTestInfoRows);
    const ObjRef searcher = RefOf(Plain());
    const ObjRef fighters[] = {Fighter({2, 0, 0}, 5), Fighter({-2, 0, 0}, 0), Fighter({0, 5, 0}, 3),
                               Fighter({1, 0, 3}, 1)};
    struct Case
    {
        const char* what;
        std::int32_t filters;
        std::int32_t alliedType = 2;
        MATH_Vector reference{1, 0, 0};
        float firstAngle = 0.0f;
        std::int32_t chosen; // index into fighters, -1 for none
    };
    const Case cases[] = {
        {"nearest: the later of equals", 0x20, 2, {1, 0, 0}, 0.0f, 1},
        {"no selection: the last survivor", 0x0, 2, {1, 0, 0}, 0.0f, 3},
        {"farthest", 0x40, 2, {1, 0, 0}, 0.0f, 2},
        {"the searcher's own allied type is never chosen", 0x20, 1, {1, 0, 0}, 0.0f, -1},
        {"alive", 0x20 | 0x8, 2, {1, 0, 0}, 0.0f, 0},
        {"alive hides dead", 0x20 | 0x8 | 0x10, 2, {1, 0, 0}, 0.0f, 0},
        {"dead", 0x20 | 0x10, 2, {1, 0, 0}, 0.0f, 1},
        {"within the reference's length, farthest", 0x1 | 0x40, 2, {2.5f, 0, 0}, 0.0f, 1},
        {"height band", 0x1000, 2, {1, 0, 0}, 0.0f, 3},
        {"a horizontal reference keeps every candidate on the searcher's level", 0x4, 2, {1, 0, 0}, 0.1f, 2},
        {"vertical cone round a rising reference", 0x4 | 0x40, 2, {0, 0, 1}, 0.1f, 3},
    };
    for (const Case& c : cases)
    {
        ObjRef out = 7;
        fno_FindBestActor(manager, &out, c.alliedType, searcher, {}, c.reference, c.firstAngle, 0.0f, 2.0f, 4.0f,
                          c.filters);
        EXPECT_EQ(out, c.chosen == -1 ? kNoObject : fighters[c.chosen]) << c.what;
    }

    // Busy targets and the cell tests pass a candidate over.
    const auto choose = [&](std::int32_t filters)
    {
        ObjRef out = 7;
        fno_FindBestActor(manager, &out, 2, searcher, {}, {1, 0, 0}, 0.0f, 0.0f, 0.0f, 0.0f, filters);
        return out;
    };
    SetAt(Self(), maf_TargetBusyTime, 1, 0.5f);
    EXPECT_EQ(choose(0x20), fighters[1]) << "busy counts only with 0x200 or 0x400";
    EXPECT_EQ(choose(0x20 | 0x200), fighters[0]);
    SetAt(Self(), maf_TargetBusyTime, 1, 0.0f);
    SetAt(Self(), mai_TargetCellFlags, 2, 0x20);
    EXPECT_EQ(choose(0x40 | 0x2000), fighters[3]);
    EXPECT_EQ(choose(0x40 | 0x800), fighters[2]);
    SetAt(Self(), mai_TargetCellFlags, 2, 0x18);
    EXPECT_EQ(choose(0x40 | 0x800), fighters[3]);
    SetAt(Self(), mai_TargetCellFlags, 2, 0);

    // The object of the second global slot rests thirty seconds after its engage time.
    AI_Glob_SetObject(ObjectOf(fighters[1]), 1);
    SetAt(Self(), maf_TargetEngageTime, 1, AI_Time_GetCurrent());
    EXPECT_EQ(choose(0x20), fighters[0]);
    EXPECT_EQ(choose(0x20 | 0x400), fighters[0]);
    Frame(30.5f);
    EXPECT_EQ(choose(0x20), fighters[1]);

    // An inactive candidate is never chosen.
    AI_Obj_ChangeControlFlags(ObjectOf(fighters[2]), 0, kControlActive);
    EXPECT_EQ(choose(0x40), fighters[3]);
}

TEST_F(CombatManagerTargetTest, TheFrontConeIsTheAngleRoundTheFrontActorsSight)
{
    OBJ_GameObject* front = Plain();
    AI_Obj_SetSight(front, {1, 0, 0});
    struct Case
    {
        MATH_Vector other;
        float angle;
        std::int32_t inside;
    };
    const Case cases[] = {
        {{3, 0, 0}, 0.5f, 1}, {{3, 1, 0}, 0.5f, 1},  {{3, 2, 0}, 0.5f, 0},
        {{0, 3, 0}, 2.0f, 1}, {{-3, 0, 0}, 3.0f, 0}, {{3, 0, 0}, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        OBJ_GameObject* other = Plain();
        AI_Obj_SetPosition(other, c.other);
        std::int32_t out = -7;
        fni_IsInFrontCone(manager, &out, RefOf(front), RefOf(other), c.angle);
        EXPECT_EQ(out, c.inside) << c.other.x << " " << c.other.y << " within " << c.angle;
    }
    std::int32_t out = -7;
    fni_IsInFrontCone(manager, &out, RefOf(front), kNoObject, 3.0f);
    EXPECT_EQ(out, 0);
    fni_IsInFrontCone(manager, &out, kNoObject, RefOf(front), 3.0f);
    EXPECT_EQ(out, 0);
}

// The enemies' list reaches every model of a row and reports the others; the allies' list reaches only
// the rows that serve it and passes the others over silently.
TEST_F(CombatManagerTargetTest, TheGridStatusReachesEachListsModels)
{
    TestRows grid(GridStatusTable(), kTestGridRows);
    const ObjRef fighter = RefOf(Actor(fighter_models::kTestFighter, false));
    const ObjRef stranger = RefOf(Actor(fighter_models::kStranger, false));
    const ObjRef pouncer = RefOf(Actor(fighter_models::kPouncer, false));
    SetAt(Self(), mao_Enemies, 0, stranger);
    SetAt(Self(), mao_Enemies, 3, fighter);
    SetAt(Self(), mao_Enemies, 19, pouncer);
    SetAt(Self(), mao_Allies, 1, stranger);
    SetAt(Self(), mao_Allies, 4, fighter);

    fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 0);
    EXPECT_EQ(g_marks, (std::vector<std::pair<ObjRef, std::int32_t>>{{fighter, 0}}));
    EXPECT_EQ(m_diagnostics,
              (std::vector<std::string>{
                  "Combat_Manager ----------------",
                  "Combat_Manager::fn_Strategy_SetActorsGridStatus: The actor does NOT support this function call"}));
    m_diagnostics.clear();
    g_marks.clear();
    fn_Strategy_SetActorsGridStatus(manager, kGridListAllies, 1);
    fn_Strategy_SetActorsGridStatus(manager, 3, 1);
    fn_Strategy_SetActorsGridStatus(manager, -1, 0);
    EXPECT_EQ(g_marks, (std::vector<std::pair<ObjRef, std::int32_t>>{{fighter, 1}}));
    EXPECT_TRUE(m_diagnostics.empty());

    // The running frame takes the marks off before the main actor's ring and puts them back after it.
    SetAt(Self(), mao_Enemies, 0, kNoObject);
    SetAt(Self(), mao_Allies, 4, kNoObject);
    g_marks.clear();
    Frame();
    EXPECT_EQ(g_marks, (std::vector<std::pair<ObjRef, std::int32_t>>{{fighter, 0}, {fighter, 1}}));
}

} // namespace combat_manager_target_test
