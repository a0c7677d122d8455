// The demo's effects cube and moving prop loaded with the start list as the game loads them, with no
// script table installed: the cube's track nodes set off its explosions (demo_checks.h), and both
// objects' nodes run their effect rigs (demofx_checks.h).
#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demotitle_model.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/engine/world/demofx_checks.h"
#include "tools/demo/demotracks.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheFxCubesNodesSetOffItsExplosions)
{
    namespace cube = scripts::DemoFxCube;
    const OBJ_GameObject* fxCube = LoadStartListAiObject(cube::kObjectKey);
    ExpectTheDemoFxCubeExplodes(fxCube, SuperWorldObject(cube::kMaterialsObjectKey));
}

TEST_F(DemoTest, TheFxCubesNodesRunItsRig)
{
    namespace cube = scripts::DemoFxCube;
    const OBJ_GameObject* fxCube = LoadStartListAiObject(cube::kObjectKey);
    ExpectTheDemoFxCubesRig(fxCube, SuperWorldObject(cube::kMaterialsObjectKey));
}

TEST_F(DemoTest, TheMovingPropsNodesRunItsRig)
{
    const OBJ_GameObject* prop = LoadStartListAiObject(tvm_tools::kDemoProp);
    ExpectTheDemoFxPropsRig(prop, SuperWorldObject(scripts::DemoFxCube::kMaterialsObjectKey));
}

TEST_F(DemoTest, TheGlowsOfTheCubeThePropAndTheTitleRunFromTheirNodes)
{
    const OBJ_GameObject* fxCube = LoadStartListAiObject(scripts::DemoFxCube::kObjectKey);
    ExpectTheDemoGlows(fxCube, SuperWorldObject(tvm_tools::kDemoProp), SuperWorldObject(scripts::DemoTitle::kObjectKey),
                       SuperWorldObject(scripts::DemoFxRig::kGlowMaterialsObjectKey));
}
