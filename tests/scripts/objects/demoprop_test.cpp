// The demo's scripted prop with the game's script tables installed, as the game runs it: its functions
// come from the main world's bin without nodes, and the compiled twins count its frames and its
// initialisation.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/base/engclock.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "scripts/all/tables.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/demoprop.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tools/demo/demoscripted.h"

#include <gtest/gtest.h>

namespace
{
namespace prop = scripts::DemoProp;

class DemoPropTest : public DemoTest
{
};

TEST_F(DemoPropTest, TheCompiledTwinsRunInPlaceOfTheDroppedNodes)
{
    const AiScriptGuard tables(scripts::PlaceRows(scripts::AllTables()));
    OBJ_GameObject* object = LoadStartListAiObject(tvm_tools::kDemoScripted);
    ASSERT_NE(object, nullptr);
    AI_Instance* instance = object->extended->ai;
    ASSERT_NE(instance, nullptr);
    const AI_Variables* variables = instance->model->variables;
    ASSERT_NE(variables, nullptr);
    for (const AI_Function* function : {variables->tracks[0], variables->events[scripts::kEventStart]})
    {
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->nodes, nullptr);
        EXPECT_NE(function->compiled, nullptr);
    }
    TIM_Clock.frameTime = 1.0f / 60.0f;
    constexpr int kFrames = 30;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        ENG_EngineUpdate();
    }
    EXPECT_EQ(scripts::Get(instance, prop::inits), 1);
    EXPECT_EQ(scripts::Get(instance, prop::frames), kFrames);
}
} // namespace
