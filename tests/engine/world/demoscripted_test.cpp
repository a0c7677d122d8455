// The demo's scripted prop loaded with the start list as the game loads it: its AI instance comes from
// the main world's bin, its initialisation event runs once, and the world's AI pass runs it every frame.
#include "engine/ai/aiinstance.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/startworld.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tvm_tools;

namespace demoscripted_test
{
class DemoScriptedTest : public DemoTest
{
protected:
    static std::int32_t Variable(const AI_Instance* instance, const char* name)
    {
        std::int32_t value = 0;
        std::memcpy(&value, instance->live + AiVariableMap(DemoScriptedVariables()).at(name).offset, 4);
        return value;
    }
};

TEST_F(DemoScriptedTest, ItsInstanceIsInitialisedOnceAndRunsInEveryFrame)
{
    OBJ_GameObject* prop = LoadStartListAiObject(kDemoScripted);
    ASSERT_NE(prop, nullptr);
    const AI_Instance* instance = prop->extended->ai;
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->model, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    constexpr int kFrames = 30;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        ENG_EngineUpdate();
    }
    EXPECT_EQ(Variable(instance, "inits"), 1);
    EXPECT_EQ(Variable(instance, "frames"), kFrames);
}

} // namespace demoscripted_test
