// A blow while beam walking, in the probe room: the player back onto the beam 0.7 from its ends (or at
// the middle of a short one), turned the way he faces, with the recovery action of the edge and the damage;
// without life left he falls off sideways.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_beamhurt_test
{
// Places the player on a single straight beam along x, strikes him through the beam hurt call and
// reads back what it left in his variables. The fixture gives him an action kit and full life on
// top of the probe room. Survivors are checked through slot 0 of the blend arrays, which holds
// where he is to end up, while the fatal case is checked on his actual position and sight.
class TalvanBeamHurtTest : public TalvanProbeTest
{
protected:
    TalvanBeamHurtTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        Set(m_instance, Talvan::mi_Life, 100);
        Set(m_instance, Talvan::mi_LifeMax, 100);
    }
    void TearDown() override
    {
        // The kit was built on the player, so it goes before the base class tears the room down.
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    MATH_Vector Target() { return GetAt(m_instance, Talvan::mav_BlendToPos, 0); }
    MATH_Vector TargetSight() { return GetAt(m_instance, Talvan::mav_BlendToSight, 0); }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanBeamHurtTest, ThePlayerIsPutBackOnTheBeamAwayFromItsEndsFacingHisWay)
{
    struct Case
    {
        const char* what;
        float beamEnd;      // the beam runs along x from 0 to here
        std::uint32_t info; // the edge's kind
        float standX;
        float sightX;
        float damage;
        float targetX;
        std::int32_t recovery;
    };
    // On the beam of 6, standing at 0.2 is moved up to 0.7 and 5.9 back to 6 - 0.7 = 5.3, while 3
    // is kept. On the beam of 2 the target is 1, not the 0.7 that the end distance alone would
    // give. The action depends on the edge kind and on whether there was damage: 187 or 188 for
    // 0x80000, 155 or 156 for 1024.
    const Case cases[] = {
        {"near the start, hurt", 6.0f, 0x80000, 0.2f, 1.0f, 10.0f, 0.7f, 187},
        {"in the middle, no damage", 6.0f, 0x80000, 3.0f, 1.0f, 0.0f, 3.0f, 188},
        {"near the end, facing back, a narrow beam", 6.0f, 1024, 5.9f, -1.0f, 10.0f, 5.3f, 155},
        {"a short beam: its middle", 2.0f, 1024, 0.2f, 1.0f, 0.0f, 1.0f, 156},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        AddEdges({Edge({0.0f, 0.0f, 0.0f}, {c.beamEnd, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, c.info)});
        // Refilled for each row, so damage from an earlier one cannot turn a later blow into the
        // fatal case.
        Set(m_instance, Talvan::mi_Life, 100);
        Talvan::fn_SetState(m_ref, Talvan::state::Stance15);
        AI_Obj_SetPosition(m_player, {c.standX, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {c.sightX, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Talvan::fn_Hurt_OnBeam(m_ref, 0.0f, c.damage);
        EXPECT_NEAR(Target().x, c.targetX, 1e-4f);
        EXPECT_NEAR(TargetSight().x, c.sightX, 1e-4f) << "along the beam the way he faces";
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), c.recovery);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Hanging);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1073);
    }
}

TEST_F(TalvanBeamHurtTest, WithoutLifeLeftHeFallsOffSideways)
{
    AddEdges({Edge({0.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1024)});
    // Damage of 10 against a life of 5 leaves none, which selects the fall instead of a recovery.
    Set(m_instance, Talvan::mi_Life, 5);
    Talvan::fn_SetState(m_ref, Talvan::state::Stance15);
    AI_Obj_SetPosition(m_player, {3.0f, 0.0f, 0.0f});
    AI_Obj_SetUpAndSight(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Talvan::fn_Hurt_OnBeam(m_ref, 0.0f, 10.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2101);
    EXPECT_NEAR(Position().z, 0.1f, 1e-5f);
    // He faced along x, so a quarter turn puts the whole sight on y; the absolute value accepts
    // either side.
    EXPECT_NEAR(std::fabs(Sight().y), 1.0f, 1e-5f) << "turned a quarter";
}

} // namespace talvan_beamhurt_test
