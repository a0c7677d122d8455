// The player's generic lines: said only while the combat manager counts other attackers of the player, not
// at a crow for the kind-0 line, and the kind-0 line only while the player is free to remark.
#include "engine/ai/airun.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_say_test
{
constexpr std::int32_t kUnsaid = 5;

class TalvanSayTest : public TalvanTest
{
protected:
    TalvanSayTest()
    {
        m_otherModels = {&Combat_Manager::kModel, &fighter_models::kStranger, &fighter_models::kCrow,
                         &Universe::kModel};
    }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Combat_Manager::kObjectKey});
        ENG_UniverseInstance = AI_InstanceOfObject(QuietActor(Universe::kModel));
        OBJ_GameObject* manager = Actor(Combat_Manager::kModel, false);
        MapObject(Combat_Manager::kObjectKey, manager);
        AI_RaiseEvent(manager, kEventInit);
        m_manager = RefOf(manager);
    }
    // The player as a target whose ring holds the occupants.
    void Attackers(std::vector<ObjRef> occupants)
    {
        std::int32_t index = -1;
        Combat_Manager::fni_ActorArray_FindOrAdd(m_manager, &index, m_ref);
        AI_Instance* self = InstanceOf(m_manager);
        SetAt(self, Combat_Manager::mai_TargetSlotCount, index, 4);
        for (std::int32_t j = 0; j < 4; ++j)
        {
            SetAt(self, Combat_Manager::mao_SlotOccupant, {j, index},
                  j < static_cast<std::int32_t>(occupants.size()) ? occupants[j] : kNoObject);
        }
    }
    // Whether the line was asked of the dialog manager: the line's id is written then (none here, 0).
    bool Says(std::int32_t kind)
    {
        Set(m_instance, Talvan::mi_DialogLine, kUnsaid);
        Talvan::fn_SayGenericLine(m_ref, kind);
        return Get(m_instance, Talvan::mi_DialogLine) != kUnsaid;
    }

    RestoreOnExit<AI_Instance*> m_keepUniverse{ENG_UniverseInstance};
    ObjRef m_manager = kNoObject;
};

TEST_F(TalvanSayTest, ALineNeedsAnotherAttackerAndTheKindZeroLineAFreePlayerAndNoCrow)
{
    const ObjRef attacker = RefOf(Actor(fighter_models::kStranger, false));
    const ObjRef crow = RefOf(Actor(fighter_models::kCrow, false));
    Attackers({});
    EXPECT_FALSE(Says(1)) << "no other attacker";
    Attackers({crow});
    EXPECT_FALSE(Says(1)) << "crows are not counted";
    Attackers({attacker});
    EXPECT_TRUE(Says(1));
    EXPECT_TRUE(Says(0));
    Set(m_instance, Talvan::mi_Shape, 1);
    EXPECT_FALSE(Says(1)) << "the second shape says nothing";
    Set(m_instance, Talvan::mi_Shape, 0);
    Set(m_instance, Talvan::mo_Target, crow);
    EXPECT_FALSE(Says(0)) << "no kind-0 line at a crow";
    EXPECT_TRUE(Says(2));
    Set(m_instance, Talvan::mo_Target, attacker);
    Set(m_instance, Talvan::mi_Int1900, 1);
    EXPECT_FALSE(Says(0)) << "the kind-0 line only while the player is free";
    EXPECT_TRUE(Says(3));
}

} // namespace talvan_say_test
