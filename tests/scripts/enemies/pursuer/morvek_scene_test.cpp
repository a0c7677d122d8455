// A pursuit-mode Morvek loaded with its level: its templates, owned objects and manager are objects of the
// world, named by key in its data. A second of frames takes it online, hidden and parked with its eight
// tentacles and three fore-arm copies; the combat manager's questions reach it; its removal takes all it
// made out of the world while the frames go on.
#include "tests/scripts/enemies/pursuer/morvek_level.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/enemies/pursuer/morvekmanager_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace morvek_scene_test
{
namespace M = scripts::Morvek;
namespace T = scripts::Morvek_Tentacule;
namespace MM = scripts::MorvekManager;
using namespace morvek_level;

// Loads the Morvek and its manager from level data, with references given as keys, where the
// pursuit tests wire the objects by hand.
class MorvekSceneTest : public MorvekLevelTest
{
protected:
    void SetUp() override
    {
        MorvekLevelTest::SetUp();
        // The main actor is made before the load, so that it exists when the loaded scripts run
        // their first frames.
        Puppet();
        LoadWithMorvek({}, {},
                       {{.key = kManagerKey,
                         .model = &MM::kModel,
                         .overrides = {{"mo_ACT_Morvek", kMorvekKey}, {"mi_Msg_Activate", 0x64}},
                         .messageQueue = true}});
    }
    // Collects the objects the Morvek made by reading its variables, so it has to be called before
    // the removal clears them. The order is relied on by the test: indexes 0 to 7 are the
    // tentacles, 8 to 10 the fore-arm copies.
    std::vector<OBJ_GameObject*> Made()
    {
        std::vector<OBJ_GameObject*> made;
        for (Var<ObjRef> v : M::kTentacles)
        {
            made.push_back(ObjectOf(Get(Block(), v)));
        }
        for (Var<ObjRef> v : {M::mo_ForeArm_Left, M::mo_ForeArm_Right, M::mo_ForeArm_Pursuit})
        {
            made.push_back(ObjectOf(Get(Block(), v)));
        }
        return made;
    }
};

// Goes through the whole life of the pursuer: 60 frames to come online and settle, a look at what
// it made, the removal event, and 30 more frames to see that nothing of it keeps running.
TEST_F(MorvekSceneTest, ThePursuerLoadedWithItsLevelWaitsHiddenWithItsTentaclesAndLeavesCleanly)
{
    Frames(60);
    AI_Instance* m = Block();
    EXPECT_EQ(Get(m, M::mi_ActorMode), M::kModeOnline);
    // Slots count from 0 and references from 1, hence slot 1 for reference 2.
    EXPECT_EQ(AI_Glob_GetObject(1), morvekObject) << "reference 2 is the Morvek";
    EXPECT_NE(morvekObject->secondFlags & OBJ_SF_HIDDEN, 0u);
    EXPECT_EQ(PositionOf(morvek).x, 20010.0f) << "parked";
    EXPECT_EQ(PositionOf(morvek).z, 20000.0f);
    EXPECT_EQ(Get(m, M::mi_State), 1);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(m->tracks[2].function, nullptr);
    EXPECT_EQ(m->tracks[2].function->compiled, M::bhv_Idle);
    EXPECT_EQ(Get(AI_InstanceOfObject(Placed(kManagerKey)), MM::mo_ACT_Morvek), morvek) << "named by key";

    const std::vector<OBJ_GameObject*> made = Made();
    // Tentacle ids run from 1 and the list from 0, so id 1 is made[0] and id 8 is made[7].
    for (std::int32_t id = 1; id <= 8; ++id)
    {
        SCOPED_TRACE(id);
        OBJ_GameObject* tentacle = made[static_cast<std::size_t>(id - 1)];
        ASSERT_NE(tentacle, nullptr);
        EXPECT_NE(tentacle, Placed(kTentacleKey)) << "a copy of the template";
        EXPECT_EQ(Get(AI_InstanceOfObject(tentacle), T::mi_TentaculeID), id);
        EXPECT_EQ(Get(AI_InstanceOfObject(tentacle), T::mo_Owner), morvek);
    }
    for (std::size_t i = 8; i < made.size(); ++i)
    {
        EXPECT_NE(made[i], nullptr) << "fore-arm copy " << i - 8;
    }
    EXPECT_EQ(ObjectOf(Get(m, M::mo_FX_Body_1)), Placed(kOwnedFirstKey)) << "owned objects by key";

    std::int32_t type = 0;
    // Starts at -1 so that the 0 expected below must come from the manager's question having
    // reached the Morvek.
    std::int32_t hp = -1;
    Combat_Manager::fni_GetActorType(kNoObject, &type, morvek);
    Combat_Manager::fni_GetActorHP(kNoObject, &hp, morvek);
    EXPECT_EQ(type, 0x100000);
    EXPECT_EQ(hp, 0) << "not hurt-able in pursuit mode";

    // The event takes away what the Morvek made but leaves its own block readable, which is why m
    // can still be used after it. The pointers in made were taken earlier, as the variables no
    // longer lead to the objects.
    AI_RaiseEvent(morvekObject, kEventRemoval);
    EXPECT_EQ(Get(m, M::mi_State), M::kStateRemoved);
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(made[i])) << "leaves the world: " << i;
    }
    Frames(30);
    // All five tracks must be empty; one left running would go on working with tentacles that are
    // gone.
    for (int track = 0; track <= 4; ++track)
    {
        EXPECT_EQ(m->tracks[track].function, nullptr) << track;
    }
}

} // namespace morvek_scene_test
