#include "scripts/enemies/coordination/enemies.h"

#include "engine/ai/aiglobals.h"
#include "scripts/enemies/pursuer/messagerelay_model.h"
#include "scripts/objects/io_countdowntimer_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace
{
class SetHolderTest : public ScriptTest
{
protected:
    void TearDown() override
    {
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
        setVar<std::int32_t>(timer, "mi_Halted", 9);
        Enemies::fn_SetHolder(c.object, c.value);
        EXPECT_EQ(var<std::uint32_t>(relay, "mo_Relay_Target"), c.written == relay ? c.value : 0u);
        EXPECT_EQ(var<std::uint32_t>(held, "mo_Relay_Target"), c.written == held ? c.value : 0u);
        EXPECT_EQ(var<std::uint32_t>(timer, "mf_TimeLeft"), c.written == timer ? c.value : 0u);
        EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 9) << "only the first word";
    }
}

} // namespace
