// The demo's effects cube loaded with the start list as the game loads it, with no script table
// installed: its track's nodes set off its explosions (demo_checks.h).
#include "scripts/objects/demofxcube_model.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheFxCubesNodesSetOffItsExplosions)
{
    namespace cube = scripts::DemoFxCube;
    const OBJ_GameObject* fxCube = LoadStartListAiObject(cube::kObjectKey);
    ExpectTheDemoFxCubeExplodes(fxCube, SuperWorldObject(cube::kMaterialsObjectKey));
}
