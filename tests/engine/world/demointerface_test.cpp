// The demo's interface cube loaded with the start list as the game loads it, with no script table
// installed: its track's nodes build the interface and raise its levels (demo_checks.h).
#include "scripts/demo/demointerface_model.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheInterfaceCubesNodesBuildTheInterface)
{
    namespace ui = scripts::DemoInterface;
    const OBJ_GameObject* cube = LoadStartListAiObject(ui::kObjectKey);
    ExpectTheDemoInterface(cube, SuperWorldObject(ui::kMaterialsObjectKey),
                           SuperWorldObject(ui::kTracked[ui::kTrackedProp]));
}
