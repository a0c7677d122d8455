// Whether the player has something to use: splash ground, or the nearest pickup of the interactive-object
// manager within reach and height, when it is in the reward mode.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_pickup.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_usable_test
{
constexpr std::int32_t kPickupType = 12;
constexpr std::int32_t kOn = 0x40000; // the main activation switch

class TalvanUsableTest : public TalvanTest
{
protected:
    TalvanUsableTest() { m_otherModels = {&IO_Manager::kModel, &IO_Pickup::kModel, &Universe::kModel}; }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({IO_Manager::kObjectKey, Global::kObjectKey});
        ENG_UniverseInstance = AI_InstanceOfObject(QuietActor(Universe::kModel));
        MapObject(Global::kObjectKey, Plain());
        OBJ_GameObject* manager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, manager);
        AI_RaiseEvent(manager, kEventInit);
        AI_RaiseEvent(manager, kEventStart);
        m_manager = RefOf(manager);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    }
    // A pickup of the mode, without its behaviour, registered under the type.
    OBJ_GameObject* Pickup(const MATH_Vector& at, std::int32_t mode, std::int32_t type = kPickupType)
    {
        OBJ_GameObject* pickup = QuietActor(IO_Pickup::kModel);
        AI_Obj_SetPosition(pickup, at);
        AI_Obj_ChangeControlFlags(pickup, kOn, 0);
        setVar<std::int32_t>(pickup, "mi_PickupMode", mode);
        IO_Manager::fn_AddTypedIO(m_manager, type, RefOf(pickup));
        return pickup;
    }
    std::int32_t Usable()
    {
        std::int32_t out = -1;
        Talvan::fnb_IsUsableObjectAhead(m_ref, &out);
        return out;
    }

    RestoreOnExit<AI_Instance*> m_keepUniverse{ENG_UniverseInstance};
    ObjRef m_manager = kNoObject;
};

TEST_F(TalvanUsableTest, ARewardPickupInReachOrSplashGroundIsUsable)
{
    EXPECT_EQ(Usable(), 0) << "nothing registered";
    Set(m_instance, Talvan::mb_MoveSetSpecial, 1);
    EXPECT_EQ(Usable(), 1) << "splash ground";
    Set(m_instance, Talvan::mb_MoveSetSpecial, 0);

    Pickup({0.0f, 2.0f, 2.5f}, 1);    // above the height band
    Pickup({0.0f, 3.5f, 0.0f}, 1);    // beyond reach
    Pickup({0.0f, 1.0f, 0.0f}, 1, 3); // not a pickup
    EXPECT_EQ(Usable(), 0);
    Pickup({0.0f, 2.5f, -0.4f}, 1);
    EXPECT_EQ(Usable(), 1);
    Pickup({0.0f, 1.5f, 1.5f}, 2);
    EXPECT_EQ(Usable(), 0) << "the nearest pickup is collectible, not a reward";
}

} // namespace talvan_usable_test
