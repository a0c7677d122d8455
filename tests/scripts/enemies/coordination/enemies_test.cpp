/*
 * Exercises four of the enemies' shared procedures against scenes built by the script fixture. The
 * holder and flag procedures write single words into an object's AI variable block, so the tests
 * use models whose first words they can read back by name. The facing procedure works on plain
 * objects placed by hand, and its answer comes back through an out parameter. Each table reuses
 * the same objects from row to row, so the loop resets whatever the previous row may have written
 * or moved.
 */
#include "scripts/enemies/coordination/enemies.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/pursuer/messagerelay_model.h"
#include "scripts/objects/io_countdowntimer_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace enemies_test
{
class SetHolderTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        // The test puts an actor into global object slot 0; the slot is emptied before the base
        // fixture tears down, so it does not go on pointing at that actor.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(SetHolderTest, TheWordLandsInTheFirstVariableOfAnyBlockThatHoldsOne)
{
    OpenScene({&MessageRelay::kModel, &IO_CountdownTimer::kModel});
    OBJ_GameObject* relay = Actor(MessageRelay::kModel);
    OBJ_GameObject* timer = Actor(IO_CountdownTimer::kModel);
    OBJ_GameObject* held = Actor(MessageRelay::kModel);
    OBJ_GameObject* noAi = Plain();
    OBJ_GameObject* noVariables = Object(Tracks({}));
    AI_Glob_SetObject(held, 0);
    const std::uint32_t holder = RefOf(Plain());
    struct Case
    {
        const char* name;
        ObjRef object;
        std::uint32_t value;
        OBJ_GameObject* written; // null: nothing is written anywhere
    };
    // The value is stored as a raw word, whatever the variable's type: 2.5f goes in as 0x40200000
    // and must come back as the same bits.
    const Case cases[] = {
        {"an enemy's holder", RefOf(relay), holder, relay},
        {"a float's bits", RefOf(timer), std::bit_cast<std::uint32_t>(2.5f), timer},
        {"the main actor by reference", kMainActor, holder, held},
        {"an object without AI", RefOf(noAi), holder, nullptr},
        {"a block without variables", RefOf(noVariables), holder, nullptr},
        {"no object", kNoObject, holder, nullptr},
        {"an object not loaded", kNotLoaded, holder, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (OBJ_GameObject* object : {relay, timer, held})
        {
            setVar<std::uint32_t>(object, object == timer ? "mf_TimeLeft" : "mo_Relay_Target", 0);
        }
        // The timer's second word; a write wider than one word would disturb the 9.
        setVar<std::int32_t>(timer, "mi_Halted", 9);
        Enemies::fn_SetHolder(c.object, c.value);
        EXPECT_EQ(var<std::uint32_t>(relay, "mo_Relay_Target"), c.written == relay ? c.value : 0u);
        EXPECT_EQ(var<std::uint32_t>(held, "mo_Relay_Target"), c.written == held ? c.value : 0u);
        EXPECT_EQ(var<std::uint32_t>(timer, "mf_TimeLeft"), c.written == timer ? c.value : 0u);
        EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 9) << "only the first word";
    }
}

} // namespace enemies_test

namespace enemies_test
{
using EnemyProceduresTest = ScriptTest;

TEST_F(EnemyProceduresTest, AnActorFacesAnotherWithinTheAngleOfItsSight)
{
    OpenScene({});
    OBJ_GameObject* a = Plain();
    OBJ_GameObject* b = Plain();
    AI_Obj_SetPosition(a, {0.0f, 0.0f, 0.0f});
    AI_Obj_SetSight(a, {1.0f, 0.0f, 0.0f});
    struct Case
    {
        MATH_Vector at;
        float angle;
        std::int32_t faces;
    };
    // Only the flat angle counts. An offset of 3 along and 1 across is atan(1/3), about 0.322 rad:
    // inside 0.436, outside 0.3. The offset (3, -1, 2) would be about 0.64 rad in space, yet it
    // passes because height is left out.
    const Case cases[] = {
        {{3.0f, 0.0f, 0.0f}, 0.436332f, 1},  {{3.0f, 1.0f, 0.0f}, 0.436332f, 1}, {{3.0f, 1.0f, 0.0f}, 0.3f, 0},
        {{3.0f, -1.0f, 2.0f}, 0.436332f, 1}, {{0.0f, 3.0f, 0.0f}, 0.436332f, 0}, {{-3.0f, 0.0f, 0.0f}, 0.436332f, 0},
    };
    for (const Case& c : cases)
    {
        AI_Obj_SetPosition(b, c.at);
        // Starts at neither answer, so a call that writes nothing fails the comparison.
        std::int32_t out = -1;
        Enemies::fnb_IsFacing(kNoObject, &out, RefOf(a), RefOf(b), c.angle);
        EXPECT_EQ(out, c.faces) << c.at.x << " " << c.at.y << " within " << c.angle;
    }
    std::int32_t out = -1;
    Enemies::fnb_IsFacing(kNoObject, &out, RefOf(a), kNoObject, 3.0f);
    EXPECT_EQ(out, 0) << "no second actor";
}

TEST_F(EnemyProceduresTest, TheFlagWordIsTheSecondWordOfTheBlock)
{
    OpenScene({&IO_CountdownTimer::kModel});
    OBJ_GameObject* spawner = Actor(IO_CountdownTimer::kModel);
    Enemies::fn_Flag_Set(RefOf(spawner), 1);
    std::int32_t word = 0;
    Enemies::fni_GetUsed(RefOf(spawner), &word);
    EXPECT_EQ(word, 1);
    // Nothing can be read back here; the check is that the call returns without an object.
    Enemies::fn_Flag_Set(kNoObject, 1);
}
} // namespace enemies_test
