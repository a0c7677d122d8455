// The time power's dash round the target, on a corridor: the spots the walls block, a spot on another
// level, one too close to where the player stands, and the dash's blur.
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_timevars.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_dash_test
{
// The floor's material flags lie in the player's zone mask B, which the spot's check ray passes through;
// the walls' do not.
constexpr std::uint32_t kFloorMaterial = 1;
constexpr std::uint32_t kWallMaterial = 2;
constexpr std::int32_t kWalkable = 0x100;
constexpr MATH_Vector kTarget{0.0f, 3.0f, 0.0f};

class TalvanDashTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // A zone set of his own, for his zone mask B to filter the casts he makes.
        AddOwnSphereZone(m_player, 0.3f);
        m_player->identityFlags |= OBJ_ID_ZONE_SET_A;
        AI_Col_SetZoneMaskB(m_player, kWalkable);
        m_target = Plain();
        AI_Obj_SetPosition(m_target, kTarget);
        AI_Obj_SetSightAndUp(m_target, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(m_instance, Talvan::mo_Target, RefOf(m_target));
    }
    // A corridor along y round the target: walls 1 m to either side of it.
    void Corridor(float floorTop = 0.0f)
    {
        AddFloor({-10.0f, -10.0f, floorTop - 1.0f}, {10.0f, 10.0f, floorTop}, kFloorMaterial);
        AddFloor({1.0f, -10.0f, 0.0f}, {2.0f, 10.0f, 3.0f}, kWallMaterial);
        AddFloor({-2.0f, -10.0f, 0.0f}, {-1.0f, 10.0f, 3.0f}, kWallMaterial);
    }
    // Where a dash from the point puts the player.
    MATH_Vector DashFrom(const MATH_Vector& from, std::int32_t away)
    {
        AI_Obj_SetPosition(m_player, from);
        Talvan::fn_DashAroundTarget(m_ref, away);
        return Position();
    }
    static bool Near(const MATH_Vector& a, const MATH_Vector& b)
    {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    }

    OBJ_GameObject* m_target = nullptr;
};

TEST_F(TalvanDashTest, OnlyTheCorridorsTwoDirectionsLeadToASpotAndTheDashFacesTheTarget)
{
    Corridor();
    const MATH_Vector ahead{0.0f, 4.5f, 0.0f}, behind{0.0f, 1.5f, 0.0f};
    bool sawAhead = false, sawBehind = false;
    for (int i = 0; i < 24; ++i)
    {
        const MATH_Vector at = DashFrom({0.0f, -2.0f, 0.0f}, 0);
        ASSERT_TRUE(Near(at, ahead) || Near(at, behind)) << at.x << " " << at.y << " " << at.z;
        sawAhead = sawAhead || Near(at, ahead);
        sawBehind = sawBehind || Near(at, behind);
        const MATH_Vector sight = Sight();
        EXPECT_NEAR(sight.y, Near(at, ahead) ? -1.0f : 1.0f, 1e-4f) << "facing the target";
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_BlurIntensity), 1.0f);
        Set(m_instance, Talvan::mf_BlurIntensity, 0.0f);
    }
    EXPECT_TRUE(sawAhead && sawBehind) << "the draws reach both free directions";

    // Both ends closed: nowhere to go, and nothing moves.
    AddFloor({-1.0f, 4.0f, 0.0f}, {1.0f, 5.0f, 3.0f}, kWallMaterial);
    AddFloor({-1.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, kWallMaterial);
    EXPECT_TRUE(Near(DashFrom({0.0f, -2.0f, 0.0f}, 0), {0.0f, -2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_BlurIntensity), 0.0f);
}

TEST_F(TalvanDashTest, ASpotAMetreAboveTheTargetIsRefused)
{
    // The floor a metre up round the target, who stands at 0: every free spot is a metre above him.
    Corridor(1.0f);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(Near(DashFrom({0.0f, -2.0f, 1.0f}, 0), {0.0f, -2.0f, 1.0f}));
    }
}

TEST_F(TalvanDashTest, AwayFromWhereHeStandsASpotWithinHalfAMetreIsRefusedAndTheSearchGoesOn)
{
    Corridor();
    const MATH_Vector standing{0.0f, 1.8f, 0.0f};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(Near(DashFrom(standing, 1), {0.0f, 4.5f, 0.0f}));
    }
    bool stayedNear = false;
    for (int i = 0; i < 24 && !stayedNear; ++i)
    {
        stayedNear = Near(DashFrom(standing, 0), {0.0f, 1.5f, 0.0f});
    }
    EXPECT_TRUE(stayedNear) << "without away the near spot is taken too";
}

TEST_F(TalvanDashTest, NoTargetNoDash)
{
    Corridor();
    Set(m_instance, Talvan::mo_Target, kNoObject);
    EXPECT_TRUE(Near(DashFrom({0.0f, -2.0f, 0.0f}, 0), {0.0f, -2.0f, 0.0f}));
}

} // namespace talvan_dash_test
