// The demo's Spinner scene loaded with the start list as the game loads it, with no script table installed:
// the Director's track nodes play its timeline on Spinner, Moon and the cube, and the Dancer's its actions.
#include "engine/world/gameobject.h"
#include "scripts/demo/demodirector_model.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demodancer.h"
#include "tools/demo/demodirector.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheDirectorsNodesPlayTheSpinnerScene)
{
    const OBJ_GameObject* director = LoadStartListAiObject(tvm_tools::kDemoDirector);
    ASSERT_NE(director, nullptr);
    ExpectTheSpinnerScene(SuperWorldObject(tvm_tools::kDemoSpinner), SuperWorldObject(tvm_tools::kDemoMoon),
                          SuperWorldObject(scripts::DemoDirector::kCubeKey), director->extended->ai);
}

TEST_F(DemoTest, TheDancersNodesPlayItsActions)
{
    OBJ_GameObject* dancer = LoadStartListAiObject(tvm_tools::kDemoDancer);
    ASSERT_NE(dancer, nullptr);
    ExpectTheDancerPlaysItsActions(dancer, dancer->extended->ai);
}
